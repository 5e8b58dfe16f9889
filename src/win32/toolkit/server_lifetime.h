#pragma once
// What keeps a server module loaded: live COM objects it made (class factories, the objects they
// create, Dispatch wrappers) and IClassFactory::LockServer locks. lumo.dll's DllCanUnloadNow
// answers from these counts; simhost.exe reads them to tell what it still holds.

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
