/*
 * Checks view geometry, view screenshots and text drawing against exact frames and real pixels.
 * The geometry and screenshot tests set up a View, call a helper and read the view or the image
 * back. The text tests start from drawn(), which paints black text on a white 200 by 200 image.
 * inkedRows() reduces that image to the rows holding dark pixels, and lineTops() reduces those to
 * one row number per line of text, so that spacing and line counts compare as integers. The emoji
 * test scans the pixels itself and counts coloured ones.
 */
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/ViewGeometry.h"
#include "Korvane/shell/ViewScreenshot.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct GeometryCase {
    const char* name;
    std::function<void(View&)> change;
    QRectF expected;
};

TEST(ViewGeometryTest, EachSetterChangesOnlyItsPartOfTheFrame)
{
    const QRectF start(10, 20, 40, 30);
    // Moving an edge or a centre keeps the size: right 100 with width 40 gives x = 60, and centerY
    // 0 with height 30 gives y = -15.
    const GeometryCase cases[] = {
        {"right", [](View& v) { ViewGeometry::setRight(v, 100); }, QRectF(60, 20, 40, 30)},
        {"bottom", [](View& v) { ViewGeometry::setBottom(v, 100); }, QRectF(10, 70, 40, 30)},
        {"left", [](View& v) { ViewGeometry::setLeft(v, 0); }, QRectF(0, 20, 40, 30)},
        {"top", [](View& v) { ViewGeometry::setTop(v, 5.5); }, QRectF(10, 5.5, 40, 30)},
        {"width", [](View& v) { ViewGeometry::setWidth(v, 12.25); }, QRectF(10, 20, 12.25, 30)},
        {"height", [](View& v) { ViewGeometry::setHeight(v, 1); }, QRectF(10, 20, 40, 1)},
        {"centerX", [](View& v) { ViewGeometry::setCenterX(v, 0); }, QRectF(-20, 20, 40, 30)},
        {"centerY", [](View& v) { ViewGeometry::setCenterY(v, 0); }, QRectF(10, -15, 40, 30)},
        {"origin",
         [](View& v) {
             ViewGeometry::setOrigin(v, {1, 2});
         },
         QRectF(1, 2, 40, 30)},
        {"size",
         [](View& v) {
             ViewGeometry::setSize(v, {3, 4});
         },
         QRectF(10, 20, 3, 4)},
    };
    for (const auto& c : cases) {
        // A fresh view for each case, so that one change can't carry over into the next expected
        // frame.
        View view;
        view.setFrame(start);
        c.change(view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
        // The getters are checked on the changed frame too: after setRight(v, 100) this is 60 + 40
        // = 100.
        EXPECT_DOUBLE_EQ(ViewGeometry::right(view), c.expected.right()) << c.name;
        EXPECT_DOUBLE_EQ(ViewGeometry::bottom(view), c.expected.bottom()) << c.name;
    }
}

TEST(ViewGeometryTest, CircleCornerRoundsByTheSmallerSideAndRadiusZeroStopsClipping)
{
    View view;
    view.setFrame(QRectF(0, 0, 40, 30));
    EXPECT_FALSE(ViewGeometry::circleCorner(view));
    ViewGeometry::setCircleCorner(view, true);
    // Half the smaller side: min(40, 30) / 2 = 15.
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 15);
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_TRUE(ViewGeometry::circleCorner(view));
    // Set on the view itself, not through ViewGeometry, and clipping still has to go off with the
    // radius.
    view.setCornerRadius(0);
    EXPECT_FALSE(view.clipsToBounds());
}

TEST(ViewScreenshotTest, AViewWithoutSizeGivesNoImageAndALogLine)
{
    LogCapture log;
    View empty;
    // One zero side is enough to count as having no size; the height here is 10.
    empty.setFrame(QRectF(0, 0, 0, 10));
    EXPECT_FALSE(ViewScreenshot::screenshot(empty));
    EXPECT_TRUE(log.contains("You may have a UIView with CGRectZero"));

    View sized;
    sized.setFrame(QRectF(0, 0, 20, 10));
    sized.setBackgroundColor(Qt::red);
    bool called = false;
    // The callback captures `called` by reference and the flag is read right after the call, so
    // the callback must run before screenshotWithOptimization returns. The ASSERT inside leaves
    // only the lambda, not the test.
    ViewScreenshot::screenshotWithOptimization(sized, true, [&](const std::optional<QImage>& image) {
        called = true;
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(20, 10));
        EXPECT_EQ(image->pixelColor(5, 5), QColor(Qt::red));
    });
    EXPECT_TRUE(called);
}

// Rows of the image that hold ink (any pixel darker than mid grey), top to bottom.
std::vector<int> inkedRows(const QImage& image, int fromX = 0, int toX = -1)
{
    std::vector<int> rows;
    // The columns searched are fromX up to but not including toX; a negative toX means the image's
    // full width.
    const int end = toX < 0 ? image.width() : toX;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = fromX; x < end; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                rows.push_back(y);
                // One dark pixel settles the row, so each row is listed once and the result is
                // strictly ascending.
                break;
            }
        }
    }
    return rows;
}

QImage drawn(const QString& text, const QRectF& rect, float size, double lineHeight)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, which could otherwise count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    KVNTextDrawing::kvn_drawString(painter, text, rect, size, QStringLiteral("Helvetica"), Qt::black,
                                   KVNTextDrawing::Centered, lineHeight);
    return image;
}

