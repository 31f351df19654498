// Keys of new objects never meet rows that another connection or program wrote: the
// save after such a write goes through and every row is kept.
#include "ObjectStoreFixture.h"

#include <sqlite3.h>

namespace {

// Runs the statements on the file through a connection of its own, as another program.
bool writeOnFile(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    const bool written = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_busy_timeout(db, 5000) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return written;
}

// One column of every row of the query, joined by ",".
QString rows(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QStringList values;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                values << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL"));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values.join(QLatin1Char(','));
}

struct OutsideWrite {
    const char* name;
    // Whether the new object is made before the other program writes (its key then given
    // out already) or after.
    bool objectMadeFirst;
    const char* sql;
};

} // namespace

TEST_F(StoreTest, RowsAnotherProgramWroteNeverBlockTheNextSave)
{
    // A plain INSERT takes the table's largest key + 1: the key the store gives next.
    const OutsideWrite writes[] = {
        {"a member after the save", false, "INSERT INTO Member (name) VALUES ('outside')"},
        {"a member while the new one waits", true, "INSERT INTO Member (name) VALUES ('outside')"},
        {"a member and its entry while the new one waits", true,
         "INSERT INTO Member (name) VALUES ('outside');"
         "INSERT INTO Entry (text, member) VALUES ('outside entry', last_insert_rowid())"},
        {"an entry at the new member's key", true, "INSERT INTO Entry (text) VALUES ('outside entry')"},
    };
    for (const OutsideWrite& write : writes) {
        SCOPED_TRACE(write.name);
        QTemporaryDir folder;
        const QString file = folder.filePath("Keys.sqlite");
        StoreStack stack(file, model);
        ASSERT_TRUE(stack.opened);
        entry(stack.main, member(stack.main, "first"), 0, 1, 10.0, "first entry");
        ASSERT_TRUE(stack.saveChain());

        ManagedObject* second = write.objectMadeFirst ? member(stack.main, "second") : nullptr;
        ASSERT_TRUE(writeOnFile(file, write.sql));
        if (!second)
            second = member(stack.main, "second");
        entry(stack.main, second, 0, 2, 20.0, "second entry");
        ASSERT_TRUE(stack.saveChain());
        EXPECT_FALSE(stack.store.hasChanges());

        const QString outsideMembers = QString::fromLatin1(write.sql).contains("INTO Member") ? "outside," : "";
        EXPECT_EQ(rows(file, "SELECT name FROM Member ORDER BY name"), "first," + outsideMembers + "second");
        EXPECT_EQ(rows(file,
                       "SELECT Entry.text || ':' || Member.name FROM Entry JOIN Member ON member = Member.Z_PK "
                       "ORDER BY Entry.text"),
                  QString::fromLatin1(write.sql).contains("last_insert_rowid")
                      ? "first entry:first,outside entry:outside,second entry:second"
                      : "first entry:first,second entry:second");
        // Each entity's object under a key is its own, even where another program gave two
        // tables' rows one key.
        for (const QString& key : rows(file, "SELECT Z_PK FROM Entry").split(',')) {
            SCOPED_TRACE(key.toStdString());
            const ManagedObject* read = stack.main.existingObject("Entry", key.toLongLong());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(&read->entity(), model.entity("Entry"));
            EXPECT_TRUE(std::holds_alternative<QString>(read->valueForKey("text")));
        }
        EXPECT_EQ(stack.main.existingObject("Member", second->primaryKey())->valueForKey("name"),
                  StoreValue(QStringLiteral("second")));
    }
}

// Two connections on one file, each with its own run of keys: both saves go through.
TEST_F(StoreTest, TwoConnectionsOnOneFileGiveOutDifferentKeys)
{
    StoreStack first(path(), model);
    StoreStack second(path(), model);
    ASSERT_TRUE(first.opened && second.opened);
    const qint64 firstKey = member(first.main, "first")->primaryKey();
    const qint64 secondKey = member(second.main, "second")->primaryKey();
    EXPECT_NE(firstKey, secondKey);
    ASSERT_TRUE(first.saveChain());
    ASSERT_TRUE(second.saveChain());
    EXPECT_EQ(rows(path(), "SELECT name FROM Member ORDER BY name"), "first,second");
}
