#include "platform/foundation/FileDescriptor.h"

#include <utility>

#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // The descriptor held before closes as `previous` goes; a move onto itself keeps it.
    const FileDescriptor previous(std::exchange(descriptor_, std::exchange(other.descriptor_, -1)));
    return *this;
}
