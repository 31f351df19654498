/*
 * Drives a DatePickerDialog in a shown window with mouse clicks and checks its layout, the date it
 * answers with, its reuse after closing and its look in motion. The fixture sets Tokyo time, shows
 * a 390 by 844 window and passes each dialog a callback that stores the result in answer.
 * Animations are off by default, so the end state of a show or close can be checked once the main
 * queue is idle; two tests switch them on to see the states between. The window owns a shown
 * dialog, which is why tests hold raw pointers.
 */
#include "Korvane/DatePickerDialog/DatePickerDialog.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/DeviceNotifications.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/WindowCapture.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A dialog that counts how often it followed a turn of the device.
class CountingDialog : public DatePickerDialog {
public:
    using DatePickerDialog::DatePickerDialog;
    // Grows by one per call of the handler, so a test can compare it before and after a single
    // notification.
    int turns = 0;

protected:
    // Passes the call on to the base class, so the card is still recentred and the test sees
    // normal behaviour besides the count.
    void deviceOrientationDidChange() override
    {
        ++turns;
        DatePickerDialog::deviceOrientationDidChange();
    }
};

// What the callback received: nothing yet, a date, or none (cancel).
using Answer = std::optional<std::optional<Date>>;

// A shown portrait window in Tokyo, animations off unless a test turns them on.
class DatePickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ViewAnimation::setAnimationsEnabled(false); }
    // Both settings belong to the application and would outlast the test, so they are put back
    // here. GoogleTest runs this after a failed ASSERT in the test body too.
    void TearDown() override
    {
        ViewAnimation::setAnimationsEnabled(true);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // As the main screen makes it; the window owns it once shown.
    template <class Dialog = DatePickerDialog>
    Dialog* makeDialog(bool showCancelButton = true, std::optional<QFont> font = QFont())
    {
        // Passing std::nullopt as the font selects the dialog's own choice, while the default
        // QFont() counts as a given font.
        return new Dialog(Qt::black, Qt::blue, font, std::nullopt, showCancelButton);
    }
    void show(DatePickerDialog* dialog, std::optional<Date> defaultDate, std::optional<Date> minimum = std::nullopt,
              std::optional<Date> maximum = std::nullopt)
    {
        // Clears the answer of an earlier show, which could otherwise pass for the new one.
        answer.reset();
        dialog->show("Select date", "OK", "Cancel", defaultDate, minimum, maximum, DatePickerMode::Date,
                     [this](std::optional<Date> date) { answer = date; });
        // Work the dialog queued on the main queue is finished before the caller looks at frames
        // or clicks.
        DispatchQueue::main().runUntilIdle();
    }
    void tapButton(QPushButton* button)
    {
        // In a helper, ASSERT leaves just the helper; the test goes on and its later checks fail
        // as well.
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        DispatchQueue::main().runUntilIdle();
    }
    // A tap on a day of the month the calendar shows.
    static void pickDay(DatePickerDialog* dialog, int day)
    {
        // Reaches into QCalendarWidget for the table that draws its days, since the widget offers
        // no call that acts like a tap.
        auto* days = dialog->datePicker()->calendarWidget()->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        const QAbstractItemModel* model = days->model();
        bool inShownMonth = false;
        // Row 0 holds the names of the weekdays, so the days start at row 1.
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const int shown = model->data(cell).toInt();
                // The grid also shows days of the neighbouring months. The first 1 opens the shown
                // month and the second 1 closes it, so for June a 30 left over from May is passed
                // over, and a 31 is never found and ends in the failure below.
                if (shown == 1)
                    inShownMonth = !inShownMonth;
                if (inShownMonth && shown == day) {
                    // Item views take mouse events on their viewport, and visualRect is in
                    // viewport coordinates. A disabled day is clicked as well; it is up to the
                    // calendar to ignore it.
                    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(cell).center());
                    return;
                }
            }
        }
        ADD_FAILURE() << "no day " << day << " in the shown month";
    }
    // QWidget::geometry is relative to the parent widget, so the result does not depend on where
    // the card sits in the window.
    static QRect frameInCard(const QWidget* widget) { return widget->geometry(); }

    // Members are built in this order and destroyed in reverse, so the zone is set before the
    // window exists and lasts until the window and its dialogs are gone.
    ScopedTimeZone tokyo{"Asia/Tokyo"};
    std::unique_ptr<Window> window = showWindow(std::make_unique<ViewController>());
    Answer answer;
};

