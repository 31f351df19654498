/*
 * Drives a month pager inside a host screen, a navigation controller and a window, and checks the
 * page, title, selection and reports that result. The fixture's show() puts the pager on a
 * starting month; input then comes as swipe(), flick() or scroll(), or as direct calls such as
 * advanceToNextDay(). swipe() waits for the turn to finish, while flick() and scroll() return at
 * once, so their tests move a virtual clock before checking. The host screen is the pager's
 * delegate and turns selections into strings like "day 2025-1-16". Tests that compare the whole
 * list of reports clear it first.
 */
#include "tests/Korvane/calendar/CalendarTest.h"
#include "tests/Korvane/calendar/PixelCounting.h"

#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <tuple>

namespace {

// The screen that embeds the pager, as the main screen will, and hears its reports.
class HostScreen : public ViewController, public CalendarViewControllerDelegate {
public:
    // Null until viewDidLoad() has run, and not an owner: the controller was handed to
    // embedChildViewController().
    CalendarPageViewController* pager = nullptr;
    // Grows in the order of arrival and is not emptied here, so a test that wants an exact list
    // calls clear() before it acts.
    QStringList reports;

    void daySelected(CalendarViewController& sender, qint64 year, qint64 month, qint64 day) override
    {
        // The page must already hold the new selection when it reports, because a delegate may
        // read the sender instead of the arguments.
        EXPECT_EQ(sender.calendarView()->selectedDay(), day) << "the page is the sender";
        reports << QStringLiteral("day %1-%2-%3").arg(year).arg(month).arg(day);
    }

protected:
    void viewDidLoad() override
    {
        pager = static_cast<CalendarPageViewController*>(
            embedChildViewController(std::make_unique<CalendarPageViewController>(), view(), QRectF(0, 0, 390, 800)));
        // The delegate is set once on the pager, not on a page. Pages are replaced at each turn,
        // and the tests expect later ones to report here too.
        pager->setCalendarDelegate(this);
    }
};

class MonthPagerTest : public CalendarTest {
protected:
    void SetUp() override
    {
        CalendarTest::SetUp();
        auto host = std::make_unique<HostScreen>();
        // Taken before the move, since host is empty afterwards. The pointer stays good while the
        // window keeps the navigation controller as its root.
        screen = host.get();
        auto navigation = std::make_unique<NavigationController>(std::move(host));
        window.setRootViewController(std::move(navigation));
        window.makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }

    // The user, year and month must be in place before showBaseMonth(), which takes no arguments.
    // Table tests call this again for each case to get back to the same starting month.
    void show(KVNUser* user, int year, int month)
    {
        pager()->setUser(user);
        pager()->setBaseYear(year);
        pager()->setBaseMonth(month);
        pager()->showBaseMonth();
        settled();
    }

    CalendarPageViewController* pager() { return screen->pager; }
    CalendarViewController* page() { return pager()->currentCalendarViewController(); }
    QString title() { return screen->navigationItem().title(); }
    void settled()
    {
        // During a turn the pager can hold more than one page, so one child that has appeared
        // marks the end. The size is tested first, so page() is not asked about while pages are
        // being exchanged.
        DispatchQueue::main().runUntil(
            [&] { return pager()->childViewControllers().size() == 1 && page()->isAppeared(); });
        // Runs what the end of the turn itself put on the queue, so that it cannot reach into the
        // next step of the test.
        DispatchQueue::main().runUntilIdle();
    }
    void swipe(bool forward)
    {
        // Looked up once, so that press, moves and release all go to the page on which the swipe
        // began.
        QWidget* grid = page()->calendarView();
        // A forward swipe runs from right to left, 300 to 90, in five moves of 42: 258, 216, 174,
        // 132 and 90.
        const QPoint from(forward ? 300 : 90, 300);
        const QPoint to(forward ? 90 : 300, 300);
        QTest::mousePress(grid, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(grid, from + (to - from) * i / 5);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, to);
        settled();
    }
    // The month has no leading zero, so January 2025 reads "2025-1" and expected values must be
    // written the same way.
    QString shownMonth() { return QStringLiteral("%1-%2").arg(page()->year()).arg(page()->month()); }

