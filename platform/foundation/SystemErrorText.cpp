/*
 * Maps a system error number to a sentence for the user. Several numbers can share one Reason,
 * whose text is then picked from a table of English and Japanese sentences. Numbers without a
 * Reason fall back to strerror. Writing has its own entry point because the target path can change
 * what "not found" means.
 */
#include "platform/foundation/SystemErrorText.h"

#include "platform/foundation/BuiltInText.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// NoNewFiles has no error number of its own; reasonForWriting() chooses it after looking at the
// folder.
enum class Reason { NoSpace, NoPermission, ReadOnly, NotFound, NameTooLong, NoNewFiles };

using Entry = BuiltInText<Reason>;
constexpr std::array kTable{
    Entry{Reason::NoSpace, "There is not enough space on the disk.", "ディスクの空き容量が足りません。"},
    Entry{Reason::NoPermission, "You do not have permission to use this file or folder.",
          "このファイルまたはフォルダーを使う権限がありません。"},
    Entry{Reason::ReadOnly, "The disk or folder is read-only.", "ディスクまたはフォルダーが読み取り専用です。"},
    Entry{Reason::NotFound, "The folder or file was not found.", "フォルダーまたはファイルが見つかりません。"},
    Entry{Reason::NameTooLong, "The file name or its path is too long.", "ファイル名またはパスが長すぎます。"},
    Entry{Reason::NoNewFiles, "This folder does not accept new files.",
          "このフォルダーには新しいファイルを作成できません。"},
};

std::optional<Reason> commonReason(int systemErrno)
{
    switch (systemErrno) {
    case ENOSPC:
    // A used-up disk quota reads as a full disk, since the user can write no more in either case.
    case EDQUOT: return Reason::NoSpace;
    case EACCES:
    case EPERM: return Reason::NoPermission;
    case EROFS: return Reason::ReadOnly;
    case ENOENT:
    // ENOTDIR means that a part of the path is a file where a folder was expected, so the target
    // cannot be there.
    case ENOTDIR: return Reason::NotFound;
    case ENAMETOOLONG: return Reason::NameTooLong;
    default: return std::nullopt;
    }
}

} // namespace

QString SystemErrorText::reason(int systemErrno)
{
    if (const std::optional<Reason> common = commonReason(systemErrno))
        return builtInText(kTable, *common);
    // strerror returns bytes in the locale's encoding, hence the conversion from local 8-bit.
    return QString::fromLocal8Bit(std::strerror(systemErrno));
}

QString SystemErrorText::reasonForWriting(int systemErrno, const QString& path)
{
    // For "/proc/new.txt" the parent "/proc" is a folder that exists, so ENOENT gives the
    // NoNewFiles text. If the parent is missing too, the usual "not found" text stands.
    if (systemErrno == ENOENT && QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return builtInText(kTable, Reason::NoNewFiles);
    return reason(systemErrno);
}
