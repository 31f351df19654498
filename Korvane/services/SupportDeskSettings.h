#pragma once

#include "platform/services/SupportService.h"

#include <QString>

// The support desk's identifiers. None is built in: each comes from the environment or,
// failing that, from "$KORVANE_HOME/support-desk.json" (keys in parentheses), and none is
// ever logged.
//
//   KORVANE_SUPPORT_APP_ID      ("applicationId")  48 lowercase hexadecimal digits
//   KORVANE_SUPPORT_CLIENT_ID   ("clientId")       the desk's client prefix and 20 such digits
//   KORVANE_SUPPORT_DESK_URL    ("deskUrl")        https address of the support desk
class SupportDeskSettings {
public:
    SupportDeskSettings() = delete;

    // Read anew on every call.
    static SupportService::Configuration current();
    static QString configurationFilePath();
};
