#pragma once

#include "platform/store/StoreValue.h"

#include <mutex>
#include <vector>

// Keeps the buffers of rows that went, for rows made later. A stamp makes rows of a
// few hundred bytes (the new object's values, its snapshot when saved one level up)
// and a store-level save lets as many go: handing those back spares the allocator
// the slow path of its free lists and fresh pages. The rows of all contexts meet here,
// whatever their thread; a bounded number is kept.
class RowPool {
public:
    static RowPool& shared();

    // An empty row, with room from a row that went when there is one.
    StoreRow take();
    // A copy of the values in such a row.
    StoreRow copyOf(const StoreRow& values);
    // Takes the row's buffer back; its values go at once.
    void give(StoreRow&& row);

private:
    static constexpr size_t kMostKept = 2048;

    std::mutex mutex_;
    std::vector<StoreRow> kept_;
};
