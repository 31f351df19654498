#pragma once

#include <QString>

// What an advertising or consent service reports when a call fails. The text is for
// diagnostic lines; it is never shown to the user.
struct ServiceError {
    QString localizedDescription;
    // When a file of the service refused a write: the system's error number (EROFS, ...).
    int systemErrno = 0;
};