    // A quick swipe as the window system delivers it: to whatever lies under the pointer,
    // pages in motion included, without waiting for anything.
    void flick(bool forward)
    {
        // Sending to the QWindow leaves it to Qt to find the widget under the point, unlike
        // swipe(), which names its target. The handle exists because SetUp() has shown the window.
        QWindow* handle = window.windowHandle();
        // The points are mapped from the pager's view, which stays put; a page may be sliding, and
        // its coordinates would move along with it.
        const QPoint from = pager()->view()->mapTo(&window, QPoint(forward ? 300 : 90, 300));
        const QPoint to = pager()->view()->mapTo(&window, QPoint(forward ? 90 : 300, 300));
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(handle, from + (to - from) * i / 5);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    }
    // A touchpad's sideways scroll event over the page, at a moment in milliseconds.
    void scroll(int dx, int dy, Qt::ScrollPhase phase, quint64 milliseconds)
    {
        QWidget* grid = page()->calendarView();
        const QPointF at(200, 300);
        // The same amounts serve as pixel delta and angle delta, so the result does not depend on
        // which of the two the receiver reads.
        QWheelEvent event(at, grid->mapToGlobal(at), QPoint(dx, dy), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                          phase, false);
        // An event built by hand has no time of its own. The pauses between gestures exist for the
        // receiver only through this value.
        event.setTimestamp(milliseconds);
        QApplication::sendEvent(grid, &event);
    }
    // One page, in place and shown, of the month the title names.
    void expectWholeMonth(const QString& month, const QString& monthTitle, const QString& what)
    {
        // A failed ASSERT leaves this helper only, not the calling test, so the loops go on to
        // their next case.
        ASSERT_EQ(pager()->childViewControllers().size(), 1u) << what.toStdString();
        ASSERT_EQ(pager()->viewControllers().front(), page()) << what.toStdString();
        EXPECT_EQ(shownMonth(), month) << what.toStdString();
        EXPECT_EQ(title(), monthTitle) << what.toStdString();
        EXPECT_TRUE(page()->isAppeared()) << what.toStdString();
        // A page stopped halfway through a slide would still have an offset frame, even if month
        // and title were already right.
        EXPECT_EQ(page()->view()->frame(), pager()->view()->bounds()) << what.toStdString();
        EXPECT_TRUE(page()->calendarView()->isVisible()) << what.toStdString();
        QWidget* sunday = View::viewWithTag(page()->view(), 501);
        EXPECT_TRUE(sunday && sunday->isVisible()) << what.toStdString() << ": the weekday row";
    }

