// The application's start as a user makes it, on the offscreen platform: `korvane
// --screenshot` in a home of the test's own, and what that start leaves on disk.

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// In the started program, before it runs: a write that would make a file larger fails, as
// on a full disk (EFBIG instead of the signal that would end the program).
void fillTheDisk()
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

// A start of the program in the home, on the offscreen platform, with `overrides` in its
// environment.
std::unique_ptr<QProcess> startKorvane(const QString& home, const QStringList& arguments,
                                       const std::function<void()>& beforeRunning = {},
                                       const QProcessEnvironment& overrides = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& name : overrides.keys())
        environment.insert(name, overrides.value(name));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    if (beforeRunning)
        process->setChildProcessModifier(beforeRunning);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral(KORVANE_EXECUTABLE), arguments);
    return process;
}

class StartupTest : public ::testing::Test {
protected:
    // One start to the first drawn month; its exit code (-1 when it did not end). With
    // a full disk, no file of the start may grow by a byte.
    int start(bool fullDisk = false)
    {
        const auto process = fullDisk
            ? startKorvane(home.path(), {QStringLiteral("--screenshot"), screenshot()}, fillTheDisk)
            : korvane({QStringLiteral("--screenshot"), screenshot()});
        if (!process->waitForFinished(60000) || process->exitStatus() != QProcess::NormalExit)
            return -1;
        log = QString::fromUtf8(process->readAllStandardError());
        return process->exitCode();
    }

    QString screenshot() const { return home.filePath(QStringLiteral("shown.png")); }
    QString path(const QString& relative) const { return home.filePath(relative); }

    std::unique_ptr<QProcess> korvane(const QStringList& arguments) const
    {
        return startKorvane(home.path(), arguments);
    }

    // The people in the store file, owners or not, read by a store stack of this process.
    int savedPeople(bool owners) const
    {
        const QByteArray previous = qgetenv("KORVANE_HOME");
        qputenv("KORVANE_HOME", home.path().toUtf8());
        int people = -1;
        {
            KVNCoreDataManager reader;
            FetchRequest request(KVNUser::entityName());
            request.predicate = KVNUser::Key::isDefault == owners;
            const auto found = reader.managedObjectContextForPersistentStore()->executeFetchRequest(request);
            people = found ? int(found->size()) : -1;
        }
        qputenv("KORVANE_HOME", previous);
        return people;
    }
    int savedOwners() const { return savedPeople(true); }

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

// Twenty starts at once on one home, each opening the month of another person, as a file
// manager does with twenty files picked together: one start runs (one window), the others
// hand their file to it and end without opening the store, and every month is imported once.
TEST_F(StartupTest, StartsAtOnceRunOneInstanceThatImportsEveryFile)
{
    constexpr int kStarts = 20;
    const QByteArray share = fixture(QStringLiteral("share-may-2024-three-patterns.json"));
    ASSERT_FALSE(share.isEmpty());
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < kStarts; ++i) {
        const QString file = path(QStringLiteral("share-%1.json").arg(i));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(share)
                      .replace("6B1B6F0A0001", QByteArray::number(100000000000LL + i))
                      .replace("\"Aiko\"", "\"Person " + QByteArray::number(i) + '"'));
        out.close();
        starts.push_back(korvane({file}));
    }

    const auto ended = [&] {
        return int(std::count_if(starts.begin(), starts.end(),
                                 [](const auto& start) { return start->state() == QProcess::NotRunning; }));
    };
    for (int waited = 0; waited < 600 && ended() < kStarts - 1; ++waited) {
        for (const auto& start : starts)
            start->waitForFinished(0);
        QThread::msleep(100);
    }
    ASSERT_EQ(ended(), kStarts - 1) << "one start runs, the others end";
    QProcess* running = nullptr;
    for (const auto& start : starts) {
        if (start->state() != QProcess::NotRunning)
            running = start.get();
        else
            EXPECT_EQ(start->exitCode(), 0) << start->readAllStandardError().toStdString();
    }
    ASSERT_NE(running, nullptr);

    // The imports are written at the latest when the running start ends (asked as logging
    // out asks).
    for (int waited = 0; waited < 100 && savedPeople(false) < kStarts; ++waited)
        QThread::msleep(100);
    running->terminate();
    ASSERT_TRUE(running->waitForFinished(30000));
    EXPECT_EQ(running->exitCode(), 0);
    EXPECT_EQ(savedOwners(), 1);
    EXPECT_EQ(savedPeople(false), kStarts);
}

