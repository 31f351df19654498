// The day's detail under the grid: what the title line and the note say, in which
// colours and sizes, for the day the user selects.
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/shell/StyleManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/WindowCapture.h"
#include "tests/Korvane/calendarviews/MainCalendarScreen.h"
#include "tests/support/ColourfulPixels.h"

#include <QToolButton>

#include <QFontMetrics>

#include <functional>
#include <ostream>

namespace {

// A title segment as the user sees it: its text and colour.
struct Shown {
    QString text;
    QColor color;
    // Member-wise equality lets EXPECT_EQ compare whole vectors, so a segment too many or out of
    // order fails as surely as a wrong text or colour.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages.
// QColor::name() prints #rrggbb without alpha, so two colours that differ in alpha alone print the
// same although they compare unequal.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << '"' << shown.text.toStdString() << "\" " << shown.color.name().toStdString();
}

// Copies text and colour and drops the font, so a comparison of the result says nothing about
// fonts; other tests look at those on the segments themselves. The copy may be edited without
// touching the view.
std::vector<Shown> shown(const std::vector<TextSegment>& segments)
{
    std::vector<Shown> result;
    for (const TextSegment& segment : segments)
        result.push_back({segment.text, segment.color});
    return result;
}

class MainCalendarDetailTest : public MainCalendarScreen {};

TEST_F(MainCalendarDetailTest, OpeningSelectsTodayAndShowsItsMonthAndDetail)
{
    open();
    EXPECT_EQ(selection(), "2025-5-14");
    // The grid's selection and the day held by the screen are separate state, read by selection()
    // and shownDay(); both have to name today.
    EXPECT_EQ(shownDay(), "2025-5-14");
    EXPECT_EQ(screen->navigationItem().title(), "May 2025");
    EXPECT_EQ(shown(screen->dayTitleLabel()->segments()),
              (std::vector<Shown>{{"5/14", SystemColor::label()}, {" (Wed)", SystemColor::label()}}));
    EXPECT_EQ(shown(screen->noteTextView()->segments()),
              (std::vector<Shown>{{"No note. Tap here to write one.", SystemColor::secondaryLabel()}}));
}

// Each row prepares the store and settings, taps a day of May 2025 and expects the
// whole title line and the note's text.
TEST_F(MainCalendarDetailTest, TheTitleLineShowsDateWeekdayEmojiShiftAndHolidayInTheirColours)
{
    // One case of the table. The prepare function runs between restart() and open(), so what it
    // stores is already there when the screen loads.
    struct Row {
        const char* what;
        int day;
        std::function<void()> prepare;
        std::vector<Shown> title;
        Shown note;
    };
    const QColor label = SystemColor::label();
    const QColor red = SystemColor::systemRed();
    // A pattern's colour as text: the shade of it that reads on the screen.
    const auto readable = [](const QColor& color) {
        return ReadableColor::textColor(color, SystemColor::systemBackground());
    };
    const Shown placeholder{"No note. Tap here to write one.", SystemColor::secondaryLabel()};
    KVNShiftPattern* early = nullptr;
    // The lambdas run in the loop below, not while the table is built; otherwise the stores of all
    // rows would mix and the restart() of the first row would come after them.
    const Row rows[] = {
        {"a plain weekday", 13, [] {}, {{"5/13", label}, {" (Tue)", label}}, placeholder},
        {"a Sunday", 11, [] {}, {{"5/11", label}, {" (Sun)", red}}, placeholder},
        {"a Saturday", 10, [] {}, {{"5/10", label}, {" (Sat)", SystemColor::systemBlue()}}, placeholder},
        {"a public holiday on a Monday",
         5,
         [&] {
             UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("japanese__ja"));
             addHoliday(QDate(2025, 5, 5), QStringLiteral("Children's Day"));
         },
         {{"5/5", label}, {" (Mon)", red}, {" Children's Day", red}},
         placeholder},
        {"a holiday with the region none",
         5,
         [&] {
             // Same day and holiday as the row above, with the region alone changed: the weekday
             // loses its red, while the holiday's name keeps it.
             UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("none"));
             addHoliday(QDate(2025, 5, 5), QStringLiteral("Children's Day"));
         },
         {{"5/5", label}, {" (Mon)", label}, {" Children's Day", red}},
         placeholder},
        {"a day off",
         13,
         [&] { addShift(addPattern({.name = "Off", .dayOff = true, .colorHex = "34C759"}), QDate(2025, 5, 13)); },
         {{"5/13", label}, {" (Tue)", label}, {" Off", readable(QColor(0x34, 0xC7, 0x59))}},
         placeholder},
        {"a working shift",
         13,
         [&] {
             // The duration is in minutes: 6:00 plus 540 minutes, or 9 hours, is 15:00, shown as
             // 3:00 PM. The hours form a segment of their own in the label colour, which the day
             // off above does not have.
             early = addPattern({.name = "Early", .start = "6:00", .duration = 540, .colorHex = "FF9500"});
             addShift(early, QDate(2025, 5, 13));
         },
         {{"5/13", label},
          {" (Tue)", label},
          {" Early", readable(QColor(0xFF, 0x95, 0x00))},
          {"  6:00 AM - 3:00 PM ", label}},
         placeholder},
        {"emoji without note text",
         13,
         [&] { addNote(QDate(2025, 5, 13), {.emoji = "🎂"}); },
         {{"5/13", label}, {" (Tue)", label}, {" 🎂", label}},
         placeholder},
        {"a note with text",
         13,
         [&] { addNote(QDate(2025, 5, 13), {.text = "Dentist at 4"}); },
         {{"5/13", label}, {" (Tue)", label}},
         {"Dentist at 4", label}},
    };
    for (const Row& row : rows) {
        // The order matters: restart() clears what the previous row stored, prepare() fills the
        // new store, and open() then builds a screen that reads it. Data added after open() would
        // not show until a change is posted.
        restart();
        row.prepare();
        open();
        tapDay(row.day);
        std::vector<Shown> title = shown(screen->dayTitleLabel()->segments());
        // Edits the copies, not the label, so the table can be written with ordinary spaces.
        for (Shown& segment : title)
            segment.text.replace(QChar(0x202F), QLatin1Char(' ')); // the narrow space before AM and PM
        EXPECT_EQ(title, row.title) << row.what;
        EXPECT_EQ(shown(screen->noteTextView()->segments()), std::vector<Shown>{row.note}) << row.what;
    }
}

