/*
 * Runs the shift plan screen from end to end: a range of days and a tapped sequence of patterns go
 * in, Done and OK start the fill, and the stamped days are read back through the controller. The
 * clock is pinned before the screen opens, because the default range starts today and ends 30 days
 * later. The helpers build on one another, with confirm() returning on success as well as on
 * failure, so the test itself checks which one it got. Further tests cover refused input, a store
 * that cannot write, the order of overlay, notification and alert, the fading hint and the colours
 * in the day picker.
 */
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/SelectDayViewController.h"
#include "Korvane/editing/ShiftInputButton.h"
#include "Korvane/editing/ShiftInputCell.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/editing/ShiftPlanCell.h"
#include "Korvane/editing/ShiftPlanViewController.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/KVNOverlayMessages.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/RefusingStore.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <set>

namespace {

// The plan screen as a user reaches it: the stamping screen's toolbar entry "Shift Plan".
class ShiftPlanTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // The week start, the animation switch and the presenter's history are shared between
        // tests, so each test begins by setting them. The empty history lets later checks take its
        // first entry as their own.
        UserDefaultsRepository::shared().setWeekStart(0);
        ViewAnimation::setAnimationsEnabled(false);
        Presenter::shared().clearHistory();
        day = addPattern({.name = "Day", .start = "8:00"});
        night = addPattern({.name = "Night", .start = "20:00"});
        off = addPattern({.name = "Off", .dayOff = true});
    }
    void TearDown() override
    {
        // The screens are destroyed while the clock is still pinned, and the pin is lifted before
        // the base teardown. Tests that never pinned the clock have an empty optional here, for
        // which reset() does nothing.
        window.reset();
        now.reset();
        ViewAnimation::setAnimationsEnabled(true);
        KorvaneStoreFixture::TearDown();
    }

    // The clock at a time of day in the fixture's (or the test's) zone.
    void pinNow(QDate today, double hour)
    {
        // The date built here is taken as 8:00 of its day, so eight hours come off to reach
        // midnight.
        const Date midnight = QFCalendarUtil::dateWithYear(today.year(), today.month(), today.day(),
                                                           Calendar::gregorian())
                                  .addingTimeInterval(-8 * 3600);
        // Hours may be fractions: 23.5 adds 84600 seconds and gives 23:30. emplace() ends an
        // earlier pin before it sets the new one.
        now.emplace(midnight.addingTimeInterval(hour * 3600));
    }

    void open(KVNUser* person = nullptr)
    {
        auto made = ShiftInputViewController::viewController();
        stamping = made.get();
        // Without a person the stamping screen keeps the user it starts with. One that is given
        // must be set before the plan entry is clicked, since the plan screen gets its person from
        // here.
        if (person)
            stamping->setUser(person);
        window = std::make_unique<Window>();
        window->setRootViewController(std::make_unique<DefaultNavigationController>(std::move(made)));
        window->makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
        QToolButton* entry = stamping->toolbar()->buttonForItem(stamping->shiftPlanBarButtonItem());
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        QTest::mouseClick(entry, Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
        // The plan is presented over the stamping screen in its own navigation controller, not
        // pushed onto the existing stack. Both pointers belong to that presented tree and are gone
        // once the screen closes.
        navigation = dynamic_cast<NavigationController*>(stamping->presentedViewController());
        ASSERT_NE(navigation, nullptr);
        screen = dynamic_cast<ShiftPlanViewController*>(navigation->topViewController());
        ASSERT_NE(screen, nullptr);
    }

    // Opens the day picker with the button and moves to the day with the keys, as a user
    // would; Return picks it and leads back.
    void pickDay(RaisedButton* button, QDate target)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
        auto* picker = dynamic_cast<SelectDayViewController*>(navigation->topViewController());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->title(), button == screen->startDateButton() ? "Start day" : "End day");
        // The keys go to the table inside the calendar widget, which is the part that handles
        // arrows and Return.
        auto* days = picker->datePicker()->calendarWidget()->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        days->setFocus();
        // Whole weeks go by Up and Down, the rest by Left and Right. A delta of -20 takes two Ups,
        // which leave -6, and then six Lefts. With a delta of 0 only Return is pressed, which
        // picks the day already selected.
        qint64 delta = picker->datePicker()->selectedDate().daysTo(target);
        for (; delta >= 7; delta -= 7)
            QTest::keyClick(days, Qt::Key_Down);
        for (; delta <= -7; delta += 7)
            QTest::keyClick(days, Qt::Key_Up);
        for (; delta != 0; delta += delta > 0 ? -1 : 1)
            QTest::keyClick(days, delta > 0 ? Qt::Key_Right : Qt::Key_Left);
        QTest::keyClick(days, Qt::Key_Return);
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(navigation->topViewController(), screen) << "picking a day leads back";
    }
    void pickRange(QDate first, QDate last)
    {
        pickDay(screen->startDateButton(), first);
        pickDay(screen->endDateButton(), last);
    }

    // A pattern's button, or the erase button for none.
    void tapButton(KVNShiftPattern* pattern)
    {
        // Matches by pattern pointer, so null finds the button that carries no pattern. The first
        // match is tapped and ends the search. Running out of buttons is reported as a failure but
        // does not stop the test.
        CollectionView* buttons = screen->shiftInputCollectionView();
        for (int item = 0; item < buttons->numberOfItemsInSection(0); ++item) {
            ShiftInputButton* button = static_cast<ShiftInputCell*>(buttons->cellForItemAtIndexPath({0, item}))
                                           ->shiftButton();
            if (button->shiftPattern() == pattern) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                DispatchQueue::main().runUntilIdle();
                return;
            }
        }
        ADD_FAILURE() << "no button for " << (pattern ? pattern->name().toStdString() : "erasing");
    }
    void tapSequence(std::initializer_list<KVNShiftPattern*> sequence)
    {
        for (KVNShiftPattern* pattern : sequence)
            tapButton(pattern);
    }
    void tapDone()
    {
        QTest::mouseClick(navigation->navigationBar()->buttonForItem(screen->navigationItem().rightBarButtonItem()),
                          Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
    }
    QString topAlertTitle()
    {
        // An empty string stands for "no alert", so callers can compare titles without checking a
        // pointer first.
        AlertController* alert = Presenter::shared().topAlert();
        return alert ? alert->title() : QString();
    }
    // Done, OK in the confirmation, then waits for the fill's answer.
    void confirm()
    {
        // The titles are compared in full, so the wait does not mistake the confirmation for the
        // answer. The alert with the answer is left open, for the test to read and dismiss.
        tapDone();
        ASSERT_EQ(topAlertTitle(), "Enter this plan? Shifts already entered in this period are replaced.");
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("OK"));
        DispatchQueue::main().runUntil(
            [&] {
                return topAlertTitle() == "The shift plan has been entered."
                    || topAlertTitle() == "The shift plan could not be saved.";
            },
            20);
    }

    QString stamped(QDate date, KVNUser* person = nullptr)
    {
        // The result is empty for a day without a shift and also for a shift without a pattern. A
        // null person means the owner.
        KVNEvent* shift = controller.shiftEventWithUser(person ? person : owner(), date.year(), date.month(),
                                                        date.day());
        return shift && shift->shiftPattern() ? shift->shiftPattern()->name() : QString();
    }
    // The names stamped on consecutive days, "-" for a day without a shift.
    QString stampedDays(QDate first, int count)
    {
        // Covers the owner's days only and yields one word a day, such as "Day - -", so gaps and
        // shifted sequences are visible in a single comparison.
        QStringList names;
        for (int offset = 0; offset < count; ++offset) {
            const QString name = stamped(first.addDays(offset));
            names << (name.isEmpty() ? QStringLiteral("-") : name);
        }
        return names.join(' ');
    }
    int shiftsIn(int year, int month) { return int(controller.shiftEventsWithUser(owner(), year, month).size()); }

    KVNShiftPattern* day = nullptr;
    KVNShiftPattern* night = nullptr;
    KVNShiftPattern* off = nullptr;
    // Holds the pinned clock; the pin ends when this is reset or replaced.
    std::optional<ScopedNow> now;
    std::unique_ptr<Window> window;
    ShiftInputViewController* stamping = nullptr;
    NavigationController* navigation = nullptr;
    ShiftPlanViewController* screen = nullptr;
};

