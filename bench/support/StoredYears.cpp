/*
 * Grows the benchmark's store file year by year and can copy it for use with plain SQLite. Filling
 * it takes the file away from the shared coordinator, writes through a separate manager, then
 * gives the file back. A counter kept for the life of the process tells how many years are in, so
 * a later call adds only what is missing.
 */
#include "bench/support/StoredYears.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"

#include <QDate>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

// Whole years written by this process. It is not read from the file, so it is right only for a
// store that held no years when the process started.
int storedYears = 0;

// Plain pointers to objects of the context passed to cast(); ensure() uses them only while the
// manager that owns that context is alive.
struct Cast {
    std::vector<KVNUser*> people;
    std::vector<KVNShiftPattern*> patterns;
};

// The five people and four patterns, made when the file has none.
Cast cast(ManagedObjectContext* context)
{
    FetchRequest users(KVNUser::entityName());
    // Sorting by position gives the same order as when the objects were made, so a person keeps
    // the same index, and with it the same rotation, when years are added by a later call.
    users.sortDescriptors = {KVNUser::Key::position.ascending()};
    FetchRequest patterns(KVNShiftPattern::entityName());
    patterns.sortDescriptors = {KVNShiftPattern::Key::position.ascending()};
    Cast made;
    for (ManagedObject* user : context->executeFetchRequest(users).value_or(QList<ManagedObject*>()))
        made.people.push_back(static_cast<KVNUser*>(user));
    for (ManagedObject* pattern : context->executeFetchRequest(patterns).value_or(QList<ManagedObject*>()))
        made.patterns.push_back(static_cast<KVNShiftPattern*>(pattern));
    // People alone decide whether anything is made. What is inserted below is not saved here; it
    // reaches the file with the first save in writeYear().
    if (!made.people.empty())
        return made;
    auto* company = context->insertNewObject<KVNCompany>(KVNCompany::entityName());
    company->setName(QStringLiteral("Company"));
    for (int i = 0; i < StoredYears::people; ++i) {
        auto* person = context->insertNewObject<KVNUser>(KVNUser::entityName());
        person->setName(QStringLiteral("Person %1").arg(i));
        person->setPosition(i);
        person->setIsDefault(i == 0);
        person->setDefaultCompany(company);
        made.people.push_back(person);
    }
    for (int i = 0; i < 4; ++i) {
        auto* pattern = context->insertNewObject<KVNShiftPattern>(KVNShiftPattern::entityName());
        pattern->setName(QStringLiteral("P%1").arg(i));
        pattern->setStartTimeString(QStringLiteral("%1:00").arg(6 + 4 * i));
        pattern->setDuration(540);
        pattern->setCompany(company);
        pattern->setPosition(i);
        made.patterns.push_back(pattern);
    }
    return made;
}

// Inserts one calendar year and saves it in a single step. With five people, 365 days give 3650
// shifts and notes plus 59 holidays, 3709 entries.
void writeYear(ManagedObjectContext* context, const Cast& cast, int year)
{
    const double now = Date::now().timeIntervalSinceReferenceDate();
    // Fills in what the three kinds of entry share; the caller adds the rest and then calls
    // updateStartDate() last, when the day and duration are set.
    auto entry = [&](KVNUser* person, int type, QDate day) {
        auto* event = context->insertNewObject<KVNEvent>(KVNEvent::entityName());
        event->setUser(person);
        event->setType(type);
        event->setYear(day.year());
        event->setMonth(day.month());
        event->setDay(day.day());
        event->setCreateDate(now);
        event->setUpdateDate(now);
        return event;
    };
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
        for (size_t p = 0; p < cast.people.size(); ++p) {
            KVNEvent* shift = entry(cast.people[p], KVNEvent::EventTypeShift, day);
            // Rotates patterns by day and person. With four patterns, on day 1 person 0 gets index
            // 1 and person 3 gets (1 + 3) % 4 = 0; person 4 has the same as person 0.
            shift->setShiftPattern(cast.patterns[(size_t(day.day()) + p) % cast.patterns.size()]);
            shift->setDuration(540);
            shift->updateStartDate();
            KVNEvent* note = entry(cast.people[p], KVNEvent::EventTypeNote, day);
            note->setDuration(1440);
            note->setIsAllday(true);
            note->setIcon(QStringLiteral("🎂"));
            note->setNote(QStringLiteral("note"));
            note->updateStartDate();
        }
        // Days 3, 6, 9 and so on of the even months, for the first person only: nine in February
        // and ten in each of the other five.
        if (day.day() % 3 == 0 && day.month() % 2 == 0) {
            KVNEvent* holiday = entry(cast.people[0], KVNEvent::EventTypeHoliday, day);
            holiday->setIsHoliday(true);
            holiday->setNote(QStringLiteral("holiday"));
            holiday->updateStartDate();
        }
    }
    context->save();
}

} // namespace

void StoredYears::ensure(int years)
{
    if (years <= storedYears)
        return;
    PersistentStoreCoordinator* shared = KVNCoreDataManager::sharedManager().persistentStoreCoordinator();
    const QString path = KVNCoreDataManager::sharedManager().persistentStoreUrl();
    // The shared coordinator lets go of the file before the second manager works on it. The block
    // below ends that manager's life before the file is attached again, so the two never have it
    // open together.
    shared->removePersistentStore();
    {
        KVNCoreDataManager builder;
        ManagedObjectContext* context = builder.managedObjectContextForPersistentStore();
        const Cast people = cast(context);
        // Continues where the last call stopped: ensure(2) writes 2015 and 2016, and a following
        // ensure(5) writes 2017 to 2019.
        for (; storedYears < years; ++storedYears)
            writeYear(context, people, firstYear + storedYears);
    }
    if (!shared->addPersistentStore(path))
        std::fprintf(stderr, "the store could not be opened again\n");
    std::fprintf(stderr, "store holds %d years for %d people\n", storedYears, people);
}

int StoredYears::count()
{
    return storedYears;
}

void StoredYears::copyStoreTo(const QString& path)
{
    // The side files go too, since a write-ahead log left from an earlier copy does not belong to
    // the new database.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    sqlite3_open(KVNCoreDataManager::sharedManager().persistentStoreUrl().toUtf8().constData(), &source);
    sqlite3_open(path.toUtf8().constData(), &target);
    // The backup reads through SQLite, so committed pages still in the source's write-ahead log
    // are included, which copying the main file alone would miss. A step of -1 copies all pages at
    // once.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    // WAL mode is recorded in the database file, so connections that open the copy later use it
    // too.
    sqlite3_exec(target, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(target);
    sqlite3_close(source);
}
