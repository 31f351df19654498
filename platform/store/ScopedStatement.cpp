#include "platform/store/ScopedStatement.h"

#include <sqlite3.h>

#include <utility>

ScopedStatement::~ScopedStatement()
{
    if (!statement_)
        return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

ScopedStatement::ScopedStatement(ScopedStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr))
{
}

int ScopedStatement::step() const
{
    return sqlite3_step(statement_);
}
