// Opening the emoji picker as the note editor does: both emoji lists read from the bundle,
// the groups built, the sheet shown at full and the grid laid out and painted until it is
// on the screen. Target: within two frames at 60 Hz, 33 ms. The first open of a process
// also loads the fonts and draws each shown emoji once (EmojiLabel keeps the images); it
// runs first, once, and is reported apart.
#include "Korvane/editing/IconSelectViewController.h"
#include "bench/support/BenchEnvironment.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QPointer>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// state.range(0) recent emoji: none opens on the first category, 99 on the history.
void EmojiPicker_Open(benchmark::State& state)
{
    QStringList recent;
    for (int i = 0; i < state.range(0); ++i)
        recent.append(QString::fromUcs4(std::u32string(1, U'\U0001F400' + char32_t(i)).data(), 1));
    UserDefaults::standardUserDefaults().setStringArray(QStringLiteral("recentUsedEmoji"), recent);
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    int paints = 0;
    for (auto _ : state) {
        auto owned = IconSelectViewController::viewController();
        QPointer<IconSelectViewController> picker = owned.get();
        FloatingPanelViewController::showPanel(std::move(owned), window.rootViewController());
        picker->floatingPanelController()->move(BottomSheetState::Full, false);
        paints += WindowCapture::paintAndWait(*picker->iconCollectionView(), 1);

        state.PauseTiming();
        picker->dismissPanel();
        DispatchQueue::main().runUntil([&] { return picker.isNull(); });
        state.ResumeTiming();
    }
    if (paints != int(state.iterations()))
        state.SkipWithError("the grid was not painted");
}

// A tap on the largest group (People & Body, over 2,000 emoji) until its grid is on the screen.
void EmojiPicker_ShowLargestGroup(benchmark::State& state)
{
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    auto owned = IconSelectViewController::viewController();
    IconSelectViewController* picker = owned.get();
    FloatingPanelViewController::showPanel(std::move(owned), window.rootViewController());
    picker->floatingPanelController()->move(BottomSheetState::Full, false);
    DispatchQueue::main().runUntilIdle();
    const auto& groups = picker->emojiList();
    const int largest = int(
        std::max_element(groups.begin(), groups.end(),
                         [](const QStringList& a, const QStringList& b) { return a.size() < b.size(); })
        - groups.begin());
    int shown = 0;
    for (auto _ : state) {
        picker->groupCollectionView()->tapItemAtIndexPath({0, largest});
        shown += WindowCapture::paintAndWait(*picker->iconCollectionView(), 1)
            && picker->iconCollectionView()->numberOfItemsInSection(0) == groups[largest].size();

        state.PauseTiming();
        picker->groupCollectionView()->tapItemAtIndexPath({0, 1});
        WindowCapture::paintAndWait(*picker->iconCollectionView(), 1);
        state.ResumeTiming();
    }
    if (shown != int(state.iterations()))
        state.SkipWithError("the largest group was not shown");
}

} // namespace

BENCHMARK(EmojiPicker_Open)
    ->Name("EmojiPicker_FirstOpenOfTheProcess")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(EmojiPicker_Open)
    ->Arg(0)
    ->Arg(99)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK(EmojiPicker_ShowLargestGroup)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
