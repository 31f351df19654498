/*
 * Drives the shift pattern editor with simulated clicks, keys and drags, then checks both what its
 * rows show and what the pattern holds. A test stores a pattern, opens the pattern list in a
 * window and reaches the editor from there, while the fixture keeps plain pointers to the screens
 * on the way. Work posted to the main queue runs only when a test drains it, so the helpers do
 * that after a tap and before reading results. Messages and alerts are read from the shared
 * Presenter, whose history must be cleared before a test relies on it.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "Korvane/editing/ShiftEditViewController.h"
#include "Korvane/editing/ShiftPatternListViewController.h"
#include "Korvane/editing/TimePickerViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/URLOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ColorPickerViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PickerWheelView.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QTest>
#include <QTime>
#include <QToolButton>

namespace {

QString localized(const char* key)
{
    return Bundle::mainBundle().localizedString(QString::fromLatin1(key));
}

constexpr int kTimeSection = 1;
const IndexPath kStartRow{kTimeSection, 0};
const IndexPath kEndRow{kTimeSection, 1};
const IndexPath kBreakRow{kTimeSection, 2};

// The editor as a user reaches it: from the pattern list, by its add button or a row.
class ShiftEditTest : public KorvaneStoreFixture {
protected:
    // Animations, the Presenter's history and the HUD are shared by the whole process, so they are
    // put into a known state here. Without clearing the history, lastHUD() could return a message
    // from an earlier test. The initial patterns are created last, once the base fixture has set
    // up the store.
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        ProgressHUD::dismiss();
        controller.createInitialShiftPatterns();
    }
    void TearDown() override
    {
        // The window goes first because its screens point at patterns in the store, which the base
        // class tears down last.
        window.reset();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    void openList(KVNUser* person = nullptr)
    {
        // The plain pointer is taken before the move, since the navigation controller owns the
        // screen afterwards. The user is set before the window shows the list. A null person
        // stands for the owner, whose patterns the tests then find in the list.
        auto made = ShiftPatternListViewController::viewController();
        list = made.get();
        list->setUser(person);
        window = std::make_unique<Window>();
        window->setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
        window->makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }
    void openEditorByAdding(KVNUser* person = nullptr)
    {
        openList(person);
        ASSERT_TRUE(list->addButton()->isEnabled());
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        findEditor();
    }
    // The pattern must be stored before this call: the row to tap is its index in the list that
    // openList() has just loaded, and indexOf() gives -1 for a pattern the list does not hold.
    void openEditorFor(KVNShiftPattern* pattern)
    {
        openList();
        list->tableView()->tapRowAtIndexPath({0, int(list->shiftPatterns().indexOf(pattern))});
        findEditor();
    }
    // Finds the editor as the top screen of the navigation controller that the list presents. The
    // queue is drained first so that the presentation has happened. The function returns void
    // because the ASSERT macros can only be used in functions that do.
    void findEditor()
    {
        DispatchQueue::main().runUntilIdle();
        editorNavigation = qobject_cast<NavigationController*>(list->presentedViewController());
        ASSERT_NE(editorNavigation, nullptr);
        editor = qobject_cast<ShiftEditViewController*>(editorNavigation->topViewController());
        ASSERT_NE(editor, nullptr);
    }
    // Clicks the button that the navigation bar made for the item rather than calling its action,
    // so the bar's own wiring is tested too. Draining the queue lets a dismissal finish before the
    // caller looks at presentedViewController().
    void tapBarItem(BarButtonItem* item)
    {
        QTest::mouseClick(editorNavigation->navigationBar()->buttonForItem(item), Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
    }
    void tapDone() { tapBarItem(editor->navigationItem().rightBarButtonItem()); }
    void tapCancel() { tapBarItem(editor->navigationItem().leftBarButtonItem()); }
    // Gives null when the tap presents nothing, or something other than a time picker. Tests use
    // that both ways: as a failure for a working shift and as the expected result for a day off.
    TimePickerViewController* openPicker(const IndexPath& row)
    {
        editor->tableView()->tapRowAtIndexPath(row);
        DispatchQueue::main().runUntilIdle();
        return qobject_cast<TimePickerViewController*>(editor->presentedViewController());
    }
    // An empty string means no message has been recorded since the history was last cleared, which
    // is how an accepted edit is told from a refused one.
    QString lastHUD() const
    {
        const auto& history = Presenter::shared().hudHistory();
        return history.empty() ? QString() : history.back().status;
    }
    // Asks the controller afresh on each call instead of reading the list screen, so it shows what
    // the owner's company holds even when the list has not reloaded.
    QStringList storedNames()
    {
        QStringList names;
        for (KVNShiftPattern* pattern : controller.shiftPatternsWithCompany(owner()->defaultCompany()))
            names << pattern->name();
        return names;
    }

    std::unique_ptr<Window> window;
    // These three are not owned. The window owns the list through its root controller, and the
    // editor pointers are good only while the editor is presented; findEditor() sets them again
    // for each new editor.
    ShiftPatternListViewController* list = nullptr;
    NavigationController* editorNavigation = nullptr;
    ShiftEditViewController* editor = nullptr;
};

// The defaults fit together: 480 minutes from 10:00 less a 60 minute break leaves 420, which the
// work time row shows as 7:00. The pattern pointer is kept across Done so that the stored object
// can be compared with the one that was edited.
TEST_F(ShiftEditTest, ANewPatternHasTheDefaultsAndIsSavedLastInTheOwnersOrder)
{
    const int before = int(controller.shiftPatternsWithCompany(owner()->defaultCompany()).size());
    openEditorByAdding();
    KVNShiftPattern* pattern = editor->shiftPattern();
    EXPECT_EQ(pattern->startTimeString(), "10:00");
    EXPECT_EQ(pattern->duration(), 480);
    EXPECT_EQ(pattern->breakTime(), 60);
    // The pattern keeps its colour without the first character of hexString(), hence mid(1).
    EXPECT_EQ(pattern->fontColorHex(), UIColorUtil::hexString(UIColorUtil::kvnRed()).mid(1));
    EXPECT_EQ(editor->nameTextField()->text(), localized("DefaultShiftName"));
    EXPECT_EQ(editor->workTimeCell()->detailTextLabel()->text(), "7:00");
    EXPECT_EQ(editor->breakTimeCell()->detailTextLabel()->text(), "1:00");
    EXPECT_EQ(editor->navigationItem().title(), localized("ShiftPatternEdit"));
    EXPECT_EQ(editor->alarmTimeCell()->detailTextLabel()->text(), localized("None"));

    int updates = 0;
    // Registered just before Done, so the count covers only what saving sends. The observer is
    // declared after the counter and is therefore destroyed before it.
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                    [&](const Notification&) { ++updates; });
    tapDone();
    EXPECT_EQ(list->presentedViewController(), nullptr) << "Done closes the editor";
    EXPECT_EQ(updates, 1);
    const QList<KVNShiftPattern*> stored = controller.shiftPatternsWithCompany(owner()->defaultCompany());
    ASSERT_EQ(stored.size(), before + 1);
    EXPECT_EQ(stored.last(), pattern);
    EXPECT_EQ(pattern->position(), before + 1) << "the count once it has joined, past every other position";
    EXPECT_EQ(list->shiftPatterns().last(), pattern) << "the list shows the new pattern when it reappears";
}

// Ben's company starts without patterns, so Night takes the first place and the added one must get
// position 2. Counting the owner's patterns before and after shows that the new one did not land
// in the owner's company as well.
TEST_F(ShiftEditTest, ANewPatternJoinsTheCompanyOfThePersonWhoseListAddedIt)
{
    KVNUser* ben = controller.createUser();
    ben->setName(QStringLiteral("Ben"));
    controller.createCompanyWithUser(ben);
    controller.save();
    addPattern({.name = "Night", .start = "22:00"}, ben->defaultCompany());
    const int ownersBefore = int(storedNames().size());
    openEditorByAdding(ben);
    tapDone();
    const QList<KVNShiftPattern*> bens = controller.shiftPatternsWithCompany(ben->defaultCompany());
    ASSERT_EQ(bens.size(), 2);
    EXPECT_EQ(bens.last()->name(), localized("DefaultShiftName"));
    EXPECT_EQ(bens.last()->position(), 2);
    EXPECT_EQ(storedNames().size(), ownersBefore);
}

// One pick in the time picker and what the pattern holds afterwards, in minutes. With noBreak set,
// the picker's no-break button is pressed instead of its done button, so the picked time should
// have no effect.
struct TimeCase {
    const char* label;
    IndexPath row;
    int pickedHour;
    int pickedMinute;
    bool noBreak;
    int expectedDuration;
    int expectedBreak;
    const char* expectedError; // nullptr: accepted
};

class ShiftEditTimeTest : public ShiftEditTest, public ::testing::WithParamInterface<TimeCase> {};

// Each case starts from a shift of 22:00 to 23:00 with a 30 minute break. The start must stay at
// 22:00 whatever is picked, and a refused pick must leave the old duration and break in place. The
// rows are compared with the pattern's own strings, so a row that was not refreshed fails even
// when the pattern is right.
TEST_P(ShiftEditTimeTest, APickedTimeIsKeptOrRefusedAndTheRowsShowTheResult)
{
    const TimeCase& c = GetParam();
    KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "22:00", .duration = 60, .breakTime = 30});
    openEditorFor(pattern);
    TimePickerViewController* picker = openPicker(c.row);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->noBreakTimeButton()->isHidden(), c.row.row != kBreakRow.row);
    // The table picks only ends and breaks, so a row that is not the break must have the end
    // caption. A case with the start row would need its own caption here.
    EXPECT_EQ(picker->captionLabel()->text(), localized(c.row.row == kBreakRow.row ? "BreakTime" : "EndTime"));
    picker->datePicker()->setTime(c.pickedHour, c.pickedMinute);
    QTest::mouseClick(c.noBreak ? picker->noBreakTimeButton() : picker->doneButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();

    EXPECT_EQ(editor->presentedViewController(), nullptr) << "the picker closes either way";
    EXPECT_EQ(pattern->startTimeString(), "22:00");
    EXPECT_EQ(pattern->duration(), c.expectedDuration);
    EXPECT_EQ(pattern->breakTime(), c.expectedBreak);
    EXPECT_EQ(lastHUD(), c.expectedError ? localized(c.expectedError) : QString());
    EXPECT_EQ(editor->breakTimeCell()->detailTextLabel()->text(), pattern->breaktimeString());
    EXPECT_EQ(editor->workTimeCell()->detailTextLabel()->text(), pattern->workingTimeString());
}

// An end at or before the start falls on the next day: 22:00 to 6:00 is 2 + 6 hours, or 480
// minutes, and 22:00 to 22:00 is 1440 rather than 0. A break of 1:30 is 90 minutes, more than the
// 60 of the shift, so the old 30 stays. In NoBreak the wheels show 45 minutes, which would fit, so
// a result of 0 proves that the button ignores them.
INSTANTIATE_TEST_SUITE_P(Picks, ShiftEditTimeTest,
                         ::testing::Values(TimeCase{"OvernightEnd", kEndRow, 6, 0, false, 480, 30, nullptr},
                                           TimeCase{"EndEqualToStartIsAWholeDay", kEndRow, 22, 0, false, 1440, 30,
                                                    nullptr},
                                           TimeCase{"BreakLongerThanTheShiftIsRefused", kBreakRow, 1, 30, false, 60, 30,
                                                    "ShiftPatternTimeValidateError"},
                                           TimeCase{"NoBreak", kBreakRow, 0, 45, true, 60, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

// The shift runs from 6:00 to 14:00. Moving the start to 8:00 keeps that end, so the duration
// drops from 480 to 360 minutes. This is a TEST_F on a parameterised fixture, so it runs once and
// has no parameter; GetParam() must not be called in it.
TEST_F(ShiftEditTimeTest, ANewStartKeepsTheEndAndTheDayOffSwitchBlanksTheTimes)
{
    KVNShiftPattern* pattern = addPattern({.name = "Early", .start = "6:00", .duration = 480, .breakTime = 60});
    openEditorFor(pattern);
    TimePickerViewController* picker = openPicker(kStartRow);
    ASSERT_NE(picker, nullptr);
    picker->datePicker()->setTime(8, 0);
    QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(pattern->startTimeString(), "8:00");
    EXPECT_EQ(pattern->duration(), 360);

    QTest::mouseClick(editor->holidaySwitch(), Qt::LeftButton);
    EXPECT_TRUE(pattern->isHoliday());
    for (TableViewCell* cell :
         {editor->startTimeCell(), editor->endTimeCell(), editor->breakTimeCell(), editor->workTimeCell()}) {
        EXPECT_EQ(cell->detailTextLabel()->text(), "0:00");
        EXPECT_EQ(cell->accessoryType(), TableViewCell::AccessoryType::None);
    }
    EXPECT_EQ(openPicker(kStartRow), nullptr) << "a day off has no times to pick";
    // Switching back must bring the real start time and the row's arrow back, so blanking the rows
    // may not overwrite the times in the pattern.
    QTest::mouseClick(editor->holidaySwitch(), Qt::LeftButton);
    EXPECT_EQ(editor->startTimeCell()->detailTextLabel()->text(), pattern->formattedStartTimeString());
    EXPECT_EQ(editor->startTimeCell()->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
}

// The start-time wheels read on the user's clock, and a turn of them picks the same moment
// on either clock.
TEST_F(ShiftEditTest, TheStartTimeWheelsFollowTheLocalesClock)
{
    // In the first case the day period wheel goes from PM to AM, turning 14:03 into 2:03. In the
    // second the hour wheel goes from 14 to 9. The stored text is on a 24-hour clock in both.
    struct Case {
        const char* locale;
        QStringList shown; // hour, minute and, on a 12-hour clock, AM or PM
        int turnedWheel;   // 0 hour, 2 day period
        int turnedToRow;
        const char* stored;
    };
    const Case cases[] = {
        {"en_US", {"2", "03", "PM"}, 2, 0, "2:03"},
        {"ja_JP", {"14", "03"}, 0, 9, "9:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the editor and picker are built, so that the wheels are made for this locale.
        setLocale(QString::fromLatin1(c.locale));
        KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:03", .duration = 300, .breakTime = 30});
        openEditorFor(pattern);
        TimePickerViewController* picker = openPicker(kStartRow);
        ASSERT_NE(picker, nullptr);
        TimePickerView* wheels = picker->datePicker();
        QStringList shown;
        // A 24-hour locale has no day period wheel on show, so only visible wheels are collected
        // and the list has two entries instead of three.
        for (PickerWheelView* wheel : {wheels->hourWheel(), wheels->minuteWheel(), wheels->dayPeriodWheel()})
            if (wheel->isVisible())
                shown << wheel->titles().value(wheel->selectedRow());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(wheels->date(), pattern->startDate()) << "the moment shown is the stored one";

        PickerWheelView* turned = c.turnedWheel == 0 ? wheels->hourWheel() : wheels->dayPeriodWheel();
        // The drag starts at the centre of the selected row and moves against the change of row.
        // From PM in row 1 to AM in row 0, rows is -1, so the pointer goes down by one row height
        // and pulls the earlier row into the band.
        const QPointF band = turned->rectForRow(turned->selectedRow()).center();
        const double rows = c.turnedToRow - turned->selectedRow();
        drag(turned, band.toPoint(), (band - QPointF(0, rows * PickerWheelView::kRowHeight)).toPoint());
        QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(pattern->startTimeString(), c.stored);
        // The shift ends at 19:03, 300 minutes after 14:03. With the start in minutes of the day,
        // 2:03 gives 300 + 843 - 123 = 1020 and 9:03 gives 300 + 843 - 543 = 600, both still
        // ending at 19:03.
        EXPECT_EQ(pattern->duration(), 300 + (14 * 60 + 3) - QTime::fromString(c.stored, "H:mm").msecsSinceStartOfDay() / 60000)
            << "the end stays where it was";
        // This comes after the checks because cancelling takes the edits back.
        tapCancel();
    }
}

// A name of blanks alone counts as empty: Done shows a message, the editor stays open and the
// stored name is unchanged. The second part does not clear the field before typing, and ends the
// name with blanks that must not be stored.
TEST_F(ShiftEditTest, TheNameIsCheckedAndStoredWithoutSurroundingBlanks)
{
    KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00"});
    openEditorFor(pattern);
    editor->nameTextField()->clear();
    QTest::keyClicks(editor->nameTextField(), "   ");
    tapDone();
    EXPECT_EQ(lastHUD(), localized("PleaseInputShiftName"));
    EXPECT_EQ(list->presentedViewController(), editorNavigation) << "the editor stays open";
    EXPECT_EQ(pattern->name(), "Late");

    QTest::keyClicks(editor->nameTextField(), "Night  ");
    tapDone();
    EXPECT_EQ(list->presentedViewController(), nullptr);
    EXPECT_EQ(pattern->name(), "Night");
}

// A changed pattern also rewrites the shifts stamped with it, which shows in their update date.
// Edits that end where they began must write nothing at all. Only the last case changes the stored
// name, from Late to Late2.
TEST_F(ShiftEditTest, DoneWithoutAChangeRewritesNoEntry)
{
    struct Case {
        const char* name;
        std::function<void(ShiftEditViewController&)> edit;
        bool rewrites;
    } cases[] = {
        {"nothing touched", [](ShiftEditViewController&) {}, false},
        {"day off switched on and off again",
         [](ShiftEditViewController& e) {
             QTest::mouseClick(e.holidaySwitch(), Qt::LeftButton);
             QTest::mouseClick(e.holidaySwitch(), Qt::LeftButton);
         },
         false},
        {"blanks around the same name", [](ShiftEditViewController& e) { QTest::keyClicks(e.nameTextField(), " "); },
         false},
        {"renamed", [](ShiftEditViewController& e) { QTest::keyClicks(e.nameTextField(), "2"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty store, so the dump holds only its own pattern and shift.
        wipeStore();
        KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00"});
        KVNEvent* stamped = addShift(pattern, QDate(2024, 6, 3));
        const double stampedAt = stamped->updateDate();
        const QString before = storeDump();
        // Moves the clock past the time of the stamp. If it stood still, a rewritten shift would
        // get the same update date and the rewrite would go unnoticed.
        ScopedNow later(Date(stampedAt + 3600));
        openEditorFor(pattern);
        c.edit(*editor);
        tapDone();
        EXPECT_EQ(list->presentedViewController(), nullptr) << "Done closes the editor";
        EXPECT_EQ(stamped->updateDate() != stampedAt, c.rewrites);
        // The dump covers the whole store, so it also catches writes that leave this shift's date
        // alone. A rename is expected to change it, so it is compared only for the other cases.
        if (!c.rewrites) {
            EXPECT_EQ(storeDump(), before);
        }
    }
}

TEST_F(ShiftEditTest, APressOutsideTheNameEndsItsEditing)
{
    openEditorFor(addPattern({.name = "Late", .start = "14:00"}));
    // A widget gets keyboard focus only in an active window, so hasFocus() would stay false
    // without this.
    window->activateWindow();
    QTest::mouseClick(editor->nameTextField(), Qt::LeftButton);
    ASSERT_TRUE(editor->nameTextField()->hasFocus());
    QTest::mouseClick(editor->nameTextField(), Qt::LeftButton);
    EXPECT_TRUE(editor->nameTextField()->hasFocus()) << "a press on the field keeps it";
    // The press lands on a label inside another row, not on empty background, so ending the edit
    // has to work for presses on child widgets too.
    QTest::mouseClick(editor->workTimeCell()->textLabel(), Qt::LeftButton);
    EXPECT_FALSE(editor->nameTextField()->hasFocus());
}

TEST_F(ShiftEditTest, LeavingWithoutDoneDropsANewPatternAndTakesEditsBack)
{
    const QStringList before = storedNames();
    openEditorByAdding();
    tapCancel();
    EXPECT_EQ(list->presentedViewController(), nullptr);
    // A dropped pattern that was still pending in the store would be written by this save, so the
    // names are compared only after it.
    controller.save();
    EXPECT_EQ(storedNames(), before) << "no pattern appears with a later save";

    KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00", .duration = 480, .breakTime = 60});
    openEditorFor(pattern);
    QTest::keyClicks(editor->nameTextField(), "X");
    QTest::mouseClick(editor->holidaySwitch(), Qt::LeftButton);
    TimePickerViewController* picker = openPicker(kBreakRow);
    ASSERT_EQ(picker, nullptr) << "a day off has no break to pick";
    QTest::mouseClick(editor->holidaySwitch(), Qt::LeftButton);
    picker = openPicker(kBreakRow);
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker->noBreakTimeButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    // The break is already changed in the pattern before Done. Cancelling therefore has to restore
    // the old values, not just close the editor, and the save that follows must not bring the
    // edits back.
    ASSERT_EQ(pattern->breakTime(), 0);
    tapCancel();
    controller.save();
    EXPECT_EQ(pattern->name(), "Late");
    EXPECT_EQ(pattern->breakTime(), 60);
    EXPECT_FALSE(pattern->isHoliday());
}

TEST_F(ShiftEditTest, APickedColourTintsTheNameAndIsStored)
{
    KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00"});
    openEditorFor(pattern);
    QTest::mouseClick(editor->frontColorButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    auto* picker = qobject_cast<ColorPickerViewController*>(editor->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedColor(), pattern->fontColor());
    const QColor picked = ColorPickerViewController::offeredColors().back();
    // If the last offered colour were the one the pattern already has, the checks below would pass
    // without any change.
    ASSERT_NE(UIColorUtil::hexString(picked), UIColorUtil::hexString(pattern->fontColor()));
    QToolButton* swatch = picker->swatchForColor(picked);
    ASSERT_NE(swatch, nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The pattern takes the colour as soon as the swatch is pressed, before the picker is closed.
    EXPECT_EQ(pattern->fontColorHex(), UIColorUtil::hexString(picked).mid(1));
    // In the shade of it that reads on the row.
    EXPECT_TRUE(editor->nameTextField()->styleSheet().contains(
        ReadableColor::textColor(picked, SystemColor::secondarySystemBackground()).name()));
    picker->finish();
    DispatchQueue::main().runUntilIdle();
    tapDone();
    // QColor compares the colour model as well as the values, so the picked colour is converted to
    // RGB first.
    EXPECT_EQ(pattern->fontColor(), picked.toRgb());
}

// The same row is tapped twice, first with the alarm off and then with it on. Only the second tap
// may push the list of offsets, and choosing one must return to the editor without a further tap.
TEST_F(ShiftEditTest, TheAlarmTimeRowLeadsToTheOffsetsOnlyWhileTheAlarmIsOn)
{
    // With permission already given, switching the alarm on brings up no alert that would get in
    // the way of the row.
    UserNotificationCenter::current().setAuthorizationStatus(NotificationAuthorizationStatus::Authorized);
    KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00"});
    openEditorFor(pattern);
    const IndexPath alarmTimeRow{2, 2};
    editor->tableView()->tapRowAtIndexPath(alarmTimeRow);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(editorNavigation->topViewController(), editor) << "nothing to pick while the alarm is off";

    QTest::mouseClick(editor->alarmSwitch(), Qt::LeftButton);
    editor->tableView()->tapRowAtIndexPath(alarmTimeRow);
    DispatchQueue::main().runUntilIdle();
    auto* values = qobject_cast<SelectValueViewController*>(editorNavigation->topViewController());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->titles(), KVNShiftPattern::localizedAlarmTimeStrings());
    EXPECT_EQ(values->selectedIndex(), quint64(KVNShiftPattern::indexOfAlarmTime(pattern->alarmMinute())));
    // The row is looked up by its value of 30, so the test does not depend on the order of the
    // offsets.
    const int row = int(KVNShiftPattern::alarmTimeValues().indexOf(30));
    values->tableView()->tapRowAtIndexPath({0, row});
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(editorNavigation->topViewController(), editor);
    EXPECT_EQ(pattern->alarmMinute(), 30);
    EXPECT_EQ(editor->alarmTimeCell()->detailTextLabel()->text(), pattern->localizedAlarmTimeString());
    EXPECT_TRUE(pattern->alarm());
}

struct PermissionCase {
    const char* label;
    NotificationAuthorizationStatus status;
    bool alarmKept;
};

class ShiftEditAlarmTest : public ShiftEditTest, public ::testing::WithParamInterface<PermissionCase> {};

// The switch goes on at once and the permission is checked afterwards, so a refusal has to undo
// it: the pattern, the switch and the time row all go back, and an alert offers the settings.
// Provisional permission counts as a refusal here, just like Denied.
TEST_P(ShiftEditAlarmTest, TheAlarmStaysOnOnlyWhenNotificationsAreAllowed)
{
    const PermissionCase& c = GetParam();
    UserNotificationCenter::current().setAuthorizationStatus(c.status);
    KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00"});
    openEditorFor(pattern);
    QTest::mouseClick(editor->alarmSwitch(), Qt::LeftButton);
    EXPECT_EQ(editor->alarmTimeCell()->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator)
        << "the alarm shows on at once";
    // Waits for a refusal to show its alert. When the alarm is kept no alert comes, so this runs
    // to its time limit, which gives a wrong alert the chance to appear.
    DispatchQueue::main().runUntil([] { return Presenter::shared().topAlert() != nullptr; }, 2);

    EXPECT_EQ(pattern->alarm(), c.alarmKept);
    EXPECT_EQ(editor->alarmSwitch()->isChecked(), c.alarmKept);
    AlertController* alert = Presenter::shared().topAlert();
    if (c.alarmKept) {
        EXPECT_EQ(alert, nullptr);
        return;
    }
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), localized("NotificationsNotAllowed"));
    EXPECT_EQ(alert->message(), localized("PleaseAllowNotifications"));
    EXPECT_EQ(editor->alarmTimeCell()->detailTextLabel()->text(), localized("None"));
    // The opener is shared and may already have recorded addresses, so only the increase is
    // checked.
    const qsizetype opened = URLOpener::shared().openedURLs().size();
    const LogCapture log; // whether the desktop can open the settings address depends on the host
    ASSERT_TRUE(alert->tapButtonWithTitle(localized("GoToSettings")));
    DispatchQueue::main().runUntilIdle();
    ASSERT_EQ(URLOpener::shared().openedURLs().size(), opened + 1);
    EXPECT_EQ(URLOpener::shared().openedURLs().last(), URLOpener::openSettingsURL());
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, ShiftEditAlarmTest,
    ::testing::Values(PermissionCase{"Authorized", NotificationAuthorizationStatus::Authorized, true},
                      PermissionCase{"Denied", NotificationAuthorizationStatus::Denied, false},
                      PermissionCase{"Provisional", NotificationAuthorizationStatus::Provisional, false}),
    [](const auto& info) { return std::string(info.param.label); });

// With no decision made yet, the system prompt comes first. Allowing leaves the alarm on with that
// single alert; refusing turns it off and adds the app's own alert, so the history holds two
// titles in that order.
TEST_F(ShiftEditTest, AFirstAlarmAsksThePersonAndFollowsTheAnswer)
{
    struct Answer {
        PlatformText::Key button;
        bool alarmKept;
    };
    for (const Answer answer : {Answer{PlatformText::Key::Allow, true}, Answer{PlatformText::Key::DontAllow, false}}) {
        // Put back on each round, because the prompt is shown only while the question is undecided
        // and the first round has answered it.
        UserNotificationCenter::current().setAuthorizationStatus(NotificationAuthorizationStatus::NotDetermined);
        Presenter::shared().clearHistory();
        KVNShiftPattern* pattern = addPattern({.name = "Late", .start = "14:00"});
        openEditorFor(pattern);
        QTest::mouseClick(editor->alarmSwitch(), Qt::LeftButton);
        const QString prompt = PlatformText::text(PlatformText::Key::NotificationPermissionTitle);
        DispatchQueue::main().runUntil(
            [&] { return Presenter::shared().topAlert() && Presenter::shared().topAlert()->title() == prompt; }, 2);
        ASSERT_NE(Presenter::shared().topAlert(), nullptr);
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle(PlatformText::text(answer.button)));
        // After Allow the prompt is already the one title expected, so this wait can end at once;
        // the drain that follows runs the rest of the answer. After a refusal it waits for the
        // second alert.
        DispatchQueue::main().runUntil(
            [&] { return Presenter::shared().alertTitles().size() == (answer.alarmKept ? 1u : 2u); }, 2);
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(pattern->alarm(), answer.alarmKept);
        EXPECT_EQ(editor->alarmSwitch()->isChecked(), answer.alarmKept);
        const std::vector<QString> expected = answer.alarmKept
            ? std::vector<QString>{prompt}
            : std::vector<QString>{prompt, localized("NotificationsNotAllowed")};
        EXPECT_EQ(Presenter::shared().alertTitles(), expected);
        // Closes this round's screens before the next round adds its pattern and opens a new list.
        window.reset();
    }
}

} // namespace
