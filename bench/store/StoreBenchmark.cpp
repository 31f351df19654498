// The store against plain SQLite prepared statements doing the same work on a copy of
// the same file, with 1, 5 and 20 years of shifts and notes of five people stored
// (about 3,650 entries a year), so that a cost growing with the file shows.
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/StoredYears.h"
#include "platform/foundation/Calendar.h"
#include "platform/store/ScopedReadTransaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kShownMonth = 6;
constexpr int kStampedYear = 2100; // a year without entries: every stamp makes one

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
        const DateComponents c = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                     date);
        days.push_back({*c.year, *c.month, *c.day});
    }
    return days;
}

QString plainPath;
int plainYears = 0; // the stored years the plain copy was made with

// The plain twin works on a copy of the store file made after the store reached the
// stored years the benchmark asks for.
void storeHolds(const benchmark::State& state, bool plain)
{
    StoredYears::ensure(int(state.range(0)));
    if (plain && plainYears != StoredYears::count()) {
        StoredYears::copyStoreTo(plainPath);
        plainYears = StoredYears::count();
    }
}

int shownYear()
{
    return StoredYears::firstYear + StoredYears::count() - 1; // the latest stored year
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
    sqlite3_stmt* eraseYear = nullptr;

    explicit Plain(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        const QString columns = QString::fromLatin1(kColumns);
        prepare(&day,
                QStringLiteral("SELECT %1 FROM KVNEvent WHERE user = ? AND type = ? AND year = ? AND month = ? "
                               "AND day = ? LIMIT 1")
                    .arg(columns));
        prepare(&holiday,
                QStringLiteral("SELECT %1 FROM KVNEvent WHERE isHoliday = 1 AND year = ? AND month = ? "
                               "AND day = ? LIMIT 1")
                    .arg(columns));
        prepare(&month,
                QStringLiteral("SELECT %1 FROM KVNEvent WHERE user = ? AND type = 0 AND year = ? "
                               "AND month = ? ORDER BY startDateTime")
                    .arg(columns));
        prepare(&insert,
                QStringLiteral("INSERT INTO KVNEvent (type, year, month, day, startDateTime, duration, "
                               "isAllday, isHoliday, createDate, updateDate, googleSyncDate, shiftPattern, "
                               "user) VALUES (0, ?, ?, ?, ?, 540, 0, 0, ?, ?, 0, ?, ?)"));
        prepare(&owner, QStringLiteral("SELECT Z_PK FROM KVNUser WHERE isDefault = 1 LIMIT 1"));
        prepare(&eraseYear, QStringLiteral("DELETE FROM KVNEvent WHERE user = ? AND year = ?"));
    }
    ~Plain()
    {
        for (auto* s : {day, holiday, month, insert, owner, eraseYear})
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
    storeHolds(state, false);
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    const int year = shownYear();
    const auto cells = gridDays(year, kShownMonth);
    for (auto _ : state) {
        // One run of reads, as the month grid draws it.
        const ScopedReadTransaction read(controller.managedObjectContext());
        int found = 0;
        for (const Day& d : cells) {
            found += controller.noteEventWithUser(owner, d.year, d.month, d.day) != nullptr;
            found += controller.shiftEventWithUser(owner, d.year, d.month, d.day) != nullptr;
        }
        for (int day = 1; day <= 31; ++day)
            found += controller.fetchEventWithPredicate(KVNEvent::Key::isHoliday == true && KVNEvent::Key::year == year
                                                        && KVNEvent::Key::month == kShownMonth
                                                        && KVNEvent::Key::day == day)
                != nullptr;
        benchmark::DoNotOptimize(found);
    }
}

void MonthGrid_PlainSqlite(benchmark::State& state)
{
    storeHolds(state, true);
    Plain plain(plainPath);
    const qint64 owner = plain.ownerKey();
    const int year = shownYear();
    const auto cells = gridDays(year, kShownMonth);
    for (auto _ : state) {
        // One read transaction for the grid's queries, as the store's scoped read run: each
        // query then takes no file lock of its own.
        sqlite3_exec(plain.db, "BEGIN", nullptr, nullptr, nullptr);
        int found = 0;
        for (const Day& d : cells) {
            found += plain.dayEntry(owner, 1, d);
            found += plain.dayEntry(owner, 0, d);
        }
        for (int day = 1; day <= 31; ++day) {
            sqlite3_bind_int(plain.holiday, 1, year);
            sqlite3_bind_int(plain.holiday, 2, kShownMonth);
            sqlite3_bind_int(plain.holiday, 3, day);
            found += Plain::readAll(plain.holiday);
        }
        sqlite3_exec(plain.db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(found);
    }
}

// ---- (b) stamping 365 days, then the save chain -------------------------------------------

// Deletes the owner's entries of the stamped year and writes the file; how many there were.
qsizetype eraseStampedYear(KVNDataController& controller, KVNUser* owner)
{
    const auto stamped = controller.fetchEventsWithPredicate(KVNEvent::Key::user == owner
                                                             && KVNEvent::Key::year == kStampedYear);
    for (KVNEvent* event : stamped)
        controller.managedObjectContext()->deleteObject(event);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    return stamped.size();
}

// Each round stamps the same empty year and erases it again outside the timing, so the
// file holds the stored years only, however many rounds ran.
void StampYear_Store(benchmark::State& state)
{
    storeHolds(state, false);
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* pattern = controller.allShiftPatterns().value(0);
    const Calendar calendar;
    const Date first = eightOClock(calendar, kStampedYear, 1, 1);
    for (auto _ : state) {
        for (int i = 0; i < 365; ++i) {
            const DateComponents d = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                         *calendar.dateByAddingUnit(CalendarUnit::Day, i, first));
            controller.updateOrCreateShiftEventWithUser(owner, pattern, *d.year, *d.month, *d.day);
        }
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();

        state.PauseTiming();
        if (eraseStampedYear(controller, owner) != 365)
            state.SkipWithError("the stamps did not make one entry a day");
        state.ResumeTiming();
    }
}

void StampYear_PlainSqlite(benchmark::State& state)
{
    storeHolds(state, true);
    Plain plain(plainPath);
    const qint64 owner = plain.ownerKey();
    const Calendar calendar;
    const Date first = eightOClock(calendar, kStampedYear, 1, 1);
    for (auto _ : state) {
        sqlite3_exec(plain.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < 365; ++i) {
            const Date date = *calendar.dateByAddingUnit(CalendarUnit::Day, i, first);
            const DateComponents d = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                         date);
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

        state.PauseTiming();
        sqlite3_bind_int64(plain.eraseYear, 1, owner);
        sqlite3_bind_int(plain.eraseYear, 2, kStampedYear);
        sqlite3_step(plain.eraseYear);
        sqlite3_reset(plain.eraseYear);
        state.ResumeTiming();
    }
}

// ---- (c) opening the store and the first month query -------------------------------------

void OpenAndFirstMonth_Store(benchmark::State& state)
{
    storeHolds(state, false);
    const int year = shownYear();
    for (auto _ : state) {
        KVNCoreDataManager manager; // a fresh stack on the same file
        ManagedObjectContext* context = manager.managedObjectContext();
        FetchRequest owner(KVNUser::entityName());
        owner.predicate = KVNUser::Key::isDefault == true;
        owner.fetchLimit = 1;
        const auto* user = static_cast<KVNUser*>(context->executeFetchRequest(owner)->value(0));
        FetchRequest month(KVNEvent::entityName());
        month.predicate = KVNEvent::Key::user == user && KVNEvent::Key::type == 0 && KVNEvent::Key::year == year
            && KVNEvent::Key::month == kShownMonth;
        month.sortDescriptors = {KVNEvent::Key::startDateTime.ascending()};
        benchmark::DoNotOptimize(context->executeFetchRequest(month)->size());
    }
}

void OpenAndFirstMonth_PlainSqlite(benchmark::State& state)
{
    storeHolds(state, true);
    const int year = shownYear();
    for (auto _ : state) {
        Plain plain(plainPath);
        const qint64 owner = plain.ownerKey();
        sqlite3_bind_int64(plain.month, 1, owner);
        sqlite3_bind_int(plain.month, 2, year);
        sqlite3_bind_int(plain.month, 3, kShownMonth);
        benchmark::DoNotOptimize(Plain::readAll(plain.month));
    }
}

// Every stored-years step runs whole before the next, since the file only grows.
void registerBenchmarks()
{
    struct Twin {
        const char* name;
        void (*run)(benchmark::State&);
        benchmark::TimeUnit unit;
        int iterations; // 0: as many as the library decides
    };
    const Twin twins[] = {
        {"MonthGrid_Store", MonthGrid_Store, benchmark::kMicrosecond, 0},
        {"MonthGrid_PlainSqlite", MonthGrid_PlainSqlite, benchmark::kMicrosecond, 0},
        {"StampYear_Store", StampYear_Store, benchmark::kMillisecond, 20},
        {"StampYear_PlainSqlite", StampYear_PlainSqlite, benchmark::kMillisecond, 20},
        {"OpenAndFirstMonth_Store", OpenAndFirstMonth_Store, benchmark::kMicrosecond, 0},
        {"OpenAndFirstMonth_PlainSqlite", OpenAndFirstMonth_PlainSqlite, benchmark::kMicrosecond, 0},
    };
    for (int years : {1, 5, 20}) {
        for (const Twin& twin : twins) {
            auto* benchmark = benchmark::RegisterBenchmark(twin.name, twin.run)
                                  ->Arg(years)
                                  ->ArgName("storedYears")
                                  ->Unit(twin.unit)
                                  ->UseRealTime()
                                  ->MeasureProcessCPUTime();
            if (twin.iterations > 0)
                benchmark->Iterations(twin.iterations);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Core);
    plainPath = environment.filePath(QStringLiteral("Plain.sqlite"));
    registerBenchmarks();
    return BenchEnvironment::runBenchmarks(argc, argv);
}
