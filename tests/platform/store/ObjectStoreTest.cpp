#include "ObjectStoreFixture.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <future>

#include <sqlite3.h>

namespace {

// Reads one column of every row of a query, straight from the file.
QStringList column(const QString& path, const char* sql)
{
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<cannot open>")};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            values << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL"));
        }
    } else {
        values << QStringLiteral("<error %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

FetchRequest entries(const Predicate& predicate, int limit = 0)
{
    FetchRequest request(QStringLiteral("Entry"));
    request.predicate = predicate;
    request.sortDescriptors = {{QStringLiteral("start"), true}};
    request.fetchLimit = limit;
    return request;
}

const QString kQuoted = QStringLiteral("it's \"quoted\" ' OR 1=1 --");

struct PredicateCase {
    const char* name;
    Predicate predicate;
    QStringList expected;
};

// Entries: e1 (a, kind 0, day 1, start 100), e2 (a, 1, 1, 200), e3 (b, 0, 2, 300),
// e4 (a, 2, 3, 400) and one without a member (0, 1, 100.5) whose text is kQuoted.
std::vector<PredicateCase> predicateCases(const ManagedObject* a)
{
    return {
        {"object reference", Key("member") == a, {"e1", "e2", "e4"}},
        {"not equal", Key("member") == a && Key("kind") != 2, {"e1", "e2"}},
        {"from inclusive, to exclusive", Key("start") >= 200.0 && Key("start") < 400.0, {"e2", "e3"}},
        {"from exclusive, to inclusive", Key("start") > 100.0 && Key("start") <= 400.0, {kQuoted, "e2", "e3", "e4"}},
        {"several integers", Key("kind") == 0 && Key("day") == 1, {"e1", kQuoted}},
        {"absent reference", Key("member") == nullptr, {kQuoted}},
        {"present reference", Key("member") != nullptr && Key("day") <= 1, {"e1", "e2"}},
        {"text with quotes", Key("text") == kQuoted, {kQuoted}},
        {"text that would escape a spliced literal", Key("text") == "x' OR '1'='1", {}},
        {"fraction against an integer", Key("kind") == 0.5, {}},
        {"ordering against nothing", Key("kind") < nullptr, {}},
        {"everything", Predicate(), {"e1", kQuoted, "e2", "e3", "e4"}},
    };
}

} // namespace

// The same predicates answered by the in-memory test (objects not saved yet) and by
// SQL (the same objects read back from the file) give the same objects.
TEST_F(StoreTest, PredicatesAnswerAlikeInMemoryAndFromTheFile)
{
    StoreStack writer(path(), model);
    ASSERT_TRUE(writer.opened) << writer.error.localizedDescription.toStdString();
    ManagedObject* a = member(writer.main, "A");
    ManagedObject* b = member(writer.main, "B");
    entry(writer.main, a, 0, 1, 100, "e1");
    entry(writer.main, a, 1, 1, 200, "e2");
    entry(writer.main, b, 0, 2, 300, "e3");
    entry(writer.main, a, 2, 3, 400, "e4");
    entry(writer.main, nullptr, 0, 1, 100.5, kQuoted);

    const std::vector<PredicateCase> cases = predicateCases(a);
    for (const auto& c : cases) {
        StoreError error;
        EXPECT_EQ(texts(writer.main.executeFetchRequest(entries(c.predicate), &error), "text"), c.expected)
            << "in memory: " << c.name;
        EXPECT_EQ(writer.main.countForFetchRequest(entries(c.predicate)), c.expected.size()) << c.name;
    }
    ASSERT_TRUE(writer.saveChain());
    const qint64 aKey = a->primaryKey();

    StoreStack reader(path(), model);
    ASSERT_TRUE(reader.opened);
    ManagedObject* readA = reader.main.existingObject("Member", aKey);
    ASSERT_TRUE(readA);
    for (const auto& c : predicateCases(readA)) {
        StoreError error;
        EXPECT_EQ(texts(reader.main.executeFetchRequest(entries(c.predicate), &error), "text"), c.expected)
            << "from the file: " << c.name;
        EXPECT_EQ(reader.main.countForFetchRequest(entries(c.predicate)), c.expected.size()) << c.name;
    }
}

TEST_F(StoreTest, UnknownKeysFailTheFetch)
{
    StoreStack stack(path(), model);
    StoreError error;
    EXPECT_FALSE(stack.main.executeFetchRequest(entries(Key("colour") == 1), &error));
    EXPECT_EQ(error.code, StoreError::Code::InvalidRequest);
    EXPECT_EQ(stack.main.countForFetchRequest(entries(Key("entries") == 1)), -1);
    FetchRequest request(QStringLiteral("Nothing"));
    EXPECT_FALSE(stack.main.executeFetchRequest(request));
}

// A fetch sees the file overlaid with the unsaved changes of every level between the
// caller and the file: a change at the store level, a deletion in the main context and
// an insertion in the background context all count, also for limits and counts.
TEST_F(StoreTest, FetchesSeeUnsavedChangesOfEveryLevelBelow)
{
    StoreStack stack(path(), model);
    ManagedObject* a = member(stack.main, "A");
    ManagedObject* e1 = entry(stack.main, a, 0, 1, 100, "e1");
    ManagedObject* e2 = entry(stack.main, a, 0, 1, 200, "e2");
    entry(stack.main, a, 0, 1, 300, "e3");
    ASSERT_TRUE(stack.saveChain());

    // Store level: e1 moves to day 5 (changed in a child, then saved one level down).
    e1->setValueForKey("day", qint64(5));
    ASSERT_TRUE(stack.main.save());
    // Main level: e2 deleted.
    stack.main.deleteObject(e2);
    // Background level: a new entry on day 5, earlier than e1.
    stack.background.performAndWait([&] {
        ManagedObject* bgA = stack.background.existingObject("Member", a->primaryKey());
        entry(stack.background, bgA, 0, 5, 50, "e6");
    });

    stack.background.performAndWait([&] {
        EXPECT_EQ(texts(stack.background.executeFetchRequest(entries(Key("day") == 5)), "text"),
                  QStringList({"e6", "e1"}));
        EXPECT_EQ(texts(stack.background.executeFetchRequest(entries(Key("day") == 1)), "text"), QStringList({"e3"}));
        EXPECT_EQ(texts(stack.background.executeFetchRequest(entries(Key("day") == 5, 1)), "text"),
                  QStringList({"e6"}));
        EXPECT_EQ(stack.background.countForFetchRequest(entries(Key("day") == 5)), 2);
    });
    EXPECT_EQ(texts(stack.main.executeFetchRequest(entries(Key("day") == 5)), "text"), QStringList({"e1"}));
    EXPECT_EQ(stack.main.countForFetchRequest(entries(Key("day") == 1)), 1);
    EXPECT_EQ(stack.store.countForFetchRequest(entries(Key("day") == 1)), 2);
    EXPECT_EQ(column(path(), "SELECT text FROM Entry WHERE day = 1 ORDER BY start"), QStringList({"e1", "e2", "e3"}));

    ASSERT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT text FROM Entry ORDER BY start"), QStringList({"e6", "e1", "e3"}));
    EXPECT_FALSE(stack.store.hasChanges());
}

// A save chain skips a private context only when a save there would find nothing: no
// changes, and no work queued on its queue that could still make some.
TEST_F(StoreTest, ContextMayHaveChangesWhileWorkIsQueuedOrChangesArePending)
{
    StoreStack stack(path(), model);
    EXPECT_FALSE(stack.background.mayHaveChanges());
    EXPECT_FALSE(stack.main.mayHaveChanges());

    std::promise<void> release;
    stack.background.perform([&] { release.get_future().wait(); });
    stack.background.perform([&] { member(stack.background, "A"); });
    EXPECT_FALSE(stack.background.hasChanges());
    EXPECT_TRUE(stack.background.mayHaveChanges()) << "queued work may still change it";
    release.set_value();
    stack.background.performAndWait([] {});
    EXPECT_TRUE(stack.background.mayHaveChanges()) << "the queued work made a change";
    stack.background.performAndWait([&] { EXPECT_TRUE(stack.background.mayHaveChanges()) << "asked on its queue"; });

    ASSERT_TRUE(stack.background.save());
    EXPECT_FALSE(stack.background.mayHaveChanges());
    EXPECT_TRUE(stack.main.mayHaveChanges()) << "the change moved up";
}

// An insertion given its values at once is a pending insert like any other: fetches and
// counts see it, an object for it is made when asked, values take the property's own
// form, and it reaches the file with the chain.
TEST_F(StoreTest, InsertionWithItsValuesAtOnceActsAsAnInsertedObject)
{
    StoreStack stack(path(), model);
    ManagedObject* a = member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());
    const EntityDescription& entryEntity = *model.entity("Entry");
    const int kind = entryEntity.indexOfProperty("kind");
    const int day = entryEntity.indexOfProperty("day");
    const int start = entryEntity.indexOfProperty("start");
    const int text = entryEntity.indexOfProperty("text");
    const int owner = entryEntity.indexOfProperty("member");

    qint64 inserted = 0;
    stack.background.performAndWait([&] {
        inserted = stack.background.insertNewObjectValues("Entry",
                                                          {{kind, qint64(70000)},
                                                           {day, qint64(3)},
                                                           {start, qint64(40)},
                                                           {text, QString("v")},
                                                           {owner, a->primaryKey()}});
        ASSERT_NE(inserted, 0);
        EXPECT_EQ(texts(stack.background.executeFetchRequest(entries(Key("day") == 3 && Key("member") == a)), "text"),
                  QStringList({"v"}));
        ManagedObject* object = stack.background.existingObject("Entry", inserted);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->valueForKey("kind"), StoreValue(qint64(qint16(70000)))) << "an Integer16 keeps 16 bits";
        EXPECT_EQ(object->valueForKey("start"), StoreValue(40.0)) << "a Double is a double";
        object->setValueForKey("text", QString("w"));
    });
    EXPECT_EQ(stack.main.countForFetchRequest(entries(Key("day") == 3)), 0) << "not saved up yet";

    ASSERT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT text FROM Entry"), QStringList({"w"}));
}

