/*
 * Shares one heap buffer among holders through an atomic count: copying adds a holder, moving
 * passes the pointer on, and the release that finds a count of 1 deletes the buffer. An edit first
 * swaps in a private copy while the row is shared.
 */
#include "platform/store/SharedRow.h"

#include <memory>
#include <utility>

SharedRow::SharedRow(StoreRow values) : buffer_(std::make_unique<Buffer>(std::move(values)).release()) {}

SharedRow::SharedRow(const SharedRow& other) noexcept : buffer_(other.buffer_)
{
    if (buffer_)
        buffer_->holders.fetch_add(1, std::memory_order_relaxed);
}

SharedRow::SharedRow(SharedRow&& other) noexcept : buffer_(std::exchange(other.buffer_, nullptr)) {}

// Taken by value, so copy and move share this path; the old buffer leaves with `other`.
SharedRow& SharedRow::operator=(SharedRow other) noexcept
{
    std::swap(buffer_, other.buffer_);
    return *this;
}

SharedRow::~SharedRow()
{
    release();
}

const StoreRow& SharedRow::operator*() const
{
    static const StoreRow none;
    return buffer_ ? buffer_->values : none;
}

bool SharedRow::isShared() const
{
    // Acquire: the edits and reads of a holder that let go since are done before this
    // holder changes the row in place.
    return buffer_ && buffer_->holders.load(std::memory_order_acquire) > 1;
}

StoreRow& SharedRow::edit()
{
    if (!buffer_)
        *this = SharedRow(StoreRow());
    else if (isShared())
        *this = SharedRow(buffer_->values);
    return buffer_->values;
}

void SharedRow::release() noexcept
{
    Buffer* buffer = std::exchange(buffer_, nullptr);
    // fetch_sub gives the count before the drop: 2 means another holder remains, 1 that this was
    // the last.
    if (!buffer || buffer->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const std::unique_ptr<Buffer> last(buffer);
}
