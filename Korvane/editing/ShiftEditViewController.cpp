/*
 * Drives a grouped form over a single shift pattern, writing most edits straight into the model
 * object while a snapshot taken at load makes them reversible. The cells are built once, when the
 * view loads, and resetTime() and resetAlarm() then copy the pattern's state into them after a
 * change. The time picker edits the same pattern object, whereas the alarm list and the colour
 * picker report back through delegate calls. Done, Cancel and the destructor all meet at the
 * finished_ flag, which decides whether the snapshot is still to be put back. Turning the alarm on
 * also starts an asynchronous permission check that can turn it off again.
 */
#include "Korvane/editing/ShiftEditViewController.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "Korvane/editing/TimePickerViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ColorPickerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <mutex>

namespace {
// Section numbers as used by the row count, the row height and cellAt(). Anything that is neither
// of these two is treated as the section of day off and alarm.
constexpr int kNameSection = 0;
constexpr int kTimeSection = 1;
constexpr int kNameRowHeight = 88;
constexpr int kDefaultDuration = 480;
constexpr int kDefaultBreakTime = 60;

Storyboard& mainStoryboard()
{
    return Storyboard::storyboardWithName(QStringLiteral("Main"));
}

// A time or alarm row looks and acts tappable only while it leads somewhere.
void setRowActive(TableViewCell* cell, bool active)
{
    cell->setAccessoryType(active ? TableViewCell::AccessoryType::DisclosureIndicator
                                  : TableViewCell::AccessoryType::None);
}
// What the pattern holds, shown without counting as the user's flip.
void showSwitchState(Switch* toggle, bool on)
{
    // Without the blocker a changed state would emit toggled and run the switch's handler. Opening
    // a pattern whose alarm is on would then ask for notification permission, because the handlers
    // are connected before the first state is shown.
    const QSignalBlocker quiet(toggle);
    toggle->setChecked(on);
}
} // namespace

ShiftEditViewController::ShiftEditViewController()
    : TableViewController(TableView::Style::Grouped), dataController_(KVNDataController::dataController())
{
}