TEST_F(MainCalendarDetailTest, TheHolidayNameIsInTheShiftFont)
{
    UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("japanese__ja"));
    addHoliday(QDate(2025, 5, 5), QStringLiteral("Children's Day"));
    addNote(QDate(2025, 5, 5), {.emoji = "🎏"});
    open();
    tapDay(5);
    const std::vector<TextSegment>& title = screen->dayTitleLabel()->segments();
    // The emoji comes before the holiday: date, weekday, emoji, name. The name is therefore at
    // index 3, and the assertion stops the test before an index out of range.
    ASSERT_EQ(title.size(), 4u);
    EXPECT_EQ(title[3].font.family(), StyleManager::shared().shiftFontName());
    EXPECT_FALSE(title[3].font.bold());
}

// The note's emoji in the title (picked) and in its text (typed) both show in colour.
TEST_F(MainCalendarDetailTest, PickedAndTypedEmojiShowInColour)
{
    // 16 May 2025 is a Friday with no shift or holiday stored, so the title has no red, blue or
    // pattern-coloured segment that could pass for a coloured emoji.
    addNote(QDate(2025, 5, 16), {.text = "Flight ✈️ at 7", .emoji = "✈️"});
    open();
    tapDay(16);
    ASSERT_TRUE(WindowCapture::paintAndWait(*window, 5));
    const QImage shown = WindowCapture::shownImage(*window);
    for (QWidget* view : {static_cast<QWidget*>(screen->dayTitleLabel()), static_cast<QWidget*>(screen->noteTextView())}) {
        // Widget geometry is in logical pixels and the captured image in device pixels, so
        // position and size are both scaled. At a ratio of 2, a view at (10, 300) is looked for at
        // (20, 600).
        const QRect area(view->mapTo(window.get(), QPoint(0, 0)) * shown.devicePixelRatio(),
                         view->size() * shown.devicePixelRatio());
        EXPECT_GT(colourfulPixels(shown, area), 20) << view->metaObject()->className();
    }
    EXPECT_EQ(noteText(), "Flight ✈️ at 7");
}

