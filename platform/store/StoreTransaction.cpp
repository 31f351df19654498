#include "platform/store/StoreTransaction.h"

#include <sqlite3.h>

namespace {

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

// IMMEDIATE takes the write lock at once, so a transaction never fails half-way
// because another connection started writing first.
StoreTransaction::StoreTransaction(sqlite3* db) : db_(db), active_(execute(db, "BEGIN IMMEDIATE")) {}

StoreTransaction::~StoreTransaction()
{
    if (active_)
        execute(db_, "ROLLBACK");
}

bool StoreTransaction::commit()
{
    if (!active_ || !execute(db_, "COMMIT"))
        return false;
    active_ = false;
    return true;
}