// A fetch whose conditions cover a declared index finds a context's pending inserts by
// their filed values: the filing follows every change made after an earlier fetch, here
// and saved from a child, and changed objects from the file are still seen.
TEST_F(StoreTest, IndexedFetchesFollowPendingChanges)
{
    StoreStack stack(path(), model);
    ManagedObject* a = member(stack.main, "A");
    ManagedObject* saved = entry(stack.main, a, 0, 9, 50, "saved");
    ASSERT_TRUE(stack.saveChain());
    ManagedObject* moved = entry(stack.main, a, 0, 1, 100, "moved");
    ManagedObject* dropped = entry(stack.main, a, 0, 1, 200, "dropped");
    entry(stack.main, a, 0, 2, 300, "stays");
    const auto onDay = [&](ManagedObjectContext& context, int day) {
        return texts(context.executeFetchRequest(entries(Key("member") == a && Key("kind") == 0 && Key("day") == day)),
                     "text");
    };
    EXPECT_EQ(onDay(stack.main, 1), QStringList({"moved", "dropped"}));

    moved->setValueForKey("day", qint64(2));
    stack.main.deleteObject(dropped);
    saved->setValueForKey("day", qint64(2));
    EXPECT_EQ(onDay(stack.main, 1), QStringList());
    EXPECT_EQ(onDay(stack.main, 2), QStringList({"saved", "moved", "stays"}));

    stack.background.performAndWait([&] {
        stack.background.existingObject("Entry", moved->primaryKey())->setValueForKey("day", qint64(3));
        EXPECT_TRUE(stack.background.save());
    });
    EXPECT_EQ(onDay(stack.main, 2), QStringList({"saved", "stays"}));
    EXPECT_EQ(onDay(stack.main, 3), QStringList({"moved"}));

    ASSERT_TRUE(stack.main.save());
    EXPECT_EQ(onDay(stack.store, 3), QStringList({"moved"}));
    EXPECT_EQ(onDay(stack.store, 9), QStringList());
    ASSERT_TRUE(stack.store.save());
    EXPECT_EQ(onDay(stack.main, 3), QStringList({"moved"}));
    EXPECT_EQ(column(path(), "SELECT text FROM Entry WHERE day = 2 ORDER BY start"), QStringList({"saved", "stays"}));
}

