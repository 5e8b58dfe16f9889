#pragma once
// The identity simhost.exe takes as the stand-in CAD program: the CAD program's ProgID, which is
// how the add-in finds its host, and a class identifier of simhost's own, so a registration of
// simhost can always be told apart from a real CAD program's.

#include <windows.h>

namespace lumo::simhost::win {

// {6C1862B5-1F74-43C5-8B1C-28EE52903247}
inline constexpr GUID kSimHostClsid = {0x6c1862b5, 0x1f74, 0x43c5, {0x8b, 0x1c, 0x28, 0xee, 0x52, 0x90, 0x32, 0x47}};
inline constexpr wchar_t kHostProgId[] = L"BricscadApp.AcadApplication";
inline constexpr wchar_t kSimHostDescription[] = L"Lumo simulated CAD host";

// simhost as one version of the CAD program, registered only under a versioned ProgID (as a
// second, older version installed beside a newer one is found): a class of its own.
// {3B0E8C1D-5F2A-4E6B-9C47-1A2D3E4F5061}
inline constexpr GUID kSimHostVersionedClsid = {0x3b0e8c1d, 0x5f2a, 0x4e6b, {0x9c, 0x47, 0x1a, 0x2d, 0x3e, 0x4f, 0x50, 0x61}};
inline constexpr wchar_t kHostVersionedProgId[] = L"BricscadApp.AcadApplication.24";

// A ProgID and the class simhost registers under it.
struct SimHostIdentity {
    const wchar_t* progId;
    GUID clsid;
};
inline constexpr SimHostIdentity kSimHostIdentity{kHostProgId, kSimHostClsid};
inline constexpr SimHostIdentity kSimHostVersionedIdentity{kHostVersionedProgId, kSimHostVersionedClsid};

// The add-in's class, as the CAD program's scripts create it.
inline constexpr wchar_t kAddInProgId[] = L"Lumo.Lumtext";

}  // namespace lumo::simhost::win
