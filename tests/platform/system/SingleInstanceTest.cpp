// One running instance per home: a second start hands its addresses over the local socket.

#include "platform/system/SingleInstance.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WriteProtection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    bool receive()
    {
        return DispatchQueue::main().runUntil([&] { return received.has_value(); });
    }

    std::optional<QList<QUrl>> received;
    SingleInstance::Received record = [this](const QList<QUrl>& urls) { received = urls; };
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesAndLinksToTheRunningOne)
{
    EXPECT_FALSE(SingleInstance::sendToRunningInstance({QUrl("TodayWidget://open")})) << "none runs yet";
    SingleInstance running;
    ASSERT_TRUE(running.listen(record));
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/Shifts Aiko 2024-5.json"), QUrl("TodayWidget://open?x=1")};
    EXPECT_TRUE(SingleInstance::sendToRunningInstance(urls));
    ASSERT_TRUE(receive());
    EXPECT_EQ(*received, urls);

    received.reset();
    EXPECT_TRUE(SingleInstance::sendToRunningInstance({})) << "a bare second start only brings it forward";
    ASSERT_TRUE(receive());
    EXPECT_TRUE(received->isEmpty());
}

TEST_F(SingleInstanceTest, WhatArrivesIsBoundedAndAnotherHomeIsAnotherInstance)
{
    SingleInstance running;
    ASSERT_TRUE(running.listen(record));
    QList<QUrl> many;
    for (int i = 0; i < 100; ++i)
        many.append(QUrl(QStringLiteral("TodayWidget://open/%1").arg(i)));
    ASSERT_TRUE(SingleInstance::sendToRunningInstance(many));
    ASSERT_TRUE(receive());
    EXPECT_EQ(received->size(), SingleInstance::kMaxUrls);

    received.reset();
    QLocalSocket hostile;
    hostile.connectToServer(SingleInstance::socketName());
    ASSERT_TRUE(hostile.waitForConnected(1000));
    hostile.write(QByteArray(SingleInstance::kMaxUrlLength + 10, 'a') + "\nnot a url\x01\nTodayWidget://ok\n");
    hostile.flush();
    hostile.disconnectFromServer();
    ASSERT_TRUE(receive());
    EXPECT_EQ(*received, QList<QUrl>{QUrl("TodayWidget://ok")}) << "an overlong or malformed line is dropped";

    TemporaryHome otherHome;
    EXPECT_NE(SingleInstance::socketName(), QString()) << otherHome.path().toStdString();
    EXPECT_FALSE(SingleInstance::sendToRunningInstance({})) << "another home has no instance running";
}

} // namespace

namespace {

const char* kFloodSocket = "KORVANE_FLOOD_SOCKET";
constexpr int kFloodConnections = 500;
constexpr int kFloodBytes = 100 * 1024;

// The flood, run in a process of its own (this test program again): many connections to
// the socket, each sending 100 KB and held open a while.
TEST(SocketFloodProcess, DISABLED_Flood)
{
    const QByteArray path = qgetenv(kFloodSocket);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray chunk(kFloodBytes, 'a');
    std::vector<int> held;
    for (int i = 0; i < kFloodConnections; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            QThread::msleep(2);
            continue;
        }
        qsizetype sent = 0;
        for (int tries = 0; sent < chunk.size() && tries < 50; ++tries) {
            const ssize_t written = ::send(fd, chunk.constData() + sent, size_t(chunk.size() - sent), MSG_NOSIGNAL);
            if (written > 0)
                sent += written;
            else
                QThread::msleep(1);
        }
        held.push_back(fd);
    }
    QThread::msleep(1000);
    for (const int fd : held)
        ::close(fd);
}

