/*
 * Renders the month grid to an image and judges it by counting pixels close to an expected colour
 * inside a small area. The areas are worked out from the view's own cell rectangles and the
 * style's font sizes, so they follow the layout instead of fixed coordinates. A typical test
 * stores entries through the controller, builds a grid, renders it and checks both that a colour
 * is present and that a competing one is absent. Colours, text size and holiday country are shared
 * settings, so a test that changes one has to have it restored before the next.
 */
#include "tests/Korvane/calendar/CalendarTest.h"
#include "tests/Korvane/calendar/PixelCounting.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/StyleManager.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace {

// Compares each channel by itself, the tolerance included, and ignores alpha. With 40, (0, 160,
// 60) matches (40, 120, 100) but not (41, 160, 60). The slack takes in the blended pixels at the
// edges of antialiased glyphs.
bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Callers use a low tolerance for flat fills and a higher one for thin text, where few pixels
// reach the full colour.
int countNear(const QImage& image, const QRectF& area, const QColor& color, int tolerance = 40)
{
    return countPixels(image, area, [&](const QColor& c) { return near(c, color, tolerance); });
}

// Drawing of August 2026 (Saturday the 1st: the 12th is a Wednesday, the 15th a
// Saturday) with today pinned, rendered offscreen at scale 1.
class GridDrawingTest : public CalendarTest {
protected:
    void SetUp() override
    {
        CalendarTest::SetUp();
        // Holidays start hidden, so a red number comes from a Sunday unless the test turns them
        // on.
        settings().setCountryOfHoliday(QStringLiteral("none"));
    }
    void TearDown() override
    {
        // The interface style is static state; left at Dark by one test, it would change the label
        // and background colours in the next.
        SystemColor::setInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
        settings().setCountryOfHoliday(QStringLiteral("none"));
        CalendarTest::TearDown();
    }

