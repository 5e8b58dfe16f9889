#pragma once
// What keeps the server module loaded: live COM objects it made (class factories, Lumtext
// objects, Dispatch wrappers) and IClassFactory::LockServer locks. DllCanUnloadNow answers from
// these counts.

namespace lumo::win32 {

void LockServer(bool lock) noexcept;
// True while any object made by this module is alive or the server is locked.
bool ServerInUse() noexcept;
long LiveObjectCount() noexcept;

// A member of every COM object of this module: counts its owner while it lives.
class LiveObjectToken {
public:
    LiveObjectToken() noexcept;
    ~LiveObjectToken();
    LiveObjectToken(const LiveObjectToken&) = delete;
    LiveObjectToken& operator=(const LiveObjectToken&) = delete;
};

}  // namespace lumo::win32