// Resident memory of this process in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Another process floods the socket: the running instance takes a few connections at a
// time and a bounded message from each, so its memory stays near where it was, and a
// later start still hands its files over.
TEST_F(SingleInstanceTest, AFloodOfConnectionsTakesBoundedMemory)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so the resident size tells nothing here";
#endif
    SingleInstance running;
    ASSERT_TRUE(running.listen(record));
    const qint64 before = residentKiB();
    QProcess flood;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFloodSocket), SingleInstance::socketName());
    flood.setProcessEnvironment(environment);
    flood.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=SocketFloodProcess.DISABLED_Flood"});
    ASSERT_TRUE(flood.waitForStarted());
    qint64 peak = before;
    DispatchQueue::main().runUntil(
        [&] {
            peak = std::max(peak, residentKiB());
            return flood.state() == QProcess::NotRunning;
        },
        120);
    ASSERT_EQ(flood.exitCode(), 0) << flood.readAllStandardOutput().toStdString();
    EXPECT_LT(peak - before, 20 * 1024) << "KiB more while flooded";

    // What the flood left queued is still being read: the hand-over comes after it.
    const QList<QUrl> urls{QUrl("TodayWidget://open")};
    bool sent = false;
    EXPECT_TRUE(DispatchQueue::main().runUntil(
        [&] {
            sent = sent || SingleInstance::sendToRunningInstance(urls);
            return sent && received == std::optional(urls);
        },
        30));
}

} // namespace

namespace {

// Things put by hand where the lock or the socket go, in a home of each test's own.
class HostileInstanceFileTest : public SingleInstanceTest {
protected:
    static QString lockPath() { return FileManager::temporaryDirectory() + QStringLiteral("/instance.lock"); }
    static QStringList setAside(const QString& path)
    {
        const QFileInfo place(path);
        return place.dir().entryList({place.fileName() + QStringLiteral(".corrupt-*")},
                                     QDir::AllEntries | QDir::System | QDir::Hidden);
    }

    TemporaryHome home_;
};

enum class Thing { Folder, LinkToAFileOutside, DanglingLink, Pipe };

// Puts the thing at the path; a folder holds a note, a link points to `outside`.
void put(Thing thing, const QString& path, const QString& outside)
{
    const QByteArray name = QFile::encodeName(path);
    switch (thing) {
    case Thing::Folder:
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_TRUE(DamagedFile::write(path + QStringLiteral("/note.txt"), "kept"));
        return;
    case Thing::LinkToAFileOutside:
        ASSERT_TRUE(DamagedFile::write(outside, "mine"));
        ASSERT_TRUE(QFile::link(outside, path));
        return;
    case Thing::DanglingLink: ASSERT_TRUE(QFile::link(outside + QStringLiteral(".missing"), path)); return;
    case Thing::Pipe: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); return;
    }
}

// Whatever takes the lock's place, one start runs and listens and a second one is no second
// running instance but hands over to it; what was there is kept aside, and a file a link
// pointed to is left as it was.
TEST_F(HostileInstanceFileTest, AThingInPlaceOfTheLockIsReplacedAndNeverMakesASecondInstance)
{
    const struct {
        const char* name;
        Thing thing;
        bool keptAside;
    } cases[] = {
        {"folder", Thing::Folder, true},
        {"link to a file outside", Thing::LinkToAFileOutside, true},
        {"dangling link", Thing::DanglingLink, true},
        {"pipe", Thing::Pipe, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryHome home;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("own.txt"));
        put(test.thing, lockPath(), outside);
        received.reset();

        SingleInstance running;
        ASSERT_TRUE(running.listen(record));
        SingleInstance second;
        EXPECT_FALSE(second.listen([](const QList<QUrl>&) {})) << "a second start became a running instance";
        const QList<QUrl> urls{QUrl("TodayWidget://open")};
        EXPECT_EQ(second.handOver(urls), SingleInstance::HandOver::Delivered);
        ASSERT_TRUE(receive());
        EXPECT_EQ(*received, urls);

        const QFileInfo lock(lockPath());
        EXPECT_TRUE(lock.isFile() && !lock.isSymLink());
        const QStringList aside = setAside(lockPath());
        ASSERT_EQ(aside.size(), test.keptAside ? 1 : 0);
        if (test.thing == Thing::Folder) {
            EXPECT_TRUE(QFileInfo::exists(QFileInfo(lockPath()).dir().filePath(aside.value(0) + "/note.txt")));
        }
        if (test.thing == Thing::LinkToAFileOutside) {
            EXPECT_EQ(DamagedFile::contents(outside), QByteArray("mine"));
        }
    }
}

