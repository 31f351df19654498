#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Permission bits of a path itself (a symbolic link is not followed), in octal.
QString modeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    return QString::number(status.st_mode & 07777, 8);
}

void write(const QString& path, QFileDevice::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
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
        qputenv("KORVANE_HOME", QFile::encodeName(path));
        UserDefaults::standardUserDefaults().reload();
    }

    TemporaryHome outer; // restores $KORVANE_HOME afterwards
};

TEST_F(PrivateHomeTest, AFreshHomeItsFoldersAndItsFilesAreTheOwnersOnly)
{
    const QString home = outer.path() + "/new/Korvane";
    useHome(home);
    const QString folders[] = {FileManager::homeDirectory(),      FileManager::groupContainerDirectory(),
                               FileManager::documentsDirectory(), FileManager::preferencesDirectory(),
                               FileManager::temporaryDirectory(), outer.path() + "/new"};
    for (const QString& folder : folders)
        EXPECT_EQ(modeOf(folder), "700") << folder.toStdString();

    const QString made = home + "/group/calendars";
    ASSERT_TRUE(FileManager::createPrivateDirectory(made + "/"));
    EXPECT_EQ(modeOf(made), "700");

    const QString fresh = made + "/fresh.ics";
    ASSERT_TRUE(FileManager::writeAtomically(fresh, "BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(modeOf(fresh), "600");
    const QString rewritten = made + "/rewritten.ics";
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
    ASSERT_TRUE(QFile::link(outside, home + "/group/link.txt"));
    for (const QString& folder : {home, home + "/group", home + "/group/calendars", home + "/Preferences",
                                  home + "/Documents", home + "/Documents/data"})
        ASSERT_TRUE(QFile::setPermissions(folder, kSharedFolder));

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
