/*
 * Loads a small JSON settings file and looks up single values, the environment taking precedence
 * over the file.
 */
#include "Korvane/data/util/PrivateSettingsFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QFile>
#include <QJsonDocument>

namespace {

constexpr qint64 kLargestFileBytes = 64 * 1024;

} // namespace

QJsonObject PrivateSettingsFile::read(const QString& path, const QString& holds)
{
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, kLargestFileBytes);
    if (!bytes)
        return {};
    if (QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        Log::warning(QStringLiteral("warning: %1 can be read by other users; it holds %2 "
                                  "and should be readable by its owner only (chmod 600)")
                       .arg(path, holds));
    // Text that is not JSON, or has an array at its top level, gives an empty object, so value
    // then finds nothing.
    return QJsonDocument::fromJson(*bytes).object();
}

QString PrivateSettingsFile::value(const QJsonObject& file, const char* environmentName, const QString& fileKey)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    // A variable set to empty text counts as unset.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Only JSON strings come through: a number such as 5 gives empty text, as a missing key does.
    return file.value(fileKey).toString();
}
