#include "platform/store/WalIndexWatch.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// The WAL index is mapped in regions of this size; the header opens the first one.
constexpr int kIndexRegionSize = 32768;

} // namespace

WalIndexWatch WalIndexWatch::forConnection(sqlite3* db)
{
    WalIndexWatch watch;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return watch;
    // Not extending: an index that is not mapped yet stays so, and the watch unusable.
    // A mapped region stays where it is until the connection closes its WAL.
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kIndexRegionSize, 0, &region) == SQLITE_OK && region)
        watch.header_ = static_cast<const volatile std::uint32_t*>(region);
    return watch;
}

WalIndexWatch::Header WalIndexWatch::current() const
{
    Header header;
    for (int i = 0; i < kHeaderWords; ++i)
        header[static_cast<size_t>(i)] = header_[i];
    // What the connection reads next must not be read before the header.
    std::atomic_thread_fence(std::memory_order_acquire);
    return header;
}

void WalIndexWatch::mark()
{
    if (!header_)
        return;
    marked_ = current();
    isMarked_ = true;
}

bool WalIndexWatch::changedSinceMark() const
{
    return !header_ || !isMarked_ || current() != marked_;
}