// Whether a start listens for later ones at the socket.
bool listensAt(const QString& socket)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(socket).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

struct InstanceFileCase {
    const char* name;
    const char* place;
    bool folder; // else a link to nothing
};

void PrintTo(const InstanceFileCase& test, std::ostream* out)
{
    *out << test.name;
}

class HostileInstanceFileTest : public StartupTest, public ::testing::WithParamInterface<InstanceFileCase> {};

// Something put by hand where a start locks the home or listens for later starts: one start
// runs, a later one hands its file over and ends, and the running one imports it.
TEST_P(HostileInstanceFileTest, OneStartRunsAndALaterOneHandsItsFileOver)
{
    const QString place = path(QString::fromLatin1(GetParam().place));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).absolutePath()));
    if (GetParam().folder)
        ASSERT_TRUE(QDir().mkdir(place));
    else
        ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), place));
    const QString share = path(QStringLiteral("share.json"));
    {
        QFile out(share);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(fixture(QStringLiteral("share-may-2024-three-patterns.json")));
    }

    const auto running = korvane({});
    const QString socket = path(QStringLiteral("tmp/instance.socket"));
    for (int waited = 0; waited < 300 && !listensAt(socket) && running->state() != QProcess::NotRunning; ++waited)
        running->waitForFinished(100);
    ASSERT_TRUE(listensAt(socket)) << running->readAllStandardError().toStdString();

    const auto later = korvane({share});
    const bool ended = later->waitForFinished(30000);
    if (!ended)
        later->kill();
    EXPECT_TRUE(ended) << "the later start runs a window of its own";
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();

    for (int waited = 0; waited < 100 && savedPeople(false) < 1; ++waited)
        QThread::msleep(100);
    running->terminate();
    ASSERT_TRUE(running->waitForFinished(30000));
    EXPECT_EQ(savedPeople(false), 1) << "the handed-over file was imported";
}

