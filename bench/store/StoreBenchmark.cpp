// The store against plain SQLite prepared statements doing the same work on a copy of
// the same file: ten years of shifts and notes for five people (about 36,500 entries).
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/TenYearStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

struct Day {
    int year, month, day;
};

// A day's anchor: eight in the morning.
Date eightOClock(const Calendar& calendar, int year, int month, int day)
{
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = 8;
    return *calendar.dateFromComponents(components);
}

// The 42 cells of a month grid starting on Sunday: the tail of the month before,
// the month, the head of the month after.
std::vector<Day> gridDays(int year, int month)
{
    const Calendar calendar;
    const Date start = eightOClock(calendar, year, month, 1);
    const int weekday = calendar.component(CalendarUnit::Weekday, start);
    std::vector<Day> days;
    for (int cell = 0; cell < 42; ++cell) {
        const Date date = *calendar.dateByAddingUnit(CalendarUnit::Day, cell - (weekday - 1), start);
        const DateComponents c = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, date);
        days.push_back({*c.year, *c.month, *c.day});
    }
    return days;
}

QString plainPath;

// Writes the ten years into the store file with a stack of its own, which is then
// closed: the benchmarks start like a launch on an existing store, with nothing in memory.
void buildStore()
{
    KVNCoreDataManager builder;
    ManagedObjectContext* context = builder.managedObjectContextForPersistentStore();
    auto* company = context->insertNewObject<KVNCompany>(KVNCompany::entityName());
    company->setName(QStringLiteral("Company"));
    std::vector<KVNUser*> people;
    for (int i = 0; i < TenYearStore::people; ++i) {
        auto* person = context->insertNewObject<KVNUser>(KVNUser::entityName());
        person->setName(QStringLiteral("Person %1").arg(i));
        person->setPosition(i);
        person->setIsDefault(i == 0);
        person->setDefaultCompany(company);
        people.push_back(person);
    }
    std::vector<KVNShiftPattern*> patterns;
    for (int i = 0; i < 4; ++i) {
        auto* pattern = context->insertNewObject<KVNShiftPattern>(KVNShiftPattern::entityName());
        pattern->setName(QStringLiteral("P%1").arg(i));
        pattern->setStartTimeString(QStringLiteral("%1:00").arg(6 + 4 * i));
        pattern->setDuration(540);
        pattern->setCompany(company);
        pattern->setPosition(i);
        patterns.push_back(pattern);
    }
    const double now = Date::now().timeIntervalSinceReferenceDate();
    auto entry = [&](KVNUser* person, int type, int year, int month, int day) {
        auto* event = context->insertNewObject<KVNEvent>(KVNEvent::entityName());
        event->setUser(person);
        event->setType(type);
        event->setYear(year);
        event->setMonth(month);
        event->setDay(day);
        event->setCreateDate(now);
        event->setUpdateDate(now);
        return event;
    };
    const Calendar calendar;
    int made = 0;
    for (int year = TenYearStore::firstYear; year < TenYearStore::firstYear + TenYearStore::years; ++year) {
        for (int month = 1; month <= 12; ++month) {
            DateComponents c;
            c.year = year;
            c.month = month;
            c.day = 1;
            const int length =
                calendar.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, *calendar.dateFromComponents(c))->length;
            for (int day = 1; day <= length; ++day) {
                for (size_t p = 0; p < people.size(); ++p) {
                    KVNEvent* shift = entry(people[p], KVNEvent::EventTypeShift, year, month, day);
                    shift->setShiftPattern(patterns[(day + p) % patterns.size()]);
                    shift->setDuration(540);
                    shift->updateStartDate();
                    KVNEvent* note = entry(people[p], KVNEvent::EventTypeNote, year, month, day);
                    note->setDuration(1440);
                    note->setIsAllday(true);
                    note->setIcon(QStringLiteral("🎂"));
                    note->setNote(QStringLiteral("note"));
                    note->updateStartDate();
                    made += 2;
                }
                if (day % 3 == 0 && month % 2 == 0) {
                    KVNEvent* holiday = entry(people[0], KVNEvent::EventTypeHoliday, year, month, day);
                    holiday->setIsHoliday(true);
                    holiday->setNote(QStringLiteral("holiday"));
                    holiday->updateStartDate();
                }
            }
        }
        context->save();
    }
    std::fprintf(stderr, "store holds %d shift and note entries\n", made);
}

