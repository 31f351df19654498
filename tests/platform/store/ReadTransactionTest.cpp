// Each fetch sees what other connections committed before it; the fetches of a scoped run
// share one read transaction, which ends with the run so that it never keeps another
// connection's checkpoint waiting.
#include "ObjectStoreFixture.h"

#include "platform/store/ScopedReadTransaction.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

namespace {

const char* kWriterPath = "KORVANE_STORE_WRITER_PATH";
const char* kWriterSql = "KORVANE_STORE_WRITER_SQL";

// Runs SQL on the file through a connection of its own, waiting for locks as a
// well-behaved program does (up to `busyWaitMs`); the columns of the last row joined by
// "|" ("" without one).
QString runOnFile(const QString& path, const QString& sql, int busyWaitMs = 5000)
{
    sqlite3* db = nullptr;
    QString answer = QStringLiteral("<cannot open>");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyWaitMs);
        answer.clear();
        const auto keepLast = [](void* out, int count, char** values, char**) {
            QStringList row;
            for (int i = 0; i < count; ++i)
                row << QString::fromUtf8(values[i] ? values[i] : "NULL");
            *static_cast<QString*>(out) = row.join(QLatin1Char('|'));
            return 0;
        };
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), keepLast, &answer, &message) != SQLITE_OK)
            answer = QStringLiteral("<error %1>").arg(QString::fromUtf8(message));
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return answer;
}

enum class Writer { ThisProcess, OtherProcess };

// The SQL committed by another connection: one in this process, or one in a process of
// its own (this test program again, running only the writer below). While that process
// runs, `reading` keeps the store reading, so its read is held when the commit lands.
QString writeElsewhere(Writer writer, const QString& path, const QString& sql, const std::function<void()>& reading)
{
    if (writer == Writer::ThisProcess)
        return runOnFile(path, sql);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kWriterPath, path);
    environment.insert(kWriterSql, sql);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=StoreWriterProcess.DISABLED_Write"});
    if (!process.waitForStarted(10000))
        return QStringLiteral("<writer did not start>");
    QElapsedTimer timer;
    timer.start();
    while (!process.waitForFinished(5) && timer.elapsed() < 30000)
        reading();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("<writer failed (state %1, status %2, code %3): %4 %5>")
            .arg(int(process.state()))
            .arg(int(process.exitStatus()))
            .arg(process.exitCode())
            .arg(QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()));
    return QString();
}

QStringList names(ManagedObjectContext& context)
{
    FetchRequest request(QStringLiteral("Member"));
    request.sortDescriptors = {{QStringLiteral("name"), true}};
    QStringList result;
    for (ManagedObject* object : context.executeFetchRequest(request).value_or(QList<ManagedObject*>()))
        result << std::get<QString>(object->valueForKey(QStringLiteral("name")));
    return result;
}

qint64 memberCount(ManagedObjectContext& context)
{
    return context.countForFetchRequest(FetchRequest(QStringLiteral("Member")));
}

class HeldReadTest : public StoreTest, public ::testing::WithParamInterface<Writer> {};

} // namespace

// Not run by itself: the other process of the tests below.
TEST(StoreWriterProcess, DISABLED_Write)
{
    const QString path = qEnvironmentVariable(kWriterPath);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(runOnFile(path, qEnvironmentVariable(kWriterSql)), QString());
}

// Every kind of read (fetch, count, one object by key) answers with what the other
// connection committed after the previous read, however soon after it comes.
TEST_P(HeldReadTest, ReadsSeeWhatAnotherConnectionCommitted)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened) << stack.error.localizedDescription.toStdString();
    member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());
    const qint64 key = stack.main.executeFetchRequest(FetchRequest(QStringLiteral("Member")))->value(0)->primaryKey();
    ASSERT_EQ(names(stack.main), QStringList{"A"});
    const auto reading = [&] { memberCount(stack.main); };

    ASSERT_EQ(writeElsewhere(GetParam(), path(), "INSERT INTO Member (Z_PK, name) VALUES (1000, 'B')", reading),
              QString());
    EXPECT_EQ(names(stack.main), QStringList({"A", "B"}));
    ASSERT_EQ(writeElsewhere(GetParam(), path(), "UPDATE Member SET name = 'C' WHERE Z_PK = 1000", reading), QString());
    EXPECT_EQ(memberCount(stack.main), 2);
    EXPECT_EQ(names(stack.main), QStringList({"A", "C"}));
    ASSERT_EQ(
        writeElsewhere(GetParam(), path(), QStringLiteral("DELETE FROM Member WHERE Z_PK = %1").arg(key), reading),
        QString());
    EXPECT_EQ(memberCount(stack.main), 1);
    EXPECT_EQ(stack.store.existingObject(QStringLiteral("Member"), key), nullptr);
    EXPECT_EQ(names(stack.main), QStringList{"C"});
}

