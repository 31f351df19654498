/*
 * Checks the sentences SystemErrorText gives for errno values. Common reasons come in English or
 * Japanese according to the current locale, and others in the system's own words. When writing
 * fails, the state of the folder can change the reason given.
 */
#include "platform/foundation/SystemErrorText.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

struct ReasonCase {
    int systemErrno;
    const char* english;
    const char* japanese;
};

TEST(SystemErrorTextTest, CommonReasonsAreInTheUsersLanguageAndTheRestInTheSystemsWords)
{
    // The expected text is asked of the system at run time, since its wording depends on the C
    // library and its locale.
    const QString systemsWords = QString::fromLocal8Bit(std::strerror(EIO));
    const ReasonCase cases[] = {
        {ENOSPC, "There is not enough space on the disk.", "ディスクの空き容量が足りません。"},
        {EDQUOT, "There is not enough space on the disk.", "ディスクの空き容量が足りません。"},
        {EACCES, "You do not have permission to use this file or folder.",
         "このファイルまたはフォルダーを使う権限がありません。"},
        {EPERM, "You do not have permission to use this file or folder.",
         "このファイルまたはフォルダーを使う権限がありません。"},
        {EROFS, "The disk or folder is read-only.", "ディスクまたはフォルダーが読み取り専用です。"},
        {ENOENT, "The folder or file was not found.", "フォルダーまたはファイルが見つかりません。"},
        {ENAMETOOLONG, "The file name or its path is too long.", "ファイル名またはパスが長すぎます。"},
    };
    for (const ReasonCase& c : cases) {
        {
            // The inner block ends the English locale before the Japanese one starts, so both
            // sentences are checked in one round.
            ScopedLocale english(QStringLiteral("en_US"));
            EXPECT_EQ(SystemErrorText::reason(c.systemErrno), QString::fromUtf8(c.english)) << c.systemErrno;
        }
        ScopedLocale japanese(QStringLiteral("ja_JP"));
        EXPECT_EQ(SystemErrorText::reason(c.systemErrno), QString::fromUtf8(c.japanese)) << c.systemErrno;
        EXPECT_EQ(SystemErrorText::reason(EIO), systemsWords) << "a rare reason keeps the system's words";
    }
}

TEST(SystemErrorTextTest, AWriteNotFoundInAFolderThatIsThereSaysTheFolderTakesNoNewFiles)
{
    ScopedLocale english(QStringLiteral("en_US"));
    QTemporaryDir folder;
    // /proc exists but refuses new files with ENOENT, so "not found" would mislead. Where the
    // folder itself is missing, as with "gone", the usual sentence stays, and ENOSPC is not
    // affected by the folder at all.
    EXPECT_EQ(SystemErrorText::reasonForWriting(ENOENT, QStringLiteral("/proc/kv-test.json")),
              QStringLiteral("This folder does not accept new files."));
    EXPECT_EQ(SystemErrorText::reasonForWriting(ENOENT, folder.filePath(QStringLiteral("gone/copy.json"))),
              QStringLiteral("The folder or file was not found."));
    EXPECT_EQ(SystemErrorText::reasonForWriting(ENOSPC, folder.filePath(QStringLiteral("copy.json"))),
              QStringLiteral("There is not enough space on the disk."));
}

} // namespace
