// One running instance per home: a second start hands its addresses over the local socket.

#include "platform/system/SingleInstance.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/TestEnvironment.h"

#include <QLocalSocket>

#include <gtest/gtest.h>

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