struct ButtonFramesCase {
    const char* name;
    Qt::LayoutDirection direction;
    bool showCancelButton;
    QRect done;
    // Empty when the dialog must have no cancel button at all.
    std::optional<QRect> cancel;
};

TEST_F(DatePickerDialogTest, ButtonsShareTheRowByLayoutDirectionOrDoneTakesItAlone)
{
    // The button row starts at 377 and is 50 high, ending at the card's height of 427. Two buttons
    // halve the width of 336 into 168 each, and the reading direction swaps their sides; a lone
    // button takes the full width in either direction.
    const ButtonFramesCase cases[] = {
        {"left to right", Qt::LeftToRight, true, QRect(168, 377, 168, 50), QRect(0, 377, 168, 50)},
        {"right to left", Qt::RightToLeft, true, QRect(0, 377, 168, 50), QRect(168, 377, 168, 50)},
        {"no cancel, right to left", Qt::RightToLeft, false, QRect(0, 377, 336, 50), std::nullopt},
        {"no cancel", Qt::LeftToRight, false, QRect(0, 377, 336, 50), std::nullopt},
    };
    for (const ButtonFramesCase& c : cases) {
        // Set before the dialog is made, so that its buttons are laid out for this direction.
        QApplication::setLayoutDirection(c.direction);
        DatePickerDialog* dialog = makeDialog(c.showCancelButton);
        show(dialog, Date::now());
        EXPECT_EQ(dialog->frame(), QRectF(0, 0, 390, 844)) << c.name;
        // Centred in the window: (390 - 336) / 2 is 27 and (844 - 427) / 2 is 208.5.
        EXPECT_EQ(dialog->dialogView()->frame(), QRectF(27, 208.5, 336, 427)) << c.name;
        EXPECT_EQ(frameInCard(dialog->titleLabel()), QRect(8, 8, 320, 30)) << c.name;
        EXPECT_EQ(frameInCard(dialog->doneButton()), c.done) << c.name;
        EXPECT_EQ(View::tag(dialog->doneButton()), DatePickerDialog::kDoneButtonTag) << c.name;
        EXPECT_EQ(dialog->doneButton()->text(), "OK") << c.name;
        // Stops on a mismatch, since the block below uses the cancel button without a further
        // check.
        ASSERT_EQ(dialog->cancelButton() != nullptr, c.cancel.has_value()) << c.name;
        if (c.cancel) {
            EXPECT_EQ(frameInCard(dialog->cancelButton()), *c.cancel) << c.name;
            EXPECT_EQ(dialog->cancelButton()->text(), "Cancel") << c.name;
        }
        EXPECT_EQ(dialog->titleLabel()->text(), "Select date") << c.name;
        EXPECT_EQ(dialog->dimming(), 0.4) << c.name;
        // Closes the dialog before the next case puts its own into the same window.
        tapButton(dialog->cancelButton() ? dialog->cancelButton() : dialog->doneButton());
    }
}

TEST_F(DatePickerDialogTest, OkUntouchedGivesTheDefaultDateOrTheMomentOfTheShowAndCancelGivesNone)
{
    // The calendar widget knows whole days, so the quarter second survives just if the dialog
    // keeps the default date itself and does not rebuild it from the picker.
    const Date withFraction = localDate(2025, 6, 15, 9, 30, 12).addingTimeInterval(0.25);
    DatePickerDialog* dialog = makeDialog();
    show(dialog, withFraction);
    EXPECT_EQ(dialog->datePicker()->selectedDate(), QDate(2025, 6, 15));
    tapButton(dialog->doneButton());
    EXPECT_EQ(answer, Answer(withFraction));
    EXPECT_TRUE(dialog->isHidden());

    show(dialog, withFraction);
    tapButton(dialog->cancelButton());
    EXPECT_EQ(answer, Answer(std::optional<Date>())) << "cancel answers with no date";

    // Pinned before the show, because with no default date the answer is the current moment.
    const ScopedNow now{localDate(2024, 2, 29, 23, 59)};
    show(dialog, std::nullopt);
    tapButton(dialog->doneButton());
    EXPECT_EQ(answer, Answer(localDate(2024, 2, 29, 23, 59)));
}

