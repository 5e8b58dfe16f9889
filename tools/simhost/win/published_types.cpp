#include "simhost/win/published_types.h"

#include <windows.h>
#include <oleauto.h>

#include <map>
#include <memory>
#include <utility>
#include <string>
#include <string_view>

#include "simhost/host_state.h"
#include "win32/dispatch/dispatch_adapters.h"
#include "win32/toolkit/com_ptr.h"
#include "win32/toolkit/own_module.h"
#include "win32/toolkit/text.h"

namespace lumo::simhost::win {

namespace {

// The interface of each kind of host object, by the first word of its log label.
constexpr std::pair<std::u16string_view, std::u16string_view> kInterfaces[] = {
    {u"Application", u"IAcadApplication"},
    {u"Document", u"IAcadDocument"},
    {u"Utility", u"IAcadUtility"},
    {u"TextStyles", u"IAcadTextStyles"},
    {u"TextStyle", u"IAcadTextStyle"},
    {u"SelectionSets", u"IAcadSelectionSets"},
    {u"SelectionSet", u"IAcadSelectionSet"},
    {u"Layout", u"IAcadLayout"},
    {u"ModelSpace", u"IAcadBlock"},
    {u"PaperSpace", u"IAcadBlock"},
    {u"Text", u"IAcadText"},
    {u"MText", u"IAcadMText"},
    {u"Attribute", u"IAcadAttributeReference"},
    {u"BlockReference", u"IAcadBlockReference"},
    {u"Line", u"IAcadLine"},
    {u"Circle", u"IAcadCircle"},
};

// The library's type descriptions by name (the dispatch view of each dual interface).
std::map<std::u16string, win32::ComPtr<ITypeInfo>> TypesByName(ITypeLib& library) {
    std::map<std::u16string, win32::ComPtr<ITypeInfo>> types;
    const UINT count = library.GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        BSTR name = nullptr;
        if (FAILED(library.GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr)) || name == nullptr) continue;
        const std::u16string key = win32::FromBstr(name);
        ::SysFreeString(name);
        win32::ComPtr<ITypeInfo> info;
        if (SUCCEEDED(library.GetTypeInfo(i, info.put())) && info) types.emplace(key, std::move(info));
    }
    return types;
}

}  // namespace

bool PublishSimHostTypes() {
    win32::ComPtr<ITypeLib> library;
    const std::wstring exe = win32::OwnModulePath();
    if (FAILED(::LoadTypeLibEx(exe.c_str(), REGKIND_NONE, library.put())) || !library) return false;
    auto types = std::make_shared<const std::map<std::u16string, win32::ComPtr<ITypeInfo>>>(TypesByName(*library.get()));
    win32::PublishTypeInformation([types](const host::Dispatch& object) -> win32::ComPtr<ITypeInfo> {
        const auto* sim = dynamic_cast<const detail::SimObject*>(&object);
        if (sim == nullptr) return nullptr;
        const std::u16string label = sim->Label();
        const std::u16string_view kind = std::u16string_view(label).substr(0, label.find(u' '));
        for (const auto& [prefix, name] : kInterfaces) {
            if (prefix != kind) continue;
            const auto it = types->find(std::u16string(name));
            return it != types->end() ? it->second.Clone() : nullptr;
        }
        return nullptr;
    });
    return true;
}

}  // namespace lumo::simhost::win
