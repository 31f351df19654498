/*
 * Gives each test the same starting store and settings, adds entries the way the application does,
 * and shows the result from two sides. The store is shared by the whole process, so SetUp empties
 * it and makes a new owner instead of opening another. The add helpers and storeDump work through
 * the fixture's controller, while storeFileBytes and fileRows read from disk and so see only what
 * has been saved. Time zone, locale and home are scoped objects that TearDown drops once queued
 * work has finished.
 */
#include "tests/support/KorvaneStoreFixture.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QFile>
#include <QJsonObject>
#include <QStringList>

#include <sqlite3.h>

namespace {
// Strings are quoted so that the text "5" differs from the number 5, and the text "null" from a
// missing value.
QString text(const StoreValue& value)
{
    if (isNull(value))
        return "null";
    if (std::holds_alternative<qint64>(value))
        return QString::number(std::get<qint64>(value));
    // Seventeen significant digits tell any two different doubles apart: 0.1 becomes
    // 0.10000000000000001.
    if (std::holds_alternative<double>(value))
        return QString::number(std::get<double>(value), 'g', 17);
    return '"' + std::get<QString>(value) + '"';
}

KVNCoreDataManager& store()
{
    return KVNCoreDataManager::sharedManager();
}

UserDefaultsRepository& settings()
{
    return UserDefaultsRepository::shared();
}
} // namespace

void KorvaneStoreFixture::SetUp()
{
    setTimeZone("Asia/Tokyo");
    setLocale("en_US");
    wipeStore();
    for (const char* key :
         {"KVNInitialShiftPattern", "CorrectShiftPatternDurationDone", "CorrectShiftPatternStarDateDone2"})
        UserDefaults::standardUserDefaults().removeObjectForKey(key);
    settings().setCountryOfHoliday("none");
    settings().setCalSyncCalendarID(std::nullopt); // device-calendar sync off
    settings().setCalSyncCalendarName(std::nullopt);
    settings().save();
    // Has to follow the wipe, which would delete the owner as well; the save below then puts the
    // new one in the file.
    owner();
    store().saveContextToPersistentStore();
}

void KorvaneStoreFixture::TearDown()
{
    // Work a test started must not run into the next test's store.
    DispatchQueue::global().waitForDone();
    // Runs after the background work, which may have queued more for the main queue as it
    // finished. The surroundings go last, so that this work still runs in the test's own.
    DispatchQueue::main().runUntilIdle();
    home_.reset();
    locale_.reset();
    zone_.reset();
}

void KorvaneStoreFixture::setTimeZone(const QString& identifier)
{
    // emplace ends the scope already held before it starts the new one, so calls do not nest, even
    // when SetUp runs again inside a test.
    zone_.emplace(identifier);
}

void KorvaneStoreFixture::setLocale(const QString& identifier)
{
    locale_.emplace(identifier);
}

void KorvaneStoreFixture::useTemporaryHome()
{
    // The shared store opens its file on first use, in the home of that moment; the
    // temporary home goes away with the test, so the store must be open before it.
    store().persistentStoreCoordinator();
    home_.emplace();
    // Settings already in memory were not read from the new home, so they are loaded again.
    settings().load();
}

void KorvaneStoreFixture::wipeStore()
{
    store().deleteAllData();
}

KVNShiftPattern* KorvaneStoreFixture::addPattern(const PatternValues& values, KVNCompany* company)
{
    KVNShiftPattern* pattern = controller.createShiftPattern();
    pattern->setName(values.name);
    pattern->setStartTimeString(values.start);
    pattern->setDuration(values.duration);
    pattern->setBreakTime(values.breakTime);
    pattern->setIsHoliday(values.dayOff);
    pattern->setFontColorHex(values.colorHex);
    KVNCompany* target = company ? company : owner()->defaultCompany();
    pattern->setCompany(target);
    // The pattern already belongs to the company here and is counted: as the third one it makes
    // the size 3 and gets position 2. Setting the position before the company would give a number
    // one too low.
    pattern->setPosition(int(controller.shiftPatternsWithCompany(target).size()) - 1);
    controller.save();
    return pattern;
}

