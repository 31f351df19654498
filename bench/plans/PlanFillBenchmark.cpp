// Ten years of one person's shifts stamped by the repeating-plan fill, to its completion
// (the store file written), beside plain SQLite inserting the same rows in one
// transaction, with the same multi-row inserts, on a copy of the same file (WAL, full
// synchronisation, the same schema and indexes), with 1, 5 and 20 years of five other
// people's entries already stored.
// Each round's person and rows are removed again outside the timing. Target: the store
// within 1.2-1.5x of its twin.
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/StoredYears.h"
#include "platform/foundation/Calendar.h"
#include "platform/store/ManagedObjectContext.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QEventLoop>
#include <QTimer>

#include <bit>
#include <chrono>
#include <vector>

namespace {

const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2033, 12, 31);              // three leap days: 3,653 days in all
constexpr int kStartHours[] = {8, 13, 22, 0, 6}; // the sequence's start times
constexpr int kDuration = 540;

QString plainPath;

Date eightOClock(QDate day)
{
    DateComponents components;
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    components.hour = 8;
    return Calendar().dateFromComponents(components).value_or(Date());
}

// The sequence, made once and kept in the main context.
const QList<KVNShiftPattern*>& sequence(KVNDataController& data)
{
    static QList<KVNShiftPattern*> patterns;
    if (patterns.isEmpty()) {
        for (int hour : kStartHours) {
            KVNShiftPattern* pattern = data.createShiftPattern();
            pattern->setStartTimeString(QStringLiteral("%1:00").arg(hour));
            pattern->setDuration(kDuration);
            pattern->setCompany(data.defaultUser()->defaultCompany());
            patterns.append(pattern);
        }
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    }
    return patterns;
}

// Deletes the person with its entries (the delete rule cascades) in a context of its own
// that goes afterwards, so the round's entries are not left registered in the main
// context: every round then starts from the same memory, not from one grown by the
// objects of all the rounds before.
void eraseWithEntries(KVNUser* person)
{
    KVNCoreDataManager& manager = KVNCoreDataManager::sharedManager();
    {
        ManagedObjectContext eraser(ManagedObjectContext::ConcurrencyType::PrivateQueue);
        eraser.setParentContext(manager.managedObjectContext());
        eraser.performAndWait([&] {
            eraser.deleteObject(eraser.existingObject(KVNUser::entityName(), person->primaryKey()));
            eraser.save();
        });
    }
    manager.saveContextToPersistentStore();
}