// Title segments in bold, times and the note in the regular weight, all at 16, 18 or 20.
// A short window takes its height from the month, not from the day's detail, which would
// otherwise lie under the banner.
TEST_F(MainCalendarDetailTest, OnEveryWindowHeightTheDetailKeepsTwoNoteLinesAboveTheBanner)
{
    for (const int height : {Window::kMinimumHeight, 667, Window::kHeight, 932}) {
        restart();
        open(height);
        SCOPED_TRACE(height);
        // An absent banner would make the last comparison below meaningless, so the test ends here
        // instead of going on.
        ASSERT_NE(screen->adContainerViewHeight(), 0) << "the banner is up";
        const QRect pager = screen->pageViewController()->view()->geometry();
        const QRect title = screen->dayTitleLabel()->geometry();
        const QRect note = screen->noteTextView()->geometry();
        // Measured with the font the note really uses, so the two-line minimum follows the text
        // size in force.
        const QFontMetrics noteFont(screen->noteTextView()->segments().front().font);
        // QRect::bottom() is top + height - 1, so a view that directly follows another has a top
        // one larger than that bottom. These comparisons still pass when the two share a single
        // pixel row.
        EXPECT_GE(title.top(), pager.bottom());
        EXPECT_GE(note.top(), title.bottom());
        EXPECT_GE(note.height(), 2 * noteFont.lineSpacing());
        EXPECT_LE(note.bottom(), screen->adContainerView()->geometry().top());
        // Below this height the pager may be shorter than the full calendar; from here on it must
        // have exactly the full height.
        if (height >= Window::kHeight) {
            EXPECT_EQ(pager.height(), MainCalendarViewController::kCalendarHeight) << "where there is room, all of it";
        }
    }
}

TEST_F(MainCalendarDetailTest, SizesFollowTheTextSizeSetting)
{
    addShift(addPattern({.name = "Early", .start = "6:00"}), QDate(2025, 5, 14));
    addNote(QDate(2025, 5, 14), {.text = "Bring keys"});
    const std::pair<CalendarFontSize, int> sizes[] = {{CalendarFontSize::small, 16},
                                                      {CalendarFontSize::medium, 18},
                                                      {CalendarFontSize::large, 20}};
    // No restart() here: the shift and the note stay in the store for all three sizes. The setting
    // is written before open(), which replaces the previous window and screen with new ones.
    for (const auto& [setting, pixels] : sizes) {
        UserDefaultsRepository::shared().setTextSize(setting);
        open();
        const std::vector<TextSegment>& title = screen->dayTitleLabel()->segments();
        // The four segments are date, weekday, shift name and hours. The loop covers the first
        // three, which are bold; the hours at index 3 are checked apart.
        ASSERT_EQ(title.size(), 4u);
        for (size_t i = 0; i < 3; ++i) {
            // QFont::pixelSize() is -1 for a font sized in points, so this also requires the size
            // to be set in pixels.
            EXPECT_EQ(title[i].font.pixelSize(), pixels) << i;
            EXPECT_TRUE(title[i].font.bold()) << i;
        }
        EXPECT_EQ(title[3].font.pixelSize(), pixels);
        EXPECT_FALSE(title[3].font.bold()) << "the hours";
        EXPECT_EQ(screen->noteTextView()->segments().at(0).font.pixelSize(), pixels);
        EXPECT_FALSE(screen->noteTextView()->segments().at(0).font.bold());
    }
}

