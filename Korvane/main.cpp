#include "Korvane/app/KorvaneAppDelegate.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/drawer/MainDrawerController.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "Korvane/shell/KVNStoreOpenAlert.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QtTranslations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsWriteBatch.h"
#include "platform/services/AppSettingsPanel.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/TerminationRequest.h"
#include "platform/ui/ApplicationLifeCycle.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// What the command line names: links by their scheme ("TodayWidget://..."), anything else
// as a file.
QList<QUrl> urlsFromArguments(const QStringList& arguments)
{
    static const QRegularExpression link(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    QList<QUrl> urls;
    for (const QString& argument : arguments)
        urls.append(link.match(argument).hasMatch() ? QUrl(argument)
                                                    : QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    return urls;
}

// The window's root screen, made in this one place: the drawer with the main screen in the
// navigation stack at its centre.
std::unique_ptr<ViewController> makeRootViewController()
{
    return MainDrawerController::withMainScreen(MainCalendarViewController::viewController());
}

// The command line's own options that end a start once shown (those of QCommandLineParser).
bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

void bringForward(Window& window)
{
    window.showNormal();
    window.raise();
    window.activateWindow();
}

// Waits until the window is on the screen, lets every transition finish (what they change
// is drawn before the wait ends) and writes what the window shows as a PNG: a part never
// drawn is missing from it as it is from the screen. The window is drawn once, with what is
// on top: the month, or a screen presented over it (a first start's consent form, presented
// when its answer status is known), which Qt draws without the month it covers.
int writeScreenshot(Window& window, const QString& path)
{
    constexpr double kPaintTimeoutSeconds = 10;
    if (!WindowCapture::paintAndWait(window, kPaintTimeoutSeconds))
        Log::warning(QStringLiteral("The window was not drawn within %1 s").arg(kPaintTimeoutSeconds));
    DispatchQueue::main().runUntilIdle();
    const QImage image = WindowCapture::shownImage(window);
    if (image.isNull() || !image.save(path, "PNG")) {
        Log::warning(QStringLiteral("Could not write the screenshot to %1").arg(path));
        return 1;
    }
    return 0;
}

// A start that can neither run nor hand over says why and ends: two windows on one home
// would write one store.
int refuseToStart(const QString& reason, bool showsTheMessage)
{
    const Bundle& bundle = Bundle::mainBundle();
    const QString message = bundle.localizedString(QStringLiteral("InstanceLockRefusedMessage"))
                                .arg(QDir::toNativeSeparators(FileManager::homeDirectory()), reason);
    Log::warning(message);
    if (showsTheMessage)
        QMessageBox::critical(nullptr, bundle.localizedString(QStringLiteral("InstanceLockRefusedTitle")), message);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // One instance per home, decided before anything in the home is opened: a later start
    // leaves the store alone and hands its files over. A start that only shows its help or
    // version leaves the home alone.
    const bool opensTheHome = !asksForHelpOrVersion(argc, argv);
    SingleInstance instance;
    QString lockRefusal;
    const SingleInstance::Role role = opensTheHome ? instance.becomeRunningInstance(&lockRefusal)
                                                   : SingleInstance::Role::AnotherRuns;
    const bool running = role == SingleInstance::Role::Running;
    // The store opens (on a first start it is made and synced) before the command line is
    // read, so a start the command line ends leaves the whole store behind, never a part.
    if (running)
        KVNCoreDataManager::sharedManager().persistentStoreCoordinator();
    QApplication app(argc, argv);
    // Qt's own dialogs (the file dialog of "Save to…", a refused start's message) speak the
    // user's language from the first one on.
    QtTranslations::followLocale();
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
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Share files (.json, .kvna) or links to open."),
                                 QStringLiteral("[files...]"));
    parser.process(app);
    const bool takesScreenshot = parser.isSet(screenshot);
    if (takesScreenshot)
        ViewAnimation::setAnimationsEnabled(false);
    const QList<QUrl> opened = urlsFromArguments(parser.positionalArguments());
    if (role == SingleInstance::Role::Refused)
        return refuseToStart(lockRefusal, !takesScreenshot);
    if (!running) {
        // A screenshot is of a home nobody else has open.
        const auto handedOver = takesScreenshot ? SingleInstance::HandOver::Failed : instance.handOver(opened);
        if (handedOver != SingleInstance::HandOver::NowRunning)
            return handedOver == SingleInstance::HandOver::Delivered ? 0 : 1;
    }
    // Later starts hand their files over from now on; what comes before the window is up
    // waits for it.
    QList<QUrl> toOpen = opened;
    std::function<void(const QList<QUrl>&)> openReceived = [&toOpen](const QList<QUrl>& urls) { toOpen += urls; };
    if (!takesScreenshot)
        instance.listen([&openReceived](const QList<QUrl>& urls) { openReceived(urls); });

    KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    AppSettingsPanel::installSettingsURLHandler();
    {
        auto dataController = KVNDataController::dataController();
        dataController->defaultUser();
        dataController->save();
    }
    // What the start made (a first start's owner) is written to the file.
    if (KVNCoreDataManager::sharedManager().hasChangesToSave())
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();

    Window window;
    window.setWindowTitle(QApplication::applicationName());
    // A screenshot keeps the phone's 390 x 844 on any screen.
    if (!takesScreenshot)
        window.fitToScreen();
    KorvaneAppDelegate delegate;
    {
        // The settings a start makes (first-run values, markers, launch counts) are written
        // together once the window is up, before its first frame, not one file sync each.
        const UserDefaultsWriteBatch settingsOfTheStart(UserDefaults::standardUserDefaults());
        window.setRootViewController(makeRootViewController());
        delegate.setWindow(&window);
        // A screenshot only draws the window: it is no launch (no services, no launch count).
        if (takesScreenshot)
            delegate.updateUserInterfaceStyle();
        else
            delegate.didFinishLaunching();
        window.makeKeyAndVisible();
    }
    KVNStoreOpenAlert::presentIfStoreFailed(*window.rootViewController(), KVNCoreDataManager::sharedManager());

    if (takesScreenshot)
        return writeScreenshot(window, parser.value(screenshot));
    ApplicationLifeCycle lifeCycle(delegate, window);
    openReceived = [&](const QList<QUrl>& urls) {
        bringForward(window);
        for (const QUrl& url : urls)
            delegate.openURL(url);
    };
    for (const QUrl& url : std::as_const(toOpen))
        delegate.openURL(url);
    // Logging out or a terminal's Ctrl-C ends Korvane as closing its window does: saved.
    const TerminationRequest termination([](int) { QCoreApplication::quit(); });
    const int status = app.exec();
    // The lock stays until the process ends, over the final save.
    instance.stopListening();
    // Screens go first: an editor left open takes back what it had not saved (a new pattern
    // never confirmed), so the background work and the final save store only what the user
    // kept; then the alarms are scheduled and kept before the process ends.
    window.setRootViewController(nullptr);
    lifeCycle.terminate();
    return status;
}