    // Each call is a new drawing pass, so a test can change a setting or an entry and render the
    // same view again. The fixed format makes pixel reads independent of what the platform grabs.
    QImage render(KVNMonthlyCalendarView& view) { return view.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    // The cell rectangle of a day of August 2026.
    QRectF cellOf(KVNMonthlyCalendarView& view, int day)
    {
        // startIndex is the cell of the 1st, so a day lies day - 1 cells further on. With the 1st
        // in cell 6, the 12th is cell 17: column 3, row 2.
        const qint64 index = view.startIndex() + day - 1;
        return view.rectAtCol(index % 7, index / 7);
    }

    // The square around the circle, not the circle itself; thresholds based on its area have to
    // allow for the empty corners.
    QRectF todayCircleOf(KVNMonthlyCalendarView& view, int day)
    {
        const QRectF cell = cellOf(view, day);
        const double d = StyleManager::calendarDayFontSize();
        return QRectF(cell.x() + 3, cell.y() + 1.5, 1.55 * d, 1.55 * d);
    }

    // A box at the cell's top left, scaled with the day font so that it holds two digits at the
    // chosen text size.
    QRectF dayNumberOf(KVNMonthlyCalendarView& view, int day)
    {
        const QRectF cell = cellOf(view, day);
        const double d = StyleManager::calendarDayFontSize();
        return QRectF(cell.x() + 4, cell.y() + 4, 1.4 * d, 1.8 * d);
    }

    QRectF shiftBandOf(KVNMonthlyCalendarView& view, int day)
    {
        const QRectF cell = cellOf(view, day);
        const double s = StyleManager::calendarShiftNameFontSize();
        // A cell rectangle is one unit shorter than its row, so bottom() + 1 is where the row
        // ends. The band reaches up from there by 1.6 font sizes and stays 2 clear of each side.
        return QRectF(cell.x() + 2, cell.bottom() + 1 - 1.6 * s, cell.width() - 4, 1.6 * s);
    }
};

TEST_F(GridDrawingTest, TheTodayCircleTakesTheColourOfTheDay)
{
    struct Case {
        const char* name;
        int today;
        bool holiday;
        QColor expected;
    };
    // Light enough that white would not read on it.
    const QColor tint(0, 160, 60);
    // The three dates without a holiday differ only in their weekday. The holiday is a Tuesday, so
    // its red cannot come from a weekend, and it is pure red, not the system red of a Sunday.
    const Case cases[] = {
        {"a weekday: the tint", 12, false, tint},
        {"a Saturday: the Saturday colour", 15, false, SystemColor::systemBlue()},
        {"a Sunday: the Sunday colour", 16, false, SystemColor::systemRed()},
        {"a holiday with holidays shown: plain red", 11, true, QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        // The circle is drawn in the expected colour after it has been made readable against
        // white, so the comparison has to use the same adjusted shade.
        const QColor shown = ReadableColor::textColor(c.expected, Qt::white);
        wipeStore();
        // A red holiday needs both the stored event and a holiday country; either one alone leaves
        // an ordinary day.
        if (c.holiday) {
            addHoliday(QDate(2026, 8, c.today));
            settings().setCountryOfHoliday(QStringLiteral("japanese__ja"));
        }
        // Stays in force until the end of the iteration, so both renders below agree on which day
        // is today.
        ScopedNow now(localDate(2026, 8, c.today, 10));
        auto view = grid(2026, 8);
        view->setTintColor(tint);
        view->setShowToday(true);
        const QImage image = render(*view);
        const QRectF circle = todayCircleOf(*view, c.today);
        // A full circle covers about 78 percent of its square and the white number takes some of
        // that, so 40 percent proves a filled disc and not just an outline or a coloured number.
        EXPECT_GT(countNear(image, circle, shown, 12), int(circle.width() * circle.height() * 0.4)) << c.name;
        EXPECT_GE(ReadableColor::contrastRatio(shown, Qt::white), ReadableColor::kTextContrast) << c.name;
        EXPECT_GT(countNear(image, dayNumberOf(*view, c.today), Qt::white, 60), 3) << c.name << ": white number";

        view->setShowToday(false);
        // Only a coloured number (Saturday, Sunday) may remain.
        EXPECT_LT(countNear(render(*view), circle, shown, 12), int(circle.width() * circle.height() * 0.15))
            << c.name << ": no circle without showToday";
        // The next case must not inherit the shown holidays.
        settings().setCountryOfHoliday(QStringLiteral("none"));
    }
}

TEST_F(GridDrawingTest, HolidaysAreRedOnlyWhileHolidaysAreShown)
{
    // The 11th is a Tuesday, so nothing but the holiday can make its number red.
    addHoliday(QDate(2026, 8, 11));
    auto view = grid(2026, 8);
    settings().setCountryOfHoliday(QStringLiteral("japanese__ja"));
    EXPECT_GT(countNear(render(*view), dayNumberOf(*view, 11), SystemColor::systemRed(), 30), 5);
    // The event stays in the store and the view is the same; only the setting changes, so the
    // drawing has to consult it on each pass.
    settings().setCountryOfHoliday(QStringLiteral("none"));
    const QImage hidden = render(*view);
    EXPECT_EQ(countNear(hidden, dayNumberOf(*view, 11), SystemColor::systemRed(), 30), 0);
    EXPECT_GT(countNear(hidden, dayNumberOf(*view, 11), SystemColor::label(), 60), 5);
}

TEST_F(GridDrawingTest, ANoteFillsItsCellAndTurnsALabelColouredNumberBlack)
{
    // In the light style the label colour is dark already, and a number left in it could not be
    // told from one turned black.
    SystemColor::setInterfaceStyle(SystemColor::InterfaceStyle::Dark); // the label colour is white
    // The colour is given once with a leading # and once without; both have to produce the same
    // fill.
    addNote(QDate(2026, 8, 20), {.text = QStringLiteral("dentist"), .color = QStringLiteral("#FFCC00")}); // a Thursday
    addNote(QDate(2026, 8, 23), {.color = QStringLiteral("FFCC00")}); // a Sunday, no text
    auto view = grid(2026, 8);
    const QImage image = render(*view);
    const QColor yellow(0xFF, 0xCC, 0x00);
    for (int day : {20, 23}) {
        const QRectF cell = cellOf(*view, day);
        // Sampled near the top right corner, away from the number and the dot on the left, so the
        // fill can be compared exactly.
        EXPECT_EQ(image.pixelColor(QPointF(cell.right() - 5, cell.top() + 5).toPoint()), yellow) << day;
    }
    const QRectF thursday = dayNumberOf(*view, 20);
    EXPECT_GT(countNear(image, thursday, Qt::black, 50), 5) << "black on the fill";
    EXPECT_EQ(countNear(image, thursday, Qt::white, 60), 0) << "not the white label colour";
    EXPECT_GT(countNear(image, dayNumberOf(*view, 23), SystemColor::systemRed(), 40), 5) << "a Sunday stays red";

    const double d = StyleManager::calendarDayFontSize();
    // The dot is looked for to the right of the number, in a square of 0.4 font sizes that begins
    // two font sizes in from the cell's left edge.
    const QRectF dot(cellOf(*view, 20).x() + 2 * d, cellOf(*view, 20).y() + 0.6 * d, 0.4 * d, 0.4 * d);
    EXPECT_GT(countNear(image, dot, Qt::black, 60), 2) << "a black dot for the note's text";
    const QRectF noDot(cellOf(*view, 23).x() + 2 * d, cellOf(*view, 23).y() + 0.6 * d, 0.4 * d, 0.4 * d);
    EXPECT_EQ(countNear(image, noDot, Qt::black, 60), 0) << "no dot without text";
}

TEST_F(GridDrawingTest, TheSelectionFrameShowsOnlyWithShowToday)
{
    auto view = grid(2026, 8);
    view->setTintColor(QColor(0, 160, 60));
    view->selectDay(20);
    const QRectF frame = view->selectedRect();
    const QRectF band = frame.adjusted(-2, -2, 2, 2);
    // Counts tint pixels from 2 outside the frame inwards and takes away those more than 3 inside
    // it. What remains is the border alone, so tint used within the cell does not count as a
    // frame.
    auto framePixels = [&](const QImage& image) {
        return countNear(image, band, QColor(0, 160, 60), 30)
            - countNear(image, frame.adjusted(3, 3, -3, -3), QColor(0, 160, 60), 30);
    };
    EXPECT_EQ(framePixels(render(*view)), 0);
    view->setShowToday(true);
    // The threshold is the frame's perimeter, about 309 pixels for a cell of 55.7 by 99, so a line
    // one pixel wide would not be enough.
    EXPECT_GT(framePixels(render(*view)), int(2 * (frame.width() + frame.height())));
}

// An orange too pale to read on white is drawn in a darker shade; on a dark note's fill, where
// it reads, as it is.
TEST_F(GridDrawingTest, ShiftNamesTakeTheirPatternsColourReadableOnTheCellAndGreyOutsideTheMonth)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day"), .colorHex = QStringLiteral("FF8800")});
    controller.updateOrCreateShiftEventWithUser(owner(), day, 2026, 8, 5);
    controller.updateOrCreateShiftEventWithUser(owner(), day, 2026, 8, 6);
    // Gives the 6th a dark fill while the 5th keeps the plain background, so one pattern is seen
    // on both.
    addNote(QDate(2026, 8, 6), {.color = QStringLiteral("303030")});
    controller.updateOrCreateShiftEventWithUser(owner(), day, 2026, 9, 1); // greyed in August
    auto view = grid(2026, 8);
    const QImage image = render(*view);
    const QColor orange(0xFF, 0x88, 0x00);
    const QColor onWhite = ReadableColor::textColor(orange, SystemColor::systemBackground());
    // If the adjusted shade equalled the pattern's orange, the checks below could not tell the two
    // apart, so the test stops here.
    ASSERT_NE(onWhite, orange);
    EXPECT_GT(countNear(image, shiftBandOf(*view, 5), onWhite, 30), 10);
    EXPECT_EQ(countNear(image, shiftBandOf(*view, 5), orange, 30), 0);
    EXPECT_GT(countNear(image, shiftBandOf(*view, 6), orange, 30), 10);
    // endIndex is the first cell after the month: 6 + 31 = 37, which is column 2 of row 5 and
    // holds 1 September.
    const QRectF september = view->rectAtCol((view->endIndex()) % 7, view->endIndex() / 7);
    const double s = StyleManager::calendarShiftNameFontSize();
    const QRectF greyBand(september.x() + 2, september.bottom() + 1 - 1.6 * s, september.width() - 4, 1.6 * s);
    EXPECT_EQ(countNear(image, greyBand, onWhite, 30), 0);
    EXPECT_GT(countNear(image, greyBand, KVNMonthlyCalendarView::lightGrayColor(), 25), 5);
}

// Each drawing pass reads the store anew: what is stamped, noted or erased after the grid
// was set up and drawn shows at the next pass, in the month and in the greyed days around it.
TEST_F(GridDrawingTest, EntriesChangedAfterTheGridWasDrawnShowAtTheNextPass)
{
    KVNShiftPattern* day = addPattern({.name = QStringLiteral("Day"), .colorHex = QStringLiteral("FF8800")});
    auto view = grid(2026, 8);
    // Takes a cell index and not a day of August, so it also reaches the greyed days: startIndex -
    // 1 = 5 is 31 July and endIndex + 1 = 38 is 2 September.
    const auto bandAt = [&](qint64 index) {
        const QRectF cell = view->rectAtCol(index % 7, index / 7);
        const double s = StyleManager::calendarShiftNameFontSize();
        return QRectF(cell.x() + 2, cell.bottom() + 1 - 1.6 * s, cell.width() - 4, 1.6 * s);
    };
    const QRectF fifth = shiftBandOf(*view, 5);
    const QRectF july31 = bandAt(view->startIndex() - 1);
    const QRectF september2 = bandAt(view->endIndex() + 1);
    const QColor orange = ReadableColor::textColor(QColor(0xFF, 0x88, 0x00), SystemColor::systemBackground());
    const QColor grey = KVNMonthlyCalendarView::lightGrayColor();
    const QColor yellow(0xFF, 0xCC, 0x00);
    // A first pass over the empty store shows that the colours counted later come from the new
    // entries, and gives the view a chance to keep stale data.
    QImage image = render(*view);
    EXPECT_EQ(countNear(image, fifth, orange, 30), 0);
    EXPECT_EQ(countNear(image, july31, grey, 25), 0);

    controller.updateOrCreateShiftEventWithUser(owner(), day, 2026, 8, 5);
    controller.updateOrCreateShiftEventWithUser(owner(), day, 2026, 7, 31);
    controller.updateOrCreateShiftEventWithUser(owner(), day, 2026, 9, 2);
    addNote(QDate(2026, 8, 12), {.color = QStringLiteral("FFCC00")});
    // The same view is drawn again without another setup; a grid that kept its entries from the
    // first pass would fail here.
    image = render(*view);
    EXPECT_GT(countNear(image, fifth, orange, 30), 10) << "stamped in the month";
    EXPECT_GT(countNear(image, july31, grey, 25), 5) << "stamped in the leading days";
    EXPECT_GT(countNear(image, september2, grey, 25), 5) << "stamped in the trailing days";
    // Ten full pixel rows of the cell's width, about 557 pixels, is far more than a number or a
    // name could supply.
    EXPECT_GT(countNear(image, cellOf(*view, 12), yellow, 20), int(cellOf(*view, 12).width() * 10)) << "noted";

    controller.deleteShiftEventWithUser(owner(), 2026, 8, 5);
    EXPECT_EQ(countNear(render(*view), fifth, orange, 30), 0) << "erased";
}

// A name too wide for its cell ("Evening" at the larger text sizes) is drawn smaller, down
// to half its size, and only then elided; its descenders end clear of the grid line.
TEST_F(GridDrawingTest, AWideShiftNameIsShrunkThenElidedAndItsDescendersClearTheGridLine)
{
    struct Case {
        const char* name;
        CalendarFontSize size;
        bool whole;
    };
    const Case cases[] = {
        {"Evening", CalendarFontSize::small, true},
        {"Evening", CalendarFontSize::medium, true},
        {"Evening", CalendarFontSize::large, true},
        {"Evening shift of the long weekend", CalendarFontSize::large, false},
    };
    const QColor orange(0xFF, 0x88, 0x00);
    for (const Case& c : cases) {
        // Set before the grid is made and before the font size is read below, so both belong to
        // this case.
        settings().setTextSize(c.size);
        wipeStore();
        KVNShiftPattern* evening = addPattern(
            {.name = QString::fromUtf8(c.name), .colorHex = QStringLiteral("FF8800")});
        controller.updateOrCreateShiftEventWithUser(owner(), evening, 2026, 8, 5);
        auto view = grid(2026, 8);
        const double s = StyleManager::calendarShiftNameFontSize();
        const QRectF cell = cellOf(*view, 5);
        // The width is the cell less 2 on each side, the same inset as the shift band.
        const auto fit = KVNMonthlyCalendarView::fitShiftName(evening->name(), cell.width() - 4, s,
                                                              StyleManager::shared().shiftFontName(), view.get());
        // The font is built at the fitted size and measured against the view, so the width is
        // checked independently of what the fit itself claims.
        const QFont font = KVNTextDrawing::fontWithName(StyleManager::shared().shiftFontName(), float(fit.size),
                                                        view.get());
        EXPECT_LE(QFontMetricsF(font, view.get()).horizontalAdvance(fit.text), cell.width() - 4) << c.name;
        // The small allowance is for rounding in the size calculation.
        EXPECT_GE(fit.size, s * KVNMonthlyCalendarView::kMinimumShiftNameScale - 0.01) << c.name;
        if (c.whole)
            EXPECT_EQ(fit.text, evening->name()) << c.name << " " << s;
        else
            EXPECT_TRUE(fit.text.endsWith(QStringLiteral("…")) && fit.text.size() > 1) << fit.text.toStdString();

        const QImage image = render(*view);
        const double gridLine = cell.bottom() + 1;
        EXPECT_GT(countNear(image, cell, orange, 60), 5) << c.name;
        // A strip three pixels high, from one above the grid line to two below it. The shift name
        // sits at the bottom of the cell, so a descender that reaches too low would leave orange
        // here.
        EXPECT_EQ(countNear(image, QRectF(cell.x(), gridLine - 1, cell.width(), 3), orange, 60), 0)
            << c.name << " at " << s << ": descenders touch the grid line";
    }
    // TearDown does not restore the text size, so it is put back here.
    settings().setTextSize(CalendarFontSize::medium);
}

// Glyph indexes of the text in the font, after fallback; 0 is the missing-glyph box.
std::vector<quint32> glyphsOf(const QString& text, const QString& family)
{
    // Glyph runs exist only for lines that have been laid out, hence the begin, create and end
    // calls. Font fallback can split a text into several runs, which are joined into one list
    // below.
    QTextLayout layout(text, QFont(family));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes())
            glyphs.push_back(glyph);
    }
    return glyphs;
}

