#pragma once
// An EXCEPINFO for one IDispatch::Invoke whose strings are freed with it.

#include <windows.h>
#include <oleauto.h>

namespace lumo::win32 {

struct ExcepInfo {
    EXCEPINFO info{};
    ExcepInfo() = default;
    ExcepInfo(const ExcepInfo&) = delete;
    ExcepInfo& operator=(const ExcepInfo&) = delete;
    ~ExcepInfo() {
        ::SysFreeString(info.bstrSource);
        ::SysFreeString(info.bstrDescription);
        ::SysFreeString(info.bstrHelpFile);
    }
};

}  // namespace lumo::win32