struct BoundsCase {
    const char* name;
    std::optional<Date> minimum, maximum;
    Date defaultDate;
    // Empty when OK is tapped without a pick, which tests the default date alone.
    std::optional<int> pickedDay;
    Date expected;
};

// A picked day is joined with the default's time of day, then held between the bounds. With 9:00
// as the time, the 10th gives 9:00, before the minimum of 12:00, and becomes 12:00; the 20th gives
// 9:00, after the maximum of 8:00, and becomes 8:00. Days wholly outside the bounds do not react
// to the tap, so the default remains.
TEST_F(DatePickerDialogTest, APickKeepsTheTimeOfDayAndStaysBetweenTheBounds)
{
    const Date minimum = localDate(2025, 6, 10, 12, 0);
    const Date maximum = localDate(2025, 6, 20, 8, 0);
    const Date nine = localDate(2025, 6, 15, 9, 0);
    const BoundsCase cases[] = {
        {"no bounds", std::nullopt, std::nullopt, nine, 3, localDate(2025, 6, 3, 9, 0)},
        {"inside", minimum, maximum, nine, 12, localDate(2025, 6, 12, 9, 0)},
        {"first day, before the minimum's time", minimum, maximum, nine, 10, minimum},
        {"last day, after the maximum's time", minimum, maximum, nine, 20, maximum},
        {"a day before the first cannot be picked", minimum, maximum, nine, 9, nine},
        {"a day after the last cannot be picked", minimum, maximum, nine, 21, nine},
        {"default after the maximum", minimum, maximum, localDate(2025, 7, 1), std::nullopt, maximum},
        {"default before the minimum", minimum, maximum, localDate(2025, 6, 1, 18, 0), std::nullopt, minimum},
    };
    // One dialog serves all the cases, so a pick or bound left from the case before would also
    // show up as a wrong answer.
    DatePickerDialog* dialog = makeDialog();
    for (const BoundsCase& c : cases) {
        show(dialog, c.defaultDate, c.minimum, c.maximum);
        if (c.pickedDay)
            pickDay(dialog, *c.pickedDay);
        tapButton(dialog->doneButton());
        // Both levels must be filled before the double dereference: the callback has run, and it
        // brought a date.
        ASSERT_TRUE(answer && *answer) << c.name;
        EXPECT_EQ(**answer, c.expected) << c.name << ": " << (**answer).timeIntervalSinceReferenceDate();
    }
}

TEST_F(DatePickerDialogTest, ShownAgainAfterClosingItComesWithAFreshCardCentredOnTheWindowAsItIsThen)
{
    DatePickerDialog* dialog = makeDialog();
    show(dialog, localDate(2025, 6, 15));
    // Kept for comparing addresses alone; the card is replaced on closing, so this pointer must
    // not be followed afterwards.
    View* firstCard = dialog->dialogView();
    pickDay(dialog, 20);
    tapButton(dialog->doneButton());
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_NE(dialog->dialogView(), firstCard);
    // The fresh card already waits in the state the next opening starts from: enlarged to 1.3 and
    // half transparent.
    EXPECT_EQ(dialog->cardScale(), 1.3);
    EXPECT_EQ(dialog->cardOpacity(), 0.5);

    window->setFixedSize(844, 390);
    show(dialog, localDate(2025, 6, 15));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->frame(), QRectF(0, 0, 844, 390));
    // The card keeps its size and is taller than the turned window, so (390 - 427) / 2 puts its
    // top at -18.5 and it overhangs equally above and below.
    EXPECT_EQ(dialog->dialogView()->frame(), QRectF(254, -18.5, 336, 427));
    EXPECT_EQ(dialog->datePicker()->selectedDate(), QDate(2025, 6, 15)) << "the earlier pick is gone";
    EXPECT_EQ(dialog->cardScale(), 1);
    EXPECT_EQ(dialog->cardOpacity(), 1);
    tapButton(dialog->doneButton());
    EXPECT_EQ(answer, Answer(localDate(2025, 6, 15)));
}