    Window window;
    // Points into the tree owned by window and is not deleted here.
    HostScreen* screen = nullptr;
};

TEST_F(MonthPagerTest, SwipesTurnMonthsAcrossTheYearAndSelectDayOne)
{
    // January is the start because one step back must change the year as well: month 1 of 2025
    // becomes month 12 of 2024.
    show(owner(), 2025, 1);
    EXPECT_EQ(shownMonth(), "2025-1");
    EXPECT_EQ(title(), "Jan 2025");
    // The counter is read through the class and not from one generator, so earlier tests may have
    // raised it. Only the difference counts.
    const int feedbackBefore = SelectionFeedbackGenerator::selectionChangedCount();

    swipe(false);
    EXPECT_EQ(shownMonth(), "2024-12");
    EXPECT_EQ(title(), "Dec 2024");
    EXPECT_EQ(page()->selectedDay(), 1);
    EXPECT_EQ(screen->reports.last(), "day 2024-12-1");

    // Two turns forward from December 2024 pass January and end on February 2025.
    swipe(true);
    swipe(true);
    EXPECT_EQ(shownMonth(), "2025-2");
    EXPECT_EQ(title(), "Feb 2025");
    EXPECT_EQ(screen->reports.last(), "day 2025-2-1");
    // One swipe back and two forward make three turns, with one feedback each.
    EXPECT_EQ(SelectionFeedbackGenerator::selectionChangedCount(), feedbackBefore + 3);
    EXPECT_EQ(pager()->childViewControllers().size(), 1u) << "pages left behind are released";
}

// Swipes and "Today" (the base month shown again) in quick succession, whatever their order
// and the pause between them, end on one whole page of the month the title names.
TEST_F(MonthPagerTest, TurnsInQuickSuccessionEndOnTheWholeMonthTheTitleNames)
{
    struct Case {
        const char* steps; // >: swipe to the next month, <: to the previous, T: today
        const char* month;
        const char* monthTitle;
    };
    // Each string is traced from January 2025. For example, "><><<" goes February, January,
    // February, January, December, and ">T>" goes February, January, February.
    const Case cases[] = {
        {">>", "2025-3", "Mar 2025"},    {"<<", "2024-11", "Nov 2024"},    {"><", "2025-1", "Jan 2025"},
        {">>>>>", "2025-6", "Jun 2025"}, {">T>", "2025-2", "Feb 2025"},    {"<<T", "2025-1", "Jan 2025"},
        {"T<<", "2024-11", "Nov 2024"},  {"><><<", "2024-12", "Dec 2024"},
    };
    // Seconds between steps, where 0 sends the next step without any virtual time passing. Six
    // pauses with eight strings make 48 runs.
    const double pauses[] = {0, 0.016, 0.05, 0.1, 0.18, 0.4};
    for (const double pause : pauses) {
        for (const Case& c : cases) {
            const QString what = QStringLiteral("%1, %2 s apart").arg(c.steps).arg(pause);
            show(owner(), 2025, 1);
            // Created after show() and destroyed at the end of the case, so each starting month is
            // set up without this clock in place.
            VirtualTime time;
            for (const char* step = c.steps; *step; ++step) {
                if (*step == 'T')
                    pager()->showBaseMonth();
                else
                    flick(*step == '>');
                // Time moves first and the queue runs second, so that work which has just come due
                // is done before the next step.
                time.advance(pause);
                DispatchQueue::main().runUntilIdle();
            }
            // Lets the last turn run out. Without it the check could meet two pages or a frame
            // still on its way.
            time.advance(1);
            DispatchQueue::main().runUntilIdle();
            expectWholeMonth(c.month, c.monthTitle, what);
        }
    }
}

TEST_F(MonthPagerTest, ASidewaysScrollGestureTurnsOnePage)
{
    using Event = std::tuple<int, int, Qt::ScrollPhase, quint64>; // dx, dy, phase, milliseconds
    // Events follow each other every 16 ms with no vertical part: three events from 1000 fall at
    // 1000, 1016 and 1032.
    auto gesture = [](int dx, Qt::ScrollPhase phase, quint64 from, int events) {
        std::vector<Event> made;
        for (int i = 0; i < events; ++i)
            made.emplace_back(dx, 0, phase, from + 16 * i);
        return made;
    };
    // A whole touchpad gesture. With from = 1000 it begins at 1000, updates from 1016 to 1320,
    // ends at 1400 and glides from 1416 to 1720.
    auto phased = [&](int dx, quint64 from) {
        std::vector<Event> made{{0, 0, Qt::ScrollBegin, from}};
        for (const Event& e : gesture(dx, Qt::ScrollUpdate, from + 16, 20))
            made.push_back(e);
        made.emplace_back(0, 0, Qt::ScrollEnd, from + 400);
        // The glide carries as much distance as the fingers did, 20 events of dx, and must still
        // not turn a second page.
        for (const Event& e : gesture(dx, Qt::ScrollMomentum, from + 416, 20))
            made.push_back(e);
        return made;
    };
    // first is taken by value, so the caller's list is unchanged. The events of second must be the
    // later ones, because the replay loop subtracts times in list order.
    auto joined = [](std::vector<Event> first, const std::vector<Event>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        const char* month;
        const char* monthTitle;
    };
    // Wheel notches have no phase, so only time and direction can part them: 16 ms apart they are
    // one gesture, while the gap from 1032 to 1400 makes two. The two phased gestures are just 80
    // ms apart, but the second brings its own ScrollBegin.
    const Case cases[] = {
        {"fingers to the left, then gliding on", phased(-30, 1000), "2025-2", "Feb 2025"},
        {"fingers to the right", phased(30, 1000), "2024-12", "Dec 2024"},
        {"two gestures one after the other", joined(phased(-30, 1000), phased(-30, 1800)), "2025-3", "Mar 2025"},
        {"wheel notches in a row are one gesture", gesture(-120, Qt::NoScrollPhase, 1000, 4), "2025-2", "Feb 2025"},
        {"a pause parts two runs of notches",
         joined(gesture(-120, Qt::NoScrollPhase, 1000, 3), gesture(-120, Qt::NoScrollPhase, 1400, 3)), "2025-3",
         "Mar 2025"},
        {"notches turning back right away",
         joined(gesture(-120, Qt::NoScrollPhase, 1000, 2), gesture(120, Qt::NoScrollPhase, 1032, 2)), "2025-1",
         "Jan 2025"},
        {"a vertical scroll",
         {{0, -120, Qt::NoScrollPhase, 1000}, {10, -120, Qt::ScrollUpdate, 1016}},
         "2025-1",
         "Jan 2025"},
        {"a sideways drift too short to mean a turn", gesture(-10, Qt::NoScrollPhase, 1000, 3), "2025-1", "Jan 2025"},
    };
    for (const Case& c : cases) {
        show(owner(), 2025, 1);
        VirtualTime time;
        // Starts at the first event's own time, so the first step advances the clock by 0 and not
        // by a whole second.
        quint64 now = std::get<3>(c.events.front());
        for (const auto& [dx, dy, phase, at] : c.events) {
            // Keeps the virtual clock in step with the event timestamps. Both values are unsigned,
            // so an event earlier than the one before it would give a huge difference.
            time.advance(double(at - now) / 1000);
            now = at;
            DispatchQueue::main().runUntilIdle();
            // The page is looked up for each event, so once a turn has changed the current page,
            // the rest of the gesture goes to the new one.
            scroll(dx, dy, phase, at);
        }
        time.advance(1);
        DispatchQueue::main().runUntilIdle();
        expectWholeMonth(c.month, c.monthTitle, QString::fromUtf8(c.name));
    }
}

TEST_F(MonthPagerTest, TheTitleNamesAnotherPersonButNotTheOwner)
{
    KVNUser* ben = controller.addUserWithName(QStringLiteral("Ben"));
    show(ben, 2025, 1);
    EXPECT_EQ(title(), "Ben:Jan 2025");
    // The same pager is used again, so a name left over from Ben would show up in this title.
    show(owner(), 2025, 3);
    EXPECT_EQ(title(), "Mar 2025");
}

TEST_F(MonthPagerTest, AdvanceToNextDayCrossesTheMonthEnd)
{
    show(owner(), 2025, 1);
    // From the 30th the first step stays within January's 31 days and the second has to turn the
    // page.
    page()->calendarView()->selectDay(30);
    pager()->advanceToNextDay();
    EXPECT_EQ(page()->selectedDay(), 31);
    EXPECT_EQ(shownMonth(), "2025-1");

    // Emptied so that the last report checked below can only come from the step that turns the
    // page.
    screen->reports.clear();
    pager()->advanceToNextDay();
    settled();
    EXPECT_EQ(shownMonth(), "2025-2");
    EXPECT_EQ(title(), "Feb 2025");
    EXPECT_EQ(page()->selectedDay(), 1);
    EXPECT_EQ(screen->reports.last(), "day 2025-2-1") << "the new page reports to the pager's delegate";

    // February 2025 starts on a Saturday: cell 0 is 26 January, greyed.
    QTest::mouseClick(page()->calendarView(), Qt::LeftButton, {},
                      page()->calendarView()->rectAtCol(0, 0).center().toPoint());
    // The selected day belongs to January although the page still shows February; a selection
    // therefore carries its own month.
    EXPECT_EQ(page()->selectedMonth(), 1);
    // From 26 to 27 January the next cell is still on this page, so no turn is due and settled()
    // is not needed.
    pager()->advanceToNextDay();
    EXPECT_EQ(shownMonth(), "2025-2") << "a greyed day moves one cell on";
    EXPECT_EQ(screen->reports.last(), "day 2025-1-27");
}

// July 2024 ends its grid on 3 August, greyed: stamping it turns to August on the 4th.
TEST_F(MonthPagerTest, AStampThatTurnsThePageReportsTheNewDayOnceAndALayoutReportsNothing)
{
    show(owner(), 2024, 7);
    // Good only until the page turns, since pages left behind are released; the August grid is
    // fetched anew below.
    KVNMonthlyCalendarView* july = page()->calendarView();
    // Column 6 of row 4 is cell 34. 1 July 2024 is a Monday in cell 1, so cell 34 would be day 34,
    // which is 3 August.
    QTest::mouseClick(july, Qt::LeftButton, {}, july->rectAtCol(6, 4).center().toPoint());
    ASSERT_EQ(screen->reports.last(), "day 2024-8-3");

    screen->reports.clear();
    pager()->advanceToNextDay();
    settled();
    EXPECT_EQ(shownMonth(), "2024-8");
    // Comparing the whole list also rules out an extra report of day 1, the day that a swipe to a
    // new month selects.
    EXPECT_EQ(screen->reports, QStringList{"day 2024-8-4"});

    KVNMonthlyCalendarView* august = page()->calendarView();
    // A new height changes the cell size. layoutIfNeeded() applies it now, so a report caused by
    // the layout would be in the list by the check.
    august->setFrame(QRectF(0, 0, 390, 700));
    august->layoutIfNeeded();
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(screen->reports, QStringList{"day 2024-8-4"}) << "a layout moves no selection";
    EXPECT_EQ(august->selectedDay(), 4);
    // 1 August 2024 is a Thursday in cell 4, so the 4th is in cell 7: column 0 of row 1.
    EXPECT_EQ(august->selectedRect(), august->rectAtCol(0, 1)) << "the frame follows the new cell size";
}

TEST_F(MonthPagerTest, WeekdayLabelsFollowTheWeekStartAndRedrawOnTheUpdateNotification)
{
    auto labelTexts = [&] {
        QStringList texts;
        // The tags number the columns from left to right, not the weekdays, so the texts come back
        // in the order shown.
        for (int tag = 501; tag <= 507; ++tag)
            texts << qobject_cast<QLabel*>(View::viewWithTag(page()->view(), tag))->text();
        return texts;
    };
    auto labelColor = [&](int tag) {
        return qobject_cast<QLabel*>(View::viewWithTag(page()->view(), tag))->palette().color(QPalette::WindowText);
    };
    show(owner(), 2025, 1);
    QStringList sundayFirst;
    // Weekday numbers run from 1 for Sunday to 7 for Saturday, whatever the week start is.
    for (int weekday = 1; weekday <= 7; ++weekday)
        sundayFirst << QFCalendarUtil::weekdayStringWithWeekday(weekday);
    EXPECT_EQ(labelTexts(), sundayFirst);
    EXPECT_EQ(labelColor(501), SystemColor::systemRed());
    EXPECT_EQ(labelColor(507), SystemColor::systemBlue());

    // The page redraws on the notification, with the new week start.
    settings().setWeekStart(1);
    int paints = 0;
    class PaintCounter : public QObject {
    public:
        explicit PaintCounter(int* count) : count_(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count_;
            // Returning false passes the event on, so the grid still paints while it is being
            // watched.
            return false;
        }
        int* count_;
    } counter(&paints);
    page()->calendarView()->installEventFilter(&counter);
    // Paints still pending from show() are worked off and the count is set back afterwards, so
    // that only paints after the notification are counted.
    DispatchQueue::main().runUntilIdle();
    paints = 0;
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar);
    DispatchQueue::main().runUntil([&] { return paints > 0; }, 2);
    EXPECT_GT(paints, 0);
    // With Monday first the row runs from weekday 2 round to weekday 1. The colours must move with
    // the weekdays and not stay with the columns.
    EXPECT_EQ(labelTexts().first(), QFCalendarUtil::weekdayStringWithWeekday(2));
    EXPECT_EQ(labelTexts().last(), QFCalendarUtil::weekdayStringWithWeekday(1));
    EXPECT_EQ(labelColor(501), SystemColor::label()) << "Monday in the label colour";
    EXPECT_EQ(labelColor(507), SystemColor::systemRed()) << "Sunday last, in red";
}

