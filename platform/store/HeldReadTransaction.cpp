#include "platform/store/HeldReadTransaction.h"

#include <sqlite3.h>

HeldReadTransaction::~HeldReadTransaction()
{
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
}

bool HeldReadTransaction::run(sqlite3_stmt*& statement, const char* sql)
{
    if (!statement && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool HeldReadTransaction::isHeld() const
{
    // SQLite leaves a transaction by itself after some errors: ask it, keep no flag.
    return sqlite3_get_autocommit(db_) == 0;
}

bool HeldReadTransaction::refresh()
{
    if (isHeld() && !watch_.changedSinceMark())
        return false;
    release();
    // The index is mapped by the connection's first read of the WAL, which opening
    // the store has made by now.
    if (!watch_.isUsable())
        watch_ = WalIndexWatch::forConnection(db_);
    if (!watch_.isUsable())
        return false;
    // Marked before the transaction takes its snapshot (at its first read), so a commit
    // landing in between shows as a change at the next refresh and is never missed.
    watch_.mark();
    return run(begin_, "BEGIN");
}

void HeldReadTransaction::release()
{
    if (!isHeld())
        return;
    // Nothing was written in it: ending it only lets go of the snapshot.
    if (!run(commit_, "COMMIT"))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}
