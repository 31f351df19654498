#include "platform/system/InstanceLock.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>

namespace {

struct Attempt {
    InstanceLock::Outcome outcome;
    FileDescriptor file;
    FileManager::OpenRefusal refusal;
};

// A link is not followed: the lock is the file at the path, not one it points to.
Attempt lockAt(const QString& path)
{
    Attempt attempt{InstanceLock::Outcome::Unavailable, {}, {}};
    attempt.file = FileManager::openRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, &attempt.refusal);
    if (!attempt.file.isOpen())
        return attempt;
    if (::flock(attempt.file.get(), LOCK_EX | LOCK_NB) != 0) {
        const int number = errno;
        attempt.outcome = number == EWOULDBLOCK ? InstanceLock::Outcome::HeldElsewhere
                                                : InstanceLock::Outcome::Unavailable;
        attempt.refusal.reason = QString::fromLocal8Bit(std::strerror(number));
        attempt.file = FileDescriptor();
        return attempt;
    }
    attempt.outcome = InstanceLock::Outcome::Held;
    return attempt;
}

bool needsReplacing(const Attempt& attempt)
{
    return attempt.outcome == InstanceLock::Outcome::Unavailable
        && attempt.refusal.kind == FileManager::OpenRefusal::Kind::NotARegularFile;
}

// Starts that find the lock's place taken by something else replace it one at a time, each
// holding the folder's own lock meanwhile: a later one then finds the lock file the earlier
// one made, never moves it aside, and two starts never hold a lock each.
Attempt replaceAndLock(const QString& path)
{
    const FileDescriptor folder(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen() || ::flock(folder.get(), LOCK_EX) != 0) {
        const int number = errno;
        return {InstanceLock::Outcome::Unavailable,
                {},
                {FileManager::OpenRefusal::Kind::Other, number, QString::fromLocal8Bit(std::strerror(number))}};
    }
    Attempt attempt = lockAt(path);
    if (!needsReplacing(attempt))
        return attempt;
    // In the home's private folder nobody else put it there: it is kept aside, not removed.
    FileManager::setAsideUnreadable(path);
    return lockAt(path);
}

} // namespace

InstanceLock::Outcome InstanceLock::tryLock(const QString& path, QString* reason)
{
    if (file_.isOpen())
        return Outcome::Held;
    Attempt attempt = lockAt(path);
    if (needsReplacing(attempt))
        attempt = replaceAndLock(path);
    if (attempt.outcome == Outcome::Held)
        file_ = std::move(attempt.file);
    else if (reason)
        *reason = attempt.refusal.systemErrno != 0 ? SystemErrorText::reason(attempt.refusal.systemErrno)
                                                   : attempt.refusal.reason;
    return attempt.outcome;
}