TEST_F(GridDrawingTest, JapaneseNamesAndColourEmojiRenderAsGlyphs)
{
    // Checked before any drawing, so that a missing font is reported as such and not just as a
    // pixel count that is off.
    for (quint32 glyph : glyphsOf(QStringLiteral("日勤"), StyleManager::shared().shiftFontName()))
        EXPECT_NE(glyph, 0u) << "a CJK font is installed";
    KVNShiftPattern* dayShift = addPattern({.name = QStringLiteral("日勤"), .colorHex = QStringLiteral("000000")});
    controller.updateOrCreateShiftEventWithUser(owner(), dayShift, 2026, 8, 6);
    addNote(QDate(2026, 8, 7), {.emoji = QStringLiteral("🎉")});
    auto view = grid(2026, 8);
    const QImage image = render(*view);
    // The wide tolerance of 90 takes in the grey edges of thin strokes, which make up much of a
    // small ideograph.
    EXPECT_GT(countNear(image, shiftBandOf(*view, 6), Qt::black, 90), 30) << "two ideographs drawn";

    const QRectF cell = cellOf(*view, 7);
    // The middle 80 percent of the width and the middle half of the height, which leaves out the
    // day number's corner.
    const QRectF emoji(cell.x() + cell.width() / 10, cell.y() + cell.height() / 4, cell.width() * 0.8,
                       cell.height() / 2);
    const int coloured = countPixels(image, emoji, isColoured);
    EXPECT_GT(coloured, 20) << "the emoji is drawn in colour";
}

