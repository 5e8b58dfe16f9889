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

// The add-in's class, as the CAD program's scripts create it.
inline constexpr wchar_t kAddInProgId[] = L"Lumo.Lumtext";

}  // namespace lumo::simhost::win
