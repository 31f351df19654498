/*
 * Lets the user pick the calendar that entries are mirrored into, turn mirroring off, or create a
 * new calendar. The supplier's calendars are sorted by source into calendars_, which backs the
 * second section; the first section is the single row for no calendar. A tapped row and a newly
 * created calendar both end in chooseCalendar(), which hands the choice to the sync manager and
 * leaves the screen. Calendar access is requested at each appearance, and a refusal closes the
 * screen.
 */
#include "Korvane/settings/SelectCalendarViewController.h"

#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <mutex>

namespace {

QString localized(const char* key)
{
    return ViewControllerConveniences::localized(key);
}

// A calendar without a source carries a source with no identifier.
bool hasSource(const EventCalendar& calendar)
{
    return !calendar.source().sourceIdentifier().isEmpty();
}

QString typeName(CalendarType type)
{
    // Without a default case the compiler can warn when a new calendar type is not handled here;
    // the return below covers a value outside the listed ones.
    switch (type) {
    case CalendarType::Local: return localized("EKCalendarTypeLocal");
    case CalendarType::CalDAV: return localized("EKCalendarTypeCalDAV");
    case CalendarType::Exchange: return localized("EKCalendarTypeExchange");
    case CalendarType::Subscription: return localized("EKCalendarTypeSubscription");
    case CalendarType::Birthday: return localized("EKCalendarTypeBirthday");
    }
    return {};
}

} // namespace

SelectCalendarViewController::SelectCalendarViewController(CalendarSupplier supplier)
    : TableViewController(TableView::Style::Grouped), supplier_(std::move(supplier))
{
    // Calling an empty std::function throws, so a missing supplier is replaced by one that asks
    // the sync manager each time the list is read.
    if (!supplier_)
        supplier_ = [] { return KVNCalSyncManager::sharedManager().editableCalendars(); };
}

void SelectCalendarViewController::registerScene()
{
    // The flag lets registerScene() be called repeatedly, even from several threads, while the
    // scene is registered once.
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard::storyboardWithName(QStringLiteral("Main")).registerScene(kSceneIdentifier, [] {
            return std::make_unique<SelectCalendarViewController>();
        });
    });
}

std::vector<EventCalendar> SelectCalendarViewController::sortedBySource(std::vector<EventCalendar> calendars)
{
    // The sort is stable, so calendars of one source keep the supplier's order: sources B, A, B
    // for calendars 1, 2, 3 give 2, 1, 3. QString compares by character code, so capitals come
    // before small letters.
    std::stable_sort(calendars.begin(), calendars.end(), [](const EventCalendar& a, const EventCalendar& b) {
        return a.source().title() < b.source().title();
    });
    return calendars;
}

// The type's name stands in where there is no source to name.
QString SelectCalendarViewController::detailText(const EventCalendar& calendar)
{
    return hasSource(calendar) ? calendar.source().title() : typeName(calendar.type());
}

void SelectCalendarViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    setTitle(localized("SelectCalendar"));
    // The cells must be registered before the list is read below, because the table dequeues them
    // by this identifier. Value1 provides the detail label that shows the source.
    tableView()->registerCellForReuseIdentifier(
        kCellIdentifier, [] { return std::make_unique<TableViewCell>(TableViewCell::Style::Value1, kCellIdentifier); });
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(QStringLiteral("+"), BarButtonItem::Style::Plain,
                                                                    [this](BarButtonItem&) { addButtonTapped(); }));
    readCalendars();
}

// The row count and the cells both read calendars_, so the table must reload whenever it is
// replaced.
void SelectCalendarViewController::readCalendars()
{
    calendars_ = sortedBySource(supplier_());
    tableView()->reloadData();
}

void SelectCalendarViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // The answer may come after the screen is gone, so the block holds a QPointer and does nothing
    // once that is null.
    KVNCalSyncManager::sharedManager().getAuthorizationWithBlock(
        [screen = QPointer<SelectCalendarViewController>(this)](bool granted, std::optional<QString>) {
            if (!screen || granted)
                return;
            // The navigation controller is fetched before the pop, since the screen may no longer
            // have one, or even exist, afterwards. The error then goes to the controller that is
            // on top after the pop.
            ViewController* below = screen->navigationController();
            screen->navigationController()->popViewControllerAnimated(true);
            if (auto* options = static_cast<NavigationController*>(below)->topViewController())
                ViewControllerConveniences::showCalendarAccessError(*options);
        });
}

