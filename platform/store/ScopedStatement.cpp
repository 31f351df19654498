/*
 * Ends a statement's use in the destructor; sqlite3_reset leaves bound values in place, so
 * clearing them is a separate step.
 */
#include "platform/store/ScopedStatement.h"

#include <sqlite3.h>

ScopedStatement::~ScopedStatement()
{
    if (!statement_)
        return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int ScopedStatement::step() const
{
    return sqlite3_step(statement_);
}
