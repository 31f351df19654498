// Opening the font selection as the settings screen does: the installed fonts read from
// fontconfig, the list sorted, the screen presented with its month preview and the font
// table laid out and painted until it is on the screen, with the machine's installed fonts.
// FontSelect_FirstOpen is the open a user meets, the first of a process, which also loads
// the fonts Qt draws with: each iteration is a process of its own. Target: 100 ms.
// FontSelect_Open is any later open, after one untimed open in the process.
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/settings/ShiftFontSelectViewController.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/FreshProcessBenchmark.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFontCatalog.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QPointer>

#include <benchmark/benchmark.h>

namespace {

// A window with an empty root screen, as the settings screen's place; the store open and
// its owner made, as in a started program, so an open measures the screen, not the making
// of a new store file.
class SettingsPlace {
public:
    SettingsPlace()
    {
        KVNDataController::dataController()->defaultUser();
        ViewAnimation::setAnimationsEnabled(false);
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }

    // Presents the font selection and waits until its table is on the screen; the fonts
    // listed, or none when the table was not painted. The timed part.
    int open()
    {
        const SystemFontCatalog catalog;
        auto owned = std::make_unique<ShiftFontSelectViewController>(catalog);
        screen_ = owned.get();
        window_.rootViewController()->presentViewController(std::make_unique<NavigationController>(std::move(owned)),
                                                            false);
        DispatchQueue::main().runUntil([&] { return screen_ && screen_->isAppeared(); });
        if (!screen_ || !WindowCapture::paintAndWait(*screen_->fontListTableView(), 1))
            return 0;
        return int(screen_->fontList().size());
    }

    void close()
    {
        window_.rootViewController()->dismissViewControllerAnimated(false);
        DispatchQueue::main().runUntil([&] { return screen_.isNull(); });
    }

private:
    Window window_;
    QPointer<ShiftFontSelectViewController> screen_;
};

void measureOpens(benchmark::State& state, SettingsPlace& place)
{
    int fonts = 0;
    for (auto _ : state) {
        fonts = place.open();
        if (fonts == 0) {
            state.SkipWithError("the font table was not painted");
            break;
        }
        state.PauseTiming();
        place.close();
        state.ResumeTiming();
    }
    state.counters["fonts"] = fonts;
}

void FontSelect_FirstOpen(benchmark::State& state)
{
    SettingsPlace place;
    measureOpens(state, place);
}

void FontSelect_Open(benchmark::State& state)
{
    SettingsPlace place;
    const bool warmed = place.open() > 0;
    place.close();
    if (!warmed) {
        state.SkipWithError("the font table was not painted");
        return;
    }
    measureOpens(state, place);
}

} // namespace

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    FreshProcessBenchmark::registerBenchmark("FontSelect_FirstOpen", FontSelect_FirstOpen);
    benchmark::RegisterBenchmark("FontSelect_Open", FontSelect_Open)->Unit(benchmark::kMillisecond);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
