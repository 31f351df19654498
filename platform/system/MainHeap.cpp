#include "platform/system/MainHeap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kKeptFree = 64 << 20;
// Less than both: the block that reserves it comes from the heap and stays there once freed.
constexpr std::size_t kReserved = 24 << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

std::uintptr_t roundDown(std::uintptr_t address)
{
    return address & ~(kHugePage - 1);
}

std::uintptr_t roundUp(std::uintptr_t address)
{
    return roundDown(address + kHugePage - 1);
}
} // namespace

void MainHeap::prepareForStart()
{
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
    // One block of the whole span grows the heap at its top; freed, it stays there as free
    // space that the next allocations are cut from.
    void* block = std::malloc(kReserved);
    if (!block)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = roundUp(start);
    const std::uintptr_t to = roundDown(start + kReserved);
    std::free(block);
    // Where the heap could not grow and the block was a mapping of its own, now gone, the
    // advice is refused too.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