ShiftEditViewController::~ShiftEditViewController()
{
    // The filter and the observer go first, so neither can call into an editor that is being torn
    // down. The body runs before the members are destroyed, so dataController_ is still there for
    // discardChanges(), which does nothing if Done or Cancel has already finished the editing.
    qApp->removeEventFilter(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    discardChanges();
}

void ShiftEditViewController::registerScene()
{
    // The flag is shared by all callers, so a repeated call returns without registering anything
    // again. The alarm segue leads to a scene that SelectValueViewController registers itself,
    // hence the call to it here.
    static std::once_flag once;
    std::call_once(once, [] {
        SelectValueViewController::registerScene();
        Storyboard& board = mainStoryboard();
        board.registerScene(kNavigationSceneIdentifier, [] {
            return std::make_unique<DefaultNavigationController>(std::make_unique<ShiftEditViewController>());
        });
        board.registerScene(TimePickerViewController::kSceneIdentifier,
                            [] { return std::make_unique<TimePickerViewController>(); });
        board.registerSegue(KVNSegueModalTimePicker, TimePickerViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Modal);
        board.registerSegue(KVNSeguePushSelectAlarmTime, SelectValueViewController::kSceneIdentifier,
                            Storyboard::SegueKind::Push);
    });
}

KVNShiftPattern* ShiftEditViewController::shiftPattern()
{
    // Only a pattern made here counts as new. One handed in through setShiftPattern() keeps
    // isNewPattern_ false, so discardChanges() restores it instead of deleting it.
    if (!shiftPattern_) {
        shiftPattern_ = makeDefaultShiftPattern();
        isNewPattern_ = true;
    }
    return shiftPattern_;
}

KVNUser* ShiftEditViewController::user()
{
    // The default user is looked up on first need and then kept. setUser() has to come before the
    // first read of an unset pattern, since the company is chosen at that moment.
    if (!user_)
        user_ = dataController_->defaultUser();
    return user_;
}

KVNShiftPattern* ShiftEditViewController::makeDefaultShiftPattern()
{
    // The pattern is created through the data controller before the user has confirmed anything,
    // which is why discardChanges() has to delete it when the editor is left without Done.
    KVNShiftPattern* pattern = dataController_->createShiftPattern();
    pattern->setStartTimeString(QStringLiteral("10:00"));
    pattern->setName(ViewControllerConveniences::localized("DefaultShiftName"));
    pattern->setDuration(kDefaultDuration);
    pattern->setBreakTime(kDefaultBreakTime);
    pattern->setFontColor(UIColorUtil::kvnRed());
    KVNCompany* company = user()->defaultCompany();
    pattern->setCompany(company);
    // The position is the number of patterns the company lists at this point: a count of 3 gives
    // position 3. Without a company it is 0.
    pattern->setPosition(company ? int(company->shiftPatterns().size()) : 0);
    return pattern;
}

void ShiftEditViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    // The observer holds a QPointer rather than a plain this, because the handler passes it on to
    // callbacks that may run after the editor is gone.
    NotificationCenter::defaultCenter().addObserver(
        this, KVNNotificationSettingsChanged, [editor = QPointer<ShiftEditViewController>(this)](const Notification&) {
            kvnNotificationSettingsChanged(editor);
        });
    // This call fills shiftPattern_, which the other methods then use without a null check. The
    // snapshot must be taken before any control can change the pattern; a pattern swapped in later
    // would be compared with, and restored to, the values of the earlier one.
    original_ = valuesOf(*shiftPattern());
    makeCells();
    // Cells and their labels take presses themselves: only the application sees them all.
    qApp->installEventFilter(this);
    nameTextField_->setText(shiftPattern_->name());
    applyNameStyle();
    // Captions need the cells, so this has to follow makeCells().
    setCaptions();
    navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(ViewControllerConveniences::localized("Cancel"),
                                                                   BarButtonItem::Style::Plain,
                                                                   [this](BarButtonItem&) { cancelButtonTapped(); }));
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(ViewControllerConveniences::localized("Done"),
                                                                    BarButtonItem::Style::Done,
                                                                    [this](BarButtonItem&) { doneButtonTapped(); }));
    // The times are filled in by viewWillAppear(). The alarm rows need no refresh there, because
    // the methods of this class that change the alarm update the rows themselves.
    resetAlarm();
}

void ShiftEditViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // The time picker changed the pattern while it covered the editor.
    resetTime();
}

void ShiftEditViewController::makeCells()
{
    // The cells are fixed members and are not recycled: cellAt() hands out the same objects each
    // time. The table view becomes their parent and so their owner, and the QPointer members turn
    // null if it deletes them first.
    makeNameCell();
    auto valueCell = [this] { return new TableViewCell(TableViewCell::Style::Value1); };
    startTimeCell_ = valueCell();
    endTimeCell_ = valueCell();
    workTimeCell_ = valueCell();
    breakTimeCell_ = valueCell();
    holidayCell_ = valueCell();
    alarmCell_ = valueCell();
    alarmTimeCell_ = valueCell();
    for (TableViewCell* cell : {startTimeCell_.data(), endTimeCell_.data(), workTimeCell_.data(), breakTimeCell_.data(),
                                holidayCell_.data(), alarmCell_.data(), alarmTimeCell_.data()})
        cell->setParent(tableView());
    holidaySwitch_ = addSwitch(holidayCell_);
    alarmSwitch_ = addSwitch(alarmCell_);
    // From here on a flip writes to the pattern, so code that merely shows a state must go through
    // showSwitchState().
    connect(holidaySwitch_, &Switch::toggled, this, &ShiftEditViewController::holidaySwitchChanged);
    connect(alarmSwitch_, &Switch::toggled, this, &ShiftEditViewController::alarmSwitchChanged);
}

