// One full drawing pass of the month grid into an image: a dense month (every cell with
// a shift, a coloured note with text and emoji, holidays shown) beside an empty month of
// a person without entries, on a store of ten years of shifts and notes for five people
// (about 36,500 entries). Target: the dense pass under 4 ms median.
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/BenchPatterns.h"
#include "bench/support/TenYearStore.h"
#include "platform/foundation/Calendar.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Both pointers are null until buildStore fills them; the two benchmarks then read them.
KVNUser* owner = nullptr;
KVNUser* newcomer = nullptr;

int daysIn(const Calendar& calendar, int year, int month)
{
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = 1;
    // The month's day count, such as 29 for February 2024. Date and range are dereferenced
    // unchecked, so year and month must form a real date.
    return calendar.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, *calendar.dateFromComponents(c))->length;
}

void buildStore()
{
    KVNDataController controller;
    owner = controller.defaultUser();
    // The default user takes index 0, so the loop starts at 1 and the list ends with
    // TenYearStore::people entries.
    std::vector<KVNUser*> people{owner};
    for (int i = 1; i < TenYearStore::people; ++i)
        people.push_back(controller.addUserWithName(QStringLiteral("Person %1").arg(i)));
    const QList<KVNShiftPattern*> patterns = BenchPatterns::create(controller, owner);
    const Calendar calendar;
    for (int year = TenYearStore::firstYear; year < TenYearStore::firstYear + TenYearStore::years; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysIn(calendar, year, month); ++day) {
                for (size_t p = 0; p < people.size(); ++p) {
                    // Adding the person's index shifts the rotation, so people have different
                    // patterns on the same day. With four patterns, day 3 gives person 0 pattern 3
                    // and person 1 pattern 0.
                    controller.createShiftEventWithUser(people[p], patterns[qsizetype((day + p) % patterns.size())],
                                                        year, month, day, false);
                    KVNEvent* note = controller.createNoteEventWithUser(people[p], year, month, day, 0,
                                                                        QStringLiteral("🎂"), 0, QStringLiteral("🎉"),
                                                                        QStringLiteral("note"), false);
                    note->setColor(QStringLiteral("#A0E0FF"));
                }
                // Days 3, 6, 9 and so on become holidays, ten in a month of 30 or 31 days, and
                // they belong to the owner alone.
                if (day % 3 == 0) {
                    KVNEvent* holiday = controller.createEvent();
                    holiday->setType(KVNEvent::EventTypeHoliday);
                    holiday->setIsHoliday(true);
                    holiday->setUser(owner);
                    holiday->setYear(year);
                    holiday->setMonth(month);
                    holiday->setDay(day);
                    // Called after year, month and day are set, so the start date is updated with
                    // the complete date in place.
                    holiday->updateStartDate();
                }
            }
            // Saving after each month limits the unsaved objects: five people over 31 days make
            // 310 shifts and notes, plus 10 holidays.
            KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        }
    }
    // Added after the filling loop, so this person has no shifts or notes and serves the empty
    // month.
    newcomer = controller.addUserWithName(QStringLiteral("Newcomer"));
    controller.save();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
}

// Both benchmarks share this setup and differ only in the user, so the gap between their times
// comes from that user's content.
void drawMonth(benchmark::State& state, KVNUser* user)
{
    KVNMonthlyCalendarView grid;
    // The frame has the same size as the image below, so the whole grid is drawn without scaling.
    grid.setFrame(QRectF(0, 0, 390, 756));
    grid.setupWithUser(user, TenYearStore::shownYear, TenYearStore::shownMonth);
    grid.setShowToday(true);
    // Selection and the today setting are applied before the timed loop, which leaves rendering as
    // the measured work.
    grid.selectDay(10);
    QImage image(390, 756, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.render(&image);
        // Marks the pixels as used so the optimizer cannot treat the drawing as having no effect.
        benchmark::DoNotOptimize(image.constBits());
    }
}

void MonthGrid_DenseMonth(benchmark::State& state)
{
    drawMonth(state, owner);
}

void MonthGrid_EmptyMonth(benchmark::State& state)
{
    drawMonth(state, newcomer);
}

} // namespace

// Five repetitions are reduced to aggregates such as mean and median; the single runs are not
// printed.
BENCHMARK(MonthGrid_DenseMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(MonthGrid_EmptyMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // A named local, so the environment exists before the store is built and lasts until the
    // benchmarks have returned.
    const BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("japanese__ja"));
    // Must come before the run, since the benchmarks would otherwise pass null users to the grid.
    buildStore();
    return BenchEnvironment::runBenchmarks(argc, argv);
}