TEST_F(ShiftPlanTest, TheSequenceRepeatsOverTheRangeReplacingShiftsInsideIt)
{
    pinNow({2025, 2, 25}, 10);
    // 28 February and 8 March lie just outside the range on either side, 3 March inside it. That
    // one is stamped Off, so a shift left unreplaced would show in the result.
    addShift(off, {2025, 2, 28});
    addShift(off, {2025, 3, 3});
    addShift(night, {2025, 3, 8});
    open();
    pickRange({2025, 3, 1}, {2025, 3, 7});
    EXPECT_EQ(screen->startDateButton()->currentTitle(), "Mar 1, 2025");
    EXPECT_EQ(screen->endDateButton()->currentTitle(), "Mar 7, 2025");
    tapSequence({day, day, night});
    confirm();

    // Day n, counted from 0, gets element n modulo 3, so the seventh day starts the sequence a
    // third time with Day.
    EXPECT_EQ(stampedDays({2025, 3, 1}, 7), "Day Day Night Day Day Night Day");
    EXPECT_EQ(stamped({2025, 2, 28}), "Off") << "outside the range";
    EXPECT_EQ(stamped({2025, 3, 8}), "Night") << "outside the range";
    // Seven days of the range plus the untouched 8 March.
    EXPECT_EQ(shiftsIn(2025, 3), 8) << "one shift a day, the replaced one not doubled";
}

