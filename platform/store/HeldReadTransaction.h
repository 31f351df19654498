#pragma once

#include "platform/store/WalIndexWatch.h"

struct sqlite3;
struct sqlite3_stmt;

// One read transaction of a connection kept open across its reads, so that a run of
// fetches takes and drops the WAL read lock (two file-lock calls) once instead of once
// per fetch. Before each read `refresh` checks the WAL index: when any connection
// committed since the transaction began, it ends it and begins another, so a read
// still sees every committed write. Without a shared WAL index every statement runs
// in a transaction of its own, as SQLite does by itself.
//
// The owner ends it (`release`) before it writes, copies or closes the database, and
// when the connection has been idle for a while: a read held for long keeps other
// connections' checkpoints from reaching the end of the WAL. Not thread-safe: the
// owner serialises every use of the connection and releases before it closes it.
class HeldReadTransaction {
public:
    explicit HeldReadTransaction(sqlite3* db) : db_(db) {}
    ~HeldReadTransaction();
    HeldReadTransaction(const HeldReadTransaction&) = delete;
    HeldReadTransaction& operator=(const HeldReadTransaction&) = delete;

    // Makes the next statement read the latest committed state; true when it began a
    // new held transaction.
    bool refresh();
    // Ends the held transaction, if one is open.
    void release();
    bool isHeld() const;

private:
    // Runs BEGIN or COMMIT through a statement prepared at its first use: a transaction
    // begun and ended by its text would be parsed every time, and the parser takes a
    // large block from the allocator, which first merges every small block freed since.
    bool run(sqlite3_stmt*& statement, const char* sql);

    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    WalIndexWatch watch_;
};
