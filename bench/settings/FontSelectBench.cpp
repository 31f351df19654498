// Opening the font selection as the settings screen does: the installed fonts read from
// fontconfig, the list sorted, the screen presented with its month preview and the font
// table laid out and painted until it is on the screen. Target: under 150 ms with the
// machine's installed fonts. The first open of a process also loads the fonts Qt draws
// with; it runs first, once, and is reported apart, so each run of the program gives one
// figure of a first open.
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/settings/ShiftFontSelectViewController.h"
#include "bench/support/BenchEnvironment.h"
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

void FontSelect_Open(benchmark::State& state)
{
    // A started program has its store open and its owner made before any screen: the
    // first open measures the screen, not the making of a new store file.
    KVNDataController::dataController()->defaultUser();
    ViewAnimation::setAnimationsEnabled(false);
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    int paints = 0;
    int fonts = 0;
    for (auto _ : state) {
        const SystemFontCatalog catalog;
        auto owned = std::make_unique<ShiftFontSelectViewController>(catalog);
        QPointer<ShiftFontSelectViewController> screen = owned.get();
        window.rootViewController()->presentViewController(std::make_unique<NavigationController>(std::move(owned)),
                                                           false);
        DispatchQueue::main().runUntil([&] { return screen && screen->isAppeared(); });
        paints += WindowCapture::paintAndWait(*screen->fontListTableView(), 1);
        fonts = int(screen->fontList().size());

        state.PauseTiming();
        window.rootViewController()->dismissViewControllerAnimated(false);
        DispatchQueue::main().runUntil([&] { return screen.isNull(); });
        state.ResumeTiming();
    }
    state.counters["fonts"] = fonts;
    if (paints != int(state.iterations()))
        state.SkipWithError("the font table was not painted");
}

} // namespace

BENCHMARK(FontSelect_Open)->Name("FontSelect_Open/first")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FontSelect_Open)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    return BenchEnvironment::runBenchmarks(argc, argv);
}