// 1 December 2026 is a Tuesday. The page is laid out Sunday first, then the week start
// moves to Monday while it is shown: the day must move with its weekday's label.
TEST_F(MonthPagerTest, AWeekStartChangedWhileShownMovesTheDaysUnderTheirLabels)
{
    show(owner(), 2026, 12);
    KVNMonthlyCalendarView* grid = page()->calendarView();
    grid->selectDay(1);

    settings().setWeekStart(1);
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar);
    DispatchQueue::main().runUntilIdle();
    QWidget* tuesday = nullptr;
    for (int tag = 501; tag <= 507; ++tag) {
        auto* label = qobject_cast<QLabel*>(View::viewWithTag(page()->view(), tag));
        // The label is found by its text, because its column is just what the new week start
        // changes. Weekday 3 is Tuesday.
        if (label->text() == QFCalendarUtil::weekdayStringWithWeekday(3))
            tuesday = label;
    }
    ASSERT_NE(tuesday, nullptr);
    // geometry() is relative to the label's parent, taken here to be the page's view, and is
    // converted to the grid's coordinates.
    const double underTuesday = grid->mapFrom(page()->view(), tuesday->geometry().center()).x();
    // With Sunday first the 1st stood in column 2; with Monday first Tuesday is column 1.
    EXPECT_EQ(grid->selectedRect().center().x(), grid->rectAtCol(1, 0).center().x());
    // Label geometry is in whole pixels while cell widths can be fractional, so one pixel of
    // difference is allowed.
    EXPECT_NEAR(grid->selectedRect().center().x(), underTuesday, 1) << "the selected 1st sits under its label";
    EXPECT_EQ(page()->selectedDay(), 1) << "the selection keeps its date";

    screen->reports.clear();
    // Drawing and hit testing must agree: a tap below the Tuesday label has to find the 1st, not
    // the day that was there before.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(int(underTuesday), int(grid->rectAtCol(0, 0).center().y())));
    EXPECT_EQ(screen->reports, QStringList{"day 2026-12-1"});
    // Cell 34 again: with the 1st in cell 1 it would be day 34, and 34 - 31 gives 3 January.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectAtCol(6, 4).center().toPoint());
    EXPECT_EQ(screen->reports.last(), "day 2027-1-3") << "five rows, Sunday the 3rd last";
}

