// Opening the emoji picker as the note editor does: both emoji lists read from the bundle,
// the groups built, the sheet shown at full and the grid laid out and painted until it is
// on the screen. EmojiPicker_FirstOpen is the first open of a process, which also loads
// the fonts and draws each shown emoji once (EmojiLabel keeps the images): each iteration
// is a process of its own. Target: 100 ms. EmojiPicker_Open is a later open, after one
// untimed open in the process, without and with a history of 99 recent emoji. Target:
// within a frame at 60 Hz, 16 ms.
#include "Korvane/editing/IconSelectViewController.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/FreshProcessBenchmark.h"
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

// A window with an empty root screen for the picker to be shown over, and `recent` recent
// emoji: none opens on the first category, 99 on the history.
class PickerPlace {
public:
    explicit PickerPlace(int recent)
    {
        QStringList emoji;
        for (int i = 0; i < recent; ++i)
            emoji.append(QString::fromUcs4(std::u32string(1, U'\U0001F400' + char32_t(i)).data(), 1));
        UserDefaults::standardUserDefaults().setStringArray(QStringLiteral("recentUsedEmoji"), emoji);
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }

    // Shows the picker at full and waits until its grid is on the screen; false when the
    // grid was not painted. The timed part.
    bool open()
    {
        auto owned = IconSelectViewController::viewController();
        picker_ = owned.get();
        FloatingPanelViewController::showPanel(std::move(owned), window_.rootViewController());
        picker_->floatingPanelController()->move(BottomSheetState::Full, false);
        return WindowCapture::paintAndWait(*picker_->iconCollectionView(), 1);
    }

    void close()
    {
        picker_->dismissPanel();
        DispatchQueue::main().runUntil([&] { return picker_.isNull(); });
    }

private:
    Window window_;
    QPointer<IconSelectViewController> picker_;
};

void measureOpens(benchmark::State& state, PickerPlace& place)
{
    for (auto _ : state) {
        if (!place.open()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
        state.PauseTiming();
        place.close();
        state.ResumeTiming();
    }
}

void EmojiPicker_FirstOpen(benchmark::State& state)
{
    PickerPlace place(0);
    measureOpens(state, place);
}

// state.range(0) recent emoji.
void EmojiPicker_Open(benchmark::State& state)
{
    PickerPlace place(int(state.range(0)));
    const bool warmed = place.open();
    place.close();
    if (!warmed) {
        state.SkipWithError("the grid was not painted");
        return;
    }
    measureOpens(state, place);
}

// A tap on the largest group (People & Body, over 2,000 emoji) until its grid is on the screen.
// Target: half a frame at 60 Hz, 8 ms.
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

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    ViewAnimation::setAnimationsEnabled(false);
    FreshProcessBenchmark::registerBenchmark("EmojiPicker_FirstOpen", EmojiPicker_FirstOpen);
    benchmark::RegisterBenchmark("EmojiPicker_Open", EmojiPicker_Open)
        ->Arg(0)
        ->Arg(99)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("EmojiPicker_ShowLargestGroup", EmojiPicker_ShowLargestGroup)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
