#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Where the application's files live. Everything sits under one home folder:
// $KORVANE_HOME, or the user's data folder + "/Korvane" when it is not set.
// The folders are created on first use, readable by their owner only (0700). The first
// use of a home in a process also takes every group and other permission off a home made
// before: its folders and everything inside them. Files lying directly in the home are
// the user's own (settings they put there) and are left as they are.
class FileManager {
public:
    static QString homeDirectory();
    // The container shared with companion programs (store file, device calendars).
    static QString groupContainerDirectory();
    static QString documentsDirectory();
    static QString preferencesDirectory();
    static QString temporaryDirectory();

    // Creates the folder and any missing parent, each readable by its owner only (0700).
    static bool createPrivateDirectory(const QString& path);
    // Takes the group and other permissions off a file or folder; true when it had any.
    // A symbolic link is left alone (changing it would change what it points to).
    static bool restrictToOwner(const QString& path);

    // Why openRegularFile refused.
    struct OpenRefusal {
        enum class Kind { Missing, NotARegularFile, Other };
        Kind kind = Kind::Other;
        int systemErrno = 0;
        QString reason; // in words, for the log
    };
    // Every file of the home is opened here, with the open(2) access flags given (O_RDONLY,
    // O_WRONLY | O_APPEND | O_CREAT, ...); a file it makes is its owner's only (0600).
    // Anything at the path but a regular file is refused (a pipe, a device, a socket, a
    // folder; a link as well when O_NOFOLLOW is given), and nothing it opens makes it wait: a
    // pipe nobody writes to would hold a plain open for good. A closed descriptor, with why
    // in `refusal`, when refused.
    static FileDescriptor openRegularFile(const QString& path, int flags, OpenRefusal* refusal = nullptr);
    // Appends the bytes to a regular file, made when missing; the file is its owner's only
    // (0600), also when it existed before. False, with why in `error`, when refused.
    static bool appendToRegularFile(const QString& path, const QByteArray& data, QString* error = nullptr);

    // Writes to a temporary file beside the target and renames it over the target, so a
    // reader sees either the old or the new content, never a torn file. The file is
    // readable and writable by its owner only (0600), also when it existed before. A refusal
    // leaves the target as it was; its reason is in `error` and its error number (ENOSPC,
    // EROFS, ...) in `systemErrno`. The temporary file is the target's name with
    // ".writing-" and six random letters or digits, which no other file of the home has.
    static bool writeAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                                int* systemErrno = nullptr);
    // Removes, in the folders below the home, the temporary files of writeAtomically that a
    // process ended midway left behind: their names only, never another file. For the home's
    // running instance alone, the only one that writes there. Returns how many went.
    static int removeUnfinishedWrites(const QString& home);
    // Waits until the file's content is on the disk.
    static bool syncToDisk(const QString& path);

    // The size up to which readRegularFile reads a file of the home unless told otherwise.
    static constexpr qint64 kLargestHomeFileBytes = 16 * 1024 * 1024;
    // The bytes of a regular file (a link to one is followed) of at most maxBytes. None when
    // the file is missing, and none with the reason in `refused` when it is anything else: a
    // pipe, a device or a folder, larger, or unreadable. Nothing it opens makes it wait.
    static std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes = kLargestHomeFileBytes,
                                                     QString* refused = nullptr);
    // Moves an unreadable file out of the way of the next write, which would replace it and
    // whatever the user could still recover from it by hand: it is kept beside itself under
    // a name with the moment, the newest few only.
    static void setAsideUnreadable(const QString& path);
};
