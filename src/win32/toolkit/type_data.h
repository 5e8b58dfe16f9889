#pragma once
// Owners for what type information hands out and takes back through the object that made it
// (ITypeInfo::GetTypeAttr and ReleaseTypeAttr, GetFuncDesc and ReleaseFuncDesc, ...). The owner
// keeps a reference to that object, so the data is given back to the one that lent it.
//
//     UniqueTypeAttr attr;
//     LUMO_RETURN_IF_FAILED(info->GetTypeAttr(attr.put(info.get())));
//     if (attr->typekind == TKIND_DISPATCH) ...

#include <windows.h>
#include <oaidl.h>

#include <utility>

#include "win32/toolkit/com_ptr.h"

namespace lumo::win32 {

template <typename Lender, typename T, auto GiveBack>
class UniqueTypeData {
public:
    UniqueTypeData() noexcept = default;
    ~UniqueTypeData() { reset(); }
    UniqueTypeData(const UniqueTypeData&) = delete;
    UniqueTypeData& operator=(const UniqueTypeData&) = delete;

    const T* get() const noexcept { return data_; }
    const T* operator->() const noexcept { return data_; }
    explicit operator bool() const noexcept { return data_ != nullptr; }

    // Gives the data back and takes `data`, lent by `lender`.
    void reset(Lender* lender = nullptr, T* data = nullptr) noexcept {
        if (data_ != nullptr && lender_) (lender_.get()->*GiveBack)(data_);
        data_ = data;
        lender_ = data != nullptr ? ComPtr<Lender>::Copy(lender) : nullptr;
    }
    // For out parameters of `lender`'s methods: gives back the current data and hands out the
    // address for the new one.
    T** put(Lender* lender) noexcept {
        reset();
        lender_ = ComPtr<Lender>::Copy(lender);
        return &data_;
    }

private:
    ComPtr<Lender> lender_;
    T* data_ = nullptr;
};

using UniqueTypeAttr = UniqueTypeData<ITypeInfo, TYPEATTR, &ITypeInfo::ReleaseTypeAttr>;
using UniqueFuncDesc = UniqueTypeData<ITypeInfo, FUNCDESC, &ITypeInfo::ReleaseFuncDesc>;
using UniqueVarDesc = UniqueTypeData<ITypeInfo, VARDESC, &ITypeInfo::ReleaseVarDesc>;
using UniqueLibAttr = UniqueTypeData<ITypeLib, TLIBATTR, &ITypeLib::ReleaseTLibAttr>;

}  // namespace lumo::win32