TEST_F(MainCalendarDetailTest, DayAndMonthFollowTheLocalesOrder)
{
    // British order puts the day first and pads the month, 14/05, while the other two give month
    // first without padding. The weekday is left out of the comparison because its text depends on
    // the language too.
    const std::pair<const char*, const char*> locales[] = {{"en_US", "5/14"}, {"en_GB", "14/05"}, {"ja_JP", "5/14"}};
    for (const auto& [locale, expected] : locales) {
        setLocale(QString::fromLatin1(locale));
        open();
        // front() on an empty vector is undefined, hence an assertion that ends the test.
        ASSERT_FALSE(screen->dayTitleLabel()->segments().empty());
        EXPECT_EQ(screen->dayTitleLabel()->segments().front().text, QString::fromLatin1(expected)) << locale;
    }
}

// April 2025 ends on a Wednesday in its fifth row; the row's last cells are greyed May days.
TEST_F(MainCalendarDetailTest, AGreyedDayOfTheNextMonthShowsItsDetailWhileTheGridKeepsTheMonth)
{
    addShift(addPattern({.name = "Late", .start = "13:00"}), QDate(2025, 5, 1));
    open();
    screen->moveToDate(QFCalendarUtil::dateWithYear(2025, 4, 10, Calendar::gregorian()));
    DispatchQueue::main().runUntilIdle();
    // startIndex() is the cell of the 1st, so adding 30 gives the cell after 30 April, which is 1
    // May. As 1 April 2025 is a Tuesday, column 2 counted from 0, the cell is in column (2 + 30) %
    // 7 = 4, Thursday.
    tapCell(grid()->startIndex() + 30);
    EXPECT_EQ(shownDay(), "2025-5-1");
    EXPECT_TRUE(title().startsWith("5/1 (Thu) Late")) << title().toStdString();
    EXPECT_EQ(shownMonth(), "2025-4");
    EXPECT_EQ(screen->navigationItem().title(), "Apr 2025");
}

TEST_F(MainCalendarDetailTest, ReportsFromAPageThatIsNotTheCurrentOneAreIgnored)
{
    open();
    // Moves the shown day away from today, so the checks at the end can tell a kept 20 May from a
    // fall back to the opening state as well as from the other page's 3 June.
    tapDay(20);
    const QString before = title();
    // A month page that reports to the screen but is not the pager's current page, as a
    // neighbour left behind by a page turn still is for a moment.
    auto other = CalendarViewController::viewControllerWithMonth(6, 2025, owner());
    other->setDelegate(screen);
    // The page is outside the pager, so nothing else gives it a size. Without geometry and layout,
    // rectAtCol() would have no real cells to aim the click at.
    other->view()->setGeometry(0, 0, Window::kWidth, int(MainCalendarViewController::kCalendarHeight));
    other->view()->show();
    other->view()->layoutIfNeeded();
    KVNMonthlyCalendarView* otherGrid = other->calendarView();
    // Two cells after the 1st is the 3rd, so the tap selects 3 June 2025.
    const qint64 index = otherGrid->startIndex() + 2;
    QTest::mouseClick(otherGrid, Qt::LeftButton, {},
                      otherGrid->rectAtCol(index % 7, KVNMonthlyCalendarView::rowWithIndex(index)).center().toPoint());
    DispatchQueue::main().runUntilIdle();
    // Without this check the two below would also pass when the click missed and no report was
    // ever sent.
    EXPECT_EQ(otherGrid->selectedDay(), 3) << "the tap reached the other page";
    EXPECT_EQ(shownDay(), "2025-5-20");
    EXPECT_EQ(title(), before);
}

