#include "platform/foundation/FileManager.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr QFileDevice::Permissions kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString kSetAsideSuffix = QStringLiteral(".corrupt-");
constexpr qsizetype kKeptSetAsideFiles = 3;

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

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
    // keeps its mode. Unbuffered, a write the disk refuses fails at once and nothing is put
    // in place; through Qt's buffer the refusal went unnoticed and an empty file was.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.setPermissions(kOwnerOnlyFile)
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

std::optional<QByteArray> FileManager::readRegularFile(const QString& path, qint64 maxBytes, QString* refused)
{
    const auto refuse = [refused](const QString& reason) -> std::optional<QByteArray> {
        if (refused)
            *refused = reason;
        return std::nullopt;
    };
    if (refused)
        refused->clear();
    // Without O_NONBLOCK, opening a pipe waits until something writes to it.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    if (status.st_size > maxBytes)
        return refuse(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    // Read to the end, which a file growing meanwhile moves: one byte over the size tells.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t read = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
        if (read == 0)
            break;
        filled += read;
        if (filled == bytes.size() && filled <= maxBytes)
            bytes.resize(std::min<qsizetype>(maxBytes + 1, bytes.size() * 2));
    }
    if (filled > maxBytes)
        return refuse(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    bytes.truncate(filled);
    return bytes;
}

void FileManager::setAsideUnreadable(const QString& path)
{
    const QString aside = path + kSetAsideSuffix
        + QDateTime::fromMSecsSinceEpoch(qint64(Date::now().timeIntervalSince1970() * 1000), QTimeZone::utc())
              .toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    if (!QFile::rename(path, aside)) {
        Log::write(QStringLiteral("%1 is unreadable and could not be set aside as %2").arg(path, aside));
        return;
    }
    restrictToOwner(aside);
    Log::write(QStringLiteral("%1 is unreadable and was set aside as %2").arg(path, aside));
    const QFileInfo target(path);
    QStringList kept = target.dir().entryList({target.fileName() + kSetAsideSuffix + "*"},
                                              QDir::AllEntries | QDir::System, QDir::Name);
    // The names carry the moment in a fixed-width form, so name order is age order.
    while (kept.size() > kKeptSetAsideFiles)
        QFile::remove(target.dir().filePath(kept.takeFirst()));
}
