/*
 * Drives the static Analytics calls against a log file inside a temporary home and checks both
 * what lands on disk and what is read back. Each entry is one line of JSON, either an event or a
 * user property, and reading back keeps the order of writing. The tests write through Analytics,
 * then look at the raw file, its permissions, or the parsed results. Later tests fill the log
 * until it rotates, or put something else in its place. The log path is taken from Analytics after
 * the TemporaryHome exists, so each test starts with no log.
 */
#include "platform/services/Analytics.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parses the log without going through Analytics, so the written format is checked apart from the
// code that reads it. A log that cannot be opened gives an empty list. The newline after the last
// entry leaves an empty piece at the end of the split, which is skipped.
QList<QJsonObject> linesOnDisk()
{
    QFile file(Analytics::logFilePath());
    QList<QJsonObject> lines;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
    return lines;
}

TEST(AnalyticsTest, EventsAndUserPropertiesAreWrittenToAnOwnerOnlyLogUnderTheHome)
{
    TemporaryHome home;
    Analytics::logEvent("share", {{"item_id", "shifts"}});
    Analytics::setUserProperty("on", "ios_cal_sync");
    Analytics::logEvent("widget_click");

    ASSERT_TRUE(Analytics::logFilePath().startsWith(home.path() + "/"));
    // Qt reports the owner's bits and, separately, those of the current user, who owns the file
    // here; both pairs must be named for an exact match. Any group or other bit makes the
    // comparison fail.
    EXPECT_EQ(QFile::permissions(Analytics::logFilePath()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    const QList<QJsonObject> lines = linesOnDisk();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value("event").toString(), "share");
    EXPECT_EQ(lines[0].value("parameters").toObject().value("item_id").toString(), "shifts");
    EXPECT_EQ(lines[1].value("userProperty").toString(), "ios_cal_sync");
    EXPECT_EQ(lines[1].value("value").toString(), "on");

    // The file holds three lines but only two events: the user property between them is left out,
    // and an event logged without parameters reads back with an empty map.
    const std::vector<Analytics::Event> expected{{"share", {{"item_id", "shifts"}}}, {"widget_click", {}}};
    EXPECT_EQ(Analytics::loggedEvents(), expected);
}

TEST(AnalyticsTest, AUserPropertyReadsAsItsLastValueAndAnUnreadableLineIsSkipped)
{
    TemporaryHome home;
    // Nothing has been logged in this home yet, so this also covers reading with no earlier entry.
    EXPECT_EQ(Analytics::userProperty("ios_cal_sync"), std::nullopt);
    Analytics::setUserProperty("on", "ios_cal_sync");
    Analytics::setUserProperty("off", "ios_cal_sync");
    QFile log(Analytics::logFilePath());
    // Appending puts the broken line after both properties and before the event, so reading must
    // go on past it to find the event. The close writes out the buffered bytes before Analytics
    // adds its own line.
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("{not json\n");
    log.close();
    Analytics::logEvent("share", {{"item_id", "app"}});

    EXPECT_EQ(Analytics::userProperty("ios_cal_sync"), "off");
    EXPECT_EQ(Analytics::userProperty("other"), std::nullopt);
    ASSERT_EQ(Analytics::loggedEvents().size(), 1u);
    EXPECT_EQ(Analytics::loggedEvents()[0].parameters.value("item_id"), "app");
}

} // namespace

namespace {

// A log that reached its size becomes the older log: the two keep the latest lines in
// bounded room, and both are read back.
TEST(AnalyticsTest, TheLogIsRotatedAtItsSizeKeepingOneOlderLog)
{
    TemporaryHome home;
    const QString padding(4000, QLatin1Char('x'));
    constexpr int kEvents = 800; // about three logs' worth
    // The padding alone comes to 800 × 4000 = 3,200,000 characters, and the running number in
    // item_id later shows which events were kept.
    for (int i = 0; i < kEvents; ++i)
        Analytics::logEvent("share", {{"item_id", QString::number(i)}, {"padding", padding}});
    const QFileInfo current(Analytics::logFilePath());
    const QFileInfo older(Analytics::logFilePath() + ".1");
    ASSERT_TRUE(older.exists());
    // The log may pass its limit by the entry that reaches it. One entry is a little over 4000
    // bytes, so 8192 leaves room for nearly two.
    EXPECT_LT(current.size(), Analytics::kRotationBytes + 8192);
    EXPECT_LT(older.size(), Analytics::kRotationBytes + 8192);
    EXPECT_EQ(older.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    const std::vector<Analytics::Event> events = Analytics::loggedEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_LT(events.size(), size_t(kEvents)) << "the oldest lines are gone";
    // The newest event must be number 799. With the steps of one checked below, n events read back
    // can only be numbers 800 - n to 799, so just the oldest are lost.
    EXPECT_EQ(events.back().parameters.value("item_id").toString(), QString::number(kEvents - 1));
    for (size_t i = 1; i < events.size(); ++i)
        ASSERT_EQ(events[i].parameters.value("item_id").toInt(), events[i - 1].parameters.value("item_id").toInt() + 1)
            << "read back in order, with nothing missing between the two logs";
}

} // namespace

namespace {

// A pipe or a folder where the log goes, put there by hand: an event is dropped, never
// waited on, and the log works again once the thing is gone.
TEST(AnalyticsTest, APipeOrAFolderInPlaceOfTheLogNeitherWaitsNorBreaksLogging)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        TemporaryHome home;
        const QString path = Analytics::logFilePath();
        // No event has been logged in this home, so the log's folder is made here before anything
        // can be put at the log's path.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(path));
        LogCapture log;
        // Opening a pipe for writing can block until someone reads from it. The call runs on its
        // own thread so that such a wait becomes a failed check after five seconds and not a hung
        // test.
        auto logged = std::async(std::launch::async, [] { Analytics::logEvent("share", {{"item_id", "app"}}); });
        const bool returned = logged.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!returned && pipe) {
            // A reader lets the waiting writer go, so the test ends.
            const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            // The wait comes before the assertion below, which leaves the function on failure: the
            // destructor of a future from std::async blocks until its thread is done. The reader
            // stays open until then.
            logged.wait();
            ::close(reader);
        }
        ASSERT_TRUE(returned) << "logging an event waited on the pipe";
        EXPECT_TRUE(log.contains("cannot write the log"));
        EXPECT_TRUE(Analytics::loggedEvents().empty());

        ASSERT_TRUE(pipe ? QFile::remove(path) : QDir().rmdir(path));
        // The same process logs again with no restart, and the dropped "share" event must not turn
        // up later.
        Analytics::logEvent("widget_click");
        const std::vector<Analytics::Event> expected{{"widget_click", {}}};
        EXPECT_EQ(Analytics::loggedEvents(), expected);
    }
}

} // namespace