void copyForPlain()
{
    const QString store = QDir(FileManager::groupContainerDirectory()).filePath("MainData.sqlite");
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    sqlite3_open(store.toUtf8().constData(), &source);
    sqlite3_open(plainPath.toUtf8().constData(), &target);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    sqlite3_exec(target, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(target);
    sqlite3_close(source);
}

// ---- Plain SQLite -------------------------------------------------------------------

const char* kColumns = "Z_PK, type, year, month, day, startDateTime, duration, isAllday, isHoliday, note, icon, "
                       "icon2, iconType, iconType2, color, eventIdentifier, createDate, updateDate, googleSyncDate, "
                       "googleEventID, iCalSyncDate, shiftPattern, user";

struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* day = nullptr;
    sqlite3_stmt* holiday = nullptr;
    sqlite3_stmt* month = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* owner = nullptr;

    explicit Plain(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        const QString columns = QString::fromLatin1(kColumns);
        prepare(&day, QStringLiteral("SELECT %1 FROM KVNEvent WHERE user = ? AND type = ? AND year = ? AND month = ? "
                                     "AND day = ? LIMIT 1").arg(columns));
        prepare(&holiday, QStringLiteral("SELECT %1 FROM KVNEvent WHERE isHoliday = 1 AND year = ? AND month = ? "
                                         "AND day = ? LIMIT 1").arg(columns));
        prepare(&month, QStringLiteral("SELECT %1 FROM KVNEvent WHERE user = ? AND type = 0 AND year = ? "
                                       "AND month = ? ORDER BY startDateTime").arg(columns));
        prepare(&insert, QStringLiteral("INSERT INTO KVNEvent (type, year, month, day, startDateTime, duration, "
                                        "isAllday, isHoliday, createDate, updateDate, googleSyncDate, shiftPattern, "
                                        "user) VALUES (0, ?, ?, ?, ?, 540, 0, 0, ?, ?, 0, ?, ?)"));
        prepare(&owner, QStringLiteral("SELECT Z_PK FROM KVNUser WHERE isDefault = 1 LIMIT 1"));
    }
    ~Plain()
    {
        for (auto* s : {day, holiday, month, insert, owner})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(sqlite3_stmt** statement, const QString& sql)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, statement, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
    }
    // Steps and reads every column of every row, as the store does.
    static int readAll(sqlite3_stmt* statement)
    {
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (sqlite3_column_type(statement, i) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text16(statement, i));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
            }
        }
        sqlite3_reset(statement);
        return rows;
    }
    qint64 ownerKey()
    {
        sqlite3_step(owner);
        const qint64 key = sqlite3_column_int64(owner, 0);
        sqlite3_reset(owner);
        return key;
    }
    int dayEntry(qint64 user, int type, const Day& d)
    {
        sqlite3_bind_int64(day, 1, user);
        sqlite3_bind_int(day, 2, type);
        sqlite3_bind_int(day, 3, d.year);
        sqlite3_bind_int(day, 4, d.month);
        sqlite3_bind_int(day, 5, d.day);
        return readAll(day);
    }
};

// ---- (a) one month grid ---------------------------------------------------------------

void MonthGrid_Store(benchmark::State& state)
{
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    const auto cells = gridDays(TenYearStore::shownYear, TenYearStore::shownMonth);
    for (auto _ : state) {
        int found = 0;
        for (const Day& d : cells) {
            found += controller.noteEventWithUser(owner, d.year, d.month, d.day) != nullptr;
            found += controller.shiftEventWithUser(owner, d.year, d.month, d.day) != nullptr;
        }
        for (int day = 1; day <= 31; ++day)
            found += controller.fetchEventWithPredicate(KVNEvent::Key::isHoliday == true && KVNEvent::Key::year == TenYearStore::shownYear
                                                        && KVNEvent::Key::month == TenYearStore::shownMonth
                                                        && KVNEvent::Key::day == day) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}

void MonthGrid_PlainSqlite(benchmark::State& state)
{
    Plain plain(plainPath);
    const qint64 owner = plain.ownerKey();
    const auto cells = gridDays(TenYearStore::shownYear, TenYearStore::shownMonth);
    for (auto _ : state) {
        int found = 0;
        for (const Day& d : cells) {
            found += plain.dayEntry(owner, 1, d);
            found += plain.dayEntry(owner, 0, d);
        }
        for (int day = 1; day <= 31; ++day) {
            sqlite3_bind_int(plain.holiday, 1, TenYearStore::shownYear);
            sqlite3_bind_int(plain.holiday, 2, TenYearStore::shownMonth);
            sqlite3_bind_int(plain.holiday, 3, day);
            found += Plain::readAll(plain.holiday);
        }
        benchmark::DoNotOptimize(found);
    }
}

// ---- (b) stamping 365 days, then the save chain -------------------------------------------

int nextStoreYear = 2100;
int nextPlainYear = 2100;

void StampYear_Store(benchmark::State& state)
{
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* pattern = controller.allShiftPatterns().value(0);
    const Calendar calendar;
    for (auto _ : state) {
        // a year without entries: every stamp makes one
        const Date first = eightOClock(calendar, nextStoreYear++, 1, 1);
        for (int i = 0; i < 365; ++i) {
            const DateComponents d = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                         *calendar.dateByAddingUnit(CalendarUnit::Day, i, first));
            controller.updateOrCreateShiftEventWithUser(owner, pattern, *d.year, *d.month, *d.day);
        }
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    }
}

