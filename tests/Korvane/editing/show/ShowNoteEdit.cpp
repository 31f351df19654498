// Shows the note editor over the month pager, for looking at it on a real X server:
//   show_note_edit [--dark]
// The owner's first-run patterns are stamped over May 2024; the 15th holds a shift and a
// coloured note with two emoji, and its sheet is open. Runs in a throw-away home; the
// language follows KORVANE_LOCALE.
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {
constexpr int kYear = 2024;
constexpr int kMonth = 5;
constexpr int kDay = 15;

void fillMonth(KVNDataController& data)
{
    data.createInitialShiftPatterns();
    KVNUser* owner = data.defaultUser();
    const QList<KVNShiftPattern*> patterns = data.shiftPatternsWithCompany(owner->defaultCompany());
    for (int day = 1; day <= 31; ++day)
        data.updateOrCreateShiftEventWithUser(owner, patterns.at((day + 1) % patterns.size()), kYear, kMonth, day);
    const QString note = KVNAppUtil::isJapaneseLanguage()
        ? QString::fromUtf8("誕生日会 19時から\n駅前のレストラン")
        : QStringLiteral("Birthday party at 7 pm\nRestaurant by the station");
    KVNEvent* entry = data.createNoteEventWithUser(owner, kYear, kMonth, kDay, 0, QString::fromUtf8("🎂"), 0,
                                                   QString::fromUtf8("🍻"), note, false);
    entry->setColor(NoteEditViewController::noteColors().at(9));
    data.save();
}
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    Window::applyInterfaceStyle(application.arguments().contains(QStringLiteral("--dark"))
                                    ? SystemColor::InterfaceStyle::Dark
                                    : SystemColor::InterfaceStyle::Light);
    auto data = KVNDataController::dataController();
    fillMonth(*data);

    auto pager = std::make_unique<CalendarPageViewController>();
    pager->setUser(data->defaultUser());
    pager->setBaseYear(kYear);
    pager->setBaseMonth(kMonth);
    CalendarPageViewController* shownPager = pager.get();
    auto root = std::make_unique<ViewController>();
    root->embedChildViewController(std::move(pager), root->view(), QRectF(0, 40, Window::kWidth, Window::kHeight - 40));
    Window window;
    window.setRootViewController(std::move(root));
    window.makeKeyAndVisible();
    shownPager->showBaseMonth();
    NoteEditViewController::show(NoteEditViewController::viewController(), window.rootViewController(),
                                 data->defaultUser(), kYear, kMonth, kDay);
    return application.exec();
}
