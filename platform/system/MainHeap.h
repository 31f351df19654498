#pragma once

// The main thread's heap, laid out for a start: a start allocates a few megabytes there and
// touches nearly all of it once (the window's backing store, the images a screen is drawn
// from, what a screenshot grabs). Each fresh 4 KiB page costs a fault on first touch, tens of
// microseconds on a virtual machine; backed by 2 MiB pages, the same megabytes cost a
// handful of faults.
class MainHeap {
public:
    // Called first thing in `main`, before any other thread exists. Blocks of up to 32 MiB
    // come from the heap, not from mappings of their own, and freed memory goes back to the
    // system only past 64 MiB: a window-sized image reuses pages already there instead of a
    // fresh mapping, whose unmapping also interrupts every other thread. The heap grows
    // once by 24 MiB (address space only: a page is used when first touched) and the kernel
    // is asked to back that span with huge pages where it offers them (transparent huge
    // pages on "madvise" or "always"; elsewhere the advice is refused and nothing changes).
    static void prepareForStart();

    MainHeap() = delete;
};