// Saving a child moves its changes one level up; the child's changed properties win,
// the parent's other unsaved changes stay.
TEST_F(StoreTest, ChildChangesWinOverTheParentsOnSave)
{
    StoreStack stack(path(), model);
    ManagedObject* x = member(stack.main, "a", 1);
    ASSERT_TRUE(stack.saveChain());

    x->setValueForKey("rank", qint64(2));
    stack.background.performAndWait([&] {
        ManagedObject* bgX = stack.background.existingObject("Member", x->primaryKey());
        ASSERT_TRUE(bgX);
        EXPECT_EQ(integerValue(bgX->valueForKey("rank")), 2) << "the child reads through the parent's change";
        bgX->setValueForKey("name", QStringLiteral("b"));
        ASSERT_TRUE(stack.background.save());
    });
    EXPECT_EQ(stringValue(x->valueForKey("name")), "b");
    EXPECT_EQ(integerValue(x->valueForKey("rank")), 2);

    x->setValueForKey("rank", qint64(3));
    stack.background.performAndWait([&] {
        stack.background.existingObject("Member", x->primaryKey())->setValueForKey("rank", qint64(4));
        ASSERT_TRUE(stack.background.save());
    });
    EXPECT_EQ(integerValue(x->valueForKey("rank")), 4);

    ASSERT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT name || ':' || rank FROM Member"), QStringList({"b:4"}));
}