void StampYear_PlainSqlite(benchmark::State& state)
{
    Plain plain(plainPath);
    const qint64 owner = plain.ownerKey();
    const Calendar calendar;
    for (auto _ : state) {
        const Date first = eightOClock(calendar, nextPlainYear++, 1, 1);
        sqlite3_exec(plain.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < 365; ++i) {
            const Date date = *calendar.dateByAddingUnit(CalendarUnit::Day, i, first);
            const DateComponents d = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, date);
            const Day day{*d.year, *d.month, *d.day};
            if (plain.dayEntry(owner, 0, day) == 0) {
                sqlite3_bind_int(plain.insert, 1, day.year);
                sqlite3_bind_int(plain.insert, 2, day.month);
                sqlite3_bind_int(plain.insert, 3, day.day);
                sqlite3_bind_double(plain.insert, 4, date.timeIntervalSinceReferenceDate());
                sqlite3_bind_double(plain.insert, 5, Date::now().timeIntervalSinceReferenceDate());
                sqlite3_bind_double(plain.insert, 6, Date::now().timeIntervalSinceReferenceDate());
                sqlite3_bind_int64(plain.insert, 7, 1);
                sqlite3_bind_int64(plain.insert, 8, owner);
                sqlite3_step(plain.insert);
                sqlite3_reset(plain.insert);
            }
        }
        sqlite3_exec(plain.db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// ---- (c) opening the store and the first month query -------------------------------------

void OpenAndFirstMonth_Store(benchmark::State& state)
{
    for (auto _ : state) {
        KVNCoreDataManager manager; // a fresh stack on the same file
        ManagedObjectContext* context = manager.managedObjectContext();
        FetchRequest owner(KVNUser::entityName());
        owner.predicate = KVNUser::Key::isDefault == true;
        owner.fetchLimit = 1;
        const auto* user = static_cast<KVNUser*>(context->executeFetchRequest(owner)->value(0));
        FetchRequest month(KVNEvent::entityName());
        month.predicate = KVNEvent::Key::user == user && KVNEvent::Key::type == 0 && KVNEvent::Key::year == TenYearStore::shownYear
                          && KVNEvent::Key::month == TenYearStore::shownMonth;
        month.sortDescriptors = {KVNEvent::Key::startDateTime.ascending()};
        benchmark::DoNotOptimize(context->executeFetchRequest(month)->size());
    }
}

void OpenAndFirstMonth_PlainSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        Plain plain(plainPath);
        const qint64 owner = plain.ownerKey();
        sqlite3_bind_int64(plain.month, 1, owner);
        sqlite3_bind_int(plain.month, 2, TenYearStore::shownYear);
        sqlite3_bind_int(plain.month, 3, TenYearStore::shownMonth);
        benchmark::DoNotOptimize(Plain::readAll(plain.month));
    }
}

BENCHMARK(MonthGrid_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(MonthGrid_PlainSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(StampYear_Store)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StampYear_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(OpenAndFirstMonth_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAndFirstMonth_PlainSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Core);
    plainPath = environment.filePath(QStringLiteral("Plain.sqlite"));
    buildStore();
    copyForPlain();
    return BenchEnvironment::runBenchmarks(argc, argv);
}
