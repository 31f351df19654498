/*
 * Builds the support configuration from one reading of the private file, which serves all three
 * lookups, so a changed file takes effect at the next call.
 */
#include "Korvane/services/SupportDeskSettings.h"

#include "Korvane/data/util/PrivateSettingsFile.h"
#include "platform/foundation/FileManager.h"

SupportService::Configuration SupportDeskSettings::current()
{
    const QJsonObject file = PrivateSettingsFile::read(configurationFilePath(),
                                                       QStringLiteral("the support desk's identifiers"));
    // The values are matched by position, so their order must follow that of
    // SupportService::Configuration.
    return {PrivateSettingsFile::value(file, "KORVANE_SUPPORT_APP_ID", "applicationId"),
            PrivateSettingsFile::value(file, "KORVANE_SUPPORT_CLIENT_ID", "clientId"),
            PrivateSettingsFile::value(file, "KORVANE_SUPPORT_DESK_URL", "deskUrl")};
}

QString SupportDeskSettings::configurationFilePath()
{
    return FileManager::homeDirectory() + QStringLiteral("/support-desk.json");
}
