// Real processes write the store and are killed with SIGKILL; the file must hold
// exactly what the save chain wrote and never be corrupt.
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Set by the parent for the child process. Without it a child test was started directly, and its
// first ASSERT stops it before it touches a store.
const char* kChildHome = "KORVANE_STORE_CHILD_HOME";

// Child side: the shared manager must be made on the home the parent chose.
bool enterChildHome()
{
    const QByteArray home = qgetenv(kChildHome);
    if (home.isEmpty())
        return false;
    qputenv("KORVANE_HOME", home);
    return true;
}

// Flushes at once because stdout into a pipe is buffered: a line left in the buffer would not
// reach the parent and would be lost with the kill.
void report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Reports only when the store work is finished, so the kill falls into the idle wait. The 60
// seconds outlast the parent's limit of 30. If no kill comes, _Exit ends the process without
// destructors or exit handlers, so nothing is written on the way out.
[[noreturn]] void waitToBeKilled()
{
    report("READY");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::_Exit(3);
}

// Parent side: runs one child test on the home folder, waits until it has printed
// `lines` lines starting with `marker`, then kills it.
struct Child {
    QProcess process;
    QStringList lines;

    // Gives true only when enough marked lines arrived and the child then died from a signal. A
    // child that fails an assertion exits by itself, which ends the loop and gives false, as does
    // the time limit.
    bool runUntil(const QString& home, const char* test, const QString& marker, int count)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildHome, home);
        process.setProcessEnvironment(environment);
        // Starts this same test program again for a single child test. The DISABLED_ prefix keeps
        // the children out of normal runs, and the first flag lets the chosen one run here.
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_also_run_disabled_tests", QStringLiteral("--gtest_filter=StoreChild.%1").arg(test)});
        if (!process.waitForStarted(10000))
            return false;
        // Holds the piece of a line that arrived without its newline, since a read can end
        // anywhere. Google Test's own output passes through here too and is dropped by the marker
        // check.
        QByteArray pending;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            pending += process.readAllStandardOutput();
            int end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(end)).trimmed();
                pending.remove(0, end + 1);
                if (line.startsWith(marker))
                    lines << line;
            }
            if (lines.size() >= count) {
                ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
                process.waitForFinished(10000);
                // CrashExit means ended by a signal on Unix, so a child that finished by itself
                // just before the kill is not taken for a killed one.
                return process.exitStatus() == QProcess::CrashExit;
            }
        }
        process.kill();
        process.waitForFinished(10000);
        return false;
    }
};

QString storePath(const QString& home)
{
    return home + "/group/MainData.sqlite";
}

// Gives the first column of the first row as text. A failure comes back as text too, so a
// comparison with ok or a number fails and prints the reason.
QString queryOne(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString result = QStringLiteral("<cannot open>");
    // Opens without the create flag, so a missing file is an error and not a new empty database.
    // Write access lets SQLite recover what a killed process left in its journal.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
    }
    // Runs after a failed open as well, because SQLite can hand out a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    return result;
}

// Takes the first pattern and makes one only when there is none, so repeated calls add entries and
// not patterns. A day that already has a shift is updated.
void stamp(KVNDataController& controller, int month, int day)
{
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* shift = controller.allShiftPatterns().value(0);
    if (!shift) {
        shift = controller.createShiftPattern();
        shift->setCompany(owner->defaultCompany());
        shift->setName(QStringLiteral("day"));
    }
    controller.updateOrCreateShiftEventWithUser(owner, shift, 2024, month, day);
}

} // namespace

// ---- Children (run only by the tests below) -------------------------------------------

TEST(StoreChild, DISABLED_StampThenChain)
{
    ASSERT_TRUE(enterChildHome());
    KVNDataController controller;
    for (int day = 1; day <= 10; ++day)
        stamp(controller, 3, day);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    waitToBeKilled();
}

TEST(StoreChild, DISABLED_ChainThenSaveOnly)
{
    ASSERT_TRUE(enterChildHome());
    KVNDataController controller;
    stamp(controller, 3, 1);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    for (int day = 2; day <= 10; ++day)
        stamp(controller, 3, day);
    // No chain follows this save, so days 2 to 10 exist only inside this process when it is
    // killed.
    controller.save();
    waitToBeKilled();
}

TEST(StoreChild, DISABLED_ChainForever)
{
    ASSERT_TRUE(enterChildHome());
    KVNDataController controller;
    for (int i = 0;; ++i) {
        // Walks through 28 days of each of 12 months: i = 27 is 28 January, i = 28 is 1 February,
        // and i = 336 is 1 January again, where the existing shift is updated instead of a new one
        // added.
        stamp(controller, 1 + (i / 28) % 12, 1 + i % 28);
        // Unlike a shift, a note is a new entry on each call even for the same day, so the number
        // of notes equals the number of chains.
        controller.createNoteEventWithUser(controller.defaultUser(), 2030, 1, 1, 0, QString(), QString(200, 'x'),
                                           false);
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        // Printed after the chain has returned, so each number the parent reads stands for data
        // that must already be in the file.
        std::printf("CHAIN %d\n", i + 1);
        std::fflush(stdout);
    }
}

// ---- Parents -----------------------------------------------------------------------

TEST(StoreDurability, ChangesSurviveAKillAfterTheSaveChain)
{
    QTemporaryDir home;
    Child child;
    ASSERT_TRUE(child.runUntil(home.path(), "DISABLED_StampThenChain", "READY", 1));
    EXPECT_EQ(queryOne(storePath(home.path()), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(queryOne(storePath(home.path()), "SELECT count(*) FROM KVNEvent WHERE type = 0"), "10");
    EXPECT_EQ(queryOne(storePath(home.path()), "SELECT count(*) FROM KVNUser WHERE isDefault = 1"), "1");
}

TEST(StoreDurability, ChangesSavedOnlyByTheControllerAreLostWithTheProcess)
{
    QTemporaryDir home;
    Child child;
    ASSERT_TRUE(child.runUntil(home.path(), "DISABLED_ChainThenSaveOnly", "READY", 1));
    EXPECT_EQ(queryOne(storePath(home.path()), "PRAGMA integrity_check"), "ok");
    // The result is the list of days, not a count: only the shift of day 1 was there when the
    // chain ran.
    EXPECT_EQ(queryOne(storePath(home.path()), "SELECT group_concat(day) FROM KVNEvent WHERE type = 0"), "1");
}

// Killed while writing over and over: every chain it reported is in the file, and
// the file is sound.
TEST(StoreDurability, KilledWhileWritingLeavesASoundFile)
{
    QTemporaryDir home;
    Child child;
    ASSERT_TRUE(child.runUntil(home.path(), "DISABLED_ChainForever", "CHAIN", 40));
    const QString path = storePath(home.path());
    EXPECT_EQ(queryOne(path, "PRAGMA integrity_check"), "ok");
    const int notes = queryOne(path, "SELECT count(*) FROM KVNEvent WHERE type = 1").toInt();
    const int shifts = queryOne(path, "SELECT count(*) FROM KVNEvent WHERE type = 0").toInt();
    // A lower bound, because the child goes on writing between its fortieth line and the kill.
    EXPECT_GE(notes, 40);
    // Shifts stop growing at 336 different days while notes go on: 41 notes go with 41 shifts, 400
    // notes with 336. A chain that reached the file only in part would break this.
    EXPECT_EQ(shifts, std::min(notes, 12 * 28)) << "each chain wrote one stamp and one note together";
}
