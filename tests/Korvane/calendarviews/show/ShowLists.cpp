// Shows the list calendar, the shift table or the dashboard, for looking at them on a real
// X server:
//   show_lists list|table|dashboard [--dark] [--snapshot PATH]
// The owner's first-run patterns are stamped over this month for six people (one without
// a name, one with a very long one, one Japanese), with coloured notes, emoji and a public
// holiday on a weekday. With --snapshot the dashboard writes the picture it would share.
// Runs in a throw-away home; the language follows KORVANE_LOCALE.
#include "Korvane/calendarviews/DashboardViewController.h"
#include "Korvane/calendarviews/ListCalendarViewController.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/TableSnapshot.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// The note belongs to the default user. colorIndex picks from noteColors(), where 0 means that no
// colour is set and the note keeps the one it was created with; any other value must be a valid
// index of that list, as at() does no range handling of its own.
void addNote(KVNDataController& data, int year, int month, int day, const QString& emoji, const QString& text,
             int colorIndex)
{
    KVNEvent* note = data.createNoteEventWithUser(data.defaultUser(), year, month, day, 0, emoji, 0, {}, text, false);
    if (colorIndex > 0)
        note->setColor(NoteEditViewController::noteColors().at(colorIndex));
}

// Builds the event field by field, since createEvent() takes no date. updateStartDate() takes no
// arguments and so has to come after year, month and day are set; called earlier it would not see
// them.
void addHoliday(KVNDataController& data, int year, int month, int day, const QString& name)
{
    KVNEvent* holiday = data.createEvent();
    holiday->setType(KVNEvent::EventTypeHoliday);
    holiday->setIsHoliday(true);
    holiday->setUser(data.defaultUser());
    holiday->setYear(year);
    holiday->setMonth(month);
    holiday->setDay(day);
    holiday->setNote(name);
    holiday->updateStartDate();
}

// Patterns have to exist before they can be stamped, and people before they can be given shifts,
// so the order here matters. The notes and the holiday go to the owner alone. Everything is saved
// once, at the end.
void fillMonth(KVNDataController& data)
{
    const Date today = Date::now();
    const int year = DateUtil::year(today), month = DateUtil::month(today);
    data.createInitialShiftPatterns();
    KVNUser* owner = data.defaultUser();
    // This is a list of its own, fetched before the long-named pattern exists, so that pattern is
    // appended by hand below; without that it would never be stamped. Appending it also means the
    // list can't be empty when its size is used as a divisor.
    QList<KVNShiftPattern*> patterns = data.shiftPatternsWithCompany(owner->defaultCompany());
    // A name too long for a square of the table.
    KVNShiftPattern* longName = data.createShiftPattern();
    longName->setName(QStringLiteral("Nachtschicht Station 4B"));
    longName->setFontColorHex(QStringLiteral("5856D6"));
    longName->setCompany(owner->defaultCompany());
    patterns << longName;
    owner->setName(QStringLiteral("Aiko"));
    QList<KVNUser*> people{owner};
    for (const QString& name : {QStringLiteral("Ken"), QString(), QStringLiteral("Maximilian Alexander Wolfgang"),
                                QString::fromUtf8("山田 花子"), QStringLiteral("Sam")})
        people << data.addUserWithName(name);
    // The day / 3 skips one pattern at every third day, so rows don't simply repeat in order, and
    // p shifts each person by one. For the owner days 1 to 4 give 1, 2, 4, 5; with five patterns
    // that is index 1, 2, 4, 0.
    for (int p = 0; p < people.size(); ++p)
        for (int day = 1; day <= DateUtil::daysInMonth(year, month); ++day)
            data.updateOrCreateShiftEventWithUser(people[p], patterns.at((day + day / 3 + p) % patterns.size()), year,
                                                  month, day);
    const bool japanese = KVNAppUtil::isJapaneseLanguage();
    addNote(data, year, month, 3, QString::fromUtf8("🎂🍻"),
            japanese ? QString::fromUtf8("誕生日会 19時から駅前のレストラン") : "Birthday party at 7 pm by the station",
            9);
    addNote(data, year, month, 8, QString::fromUtf8("🦷"), japanese ? QString::fromUtf8("歯医者") : "Dentist", 3);
    addNote(data, year, month, 12, QString::fromUtf8("✈️"), japanese ? QString::fromUtf8("✈️ 7時発") : QString::fromUtf8("Flight ✈️ at 7"), 0);
    addNote(data, year, month, 17, {}, japanese ? QString::fromUtf8("給料日") : "Payday", 0);
    // On the 1st this is 0, which is no day of this month, so the note is left out. It is also
    // left out on the 18th, because the 17th already carries the payday note.
    const int yesterday = DateUtil::day(today) - 1;
    if (yesterday > 0 && yesterday != 17)
        addNote(data, year, month, yesterday, {},
                japanese ? QString::fromUtf8("アレクサンドラと交代？") : "Swap with Alexandra?", 3);
    addHoliday(data, year, month, 9, japanese ? QString::fromUtf8("祝日") : "Holiday");
    data.save();
}

// Any other name, an empty one included, gives the list calendar, so a mistyped word shows the
// list instead of an error.
std::unique_ptr<ViewController> screenNamed(const QString& name)
{
    if (name == QStringLiteral("dashboard"))
        return DashboardViewController::viewController();
    if (name == QStringLiteral("table"))
        return ShiftTableViewController::viewController();
    return ListCalendarViewController::viewController();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application and the data controller are created, so that both start with the
    // throw-away home. The directory is declared first and therefore removed last, after the
    // window and the data are gone.
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    Window::applyInterfaceStyle(arguments.contains(QStringLiteral("--dark")) ? SystemColor::InterfaceStyle::Dark
                                                                             : SystemColor::InterfaceStyle::Light);
    auto data = KVNDataController::dataController();
    fillMonth(*data);

    auto screen = screenNamed(arguments.value(1));
    // The unique_ptr is moved into the navigation controller below, so a plain pointer is kept for
    // the cast further down. It owns nothing and is good only while the window holds the screen.
    ViewController* shown = screen.get();
    Window window;
    window.setRootViewController(std::make_unique<DefaultNavigationController>(std::move(screen)));
    window.makeKeyAndVisible();
    const qsizetype snapshot = arguments.indexOf(QStringLiteral("--snapshot"));
    // indexOf gives -1 when the option is absent. The cast gives null for the list and the table,
    // so for them --snapshot has no effect and the window just stays open.
    if (auto* dashboard = qobject_cast<DashboardViewController*>(shown); dashboard && snapshot > 0) {
        // Work that the screen queued while appearing has to run first, or the picture could be
        // taken before the table is filled. The event loop is not entered on this path.
        DispatchQueue::main().runUntilIdle();
        // The exit status tells a calling script whether the picture was written: 0 if saved, 1 if
        // not. value() gives an empty path when nothing follows the option.
        return TableSnapshot::imageOfWholeTable(*dashboard->tableView()).save(arguments.value(snapshot + 1)) ? 0 : 1;
    }
    return application.exec();
}