// Read from what the window shows (its backing store), not from a re-render of the widgets.
TEST_F(MonthPagerTest, WeekdayNamesStandOutFromTheirBackgroundAndFollowATheThemeSwitch)
{
    // The style is set for the whole application, so the destructor puts it back even when the
    // test is left early.
    struct ThemeRestorer {
        ~ThemeRestorer() { Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified); }
    } restorer;
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Light);
    show(owner(), 2025, 1);
    // Monday is used because it has the ordinary label colour, which the checks below compare
    // with, while Sunday is red.
    QWidget* monday = View::viewWithTag(page()->view(), 502);
    auto shownLabel = [&] {
        EXPECT_TRUE(WindowCapture::paintAndWait(*monday, 5));
        // The cut uses window coordinates as image pixels, which fits as long as one image pixel
        // is one window unit.
        return WindowCapture::shownImage(window).copy(QRect(monday->mapTo(&window, QPoint()), monday->size()));
    };
    // Text pixels: far from the background's grey, in the text colour's direction.
    auto textPixels = [](const QImage& label, QColor text) {
        // The corner pixel stands for the background, so the text must not reach it.
        const int background = qGray(label.pixel(1, 1));
        // Dark text on white gives -1 and light text on black gives 1, so the difference is
        // positive for text in both themes. Values up to 100 are left out, which drops faint glyph
        // edges.
        const int direction = qGray(text.rgb()) > background ? 1 : -1;
        int count = 0;
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x)
                count += (qGray(label.pixel(x, y)) - background) * direction > 100;
        return count;
    };

    const QImage light = shownLabel();
    EXPECT_EQ(light.pixel(1, 1), qRgb(255, 255, 255)) << "the light background";
    EXPECT_GT(textPixels(light, SystemColor::label()), 20) << "dark text on it";

    // The page is not shown again after the switch, so the very same label has to take on the new
    // colours.
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Dark);
    const QImage dark = shownLabel();
    EXPECT_EQ(dark.pixel(1, 1), qRgb(0, 0, 0)) << "the background follows the theme";
    EXPECT_GT(textPixels(dark, SystemColor::label()), 20) << "light text on it, without a relabel";
    EXPECT_EQ(qobject_cast<QLabel*>(monday)->palette().color(QPalette::WindowText), SystemColor::label());
}

