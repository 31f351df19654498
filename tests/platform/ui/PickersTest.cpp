/*
 * Drives the time and day pickers as a user would, with drags, taps, wheel turns and keys, and
 * checks the value, titles or pixels that result. Tests that need real geometry or visibility
 * build a ShownPicker, while those on values and text alone use a bare picker without a window.
 * Locale and time zone overrides are set up before the picker under test, so that its clock, units
 * and wall time come from them. Signal spies separate changes made by the user from those made by
 * code.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/foundation/Calendar.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/PickerWheelView.h"
#include "platform/ui/TimePickerView.h"
#include "platform/ui/WindowCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A window whose screen holds one picker at the top.
template <class Picker>
struct ShownPicker {
    // Declared before the picker because the constructor body reaches through the window to the
    // view that becomes the picker's parent.
    std::unique_ptr<Window> window = showWindow(std::make_unique<ViewController>());
    Picker* picker = nullptr;

    // The arguments go to the picker's constructor ahead of the parent view, so
    // ShownPicker<TimePickerView>(162, Mode::Time) builds TimePickerView(Mode::Time, screen).
    template <class... Args>
    explicit ShownPicker(double height, Args&&... args)
    {
        View* screen = window->rootViewController()->view();
        picker = new Picker(std::forward<Args>(args)..., screen);
        picker->setFrame({0, 100, double(Window::kWidth), height});
        picker->show();
        // Work queued by showing the picker runs here, before a test asks for row positions or
        // sends input.
        DispatchQueue::main().runUntilIdle();
    }
};

QPoint centerOf(const QRectF& rect)
{
    return rect.center().toPoint();
}

TEST(PickersTest, AWheelFollowsDragsTapsAndTheMouseWheelAndStopsAtItsEnds)
{
    // On a 24-hour clock the row number equals the hour, so rectForRow(5) is five o'clock
    // throughout this test.
    ScopedLocale twentyFourHours{QStringLiteral("ja_JP")};
    ShownPicker<TimePickerView> shown(PickerWheelView::kRowHeight * PickerWheelView::kVisibleRows,
                                      TimePickerView::Mode::Time);
    PickerWheelView* hours = shown.picker->hourWheel();
    QSignalSpy changes(shown.picker, &TimePickerView::valueChanged);
    shown.picker->setTime(5, 0);
    EXPECT_EQ(changes.count(), 0) << "code setting the time is not the user";

    // Taken while row 5 is selected, so this point is the middle of the selection band. It stays a
    // fixed spot on the wheel and serves for the later drags, whichever row has moved there.
    const QPoint band = centerOf(hours->rectForRow(5));
    // Dragging up brings later rows into the band: two row heights take 5 to 7.
    drag(hours, band, band - QPoint(0, int(2 * PickerWheelView::kRowHeight)));
    EXPECT_EQ(shown.picker->hour(), 7);
    tap(hours, hours->rectForRow(8).center());
    EXPECT_EQ(shown.picker->hour(), 8);
    // The rectangle is asked for again because the previous tap moved row 8 into the band; this
    // tap must neither move the wheel nor count as a change.
    tap(hours, hours->rectForRow(8).center());
    EXPECT_EQ(shown.picker->hour(), 8) << "a tap on the band keeps the row";

    // An angle delta of -120 is one notch of an ordinary mouse wheel towards the user, which steps
    // one row, from 8 to 9.
    QWheelEvent down(QPointF(band), hours->mapToGlobal(QPointF(band)), {}, {0, -120}, Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(hours, &down);
    EXPECT_EQ(shown.picker->hour(), 9);
    // The drag, the first tap and the notch make three changes; setTime and the tap on the band
    // add none.
    EXPECT_EQ(changes.count(), 3);

    // Forty rows are more than the wheel's 24, so each drag runs past the end and must stop at 23
    // and then at 0 without wrapping round.
    drag(hours, band, band - QPoint(0, int(40 * PickerWheelView::kRowHeight)));
    EXPECT_EQ(shown.picker->hour(), 23);
    drag(hours, band, band + QPoint(0, int(40 * PickerWheelView::kRowHeight)));
    EXPECT_EQ(shown.picker->hour(), 0);
}

struct TimeTextCase {
    const char* text;
    bool accepted;
    // The time expected afterwards: the text without a leading zero on the hour when accepted, the
    // earlier 13:40 when refused.
    const char* shown;
};

TEST(PickersTest, TheTimeWheelReadsAndShowsHoursAndMinutesAsHmm)
{
    TimePickerView picker;
    picker.setTimeString(QStringLiteral("13:40"));
    const TimeTextCase cases[] = {
        {"9:05", true, "9:05"},    {"09:05", true, "9:05"}, {"0:00", true, "0:00"}, {"23:59", true, "23:59"},
        {"24:00", false, "13:40"}, {"9:5", false, "13:40"}, {"", false, "13:40"},   {"9:05x", false, "13:40"},
    };
    for (const auto& c : cases) {
        // Starting each case from 13:40 shows that refused text leaves the time alone, and that no
        // case passes on the result of the one before.
        picker.setTimeString(QStringLiteral("13:40"));
        EXPECT_EQ(picker.setTimeString(QString::fromLatin1(c.text)), c.accepted) << c.text;
        EXPECT_EQ(picker.timeString(), QString::fromLatin1(c.shown)) << c.text;
    }

    picker.setMinuteInterval(15);
    EXPECT_EQ(picker.minuteWheel()->titles(), (QStringList{"00", "15", "30", "45"}));
    // Minute 50 has no row on a quarter-hour wheel, so the time lands on 45.
    picker.setTime(10, 50);
    EXPECT_EQ(picker.timeString(), QStringLiteral("10:45"));
    // 60 divided by 7 leaves 4, so the interval falls back to one minute; 45 has a row there too
    // and the time stays put.
    picker.setMinuteInterval(7);
    EXPECT_EQ(picker.minuteInterval(), 1) << "an interval that does not divide the hour";
    EXPECT_EQ(picker.timeString(), QStringLiteral("10:45"));
}

TEST(PickersTest, TheTimeWheelKeepsTheDayAndReadsTheWallTimeInItsZone)
{
    ScopedTimeZone tokyo{QStringLiteral("Asia/Tokyo")};
    TimePickerView picker;
    // Read after the override above, so the system zone is Tokyo here, the same zone in which
    // localDate is meant to build its moments.
    picker.setTimeZone(TimeZone::system());
    picker.setDate(localDate(2024, 3, 10, 22, 30));
    EXPECT_EQ(picker.timeString(), QStringLiteral("22:30"));
    // Only the time of day may change: the result must still be on 10 March.
    picker.setTime(6, 15);
    EXPECT_EQ(picker.date(), localDate(2024, 3, 10, 6, 15));
}

struct ClockCase {
    const char* locale;
    bool twelveHour;
    // Whether the AM/PM wheel stands left of the hour wheel; it is not looked at for a 24-hour
    // locale.
    bool dayPeriodFirst;
    // A 12-hour wheel starts at "12", so its row 0 is the hour of midnight or noon.
    QStringList firstHours;
    const char* shownHour; // at 14:03
    QStringList dayPeriods;
};

// The wheels show a time on the locale's clock; whichever clock shows it, the picked time is
// the same moment, and a turn of the AM/PM wheel moves it by twelve hours.
TEST(PickersTest, TheTimeWheelsFollowTheLocalesClockAndKeepTheMoment)
{
    ScopedTimeZone tokyo{QStringLiteral("Asia/Tokyo")};
    const ClockCase cases[] = {
        {"en_US", true, false, {"12", "1", "2"}, "2", {"AM", "PM"}},
        {"ko_KR", true, true, {"12", "1", "2"}, "2", {"오전", "오후"}},
        {"ja_JP", false, false, {"0", "1", "2"}, "14", {}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale scoped{QString::fromLatin1(c.locale)};
        ShownPicker<TimePickerView> shown(162, TimePickerView::Mode::Time);
        TimePickerView& picker = *shown.picker;
        picker.setTimeZone(TimeZone::system());
        picker.setDate(localDate(2024, 3, 10, 14, 3));
        EXPECT_EQ(picker.hourWheel()->titles().mid(0, 3), c.firstHours);
        EXPECT_EQ(picker.hourWheel()->titles().size(), c.twelveHour ? 12 : 24);
        // 14:03 selects row 2, titled "2", on the 12-hour wheel, and row 14, titled "14", on the
        // 24-hour one.
        EXPECT_EQ(picker.hourWheel()->titles().value(picker.hourWheel()->selectedRow()), QString::fromUtf8(c.shownHour));
        EXPECT_EQ(picker.minuteWheel()->titles().value(picker.minuteWheel()->selectedRow()), "03");
        EXPECT_EQ(picker.date(), localDate(2024, 3, 10, 14, 3));
        ASSERT_EQ(picker.dayPeriodWheel()->isVisible(), c.twelveHour);
        // The remaining checks turn the AM/PM wheel, which a 24-hour locale does not show.
        if (!c.twelveHour)
            continue;
        PickerWheelView* periods = picker.dayPeriodWheel();
        EXPECT_EQ(periods->titles(), c.dayPeriods);
        EXPECT_EQ(periods->frame().left() < picker.hourWheel()->frame().left(), c.dayPeriodFirst);
        QSignalSpy changes(&picker, &TimePickerView::valueChanged);
        // Row 0 is AM, so 14:03 becomes 2:03 on the same day, reported as one change.
        tap(periods, periods->rectForRow(0).center());
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(picker.date(), localDate(2024, 3, 10, 2, 3));
        tap(picker.hourWheel(), picker.hourWheel()->rectForRow(0).center());
        EXPECT_EQ(picker.date(), localDate(2024, 3, 10, 0, 3)) << "12 AM is midnight";

        // A length runs from 0 to 23 hours, so even a 12-hour locale gets 24 hour rows in this
        // mode.
        picker.setMode(TimePickerView::Mode::CountDownTimer);
        EXPECT_FALSE(periods->isVisible()) << "a length has no AM or PM";
        EXPECT_EQ(picker.hourWheel()->titles().size(), 24);
    }
}

TEST(PickersTest, TheCountDownWheelCountsALengthFrom1970InGmtWhateverTheZone)
{
    // São Paulo was three hours behind GMT in 1970, so a picker that used the zone would show 90
    // minutes as 22:30 instead of 1:30.
    ScopedTimeZone saoPaulo{QStringLiteral("America/Sao_Paulo")};
    TimePickerView picker(TimePickerView::Mode::CountDownTimer);
    picker.setTimeZone(TimeZone::system());
    picker.setDate(Date::fromTimeIntervalSince1970(90 * 60));
    EXPECT_EQ(picker.hour(), 1);
    EXPECT_EQ(picker.minute(), 30);
    EXPECT_EQ(picker.countDownDuration(), 5400.0);
    picker.setTime(0, 45);
    EXPECT_EQ(picker.date(), Date::fromTimeIntervalSince1970(45 * 60));
    // 86340 seconds, the longest length that 24 hour rows and 60 minute rows can show.
    picker.setCountDownDuration(23 * 3600 + 59 * 60);
    EXPECT_EQ(picker.timeString(), QStringLiteral("23:59"));
}

TEST(PickersTest, TheCountDownUnitsSpeakTheUsersLanguage)
{
    const std::pair<const char*, QStringList> cases[] = {{"ja_JP", {"時間", "分"}}, {"en_US", {"hours", "min"}}};
    for (const auto& [locale, units] : cases) {
        ScopedLocale scoped{QString::fromLatin1(locale)};
        ShownPicker<TimePickerView> shown(162, TimePickerView::Mode::CountDownTimer);
        QStringList visible;
        // A label counts as visible only if its parents are shown too, hence the ShownPicker. The
        // texts are compared in child order, hours before minutes.
        for (const QLabel* label : shown.picker->findChildren<QLabel*>()) {
            if (label->isVisible())
                visible << label->text();
        }
        EXPECT_EQ(visible, units) << locale;
    }
}

TEST(PickersTest, TheDayPickerReportsTheChosenDayAndFollowsDarkMode)
{
    ShownPicker<DayPickerView> shown(300);
    QSignalSpy chosen(shown.picker, &DayPickerView::dateSelected);
    shown.picker->setSelectedDate(QDate(2024, 2, 28));
    EXPECT_EQ(chosen.count(), 0);

    auto* days = shown.picker->calendarWidget()->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    days->setFocus();
    // Right moves one day on and Return confirms it. 2024 is a leap year, so the day after 28
    // February is the 29th, and the two keys together report one choice.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toDate(), QDate(2024, 2, 29));

    const QRect area = shown.picker->geometry();
    for (auto style : {SystemColor::InterfaceStyle::Dark, SystemColor::InterfaceStyle::Light}) {
        Window::applyInterfaceStyle(style);
        DispatchQueue::main().runUntilIdle();
        // Work that the first paint leaves on the main queue runs before the second, so the
        // capture shows the view after it has settled.
        ASSERT_TRUE(WindowCapture::paintAndWait(*days->viewport(), 5));
        DispatchQueue::main().runUntilIdle();
        ASSERT_TRUE(WindowCapture::paintAndWait(*days->viewport(), 5));
        const double lightness = meanLightness(WindowCapture::shownImage(*shown.window), area);
        if (style == SystemColor::InterfaceStyle::Dark)
            EXPECT_LT(lightness, 0.3);
        else
            EXPECT_GT(lightness, 0.7);
    }
    // The style applies beyond this test's window, so it is put back for the tests that follow.
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
}

} // namespace

namespace {

// The title as the user reads it: the navigation bar's visible buttons from left to right.
QString shownTitle(const DayPickerView& picker)
{
    QList<QToolButton*> buttons;
    // Buttons with no text or a single character are not part of the title, so only the month and
    // year remain.
    for (QToolButton* button : picker.calendarWidget()->findChildren<QToolButton*>())
        if (button->isVisible() && !button->text().isEmpty() && button->text().size() > 1)
            buttons << button;
    // Sorting by position makes the result follow the layout on screen, not the order of creation;
    // that order is what differs between "2026年 12月" and "December 2026".
    std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QStringList parts;
    for (QToolButton* button : buttons)
        parts << button->text();
    return parts.join(QLatin1Char(' '));
}

TEST(PickersTest, TheDayPickerTitlesTheMonthAsTheUsersLanguageWritesIt)
{
    const std::pair<const char*, const char*> cases[] = {{"ja_JP", "2026年 12月"}, {"en_US", "December 2026"}};
    for (const auto& [locale, title] : cases) {
        ScopedLocale scoped{QString::fromLatin1(locale)};
        ShownPicker<DayPickerView> shown(300);
        shown.picker->calendarWidget()->setLocale(QLocale(QString::fromLatin1(locale)));
        shown.picker->setSelectedDate(QDate(2026, 12, 18));
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(shownTitle(*shown.picker), QString::fromUtf8(title)) << locale;
    }
}

} // namespace