KVNEvent* KorvaneStoreFixture::addShift(KVNShiftPattern* pattern, QDate day, KVNUser* person)
{
    KVNUser* user = person ? person : owner();
    controller.updateOrCreateShiftEventWithUser(user, pattern, day.year(), day.month(), day.day());
    // The shift is looked up again by person and day, the same pair it was stamped with.
    return controller.shiftEventWithUser(user, day.year(), day.month(), day.day());
}

KVNEvent* KorvaneStoreFixture::addNote(QDate day, const NoteValues& values, KVNUser* person)
{
    KVNEvent* note = controller.createNoteEventWithUser(person ? person : owner(), day.year(), day.month(), day.day(),
                                                        0, values.emoji, values.text, false);
    // The colour is no part of the creating call, so the save must come after this line for the
    // file to have it.
    note->setColor(values.color);
    controller.save();
    return note;
}

KVNEvent* KorvaneStoreFixture::addHoliday(QDate day, const QString& name)
{
    // Builds the nested form of a calendar entry: 3 May 2024 becomes a start object whose date is
    // "2024-05-03", next to the summary.
    KVNEvent* holiday = controller.createHolidayEventWithJsonDictionary(
        QJsonObject{{"start", QJsonObject{{"date", day.toString(Qt::ISODate)}}}, {"summary", name}});
    controller.save();
    return holiday;
}

QString KorvaneStoreFixture::storeDump()
{
    QStringList rows;
    ManagedObjectContext* context = controller.managedObjectContext();
    for (const QString& entity :
         {KVNCompany::entityName(), KVNEvent::entityName(), KVNShiftPattern::entityName(), KVNUser::entityName()}) {
        const auto objects = context->executeFetchRequest(FetchRequest(entity));
        if (!objects)
            return "fetch failed";
        for (ManagedObject* object : *objects) {
            QStringList values{entity, QString::number(object->primaryKey())};
            for (int property = 0; property < object->entity().propertyCount(); ++property) {
                const PropertyDescription& description = object->entity().property(property);
                // Properties that are not stored are left out, so they cannot make two equal
                // stores look different.
                if (description.isStored())
                    values << description.name + "=" + text(object->value(property));
            }
            rows << values.join(' ');
        }
    }
    // Sorting makes the dump independent of the order of the fetch. It compares text, so key 10
    // comes before key 2, which does no harm as both dumps are sorted alike.
    rows.sort();
    return rows.join('\n');
}

QByteArray KorvaneStoreFixture::storeFileBytes()
{
    QByteArray bytes;
    const QString path = store().persistentStoreUrl();
    // With write-ahead logging a saved change can sit in the log until a checkpoint, so the main
    // file alone might lack it. A file that cannot be opened adds nothing.
    for (const QString& file : {path, path + "-wal"}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

QStringList KorvaneStoreFixture::fileRows(const QString& query)
{
    QStringList rows;
    sqlite3* db = nullptr;
    // The file the store opened: a test's temporary home does not move it.
    const QByteArray path = QFile::encodeName(store().persistentStoreCoordinator()->persistentStorePath());
    // A separate read-only connection sees committed data only, not changes still held in the
    // context.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList values;
                // SQLite turns numbers into text here and gives a null pointer for NULL, which
                // becomes an empty string: 1, NULL, 3 reads as "1", two spaces, "3".
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
                rows << values.join(' ');
            }
        }
        // Must come before the close, which SQLite refuses while a statement is open. After a
        // failed prepare the pointer is null, and finalizing null does nothing.
        sqlite3_finalize(statement);
    }
    // Stands outside the check because SQLite usually hands out a handle even when opening fails,
    // and it has to be released too.
    sqlite3_close(db);
    return rows;
}
