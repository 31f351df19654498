#pragma once

#include <QString>

// Why a store file could not be opened, in a form the application can explain to the
// user: the kind of trouble, SQLite's own words for it and the file concerned.
class StoreOpenError {
public:
    enum class Kind { NotADatabase, Damaged, ReadOnly, NoPermission, NoSpace, Other };

    StoreOpenError(Kind kind, QString message, QString path);
    // The kind told by SQLite's extended result code and, for failures of the file
    // system, by the errno SQLite saw.
    static StoreOpenError fromSqlite(int extendedCode, int systemErrno, QString message, QString path);
    // The kind told by the errno of a file the program wrote itself.
    static StoreOpenError fromSystemError(int systemErrno, QString message, QString path);

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    QString path() const { return path_; }

private:
    Kind kind_;
    QString message_;
    QString path_;
};
