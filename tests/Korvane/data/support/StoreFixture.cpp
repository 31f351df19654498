/*
 * Prepares a known store and known settings before a test and lets queued work finish after it.
 * SetUp fixes the zone, empties the store, resets the settings and saves. addPattern fills in test
 * data, while storeDump and storeFileBytes capture the rows and the files so that a test can
 * compare two moments.
 */
#include "tests/Korvane/data/support/StoreFixture.h"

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

#include <QFile>
#include <QStringList>

namespace {
// The null check comes first because std::get throws when the value holds another type. Text is
// quoted so that "1" differs from the number 1, and 17 digits are enough to tell any two doubles
// apart.
QString text(const StoreValue& value)
{
    if (isNull(value))
        return "null";
    if (std::holds_alternative<qint64>(value))
        return QString::number(std::get<qint64>(value));
    if (std::holds_alternative<double>(value))
        return QString::number(std::get<double>(value), 'g', 17);
    return '"' + std::get<QString>(value) + '"';
}
} // namespace

void StoreFixture::SetUp()
{
    zone.reset(); // a test may set up again: the zone before it must come back first
    // Assignment alone would build the new zone before destroying the old one, and the old one
    // would then restore its own predecessor over it.
    zone = std::make_unique<ScopedTimeZone>("Asia/Tokyo");
    KVNCoreDataManager::sharedManager().deleteAllData();
    // These flags live in the user defaults and not in the store, so deleting the data does not
    // clear them.
    for (const char* key : {"KVNInitialShiftPattern", "CorrectShiftPatternDurationDone", "CorrectShiftPatternStarDateDone2"})
        UserDefaults::standardUserDefaults().removeObjectForKey(key);
    UserDefaultsRepository::shared().setCountryOfHoliday("none");
    UserDefaultsRepository::shared().setCalSyncCalendarID(std::nullopt); // device-calendar sync off
    UserDefaultsRepository::shared().setCalSyncCalendarName(std::nullopt);
    UserDefaultsRepository::shared().save();
    // Called for its effect, ahead of the save, so that what it adds to the store is written too.
    owner();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
}

void StoreFixture::TearDown()
{
    // Work a test started must not run into the next test's store.
    DispatchQueue::global().waitForDone();
    // The main queue comes second because background work may still post to it while finishing.
    // The zone goes last, so that this late work still runs in the test's zone.
    DispatchQueue::main().runUntilIdle();
    zone.reset();
}

// Without a company the pattern goes to the owner's default one. It is saved before it is
// returned.
KVNShiftPattern* StoreFixture::addPattern(const PatternValues& values, KVNCompany* company)
{
    KVNShiftPattern* pattern = data.createShiftPattern();
    pattern->setName(values.name);
    pattern->setStartTimeString(values.start);
    pattern->setDuration(values.duration);
    pattern->setBreakTime(values.breakTime);
    pattern->setIsHoliday(values.dayOff);
    pattern->setFontColorHex(values.colorHex);
    KVNCompany* target = company ? company : owner()->defaultCompany();
    pattern->setCompany(target);
    // The company's list already includes the new pattern here, hence the - 1: with two patterns
    // before it, the size is 3 and the position 2. Setting the company later would break this.
    pattern->setPosition(int(target->shiftPatterns().size()) - 1);
    data.save();
    return pattern;
}

QString StoreFixture::storeDump()
{
    QStringList rows;
    ManagedObjectContext* context = data.managedObjectContext();
    for (const QString& entity : {KVNCompany::entityName(), KVNEvent::entityName(), KVNShiftPattern::entityName(),
                                  KVNUser::entityName()}) {
        const auto objects = context->executeFetchRequest(FetchRequest(entity));
        if (!objects)
            return "fetch failed";
        for (ManagedObject* object : *objects) {
            QStringList values{entity, QString::number(object->primaryKey())};
            for (int property = 0; property < object->entity().propertyCount(); ++property) {
                const PropertyDescription& description = object->entity().property(property);
                // Properties that are not stored never reach the file, so they would add
                // differences that are not in the data.
                if (description.isStored())
                    values << description.name + "=" + text(object->value(property));
            }
            rows << values.join(' ');
        }
    }
    // The fetch asks for no order, so sorting is what makes two dumps of the same rows equal.
    rows.sort();
    return rows.join('\n');
}

QByteArray StoreFixture::storeFileBytes()
{
    QByteArray bytes;
    const QString path = KVNCoreDataManager::sharedManager().persistentStoreUrl();
    // SQLite may keep committed changes in the "-wal" file next to the database, so the main file
    // alone could look unchanged after a write. A file that cannot be opened adds nothing.
    for (const QString& file : {path, path + "-wal"}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}