// The main thread waits for the completion in its event loop, as the app's does: it wakes
// when the completion is posted, neither polling nor sleeping meanwhile.
bool fillAndWait(KVNDataController& data, const QList<KVNShiftPattern*>& patterns, KVNUser* person)
{
    QEventLoop loop;
    bool done = false;
    QTimer::singleShot(std::chrono::minutes(10), &loop, &QEventLoop::quit);
    data.setRepetitionShiftFrom(eightOClock(kFirstDay), eightOClock(kLastDay), patterns, person, [&](bool) {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    return done;
}

void PlanFill_Store(benchmark::State& state)
{
    StoredYears::ensure(int(state.range(0)));
    KVNDataController data;
    const QList<KVNShiftPattern*>& patterns = sequence(data);
    for (auto _ : state) {
        state.PauseTiming();
        KVNUser* person = data.addUserWithName(QStringLiteral("Planned"));
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        state.ResumeTiming();

        if (!fillAndWait(data, patterns, person))
            state.SkipWithError("the fill did not finish");

        state.PauseTiming();
        eraseWithEntries(person);
        state.ResumeTiming();
    }
    state.counters["days"] = double(kFirstDay.daysTo(kLastDay) + 1);
}

struct Database {
    sqlite3* handle = nullptr;
    ~Database() { sqlite3_close(handle); }
    bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// The store writes a run of new rows with one INSERT OR ROLLBACK of up to 32 rows, cut in
// powers of two; the twin writes its rows the same way.
constexpr int kRowShapes = 6; // 1, 2, 4, ... 32 rows
constexpr size_t kMostRowsPerInsert = size_t(1) << (kRowShapes - 1);

QByteArray insertSql(size_t rows)
{
    QByteArray sql = "INSERT OR ROLLBACK INTO KVNEvent (type, year, month, day, startDateTime, duration, isAllday, "
                     "createDate, updateDate, googleSyncDate, shiftPattern, user) VALUES ";
    for (size_t row = 0; row < rows; ++row)
        sql += row ? ", (0, ?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?)" : "(0, ?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?)";
    return sql;
}

struct DayRow {
    QDate day;
    double start;
    double now;
    qint64 pattern;
};

// The rows the fill writes, with their start computed per day as the store does (the
// store has nothing of them precomputed either); one transaction.
void PlanFill_PlainSqlite(benchmark::State& state)
{
    StoredYears::ensure(int(state.range(0)));
    StoredYears::copyStoreTo(plainPath);
    Database db;
    Statement inserts[kRowShapes];
    Statement erase;
    bool opened = sqlite3_open(plainPath.toUtf8().constData(), &db.handle) == SQLITE_OK
        && db.exec("PRAGMA journal_mode=WAL") && db.exec("PRAGMA synchronous=FULL")
        && sqlite3_prepare_v2(db.handle, "DELETE FROM KVNEvent WHERE user = ?", -1, &erase.handle, nullptr)
            == SQLITE_OK;
    for (int shape = 0; shape < kRowShapes && opened; ++shape)
        opened = sqlite3_prepare_v2(db.handle, insertSql(size_t(1) << shape).constData(), -1, &inserts[shape].handle,
                                    nullptr)
            == SQLITE_OK;
    if (!opened) {
        state.SkipWithError("SQLite could not open the copy");
        return;
    }
    constexpr qint64 kPerson = 1 << 30; // no row has it: the round's rows are its only ones
    const Calendar calendar;
    std::vector<DayRow> run;
    run.reserve(kMostRowsPerInsert);
    // Writes the first `count` rows of the run (a power of two) with one statement.
    const auto write = [&](size_t count) {
        sqlite3_stmt* insert = inserts[std::countr_zero(count)].handle;
        int index = 1;
        for (size_t row = 0; row < count; ++row) {
            const DayRow& values = run[row];
            sqlite3_bind_int(insert, index++, values.day.year());
            sqlite3_bind_int(insert, index++, values.day.month());
            sqlite3_bind_int(insert, index++, values.day.day());
            sqlite3_bind_double(insert, index++, values.start);
            sqlite3_bind_int(insert, index++, kDuration);
            sqlite3_bind_double(insert, index++, values.now);
            sqlite3_bind_double(insert, index++, values.now);
            sqlite3_bind_int64(insert, index++, values.pattern);
            sqlite3_bind_int64(insert, index++, kPerson);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        run.erase(run.begin(), run.begin() + std::ptrdiff_t(count));
    };
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        size_t k = 0;
        for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1), k = (k + 1) % std::size(kStartHours)) {
            DateComponents start;
            start.year = day.year();
            start.month = day.month();
            start.day = day.day();
            start.hour = kStartHours[k];
            start.minute = 0;
            run.push_back({day, calendar.dateFromComponents(start)->timeIntervalSinceReferenceDate(),
                           Date::now().timeIntervalSinceReferenceDate(), qint64(k) + 1});
            if (run.size() == kMostRowsPerInsert)
                write(kMostRowsPerInsert);
        }
        while (!run.empty())
            write(std::bit_floor(run.size()));
        db.exec("COMMIT");

        state.PauseTiming();
        sqlite3_bind_int64(erase.handle, 1, kPerson);
        sqlite3_step(erase.handle);
        sqlite3_reset(erase.handle);
        state.ResumeTiming();
    }
    state.counters["days"] = double(kFirstDay.daysTo(kLastDay) + 1);
}

// Every stored-years step runs whole before the next, since the file only grows.
void registerBenchmarks()
{
    struct Twin {
        const char* name;
        void (*run)(benchmark::State&);
    };
    const Twin twins[] = {{"PlanFill_Store", PlanFill_Store}, {"PlanFill_PlainSqlite", PlanFill_PlainSqlite}};
    for (int years : {1, 5, 20}) {
        for (const Twin& twin : twins)
            benchmark::RegisterBenchmark(twin.name, twin.run)
                ->Arg(years)
                ->ArgName("storedYears")
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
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
