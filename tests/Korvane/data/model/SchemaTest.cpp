/*
 * Holds the entity descriptions of the data model against the C++ classes, and a newly created
 * store file against a fixed list of SQL texts. The first test finds a check by entity name; that
 * check walks the class's key tuple, and overload resolution sends each key to the expectKey for
 * its kind. Relations are then followed to their destination and back. The second test lets a
 * coordinator create the file, then reads it with plain SQLite calls, so the comparison does not
 * pass through the store code that wrote it.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNDataModel.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>

namespace {

using Kind = PropertyDescription::Kind;

// The slot a key names holds the property of that name, kind, type and destination.
void expectProperty(const EntityDescription& entity, int slot, const QString& name, Kind kind)
{
    // The assert leaves this function before property(slot) is read with a slot past the end.
    ASSERT_LT(slot, entity.propertyCount()) << name.toStdString();
    EXPECT_EQ(entity.property(slot).name, name) << "slot " << slot << " of " << entity.name().toStdString();
    // The way back counts too: looking the name up must give the slot the key carries.
    EXPECT_EQ(entity.indexOfProperty(name), slot) << name.toStdString();
    EXPECT_EQ(entity.property(slot).kind, kind) << name.toStdString();
}

// Entity and Type are deduced from the key, so the attribute type fixed at compile time is
// compared with the one the model holds at run time.
template <class Entity, AttributeType Type>
void expectKey(const EntityDescription& entity, const AttributeKey<Entity, Type>& key)
{
    expectProperty(entity, key.slot(), key.name(), Kind::Attribute);
    EXPECT_EQ(entity.property(key.slot()).type, Type) << key.name().toStdString();
}

// The key knows its destination as a class and the model knows it as a name; entityName() brings
// the two together.
template <class Entity, class Destination>
void expectKey(const EntityDescription& entity, const ToOneKey<Entity, Destination>& key)
{
    expectProperty(entity, key.slot(), key.name(), Kind::ToOne);
    EXPECT_EQ(entity.property(key.slot()).destinationEntity, Destination::entityName()) << key.name().toStdString();
}

// Unlike the other two key types, a to-many key has no owning entity among its template arguments,
// so the entity passed in is what ties it to an owner.
template <class Destination>
void expectKey(const EntityDescription& entity, const ToManyKey<Destination>& key)
{
    expectProperty(entity, key.slot(), key.name(), Kind::ToMany);
    EXPECT_EQ(entity.property(key.slot()).destinationEntity, Destination::entityName()) << key.name().toStdString();
}

// The class's keys are its entity's properties, one per slot in slot order, and the
// entity makes its objects as that class.
template <class Entity>
void expectClassAgreesWithModel(const EntityDescription& entity)
{
    EXPECT_EQ(entity.propertyCount(), Entity::propertyCount) << entity.name().toStdString();
    int position = 0;
    // The fold below runs over the comma operator, which evaluates left to right, so position
    // follows the order of the tuple: the third key must have slot 2.
    const auto expectNext = [&](const auto& key) {
        EXPECT_EQ(key.slot(), position++) << key.name().toStdString();
        expectKey(entity, key);
    };
    std::apply([&](const auto&... key) { (expectNext(key), ...); }, Entity::keys);
    // By now position is the number of keys visited. Five keys for an entity of six properties
    // could each match their slot, and would still fail here with 5 against 6.
    EXPECT_EQ(position, entity.propertyCount());
    // The cast gives null when the object made is not an Entity. The temporary that makeObject()
    // returns lives until the end of the full expression, so the pointer is still valid when
    // compared.
    EXPECT_NE(dynamic_cast<Entity*>(entity.makeObject().get()), nullptr) << entity.name().toStdString();
}

// A relation's inverse is a relation back to this entity, named back to this property,
// and one of the two is the stored to-one side.
void expectInverse(const ManagedObjectModel& model, const EntityDescription& entity,
                   const PropertyDescription& relation)
{
    const EntityDescription* destination = model.entity(relation.destinationEntity);
    // Both asserts guard the line that follows them: the first stops before a null destination is
    // used, the second before property() gets a negative index.
    ASSERT_TRUE(destination) << relation.destinationEntity.toStdString();
    const int inverse = destination->indexOfProperty(relation.inverseName);
    ASSERT_GE(inverse, 0) << entity.name().toStdString() << "." << relation.name.toStdString();
    const PropertyDescription& back = destination->property(inverse);
    EXPECT_EQ(back.destinationEntity, entity.name());
    EXPECT_EQ(back.inverseName, relation.name);
    // Compares two truth values, so exactly one side has to be to-one. Two to-one sides give true
    // and true, two to-many sides false and false, and both pairs fail.
    EXPECT_NE(back.kind == Kind::ToOne, relation.kind == Kind::ToOne) << relation.name.toStdString();
}

// Appends the first column of every row the query gives.
void appendRows(sqlite3* db, const char* sql, QStringList& lines)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // A query that cannot be prepared leaves the statement null and adds no lines, which then
    // shows as a difference in the caller's list. The column text is valid only until the next
    // step, so it is copied into a QString at once.
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
}

// The schema of a store file, straight from SQLite: the tables and indexes as SQLite
// keeps their text, then the model version the file records.
QStringList storedSchema(const QString& path)
{
    QStringList lines;
    sqlite3* db = nullptr;
    // Opening read-only does not create a file, so a missing store gives an empty list.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Indexes that SQLite makes by itself, as for the text primary key of store_metadata, have
        // a null sql and are left out. Descending type puts "table" before "index"; within a type
        // the names ascend, capitals before small letters, so store_metadata follows KVNUser.
        appendRows(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type DESC, name", lines);
        appendRows(db, "SELECT key || ' ' || value FROM store_metadata", lines);
    }
    // Runs after a failed open as well, since SQLite may hand out a handle even then; closing null
    // does nothing.
    sqlite3_close(db);
    return lines;
}

} // namespace

TEST(SchemaTest, EveryEntityOfTheModelAgreesWithItsClass)
{
    // Each instantiation is a different function for a different class; with the class fixed in
    // the template argument they share one signature and fit in one map.
    const std::map<QString, std::function<void(const EntityDescription&)>> classes{
        {KVNEvent::entityName(), expectClassAgreesWithModel<KVNEvent>},
        {KVNShiftPattern::entityName(), expectClassAgreesWithModel<KVNShiftPattern>},
        {KVNUser::entityName(), expectClassAgreesWithModel<KVNUser>},
        {KVNCompany::entityName(), expectClassAgreesWithModel<KVNCompany>},
    };
    const ManagedObjectModel& model = KVNDataModel::model();
    // Catches a class listed here without an entity in the model. The lookup in the loop catches
    // the opposite case, an entity without a class.
    EXPECT_EQ(model.entities().size(), classes.size());
    for (const EntityDescription& entity : model.entities()) {
        // The failing lines lie in helpers shared by all entities, so the trace adds which entity
        // was being checked.
        SCOPED_TRACE(entity.name().toStdString());
        const auto declared = classes.find(entity.name());
        ASSERT_NE(declared, classes.end()) << "no class declares the entity";
        declared->second(entity);
        // As each entity takes its turn, a relation and its inverse are both checked, once from
        // either end.
        for (const PropertyDescription& property : entity.properties()) {
            if (property.kind != Kind::Attribute)
                expectInverse(model, entity, property);
        }
    }
}

// Files written before stay readable without migration only if a new file gets the
// very same tables, columns, defaults and indexes.
TEST(SchemaTest, NewStoreFileHasTheSchemaOfExistingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MainData.sqlite"));
    {
        // The inner scope destroys the coordinator before the file is read, so the comparison sees
        // what stays on disk after it is gone.
        PersistentStoreCoordinator coordinator(KVNDataModel::model());
        ASSERT_TRUE(coordinator.addPersistentStore(path));
    }
    // The order is that of the queries in storedSchema. Texts are compared character by character,
    // so column order, quoting and spelling, such as "postion" in KVNCompany, all count.
    // Neighbouring literals without a comma between them join into one statement. To-one relations
    // appear as INTEGER columns without a default.
    EXPECT_EQ(
        storedSchema(path),
        QStringList({
            R"(CREATE TABLE "KVNCompany" (Z_PK INTEGER PRIMARY KEY, "name" TEXT, "uuid" TEXT, "postion" INTEGER DEFAULT 0))",
            R"(CREATE TABLE "KVNEvent" (Z_PK INTEGER PRIMARY KEY, "type" INTEGER DEFAULT 0, "year" INTEGER DEFAULT 0, )"
            R"("month" INTEGER DEFAULT 0, "day" INTEGER DEFAULT 0, "startDateTime" REAL DEFAULT 0, "duration" INTEGER DEFAULT 0, )"
            R"("isAllday" INTEGER DEFAULT 0, "isHoliday" INTEGER DEFAULT 0, "note" TEXT, "icon" TEXT, "icon2" TEXT, )"
            R"("iconType" INTEGER DEFAULT 0, "iconType2" INTEGER DEFAULT 0, "color" TEXT, "eventIdentifier" TEXT, )"
            R"("createDate" REAL DEFAULT 0, "updateDate" REAL DEFAULT 0, "googleSyncDate" REAL DEFAULT 0, )"
            R"("googleEventID" TEXT, "iCalSyncDate" REAL DEFAULT 0, "shiftPattern" INTEGER, "user" INTEGER))",
            R"(CREATE TABLE "KVNShiftPattern" (Z_PK INTEGER PRIMARY KEY, "name" TEXT, "startTimeString" TEXT, )"
            R"("duration" INTEGER DEFAULT 0, "breakTime" INTEGER DEFAULT 0, "alarm" INTEGER DEFAULT 0, )"
            R"("alarmMinute" INTEGER DEFAULT 0, "isHoliday" INTEGER DEFAULT 0, "fontColorHex" TEXT, "backColorHex" TEXT, )"
            R"("position" INTEGER DEFAULT 0, "uuid" TEXT, "company" INTEGER))",
            R"(CREATE TABLE "KVNUser" (Z_PK INTEGER PRIMARY KEY, "name" TEXT, "uuid" TEXT, "position" INTEGER DEFAULT 0, )"
            R"("isDefault" INTEGER DEFAULT 0, "defaultCompany" INTEGER))",
            R"(CREATE TABLE store_metadata (key TEXT PRIMARY KEY, value))",
            R"(CREATE INDEX "KVNEvent_isHoliday_startDateTime" ON "KVNEvent" ("isHoliday", "startDateTime"))",
            R"(CREATE INDEX "KVNEvent_isHoliday_year_month_day" ON "KVNEvent" ("isHoliday", "year", "month", "day"))",
            R"(CREATE INDEX "KVNEvent_shiftPattern" ON "KVNEvent" ("shiftPattern"))",
            R"(CREATE INDEX "KVNEvent_user_startDateTime" ON "KVNEvent" ("user", "startDateTime"))",
            R"(CREATE INDEX "KVNEvent_user_type_startDateTime" ON "KVNEvent" ("user", "type", "startDateTime"))",
            R"(CREATE INDEX "KVNEvent_user_type_year_month_day" ON "KVNEvent" ("user", "type", "year", "month", "day"))",
            R"(CREATE INDEX "KVNEvent_user_type_year_month_startDateTime" ON "KVNEvent" ("user", "type", "year", "month", )"
            R"("startDateTime"))",
            R"(CREATE INDEX "KVNShiftPattern_company_position" ON "KVNShiftPattern" ("company", "position"))",
            "modelVersion 3",
            "reservedPrimaryKey 4096",
        }))
        << storedSchema(path).join(QLatin1Char('\n')).toStdString();
}
