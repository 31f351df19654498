// The month as a list: rows, cells, scrolling to today, steps, the note editor, the banner.
#include "Korvane/calendarviews/ListCalendarTableViewCell.h"
#include "Korvane/calendarviews/ListCalendarViewController.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/editing/NoteEditViewController.h"
#include "Korvane/editing/PaddingLabel.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/MonthStepper.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowCapture.h"
#include "tests/support/ColourfulPixels.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/ScreenBySegueFixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

namespace {

// These tests drive the month list in a real window and read back its labels, geometry, scroll
// position and pixels. Those that need notes, shifts or holidays put them into the store before
// open(), which brings up the screen through its segue and sets the pointer the other helpers use.
// step() and stepTo() move between months by tapping the stepper and then drain the main queue, so
// checks after them see a settled list. row() and topOfRow() turn a day of the month into a table
// position. The clock and the shared ad and consent objects are set before each test.
QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// What a label shows, markup or not.
QString shownText(const QLabel* label)
{
    // A label's text may hold markup, so it is parsed and flattened before comparing: escaped text
    // such as "&lt;b&gt;" comes back as "<b>".
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// Where a widget lies in the window's image.
QRect areaInImage(const QWidget* widget, const QWidget* window, const QImage& image)
{
    // Widgets are measured in logical pixels and the image in device pixels. At a ratio of 2, a
    // 100 by 30 widget at (10, 20) covers 200 by 60 pixels from (20, 40).
    return QRect(widget->mapTo(window, QPoint(0, 0)) * image.devicePixelRatio(),
                 widget->size() * image.devicePixelRatio());
}

// The list opened through its segue from a root screen, on Wednesday 14 May 2025 at
// noon in Tokyo.
class ListCalendarTest : public ScreenBySegueFixture {
protected:
    void SetUp() override
    {
        ScreenBySegueFixture::SetUp();
        setToday(2025, 5, 14);
        MobileAds::shared().reset();
        // This is set on an object shared by the whole process, so TearDown has to put it back to
        // true for whichever test runs next.
        ConsentInformation::shared().setConsentRequiredHere(false);
    }
    void TearDown() override
    {
        ConsentInformation::shared().setConsentRequiredHere(true);
        ScreenBySegueFixture::TearDown();
    }

    void open()
    {
        ListCalendarViewController::registerScene();
        screen = openBySegue<ListCalendarViewController>(ListCalendarViewController::KVNSegueNoteList);
        // An ASSERT macro returns from the function it stands in, which is why open() returns void
        // and hands over the screen through the member.
        ASSERT_NE(screen, nullptr);
    }
    void step(int segment, int times = 1)
    {
        // The taps come one after another with no queue run between them; whatever they posted
        // runs together in the single drain that follows.
        for (int i = 0; i < times; ++i)
            screen->monthStepper()->tapSegment(segment);
        DispatchQueue::main().runUntilIdle();
    }
    // Steps month by month until the list shows the given month.
    void stepTo(int year, int month)
    {
        // Counted in whole months: from May 2025 to February 2024 this is (2024 - 2025) * 12 + 2 -
        // 5 = -15, so fifteen taps on the previous segment. A distance of 0 picks the next segment
        // but taps it zero times.
        const int distance = (year - screen->year()) * 12 + month - screen->month();
        step(distance < 0 ? MonthStepper::kPreviousSegment : MonthStepper::kNextSegment, std::abs(distance));
    }
    ListCalendarTableViewCell* row(int day)
    {
        // Rows count from 0, so day 14 is row 13 of section 0. The cast is unchecked and relies on
        // the table using this cell type for its rows.
        return static_cast<ListCalendarTableViewCell*>(
            screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(day - 1, 0)));
    }
    int scrolledTo() { return screen->tableView()->scrollArea()->verticalScrollBar()->value(); }
    int topOfRow(int day)
    {
        // The row's top is measured from the start of the table's content, so it can be compared
        // directly with the scroll bar's value.
        return int(screen->tableView()->rectForRowAtIndexPath(IndexPath::forRow(day - 1, 0)).top());
    }
    // The note editor open anywhere in the window, if any.
    NoteEditViewController* editor() { return findEditor(window->rootViewController()); }
    // Searches depth first: the controller itself, then its children, then whatever it presents. A
    // null controller ends the search, so a screen that presents nothing needs no check of its
    // own.
    static NoteEditViewController* findEditor(ViewController* from)
    {
        if (!from)
            return nullptr;
        if (auto* found = qobject_cast<NoteEditViewController*>(from))
            return found;
        for (ViewController* child : from->childViewControllers())
            if (NoteEditViewController* found = findEditor(child))
                return found;
        return findEditor(from->presentedViewController());
    }

    // Null until open() has run; the stepping, row and scrolling helpers dereference it without a
    // check.
    ListCalendarViewController* screen = nullptr;
};

// A note's emoji, picked or typed into its text, show in colour; names and notes that look
// like markup show as written.
TEST_F(ListCalendarTest, EmojiPickedOrTypedShowInColourAndTextAsWritten)
{
    addNote(QDate(2025, 5, 14), {"Flight ✈️ at 7", "✈️"});
    // The tags, the entity, the line break and the two spaces must all survive being shown. The
    // plane here lacks the variation selector that asks for the colour form, unlike the one in the
    // note for the 14th.
    addNote(QDate(2025, 5, 15), {"<b>gate</b> &amp;\n  2 ✈", ""});
    open();
    // The image is taken only after the window has painted. All the pixel checks below read this
    // one capture.
    ASSERT_TRUE(WindowCapture::paintAndWait(*window, 5));
    const QImage shown = WindowCapture::shownImage(*window);
    ListCalendarTableViewCell* flight = row(14);
    // The bound leaves room for differences in how the glyph is drawn. The plain note further down
    // must have exactly 0 coloured pixels, so neither its text nor its background may add any.
    EXPECT_GT(colourfulPixels(shown, areaInImage(flight->emojiLabel(), window.get(), shown)), 20);
    EXPECT_GT(colourfulPixels(shown, areaInImage(flight->noteLabel(), window.get(), shown)), 20);
    EXPECT_EQ(shownText(flight->noteLabel()), "Flight ✈️ at 7");

    ListCalendarTableViewCell* gate = row(15);
    // Parsing would fold the line break and the double space into one space unless the cell's
    // markup preserves them, so this covers white space as well as escaping.
    EXPECT_EQ(shownText(gate->noteLabel()), "<b>gate</b> &amp;\n  2 ✈");
    EXPECT_EQ(colourfulPixels(shown, areaInImage(gate->noteLabel(), window.get(), shown)), 0)
        << "a symbol typed as text stays text";
}

TEST_F(ListCalendarTest, OneRowPerDayOfTheShownMonth)
{
    open();
    struct Case {
        int year, month, rows;
    };
    // Covers the four possible month lengths. Starting from May 2025, the moves are 15 back, 12
    // forward, 2 forward and 3 back, so both directions are used.
    for (const Case& c : {Case{2024, 2, 29}, Case{2025, 2, 28}, Case{2025, 4, 30}, Case{2025, 1, 31}}) {
        stepTo(c.year, c.month);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.rows) << c.year << "-" << c.month;
    }
}

