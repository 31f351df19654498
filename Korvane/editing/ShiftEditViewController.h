#pragma once

#include "Korvane/editing/SelectValueViewControllerDelegate.h"
#include "platform/ui/ColorPickerViewControllerDelegate.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <memory>
#include <optional>

class KVNDataController;
class KVNShiftPattern;
class KVNUser;

// Edits one shift pattern: name and text colour, start and end time (the duration follows),
// break, day off and alarm with its lead time. Every change goes into the pattern at once;
// Done checks the name, saves and announces KVNNotificationUpdateCalendar. Leaving by
// Cancel (or any other way than Done) takes every change back and drops a new pattern, so
// nothing half-edited reaches the store with a later save.
//
// Scene "ShiftEditNavigationController" of the storyboard "Main": the editor inside a
// navigation controller, presented by the pattern list (KVNSegueModalShiftEdit).
class ShiftEditViewController : public TableViewController,
                                public SelectValueViewControllerDelegate,
                                public ColorPickerViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kNavigationSceneIdentifier = QStringLiteral("ShiftEditNavigationController");
    static inline const QString KVNSegueModalTimePicker = QStringLiteral("KVNSegueModalTimePicker");
    static inline const QString KVNSeguePushSelectAlarmTime = QStringLiteral("KVNSeguePushSelectAlarmTime");

    ShiftEditViewController();
    ~ShiftEditViewController() override;

    // Registers the editor's scene, the time picker's and their segues (once).
    static void registerScene();

    // Set before the view loads; the first read of an unset pattern makes a new one with
    // the defaults in the default company of user().
    KVNShiftPattern* shiftPattern();
    void setShiftPattern(KVNShiftPattern* shiftPattern) { shiftPattern_ = shiftPattern; }
    // Whose list asked for the editor: a new pattern joins this person's default company
    // (the owner unless set).
    KVNUser* user();
    void setUser(KVNUser* user) { user_ = user; }

    QLineEdit* nameTextField() const { return nameTextField_.data(); }
    QPushButton* frontColorButton() const { return frontColorButton_.data(); }
    Switch* holidaySwitch() const { return holidaySwitch_.data(); }
    Switch* alarmSwitch() const { return alarmSwitch_.data(); }
    TableViewCell* startTimeCell() const { return startTimeCell_.data(); }
    TableViewCell* endTimeCell() const { return endTimeCell_.data(); }
    TableViewCell* workTimeCell() const { return workTimeCell_.data(); }
    TableViewCell* breakTimeCell() const { return breakTimeCell_.data(); }
    TableViewCell* alarmTimeCell() const { return alarmTimeCell_.data(); }

    int numberOfSectionsInTableView(TableView& tableView) override;
    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return false; }

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

    void selectedAt(quint64 index) override;
    void colorPickerViewControllerDidSelectColor(ColorPickerViewController& picker) override;
    void colorPickerViewControllerDidFinish(ColorPickerViewController& picker) override;

    void doneButtonTapped();
    void cancelButtonTapped();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A press anywhere in the editor but on the name field ends the name's editing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasChanges() const;
    void applyNameStyle();
    // What the user can change, to take it back when the editor is left without Done.
    struct EditableValues {
        QString name;
        QString startTimeString;
        int duration = 0;
        int breakTime = 0;
        bool alarm = false;
        int alarmMinute = 0;
        bool isHoliday = false;
        QString fontColorHex;
        bool operator==(const EditableValues&) const = default;
    };
    static EditableValues valuesOf(const KVNShiftPattern& pattern);
    static void restore(KVNShiftPattern& pattern, const EditableValues& values);

    KVNShiftPattern* makeDefaultShiftPattern();
    void makeCells();
    void makeNameCell();
    Switch* addSwitch(TableViewCell* cell);
    void setCaptions();
    void resetTime();
    void resetAlarm();
    void holidaySwitchChanged(bool on);
    void alarmSwitchChanged(bool on);
    void askForNotificationPermission();
    static void kvnNotificationSettingsChanged(const QPointer<ShiftEditViewController>& editor);
    void refuseAlarm();
    void colorButtonTapped();
    void discardChanges();
    void close();
    TableViewCell* cellAt(const IndexPath& indexPath) const;

    std::unique_ptr<KVNDataController> dataController_;
    KVNShiftPattern* shiftPattern_ = nullptr;
    KVNUser* user_ = nullptr;
    bool isNewPattern_ = false;
    bool finished_ = false;
    std::optional<EditableValues> original_;

    QPointer<TableViewCell> shiftNameCell_;
    QPointer<QLabel> shiftNameLabel_;
    QPointer<QLineEdit> nameTextField_;
    QPointer<QPushButton> frontColorButton_;
    QPointer<TableViewCell> startTimeCell_;
    QPointer<TableViewCell> endTimeCell_;
    QPointer<TableViewCell> workTimeCell_;
    QPointer<TableViewCell> breakTimeCell_;
    QPointer<TableViewCell> holidayCell_;
    QPointer<Switch> holidaySwitch_;
    QPointer<TableViewCell> alarmCell_;
    QPointer<Switch> alarmSwitch_;
    QPointer<TableViewCell> alarmTimeCell_;
};