TEST_F(MainCalendarDetailTest, TodayReturnsFromAnotherMonthAndADataChangeRebuildsTheDetail)
{
    open();
    // A leap day, which shows that moving to a date selects that very day and not just its month.
    screen->moveToDate(QFCalendarUtil::dateWithYear(2024, 2, 29, Calendar::gregorian()));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shownMonth(), "2024-2");
    EXPECT_EQ(selection(), "2024-2-29");
    EXPECT_TRUE(title().startsWith("2/29 (Thu)"));

    screen->todayButtonTapped();
    settle();
    EXPECT_EQ(shownMonth(), "2025-5");
    EXPECT_EQ(selection(), "2025-5-14");
    EXPECT_EQ(screen->navigationItem().title(), "May 2025");

    addShift(addPattern({.name = "Night", .start = "22:00"}), QDate(2025, 5, 14));
    EXPECT_FALSE(title().contains("Night")) << "not before the store says it changed";
    // The title is read straight after post(), without running the queue, so the rebuild has to
    // happen inside the notification call.
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar);
    EXPECT_TRUE(title().contains(" Night")) << title().toStdString();
}

// "Today" tapped while the turn of a swipe is still sliding.
TEST_F(MainCalendarDetailTest, TodayRightAfterASwipeShowsTodayAndItsDetail)
{
    open();
    // SetUp switches animations off, which would finish the turn at once and leave no slide to
    // interrupt.
    ViewAnimation::setAnimationsEnabled(true);
    // The events go to the native window in window coordinates, so Qt itself picks the widget
    // under the pointer, as with a real drag.
    QWindow* handle = window->windowHandle();
    const QPoint from = grid()->mapTo(window.get(), QPoint(300, 200));
    const QPoint to = grid()->mapTo(window.get(), QPoint(90, 200));
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // The 210 pixels to the left are covered in five moves of 42, from x = 300 over 258 and 216 to
    // 90. A single jump would not look like a drag in progress.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(handle, from + (to - from) * i / 5);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    // There is no settle() between the release and this call; waiting there would let the turn end
    // first and test something else.
    screen->todayButtonTapped();
    settle();
    EXPECT_EQ(shownMonth(), "2025-5");
    // settle() does not fail when its wait runs out, so a neighbour page still held by the pager
    // is caught here.
    EXPECT_EQ(screen->pageViewController()->childViewControllers().size(), 1u);
    EXPECT_EQ(selection(), "2025-5-14");
    EXPECT_EQ(shownDay(), "2025-5-14");
    EXPECT_TRUE(title().startsWith("5/14 (Wed)")) << title().toStdString();
    EXPECT_EQ(screen->navigationItem().title(), "May 2025");
}

// Each month turn retitles the bar, which rebuilds its buttons: a new icon each time would
// leave its drawn sizes in the pixmap cache, turn after turn.
TEST_F(MainCalendarDetailTest, MonthTurnsKeepTheBarsIconsInsteadOfMakingNewOnes)
{
    open();
    // Looks the button up afresh on each call, because the bar builds new buttons and an old
    // pointer could dangle. Gives 0 when the item has no button.
    auto actionIcon = [&] {
        BarButtonItem* action = screen->navigationItem().rightBarButtonItems().front();
        QToolButton* button = screen->navigationController()->navigationBar()->buttonForItem(action);
        return button ? button->icon().cacheKey() : 0;
    };
    const qint64 before = actionIcon();
    // Copies of one QIcon share a cache key, icons made separately do not, and a null icon has 0.
    // Excluding 0 here keeps the final comparison from passing as 0 == 0.
    ASSERT_NE(before, 0);
    screen->moveToDate(QFCalendarUtil::dateWithYear(2024, 2, 29, Calendar::gregorian()));
    DispatchQueue::main().runUntilIdle();
    // Confirms that the turn did retitle the bar, which is the event the icon has to survive.
    ASSERT_EQ(screen->navigationItem().title(), "Feb 2024");
    EXPECT_EQ(actionIcon(), before);
}

} // namespace