TEST_F(ListCalendarTest, CellsShowWeekdayHolidayNoteAndShiftColours)
{
    KVNShiftPattern* early = addPattern({"Early", "6:00", 480, 60, false, "34C759"});
    // The same pattern falls on a day with a coloured note and on a day without one, so its name
    // has to be drawn in two different shades.
    addShift(early, QDate(2025, 5, 20));
    addShift(early, QDate(2025, 5, 21));
    addNote(QDate(2025, 5, 20), {"Dentist", "", "FFCC00"});
    addNote(QDate(2025, 5, 22), {"Lunch", "", "FFCC00"});
    addNote(QDate(2025, 5, 23), {"", "🎂"});
    addHoliday(QDate(2025, 5, 5), "Children's Day");
    open();

    struct Case {
        int day;
        QString weekday;
        QColor dayColour, shiftColour, noteColour, background;
        QString shift, emoji, note;
    };
    const QColor label = SystemColor::label(), plain = SystemColor::systemBackground();
    const QColor yellow("#FFCC00"), green("#34C759");
    // The pattern's green is too pale to read on either background: each row draws the shade
    // that reads on its own.
    const QColor greenOnYellow = ReadableColor::textColor(green, yellow);
    const QColor greenOnPlain = ReadableColor::textColor(green, plain);
    // A note's colour fills the row and turns the day, weekday and note text black. A note without
    // a colour, as on the 23rd, leaves the row plain.
    const Case cases[] = {
        {14, "Wed", label, label, label, plain, "", "", ""},
        {17, "Sat", SystemColor::systemBlue(), label, label, plain, "", "", ""},
        {18, "Sun", SystemColor::systemRed(), label, label, plain, "", "", ""},
        {5, "Mon", SystemColor::systemRed(), label, label, plain, "", "", ""},            // holiday
        {20, "Tue", Qt::black, greenOnYellow, Qt::black, yellow, "Early", "", "Dentist"}, // note and shift
        {21, "Wed", label, greenOnPlain, label, plain, "Early", "", ""},                  // shift only
        {22, "Thu", Qt::black, Qt::black, Qt::black, yellow, "", "", "Lunch"},            // note only
        {23, "Fri", label, label, label, plain, "", "🎂", ""},                             // emoji only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        ListCalendarTableViewCell* cell = row(c.day);
        EXPECT_EQ(cell->dayLabel()->text(), QString::number(c.day));
        EXPECT_EQ(cell->weekDayLabel()->text(), c.weekday);
        EXPECT_EQ(textColour(cell->dayLabel()), c.dayColour);
        EXPECT_EQ(textColour(cell->weekDayLabel()), c.dayColour);
        EXPECT_EQ(cell->shiftLabel()->text(), c.shift);
        EXPECT_EQ(textColour(cell->shiftLabel()), c.shiftColour);
        EXPECT_EQ(shownText(cell->emojiLabel()), c.emoji);
        EXPECT_EQ(shownText(cell->noteLabel()), c.note);
        EXPECT_EQ(textColour(cell->noteLabel()), c.noteColour);
        EXPECT_EQ(cell->backgroundColorOfRow(), c.background);
        // The note label has a background of its own, which must match the row or it would stand
        // out as a patch.
        EXPECT_EQ(cell->noteLabel()->palette().color(QPalette::Window), c.background);
        const bool hasText = !c.note.isEmpty();
        // An empty note gets neither padding nor a bottom gap, so it adds no blank space to its
        // row.
        EXPECT_EQ(cell->noteLabel()->padding(), hasText ? PaddingLabel::kDefaultPadding : QMargins());
        EXPECT_EQ(cell->noteLabelBottomConstraint(), hasText ? ListCalendarTableViewCell::kNoteBottomGap : 0);
        // QRect::bottom() is the last pixel inside the rectangle: a label with top 10 and height
        // 30 has its bottom at 39, which fits a row 40 high.
        EXPECT_LE(cell->noteLabel()->geometry().bottom(), cell->height()) << "the note fits its row";
    }
}