INSTANTIATE_TEST_SUITE_P(Places, HostileInstanceFileTest,
                         ::testing::Values(InstanceFileCase{"FolderAtTheLock", "tmp/instance.lock", true},
                                           InstanceFileCase{"LinkAtTheLock", "tmp/instance.lock", false},
                                           InstanceFileCase{"FolderAtTheSocket", "tmp/instance.socket", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Things in the home that are not regular files, put there by hand or by another program:
// a pipe, which would make a reader wait for a writer forever, or a link to a device that
// never ends. A normal start runs to its window and ends when asked, with its settings,
// consent and pending reminders unreadable: those are set aside, not replaced; events for
// a log that is a pipe are dropped.
TEST(HostileHomeFileTest, APipeOrADeviceInTheHomeNeitherStopsNorEndsAStart)
{
    const struct {
        const char* file;
        bool pipe; // else a link to /dev/zero
        bool setAside;
    } cases[] = {
        {"Preferences/standard.json", true, true},
        {"Preferences/consent-information.json", true, true},
        {"support-desk.json", true, false},
        {"holiday-service.json", true, false},
        {"Preferences/standard.json", false, true},
        {"Preferences/consent-information.json", false, true},
        {"Preferences/pending-notifications.json", false, true},
        {"Analytics/analytics.log", true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.file) + (test.pipe ? " pipe" : " link to a device"));
        QTemporaryDir home;
        const QString path = home.filePath(QString::fromLatin1(test.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (test.pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));

        const auto korvane = startKorvane(home.path(), {});
        // The window is up once the start listens for later ones and has drawn a while.
        const QString socket = home.filePath(QStringLiteral("tmp/instance.socket"));
        for (int waited = 0; waited < 300 && !QFileInfo::exists(socket) && korvane->state() != QProcess::NotRunning;
             ++waited)
            korvane->waitForFinished(100);
        EXPECT_TRUE(QFileInfo::exists(socket)) << "the start did not get to its window";
        korvane->waitForFinished(3000);
        korvane->terminate();
        const bool ended = korvane->waitForFinished(30000);
        if (!ended)
            korvane->kill();
        ASSERT_TRUE(ended) << "the start did not end when asked";
        EXPECT_EQ(korvane->exitStatus(), QProcess::NormalExit) << korvane->readAllStandardError().toStdString();
        EXPECT_EQ(korvane->exitCode(), 0);
        const QFileInfo file(path);
        const QStringList setAside = file.dir().entryList({file.fileName() + ".corrupt-*"},
                                                          QDir::System | QDir::AllEntries);
        EXPECT_EQ(setAside.size(), test.setAside ? 1 : 0);
    }
}

// Logging as a fresh desktop has it, whatever the host's rules and Qt settings, with `rules`
// as the user's QT_LOGGING_RULES; each line starts with its type and category.
QProcessEnvironment loggingWithRules(const QString& rules, const QString& emptyFolder)
{
    QProcessEnvironment logging;
    logging.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    logging.insert(QStringLiteral("QT_LOGGING_CONF"), QString());
    logging.insert(QStringLiteral("XDG_CONFIG_HOME"), emptyFolder); // no QtProject/qtlogging.ini
    logging.insert(QStringLiteral("XDG_CONFIG_DIRS"), emptyFolder);
    logging.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
    return logging;
}

// A start says nothing of its progress unless the logging rules ask for it; asked, each
// module's lines come under the module's category.
TEST(StartupLogTest, AStartWritesItsProgressOnlyWhenTheRulesAskForIt)
{
    const struct {
        const char* category;
        const char* text;
    } progress[] = {{"korvane.data", "saveToPersistentStore Finish"}, {"korvane.calendar", "selectDay:"}};
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "debug lines asked for" : "default rules");
        QTemporaryDir home;
        QTemporaryDir noConfig;
        const auto korvane = startKorvane(home.path(), {QStringLiteral("--screenshot"), home.filePath("shown.png")}, {},
                                          loggingWithRules(asked ? "*.debug=true" : "", noConfig.path()));
        ASSERT_TRUE(korvane->waitForFinished(60000));
        ASSERT_EQ(korvane->exitCode(), 0);
        const QString log = QString::fromUtf8(korvane->readAllStandardError());
        EXPECT_EQ(log.contains(QRegularExpression(QStringLiteral("^debug "), QRegularExpression::MultilineOption)),
                  asked)
            << log.toStdString();
        for (const auto& line : progress) {
            const QString shown = QStringLiteral("debug %1: %2").arg(line.category, line.text);
            EXPECT_EQ(log.contains(line.text), asked) << line.text;
            EXPECT_EQ(log.contains(shown), asked) << shown.toStdString();
        }
    }
}

// A first start on a full disk cannot make the store or the settings: it leaves neither
// behind, not even empty, so that the next start, with space, is a first start again.
TEST_F(StartupTest, AFirstStartOnAFullDiskLeavesNoEmptyFilesAndTheNextStartIsAFirstStart)
{
    start(true);
    for (const char* file : {"group/MainData.sqlite", "group/MainData.sqlite.creating", "Preferences/standard.json"})
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromLatin1(file)))) << file;

    ASSERT_EQ(start(), 0);
    EXPECT_EQ(savedOwners(), 1) << "the first-run data is in the store file";
    EXPECT_FALSE(log.contains(QStringLiteral("corrupt"))) << log.toStdString();
    EXPECT_GT(QFileInfo(path(QStringLiteral("Preferences/standard.json"))).size(), 0);
}

} // namespace