void ShiftEditViewController::makeNameCell()
{
    shiftNameCell_ = new TableViewCell(TableViewCell::Style::Default);
    shiftNameCell_->setParent(tableView());
    // The name cell stacks two lines, the caption with the colour button above and the text field
    // below, which is why it has a row height of its own. Adding the widgets to the layout gives
    // them the content view as parent.
    auto* layout = new QVBoxLayout(shiftNameCell_->contentView());
    layout->setContentsMargins(16, 6, 16, 6);
    auto* firstLine = new QHBoxLayout;
    shiftNameLabel_ = new QLabel;
    frontColorButton_ = new QPushButton;
    frontColorButton_->setFlat(true);
    frontColorButton_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::systemBlue().name()));
    firstLine->addWidget(shiftNameLabel_);
    firstLine->addStretch();
    firstLine->addWidget(frontColorButton_);
    nameTextField_ = new QLineEdit;
    nameTextField_->setFrame(false);
    // The same size as the captions of the other rows.
    const QFont font = shiftNameCell_->textLabel()->font();
    for (QWidget* text : std::initializer_list<QWidget*>{shiftNameLabel_, nameTextField_, frontColorButton_})
        text->setFont(font);
    layout->addLayout(firstLine);
    layout->addWidget(nameTextField_);
    connect(frontColorButton_, &QPushButton::clicked, this, &ShiftEditViewController::colorButtonTapped);
    // Return ends the typing, as the keyboard's return key does.
    connect(nameTextField_, &QLineEdit::returnPressed, this, [this] { nameTextField_->clearFocus(); });
}

Switch* ShiftEditViewController::addSwitch(TableViewCell* cell)
{
    auto* layout = new QHBoxLayout(cell->contentView());
    layout->setContentsMargins(16, 0, 16, 0);
    // The stretch takes up the free width and pushes the switch to the trailing edge, clear of the
    // caption.
    layout->addStretch();
    auto* toggle = new Switch;
    layout->addWidget(toggle);
    return toggle;
}

void ShiftEditViewController::setCaptions()
{
    nameTextField_->setPlaceholderText(ViewControllerConveniences::localized("ShiftNamePlaceholder"));
    shiftNameLabel_->setText(ViewControllerConveniences::localized("ShiftName"));
    startTimeCell_->textLabel()->setText(ViewControllerConveniences::localized("StartTime"));
    endTimeCell_->textLabel()->setText(ViewControllerConveniences::localized("EndTime"));
    workTimeCell_->textLabel()->setText(ViewControllerConveniences::localized("WorkTime"));
    breakTimeCell_->textLabel()->setText(ViewControllerConveniences::localized("BreakTime"));
    holidayCell_->textLabel()->setText(ViewControllerConveniences::localized("DayOff"));
    alarmCell_->textLabel()->setText(ViewControllerConveniences::localized("Alarm"));
    alarmTimeCell_->textLabel()->setText(ViewControllerConveniences::localized("AlarmTime"));
    frontColorButton_->setText(ViewControllerConveniences::localized("ShowColorChange"));
    setTitle(ViewControllerConveniences::localized("ShiftPatternEdit"));
}

int ShiftEditViewController::numberOfSectionsInTableView(TableView&)
{
    return 3;
}

int ShiftEditViewController::tableViewNumberOfRowsInSection(TableView&, int section)
{
    // One, four and three rows, eight in all. These counts must match the arrays in cellAt().
    return section == kNameSection ? 1 : section == kTimeSection ? 4 : 3;
}

TableViewCell* ShiftEditViewController::cellAt(const IndexPath& indexPath) const
{
    if (indexPath.section == kNameSection)
        return shiftNameCell_;
    // The order of the array is the order on screen, and it differs from the order of creation:
    // row 2 is the break and row 3 the working time. A row beyond the array makes at() throw
    // std::out_of_range.
    if (indexPath.section == kTimeSection)
        return std::array{startTimeCell_.data(), endTimeCell_.data(), breakTimeCell_.data(), workTimeCell_.data()}.at(
            size_t(indexPath.row));
    return std::array{holidayCell_.data(), alarmCell_.data(), alarmTimeCell_.data()}.at(size_t(indexPath.row));
}

TableViewCell* ShiftEditViewController::tableViewCellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return cellAt(indexPath);
}

double ShiftEditViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return indexPath.section == kNameSection ? kNameRowHeight : -1;
}

void ShiftEditViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Rows are recognised by their cell, not by their number, so reordering cellAt() needs no
    // change here. The working time is a result of the other values and opens nothing, and on a
    // day off the three time rows do nothing either.
    TableViewCell* cell = cellAt(indexPath);
    const bool timeRow = cell == startTimeCell_ || cell == endTimeCell_ || cell == breakTimeCell_;
    if (timeRow && !shiftPattern_->isHoliday())
        triggerSegueWithIdentifier(KVNSegueModalTimePicker, cell);
    else if (cell == alarmTimeCell_)
        triggerSegueWithIdentifier(KVNSeguePushSelectAlarmTime, cell);
    // Runs for every row, so that a row which opens nothing does not stay highlighted.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

bool ShiftEditViewController::shouldPerformSegueWithIdentifier(const QString& identifier, QObject*)
{
    // Holds back only the alarm time list, and only while the alarm is off; any other identifier
    // passes.
    return identifier != KVNSeguePushSelectAlarmTime || shiftPattern_->alarm();
}

void ShiftEditViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    // The picker gets the pattern itself, not a copy, so its edits are already in place when the
    // editor appears again. The sender is the cell passed to triggerSegueWithIdentifier(), and
    // whatever is neither start nor end counts as the break. A further time row would need its own
    // case.
    if (auto* picker = qobject_cast<TimePickerViewController*>(segue.destinationViewController())) {
        picker->setShiftPattern(shiftPattern_);
        picker->setType(sender == startTimeCell_     ? TimePickerViewControllerType::startTime
                            : sender == endTimeCell_ ? TimePickerViewControllerType::endTime
                                                     : TimePickerViewControllerType::breakTime);
        return;
    }
    if (segue.identifier() == KVNSeguePushSelectAlarmTime) {
        auto* values = static_cast<SelectValueViewController*>(segue.destinationViewController());
        // The list knows only titles and a row number. The chosen row comes back through
        // selectedAt(), which turns it into minutes again.
        values->setTitles(KVNShiftPattern::localizedAlarmTimeStrings());
        values->setSelectedIndex(quint64(KVNShiftPattern::indexOfAlarmTime(shiftPattern_->alarmMinute())));
        values->setTitle(ViewControllerConveniences::localized("AlarmTime"));
        values->setDelegate(this);
    }
}

void ShiftEditViewController::resetTime()
{
    // A day off only hides the times: the rows read 0:00 and lose their arrow, while the pattern
    // keeps its values. Switching the day off back again shows the earlier times.
    const bool dayOff = shiftPattern_->isHoliday();
    showSwitchState(holidaySwitch_, dayOff);
    for (TableViewCell* cell : {startTimeCell_.data(), endTimeCell_.data(), breakTimeCell_.data()})
        setRowActive(cell, !dayOff);
    const QString none = QStringLiteral("0:00");
    startTimeCell_->detailTextLabel()->setText(dayOff ? none : shiftPattern_->formattedStartTimeString());
    endTimeCell_->detailTextLabel()->setText(dayOff ? none : shiftPattern_->formattedEndTimeString());
    breakTimeCell_->detailTextLabel()->setText(dayOff ? none : shiftPattern_->breaktimeString());
    workTimeCell_->detailTextLabel()->setText(dayOff ? none : shiftPattern_->workingTimeString());
}

void ShiftEditViewController::resetAlarm()
{
    const bool alarm = shiftPattern_->alarm();
    // Also called after the pattern's alarm was changed in code, as in refuseAlarm(), so the
    // switch has to follow the pattern without triggering its handler.
    showSwitchState(alarmSwitch_, alarm);
    setRowActive(alarmTimeCell_, alarm);
    alarmTimeCell_->detailTextLabel()->setText(alarm ? shiftPattern_->localizedAlarmTimeString()
                                                     : ViewControllerConveniences::localized("None"));
}

void ShiftEditViewController::holidaySwitchChanged(bool on)
{
    shiftPattern_->setIsHoliday(on);
    resetTime();
}