// The range starts now, late in the evening of 10 March; each row picks the end day.
// A picked day is later than the start's day but earlier in the day.
TEST_F(ShiftPlanTest, ShortRangesUseTheSequencesFirstElementsAndOneDayIsAPlan)
{
    struct Row {
        QDate last;
        QString days;
    };
    // The sequence has four elements and the ranges have two days and one day, so the unused
    // elements must not spill onto the following days. At 21:00 a picked 11 March is less than 24
    // hours away, so a count of full elapsed days would come out one short.
    const Row rows[] = {
        {{2025, 3, 11}, "Day Night -"},
        {{2025, 3, 10}, "Day - -"},
    };
    const QDate first(2025, 3, 10);
    for (const Row& row : rows) {
        SetUp();
        pinNow(first, 21);
        open();
        pickDay(screen->endDateButton(), row.last);
        tapSequence({day, night, off, night});
        confirm();
        EXPECT_EQ(stampedDays(first, 3), row.days) << row.last.toString().toStdString();
        EXPECT_EQ(stamped(first.addDays(-1)), "");
        TearDown();
    }
}

TEST_F(ShiftPlanTest, ConfirmingAtOnceFills31DaysForThePersonHandedOver)
{
    // Ben is saved before the screen opens, and the owner stays without shifts, so a plan stamped
    // for the wrong person shows in both counts.
    KVNUser* ben = controller.addUserWithName(QStringLiteral("Ben"));
    controller.save();
    pinNow({2025, 1, 10}, 15);
    open(ben);
    tapSequence({night});
    confirm();
    // 22 days in January and 9 in February make the 31 days of the default range, both ends
    // included.
    EXPECT_EQ(int(controller.shiftEventsWithUser(ben, 2025, 1).size()), 22) << "10 to 31 January";
    EXPECT_EQ(stamped({2025, 2, 9}, ben), "Night") << "30 days later, included";
    EXPECT_EQ(int(controller.shiftEventsWithUser(ben, 2025, 2).size()), 9);
    EXPECT_EQ(shiftsIn(2025, 1), 0) << "the owner's days are untouched";
}

TEST_F(ShiftPlanTest, AcrossTheClockChangeEachDayIsStampedOnce)
{
    // The zone is set before the clock is pinned, because midnight is worked out in the current
    // zone. In Berlin 30 March 2025 has only 23 hours: stepping 24 hours on from 23:30 on 29 March
    // would land on 31 March at 0:30 and skip a day.
    setTimeZone(QStringLiteral("Europe/Berlin"));
    pinNow({2025, 3, 20}, 23.5);
    open();
    pickRange({2025, 3, 28}, {2025, 4, 2});
    tapSequence({day, night});
    confirm();
    // The eight days read here include one on each side of the range, which must stay empty. The
    // six between them alternate across the short day without a gap or a repeat.
    EXPECT_EQ(stampedDays({2025, 3, 27}, 8), "- Day Night Day Night Day Night -");
    EXPECT_EQ(shiftsIn(2025, 3), 4);
    EXPECT_EQ(shiftsIn(2025, 4), 2);
}

