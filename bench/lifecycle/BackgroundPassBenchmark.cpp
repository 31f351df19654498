// One background pass as leaving the window makes it: the settings synchronised, the
// pending requests withdrawn, the shift alarms (an alarm tone: ten requests each) and note
// notifications of the next ten days and the next month's reminder added and written to
// disk, the store saved and the widget told. The store holds the owner's shift and note of
// every day of 100 years around now (36,530 entries of each kind is the start benchmark's
// size; the pass reads ten days of them). Target: under 50 ms.
#include "Korvane/app/KorvaneAppDelegate.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/LocalNotificationManager.h"
#include "bench/support/BenchEnvironment.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QDate>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDays = 36530;

void buildStore()
{
    KVNDataController controller;
    controller.createInitialShiftPatterns();
    KVNUser* owner = controller.defaultUser();
    QList<KVNShiftPattern*> patterns = controller.shiftPatternsWithCompany(owner->defaultCompany());
    for (KVNShiftPattern* pattern : patterns) {
        pattern->setAlarm(true);
        pattern->setAlarmMinute(30);
    }
    const QDate first = QDate::currentDate().addDays(-kDays / 2);
    for (int offset = 0; offset < kDays; ++offset) {
        const QDate day = first.addDays(offset);
        controller.createShiftEventWithUser(owner, patterns[offset % patterns.size()], day.year(), day.month(),
                                            day.day(), false);
        controller.createNoteEventWithUser(owner, day.year(), day.month(), day.day(), 0, QStringLiteral("🎂"),
                                           QStringLiteral("note"), false);
        if (offset % 3650 == 0)
            controller.save();
    }
    controller.save();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    UserDefaults::standardUserDefaults().setBool(LocalNotificationManager::noteNotificationKey, true);
    LocalNotificationManager::shared().setShiftAlarmSound(NotificationSound::alarm_1);
}

void Lifecycle_BackgroundPass(benchmark::State& state)
{
    KorvaneAppDelegate delegate;
    std::size_t pending = 0;
    for (auto _ : state) {
        delegate.didEnterBackground();
        UserNotificationCenter::current().waitUntilStored();
        state.PauseTiming();
        UserNotificationCenter::current().getPendingNotificationRequests(
            [&](std::vector<NotificationRequest> requests) { pending = requests.size(); });
        UserNotificationCenter::current().waitUntilStored();
        state.ResumeTiming();
    }
    // Ten days of alarms (ten requests each) and notes, and the reminder, or it measured nothing.
    if (pending < 100)
        state.SkipWithError("the pass scheduled too little");
    state.counters["pending"] = double(pending);
}

} // namespace

BENCHMARK(Lifecycle_BackgroundPass)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);

int main(int argc, char** argv)
{
    BenchEnvironment environment(argc, argv, BenchEnvironment::Application::Widgets);
    buildStore();
    return BenchEnvironment::runBenchmarks(argc, argv);
}
