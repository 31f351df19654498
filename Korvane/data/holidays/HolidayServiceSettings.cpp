/*
 * Builds the holiday service settings from one JSON file and a set of environment variables, and
 * judges whether they suffice for a request. current() reads the file once and passes the same
 * object to each lookup, so one result never mixes two states of the file. It rejects nothing
 * itself: callers ask isUsable() before they use the result.
 */
#include "Korvane/data/holidays/HolidayServiceSettings.h"

#include "Korvane/data/util/PrivateSettingsFile.h"
#include "platform/foundation/FileManager.h"

#include <QJsonObject>
#include <QUrl>

namespace {
double timeoutFrom(const QJsonObject& file)
{
    bool ok = false;
    double seconds = qEnvironmentVariable("KORVANE_HOLIDAY_TIMEOUT").toDouble(&ok);
    if (!ok)
        seconds = file.value("timeoutSeconds").toDouble(HolidayServiceSettings::kDefaultTimeoutSeconds);
    return seconds > 0 ? seconds : HolidayServiceSettings::kDefaultTimeoutSeconds;
}
}

QString HolidayServiceSettings::configurationFilePath()
{
    return FileManager::homeDirectory() + "/holiday-service.json";
}

HolidayServiceSettings HolidayServiceSettings::current()
{
    const QJsonObject file = PrivateSettingsFile::read(configurationFilePath(),
                                                       QStringLiteral("the holiday service key"));
    HolidayServiceSettings settings;
    settings.baseAddress = PrivateSettingsFile::value(file, "KORVANE_HOLIDAY_BASE_ADDRESS", "baseAddress");
    settings.calendarSuffix = PrivateSettingsFile::value(file, "KORVANE_HOLIDAY_CALENDAR_SUFFIX", "calendarSuffix");
    settings.apiKey = PrivateSettingsFile::value(file, "KORVANE_HOLIDAY_API_KEY", "apiKey");
    settings.referer = PrivateSettingsFile::value(file, "KORVANE_HOLIDAY_REFERER", "referer");
    settings.caCertificatesFile = PrivateSettingsFile::value(file, "KORVANE_HOLIDAY_CA_CERTIFICATES", "caCertificates");
    settings.timeoutSeconds = timeoutFrom(file);
    return settings;
}

// The referer and the certificates file are not required, since a request can be formed without
// them.
bool HolidayServiceSettings::isUsable() const
{
    const QUrl base(baseAddress);
    // Plain http would hand the key to anyone on the path.
    return base.isValid() && base.scheme() == "https" && !base.host().isEmpty() && !calendarSuffix.isEmpty()
        && !apiKey.isEmpty();
}
