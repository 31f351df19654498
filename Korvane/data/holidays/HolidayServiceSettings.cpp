#include "Korvane/data/holidays/HolidayServiceSettings.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
QString setting(const QJsonObject& file, const char* environmentName, const QString& fileKey)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return file.value(fileKey).toString();
}

// The file holds the service key. It is the user's own and is used as it is, but one
// that other users can read is pointed out (by its name only, never its contents).
void warnIfOthersCanRead(const QFile& file)
{
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        Log::write(QStringLiteral("warning: %1 can be read by other users; it holds the holiday service key "
                                  "and should be readable by its owner only (chmod 600)")
                       .arg(file.fileName()));
}

QJsonObject configurationFile()
{
    QFile file(HolidayServiceSettings::configurationFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    warnIfOthersCanRead(file);
    return QJsonDocument::fromJson(file.read(64 * 1024)).object();
}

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
    const QJsonObject file = configurationFile();
    HolidayServiceSettings settings;
    settings.baseAddress = setting(file, "KORVANE_HOLIDAY_BASE_ADDRESS", "baseAddress");
    settings.calendarSuffix = setting(file, "KORVANE_HOLIDAY_CALENDAR_SUFFIX", "calendarSuffix");
    settings.apiKey = setting(file, "KORVANE_HOLIDAY_API_KEY", "apiKey");
    settings.referer = setting(file, "KORVANE_HOLIDAY_REFERER", "referer");
    settings.caCertificatesFile = setting(file, "KORVANE_HOLIDAY_CA_CERTIFICATES", "caCertificates");
    settings.timeoutSeconds = timeoutFrom(file);
    return settings;
}

bool HolidayServiceSettings::isUsable() const
{
    const QUrl base(baseAddress);
    // Plain http would hand the key to anyone on the path.
    return base.isValid() && base.scheme() == "https" && !base.host().isEmpty() && !calendarSuffix.isEmpty()
        && !apiKey.isEmpty();
}