int SelectCalendarViewController::numberOfSectionsInTableView(TableView&)
{
    return 2;
}

int SelectCalendarViewController::tableViewNumberOfRowsInSection(TableView&, int section)
{
    return section == 0 ? 1 : int(calendars_.size());
}

TableViewCell* SelectCalendarViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                            const IndexPath& indexPath)
{
    TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // The target is read anew for each cell, so a reload shows the current choice.
    const std::optional<QString> target = UserDefaultsRepository::shared().calSyncCalendarID();
    bool chosen = false;
    if (indexPath.section == 0) {
        cell->textLabel()->setText(localized("NotSync"));
        // Having no stored target is itself a choice, and it is this row that gets the checkmark
        // for it.
        chosen = !target.has_value();
    } else if (indexPath.row < int(calendars_.size())) {
        const EventCalendar& calendar = calendars_[indexPath.row];
        cell->textLabel()->setText(calendar.title());
        cell->detailTextLabel()->setText(detailText(calendar));
        // An absent target equals no identifier, so no calendar is marked then. A target that is
        // not in the list leaves every row unmarked.
        chosen = target == calendar.calendarIdentifier();
    }
    // Set in both cases so that a reused cell does not keep an earlier checkmark.
    cell->setAccessoryType(chosen ? TableViewCell::AccessoryType::Checkmark : TableViewCell::AccessoryType::None);
    return cell;
}

void SelectCalendarViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0)
        chooseCalendar(std::nullopt);
    else if (indexPath.row < int(calendars_.size()))
        chooseCalendar(calendars_[indexPath.row]);
}

// Passing no calendar clears the sync target. Both ways of choosing come through here, so storing
// the choice and leaving the screen stay together.
void SelectCalendarViewController::chooseCalendar(const std::optional<EventCalendar>& calendar)
{
    KVNCalSyncManager::sharedManager().setSyncCalendar(calendar);
    navigationController()->popViewControllerAnimated(true);
}

void SelectCalendarViewController::addButtonTapped()
{
    askForNewCalendarName({});
}

// The typed text is a parameter so that a failed attempt can open the prompt again with the name
// still in it; the add button starts with an empty one.
void SelectCalendarViewController::askForNewCalendarName(const QString& typed)
{
    auto alert = AlertController::alertControllerWithTitle(
        localized("CreateNewCalendar"), localized("InputNewCalendarName"), AlertController::Style::Alert);
    alert->addTextFieldWithConfigurationHandler([typed](QLineEdit& field) {
        field.setPlaceholderText(localized("InputCalendar"));
        field.setText(typed);
    });
    // The reference is taken now because the alert is moved away below. The field is read when OK
    // is tapped, not when the action is made.
    AlertController& shown = *alert;
    alert->addAction({localized("OK"), AlertController::Action::Style::Default,
                      [this, &shown] { createCalendarNamed(shown.textFields().front()->text()); }});
    alert->addAction({localized("Cancel"), AlertController::Action::Style::Cancel, [] {}});
    presentViewController(std::move(alert), true);
}

// A blank name never becomes a calendar (nor the target): the user is asked for one. A
// calendar is named as typed less the spaces around it; when it cannot be made, the user is
// told and asked again with the typed name still in the field.
void SelectCalendarViewController::createCalendarNamed(const QString& typed)
{
    const QString title = typed.trimmed();
    // A name of spaces trims to nothing and ends here with a message, before the sync manager is
    // asked to create anything.
    if (title.isEmpty()) {
        ProgressHUD::showErrorWithStatus(localized("CalendarNameEmpty"));
        return;
    }
    QString error;
    const std::optional<EventCalendar> calendar = KVNCalSyncManager::sharedManager().createNewCalendar(
        title, SystemColor::systemRed(), std::nullopt, &error);
    if (!calendar) {
        ProgressHUD::showErrorWithStatus(localized("CreateNewCalendarError"));
        // The untrimmed text goes back into the field, so the user finds exactly what was typed.
        // The return leaves the sync target as it was.
        askForNewCalendarName(typed);
        return;
    }
    chooseCalendar(calendar);
    readCalendars();
}