TEST_F(ShiftPlanTest, TheOverlayGoesThenTheCalendarIsToldThenTheUserAndOKClosesTheScreen)
{
    pinNow({2025, 3, 1}, 9);
    open();
    std::vector<QString> order;
    QObject observer;
    // The state is recorded inside the callback, at the moment of the notification, since
    // afterwards the overlay is gone and the alert is up in any case. Two entries in total also
    // mean that the calendar was told just once.
    NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar, [&](const auto&) {
        order.push_back(ProgressHUD::isVisible() ? "overlay still shown" : "overlay gone");
        order.push_back(topAlertTitle().isEmpty() ? "told" : "told after: " + topAlertTitle());
    });
    tapSequence({day});
    confirm();
    EXPECT_EQ(order, (std::vector<QString>{"overlay gone", "told"}));
    EXPECT_EQ(topAlertTitle(), "The shift plan has been entered.");
    // The spinner must be the first overlay of the run, which shows that the fill began with it.
    ASSERT_FALSE(Presenter::shared().hudHistory().empty());
    EXPECT_EQ(Presenter::shared().hudHistory().front().state, Presenter::HUDState::Spinner);

    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("OK"));
    // Closing may need further turns of the queue, so the test waits for the stamping screen to
    // have nothing presented.
    DispatchQueue::main().runUntil([&] { return !stamping->presentedViewController(); }, 5);
    EXPECT_EQ(stamping->presentedViewController(), nullptr);
}

TEST_F(ShiftPlanTest, AnEndBeforeTheStartOrNoSequenceIsRefusedAndNothingIsStored)
{
    pinNow({2025, 3, 10}, 9);
    open();
    const QString before = storeDump();
    // Done is tapped with no sequence yet, so the missing shifts are reported while the range is
    // still the valid default one. The alert has to be dismissed before the screen can be used
    // again.
    tapDone();
    EXPECT_EQ(topAlertTitle(), "Please tap the shifts that repeat.");
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("OK"));
    DispatchQueue::main().runUntilIdle();

    tapSequence({day});
    // One day before the pinned start. The sequence is filled by now, so only the range can be the
    // reason for the refusal.
    pickDay(screen->endDateButton(), {2025, 3, 9});
    tapDone();
    EXPECT_EQ(topAlertTitle(), "The end day is before the start day.");
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("OK"));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(storeDump(), before);
    EXPECT_TRUE(Presenter::shared().hudHistory().empty()) << "no fill was started";
}

// The fill refuses a person who is gone: the user hears of it and nothing is claimed done.
TEST_F(ShiftPlanTest, AFillThatFailsShowsAnErrorNotSuccess)
{
    pinNow({2025, 3, 10}, 9);
    open();
    tapSequence({day});
    // The person is taken away after the sequence is tapped, so the input checks pass and the
    // failure comes from the fill itself.
    screen->setUser(nullptr);
    confirm();
    EXPECT_EQ(topAlertTitle(), "The shift plan could not be saved.");
    EXPECT_EQ(shiftsIn(2025, 3), 0);
    EXPECT_NE(navigation->presentingViewController(), nullptr) << "the screen stays open";
}

