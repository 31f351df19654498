#pragma once

struct sqlite3_stmt;

// One use of a cached prepared statement. When the use ends the statement is reset and
// its bindings cleared, so it holds no read snapshot of the file and no bound text
// between uses, and the next use starts from the first row. The statement itself
// stays with the connection that prepared it.
class ScopedStatement {
public:
    ScopedStatement() = default;
    explicit ScopedStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~ScopedStatement();
    ScopedStatement(ScopedStatement&& other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
    ScopedStatement(const ScopedStatement&) = delete;
    ScopedStatement& operator=(const ScopedStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }
    // sqlite3_step's result.
    int step() const;

private:
    sqlite3_stmt* statement_ = nullptr;
};
