#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "Korvane/shell/KVNViewController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>

#include <memory>

namespace {

// The owner's month pager under the navigation bar, opened on today's month with
// today selected; it stands in for the main screen until that screen arrives.
class OwnerMonthViewController : public KVNViewController {
protected:
    void viewDidLoad() override
    {
        KVNViewController::viewDidLoad();
        auto dataController = KVNDataController::dataController();
        auto* pager = static_cast<CalendarPageViewController*>(
            embedChildViewController(std::make_unique<CalendarPageViewController>(), view(), view()->bounds()));
        pager->view()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        const Calendar calendar = Calendar::gregorian();
        const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(calendar);
        pager->setUser(dataController->defaultUser());
        pager->setBaseYear(today.year.value_or(2001));
        pager->setBaseMonth(today.month.value_or(1));
        pager->showBaseMonth();
        pager->currentCalendarViewController()->calendarView()->selectDay(today.day.value_or(1));
    }
};

SystemColor::InterfaceStyle interfaceStyleFor(Theme theme)
{
    switch (theme) {
    case Theme::light: return SystemColor::InterfaceStyle::Light;
    case Theme::dark: return SystemColor::InterfaceStyle::Dark;
    default: return SystemColor::InterfaceStyle::Unspecified;
    }
}

// Lays the window out, lets every transition finish and writes it as a PNG.
int writeScreenshot(Window& window, const QString& path)
{
    DispatchQueue::main().runUntilIdle();
    DispatchQueue::main().runUntil([] { return false; }, 0.2);
    const QImage image = window.grab().toImage();
    if (image.isNull() || !image.save(path, "PNG")) {
        Log::write(QStringLiteral("Could not write the screenshot to %1").arg(path));
        return 1;
    }
    return 0;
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
    Window::applyInterfaceStyle(interfaceStyleFor(UserDefaultsRepository::shared().theme()));
    {
        auto dataController = KVNDataController::dataController();
        dataController->defaultUser();
        dataController->save();
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    }

    Window window;
    window.setWindowTitle(QApplication::applicationName());
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::make_unique<OwnerMonthViewController>()));
    window.makeKeyAndVisible();

    if (takesScreenshot)
        return writeScreenshot(window, parser.value(screenshot));
    const int status = app.exec();
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    return status;
}