// Each show could register the dialog for the notification once more. After four shows such a
// build-up would make one turn count four times instead of once.
TEST_F(DatePickerDialogTest, ATurnOfTheDeviceRecentresTheCardAndIsFollowedOnceHoweverOftenItWasShown)
{
    auto* dialog = makeDialog<CountingDialog>();
    for (int shown = 0; shown < 3; ++shown) {
        show(dialog, localDate(2025, 6, 15));
        tapButton(dialog->cancelButton());
    }
    show(dialog, localDate(2025, 6, 15));
    // Taken after the last show, so that just the turn posted below is measured.
    const int turnsBefore = dialog->turns;

    window->setFixedSize(844, 390);
    // Resizing the window stands for the turn but does not announce it; the notification is what
    // makes the dialog read the new size.
    NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification);
    EXPECT_EQ(dialog->turns - turnsBefore, 1);
    EXPECT_EQ(dialog->frame(), QRectF(0, 0, 844, 390));
    EXPECT_EQ(dialog->dialogView()->frame(), QRectF(254, -18.5, 336, 427));

    window->setFixedSize(390, 844);
    NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification);
    EXPECT_EQ(dialog->dialogView()->frame(), QRectF(27, 208.5, 336, 427));
}

TEST_F(DatePickerDialogTest, WithoutAFontTheTitleAndButtonsUseTheApplicationFaceAt18Points)
{
    DatePickerDialog* dialog = makeDialog(true, std::nullopt);
    show(dialog, localDate(2025, 6, 15));
    // A braced list needs one element type, hence the casts of label and buttons to QWidget.
    for (const QWidget* text :
         {static_cast<QWidget*>(dialog->titleLabel()), static_cast<QWidget*>(dialog->doneButton()),
          static_cast<QWidget*>(dialog->cancelButton())}) {
        EXPECT_EQ(text->font().pixelSize(), 18);
        EXPECT_EQ(text->font().family(), QFont().family());
    }
    tapButton(dialog->doneButton());
    EXPECT_EQ(answer, Answer(localDate(2025, 6, 15)));
}

TEST_F(DatePickerDialogTest, ClosingStartsFromTheUntransformedCardAndShrinksItAway)
{
    ViewAnimation::setAnimationsEnabled(true);
    DatePickerDialog* dialog = makeDialog();
    // Called directly, because the fixture's show drains the main queue and the opening could move
    // on before its first scale is read.
    dialog->show("Select date", "OK", "Cancel", localDate(2025, 6, 15), std::nullopt, std::nullopt,
                 DatePickerMode::Date, [this](std::optional<Date> date) { answer = date; });
    EXPECT_EQ(dialog->cardScale(), 1.3) << "it grows in from the built card";
    ASSERT_TRUE(settle([dialog] { return dialog->dialogView()->isVisible(); }));
    EXPECT_EQ(dialog->cardScale(), 1);
    EXPECT_EQ(dialog->dimming(), 0.4);

    // Clicked without tapButton for the same reason: the checks below need the state right at the
    // start of closing, before queued work runs.
    QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->cardTransform().isIdentity()) << "no turn of the card as it starts closing";
    EXPECT_EQ(dialog->cardOpacity(), 1);
    // Starts at 1, so the later check passes just if a scale below 1 was seen while the dialog was
    // closing.
    double smallest = 1;
    ASSERT_TRUE(settle([dialog, &smallest] {
        if (!dialog->isHidden())
            smallest = std::min(smallest, dialog->cardScale());
        return dialog->isHidden();
    }));
    EXPECT_LT(smallest, 1);
    EXPECT_GE(smallest, 0.6);
    EXPECT_EQ(answer, Answer(localDate(2025, 6, 15)));
}

