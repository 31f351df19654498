#include "Korvane/app/KorvaneAppDelegate.h"

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/services/AppOpenAdManager.h"
#include "Korvane/services/RemoteConfigManager.h"
#include "Korvane/services/SupportDeskSettings.h"
#include "Korvane/shell/LocalNotificationManager.h"
#include "Korvane/shell/ThemeSwitcher.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MediationPrivacySettings.h"
#include "platform/services/SupportService.h"
#include "platform/system/WidgetCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QFileInfo>

#include <utility>

namespace {

const QString kDefaultIdentityName = QStringLiteral("iOS App User");
const QStringList kTicketStatusFilter{QStringLiteral("open"), QStringLiteral("pending"), QStringLiteral("solved")};

QString text(const char* key)
{
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

// A share file's bytes: a regular file of bounded size, so a link to a device or a huge
// file cannot stall the window.
std::optional<QByteArray> readShareFile(const QString& path)
{
    return FileManager::readRegularFile(path, KorvaneAppDelegate::kLargestShareFileBytes);
}

} // namespace

KorvaneAppDelegate::KorvaneAppDelegate() = default;

bool KorvaneAppDelegate::didFinishLaunching()
{
    startAnalytics();
    enableAdvertiserTracking();
    setupAds();
    loadAppOpenAd();
    // No step sets a default calendar: every date in Korvane is computed in the Gregorian
    // calendar, whatever the locale's own calendar is.
    enableOverlayHaptics();
    logLaunch();
    repairDataAndUpdateHolidays();
    setupSupport();
    requestCalendarAccess();
    takeDrawerController();
    keepNotificationsScheduled();
    incrementLaunchCount();
    applyTheme();
    return true;
}

void KorvaneAppDelegate::startAnalytics()
{
    Analytics::configure();
}

void KorvaneAppDelegate::enableAdvertiserTracking()
{
    MediationPrivacySettings::setAdvertiserTrackingEnabled(ADUtil::advertiserTrackingNetwork(), true);
}

void KorvaneAppDelegate::setupAds()
{
    ADUtil::setup();
}

void KorvaneAppDelegate::loadAppOpenAd()
{
    AppOpenAdManager::shared().loadAd();
}

void KorvaneAppDelegate::enableOverlayHaptics()
{
    ProgressHUD::setHapticsEnabled(true);
}

void KorvaneAppDelegate::logLaunch()
{
    Log::debug(QStringLiteral("Running on Device"));
}

void KorvaneAppDelegate::repairDataAndUpdateHolidays()
{
    auto dataController = KVNDataController::dataController();
    dataController->correctShiftPatternDuration();
    dataController->correctShiftPatternStartDate();
    if (dataController->shouldUpdateHolidays())
        dataController->updateHolidays();
}

void KorvaneAppDelegate::setupSupport()
{
    setupSupportDesk();
}

void KorvaneAppDelegate::requestCalendarAccess()
{
    calSyncCheck();
}

void KorvaneAppDelegate::takeDrawerController()
{
    mainDrawerController_ = window_ ? qobject_cast<MainDrawerController*>(window_->rootViewController()) : nullptr;
    // A support answer that is tapped opens its request over the drawer.
    LocalNotificationManager::shared().setRequestScreenHost(mainDrawerController_);
}

// A desktop window often stays open all day: the alarms cannot wait for a trip to the
// background to be scheduled.
void KorvaneAppDelegate::keepNotificationsScheduled()
{
    LocalNotificationManager::shared().setKeepsScheduled(true);
}

void KorvaneAppDelegate::incrementLaunchCount()
{
    ADUtil::incrementLaunchCount();
}

void KorvaneAppDelegate::applyTheme()
{
    updateUserInterfaceStyle();
}

// The app-open ad greets a start or a return from the background; a window that only
// gets the focus back (the user was in another window) is no opening of the application.
void KorvaneAppDelegate::didBecomeActive()
{
    const bool opening = std::exchange(opening_, false);
    if (!opening || !ADUtil::shouldShowAd() || !window_ || !window_->rootViewController())
        return;
    AppOpenAdManager::shared().showAdIfAvailable(window_->rootViewController());
}

void KorvaneAppDelegate::willResignActive() {}

void KorvaneAppDelegate::didEnterBackground()
{
    Log::debug(QStringLiteral("applicationDidEnterBackground"));
    UserDefaults::standardUserDefaults().synchronize();
    LocalNotificationManager& notifications = LocalNotificationManager::shared();
    notifications.scheduleShiftAndNoteNotifications();
    notifications.scheduleShiftInputReminder();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    WidgetCenter::shared().reloadAllTimelines();
}

void KorvaneAppDelegate::willEnterForeground()
{
    Log::debug(QStringLiteral("applicationWillEnterForeground"));
    opening_ = true;
    // Makes sure it is the notification centre's delegate. What is pending stays: the alarms
    // are kept scheduled while the window is in front too.
    LocalNotificationManager::shared();
    RemoteConfigManager::shared().fetchConfig();
    calSyncCheck();
    checkForTicketUpdates();
}

void KorvaneAppDelegate::willTerminate()
{
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    // The requests of the background pass are on disk before the process ends.
    UserNotificationCenter::current().waitUntilStored();
}

bool KorvaneAppDelegate::openURL(const QUrl& url)
{
    const QString extension = QFileInfo(url.path()).suffix();
    if (extension == QLatin1String("kvna") || extension == QLatin1String("json")) {
        importShareFile(url);
        return true;
    }
    if (url.scheme().isEmpty())
        return false;
    // Schemes are case-insensitive and a URL keeps them in lower case ("todaywidget").
    if (url.scheme().compare(widgetScheme, Qt::CaseInsensitive) == 0) {
        Analytics::logEvent(widgetClickEvent);
        return true;
    }
    return false;
}

void KorvaneAppDelegate::importShareFile(const QUrl& url)
{
    const std::optional<QByteArray> bytes = readShareFile(url.isLocalFile() ? url.toLocalFile() : url.path());
    if (!bytes) {
        ProgressHUD::showErrorWithStatus(text("CanNotImportData"));
        return;
    }
    ProgressHUD::showWithStatus(text("SavingData"));
    // The person comes only once the store file holds the month.
    KVNDataController::dataController()->saveReceivedJsonData(*bytes, [](KVNUser* user) {
        if (!user)
            return;
        // A person without a name gets a sentence of its own, not one with a hole in it.
        const QString name = user->name().trimmed();
        ProgressHUD::showSuccessWithStatus(name.isEmpty() ? text("ReceivedShiftsSaved")
                                                          : user->name() + text("ReceivedDataSaved"));
        Log::debug(QStringLiteral("received shifts saved: %1").arg(user->uuid()));
    });
}

void KorvaneAppDelegate::setupSupportDesk()
{
    SupportService& support = SupportService::shared();
    if (!support.initialize(SupportDeskSettings::current()))
        Log::debug(QStringLiteral("support desk: no usable settings (%1 or the environment)")
                       .arg(SupportDeskSettings::configurationFilePath()));
    support.setAnonymousIdentity(supportIdentityName());
}

QString KorvaneAppDelegate::supportIdentityName()
{
    KVNUser* owner = KVNDataController::dataController()->defaultUser();
    if (!owner || owner->isDefaultName() || owner->name().isEmpty())
        return kDefaultIdentityName;
    return kDefaultIdentityName + QLatin1Char(':') + owner->name();
}

void KorvaneAppDelegate::checkForTicketUpdates()
{
    SupportService::shared().getRequests(kTicketStatusFilter, [](auto requests) {
        if (!requests || requests->empty())
            return;
        SupportService::shared().getUpdatesForDevice([](std::optional<QMap<QString, int>> updates) {
            if (!updates || updates->isEmpty())
                return;
            for (auto update = updates->cbegin(); update != updates->cend(); ++update) {
                Log::debug(QStringLiteral("Request %1 has %2 updates").arg(update.key()).arg(update.value()));
                LocalNotificationManager::shared().addTicketUpdateNotification(update.key());
            }
        });
    });
}

void KorvaneAppDelegate::calSyncCheck()
{
    KVNCalSyncManager& sync = KVNCalSyncManager::sharedManager();
    if (sync.shouldSync())
        sync.getAuthorizationWithBlock({});
}

void KorvaneAppDelegate::updateUserInterfaceStyle()
{
    ThemeSwitcher::updateUserInterfaceStyle();
}
