#pragma once

#include <QString>

// What an advertising or consent service reports when a call fails. The text is for
// diagnostic lines; it is never shown to the user.
struct ServiceError {
    QString localizedDescription;
};