// An object saved one level up shares its values with the change that moved up: a later
// change on either level must not show on the other before it is saved there.
TEST_F(StoreTest, SavedValuesStayApartFromLaterChangesOnEitherLevel)
{
    StoreStack stack(path(), model);
    ManagedObject* child = nullptr;
    stack.background.performAndWait([&] {
        child = member(stack.background, "a", 1);
        ASSERT_TRUE(stack.background.save());
    });
    ASSERT_TRUE(child);
    ManagedObject* parent = stack.main.existingObject("Member", child->primaryKey());
    ASSERT_TRUE(parent);

    parent->setValueForKey("rank", qint64(2));
    stack.background.performAndWait([&] {
        EXPECT_EQ(integerValue(child->valueForKey("rank")), 1) << "the parent's change leaked into the child";
        child->setValueForKey("name", QStringLiteral("b"));
    });
    EXPECT_EQ(stringValue(parent->valueForKey("name")), "a") << "the child's unsaved change leaked into the parent";
    EXPECT_EQ(integerValue(parent->valueForKey("rank")), 2);

    ASSERT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT name || ':' || rank FROM Member"), QStringList({"b:2"}));
    EXPECT_EQ(stringValue(parent->valueForKey("name")), "b");
    stack.background.performAndWait(
        [&] { EXPECT_EQ(integerValue(child->valueForKey("rank")), 1) << "the child keeps the values it last read"; });
}

