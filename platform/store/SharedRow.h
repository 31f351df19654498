#pragma once

#include "platform/store/StoreValue.h"

#include <atomic>

// The values of one object held by several holders at once: an object's snapshot and
// the change it was settled from (saved one level up) share one row instead of two
// copies of some hundred bytes. A holder that edits the row gets a row of its own
// first when another still holds it, so an edit never shows through another holder.
// Holders may live on different threads; each one is guarded by its owner's lock.
class SharedRow {
public:
    SharedRow() = default;
    explicit SharedRow(StoreRow values);
    SharedRow(const SharedRow& other) noexcept;
    SharedRow(SharedRow&& other) noexcept;
    SharedRow& operator=(SharedRow other) noexcept;
    ~SharedRow();

    bool empty() const { return !buffer_ || buffer_->values.empty(); }
    size_t size() const { return buffer_ ? buffer_->values.size() : 0; }
    const StoreRow& operator*() const;
    const StoreValue& operator[](size_t index) const { return buffer_->values[index]; }
    // The row to change in place: copied first while another holder shares it.
    StoreRow& edit();
    // Whether another holder shares the row (for tests and assertions).
    bool isShared() const;

private:
    struct Buffer {
        explicit Buffer(StoreRow row) : values(std::move(row)) {}
        std::atomic<int> holders{1};
        StoreRow values;
    };

    void release() noexcept;

    Buffer* buffer_ = nullptr; // shared by the holders; the last one deletes it
};
