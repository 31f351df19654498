#include "platform/foundation/FileManager.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr QFileDevice::Permissions kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString ensured(const QString& path)
{
    FileManager::createPrivateDirectory(path);
    return path;
}

// Homes made before their files were private. Files directly in the home are not the
// application's to change.
int tightenExistingHome(const QString& home)
{
    int tightened = FileManager::restrictToOwner(home) ? 1 : 0;
    QDirIterator walk(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry(walk.nextFileInfo());
        const bool usersOwnFile = !entry.isDir() && entry.absolutePath() == home;
        if (!usersOwnFile && FileManager::restrictToOwner(entry.filePath()))
            ++tightened;
    }
    return tightened;
}

// Once per home and process: at start, and again for each home a test switches to.
void prepareHome(const QString& home)
{
    static std::mutex mutex;
    static QSet<QString> prepared;
    std::lock_guard lock(mutex);
    if (prepared.contains(home) || !FileManager::createPrivateDirectory(home))
        return;
    prepared.insert(home);
    if (const int tightened = tightenExistingHome(home))
        Log::write(QStringLiteral("home %1: group and other permissions taken off %2 files and folders")
                       .arg(home)
                       .arg(tightened));
}
}

QString FileManager::homeDirectory()
{
    const QString configured = qEnvironmentVariable("KORVANE_HOME");
    const QString home = configured.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Korvane"
        : QDir::cleanPath(configured);
    prepareHome(home);
    return home;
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

bool FileManager::createPrivateDirectory(const QString& path)
{
    const QFileInfo folder(QDir::cleanPath(path));
    if (folder.isDir())
        return true;
    const QString parent = folder.absolutePath();
    if (parent != folder.absoluteFilePath() && !createPrivateDirectory(parent))
        return false;
    // Made with its final mode, so there is no moment in which others could enter it.
    return QDir().mkdir(folder.absoluteFilePath(), kOwnerOnlyFolder) || QFileInfo(folder.absoluteFilePath()).isDir();
}

bool FileManager::restrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;
    if (::lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode) || !(status.st_mode & kGroupAndOthers))
        return false;
    return ::chmod(name.constData(), status.st_mode & 07777 & ~kGroupAndOthers) == 0;
}

bool FileManager::writeAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    // The temporary file is made private before anything is written to it; the rename
    // keeps its mode.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnlyFile)
        && file.write(data) == data.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

bool FileManager::syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}