TEST_F(StoreTest, DeleteRulesCascadeAndNullify)
{
    StoreStack stack(path(), model);
    ManagedObject* team = stack.main.insertNewObject("Team");
    ManagedObject* a = member(stack.main, "A");
    ManagedObject* b = member(stack.main, "B");
    a->setValueForKey("team", team->primaryKey());
    b->setValueForKey("team", team->primaryKey());
    entry(stack.main, a, 0, 1, 100, "a1");
    entry(stack.main, a, 0, 2, 200, "a2");
    entry(stack.main, b, 0, 1, 300, "b1");
    ASSERT_TRUE(stack.saveChain());

    stack.main.deleteObject(a);
    EXPECT_TRUE(a->isDeleted());
    EXPECT_EQ(texts(stack.main.executeFetchRequest(entries(Predicate())), "text"), QStringList({"b1"}));
    stack.main.deleteObject(team);
    EXPECT_TRUE(isNull(b->valueForKey("team")));
    ASSERT_TRUE(stack.saveChain());

    EXPECT_EQ(column(path(), "SELECT text FROM Entry"), QStringList({"b1"}));
    EXPECT_EQ(column(path(), "SELECT name || ':' || ifnull(team, 'none') FROM Member"), QStringList({"B:none"}));
    EXPECT_EQ(column(path(), "SELECT count(*) FROM Team"), QStringList({"0"}));
}

// Objects inserted and deleted before any save never reach the file, and saving an
// unchanged context is not an error.
TEST_F(StoreTest, InsertedThenDeletedNeverReachesTheFile)
{
    StoreStack stack(path(), model);
    ManagedObject* a = member(stack.main, "A");
    ASSERT_TRUE(stack.main.save());
    stack.main.deleteObject(a);
    EXPECT_EQ(stack.main.countForFetchRequest(FetchRequest("Member")), 0);
    ASSERT_TRUE(stack.saveChain());
    EXPECT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT count(*) FROM Member"), QStringList({"0"}));
}

// A save writes its new rows several to a statement: whatever their number, each one
// lands whole, with its own key and values (absent ones as NULL), beside the update and
// the deletion of the same save.
TEST_F(StoreTest, EveryNewRowOfASaveLandsWithItsKeyAndValues)
{
    for (const int count : {1, 2, 31, 32, 33, 70}) {
        SCOPED_TRACE(count);
        QTemporaryDir folder;
        const QString file = folder.filePath("Rows.sqlite");
        StoreStack stack(file, model);
        ManagedObject* kept = member(stack.main, "kept", 1);
        ManagedObject* gone = member(stack.main, "gone", 2);
        ASSERT_TRUE(stack.saveChain());
        kept->setValueForKey("rank", qint64(5));
        stack.main.deleteObject(gone);
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            const QString text = i % 2 ? QStringLiteral("t%1").arg(i) : QString();
            const ManagedObject* made = entry(stack.main, kept, i % 3, i, i + 0.5, text);
            expected << QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(made->primaryKey())
                            .arg(i % 3)
                            .arg(i)
                            .arg(i + 0.5)
                            .arg(text.isNull() ? QStringLiteral("NULL") : text)
                            .arg(kept->primaryKey());
        }
        ASSERT_TRUE(stack.saveChain());
        EXPECT_EQ(column(file,
                         "SELECT Z_PK || '|' || kind || '|' || day || '|' || start || '|' || "
                         "ifnull(text, 'NULL') || '|' || member FROM Entry ORDER BY Z_PK"),
                  expected);
        EXPECT_EQ(column(file, "SELECT name || '|' || rank FROM Member"), QStringList({"kept|5"}));
    }
}

// A statement that fails half-way through its rows takes the rows it wrote with it: the
// save fails whole, the file stays as it was and the changes stay for a later save. The
// second stack's run of new rows is refused in its middle by a trigger on the file.
TEST_F(StoreTest, InsertRunFailingHalfWayLeavesTheFileAsItWas)
{
    StoreStack first(path(), model);
    StoreStack second(path(), model);
    ASSERT_TRUE(first.opened && second.opened);
    ManagedObject* unsaved = member(first.main, "first-1");
    member(first.main, "first-2");
    first.main.deleteObject(unsaved);
    ASSERT_TRUE(first.saveChain());
    for (const char* name : {"second-1", "second-2", "second-3"})
        member(second.main, name);
    ASSERT_TRUE(second.main.save());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON Member WHEN NEW.name = 'second-2' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    StoreError error;
    EXPECT_FALSE(second.store.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::Sqlite);
    EXPECT_TRUE(second.store.hasChanges());
    EXPECT_EQ(column(path(), "SELECT name FROM Member ORDER BY Z_PK"), QStringList({"first-2"}));
    EXPECT_TRUE(second.store.executeFetchRequest(FetchRequest("Member")).has_value());

    // The failed write let go of the file: the other stack writes on.
    member(first.main, "first-3");
    ASSERT_TRUE(first.saveChain());
    EXPECT_EQ(column(path(), "SELECT name FROM Member ORDER BY Z_PK"), QStringList({"first-2", "first-3"}));
}

