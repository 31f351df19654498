#include "ObjectStoreFixture.h"

#include "platform/store/ScopedStatement.h"

#include <sqlite3.h>

namespace {

// Runs one statement on the file through a connection of its own, as another program
// would; answers the first column of the first row ("" without one).
QString onFile(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString answer = QStringLiteral("<cannot open>");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        answer = QStringLiteral("<error>");
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(statement);
            answer = rc == SQLITE_ROW
                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                : (rc == SQLITE_DONE ? QString() : answer);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

} // namespace

// A save whose second write is refused leaves nothing of its first write in the file,
// and the connection is not left inside the transaction: once the refusal is gone the
// same changes save.
TEST_F(StoreTest, SaveRefusedHalfWayLeavesTheFileAsItWas)
{
    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened) << stack.error.localizedDescription.toStdString();
    entry(stack.main, member(stack.main, "A"), 0, 1, 100.0, "refused");
    ASSERT_TRUE(stack.main.save());
    // Members are written before entries (model order), so the member's row is in the
    // transaction when the entry is refused.
    ASSERT_EQ(onFile(path(),
                     "CREATE TRIGGER refuse BEFORE INSERT ON Entry WHEN NEW.text = 'refused' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              QString());

    StoreError error;
    EXPECT_FALSE(stack.store.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::Sqlite);
    EXPECT_EQ(onFile(path(), "SELECT count(*) FROM Member"), "0");
    EXPECT_TRUE(stack.store.hasChanges());

    ASSERT_EQ(onFile(path(), "DROP TRIGGER refuse"), QString());
    EXPECT_TRUE(stack.store.save(&error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(onFile(path(), "SELECT count(*) FROM Member"), "1");
    EXPECT_EQ(onFile(path(), "SELECT text FROM Entry"), "refused");
}

// A cached statement whose use ends mid-way through its rows is reset (it holds no read
// snapshot) and forgets its bound values.
TEST(ScopedStatementTest, StatementIsResetAndUnboundWhenItsUseEnds)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1 UNION ALL SELECT 2", -1, &statement, nullptr), SQLITE_OK);
    {
        const ScopedStatement use(statement);
        sqlite3_bind_text(statement, 1, "bound", -1, SQLITE_STATIC);
        ASSERT_EQ(use.step(), SQLITE_ROW);
        EXPECT_TRUE(sqlite3_stmt_busy(statement));
    }
    EXPECT_FALSE(sqlite3_stmt_busy(statement));
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_NULL) << "the value bound in the ended use is gone";
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
