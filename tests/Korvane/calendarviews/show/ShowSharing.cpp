// Shows the main screen's sharing and review pieces, for looking at them on a real X server:
//   show_sharing share|sheet|image IMAGE.png|mail|link-not-opened|news|banner-enjoy|banner-review|banner-feedback
//   [--dark]
// The owner ("Ann") has the first-run patterns stamped over this month and a note on the
// 15th. "image" also writes the shared picture to IMAGE.png. The banner comes 5 s after the
// start, its second question half a second later. Runs in a throw-away home; the language
// follows KORVANE_LOCALE.
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/calendarviews/ShareShiftViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/UpdateInfoViewController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/QtTranslations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/ConsentInformation.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Stamps the owner only. The initial patterns are created first because the list's size is the
// divisor below and must not be zero. With five patterns, day 1 gets index 2, day 3 index 4 and
// day 4 starts again at index 0.
void fillMonth(KVNDataController& data, int year, int month)
{
    data.createInitialShiftPatterns();
    KVNUser* owner = data.defaultUser();
    owner->setName(QStringLiteral("Ann"));
    const QList<KVNShiftPattern*> patterns = data.shiftPatternsWithCompany(owner->defaultCompany());
    const int days = int(QFCalendarUtil::daysCountAtYear(year, month, Calendar::gregorian()));
    for (int day = 1; day <= days; ++day)
        data.updateOrCreateShiftEventWithUser(owner, patterns.at((day + 1) % patterns.size()), year, month, day);
    const QString note = KVNAppUtil::isJapaneseLanguage() ? QString::fromUtf8("誕生日会 19時から")
                                                          : QStringLiteral("Birthday party at 7 pm");
    // This note carries two emoji and a text, so the shared picture and file have a full entry to
    // show.
    data.createNoteEventWithUser(owner, year, month, 15, 0, QString::fromUtf8("🎂"), 0, QString::fromUtf8("🍻"), note,
                                 false);
    data.save();
}

// Returns at once; the work runs later on the main queue, once application.exec() is turning. Work
// that captures the screen relies on the window keeping it alive until then.
void afterStart(double seconds, std::function<void()> work)
{
    DispatchQueue::main().after(seconds, nullptr, std::move(work));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    // Qt's own dialogs in the language of the start, as the application has them.
    QtTranslations::followLocale();
    // The program's name is dropped, so the piece is at 0 and the picture's path at 1. The path
    // must therefore follow "image" directly, with --dark after it.
    const QStringList arguments = application.arguments().mid(1);
    const QString piece = arguments.value(0);
    Window::applyInterfaceStyle(arguments.contains(QStringLiteral("--dark")) ? SystemColor::InterfaceStyle::Dark
                                                                             : SystemColor::InterfaceStyle::Light);
    auto data = KVNDataController::dataController();
    // The components are optional values, so a fallback of January 2025 is needed to get plain
    // numbers out of them.
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(Calendar::gregorian());
    fillMonth(*data, int(today.year.value_or(2025)), int(today.month.value_or(1)));
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // No branch further down acts for "news": this lower stored value is all that sets it apart
    // from the other pieces, and the screen itself has to react to it.
    defaults.setString(UpdateInfoViewController::shownVersionKey(),
                       piece == QLatin1String("news") ? QStringLiteral("99") : QStringLiteral("100"));
    // Like the shown version, the count must be stored before the screen exists. "banner-enjoy"
    // needs nothing more than this; the other two banner pieces also press a button later.
    if (piece.startsWith(QLatin1String("banner")))
        defaults.setInteger(ADUtil::launchCountKey(), 50);
    ConsentInformation::shared().setConsentRequiredHere(false);
    // Every link counts as one that can be opened, and opening it reports success without doing
    // anything, so no browser or mail program is started from here.
    URLOpener::shared().setCanOpenHandler([](const QUrl&) { return true; });
    URLOpener::shared().setHandler([](const QUrl&, URLOpener::Completion done) { done(true); });

    auto made = MainCalendarViewController::viewController();
    MainCalendarViewController* screen = made.get();
    Window window;
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
    window.makeKeyAndVisible();
    // Lets the work queued by the first appearance finish, so that what is presented below comes
    // on top of a settled screen.
    DispatchQueue::main().runUntilIdle();

    if (piece == QLatin1String("share")) {
        screen->sendShiftFile();
    } else if (piece == QLatin1String("sheet")) {
        screen->sendShiftFile();
        // The share screen gets half a second to come up before its send button is pressed. If by
        // then no navigation controller is on top, or it shows another screen, nothing is pressed
        // and the window stays as it is.
        afterStart(0.5, [] {
            auto* navigation = Presenter::shared().topPresented<NavigationController>();
            if (auto* share = navigation ? dynamic_cast<ShareShiftViewController*>(navigation->topViewController())
                                         : nullptr)
                share->sendButtonTapped();
        });
    } else if (piece == QLatin1String("image")) {
        // The sheet is looked up straight after the call, so it has to be presented by then;
        // otherwise no file is written. Its first item must be a QImage, as std::get throws for
        // any other kind.
        screen->shareCalendarImage();
        if (auto* sheet = Presenter::shared().topPresented<ActivityViewController>())
            std::get<QImage>(sheet->activityItems().at(0)).save(arguments.value(1));
    } else if (piece == QLatin1String("mail")) {
        screen->sendMail();
    } else if (piece == QLatin1String("link-not-opened")) {
        // Called directly, because the handler set above reports success for every link and this
        // message would not come up by tapping one.
        ViewControllerConveniences::showNotOpened(
            *screen, QUrl(QStringLiteral("https://store.korvane.app/app/id6447180312?action=write-review")));
    } else if (piece == QLatin1String("banner-review")) {
        // The banner is due at 5 s, so at 5.7 s its first question is there to be answered. Yes
        // leads to the review question about half a second later, no to the feedback question.
        afterStart(5.7, [screen] { screen->reviewYesButtonTapped(); });
    } else if (piece == QLatin1String("banner-feedback")) {
        afterStart(5.7, [screen] { screen->reviewNoButtonTapped(); });
    } else if (piece != QLatin1String("news") && piece != QLatin1String("banner-enjoy")) {
        // Reached for an unknown or missing piece. It leaves with status 2 before the event loop
        // starts, so the window doesn't stay.
        std::fputs("usage: show_sharing share|sheet|image IMAGE.png|mail|link-not-opened|news|banner-enjoy|"
                   "banner-review|banner-feedback [--dark]\n",
                   stderr);
        return 2;
    }
    return application.exec();
}
