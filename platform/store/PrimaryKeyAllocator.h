#pragma once

#include "platform/store/ObjectStoreLayer.h"

#include <QtGlobal>

#include <mutex>
#include <optional>

struct sqlite3;
class ManagedObjectModel;

// The keys a coordinator gives new objects. They come from a run of keys reserved in the
// store file inside a write transaction, so connections on one file, in one process or in
// several, never give out the same key. A program that writes rows without asking (a plain
// INSERT takes the table's largest key + 1) can still land on a key given out here and not
// saved yet: before a save writes its new rows, such a row is moved to a key of its own,
// and the references other rows make to it follow.
class PrimaryKeyAllocator {
public:
    // The keys from first up to, not including, end.
    struct Run {
        qint64 first = 1;
        qint64 end = 1;
    };
    static constexpr qint64 kKeysPerRun = 4096;

    // The next key of the current run; 0 once the run is used up. Any thread.
    qint64 take();
    // Goes on with this run, once the transaction that reserved it has committed.
    void adopt(Run run);
    // Goes on with the keys after the current run, for a coordinator that has no file to
    // reserve them in or could not write there.
    void extend();

    // Inside a write transaction: reserves the next run, after every key a table holds and
    // every run reserved before; none on failure (the connection's error tells why).
    static std::optional<Run> reserve(sqlite3* db, const ManagedObjectModel& model, qint64 count = kKeysPerRun);
    // Inside the save's write transaction, before its rows are written: moves every row
    // that holds the key of an object the save inserts. False on failure.
    static bool makeRoomFor(sqlite3* db, const ManagedObjectModel& model, const ChangeSet& changes);

private:
    std::mutex mutex_;
    Run run_;
};
