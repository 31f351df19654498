#pragma once

struct sqlite3;

// One write transaction of a connection. It begins with the object and is rolled back
// when the object goes unless commit succeeded, so no early return can leave the
// connection inside a transaction.
class StoreTransaction {
public:
    explicit StoreTransaction(sqlite3* db);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // False when BEGIN failed; the connection's error message tells why.
    bool isActive() const { return active_; }
    // False when COMMIT failed; the transaction is then rolled back when the object goes.
    bool commit();

private:
    sqlite3* db_;
    bool active_;
};
