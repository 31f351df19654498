#pragma once

#include <QString>

// Why a store operation failed. The description is for logs, never for the user.
struct StoreError {
    enum class Code { None, InvalidRequest, NoStore, CannotOpen, Sqlite, DestinationExists };
    Code code = Code::None;
    QString localizedDescription;
    // Extra detail (the file involved, the SQLite message), as "key: value" lines.
    QString userInfo;
    // What SQLite answered (its extended result code) and the errno it saw, when the
    // failure was SQLite's: they tell a full disk from a read-only file. 0 otherwise.
    int sqliteResult = 0;
    int systemErrno = 0;
};

inline void setStoreError(StoreError* error, StoreError::Code code, const QString& description,
                          const QString& userInfo = {})
{
    if (error)
        *error = StoreError{code, description, userInfo};
}