// A file that is not a store is left as it is; the coordinator runs without a store:
// fetches are empty, saves fail and keep their changes.
TEST_F(StoreTest, UnopenableFileIsLeftUntouched)
{
    const QByteArray garbage = QByteArray("this is not a database, but someone's file\n").repeated(200);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    StoreStack stack(path(), model);
    EXPECT_FALSE(stack.opened);
    EXPECT_EQ(stack.error.code, StoreError::Code::CannotOpen);
    EXPECT_FALSE(stack.coordinator.hasPersistentStore());

    member(stack.main, "A");
    StoreError error;
    const auto fetched = stack.main.executeFetchRequest(FetchRequest("Entry"), &error);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->isEmpty());
    EXPECT_TRUE(stack.main.save());
    EXPECT_FALSE(stack.store.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::NoStore);
    EXPECT_TRUE(stack.store.hasChanges());
    EXPECT_EQ(stack.store.countForFetchRequest(FetchRequest("Member")), 1);

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
}

// A new store file is made whole beside its place and moved there: a part left by a start
// that crashed while making it is thrown away, as is a journal left by a store that is gone,
// and the file arrives with its schema, in WAL mode, private to its owner, with nothing left
// beside it.
TEST_F(StoreTest, NewFileArrivesWholeOverAPartLeftByACrash)
{
    const QString partial = path() + ".creating";
    for (const QString& leftOver : {partial, partial + "-wal", path() + "-wal"}) {
        QFile file(leftOver);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("a half-made store").repeated(300));
    }

    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened) << stack.error.localizedDescription.toStdString();
    member(stack.main, "A");
    ASSERT_TRUE(stack.saveChain());

    EXPECT_EQ(column(path(), "SELECT name FROM Member"), QStringList({"A"}));
    EXPECT_EQ(column(path(), "SELECT value FROM store_metadata WHERE key = 'modelVersion'"), QStringList({"2"}));
    EXPECT_EQ(column(path(), "PRAGMA journal_mode"), QStringList({"wal"}));
    EXPECT_EQ(QFile::permissions(path()) & 0x0077, QFileDevice::Permissions()) << "the owner's only";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(partial + suffix)) << suffix;
}

// A file written by the older model is brought forward on opening: new tables and
// columns (with their defaults) appear, indexes are made, nothing is lost.
TEST_F(StoreTest, OlderSchemaMigratesForward)
{
    const ManagedObjectModel older = makeModel(1);
    {
        StoreStack stack(path(), older);
        ASSERT_TRUE(stack.opened);
        ManagedObject* a = member(stack.main, "old", 3);
        entry(stack.main, a, 0, 1, 100, "kept");
        ASSERT_TRUE(stack.saveChain());
    }
    EXPECT_EQ(column(path(), "SELECT count(*) FROM sqlite_master WHERE name = 'Team'"), QStringList({"0"}));

    StoreStack stack(path(), model);
    ASSERT_TRUE(stack.opened) << stack.error.localizedDescription.toStdString();
    const auto members = stack.main.executeFetchRequest(FetchRequest("Member"));
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 1);
    ManagedObject* old = members->first();
    EXPECT_EQ(stringValue(old->valueForKey("name")), "old");
    EXPECT_EQ(integerValue(old->valueForKey("active")), 1) << "the new column takes its default";
    EXPECT_EQ(texts(stack.main.executeFetchRequest(entries(Key("member") == old)), "text"), QStringList({"kept"}));

    ManagedObject* team = stack.main.insertNewObject("Team");
    old->setValueForKey("team", team->primaryKey());
    ManagedObject* fresh = member(stack.main, "new");
    EXPECT_NE(fresh->primaryKey(), old->primaryKey()) << "keys continue after the file's";
    ASSERT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT count(*) FROM Member WHERE team IS NOT NULL"), QStringList({"1"}));
    EXPECT_EQ(column(path(), "SELECT value FROM store_metadata WHERE key = 'modelVersion'"), QStringList({"2"}));
    EXPECT_EQ(column(path(), "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Entry'"),
              QStringList({"Entry_member_kind_day"}));
    EXPECT_EQ(column(path(), "PRAGMA journal_mode"), QStringList({"wal"}));
}