// The first row of ink of each line, for a text of lines of the same glyph.
std::vector<int> lineTops(const std::vector<int>& rows)
{
    std::vector<int> tops;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A gap in the row numbers starts a new line: rows 24, 25, 26, 44, 45 give tops 24 and 44.
        // Lines whose ink touches would merge into one.
        if (i == 0 || rows[i] != rows[i - 1] + 1)
            tops.push_back(rows[i]);
    }
    return tops;
}

TEST(KVNTextDrawingTest, EveryLineTakesExactlyTheLineHeightWhateverTheFontSize)
{
    for (float size : {10.0f, 16.0f, 19.0f}) {
        const QImage image = drawn(QStringLiteral("H\nH\nH"), QRectF(0, 20, 200, 100), size, 20);
        const auto tops = lineTops(inkedRows(image));
        // Must stop the test on failure, because tops[2] is read next.
        ASSERT_EQ(tops.size(), 3u) << size;
        // Later lines go upwards from the rectangle's lower edge.
        EXPECT_EQ(tops[2] - tops[1], 20) << size;
        EXPECT_EQ(tops[1] - tops[0], 20) << size;
        EXPECT_LT(inkedRows(image).back(), 120) << "the first line stays above the lower edge";
        EXPECT_GT(inkedRows(image).back(), 120 - 20) << "the first line lies in the last line slot";
    }
}

// Each line break a note can hold ends a line, CR LF as one: the next line sits in the very
// next line slot.
TEST(KVNTextDrawingTest, EachKindOfLineBreakEndsOneLine)
{
    for (const QString& text : {QStringLiteral("H\nH"), QStringLiteral("H\r\nH"), QStringLiteral("H\rH"),
                                QStringLiteral("H\u2028H"), QStringLiteral("H\u2029H")}) {
        const auto tops = lineTops(inkedRows(drawn(text, QRectF(0, 20, 200, 100), 12, 20)));
        ASSERT_EQ(tops.size(), 2u) << text.toStdString();
        // A CR LF counted as two breaks would leave an empty line between and give 40 here.
        EXPECT_EQ(tops[1] - tops[0], 20) << text.toStdString();
    }
    // The empty middle line leaves no ink, so there are still two tops, but two line heights
    // apart: 2 * 20 = 40.
    const auto blankBetween = lineTops(inkedRows(drawn(QStringLiteral("H\n\rH"), QRectF(0, 20, 200, 100), 12, 20)));
    ASSERT_EQ(blankBetween.size(), 2u);
    EXPECT_EQ(blankBetween[1] - blankBetween[0], 40) << "LF then CR are two breaks";
}

TEST(KVNTextDrawingTest, OnlyLinesThatFitAreDrawnAndLongLinesAreCutNotWrapped)
{
    // A height of 45 holds two lines of 20 with 5 left over; the third would need 60.
    const QImage twoFit = drawn(QStringLiteral("H\nH\nH"), QRectF(0, 0, 200, 45), 12, 20);
    EXPECT_EQ(lineTops(inkedRows(twoFit)).size(), 2u);

    const QString longLine = QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
    // The rectangle spans columns 50 to 110 of a 200 wide image, so ink spilling over either side
    // would be visible. Its height has room for two lines, so wrapped text would show up as a
    // second top.
    const QImage cut = drawn(longLine, QRectF(50, 50, 60, 40), 14, 20);
    EXPECT_EQ(lineTops(inkedRows(cut)).size(), 1u) << "never wrapped";
    EXPECT_TRUE(inkedRows(cut, 0, 50).empty()) << "nothing left of the rectangle";
    EXPECT_TRUE(inkedRows(cut, 110).empty()) << "nothing right of the rectangle";
    EXPECT_FALSE(inkedRows(cut, 100, 110).empty()) << "ink up to the right edge";
}

TEST(KVNTextDrawingTest, ANullStringDrawsNothing)
{
    EXPECT_TRUE(inkedRows(drawn(QString(), QRectF(0, 0, 200, 200), 20, 20)).empty());
    // The control case: the same rectangle and size do give ink once there is a character to draw.
    EXPECT_FALSE(inkedRows(drawn(QStringLiteral("x"), QRectF(0, 0, 200, 200), 20, 20)).empty());
}

// Emoji that plain fonts also carry as black symbols (the airplane, the sun, the heart)
// and one they lack: each is drawn by the colour-emoji font, whatever family was asked.
TEST(KVNTextDrawingTest, EmojiAreDrawnInColourWhateverTheFamily)
{
    for (const QString& emoji :
         {QStringLiteral("✈️"), QStringLiteral("☀️"), QStringLiteral("❤️"), QStringLiteral("🎂")}) {
        const QImage image = drawn(emoji, QRectF(0, 0, 200, 60), 30, 40);
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Black text and its grey edges have no saturation. The value bound leaves out
                // nearly black pixels, where a tiny channel difference already gives a high
                // saturation: (10, 0, 0) has saturation 1 but value 0.04.
                if (pixel.hsvSaturationF() > 0.4 && pixel.valueF() > 0.3)
                    ++coloured;
            }
        }
        // drawn() asks for Helvetica in black, so this much colour has to come from the glyph
        // itself.
        EXPECT_GT(coloured, 40) << emoji.toStdString();
    }
}

} // namespace
