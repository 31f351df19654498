// One running instance per home: a second start hands its addresses over the local socket.

#include "platform/system/SingleInstance.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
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