// An older file added to a second coordinator is moved to a new place: the copy holds
// everything, the older file stays as it was, and an existing store is never overwritten.
TEST_F(StoreTest, StoreMovesToANewPlace)
{
    const QString newPath = dir.filePath("group/Moved.sqlite");
    {
        StoreStack stack(path(), model);
        entry(stack.main, member(stack.main, "A"), 0, 1, 100, "moved");
        ASSERT_TRUE(stack.saveChain());
    }
    {
        PersistentStoreCoordinator second(model);
        StoreError error;
        ASSERT_TRUE(second.addPersistentStore(path(), &error));
        ASSERT_TRUE(second.migratePersistentStore(newPath, &error)) << error.localizedDescription.toStdString();
        EXPECT_EQ(second.persistentStorePath(), newPath);
    }
    EXPECT_EQ(column(newPath, "SELECT text FROM Entry"), QStringList({"moved"}));
    EXPECT_EQ(column(newPath, "PRAGMA integrity_check"), QStringList({"ok"}));
    EXPECT_EQ(column(path(), "SELECT text FROM Entry"), QStringList({"moved"}));
    EXPECT_FALSE(QFile::exists(newPath + ".migrating"));

    // The destination now holds a store: a second move must not replace it.
    {
        StoreStack stack(newPath, model);
        entry(stack.main, nullptr, 0, 2, 200, "added later");
        ASSERT_TRUE(stack.saveChain());
    }
    PersistentStoreCoordinator again(model);
    StoreError error;
    ASSERT_TRUE(again.addPersistentStore(path(), &error));
    EXPECT_FALSE(again.migratePersistentStore(newPath, &error));
    EXPECT_EQ(error.code, StoreError::Code::DestinationExists);
    EXPECT_EQ(column(newPath, "SELECT count(*) FROM Entry"), QStringList({"2"}));
}

// An object the parent holds and a child deletes is gone for the parent as soon as the
// child saves: it reads as deleted, is not fetched and no reference leads to it.
TEST_F(StoreTest, DeletionSavedByAChildShowsInTheParent)
{
    StoreStack stack(path(), model);
    ManagedObject* a = member(stack.main, "A");
    ManagedObject* e1 = entry(stack.main, a, 0, 1, 100, "e1");
    ASSERT_TRUE(stack.saveChain());
    stack.background.performAndWait([&] {
        stack.background.deleteObject(stack.background.existingObject("Member", a->primaryKey()));
        ASSERT_TRUE(stack.background.save());
    });
    EXPECT_TRUE(a->isDeleted());
    EXPECT_EQ(stack.main.existingObject("Member", a->primaryKey()), nullptr);
    EXPECT_TRUE(e1->isDeleted()) << "the cascade of the child reaches the parent";
    EXPECT_EQ(stack.main.countForFetchRequest(FetchRequest("Member")), 0);
    ASSERT_TRUE(stack.saveChain());
    EXPECT_EQ(column(path(), "SELECT count(*) FROM Entry"), QStringList({"0"}));
}