// The plan is in the store file when it is said entered, so a kill right after loses
// nothing. A file that refuses it is said, and why stays readable over the screen; the
// days stay stamped and the next save that succeeds writes them.
TEST_F(ShiftPlanTest, ThePlanIsSaidEnteredOnlyOnceTheFileHoldsIt)
{
    // Counts rows in the store file, whereas shiftsIn() asks the controller. The difference
    // between the two is what this test is about.
    const QString shiftsInFile = "SELECT COUNT(*) FROM KVNEvent WHERE type = 0";
    pinNow({2025, 3, 10}, 9);
    open();
    tapSequence({day, night});
    {
        // The block limits how long the store refuses. At its end the store accepts writes again,
        // and the recorder, declared first, is destroyed last.
        RecordedUserMessages messages;
        RefusingStore readOnly(RefusingStore::Refusal::ReadOnly);
        confirm();
        EXPECT_EQ(topAlertTitle(), "The shift plan could not be saved.");
        EXPECT_EQ(fileRows(shiftsInFile), QStringList{"0"});
        // 10 to 31 March are 22 days; the other 9 of the 31 fall in April.
        EXPECT_EQ(shiftsIn(2025, 3), 22) << "stamped all the same";
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_TRUE(messages.messages().front().text.contains("The file is read-only."));
        ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("OK"));
        DispatchQueue::main().runUntilIdle();
    }
    // The sequence and range are still set, so the same plan is entered again. The days already
    // stamped are replaced, which leaves 31 rows and not 62.
    confirm();
    EXPECT_EQ(topAlertTitle(), "The shift plan has been entered.");
    EXPECT_EQ(fileRows(shiftsInFile), QStringList{"31"});
}

TEST_F(ShiftPlanTest, TheOverlayKeepsAStoreErrorShownOverTheFillsSpinner)
{
    pinNow({2025, 3, 10}, 9);
    open();
    tapSequence({day});
    // install() hands back the handler that was active, and it is put back at the end so that
    // later tests keep theirs. The checks in between are EXPECTs, and an ASSERT failing inside
    // confirm() leaves only confirm(), so the restoring line is still reached.
    auto previous = KVNUserMessages::install(std::make_unique<KVNOverlayMessages>());
    {
        RefusingStore readOnly(RefusingStore::Refusal::ReadOnly);
        confirm();
    }
    // Spinner and store error share one overlay. Ending the fill must not clear it, or the reason
    // for the failure would vanish before it could be read.
    EXPECT_EQ(ProgressHUD::state(), Presenter::HUDState::Error);
    EXPECT_TRUE(ProgressHUD::status().contains("The file is read-only."));
    KVNUserMessages::install(std::move(previous));
}

TEST_F(ShiftPlanTest, TheEraseButtonTakesTheLastElementOffAndTheHintComesBackWhenEmpty)
{
    open();
    EXPECT_TRUE(screen->instructionView()->isVisible());
    tapSequence({day, night});
    EXPECT_FALSE(screen->instructionView()->isVisible());
    ASSERT_EQ(screen->selectedShiftCollectionView()->numberOfItemsInSection(0), 2);
    // Item 1 is the second element, so Night here shows that elements are appended in the order
    // they are tapped.
    auto* second = static_cast<ShiftPlanCell*>(screen->selectedShiftCollectionView()->cellForItemAtIndexPath({0, 1}));
    EXPECT_EQ(second->shiftNameLabel()->text(), "Night");

    // Two taps empty the sequence, from Day and Night to Day to nothing. The third finds it empty
    // already and must change nothing.
    tapButton(nullptr);
    EXPECT_EQ(screen->repetitionShiftArray(), (QList<KVNShiftPattern*>{day}));
    tapButton(nullptr);
    tapButton(nullptr);
    EXPECT_TRUE(screen->repetitionShiftArray().isEmpty());
    EXPECT_TRUE(screen->instructionView()->isVisible());
}

TEST_F(ShiftPlanTest, TheHintFadesOutAndInOverHalfASecondEasingOut)
{
    // The screen opens with animations off, so nothing else is moving when they are switched on
    // and the virtual clock takes over. Time then passes only through advance().
    open();
    ViewAnimation::setAnimationsEnabled(true);
    VirtualTime clock;
    // The alpha is read from the card's background colour, and a hidden card counts as 0, so
    // fading and hiding can be compared on one scale.
    auto shownAlpha = [&] {
        View* card = screen->instructionView();
        return card->isVisible() ? card->backgroundColor()->alphaF() : 0.0;
    };
    tapButton(day);
    EXPECT_DOUBLE_EQ(shownAlpha(), 1.0) << "the fade has only begun";
    clock.advance(ShiftPlanViewController::kInstructionFadeSeconds / 2);
    EXPECT_GT(shownAlpha(), 0.0);
    EXPECT_LT(shownAlpha(), 0.5) << "easing out: most of the way at half the time";
    clock.advance(ShiftPlanViewController::kInstructionFadeSeconds / 2);
    EXPECT_FALSE(screen->instructionView()->isVisible());

    tapButton(nullptr);
    // Right after the tap the fade-in stands at its start, so the card is not visible yet. At half
    // the time it must be past 0.5, the mirror image of the fade-out.
    EXPECT_FALSE(screen->instructionView()->isVisible());
    clock.advance(ShiftPlanViewController::kInstructionFadeSeconds / 2);
    EXPECT_GT(shownAlpha(), 0.5);
    EXPECT_LT(shownAlpha(), 1.0);
    clock.advance(ShiftPlanViewController::kInstructionFadeSeconds / 2);
    EXPECT_DOUBLE_EQ(shownAlpha(), 1.0);
    // Runs what is still queued while the virtual clock exists.
    DispatchQueue::main().runUntilIdle();
}

