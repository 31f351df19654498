/*
 * Drives KVNDataController into two failures and checks what KVNOverlayMessages puts on screen for
 * them: a snackbar for the holiday update and an error HUD for the refused share file. The
 * overlays, their history and the settings are shared objects, so the test clears the history
 * first and puts back the region and the earlier message handler at the end.
 */
#include "Korvane/shell/KVNOverlayMessages.h"

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Snackbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

QString text(const char* key)
{
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

// The application's way of showing what the data layer reports, driven through the data
// layer itself: a holiday update with no holiday service set up (it fails without a
// request) and a share file that is not one.
TEST(OverlayMessages, DataLayerReportsBecomeTheSnackbarAndTheErrorOverlay)
{
    // install hands back the handler it replaces; it is kept here so that it can be installed
    // again at the end.
    auto previous = KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    KVNCoreDataManager::sharedManager().deleteAllData();
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    const QString region = settings.countryOfHoliday();
    settings.setCountryOfHoliday("japanese__ja");
    qunsetenv("KORVANE_HOLIDAY_API_KEY");
    Presenter::shared().clearHistory();
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    KVNDataController data;

    // Stays empty if the calendar is never announced, so the comparison with false below also
    // proves that the notification came. A later announcement overwrites the value, and one sent
    // after the snackbar would leave true.
    std::optional<bool> snackbarShownWhenAnnounced;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar, [&](const Notification&) {
        snackbarShownWhenAnnounced = !Presenter::shared().snackbarHistory().empty();
    });
    data.updateHolidays();
    ASSERT_TRUE(DispatchQueue::main().runUntil([] { return Snackbar::isVisible(); }, 10));
    EXPECT_EQ(Snackbar::text(), text("HolidayUpdateError"));
    // The whole history is compared, so a second snackbar would fail here; that is why it was
    // cleared before the update.
    EXPECT_EQ(Presenter::shared().snackbarHistory(), std::vector<QString>{text("HolidayUpdateError")});
    EXPECT_EQ(snackbarShownWhenAnnounced, false) << "the calendar is told first, as before";

    std::optional<Presenter::HUDState> stateWhenRefused;
    // The state is read inside the callback because only there can the order be seen; read after
    // the wait, it would not tell which came first.
    data.saveReceivedJsonData("not a share file", [&](KVNUser*) { stateWhenRefused = ProgressHUD::state(); });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return stateWhenRefused.has_value(); }, 10));
    EXPECT_EQ(stateWhenRefused, Presenter::HUDState::Error) << "the error shows before the caller hears";
    EXPECT_EQ(ProgressHUD::status(), text("CanNotImportData"));
    ASSERT_FALSE(Presenter::shared().hudHistory().empty());
    // Only the last entry is checked, which leaves room for other HUD states before the error.
    EXPECT_EQ(Presenter::shared().hudHistory().back().state, Presenter::HUDState::Error);
    EXPECT_EQ(Presenter::shared().hudHistory().back().status, text("CanNotImportData"));

    ProgressHUD::dismiss();
    Snackbar::dismiss();
    settings.setCountryOfHoliday(region);
    KVNUserMessages::install(std::move(previous));
}

} // namespace
