// The store against plain SQLite prepared statements doing the same work on a copy of
// the same file, with 1, 5 and 20 years of shifts and notes of five people stored
// (about 3,650 entries a year), so that a cost growing with the file shows. Each twin
// does what the app's code path does, in the same transactions. Target: the store within
// 1.2-1.5x of its twin.
#include "Korvane/data/dates/QFCalendarUtil.h"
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
#include <optional>
#include <vector>

namespace {

constexpr int kShownMonth = 6;
constexpr int kStampedYear = 2100; // a year without entries: every stamp makes one

struct Day {
    int year, month, day;
};

// Days fromDay to toDay of one month.
struct DayRange {
    int year, month, fromDay, toDay;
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

// What a month grid starting on Sunday reads per drawing pass: the shifts and notes of its
// parts with days (the tail of the month before, the month, the head of the month after, to
// the end of the last row; a month starting on Sunday has no tail), and the month's holidays.
struct GridReads {
    std::vector<DayRange> parts;
    DayRange month;
};

GridReads gridReads(int year, int month)
{
    const Calendar calendar;
    const int weekdayOfFirst = calendar.component(CalendarUnit::Weekday, eightOClock(calendar, year, month, 1));
    const int leading = weekdayOfFirst - 1;
    const int days = int(QFCalendarUtil::daysCountAtYear(year, month, calendar));
    const int before = int(QFCalendarUtil::prevYearAtYear(year, month));
    const int monthBefore = int(QFCalendarUtil::prevMonthAtYear(year, month));
    const int daysBefore = int(QFCalendarUtil::daysCountAtYear(before, monthBefore, calendar));
    const int trailing = (7 - (leading + days) % 7) % 7;
    const DayRange shown{year, month, 1, days};
    std::vector<DayRange> parts{{before, monthBefore, daysBefore - leading + 1, daysBefore},
                                shown,
                                {int(QFCalendarUtil::nextYearAtYear(year, month)),
                                 int(QFCalendarUtil::nextMonthAtYear(year, month)), 1, trailing}};
    std::erase_if(parts, [](const DayRange& part) { return part.fromDay > part.toDay; });
    return {parts, shown};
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
    sqlite3_stmt* dayRange = nullptr;
    sqlite3_stmt* holidayRange = nullptr;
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
        prepare(&dayRange,
                QStringLiteral("SELECT %1 FROM KVNEvent WHERE user = ? AND type = ? AND year = ? AND month = ? "
                               "AND day >= ? AND day <= ?")
                    .arg(columns));
        prepare(&holidayRange,
                QStringLiteral("SELECT %1 FROM KVNEvent WHERE isHoliday = 1 AND year = ? AND month = ? "
                               "AND day >= ? AND day <= ?")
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
        for (auto* s : {day, dayRange, holidayRange, month, insert, owner, eraseYear})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(sqlite3_stmt** statement, const QString& sql)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, statement, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
    }
    // Reads every column of the row the statement stands on, as the store does.
    static void readRow(sqlite3_stmt* statement)
    {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (sqlite3_column_type(statement, i) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text16(statement, i));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
        }
    }
    // Steps and reads every row.
    static int readAll(sqlite3_stmt* statement)
    {
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            readRow(statement);
        }
        sqlite3_reset(statement);
        return rows;
    }
    // Steps and reads every row; the first row's key of each day, as the grid keeps them.
    static QHash<int, qint64> readByDay(sqlite3_stmt* statement)
    {
        constexpr int kKeyColumn = 0;
        constexpr int kDayColumn = 4;
        QHash<int, qint64> byDay;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            readRow(statement);
            const int day = sqlite3_column_int(statement, kDayColumn);
            if (!byDay.contains(day))
                byDay.insert(day, sqlite3_column_int64(statement, kKeyColumn));
        }
        sqlite3_reset(statement);
        return byDay;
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
    QHash<int, qint64> entriesByDay(qint64 user, int type, const DayRange& range)
    {
        sqlite3_bind_int64(dayRange, 1, user);
        sqlite3_bind_int(dayRange, 2, type);
        sqlite3_bind_int(dayRange, 3, range.year);
        sqlite3_bind_int(dayRange, 4, range.month);
        sqlite3_bind_int(dayRange, 5, range.fromDay);
        sqlite3_bind_int(dayRange, 6, range.toDay);
        return readByDay(dayRange);
    }
    QSet<int> holidayDays(const DayRange& range)
    {
        sqlite3_bind_int(holidayRange, 1, range.year);
        sqlite3_bind_int(holidayRange, 2, range.month);
        sqlite3_bind_int(holidayRange, 3, range.fromDay);
        sqlite3_bind_int(holidayRange, 4, range.toDay);
        const QList<int> days = readByDay(holidayRange).keys();
        return {days.cbegin(), days.cend()};
    }
    void insertShift(qint64 user, const Day& day, Date start)
    {
        const double now = Date::now().timeIntervalSinceReferenceDate();
        sqlite3_bind_int(insert, 1, day.year);
        sqlite3_bind_int(insert, 2, day.month);
        sqlite3_bind_int(insert, 3, day.day);
        sqlite3_bind_double(insert, 4, start.timeIntervalSinceReferenceDate());
        sqlite3_bind_double(insert, 5, now);
        sqlite3_bind_double(insert, 6, now);
        sqlite3_bind_int64(insert, 7, 1);
        sqlite3_bind_int64(insert, 8, user);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
};

// ---- (a) one month grid ---------------------------------------------------------------

void MonthGrid_Store(benchmark::State& state)
{
    storeHolds(state, false);
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    const GridReads grid = gridReads(shownYear(), kShownMonth);
    for (auto _ : state) {
        // One run of reads, as the month grid draws it: each part of the grid's shifts and
        // notes, and the month's holidays.
        const ScopedReadTransaction read(controller.managedObjectContext());
        qsizetype found = 0;
        for (const DayRange& part : grid.parts) {
            for (int type : {int(KVNEvent::EventTypeShift), int(KVNEvent::EventTypeNote)})
                found += controller.eventsByDayWithUser(owner, type, part.year, part.month, part.fromDay, part.toDay)
                             .size();
        }
        const DayRange& month = grid.month;
        found += controller.holidayDaysAtYear(month.year, month.month, month.fromDay, month.toDay).size();
        benchmark::DoNotOptimize(found);
    }
}

void MonthGrid_PlainSqlite(benchmark::State& state)
{
    storeHolds(state, true);
    Plain plain(plainPath);
    const qint64 owner = plain.ownerKey();
    const GridReads grid = gridReads(shownYear(), kShownMonth);
    for (auto _ : state) {
        // One read transaction for the grid's queries, as the store's scoped read runs them.
        sqlite3_exec(plain.db, "BEGIN", nullptr, nullptr, nullptr);
        qsizetype found = 0;
        for (const DayRange& part : grid.parts) {
            for (int type : {int(KVNEvent::EventTypeShift), int(KVNEvent::EventTypeNote)})
                found += plain.entriesByDay(owner, type, part).size();
        }
        found += plain.holidayDays(grid.month).size();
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

// How the stamps' lookups read the file: each in a read of its own, as a tap makes it,
// or all inside one scoped read, as a run of stamps made together could.
enum class Reads { PerTap, OneRun };

// The 365 days of the stamped year, each at eight in the morning.
std::vector<std::pair<Day, Date>> stampedDays()
{
    const Calendar calendar;
    const Date first = eightOClock(calendar, kStampedYear, 1, 1);
    std::vector<std::pair<Day, Date>> days;
    for (int i = 0; i < 365; ++i) {
        const Date date = *calendar.dateByAddingUnit(CalendarUnit::Day, i, first);
        const DateComponents d = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                     date);
        days.push_back({{*d.year, *d.month, *d.day}, date});
    }
    return days;
}

// Each round stamps the same empty year and erases it again outside the timing, so the
// file holds the stored years only, however many rounds ran. A stamp looks its day up and
// makes the entry in the contexts; the save at the end writes the year in one transaction.
void stampYearWithStore(benchmark::State& state, Reads reads)
{
    storeHolds(state, false);
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* pattern = controller.allShiftPatterns().value(0);
    const auto days = stampedDays();
    for (auto _ : state) {
        {
            std::optional<ScopedReadTransaction> run;
            if (reads == Reads::OneRun)
                run.emplace(controller.managedObjectContext());
            for (const auto& [day, start] : days)
                controller.updateOrCreateShiftEventWithUser(owner, pattern, day.year, day.month, day.day);
        }
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();

        state.PauseTiming();
        if (eraseStampedYear(controller, owner) != qsizetype(days.size()))
            state.SkipWithError("the stamps did not make one entry a day");
        state.ResumeTiming();
    }
}

// The same with prepared statements: each lookup in a read of its own (SQLite's autocommit)
// or all in one read transaction; the days found empty are kept, as the contexts keep the
// new entries, and written in one transaction at the end.
void stampYearWithPlainSqlite(benchmark::State& state, Reads reads)
{
    storeHolds(state, true);
    Plain plain(plainPath);
    const qint64 owner = plain.ownerKey();
    const auto days = stampedDays();
    std::vector<const std::pair<Day, Date>*> empty;
    for (auto _ : state) {
        empty.clear();
        if (reads == Reads::OneRun)
            sqlite3_exec(plain.db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& stamp : days) {
            if (plain.dayEntry(owner, KVNEvent::EventTypeShift, stamp.first) == 0)
                empty.push_back(&stamp);
        }
        if (reads == Reads::OneRun)
            sqlite3_exec(plain.db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(plain.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto* stamp : empty)
            plain.insertShift(owner, stamp->first, stamp->second);
        sqlite3_exec(plain.db, "COMMIT", nullptr, nullptr, nullptr);

        state.PauseTiming();
        sqlite3_bind_int64(plain.eraseYear, 1, owner);
        sqlite3_bind_int(plain.eraseYear, 2, kStampedYear);
        sqlite3_step(plain.eraseYear);
        sqlite3_reset(plain.eraseYear);
        if (sqlite3_changes(plain.db) != int(days.size()))
            state.SkipWithError("the stamps did not make one entry a day");
        state.ResumeTiming();
    }
}

void StampYear_Store(benchmark::State& state)
{
    stampYearWithStore(state, Reads::PerTap);
}

void StampYear_PlainSqlite(benchmark::State& state)
{
    stampYearWithPlainSqlite(state, Reads::PerTap);
}

void StampYearBulk_Store(benchmark::State& state)
{
    stampYearWithStore(state, Reads::OneRun);
}

void StampYearBulk_PlainSqlite(benchmark::State& state)
{
    stampYearWithPlainSqlite(state, Reads::OneRun);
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
        {"StampYearBulk_Store", StampYearBulk_Store, benchmark::kMillisecond, 20},
        {"StampYearBulk_PlainSqlite", StampYearBulk_PlainSqlite, benchmark::kMillisecond, 20},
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
