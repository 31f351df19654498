// Another program's full checkpoint of the store file while the month grid redraws at
// 60 Hz: each redraw reads the month as one run and lets go of the file after it, so the
// checkpoint gets in between two frames instead of waiting for the reads to stop.
#include "tests/Korvane/calendar/CalendarTest.h"

#include "Korvane/data/model/KVNCoreDataManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

namespace {

const char* kCheckpointPath = "KORVANE_CHECKPOINT_PATH";
// How long the other program waits for the store's readers at most.
constexpr int kCheckpointWaitMs = 100;
constexpr int kFrameMs = 16;

QString storePath()
{
    return KVNCoreDataManager::sharedManager().persistentStoreCoordinator()->persistentStorePath();
}

} // namespace

// Not run by itself: the other program of the test below, which copies the WAL into the
// store file and empties it, and prints SQLite's answer.
TEST(OutsideCheckpointProcess, DISABLED_Truncate)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(qEnvironmentVariable(kCheckpointPath).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(db, kCheckpointWaitMs);
    // A connection opens the WAL with its first read; before that it has nothing to checkpoint.
    ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    int frames = -1, checkpointed = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &checkpointed);
    std::printf("%s, %d frames left in the WAL\n", sqlite3_errstr(rc), frames);
    sqlite3_close(db);
    EXPECT_EQ(rc, SQLITE_OK);
    EXPECT_EQ(frames, 0) << "the WAL was not emptied";
}

TEST_F(CalendarTest, AnotherProgramsFullCheckpointGetsInWhileTheMonthRedrawsEveryFrame)
{
    KVNShiftPattern* early = addPattern({.name = QStringLiteral("Early")});
    for (int day = 1; day <= 30; ++day) {
        addShift(early, QDate(2026, 6, day));
        addNote(QDate(2026, 6, day), {.text = QStringLiteral("note")});
    }
    ASSERT_GT(QFileInfo(storePath() + "-wal").size(), 0) << "nothing for the checkpoint to move";
    const auto month = grid(2026, 6);
    QImage frame(390, 620, QImage::Format_ARGB32_Premultiplied);
    month->render(&frame);

    QProcess outside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kCheckpointPath, storePath());
    outside.setProcessEnvironment(environment);
    outside.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=OutsideCheckpointProcess.DISABLED_Truncate"});
    ASSERT_TRUE(outside.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    int frames = 0;
    while (outside.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        month->render(&frame);
        ++frames;
        QThread::msleep(std::max<qint64>(0, kFrameMs - clock.elapsed() % kFrameMs));
        outside.waitForFinished(0);
    }
    ASSERT_EQ(outside.state(), QProcess::NotRunning) << "the checkpointing program never ended";
    EXPECT_GT(frames, 0);
    EXPECT_EQ(outside.exitCode(), 0) << outside.readAllStandardOutput().toStdString();
}
