#pragma once
// What this process holds of the system, read the same way before and after thousands of
// commands to see whether the add-in leaks: its windows, GDI and USER objects, kernel handles
// and memory, and whether lumo.dll is still loaded with objects alive.

#include <cstdint>
#include <string>

namespace lumo::simhost::win {

struct ProcessResources {
    int windows = 0;             // every window of this process: top-level, child and message-only
    long gdiObjects = -1;        // -1: cannot be read here
    long userObjects = -1;       // -1: cannot be read here
    long kernelHandles = -1;     // -1: cannot be read here
    std::uint64_t privateBytes = 0;  // committed private memory
    std::uint64_t heapInUse = 0;     // bytes of the heaps' blocks in use
    std::uint64_t workingSet = 0;
    long hostObjects = 0;        // COM objects of the simulated host alive in this process
    bool addInLoaded = false;    // lumo.dll is mapped in this process
    bool addInObjectsAlive = false;  // ... and its DllCanUnloadNow says objects are alive
};

// Reads them now. GDI and USER objects come from GetGuiResources; where that is not implemented
// (Wine 8 answers 0) the GDI objects are counted in the process's GDI handle table, which Wine
// keeps as Windows does and points to from the process environment block, and the USER
// objects stay unknown (the windows are counted either way). Where Wine leaves a count at 0
// (kernel handles, private memory) it is read another way: the system's handle list, the
// committed private regions.
ProcessResources ReadProcessResources();

}  // namespace lumo::simhost::win
