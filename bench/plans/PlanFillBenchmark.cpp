// Ten years of one person's shifts stamped by the repeating-plan fill, beside plain
// SQLite inserting the same rows in one transaction, on the same kind of file (WAL,
// full synchronisation, the same indexes). The fill's target: within 5 times.
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "bench/support/BenchEnvironment.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Calendar.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>

#include <vector>

namespace {

const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2033, 12, 31); // three leap days: 3,653 days in all

Date eightOClock(QDate day)
{
    DateComponents components;
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    components.hour = 8;
    return Calendar().dateFromComponents(components).value_or(Date());
}

void BM_PlanFillTenYears(benchmark::State& state)
{
    KVNDataController data;
    KVNUser* owner = data.defaultUser();
    QList<KVNShiftPattern*> sequence;
    for (const char* start : {"8:00", "13:00", "22:00", "0:00", "6:00"}) {
        KVNShiftPattern* pattern = data.createShiftPattern();
        pattern->setStartTimeString(start);
        pattern->setDuration(540);
        pattern->setCompany(owner->defaultCompany());
        sequence.append(pattern);
    }
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KVNUser* person = data.addUserWithName(QString("Person %1").arg(++round)); // every round fills anew
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        bool done = false;
        state.ResumeTiming();
        data.setRepetitionShiftFrom(eightOClock(kFirstDay), eightOClock(kLastDay), sequence, person,
                                    [&](bool) { done = true; });
        if (!DispatchQueue::main().runUntil([&] { return done; }, 600))
            state.SkipWithError("the fill did not finish");
    }
    state.counters["days"] = double(kFirstDay.daysTo(kLastDay) + 1);
}

struct Database {
    sqlite3* handle = nullptr;
    ~Database() { sqlite3_close(handle); }
    bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

void BM_PlainSQLiteTenYears(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    const bool opened = sqlite3_open(dir.filePath("plain.sqlite").toUtf8().constData(), &db.handle) == SQLITE_OK
        && db.exec("PRAGMA journal_mode=WAL") && db.exec("PRAGMA synchronous=FULL")
        && db.exec("CREATE TABLE KVNEvent (pk INTEGER PRIMARY KEY, type INTEGER, year INTEGER, month INTEGER, "
                   "day INTEGER, startDateTime REAL, duration INTEGER, isAllday INTEGER, isHoliday INTEGER, "
                   "createDate REAL, updateDate REAL, googleSyncDate REAL, shiftPattern INTEGER, user INTEGER)")
        && db.exec("CREATE INDEX e1 ON KVNEvent (user, type, year, month, day)")
        && db.exec("CREATE INDEX e2 ON KVNEvent (user, type, startDateTime)")
        && db.exec("CREATE INDEX e3 ON KVNEvent (shiftPattern)")
        && db.exec("CREATE INDEX e4 ON KVNEvent (isHoliday, year, month, day)");
    if (!opened) {
        state.SkipWithError("SQLite could not make the table");
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.handle,
                       "INSERT INTO KVNEvent (type, year, month, day, startDateTime, duration, isAllday, isHoliday, "
                       "createDate, updateDate, googleSyncDate, shiftPattern, user) "
                       "VALUES (0, ?, ?, ?, ?, 540, 0, 0, ?, ?, 0, ?, ?)",
                       -1, &insert, nullptr);
    std::vector<double> starts; // worked out beforehand: only the inserts are measured
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1))
        starts.push_back(eightOClock(day).timeIntervalSinceReferenceDate());
    int user = 0;
    for (auto _ : state) {
        ++user;
        db.exec("BEGIN");
        int k = 0;
        size_t i = 0;
        for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1), k = (k + 1) % 5) {
            const double start = starts[i++];
            sqlite3_bind_int(insert, 1, day.year());
            sqlite3_bind_int(insert, 2, day.month());
            sqlite3_bind_int(insert, 3, day.day());
            sqlite3_bind_double(insert, 4, start);
            sqlite3_bind_double(insert, 5, start);
            sqlite3_bind_double(insert, 6, start);
            sqlite3_bind_int(insert, 7, k);
            sqlite3_bind_int(insert, 8, user);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        db.exec("COMMIT");
    }
    sqlite3_finalize(insert);
    state.counters["days"] = double(kFirstDay.daysTo(kLastDay) + 1);
}

BENCHMARK(BM_PlanFillTenYears)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSQLiteTenYears)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Core);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
