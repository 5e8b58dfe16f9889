#pragma once
// The automation class as COM sees it: the identifiers fixed in lumo.idl and the C++ shape of
// the dual interface ILumtext. The order of the methods here is the order of the vtable that
// the type library describes (after IUnknown's three and IDispatch's four entries); the tests
// check the two agree.

#include <windows.h>
#include <oaidl.h>

namespace lumo::win32 {

// Type library "Lumo" 1.0, locale 0x409.
inline constexpr GUID kLibidLumo = {0x23c6044a, 0x54fb, 0x480c, {0x84, 0xf2, 0xb2, 0x83, 0x3a, 0x3f, 0x01, 0x8f}};
inline constexpr WORD kLibMajor = 1;
inline constexpr WORD kLibMinor = 0;
inline constexpr LCID kLibLcid = 0x409;

// Interface ILumtext (dual, oleautomation).
inline constexpr GUID kIidILumtext = {0x3111a16c, 0xa5af, 0x4137, {0xac, 0x3f, 0xaa, 0x5f, 0x3b, 0x37, 0x89, 0x51}};
// Class Lumtext.
inline constexpr GUID kClsidLumtext = {0x22d17661, 0xb73d, 0x4773, {0xa7, 0x56, 0x67, 0x5d, 0xd5, 0x53, 0x0b, 0x7a}};

inline constexpr wchar_t kProgId[] = L"Lumo.Lumtext";
inline constexpr wchar_t kClassDescription[] = L"Lumtext Object";

// DISPIDs of the methods.
inline constexpr DISPID kDispidNewtext = 201;
inline constexpr DISPID kDispidEdit = 202;
inline constexpr DISPID kDispidMtext = 203;
inline constexpr DISPID kDispidReplace = 204;

struct ILumtext : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Newtext(BSTR ent) = 0;
    virtual HRESULT STDMETHODCALLTYPE Edit() = 0;
    virtual HRESULT STDMETHODCALLTYPE Mtext() = 0;
    virtual HRESULT STDMETHODCALLTYPE Replace() = 0;
};

}  // namespace lumo::win32
