#include "platform/foundation/FileManager.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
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
const QString kSetAsideSuffix = QStringLiteral(".corrupt-");
// writeAtomically's temporary files: the target's name, this, and six random letters or digits.
const QByteArray kUnfinishedWriteInfix = ".writing-";
constexpr qsizetype kKeptSetAsideFiles = 3;

// Where a write to the path lands: a link is followed to the file it names, so writing a
// linked settings file changes that file and keeps the link.
QString writtenPath(const QString& path)
{
    constexpr int kDeepestLinkChain = 40;
    QFileInfo file(path);
    for (int depth = 0; depth < kDeepestLinkChain && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

// Every byte, across short writes and interruptions; false with errno set when refused.
bool writeWhole(int descriptor, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t step = ::write(descriptor, data.constData() + written, size_t(data.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return false;
        written += step;
    }
    return true;
}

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
        Log::warning(QStringLiteral("home %1: group and other permissions taken off %2 files and folders")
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

bool FileManager::writeAtomically(const QString& path, const QByteArray& data, QString* error, int* systemErrno)
{
    const auto refuse = [&](int number) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(number));
        if (systemErrno)
            *systemErrno = number;
        return false;
    };
    const QByteArray target = QFile::encodeName(writtenPath(path));
    // The temporary file is made private (0600) before anything is written to it; the
    // rename keeps its mode. Nothing is put in place unless every byte reached the disk,
    // so a refused write never leaves an empty or torn file under the target's name.
    QByteArray temporary = target + kUnfinishedWriteInfix + "XXXXXX";
    const FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return refuse(errno);
    if (!writeWhole(file.get(), data) || ::fsync(file.get()) != 0
        || ::rename(temporary.constData(), target.constData()) != 0) {
        const int number = errno;
        ::unlink(temporary.constData());
        return refuse(number);
    }
    return true;
}

bool FileManager::syncToDisk(const QString& path)
{
    const FileDescriptor file = openRegularFile(path, O_RDONLY);
    return file.isOpen() && ::fsync(file.get()) == 0;
}

FileDescriptor FileManager::openRegularFile(const QString& path, int flags, OpenRefusal* refusal)
{
    const auto refuse = [refusal](OpenRefusal::Kind kind, int number, const QString& reason) {
        if (refusal)
            *refusal = {kind, number, reason};
        return FileDescriptor();
    };
    const auto refuseWithErrno = [&refuse](int number) {
        const QString reason = QString::fromLocal8Bit(std::strerror(number));
        switch (number) {
        case ENOENT: return refuse(OpenRefusal::Kind::Missing, number, reason);
        // A folder opened for writing, a link under O_NOFOLLOW, a socket or a pipe nobody reads.
        case EISDIR:
        case ELOOP:
        case ENXIO: return refuse(OpenRefusal::Kind::NotARegularFile, number, reason);
        default: return refuse(OpenRefusal::Kind::Other, number, reason);
        }
    };
    FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, S_IRUSR | S_IWUSR));
    if (!file.isOpen())
        return refuseWithErrno(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return refuseWithErrno(errno);
    if (!S_ISREG(status.st_mode))
        return refuse(OpenRefusal::Kind::NotARegularFile, 0, QStringLiteral("not a regular file"));
    // Reads and writes of a regular file wait as usual.
    const int statusFlags = ::fcntl(file.get(), F_GETFL);
    if (statusFlags < 0 || ::fcntl(file.get(), F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
        return refuseWithErrno(errno);
    return file;
}

bool FileManager::appendToRegularFile(const QString& path, const QByteArray& data, QString* error)
{
    OpenRefusal refusal;
    const FileDescriptor file = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, &refusal);
    if (!file.isOpen()) {
        if (error)
            *error = refusal.reason;
        return false;
    }
    if (::fchmod(file.get(), S_IRUSR | S_IWUSR) != 0 || !writeWhole(file.get(), data)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

int FileManager::removeUnfinishedWrites(const QString& home)
{
    static const QRegularExpression unfinished(
        QStringLiteral("^.+%1[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QString::fromLatin1(kUnfinishedWriteInfix))));
    int removed = 0;
    QDirIterator walk(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry(walk.nextFileInfo());
        // Files directly in the home are the user's own.
        if (entry.absolutePath() == QDir(home).absolutePath() || entry.isSymLink() || !entry.isFile()
            || !unfinished.match(entry.fileName()).hasMatch())
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    if (removed > 0)
        Log::warning(QStringLiteral("home %1: removed %2 files of writes ended midway").arg(home).arg(removed));
    return removed;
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
    OpenRefusal refusal;
    const FileDescriptor file = openRegularFile(path, O_RDONLY, &refusal);
    if (!file.isOpen()) {
        if (refusal.kind == OpenRefusal::Kind::Missing)
            return std::nullopt;
        return refuse(refusal.reason);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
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
        Log::warning(QStringLiteral("%1 is unreadable and could not be set aside as %2").arg(path, aside));
        return;
    }
    restrictToOwner(aside);
    Log::warning(QStringLiteral("%1 is unreadable and was set aside as %2").arg(path, aside));
    const QFileInfo target(path);
    QStringList kept = target.dir().entryList({target.fileName() + kSetAsideSuffix + "*"},
                                              QDir::AllEntries | QDir::System, QDir::Name);
    // The names carry the moment in a fixed-width form, so name order is age order.
    while (kept.size() > kKeptSetAsideFiles)
        QFile::remove(target.dir().filePath(kept.takeFirst()));
}
