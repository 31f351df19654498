#pragma once

#include "platform/ui/TableViewController.h"

#include <QPointer>
#include <QString>

#include <functional>

class Switch;
class QPushButton;
class UserDefaultsRepository;

// The options of mirroring the owner's entries into a device calendar: copy notes, copy
// alarms, copy shifts as all-day events, the target calendar (chosen on the calendar
// list) and where its file lives, a re-sync of everything and a support article on web
// calendars. A switch is
// stored as soon as it changes; mirrors follow at the next re-sync or change of an entry.
class CalSyncSettingsViewController : public TableViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("CalSyncSettingsViewController");
    // The row of the chosen calendar's file, under the calendar's name.
    static inline const QString kCalendarFileRow = QStringLiteral("CalSyncCalendarFile");

    CalSyncSettingsViewController();
    static void registerScene();

    Switch* syncMemoToCalSwitch() const { return syncMemoToCalSwitch_; }
    Switch* alarmSwitch() const { return alarmSwitch_; }
    Switch* syncAsAllDaySwitch() const { return syncAsAllDaySwitch_; }
    QPushButton* syncButton() const { return syncButton_; }
    static std::optional<IndexPath> indexPathForRowWithIdentifier(const QString& identifier);

    int numberOfSectionsInTableView(TableView& tableView) override;
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    Switch* makeSwitch(const std::function<void(bool)>& store);
    void configureCell(TableViewCell& cell, const QString& identifier);
    void showCalendarListIfAllowed();
    // The chosen calendar's file, or empty without a chosen calendar.
    QString calendarFilePath() const;
    void showCalendarFolder();
    void copyCalendarFilePath();
    void confirmResync();
    void resync();
    // What the screen shows once a re-sync has ended, whether or not it is still open.
    static void resyncEnded(const QPointer<CalSyncSettingsViewController>& screen,
                            const std::optional<QString>& error);

    UserDefaultsRepository& userDefaults_;
    Switch* syncMemoToCalSwitch_ = nullptr;
    Switch* alarmSwitch_ = nullptr;
    Switch* syncAsAllDaySwitch_ = nullptr;
    QPushButton* syncButton_ = nullptr;
};
