#include "platform/store/RowPool.h"

RowPool& RowPool::shared()
{
    // Never destroyed: objects owned by static owners give their rows back after the end
    // of main, when a pool destroyed before them would be written into.
    union Immortal {
        Immortal() : pool() {}
        ~Immortal() {}
        RowPool pool;
    };
    static Immortal immortal;
    return immortal.pool;
}

StoreRow RowPool::take()
{
    std::lock_guard lock(mutex_);
    if (kept_.empty())
        return {};
    StoreRow row = std::move(kept_.back());
    kept_.pop_back();
    return row;
}

StoreRow RowPool::copyOf(const StoreRow& values)
{
    StoreRow row = take();
    row.assign(values.begin(), values.end());
    return row;
}

void RowPool::give(StoreRow&& row)
{
    if (row.capacity() == 0)
        return;
    StoreRow kept = std::move(row);
    kept.clear(); // the texts let go outside the lock
    std::lock_guard lock(mutex_);
    if (kept_.size() < kMostKept)
        kept_.push_back(std::move(kept));
}
