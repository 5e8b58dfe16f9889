#include "simhost/win/process_resources.h"

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "win32/toolkit/server_lifetime.h"

namespace lumo::simhost::win {

namespace {

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// A top-level window of this process, with all its descendants.
BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<int*>(count);
    ::EnumChildWindows(window, CountChild, count);
    return TRUE;
}

int CountWindows() {
    int count = 0;
    ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    // Message-only windows are not top-level windows to EnumWindows.
    for (HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
         window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
        CountTopLevel(window, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

// One entry of the GDI handle table (the layout Windows and Wine share on 64-bit systems).
struct GdiHandleEntry {
    std::uint64_t object;
    std::uint32_t owner;  // low word: the owning process id
    std::uint16_t unique;
    std::uint8_t type;    // 0: a free entry
    std::uint8_t flags;
    std::uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr std::size_t kGdiHandleEntries = 0x10000;
constexpr std::size_t kPebGdiSharedHandleTable = 0xF8;  // offset in the 64-bit PEB

bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

const std::byte* OwnPeb() {
    const auto query = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    if (query == nullptr || query(::GetCurrentProcess(), ProcessBasicInformation, &info, sizeof(info), nullptr) != 0) return nullptr;
    return reinterpret_cast<const std::byte*>(info.PebBaseAddress);
}

// Under Wine the table is the process's own, so every used entry is one of its objects (stock
// objects included, a constant).
long CountGdiObjectsInTable() {
    if (!UnderWine()) return -1;
    const std::byte* peb = OwnPeb();
    if (peb == nullptr) return -1;
    const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + kPebGdiSharedHandleTable);
    if (table == nullptr) return -1;
    long count = 0;
    for (std::size_t i = 0; i < kGdiHandleEntries; ++i) {
        if (table[i].type != 0) ++count;
    }
    return count;
}

// Wine answers GetProcessHandleCount with 0; its system handle list (the wineserver's) has them.
struct SystemHandleEntry {
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
};
struct SystemHandleList {
    ULONG count;
    SystemHandleEntry entries[1];
};
constexpr ULONG kSystemHandleInformation = 16;
constexpr NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
using QuerySystemInformation = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

long CountHandlesInSystemList() {
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) return -1;
    std::vector<std::byte> buffer(1 << 16);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kStatusInfoLengthMismatch) {
            buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status != 0) return -1;
        const auto* list = reinterpret_cast<const SystemHandleList*>(buffer.data());
        const DWORD self = ::GetCurrentProcessId();
        long count = 0;
        for (ULONG i = 0; i < list->count; ++i) {
            if (list->entries[i].ownerPid == self) ++count;
        }
        return count;
    }
    return -1;
}

// Committed private memory, region by region (Wine leaves PrivateUsage at 0).
std::uint64_t CommittedPrivateBytes() {
    std::uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const auto* at = static_cast<const std::byte*>(nullptr); ::VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
         at = static_cast<const std::byte*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return total;
}

// The bytes of every heap block in use, in every heap of the process: what a leak of freed-never
// memory adds to, without the heaps' own slack.
std::uint64_t HeapBytesInUse() {
    std::vector<HANDLE> heaps(64);
    DWORD n = ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (n > heaps.size()) {
        heaps.resize(n);
        n = ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    }
    std::uint64_t total = 0;
    for (DWORD i = 0; i < n && i < heaps.size(); ++i) {
        if (!::HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += entry.cbData;
        }
        ::HeapUnlock(heaps[i]);
    }
    return total;
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

}  // namespace

ProcessResources ReadProcessResources() {
    ProcessResources r;
    r.windows = CountWindows();
    const HANDLE self = ::GetCurrentProcess();
    if (const DWORD gdi = ::GetGuiResources(self, GR_GDIOBJECTS); gdi != 0) {
        r.gdiObjects = static_cast<long>(gdi);
        r.userObjects = static_cast<long>(::GetGuiResources(self, GR_USEROBJECTS));
    } else {
        r.gdiObjects = CountGdiObjectsInTable();
    }
    if (DWORD handles = 0; ::GetProcessHandleCount(self, &handles) && handles != 0) {
        r.kernelHandles = static_cast<long>(handles);
    } else {
        r.kernelHandles = CountHandlesInSystemList();
    }
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    if (::K32GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory))) {
        r.privateBytes = memory.PrivateUsage;
        r.workingSet = memory.WorkingSetSize;
    }
    if (r.privateBytes == 0) r.privateBytes = CommittedPrivateBytes();
    r.heapInUse = HeapBytesInUse();
    r.hostObjects = win32::LiveObjectCount();
    if (const HMODULE addIn = ::GetModuleHandleW(L"lumo.dll"); addIn != nullptr) {
        r.addInLoaded = true;
        // Asking does what COM's own unload check does: frees the add-in's state when no object lives.
        if (const auto ask = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(::GetProcAddress(addIn, "DllCanUnloadNow"))); ask != nullptr) {
            r.addInObjectsAlive = ask() != S_OK;
        }
    }
    return r;
}

}  // namespace lumo::simhost::win