INSTANTIATE_TEST_SUITE_P(Writers, HeldReadTest, ::testing::Values(Writer::ThisProcess, Writer::OtherProcess),
                         [](const auto& info) {
                             return info.param == Writer::ThisProcess ? "ThisProcess" : "OtherProcess";
                         });

// Saves of the store's own still write, and its next read sees them and a later
// outside write alike.
TEST_F(StoreTest, ReadsBetweenOwnAndOutsideWritesStayCurrent)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened);
    for (int round = 0; round < 3; ++round) {
        member(stack.main, QStringLiteral("own %1").arg(round));
        ASSERT_TRUE(stack.saveChain());
        EXPECT_EQ(memberCount(stack.main), 2 * round + 1);
        ASSERT_EQ(runOnFile(path(),
                            QStringLiteral("INSERT INTO Member (Z_PK, name) VALUES (%1, 'outside %2')")
                                .arg(5000 + round)
                                .arg(round)),
                  QString());
        EXPECT_EQ(memberCount(stack.main), 2 * round + 2);
    }
}

// A store that fetched and then sits idle does not keep another connection's full
// checkpoint waiting: the WAL is copied into the database file and emptied.
TEST_F(StoreTest, HeldReadLetsAnotherConnectionCheckpointEverything)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened);
    member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());
    ASSERT_EQ(memberCount(stack.main), 1);

    // Busy flag, frames in the WAL, frames checkpointed: 0|0|0 once everything moved.
    const QString checkpoint = runOnFile(path(),
                                         "INSERT INTO Member (Z_PK, name) VALUES (1000, 'B');"
                                         "PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(checkpoint, "0|0|0");
    EXPECT_EQ(QFileInfo(path() + "-wal").size(), 0);
    EXPECT_EQ(memberCount(stack.main), 2);
}

// The fetches of a run read one state of the file: a commit of another connection in the
// middle of the run shows from the first fetch after the run.
TEST_F(StoreTest, ARunReadsOneStateOfTheFile)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened);
    member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());
    {
        const ScopedReadTransaction run(&stack.main);
        ASSERT_EQ(memberCount(stack.main), 1);
        ASSERT_EQ(runOnFile(path(), "INSERT INTO Member (Z_PK, name) VALUES (1000, 'B')"), QString());
        EXPECT_EQ(memberCount(stack.main), 1);
        EXPECT_EQ(names(stack.main), QStringList{"A"});
    }
    EXPECT_EQ(names(stack.main), QStringList({"A", "B"}));
}

// A save inside a run ends the run's read first: its next fetches see the save and any
// commit made before it, and the save is not refused for the open read.
TEST_F(StoreTest, ASaveInsideARunIsSeenByItsNextFetch)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened);
    member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());
    const ScopedReadTransaction run(&stack.main);
    ASSERT_EQ(memberCount(stack.main), 1);
    ASSERT_EQ(runOnFile(path(), "INSERT INTO Member (Z_PK, name) VALUES (1000, 'B')"), QString());
    member(stack.main, "C");
    ASSERT_TRUE(stack.saveChain()) << "the save was refused inside a run";
    EXPECT_EQ(names(stack.main), QStringList({"A", "B", "C"}));
    EXPECT_EQ(memberCount(stack.main), 3);
}

// Runs nest and may overlap between threads: the read ends with the last of them, and then
// nothing of the store holds the file, so a full checkpoint needs no wait at all.
TEST_F(StoreTest, TheReadEndsWithTheLastRun)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened);
    member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());
    const QString checkpointAtOnce = QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)");
    {
        const ScopedReadTransaction outer(&stack.main);
        {
            const ScopedReadTransaction inner(&stack.background);
            ASSERT_EQ(memberCount(stack.background), 1);
        }
        ASSERT_EQ(memberCount(stack.main), 1);
        // Busy flag, frames in the WAL, frames checkpointed: the open run keeps the WAL.
        EXPECT_TRUE(runOnFile(path(), checkpointAtOnce, 0).startsWith("1|")) << "the run held no read";
    }
    EXPECT_EQ(runOnFile(path(), checkpointAtOnce, 0), "0|0|0");
    EXPECT_EQ(QFileInfo(path() + "-wal").size(), 0);
    EXPECT_EQ(memberCount(stack.main), 1);
}
