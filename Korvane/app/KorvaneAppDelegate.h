#pragma once

#include "Korvane/drawer/MainDrawerController.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The application's delegate: what the life cycle (ApplicationLifeCycle) and opened files
// and links reach. At launch it starts the services and the data repairs in a fixed order;
// entering the background it hands the pending work to the settings, the notification
// scheduler, the store and the widget; returning it refreshes remote configuration,
// calendar access and the support desk's answers. From the launch on, the reminders stay
// scheduled whatever the window's state (LocalNotificationManager::setKeepsScheduled). Main
// thread.
class KorvaneAppDelegate : public QObject, public ApplicationDelegate {
    Q_OBJECT
public:
    static inline const QString widgetScheme = QStringLiteral("TodayWidget");
    static inline const QString widgetClickEvent = QStringLiteral("widget_click");
    // The largest share file read: a month of shifts is a few kilobytes.
    static constexpr qint64 kLargestShareFileBytes = 4 * 1024 * 1024;

    KorvaneAppDelegate();

    Window* window() const { return window_; }
    void setWindow(Window* window) { window_ = window; }
    MainDrawerController* mainDrawerController() const { return mainDrawerController_; }

    bool didFinishLaunching() override;
    void didBecomeActive() override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void willTerminate() override;
    bool openURL(const QUrl& url) override;

    void setupSupportDesk();
    void checkForTicketUpdates();
    void calSyncCheck();
    // Applies the stored theme to every window; the settings screen calls it after a change.
    void updateUserInterfaceStyle();
    // "iOS App User", with ":" and the owner's name once the owner has one of their own.
    static QString supportIdentityName();

private:
    // The launch steps, in order.
    void startAnalytics();
    void enableAdvertiserTracking();
    void setupAds();
    void loadAppOpenAd();
    void enableOverlayHaptics();
    void logLaunch();
    void repairDataAndUpdateHolidays();
    void setupSupport();
    void requestCalendarAccess();
    void takeDrawerController();
    void keepNotificationsScheduled();
    void incrementLaunchCount();
    void applyTheme();

    void importShareFile(const QUrl& url);

    QPointer<Window> window_;
    QPointer<MainDrawerController> mainDrawerController_;
    // The next activation opens the application: after the start or a return from the background.
    bool opening_ = true;
};
