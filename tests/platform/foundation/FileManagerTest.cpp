/*
 * Checks the permissions that FileManager gives the folders and files of the home, and what its
 * bounded reader accepts. The permission tests point the home at a path inside a temporary one,
 * let FileManager use it, and then compare modes read from the file system as octal text. The
 * reading test puts one kind of thing at a path, such as a file, a pipe or a link, and looks at
 * both results of the reader: the bytes and the text of a refusal. The helper write() serves both
 * halves.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Permission bits of a path itself (a symbolic link is not followed), in octal.
QString modeOf(const QString& path)
{
    // lstat is needed because stat would report the mode of a link's target. Any failure reads as
    // "missing", so a folder that was not made fails a comparison with "700" instead of stopping
    // the test.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    // The mask also keeps the setuid, setgid and sticky bits, so a folder with the sticky bit
    // reads as "1700" and does not match "700".
    return QString::number(status.st_mode & 07777, 8);
}

// An ASSERT in here leaves only this helper. The calling test is marked as failed but goes on with
// its next line.
void write(const QString& path, QFileDevice::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    // The mode of a newly made file depends on the umask of the process, so the wanted one is set
    // explicitly.
    ASSERT_TRUE(file.setPermissions(permissions));
}

constexpr QFileDevice::Permissions kShared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
    | QFileDevice::ReadOther; // 0644
constexpr QFileDevice::Permissions kSharedFolder = kShared | QFileDevice::ExeOwner | QFileDevice::ExeGroup
    | QFileDevice::ExeOther; // 0755

// Points $KORVANE_HOME at a folder inside a temporary one for the life of the test.
class PrivateHomeTest : public ::testing::Test {
protected:
    void useHome(const QString& path)
    {
        // UserDefaults is one shared object, so changing the variable is not enough: the reload
        // makes it read from the new home.
        qputenv("KORVANE_HOME", QFile::encodeName(path));
        UserDefaults::standardUserDefaults().reload();
    }

    TemporaryHome outer; // restores $KORVANE_HOME afterwards
};

TEST_F(PrivateHomeTest, AFreshHomeItsFoldersAndItsFilesAreTheOwnersOnly)
{
    // Neither "new" nor "Korvane" exists yet. The parent "new" is checked below too, so folders
    // made on the way to the home must also be closed to others.
    const QString home = outer.path() + "/new/Korvane";
    useHome(home);
    const QString folders[] = {FileManager::homeDirectory(),      FileManager::groupContainerDirectory(),
                               FileManager::documentsDirectory(), FileManager::preferencesDirectory(),
                               FileManager::temporaryDirectory(), outer.path() + "/new"};
    for (const QString& folder : folders)
        EXPECT_EQ(modeOf(folder), "700") << folder.toStdString();

    const QString made = home + "/group/calendars";
    // The path is passed with a trailing slash and looked up without it: both spellings must mean
    // the same folder.
    ASSERT_TRUE(FileManager::createPrivateDirectory(made + "/"));
    EXPECT_EQ(modeOf(made), "700");

    const QString fresh = made + "/fresh.ics";
    ASSERT_TRUE(FileManager::writeAtomically(fresh, "BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(modeOf(fresh), "600");
    const QString rewritten = made + "/rewritten.ics";
    // The file starts as 0644, so reading 600 afterwards shows that the rewrite sets the mode
    // instead of taking over the old one.
    write(rewritten, kShared);
    ASSERT_TRUE(FileManager::writeAtomically(rewritten, "BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(modeOf(rewritten), "600") << "a rewrite does not keep what others could read";
}

// A home left by an earlier version with the default permissions: its folders and the
// files in them lose every group and other permission the first time it is used. What
// the user put at the top of the home, and where a link points, stay as they are.
TEST_F(PrivateHomeTest, AnExistingHomeIsTightenedOnFirstUse)
{
    const QString home = outer.path() + "/old";
    const QString outside = outer.path() + "/outside.txt";
    const QString files[] = {home + "/group/MainData.sqlite", home + "/group/MainData.sqlite-wal",
                             home + "/group/calendars/A.ics", home + "/Preferences/standard.json",
                             home + "/Documents/data/MainData.sqlite"};
    for (const QString& file : files)
        write(file, kShared);
    write(home + "/holiday-service.json", kShared);
    write(outside, kShared);
    // A tightening that followed this link would change outside.txt to 600, which the check of its
    // mode below would catch.
    ASSERT_TRUE(QFile::link(outside, home + "/group/link.txt"));
    // mkpath made these folders with a mode that depends on the umask, so they are opened to 0755
    // here. Otherwise a strict umask could leave them at 700 already and the test would prove
    // nothing.
    for (const QString& folder : {home, home + "/group", home + "/group/calendars", home + "/Preferences",
                                  home + "/Documents", home + "/Documents/data"})
        ASSERT_TRUE(QFile::setPermissions(folder, kSharedFolder));

    // The capture starts before useHome, because the reload in there may already be the first use
    // of the home, and the line about permissions would be lost.
    LogCapture log;
    useHome(home);
    EXPECT_EQ(FileManager::homeDirectory(), home);

    for (const QString& folder : {home, home + "/group", home + "/group/calendars", home + "/Preferences",
                                  home + "/Documents", home + "/Documents/data"})
        EXPECT_EQ(modeOf(folder), "700") << folder.toStdString();
    for (const QString& file : files)
        EXPECT_EQ(modeOf(file), "600") << file.toStdString();
    EXPECT_EQ(modeOf(home + "/holiday-service.json"), "644");
    EXPECT_EQ(modeOf(outside), "644");
    EXPECT_TRUE(log.contains("permissions"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("absent"), 0) << "the home still works";
}

} // namespace

namespace {

// AtTheSize and OverTheSize lie on either side of the limit, one byte apart.
enum class Made { Regular, AtTheSize, OverTheSize, Pipe, LinkToDevice, LinkToRegular, Folder, Missing };

// Puts one kind of thing at the path.
void make(Made made, const QString& path, qint64 size)
{
    const QByteArray name = QFile::encodeName(path);
    QFile file(path);
    switch (made) {
    case Made::Regular: write(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); return;
    case Made::AtTheSize:
    case Made::OverTheSize:
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // With a size of 1000 this writes 1000 bytes for AtTheSize and 1001 for OverTheSize. The
        // QFile closes itself on return, which flushes them.
        file.write(QByteArray(size + (made == Made::OverTheSize ? 1 : 0), 'x'));
        return;
    // Nobody opens the writing end, so a reader that opened this pipe in the usual blocking way
    // would hang the test.
    case Made::Pipe: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); return;
    // /dev/zero has no end, so a reader waiting for the end of the file would not come back.
    case Made::LinkToDevice: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); return;
    case Made::LinkToRegular:
        write(path + ".target", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(QFile::link(path + ".target", path));
        return;
    case Made::Folder: ASSERT_TRUE(QDir().mkpath(path)); return;
    case Made::Missing: return;
    }
}

} // namespace

// Every file of the home is read through one reader: a regular file of bounded size, or
// nothing; a pipe or a device never makes it wait or read without end.
TEST(FileManagerReadTest, ReadsRegularFilesOfBoundedSizeOnly)
{
    constexpr qint64 kSize = 1000;
    // There are three outcomes: bytes and no refusal, no bytes but a refusal, and for a missing
    // file neither. A caller can thus tell an absent file from one that was turned down.
    const struct {
        const char* name;
        Made made;
        bool read;
        bool refused;
    } cases[] = {
        {"regular", Made::Regular, true, false},
        {"at the size", Made::AtTheSize, true, false},
        {"over the size", Made::OverTheSize, false, true},
        {"pipe", Made::Pipe, false, true},
        {"link to a device", Made::LinkToDevice, false, true},
        {"link to a regular file", Made::LinkToRegular, true, false},
        {"folder", Made::Folder, false, true},
        {"missing", Made::Missing, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own folder, so the same file name can be a pipe in one round and a
        // folder in the next.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("file"));
        make(test.made, path, kSize);
        QString refused;
        const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, kSize, &refused);
        EXPECT_EQ(bytes.has_value(), test.read);
        EXPECT_EQ(!refused.isEmpty(), test.refused) << refused.toStdString();
        if (bytes) {
            // Only AtTheSize is filled with x. The other readable cases, including the target of
            // the link, were made by write() and hold "content".
            EXPECT_EQ(*bytes, test.made == Made::AtTheSize ? QByteArray(kSize, 'x') : QByteArray("content"));
        }
    }
}
