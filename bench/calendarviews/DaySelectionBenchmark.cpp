// One day selection on the main screen as a tap makes it: the grid's selection moved, the
// day's title line and note rebuilt, and what the tap asked to be drawn again drawn until it is
// on the screen, on a month where every day has a shift, a note with two emoji and text, and a
// public holiday, with ten years of five people's entries stored. The wait asks for no paint of
// its own: a repaint of every widget, or of the whole window, would measure a frame no tap
// makes. Target: half a frame at 60 Hz, 8 ms.
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "bench/calendarviews/BenchMainScreen.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/BenchPatterns.h"
#include "bench/support/StoredYears.h"
#include "bench/support/TenYearStore.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QTest>

#include <benchmark/benchmark.h>

namespace {

constexpr int kYear = 2025;
constexpr int kMonth = 5;

void buildMonth()
{
    KVNDataController controller;
    KVNUser* owner = controller.defaultUser();
    const QList<KVNShiftPattern*> patterns = BenchPatterns::create(controller, owner);
    for (int day = 1; day <= QFCalendarUtil::daysCountAtYear(kYear, kMonth, Calendar::gregorian()); ++day) {
        controller.createShiftEventWithUser(owner, patterns[day % patterns.size()], kYear, kMonth, day, false);
        controller.createNoteEventWithUser(owner, kYear, kMonth, day, 0, QStringLiteral("🎂"), 0, QStringLiteral("🎉"),
                                           QStringLiteral("Dentist at four, then the parcel"), false);
        KVNEvent* holiday = controller.createEvent();
        holiday->setType(KVNEvent::EventTypeHoliday);
        holiday->setIsHoliday(true);
        holiday->setUser(owner);
        holiday->setYear(kYear);
        holiday->setMonth(kMonth);
        holiday->setDay(day);
        holiday->setNote(QStringLiteral("憲法記念日"));
        holiday->updateStartDate();
    }
    controller.save();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("japanese__ja"));
}

void MainScreen_SelectDayRedraw(benchmark::State& state)
{
    BenchMainScreen shown(kYear, kMonth);
    MainCalendarViewController& screen = shown.screen();
    KVNMonthlyCalendarView* grid = screen.pageViewController()->currentCalendarViewController()->calendarView();
    qint64 day = 1;
    int paints = 0;
    int selected = 0;
    for (auto _ : state) {
        day = day % 28 + 1;
        const qint64 index = grid->startIndex() + day - 1;
        QTest::mouseClick(grid, Qt::LeftButton, {},
                          grid->rectAtCol(index % 7, KVNMonthlyCalendarView::rowWithIndex(index)).center().toPoint());
        paints += WindowCapture::waitForPaint(*screen.view(), 1);
        selected += screen.day() == day;
    }
    // A run that selected nothing or drew nothing measured nothing.
    if (paints != int(state.iterations()) || selected != int(state.iterations()))
        state.SkipWithError("a tap did not select its day or the screen was not drawn");
}

} // namespace

BENCHMARK(MainScreen_SelectDayRedraw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    ConsentInformation::shared().setConsentRequiredHere(false);
    StoredYears::ensure(TenYearStore::years);
    buildMonth();
    return BenchEnvironment::runBenchmarks(argc, argv);
}
