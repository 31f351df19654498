#pragma once

#include <array>
#include <cstdint>

struct sqlite3;

// Tells whether any connection, of this process or another, committed to a WAL-mode
// database since a mark, by reading the header of the file's shared WAL index (the
// memory behind the "-shm" file, mapped by the connection). Every commit rewrites that
// header (its change counter, frame count and checksum), so an unchanged header means
// no commit happened: reading it is a few loads, where asking SQLite means taking and
// dropping a file lock.
class WalIndexWatch {
public:
    // For the connection's main database; unusable (`isUsable` false) when the
    // connection is not in WAL mode with a shared index mapped, i.e. before its first
    // read of a WAL file or when the index lives in private memory.
    static WalIndexWatch forConnection(sqlite3* db);

    bool isUsable() const { return header_ != nullptr; }
    // Remembers the header as it is now.
    void mark();
    // True when the header differs from the one remembered (or none was).
    bool changedSinceMark() const;

private:
    // The first copy of the index header: 48 bytes, read as the writers write it.
    static constexpr int kHeaderWords = 12;
    using Header = std::array<std::uint32_t, kHeaderWords>;

    Header current() const;

    const volatile std::uint32_t* header_ = nullptr;
    Header marked_{};
    bool isMarked_ = false;
};
