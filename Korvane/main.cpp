#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/drawer/MainDrawerController.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "Korvane/shell/KVNStoreOpenAlert.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AppSettingsPanel.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/system/TerminationRequest.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>

#include <memory>

namespace {

SystemColor::InterfaceStyle interfaceStyleFor(Theme theme)
{
    switch (theme) {
    case Theme::light: return SystemColor::InterfaceStyle::Light;
    case Theme::dark: return SystemColor::InterfaceStyle::Dark;
    default: return SystemColor::InterfaceStyle::Unspecified;
    }
}

// Waits until the month is on the screen, lets every transition finish (what they change is
// drawn before the wait ends) and writes what the window shows as a PNG: a part never drawn
// is missing from it as it is from the screen. The month is drawn once, with the window.
int writeScreenshot(Window& window, MainCalendarViewController& screen, const QString& path)
{
    constexpr double kPaintTimeoutSeconds = 10;
    KVNMonthlyCalendarView& month = *screen.pageViewController()->currentCalendarViewController()->calendarView();
    if (!WindowCapture::paintAndWait(month, kPaintTimeoutSeconds))
        Log::write(QStringLiteral("The month was not drawn within %1 s").arg(kPaintTimeoutSeconds));
    DispatchQueue::main().runUntilIdle();
    const QImage image = WindowCapture::shownImage(window);
    if (image.isNull() || !image.save(path, "PNG")) {
        Log::write(QStringLiteral("Could not write the screenshot to %1").arg(path));
        return 1;
    }
    return 0;
}

// The window in front is an active application; hidden or suspended, it is in the
// background. Screens hear it as the application's life-cycle broadcasts.
void postLifeCycleChanges(QApplication& app)
{
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
        else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Bundle& bundle = Bundle::mainBundle();
    QApplication::setApplicationName(bundle.objectForInfoDictionaryKey("CFBundleDisplayName").toString());
    QApplication::setApplicationVersion(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString());

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Lay the window out, write it to <file> as a PNG and exit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);
    const bool takesScreenshot = parser.isSet(screenshot);
    if (takesScreenshot)
        ViewAnimation::setAnimationsEnabled(false);

    KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    AppSettingsPanel::installSettingsURLHandler();
    Window::applyInterfaceStyle(interfaceStyleFor(UserDefaultsRepository::shared().theme()));
    {
        auto dataController = KVNDataController::dataController();
        dataController->defaultUser();
        dataController->save();
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    }

    Window window;
    window.setWindowTitle(QApplication::applicationName());
    // The drawer, with the main screen's navigation stack inside.
    auto mainScreen = MainCalendarViewController::viewController();
    MainCalendarViewController& shown = *mainScreen;
    window.setRootViewController(MainDrawerController::withMainScreen(std::move(mainScreen)));
    window.makeKeyAndVisible();
    KVNStoreOpenAlert::presentIfStoreFailed(*window.rootViewController(), KVNCoreDataManager::sharedManager());

    if (takesScreenshot)
        return writeScreenshot(window, shown, parser.value(screenshot));
    // Logging out or a terminal's Ctrl-C ends Korvane as closing its window does: saved.
    const TerminationRequest termination([](int) { QCoreApplication::quit(); });
    postLifeCycleChanges(app);
    const int status = app.exec();
    // Screens go first: an editor left open takes back what it had not saved (a new pattern
    // never confirmed), so the final save stores only what the user kept.
    window.setRootViewController(nullptr);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    return status;
}
