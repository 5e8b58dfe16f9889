#pragma once
// An IDispatch that hands every call to another IDispatch and answers no other interface. It
// serves two ends:
//   * an object seen through it is a foreign object to our adapters (they cannot unwrap it), so
//     the call timing measures the whole path the add-in takes to a host object;
//   * the local server learns when its client has let go: `onLastRelease` runs when the last
//     reference goes.

#include <windows.h>
#include <oaidl.h>

#include <functional>

#include "win32/toolkit/com_ptr.h"

namespace lumo::simhost::win {

// Throws std::bad_alloc when the object cannot be made.
win32::ComPtr<IDispatch> MakeForwardingDispatch(win32::ComPtr<IDispatch> inner, std::function<void()> onLastRelease = {});

}  // namespace lumo::simhost::win