void ShiftEditViewController::alarmSwitchChanged(bool on)
{
    // The alarm is set at once, before the permission is known. If it turns out to be refused,
    // refuseAlarm() takes it back later, so the row may look active for a moment.
    shiftPattern_->setAlarm(on);
    if (on)
        askForNotificationPermission();
    resetAlarm();
}

void ShiftEditViewController::askForNotificationPermission()
{
    // Runs on the notification centre's queue; the answer comes back as a broadcast.
    UserNotificationCenter::current().getNotificationSettings([](NotificationSettings settings) {
        // With permission already given, nothing is broadcast and the alarm stays as set.
        // Otherwise the request's own answer is ignored and the broadcast makes the observer read
        // the settings afresh.
        if (settings.authorizationStatus == NotificationAuthorizationStatus::Authorized)
            return;
        UserNotificationCenter::current().requestAuthorization(
            NotificationAuthorizationOptions::Alert | NotificationAuthorizationOptions::Sound,
            [](bool, std::optional<QString>) {
                NotificationCenter::defaultCenter().post(KVNNotificationSettingsChanged);
            });
    });
}

void ShiftEditViewController::kvnNotificationSettingsChanged(const QPointer<ShiftEditViewController>& editor)
{
    // Heard on the thread that answered the request: the editor is touched only on the main queue.
    UserNotificationCenter::current().getNotificationSettings([editor](NotificationSettings settings) {
        if (settings.authorizationStatus == NotificationAuthorizationStatus::Authorized)
            return;
        // The pointer is tested again inside the block, because the editor can be closed between
        // queueing and running it.
        DispatchQueue::main().async(editor.data(), [editor] {
            if (editor)
                editor->refuseAlarm();
        });
    });
}

void ShiftEditViewController::refuseAlarm()
{
    // The pattern is changed before resetAlarm() reads it. The alert then offers the way to the
    // app settings; its cancel action has no handler, since the alarm is already off.
    shiftPattern_->setAlarm(false);
    resetAlarm();
    auto alert = AlertController::alertControllerWithTitle(
        ViewControllerConveniences::localized("NotificationsNotAllowed"),
        ViewControllerConveniences::localized("PleaseAllowNotifications"), AlertController::Style::Alert);
    alert->addAction({ViewControllerConveniences::localized("GoToSettings"), AlertController::Action::Style::Default,
                      [] { KVNAppUtil::openAppSettings(); }});
    alert->addAction({ViewControllerConveniences::localized("Cancel"), AlertController::Action::Style::Cancel, {}});
    presentViewController(std::move(alert), true);
}

void ShiftEditViewController::colorButtonTapped()
{
    auto picker = std::make_unique<ColorPickerViewController>();
    picker->setDelegate(this);
    picker->setSelectedColor(shiftPattern_->fontColor());
    presentViewController(std::move(picker), true);
}

void ShiftEditViewController::colorPickerViewControllerDidSelectColor(ColorPickerViewController& picker)
{
    // Each selection is stored as it is made, so closing the picker has nothing left to hand over.
    shiftPattern_->setFontColor(picker.selectedColor());
    applyNameStyle();
}

// The name in the pattern's colour on the screen's own background, so the field reads as part
// of its row in light and dark alike.
void ShiftEditViewController::applyNameStyle()
{
    // Only the text on screen uses the colour worked out against the background. The pattern keeps
    // exactly the colour that was picked.
    const QColor background = SystemColor::secondarySystemBackground();
    nameTextField_->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }")
            .arg(ReadableColor::textColor(shiftPattern_->fontColor(), background).name(), background.name()));
}

void ShiftEditViewController::colorPickerViewControllerDidFinish(ColorPickerViewController&)
{
    std::puts("Color picker has been closed");
}

void ShiftEditViewController::selectedAt(quint64 index)
{
    // The row indexes alarmTimeValues(), so that list and the titles given in prepareForSegue()
    // must keep the same order and length.
    shiftPattern_->setAlarmMinute(KVNShiftPattern::alarmTimeValues().value(qsizetype(index)));
    alarmTimeCell_->detailTextLabel()->setText(shiftPattern_->localizedAlarmTimeString());
}

