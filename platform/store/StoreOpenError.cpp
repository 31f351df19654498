/*
 * Sorts failures to open a store into kinds, from SQLite's result code or from an errno. SQLite's
 * codes for a failed open or failed I/O say little about the cause, so for those two the errno
 * decides, as it does for system errors.
 */
#include "platform/store/StoreOpenError.h"

#include <cerrno>

#include <sqlite3.h>

namespace {

using Kind = StoreOpenError::Kind;

Kind kindOfSystemError(int systemErrno)
{
    switch (systemErrno) {
    case EACCES:
    case EPERM: return Kind::NoPermission;
    case EROFS: return Kind::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Kind::NoSpace; // the file may not grow: a size limit is a full disk to it
    // An errno of 0, when none was recorded, ends here too.
    default: return Kind::Other;
    }
}

} // namespace

StoreOpenError::StoreOpenError(Kind kind, QString message, QString path)
    : kind_(kind), message_(std::move(message)), path_(std::move(path))
{
}

StoreOpenError StoreOpenError::fromSqlite(int extendedCode, int systemErrno, QString message, QString path)
{
    Kind kind = Kind::Other;
    // The low byte of an extended code is its primary code: 778 (SQLITE_IOERR_WRITE) is 3 * 256 +
    // 10, and 10 is SQLITE_IOERR.
    switch (extendedCode & 0xff) {
    case SQLITE_NOTADB: kind = Kind::NotADatabase; break;
    case SQLITE_CORRUPT: kind = Kind::Damaged; break;
    case SQLITE_READONLY: kind = Kind::ReadOnly; break;
    case SQLITE_FULL: kind = Kind::NoSpace; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: kind = Kind::NoPermission; break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: kind = kindOfSystemError(systemErrno); break;
    default: break;
    }
    return StoreOpenError(kind, std::move(message), std::move(path));
}

StoreOpenError StoreOpenError::fromSystemError(int systemErrno, QString message, QString path)
{
    return StoreOpenError(kindOfSystemError(systemErrno), std::move(message), std::move(path));
}
