// Opening the drawer over the main screen as the menu button does: the menu appears, its
// summary of the owner's period is computed, its banner is made, and the window is drawn
// until the panel is on the screen, with ten years of five people's shifts and notes
// stored. Target: within two frames at 60 Hz, 33 ms.
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/drawer/MainDrawerController.h"
#include "Korvane/onboarding/OnBoardingViewController.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/StoredYears.h"
#include "bench/support/TenYearStore.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

// Noon of the 10th of the month the stored years show.
Date shownMonth()
{
    const QDateTime noon(QDate(TenYearStore::shownYear, TenYearStore::shownMonth, 10), QTime(12, 0));
    return Date::fromTimeIntervalSince1970(double(noon.toSecsSinceEpoch()));
}

void Drawer_Open(benchmark::State& state)
{
    StoredYears::ensure(TenYearStore::years);
    Clock::setFixedNow(shownMonth());
    UserDefaultsRepository::shared().setCutOffDate(25);
    Window window;
    window.setRootViewController(MainDrawerController::withMainScreen(MainCalendarViewController::viewController()));
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    auto& drawer = static_cast<MainDrawerController&>(*window.rootViewController());
    drawer.loadViewIfNeeded();
    MainMenuViewController& menu = *drawer.menuViewController();
    int shown = 0;
    for (auto _ : state) {
        drawer.setDrawerState(DrawerState::Open, false);
        DispatchQueue::main().runUntil([&] { return menu.isAppeared(); }, 1);
        shown += WindowCapture::paintAndWait(*menu.view(), 1) && !menu.summaryLabel()->text().isEmpty();
        state.PauseTiming();
        drawer.setDrawerState(DrawerState::Closed, false);
        DispatchQueue::main().runUntil([&] { return !menu.isAppeared(); }, 1);
        menu.summaryLabel()->clear();
        state.ResumeTiming();
    }
    Clock::setFixedNow(std::nullopt);
    // A run whose menu never showed its summary measured nothing.
    if (shown != int(state.iterations()))
        state.SkipWithError("the menu did not appear with its summary");
}

} // namespace

BENCHMARK(Drawer_Open)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    ConsentInformation::shared().setConsentRequiredHere(false);
    UserDefaults::standardUserDefaults().setBool(OnBoardingViewController::OnBoardingFinishedKey, true);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
