#pragma once

class ManagedObjectContext;
class PersistentStoreCoordinator;

// While one lives, the store file's reads share one read transaction: a run of fetches the
// caller knows belongs together (a month drawn, a period counted, a page of a table) then
// takes SQLite's WAL read lock once instead of once per fetch, and reads one state of the
// file. The transaction begins with the run's first read and ends with the last scope of
// the store, so another connection's checkpoint waits at most for the run. A write of the
// store ends it first (the next read in the run begins another, seeing the write); reads
// from other threads meanwhile share it. Nothing that waits for a user or for long work
// belongs inside one.
class ScopedReadTransaction {
public:
    // For the store at the bottom of the context's chain; does nothing without one.
    explicit ScopedReadTransaction(const ManagedObjectContext* context);
    ~ScopedReadTransaction();
    ScopedReadTransaction(const ScopedReadTransaction&) = delete;
    ScopedReadTransaction& operator=(const ScopedReadTransaction&) = delete;

private:
    PersistentStoreCoordinator* coordinator_;
};
