/*
 * Strips the write bits from a path's mode and, for root, adds the immutable attribute through an
 * ioctl, remembering what it changed so that the destructor undoes just that.
 */
#include "tests/support/WriteProtection.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

WriteProtection::WriteProtection(const QString& path) : path_(path)
{
    const QByteArray name = QFile::encodeName(path_);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return;
    // The mask drops the file type and keeps the permission bits: 0100644 is stored as 0644 and
    // becomes 0444 below.
    originalMode_ = status.st_mode & 07777;
    if (::chmod(name.constData(), originalMode_ & ~unsigned(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return;
    immutable_ = ::geteuid() == 0 && setImmutable(true);
    active_ = ::geteuid() != 0 || immutable_;
}

WriteProtection::~WriteProtection()
{
    // Comes before the mode is restored, since an immutable file refuses chmod.
    if (immutable_)
        setImmutable(false);
    if (originalMode_)
        ::chmod(QFile::encodeName(path_).constData(), originalMode_);
}

bool WriteProtection::setImmutable(bool on) const
{
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