TEST_F(MonthPagerTest, GridLinesAreDrawnUnderTheWeekdayLabels)
{
    show(owner(), 2025, 1);
    KVNMonthlyCalendarView* grid = page()->calendarView();
    const QImage image = window.grab().toImage();
    const QPoint origin = grid->mapTo(&window, QPoint());
    // The line between the first two columns, halfway down the second row.
    const int x = origin.x() + int(grid->cellWidth());
    const int y = origin.y() + int(KVNMonthlyCalendarView::kWeekHeaderHeight + grid->cellHeight() * 1.5);
    // int() cuts off a fractional cell width, so the line may lie one pixel to the side; the
    // darkest of three neighbours finds it either way.
    const int darkest = std::min(
        {qGray(image.pixel(x - 1, y)), qGray(image.pixel(x, y)), qGray(image.pixel(x + 1, y))});
    EXPECT_LT(darkest, 250) << "a grid line, not the plain background";
}

// An overlay taken off the window (the consent form, an ad) makes the window system repaint
// only what it uncovered, in bands: each band must come back with its lines.
TEST_F(MonthPagerTest, GridLinesComeBackWhenPartOfTheGridIsRepainted)
{
    show(owner(), 2025, 1);
    KVNMonthlyCalendarView* grid = page()->calendarView();
    const int x = int(grid->cellWidth());
    const int y = int(KVNMonthlyCalendarView::kWeekHeaderHeight + grid->cellHeight() * 2.5);
    const QRect band(0, y - 20, grid->width(), 40);
    // A band covering the whole grid would be a full repaint and would not test the partial one.
    ASSERT_FALSE(band.contains(grid->rect()));
    // repaint() paints before it returns, unlike update(), so the window's image can be read right
    // after it.
    grid->repaint(band);
    const QImage shown = WindowCapture::shownImage(window);
    const QPoint at = grid->mapTo(&window, QPoint(x, y));
    const int darkest = std::min(
        {qGray(shown.pixel(at.x() - 1, at.y())), qGray(shown.pixel(at)), qGray(shown.pixel(at.x() + 1, at.y()))});
    EXPECT_LT(darkest, 250) << "the column line inside the repainted band";
}

