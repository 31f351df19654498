#include "platform/foundation/FileManager.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}
}

QString FileManager::homeDirectory()
{
    const QString configured = qEnvironmentVariable("KORVANE_HOME");
    if (!configured.isEmpty())
        return ensured(QDir::cleanPath(configured));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Korvane");
}

QString FileManager::groupContainerDirectory()
{
    return ensured(homeDirectory() + "/group");
}

QString FileManager::documentsDirectory()
{
    return ensured(homeDirectory() + "/Documents");
}

QString FileManager::preferencesDirectory()
{
    return ensured(homeDirectory() + "/Preferences");
}

QString FileManager::temporaryDirectory()
{
    return ensured(homeDirectory() + "/tmp");
}

bool FileManager::writeAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}
