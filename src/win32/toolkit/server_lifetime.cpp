#include "win32/toolkit/server_lifetime.h"

#include <atomic>

namespace lumo::win32 {

namespace {

// The module's COM bookkeeping; COM may ask DllCanUnloadNow from any thread.
std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

}  // namespace

void LockServer(bool lock) noexcept {
    if (lock) {
        ++serverLocks;
    } else {
        --serverLocks;
    }
}

bool ServerInUse() noexcept { return liveObjects.load() > 0 || serverLocks.load() > 0; }

long LiveObjectCount() noexcept { return liveObjects.load(); }

LiveObjectToken::LiveObjectToken() noexcept { ++liveObjects; }
LiveObjectToken::~LiveObjectToken() { --liveObjects; }

}  // namespace lumo::win32
