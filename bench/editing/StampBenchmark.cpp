// One stamp on the stamping screen as a tap makes it: the day's shift written, the
// selection moved on (turning the month after its last day) and the month grid drawn
// again until it is on the screen, on a store of ten years of the owner's shifts and
// notes (about 7,300 entries). Target: one stamp within a frame at 60 Hz, 16 ms.
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Ten years from 2015 hold 2016, 2020 and 2024 as leap years: 3,653 days, so 7,306 entries with a
// shift and a note on each.
constexpr int kFirstYear = 2015;
constexpr int kYears = 10;

// Filled by main before the benchmarks run; the stamp loop takes a remainder by its size, so it
// must not be empty.
QList<KVNShiftPattern*> patterns;

// Gives each day one shift and one note, and returns the default company's patterns for the stamps
// to use. The pattern index is the day of the month modulo their number: with five patterns, day 5
// would take index 0 and day 6 index 1.
QList<KVNShiftPattern*> buildStore()
{
    KVNDataController controller;
    controller.createInitialShiftPatterns();
    KVNUser* owner = controller.defaultUser();
    const QList<KVNShiftPattern*> companyPatterns = controller.shiftPatternsWithCompany(owner->defaultCompany());
    const Calendar calendar = Calendar::gregorian();
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= QFCalendarUtil::daysCountAtYear(year, month, calendar); ++day) {
                controller.createShiftEventWithUser(owner, companyPatterns[day % companyPatterns.size()], year, month,
                                                    day, false);
                controller.createNoteEventWithUser(owner, year, month, day, 0, QStringLiteral("🎂"),
                                                   QStringLiteral("note"), false);
            }
        }
        // Saved once a year, the controller first and then the shared manager, which writes to the
        // persistent store.
        controller.save();
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    }
    return companyPatterns;
}

void Stamp_WriteAdvanceRedraw(benchmark::State& state)
{
    auto stamping = ShiftInputViewController::viewController();
    stamping->setSelectedDate(QFCalendarUtil::dateWithYear(2018, 1, 1, Calendar::gregorian()));
    // Taken before the move below, which leaves the owning pointer empty; the navigation
    // controller owns the screen from then on.
    ShiftInputViewController& screen = *stamping;
    Window window;
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(stamping)));
    window.makeKeyAndVisible();
    // Work posted by the first appearance ends here, so the first timed stamp does not pay for it.
    DispatchQueue::main().runUntilIdle();
    // The history is shared by the whole process, so only its growth during this run counts as a
    // refusal.
    const size_t errorsBefore = Presenter::shared().hudHistory().size();
    qsizetype next = 0;
    int paints = 0;
    for (auto _ : state) {
        screen.shiftPatternSelected(patterns[next++ % patterns.size()]);
        // Asked for again after each stamp, since a stamp on the last day of a month, such as 31
        // January, turns the page and the current controller may be another.
        KVNMonthlyCalendarView* grid = screen.pageViewController()->currentCalendarViewController()->calendarView();
        paints += WindowCapture::paintAndWait(*grid, 1);
    }
    // A run that stamped nothing or drew nothing measured nothing.
    if (Presenter::shared().hudHistory().size() != errorsBefore || paints != int(state.iterations()))
        state.SkipWithError("a stamp was refused or the grid was not drawn");
}

} // namespace

// Each repetition starts again at 1 January 2018, and 400 stamps of a day each end on 4 February
// 2019, inside the stored years.
BENCHMARK(Stamp_WriteAdvanceRedraw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // Must be set before QApplication is made, which reads it; a platform chosen by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the directory is removed only after the application is
    // gone.
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    Log::setSink([](const Log::Line&) {});
    ViewAnimation::setAnimationsEnabled(false);
    patterns = buildStore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