TEST_F(ListCalendarTest, OpensOnTodayOtherMonthsStartAtTheTopAndTodayComesBack)
{
    open();
    EXPECT_EQ(screen->year(), 2025);
    EXPECT_EQ(screen->month(), 5);
    EXPECT_EQ(screen->title(), "May 2025");
    // Makes sure the next check means something: with a top of 0, a list that never scrolled would
    // pass too.
    EXPECT_GT(topOfRow(14), 0);
    EXPECT_EQ(scrolledTo(), topOfRow(14));

    step(MonthStepper::kNextSegment);
    EXPECT_EQ(screen->title(), "Jun 2025");
    EXPECT_EQ(scrolledTo(), 0);
    step(MonthStepper::kPreviousSegment);
    EXPECT_EQ(scrolledTo(), topOfRow(14));
}

// Late in the month fewer rows than a screenful follow today; its row still opens at the top,
// whole, with the day before out of view, and comes back there after a step away.
TEST_F(ListCalendarTest, TodaysRowOpensWholeAtTheTopLateInTheMonthToo)
{
    // Replaces the 14th pinned by SetUp, and must come before open(), which scrolls to today.
    setToday(2025, 5, 30);
    addNote(QDate(2025, 5, 29), {"Swap with Alexandra?", "", "FFCC00"});
    addNote(QDate(2025, 5, 31), {"Birthday party at 7 pm by the station with everyone from the ward", "🎂"});
    open();
    // Measured against the viewport, so 0 is the upper edge of what can be seen. The cell is
    // looked up on each call, and no pointer is kept across a step.
    const auto rowInView = [this](int day) {
        ListCalendarTableViewCell* cell = row(day);
        return QRect(cell->mapTo(screen->tableView()->scrollArea()->viewport(), QPoint(0, 0)), cell->size());
    };
    // The first pass checks the list as opened and then steps away and back; the second pass
    // checks where that left it.
    for (const char* when : {"on opening", "after a step away and back"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(rowInView(30).top(), 0);
        EXPECT_LE(rowInView(30).bottom(), screen->tableView()->scrollArea()->viewport()->height());
        EXPECT_LE(rowInView(29).bottom(), 0) << "the day before is out of view";
        step(MonthStepper::kNextSegment);
        EXPECT_EQ(scrolledTo(), 0);
        step(MonthStepper::kPreviousSegment);
    }
}

TEST_F(ListCalendarTest, StepsWrapTheYearBothWays)
{
    open();
    // Five steps back from May 2025 pass April, March, February and January and end in December
    // 2024.
    step(MonthStepper::kPreviousSegment, 5);
    EXPECT_EQ(std::make_pair(screen->year(), screen->month()), std::make_pair(2024, 12));
    step(MonthStepper::kNextSegment);
    EXPECT_EQ(std::make_pair(screen->year(), screen->month()), std::make_pair(2025, 1));
    step(MonthStepper::kNextSegment, 12);
    EXPECT_EQ(std::make_pair(screen->year(), screen->month()), std::make_pair(2026, 1));
    EXPECT_EQ(screen->monthStepper()->selectedSegmentIndex(), MonthStepper::kNoSegment) << "momentary";
}

TEST_F(ListCalendarTest, ARowTapOpensTheNoteEditorForThatDayAndSavingRefreshesTheList)
{
    open();
    // Row 8 is the 9th, not today, so an editor that simply opened on the current day would fail
    // the check below.
    screen->tableView()->tapRowAtIndexPath(IndexPath::forRow(8, 0));
    DispatchQueue::main().runUntilIdle();
    NoteEditViewController* opened = editor();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(QStringLiteral("%1-%2-%3").arg(opened->year()).arg(opened->month()).arg(opened->day()), "2025-5-9");

    opened->noteTextView()->setFocus();
    QTest::keyClicks(opened->noteTextView(), "Payday");
    QTest::mouseClick(opened->doneButton(), Qt::LeftButton);
    // Lets the work queued by the save run before the row is fetched again. The label and the
    // store are then checked separately, since either could be right without the other.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shownText(row(9)->noteLabel()), "Payday");
    EXPECT_EQ(controller.noteEventWithUser(owner(), 2025, 5, 9)->note(), "Payday");
}

TEST_F(ListCalendarTest, TheBannerLivesOnlyWhileTheScreenIsVisible)
{
    open();
    ASSERT_NE(screen->adView(), nullptr);
    EXPECT_GT(screen->adContainerViewHeight(), 0);
    EXPECT_EQ(screen->adView()->adUnitID(), ADUtil::bannerListAdID());

    // Pushing an empty screen without animation hides the list while leaving it alive, so its
    // banner can still be examined.
    navigation()->pushViewController(std::make_unique<ViewController>(), false);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(screen->adView(), nullptr);
    EXPECT_EQ(screen->adContainerViewHeight(), 0);
    // Both the height the screen asks for and the height the layout gives must drop to 0, or an
    // empty strip would remain.
    EXPECT_EQ(screen->adContainerView()->height(), 0);

    navigation()->popViewControllerAnimated(false);
    DispatchQueue::main().runUntilIdle();
    EXPECT_NE(screen->adView(), nullptr);
}

// A shift's name takes the room the day, the weekday and the note's emoji leave on the
// first line: whole when it fits there, elided with "…" only when it does not.
TEST_F(ListCalendarTest, ShiftNamesUseTheLinesFreeWidthAndAreElidedOnlyWhenTooLong)
{
    const QString wide(60, QChar('W'));
    const QString japanese = QString::fromUtf8("早番・日勤・夜勤の長いシフト名");
    struct Case {
        QString name, emoji;
        bool whole;
    };
    const Case cases[] = {
        {QString(), QString(), true},
        {"Nachtschicht Station 4B", QString(), true},
        {"Nachtschicht Station 4B", QString::fromUtf8("🎂🍻"), true},
        {japanese, QString::fromUtf8("🎂"), true},
        {wide, QString(), false},
        {wide, QString::fromUtf8("🎂🍻"), false},
    };
    // Case i goes on day 1 + i, so the six cases fill 1 to 6 May and the checking loop finds them
    // again by the same sum.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        addShift(addPattern({cases[i].name}), QDate(2025, 5, 1 + i));
        // The 200 letters without a space give these rows a note too long for one line, which the
        // last check of the loop relies on.
        if (!cases[i].emoji.isEmpty())
            addNote(QDate(2025, 5, 1 + i), {QString(200, QChar('x')), cases[i].emoji});
    }
    open();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name.toStdString() + " " + c.emoji.toStdString());
        ListCalendarTableViewCell* cell = row(1 + i);
        QLabel* name = cell->shiftLabel();
        // The cell keeps the full name even when its label shows a shortened one.
        EXPECT_EQ(cell->shiftName(), c.name);
        if (c.whole) {
            EXPECT_EQ(name->text(), c.name);
        } else {
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
            // Without its last character, the ellipsis, the shown text must be the start of the
            // name: "WWW…" leaves "WWW".
            EXPECT_TRUE(c.name.startsWith(name->text().chopped(1)));
        }
        // Measured in the label's own font, so a name cut off by the label's edge instead of being
        // elided fails here.
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width()) << "fits";
        EXPECT_LE(cell->weekDayLabel()->geometry().right(), name->geometry().left());
        EXPECT_LE(name->geometry().right(), cell->emojiLabel()->geometry().left());
        EXPECT_EQ(shownText(cell->emojiLabel()), c.emoji);
        // Emoji must get at least the width they ask for, so a long name gives way to them.
        // Without emoji the bound is 0 and the label may collapse.
        EXPECT_GE(cell->emojiLabel()->width(), c.emoji.isEmpty() ? 0 : cell->emojiLabel()->sizeHint().width())
            << "the emoji are whole";
        EXPECT_LE(cell->emojiLabel()->geometry().right(), cell->contentView()->width());
        EXPECT_LE(cell->noteLabel()->geometry().bottom(), cell->height()) << "a long note grows its row";
    }
}

} // namespace