TEST_F(HostileInstanceFileTest, AFolderInPlaceOfTheSocketIsKeptAsideAndLaterStartsStillHandOver)
{
    ASSERT_TRUE(QDir().mkdir(SingleInstance::socketName()));
    ASSERT_TRUE(DamagedFile::write(SingleInstance::socketName() + QStringLiteral("/note.txt"), "kept"));
    SingleInstance running;
    ASSERT_TRUE(running.listen(record));
    SingleInstance later;
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/Shifts Aiko 2024-5.json"))};
    EXPECT_EQ(later.handOver(urls), SingleInstance::HandOver::Delivered);
    ASSERT_TRUE(receive());
    EXPECT_EQ(*received, urls);
    const QStringList aside = setAside(SingleInstance::socketName());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(FileManager::temporaryDirectory() + "/" + aside.first() + "/note.txt"));
}

// A lock that can be neither made nor put in place of what is there: the start runs neither
// as the running instance nor beside it, and says why.
TEST_F(HostileInstanceFileTest, ALockThatCanBeNeitherMadeNorReplacedRefusesTheStart)
{
    for (const bool folderInPlace : {true, false}) {
        SCOPED_TRACE(folderInPlace ? "a folder in place of the lock" : "no lock yet");
        TemporaryHome home;
        if (folderInPlace) {
            ASSERT_TRUE(QDir().mkdir(lockPath()));
        }
        const WriteProtection readOnly(FileManager::temporaryDirectory());
        if (!readOnly.isActive())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        SingleInstance start;
        QString reason;
        EXPECT_EQ(start.becomeRunningInstance(&reason), SingleInstance::Role::Refused);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(start.listen(record));
    }
}

} // namespace

namespace {

const char* kWrittenTarget = "KORVANE_WRITTEN_TARGET";

// Run in a process of its own (this test program again) and killed from outside: writes a
// large settings file over and over.
TEST(KilledWriterProcess, DISABLED_WritesForever)
{
    const QString target = qEnvironmentVariable(kWrittenTarget);
    ASSERT_FALSE(target.isEmpty());
    const QByteArray data(32 * 1024 * 1024, '{');
    for (;;)
        FileManager::writeAtomically(target, data);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Settings writes killed midway, again and again, as a user ending the program from outside
// does: the next start that runs removes what they left, and none of the user's files.
TEST(UnfinishedWritesTest, TheRunningInstanceRemovesWhatKilledWritesLeftAndNothingElse)
{
    TemporaryHome home;
    const QString preferences = FileManager::preferencesDirectory();
    const QString target = preferences + QStringLiteral("/standard.json");
    const QStringList usersOwn{QStringLiteral("notes.txt"), QStringLiteral("standard.json.backup"),
                               QStringLiteral("standard.json.bak")};
    for (const QString& name : usersOwn)
        ASSERT_TRUE(DamagedFile::write(preferences + "/" + name, "mine"));
    ASSERT_TRUE(DamagedFile::write(home.path() + QStringLiteral("/standard.json.writing-Ab12Cd"), "mine"))
        << "a file directly in the home is the user's own";

    constexpr int kKills = 3;
    for (int kill = 0; kill < kKills; ++kill) {
        const QStringList before = entriesOf(preferences);
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kWrittenTarget), target);
        writer.setProcessEnvironment(environment);
        writer.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=KilledWriterProcess.DISABLED_WritesForever"});
        ASSERT_TRUE(writer.waitForStarted());
        const auto writing = [&] {
            const QStringList now = entriesOf(preferences);
            return std::any_of(now.begin(), now.end(), [&](const QString& name) {
                return !before.contains(name) && name != QStringLiteral("standard.json");
            });
        };
        for (int waited = 0; waited < 1000 && !writing(); ++waited)
            QThread::msleep(10);
        writer.kill();
        writer.waitForFinished();
    }
    QStringList left = entriesOf(preferences);
    left.removeAll(QStringLiteral("standard.json"));
    for (const QString& name : usersOwn)
        left.removeAll(name);
    ASSERT_FALSE(left.isEmpty()) << "no write was killed midway";

    SingleInstance running;
    ASSERT_TRUE(running.listen([](const QList<QUrl>&) {}));
    QStringList expected = usersOwn;
    if (QFileInfo::exists(target))
        expected << QStringLiteral("standard.json");
    expected.sort();
    EXPECT_EQ(entriesOf(preferences), expected);
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/standard.json.writing-Ab12Cd")));
}

} // namespace
