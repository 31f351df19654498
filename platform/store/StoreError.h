#pragma once

#include <QString>

// Why a store operation failed. The description is for logs, never for the user.
struct StoreError {
    enum class Code { None, InvalidRequest, NoStore, CannotOpen, Sqlite, DestinationExists };
    Code code = Code::None;
    QString localizedDescription;
    // Extra detail (the file involved, the SQLite message), as "key: value" lines.
    QString userInfo;
};

inline void setStoreError(StoreError* error, StoreError::Code code, const QString& description,
                          const QString& userInfo = {})
{
    if (error)
        *error = StoreError{code, description, userInfo};
}
