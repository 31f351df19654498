#pragma once

#include "platform/eventstore/EventCalendar.h"
#include "platform/ui/TableViewController.h"

#include <functional>
#include <vector>

// Chooses the device calendar the owner's entries are mirrored into: "don't sync" first,
// then every writable calendar by source. A choice (a birthday calendar stops the sync like
// "don't sync") or a new calendar made here returns to the options.
class SelectCalendarViewController : public TableViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("SelectCalendarViewController");
    static inline const QString kCellIdentifier = QStringLiteral("CalendarNameCell");
    using CalendarSupplier = std::function<std::vector<EventCalendar>()>;

    // The calendars come from the sync manager's writable ones unless a supplier is given.
    explicit SelectCalendarViewController(CalendarSupplier supplier = {});
    static void registerScene();

    // Stable by the source's title: calendars of one source keep the store's order.
    static std::vector<EventCalendar> sortedBySource(std::vector<EventCalendar> calendars);
    // A calendar's detail text: its source's title, or its type's name without a source.
    static QString detailText(const EventCalendar& calendar);

    const std::vector<EventCalendar>& calendars() const { return calendars_; }
    void addButtonTapped();

    int numberOfSectionsInTableView(TableView& tableView) override;
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void readCalendars();
    void askForNewCalendarName(const QString& typed);
    void createCalendarNamed(const QString& typed);
    void chooseCalendar(const std::optional<EventCalendar>& calendar);

    CalendarSupplier supplier_;
    std::vector<EventCalendar> calendars_;
};