// Read from what the window shows, as the screen holds it, not from a fresh render.
TEST_F(MonthPagerTest, AnEmojiThatPlainFontsAlsoCarryShowsInColourInItsCell)
{
    // Stored before the page is shown, so the drawing read below already includes it.
    addNote(QDate(2025, 1, 15), {.emoji = QStringLiteral("✈️")});
    show(owner(), 2025, 1);
    KVNMonthlyCalendarView* grid = page()->calendarView();
    const QImage shown = WindowCapture::shownImage(window);
    // 1 January 2025 is a Wednesday, so startIndex() is 3 with Sunday first. The 15th is then cell
    // 17: column 3 of row 2.
    const qint64 index = grid->startIndex() + 15 - 1;
    const QRectF cell = grid->rectAtCol(index % 7, index / 7).translated(grid->mapTo(&window, QPoint()));
    // A black or grey glyph from a plain font has no saturation, so isColoured() would count none
    // of its pixels.
    EXPECT_GT(countPixels(shown, cell, isColoured), 20);
}

TEST_F(MonthPagerTest, ATapOnAPageSelectsItsDayForTheEmbeddingScreen)
{
    show(owner(), 2025, 1);
    KVNMonthlyCalendarView* grid = page()->calendarView();
    // Column 4 of row 2 is cell 18, and with the 1st in cell 3 that is day 16.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectAtCol(4, 2).center().toPoint()); // Thursday 16th
    EXPECT_EQ(screen->reports.last(), "day 2025-1-16");
}

} // namespace
