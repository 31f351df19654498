// The application's start as a user makes it, on the offscreen platform: `korvane
// --screenshot` in a home of the test's own, and what that start leaves on disk.

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    // One start to the first drawn month; its exit code (-1 when it did not end).
    int start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess korvane;
        korvane.setProcessEnvironment(environment);
        korvane.setStandardOutputFile(QProcess::nullDevice());
        korvane.start(QStringLiteral(KORVANE_EXECUTABLE), {QStringLiteral("--screenshot"), screenshot()});
        if (!korvane.waitForFinished(60000) || korvane.exitStatus() != QProcess::NormalExit)
            return -1;
        log = QString::fromUtf8(korvane.readAllStandardError());
        return korvane.exitCode();
    }

    QString screenshot() const { return home.filePath(QStringLiteral("shown.png")); }
    QString path(const QString& relative) const { return home.filePath(relative); }

    // The owners in the store the start left, read by a store stack of this process.
    int savedOwners() const
    {
        const QByteArray previous = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", home.path().toUtf8());
        int owners = -1;
        {
            KVNCoreDataManager reader;
            FetchRequest request(KVNUser::entityName());
            request.predicate = KVNUser::Key::isDefault == true;
            const auto found = reader.managedObjectContextForPersistentStore()->executeFetchRequest(request);
            owners = found ? int(found->size()) : -1;
        }
        qputenv("KORVANE_HOME", previous);
        return owners;
    }

    QTemporaryDir home;
    QString log; // what the last start wrote to its log
};

// What a file is on disk: a rewrite, atomic or not, changes the inode or the time.
struct FileState {
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    QByteArray bytes;
};

FileState stateOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return {status.st_ino, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, file.readAll()};
}

TEST_F(StartupTest, AFirstStartSavesTheOwnerAndLeavesTheDeviceCalendarsAlone)
{
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(QFileInfo(screenshot()).size() > 0);
    EXPECT_FALSE(log.contains(QStringLiteral("not drawn"))) << "the consent form over the month is waited for";
    EXPECT_FALSE(log.contains(QStringLiteral("main() thread")))
        << "Qt took a start's background work for its main thread";
    EXPECT_EQ(savedOwners(), 1) << "the first-run data is in the store file";
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("group/calendars"))))
        << "without calendar sync the device calendars are not touched";
}

// The store's opening runs beside the application object's construction; a start that the
// command line ends at once must wait for it, so the process ends normally and leaves a
// whole store file (a first start's making is not cut short), never a partial one. Asking
// for the help or the version leaves the home alone.
TEST(QuickEndTest, AStartTheCommandLineEndsLeavesAWholeStoreOrNone)
{
    const struct {
        const char* argument;
        int exitCode;
        bool makesTheStore;
    } cases[] = {{"--version", 0, false}, {"--help", 0, false}, {"--no-such-option", 1, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.argument);
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess korvane;
        korvane.setProcessEnvironment(environment);
        korvane.start(QStringLiteral(KORVANE_EXECUTABLE), {QString::fromLatin1(test.argument)});
        ASSERT_TRUE(korvane.waitForFinished(60000));
        EXPECT_EQ(korvane.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(korvane.exitCode(), test.exitCode);
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("group/MainData.sqlite.creating"))));
        EXPECT_EQ(QFileInfo(home.filePath(QStringLiteral("group/MainData.sqlite"))).size() > 0, test.makesTheStore);
    }
}

TEST_F(StartupTest, ALaterStartRewritesNoSettings)
{
    ASSERT_EQ(start(), 0);
    const QString settings = path(QStringLiteral("Preferences/standard.json"));
    const FileState first = stateOf(settings);
    ASSERT_FALSE(first.bytes.isEmpty()) << "the first start keeps its first-run settings";
    ASSERT_EQ(start(), 0);
    const FileState second = stateOf(settings);
    EXPECT_EQ(second.inode, first.inode) << "the settings file was replaced";
    EXPECT_EQ(second.modifiedNs, first.modifiedNs) << "the settings file was written";
    EXPECT_EQ(second.bytes, first.bytes);
    EXPECT_EQ(savedOwners(), 1);
}

} // namespace