TEST_F(GridDrawingTest, ACellTooSmallForTheEmojiLineGetsNoNegativeLineHeightAndStillDrawsIt)
{
    // The expected heights equal half the cell height less 13, held at zero: 100 gives 37, 40
    // gives 7, 26 gives exactly 0, and 20 would give -3 without the floor.
    const std::pair<double, double> cases[] = {{100, 37}, {40, 7}, {26, 0}, {20, 0}, {0, 0}};
    for (const auto& [cellHeight, lineHeight] : cases)
        EXPECT_DOUBLE_EQ(KVNMonthlyCalendarView::emojiLineHeightForCellHeight(cellHeight), lineHeight) << cellHeight;

    addNote(QDate(2026, 8, 7), {.emoji = QStringLiteral("🎉")});
    // The header band of 20 plus six rows of 22, where the emoji line height is already zero.
    auto view = grid(2026, 8, 20 + 6 * 22); // cells 22 high
    const QImage image = render(*view);
    const QRectF cell = cellOf(*view, 7);
    // The search reaches 10 above and below the cell, because an emoji in so low a cell may spill
    // over its edges. The neighbours are Fridays too, so their numbers add no colour.
    const int coloured = countPixels(image, cell.adjusted(0, -10, 0, 10), isColoured);
    EXPECT_GT(coloured, 10);
}

} // namespace