// A day the picker shows, in the colour it is written in; the days of the months around the
// shown one fill its first and last weeks.
struct ShownDay {
    int day;
    bool inShownMonth;
    QColor colour;
};

// Reads the calendar's own model cell by cell, so the colours are the ones the view is given to
// draw with.
std::vector<ShownDay> shownDays(const DayPickerView& picker)
{
    std::vector<ShownDay> shown;
    const QAbstractItemModel* model = picker.calendarWidget()->findChild<QTableView*>()->model();
    // The grid runs on day by day, so each 1 starts a new month. The count is 0 for the days
    // before the shown month, 1 within it and 2 from the next month on. A column of week numbers
    // would be taken for days, so the model must not have one.
    int firstsSeen = 0;
    for (int row = 1; row < model->rowCount(); ++row) // row 0 holds the weekday names
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const int day = index.data().toInt();
            firstsSeen += day == 1;
            shown.push_back({day, firstsSeen == 1, index.data(Qt::ForegroundRole).value<QColor>()});
        }
    return shown;
}

// The default end day is a month after today, in the next year: the picker opens on that
// month and draws it as it draws any month, not as the days around today's month.
TEST_F(ShiftPlanTest, TheEndDayPickerDrawsItsOwnMonthNotTheOneAroundToday)
{
    // Pinned so that the default end lies in another month and year: 18 December 2026 plus 30 days
    // is 17 January 2027.
    pinNow({2026, 12, 18}, 10);
    open();
    // Clicked directly, since pickDay() would pick a day and close the picker that is to be looked
    // at.
    QTest::mouseClick(screen->endDateButton(), Qt::LeftButton);
    DispatchQueue::main().runUntilIdle();
    auto* picker = dynamic_cast<SelectDayViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->datePicker()->selectedDate(), QDate(2027, 1, 17));

    const std::vector<ShownDay> days = shownDays(*picker->datePicker());
    // Exactly 31 days counted as January confirms that the split into months worked before any
    // colour is judged.
    ASSERT_EQ(std::count_if(days.begin(), days.end(), [](const ShownDay& d) { return d.inShownMonth; }), 31);
    // Colours are kept by name because QColor has no ordering for a set. A single entry at the end
    // means that the days before and after the month look alike.
    std::set<QString> aroundColours;
    for (const ShownDay& shown : days) {
        const QString colour = shown.colour.name(QColor::HexArgb);
        if (!shown.inShownMonth) {
            aroundColours.insert(colour);
            continue;
        }
        // The weekday comes from the date and not from the column, so the check does not depend on
        // the week start. 2 January 2027 is a Saturday and expects blue, the 3rd expects red, the
        // 4th the label colour.
        const int weekday = QDate(2027, 1, shown.day).dayOfWeek();
        const QColor expected = weekday == Qt::Saturday ? SystemColor::systemBlue()
            : weekday == Qt::Sunday                     ? SystemColor::systemRed()
                                                        : SystemColor::label();
        EXPECT_EQ(colour, expected.name(QColor::HexArgb)) << "January " << shown.day;
    }
    ASSERT_EQ(aroundColours.size(), 1u) << "the days around the month share one colour";
    EXPECT_NE(*aroundColours.begin(), SystemColor::label().name(QColor::HexArgb));
}

} // namespace
