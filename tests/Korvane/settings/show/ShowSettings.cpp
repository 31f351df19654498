// Shows one settings screen, for looking at it on a real X server:
//   show_settings settings|font|sync|sync-gone|calendars|people|slider|permissions [--dark]
// "font" opens at the large text size over a month of shifts; "sync" syncs into a calendar
// of its own; "sync-gone" has a month of shifts synced into a calendar deleted since, for a
// re-sync to find gone; "people" lists the owner and three more; "permissions" opens the
// settings page of notifications and calendar access over the settings. Runs in a
// throw-away home; the language follows KORVANE_LOCALE.
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/settings/CalSyncSettingsViewController.h"
#include "Korvane/settings/GradientSlider.h"
#include "Korvane/settings/SelectCalendarViewController.h"
#include "Korvane/settings/SettingsViewController.h"
#include "Korvane/settings/ShiftFontSelectViewController.h"
#include "Korvane/settings/UserListViewController.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "Korvane/shell/StyleManager.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/services/AppSettingsPanel.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

namespace {

// Gives the owner a shift on every day of the current month. The patterns have to be created
// first, since the loop picks from them by remainder and needs at least one.
void fillMonth(KVNDataController& data)
{
    data.createInitialShiftPatterns();
    KVNUser* owner = data.defaultUser();
    const QList<KVNShiftPattern*> patterns = data.shiftPatternsWithCompany(owner->defaultCompany());
    const QDate today = QDate::currentDate();
    // The patterns take turns: with four of them, day 1 gets index 2, day 2 index 3 and day 3
    // index 0.
    for (int day = 1; day <= today.daysInMonth(); ++day)
        data.updateOrCreateShiftEventWithUser(owner, patterns.at((day + 1) % patterns.size()), today.year(),
                                              today.month(), day);
    data.save();
}

std::unique_ptr<ViewController> scene(const QString& identifier)
{
    return Storyboard::storyboardWithName(QStringLiteral("Main")).instantiateViewControllerWithIdentifier(identifier);
}

// The slider, two-colour and rainbow, on a plain screen.
std::unique_ptr<ViewController> sliders()
{
    auto screen = std::make_unique<ViewController>();
    screen->view()->setBackgroundColor(SystemColor::systemBackground());
    auto* plain = new GradientSlider(screen->view());
    // This slider ends at y = 244 and the next begins at 300, so the two do not overlap.
    plain->setFrame(QRectF(20, 200, 350, 44));
    plain->setValue(0.3);
    auto* rainbow = new GradientSlider(screen->view());
    rainbow->setFrame(QRectF(20, 300, 350, 44));
    rainbow->setMinColor(QColor::fromHsvF(0, 0.8f, 0.9f));
    rainbow->setHasRainbow(true);
    rainbow->setThickness(8);
    rainbow->setValue(0.7);
    return screen;
}

// Prepares the data a screen needs and then builds it, in that order, so the screen finds the data
// from the start.
std::unique_ptr<ViewController> screenNamed(const QString& name, KVNDataController& data)
{
    // Stands before the branches so that registration is done by the time scene() looks up an
    // identifier.
    SettingsViewController::registerScene();
    if (name == QLatin1String("font")) {
        UserDefaultsRepository::shared().setTextSize(CalendarFontSize::large);
        fillMonth(data);
        return std::make_unique<ShiftFontSelectViewController>(FontCatalog::system());
    }
    if (name == QLatin1String("sync") || name == QLatin1String("sync-gone") || name == QLatin1String("calendars")) {
        // Records only that an answer came; whether access was granted is ignored.
        bool answered = false;
        KVNCalSyncManager::sharedManager().getAuthorizationWithBlock(
            [&answered](bool, std::optional<QString>) { answered = true; });
        // Keeps the main queue running until the callback has fired, so the calendar store is read
        // only after the answer.
        DispatchQueue::main().runUntil([&answered] { return answered; });
        // The result is dereferenced at once, so there has to be a default calendar.
        KVNCalSyncManager::sharedManager().setSyncCalendar(*EventStore().defaultCalendarForNewEvents());
        if (name == QLatin1String("sync-gone")) {
            fillMonth(data);
            // Written after setSyncCalendar(), so the screen finds this id and name, not those of
            // the calendar just chosen.
            UserDefaultsRepository::shared().setCalSyncCalendarID(QStringLiteral("deleted-on-the-device"));
            UserDefaultsRepository::shared().setCalSyncCalendarName(QStringLiteral("Work"));
        }
        // The three names share the setup above; only "calendars" leads to the calendar list, the
        // other two to the sync settings.
        return scene(name == QLatin1String("calendars") ? SelectCalendarViewController::kSceneIdentifier
                                                        : CalSyncSettingsViewController::kSceneIdentifier);
    }
    if (name == QLatin1String("people")) {
        data.defaultUser()->setName(QStringLiteral("Me"));
        for (const char* person : {"Ann", "Bob", "Cid"})
            data.addUserWithName(QString::fromUtf8(person));
        data.save();
        return scene(UserListViewController::kSceneIdentifier);
    }
    if (name == QLatin1String("slider"))
        return sliders();
    // "settings" and "permissions" end here, and so does any name not known above.
    return scene(SettingsViewController::kSceneIdentifier);
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the directory is removed only after window, data and
    // application are gone.
    QTemporaryDir home;
    // Set before the application and the data controller exist, so that nothing looks for the home
    // too early.
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    ViewAnimation::setAnimationsEnabled(false);
    // Qt takes out the options it handles itself, which argv may still have held at the start. The
    // screen name must come first: with "--dark" alone, that word is taken as the name and the
    // settings open, in dark.
    const QStringList arguments = application.arguments();
    Window::applyInterfaceStyle(arguments.contains(QStringLiteral("--dark")) ? SystemColor::InterfaceStyle::Dark
                                                                             : SystemColor::InterfaceStyle::Light);
    UserNotificationCenter::current().setAuthorizationStatus(NotificationAuthorizationStatus::Authorized);
    KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    auto data = KVNDataController::dataController();
    // Called for its effect, with the result dropped; the save follows before any screen is built.
    data->defaultUser();
    data->save();
    Window window;
    window.setRootViewController(
        std::make_unique<NavigationController>(screenNamed(arguments.value(1, QStringLiteral("settings")), *data)));
    window.makeKeyAndVisible();
    // Comes after the window is shown, because the panel needs a top screen to lie over.
    if (arguments.value(1) == QLatin1String("permissions"))
        AppSettingsPanel::presentOverTopScreen();
    return application.exec();
}