void ShiftEditViewController::doneButtonTapped()
{
    // The name is read from the field only here, not while typing. "  Early  " is stored as
    // "Early", and a name of nothing but spaces shows the error and leaves the editor open with
    // the pattern's name untouched.
    const QString name = nameTextField_->text().trimmed();
    if (name.isEmpty()) {
        ProgressHUD::showErrorWithStatus(ViewControllerConveniences::localized("PleaseInputShiftName"));
        return;
    }
    shiftPattern_->setName(name);
    // Re-applying the pattern rewrites every entry stamped with it (and queues a calendar
    // update for each): only worth it when something changed.
    if (hasChanges())
        dataController_->updateShiftPattern(shiftPattern_);
    // Saving and the calendar broadcast happen even when nothing changed; only the re-applying
    // above is skipped.
    dataController_->saveToPersistentStore(ViewControllerConveniences::localized("ShiftPatternNotSaved"));
    // Must be set before the editor goes away, or the destructor would put the old values back
    // into the pattern just saved.
    finished_ = true;
    view()->endEditing(true);
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar, this);
    close();
}

bool ShiftEditViewController::hasChanges() const
{
    // A new pattern has no earlier state worth comparing, so it always counts as changed. Setting
    // a value and then setting it back counts as no change, because values are compared and not
    // edits.
    return isNewPattern_ || !original_ || valuesOf(*shiftPattern_) != *original_;
}

bool ShiftEditViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of the whole application, so the cheap tests come first. Presses
    // outside this view are ignored, as are those on the field or its children, where the cursor
    // is being placed.
    if (event->type() == QEvent::MouseButtonPress && nameTextField_ && nameTextField_->hasFocus()) {
        auto* pressed = qobject_cast<QWidget*>(watched);
        if (pressed && view()->isAncestorOf(pressed) && pressed != nameTextField_
            && !nameTextField_->isAncestorOf(pressed))
            view()->endEditing(true);
    }
    // The press is not swallowed here: the button or row under it still reacts after the typing
    // has ended.
    return TableViewController::eventFilter(watched, event);
}

void ShiftEditViewController::cancelButtonTapped()
{
    discardChanges();
    close();
}

void ShiftEditViewController::close()
{
    if (NavigationController* navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

void ShiftEditViewController::discardChanges()
{
    // Makes the method take effect once: Cancel calls it, and the destructor calls it again. A
    // second run would delete a new pattern twice.
    if (finished_ || !shiftPattern_)
        return;
    finished_ = true;
    // A new pattern is removed from the context altogether. An existing one gets its snapshot
    // back, and if the view never loaded there is no snapshot and it is left alone.
    if (isNewPattern_)
        dataController_->managedObjectContext()->deleteObject(shiftPattern_);
    else if (original_)
        restore(*shiftPattern_, *original_);
}

ShiftEditViewController::EditableValues ShiftEditViewController::valuesOf(const KVNShiftPattern& pattern)
{
    // The values are matched by position, so their order must be that of the members of
    // EditableValues. A new editable value has to be added there, here and in restore(); if it
    // were missing, Cancel would keep its change and hasChanges() would overlook it.
    return {pattern.name(),  pattern.startTimeString(), pattern.duration(),  pattern.breakTime(),
            pattern.alarm(), pattern.alarmMinute(),     pattern.isHoliday(), pattern.fontColorHex()};
}

void ShiftEditViewController::restore(KVNShiftPattern& pattern, const EditableValues& values)
{
    pattern.setName(values.name);
    pattern.setStartTimeString(values.startTimeString);
    pattern.setDuration(values.duration);
    pattern.setBreakTime(values.breakTime);
    pattern.setAlarm(values.alarm);
    pattern.setAlarmMinute(values.alarmMinute);
    pattern.setIsHoliday(values.isHoliday);
    pattern.setFontColorHex(values.fontColorHex);
}