// The window as its screen shows it, the dialog's animation held where it is.
QImage shownWithAnimationHeld(DatePickerDialog* dialog, Window& window)
{
    // Painting and capturing take time, in which a running animation would move the card on. The
    // caller has to resume the group.
    if (auto* animation = dialog->findChild<QParallelAnimationGroup*>())
        animation->pause();
    // EXPECT rather than ASSERT, as ASSERT returns without a value and does not compile in a
    // function that returns an image.
    EXPECT_TRUE(WindowCapture::paintAndWait(window, 5));
    return WindowCapture::shownImage(window);
}

TEST_F(DatePickerDialogTest, TheWindowShowsTheCardInTheStylesColoursLiveAndAsItStartsClosing)
{
    ViewAnimation::setAnimationsEnabled(true);
    // A square around the window's centre at (195, 422). Even shrunk to 0.6 the card measures
    // about 202 by 256 and still covers it.
    const QRect cardMiddle(135, 362, 120, 120);
    // Lies below the card, whose bottom edge is at 635.5, so it shows the dimmed window alone.
    const QRect backdrop(10, 700, 60, 100);
    for (auto style : {SystemColor::InterfaceStyle::Light, SystemColor::InterfaceStyle::Dark}) {
        Window::applyInterfaceStyle(style);
        const bool dark = style == SystemColor::InterfaceStyle::Dark;
        // Light: the card's pale grey with dark digits; dark: a dark grey lighter than the black backdrop.
        auto expectCard = [dark, cardMiddle](const QImage& shown, const char* what) {
            const double lightness = meanLightness(shown, cardMiddle);
            // The lower limit of 0.05 is the same value the dark backdrop must stay under, so a
            // card that vanished into the backdrop fails here.
            if (dark) {
                EXPECT_LT(lightness, 0.3) << what;
                EXPECT_GT(lightness, 0.05) << what;
            } else {
                EXPECT_GT(lightness, 0.8) << what;
            }
        };
        DatePickerDialog* dialog = makeDialog();
        show(dialog, localDate(2025, 6, 15));
        ASSERT_TRUE(settle([dialog] { return dialog->dialogView()->isVisible(); }));
        ASSERT_TRUE(WindowCapture::paintAndWait(*window, 5));
        QImage shown = WindowCapture::shownImage(*window);
        expectCard(shown, dark ? "live card, dark" : "live card, light");
        EXPECT_LT(meanLightness(shown, backdrop), dark ? 0.05 : 0.7) << "the window is dimmed, dark: " << dark;

        QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
        // Checked first, so that the next capture is sure to show the picture and not the live
        // card.
        ASSERT_FALSE(dialog->dialogView()->isVisible()) << "the card's picture stands in for it while it closes";
        shown = shownWithAnimationHeld(dialog, *window);
        expectCard(shown, dark ? "pictured card, dark" : "pictured card, light");
        EXPECT_LT(meanLightness(shown, backdrop), dark ? 0.05 : 0.7) << "still dimmed, dark: " << dark;
        // Continues the group paused by shownWithAnimationHeld; left paused, the dialog would
        // never become hidden.
        dialog->findChild<QParallelAnimationGroup*>()->resume();
        ASSERT_TRUE(settle([dialog] { return dialog->isHidden(); }));
    }
    // The style is set for the application as a whole, so it is handed back for the tests that
    // follow.
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
}

TEST_F(DatePickerDialogTest, WithoutAWindowNothingIsShownAndTheLogSaysWhy)
{
    window.reset();
    // No window will take ownership here, so the test has to delete the dialog itself.
    const std::unique_ptr<DatePickerDialog> dialog(makeDialog());
    // Has to exist before the show, whose message it is meant to catch.
    LogCapture log;
    show(dialog.get(), localDate(2025, 6, 15));
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_TRUE(log.contains("no window"));
    EXPECT_FALSE(answer.has_value());
}

} // namespace
