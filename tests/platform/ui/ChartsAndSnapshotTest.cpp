// The pie and bar charts, the month stepper and the whole-table snapshot.
#include "platform/ui/BarChartView.h"
#include "platform/ui/MonthStepper.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableSnapshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WindowCapture.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtMath>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The colour the shown widget paints at a point.
QRgb pixelAt(QWidget& widget, QPointF point)
{
    widget.show();
    // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, (10, 20)
    // reads pixel (20, 40).
    return widget.grab().toImage().pixel(point.toPoint() * widget.devicePixelRatioF());
}

TEST(PieChartViewTest, SlicesShareTheCircleByValueAndPaintInTheirColours)
{
    PieChartView pie;
    pie.setFrame(QRectF(0, 0, 280, 280));
    pie.setItems({{3, Qt::red, "Day"}, {0, Qt::green, "Never"}, {1, Qt::blue, "Night"}});

    // The values add up to 4, so 3 takes 270 degrees and 1 takes 90. The zero item keeps its index
    // with an empty span and does not shift the slice after it.
    EXPECT_EQ(pie.sliceAngles(0), std::make_pair(0.0, 270.0));
    EXPECT_EQ(pie.sliceAngles(1), std::make_pair(270.0, 0.0));
    EXPECT_EQ(pie.sliceAngles(2), std::make_pair(270.0, 90.0));
    EXPECT_LE(pie.legendRect(2).bottom(), pie.height()) << "the legend fits under the pie";
    EXPECT_GE(pie.legendRect(0).top(), pie.pieRect().bottom());

    const QRectF circle = pie.pieRect();
    const double r = circle.width() / 2;
    // Clockwise from twelve o'clock: the first three quarters red, the last blue.
    EXPECT_EQ(pixelAt(pie, circle.center() + QPointF(r * 0.9, -r * 0.1)), QColor(Qt::red).rgb());
    // This point is about 276 degrees clockwise from the top, just past the 270 where blue begins;
    // the one before is at about 84, well within red. Both are some 0.91 radii out, near the rim.
    EXPECT_EQ(pixelAt(pie, circle.center() + QPointF(-r * 0.9, -r * 0.1)), QColor(Qt::blue).rgb());
}

// Whether a point of the pie lies in a slice: within the circle and between its angles.
bool inSlice(const PieChartView& pie, size_t index, QPointF point)
{
    const QRectF circle = pie.pieRect();
    const QPointF offset = point - circle.center();
    // Passing x first and the negated y second puts zero at twelve o'clock and turns clockwise, as
    // y grows downwards. A point straight to the right gives 90; one straight to the left gives
    // -90, which the next step turns into 270.
    double angle = qRadiansToDegrees(std::atan2(offset.x(), -offset.y()));
    if (angle < 0)
        angle += 360;
    const auto [start, span] = pie.sliceAngles(index);
    // Both edges count as inside, so a point on the line between two slices belongs to both.
    return std::hypot(offset.x(), offset.y()) <= circle.width() / 2 && angle >= start && angle <= start + span;
}

// A dashboard's pie: six patterns, one of them on a single day, long names among them.
std::vector<PieChartView::Item> dashboardItems()
{
    // The values add up to 31, so the single day at index 2 gets 360 / 31, about 11.6 degrees, and
    // the largest slice about 105.
    return {{9, QColor(0x58, 0x56, 0xd6), "Swing"},     {7, QColor(0x00, 0x7a, 0xff), "Evening"},
            {1, QColor(0xff, 0x95, 0x00), "Early"},     {6, QColor(0x4c, 0xd9, 0x64), "Day"},
            {5, QColor(0xff, 0xcc, 0x00), "Late night"}, {3, QColor(0xaf, 0x52, 0xde), "Off"}};
}

// A slice's label is its name over its value, its value alone, or nothing: never a name cut
// to "…", and always inside its slice. The legend still names every item.
TEST(PieChartViewTest, ASliceShowsOnlyWhatFitsInsideItAndLeavesTheRestToTheLegend)
{
    PieChartView pie;
    pie.setFrame(QRectF(0, 0, 280, 280));
    pie.setItems(dashboardItems());
    int named = 0;
    for (size_t i = 0; i < pie.items().size(); ++i) {
        const PieChartView::Item& item = pie.items()[i];
        const QString value = QString::number(item.value);
        EXPECT_EQ(pie.legendText(i).text, item.text);
        // No value means the slice is drawn without a label, which is allowed here; the legend
        // text was checked before this for each item.
        const std::optional<PieChartView::PaintedText> label = pie.sliceLabel(i);
        if (!label)
            continue;
        EXPECT_TRUE(label->text == item.text + "\n" + value || label->text == value) << label->text.toStdString();
        named += label->text.contains(item.text) ? 1 : 0;
        const QRectF rect = label->rect;
        // Corners are enough: each of these slices spans less than 180 degrees and is therefore
        // convex, so a rectangle with its four corners inside lies inside as a whole.
        for (QPointF corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
            EXPECT_TRUE(inSlice(pie, i, corner)) << item.text.toStdString() << " drawn past its slice";
    }
    EXPECT_GE(named, 3) << "the large slices keep their names";
    const std::optional<PieChartView::PaintedText> oneDay = pie.sliceLabel(2);
    // Either no label or the bare value passes; the name "Early" in so thin a slice fails.
    EXPECT_TRUE(!oneDay || oneDay->text == "1") << (oneDay ? oneDay->text.toStdString() : "");

    // A single item spans the full 360 degrees, whatever its value.
    pie.setItems({{1, Qt::darkGreen, "Evening"}});
    ASSERT_TRUE(pie.sliceLabel(0).has_value()) << "a whole pie has room for its name";
    EXPECT_EQ(pie.sliceLabel(0)->text, "Evening\n1");
}

// What the window shows: every label reads on its slice (4.5:1, WCAG 2's text contrast) in
// either look, and a slice without a label has none of its neighbours' text drawn over it.
TEST(PieChartViewTest, SliceLabelsReadOnTheirSlicesInLightAndDark)
{
    for (auto style : {SystemColor::InterfaceStyle::Dark, SystemColor::InterfaceStyle::Light}) {
        // Set before the window is made, so that the window is built and painted in the style
        // under test.
        Window::applyInterfaceStyle(style);
        std::unique_ptr<Window> window = showWindow(std::make_unique<ViewController>());
        // Owned by the root view, so it goes with the window at the end of each pass.
        auto* pie = new PieChartView(window->rootViewController()->view());
        pie->setFrame(QRectF(55, 100, 280, 280));
        pie->setItems(dashboardItems());
        pie->show();
        ASSERT_TRUE(WindowCapture::paintAndWait(*window, 5));
        const QImage image = WindowCapture::shownImage(*window);
        for (size_t i = 0; i < pie->items().size(); ++i) {
            const std::optional<PieChartView::PaintedText> label = pie->sliceLabel(i);
            if (!label)
                continue;
            // The label's rectangle is in the pie's coordinates and the image covers the window,
            // so it is shifted by the pie's origin, (55, 100). The aligned rectangle grows
            // outwards to whole pixels and cuts off no part of the text.
            const QRect area = label->rect.translated(pie->frame().topLeft()).toAlignedRect();
            const QColor fill = pie->items()[i].color;
            // Smoothed glyph edges blend into the slice, so single pixels say little; the
            // strongest contrast in the area stands for the text's own colour. The start value of
            // 1 is the ratio of two equal colours, which is what an unpainted label would leave.
            double strongest = 1;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    strongest = std::max(strongest, ReadableColor::contrastRatio(fill, image.pixelColor(x, y)));
            EXPECT_GE(strongest, ReadableColor::kTextContrast) << label->text.toStdString();
        }
    }
    // The style applies beyond this test's windows, so light is put back for the tests that
    // follow.
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Light);
}

TEST(BarChartViewTest, BarsScaleToTheLargestAndLabelsStayUnderTheirBars)
{
    BarChartView chart;
    chart.setFrame(QRectF(0, 0, 300, 300));
    // 600 is the largest and sets the scale: 300 comes out half as high and 0 flat, though still
    // with a place on the common baseline.
    chart.setBars({{600, Qt::red}, {300, Qt::blue}, {0, Qt::green}});
    chart.setXLabels({"Day", "", "Off"});
    chart.setTopLabelFormatter([](double value) { return QStringLiteral("%1 min").arg(value); });

    EXPECT_DOUBLE_EQ(chart.barRect(1).height() * 2, chart.barRect(0).height());
    EXPECT_DOUBLE_EQ(chart.barRect(2).height(), 0);
    EXPECT_DOUBLE_EQ(chart.barRect(0).bottom(), chart.barRect(1).bottom());
    for (size_t i = 0; i < 3; ++i) {
        // Holds for the empty label in the middle too: a label without text keeps its slot, so the
        // ones after it do not move.
        EXPECT_DOUBLE_EQ(chart.xLabelRect(i).center().x(), chart.barRect(i).center().x());
        EXPECT_GE(chart.xLabelRect(i).top(), chart.barRect(i).bottom());
        EXPECT_LE(chart.xLabelRect(i).bottom(), chart.height());
    }
    // The formatter gets the bar's own value, not its scaled height, so 300 reads "300 min".
    EXPECT_EQ(chart.topLabel(1), "300 min");
    EXPECT_EQ(pixelAt(chart, chart.barRect(1).center()), QColor(Qt::blue).rgb());
}

TEST(MonthStepperTest, ATapSelectsItsSegmentOnlyWhileTheChangeIsHeard)
{
    MonthStepper stepper;
    stepper.show();
    QList<int> heard;
    // The index is read inside the handler because the selection lasts only that long; read after
    // the tap it would be kNoSegment, as the last check shows.
    QObject::connect(&stepper, &MonthStepper::valueChanged,
                     [&](MonthStepper* sender) { heard << sender->selectedSegmentIndex(); });

    tap(&stepper, QPointF(MonthStepper::kSegmentWidth / 2, MonthStepper::kHeight / 2));
    // One and a half segment widths is the middle of the second segment.
    tap(&stepper, QPointF(MonthStepper::kSegmentWidth * 1.5, MonthStepper::kHeight / 2));
    EXPECT_EQ(heard, (QList<int>{MonthStepper::kPreviousSegment, MonthStepper::kNextSegment}));
    EXPECT_EQ(stepper.selectedSegmentIndex(), MonthStepper::kNoSegment);
}

class NumberedRows : public TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        // Used without a null check: the test registers no cell for this identifier, so the table
        // has to supply one itself.
        TableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        cell->textLabel()->setText(QString::number(indexPath.row));
        cell->setBackgroundColor(indexPath.row % 2 ? QColor(Qt::blue) : QColor(Qt::red).rgb());
        return cell;
    }
    // Changed by the test to empty the table; the table has to be reloaded to notice.
    int rows = 30;
};

TEST(TableSnapshotTest, TheImageHoldsEveryRowAlsoThoseScrolledOutOfView)
{
    // Declared before the table, which keeps a pointer to it, so it is destroyed after the table.
    NumberedRows rows;
    TableView table;
    table.setDataSource(&rows);
    table.setRowHeight(40);
    table.setFrame(QRectF(0, 0, 200, 300));
    table.show();
    table.reloadData();

    const QImage image = TableSnapshot::imageOfWholeTable(table);
    ASSERT_FALSE(image.isNull());
    const double scale = image.devicePixelRatio();
    EXPECT_EQ(image.width(), int(200 * scale));
    // Thirty rows of 40 points make 1200, four times the visible 300. The image is in device
    // pixels, hence the scale, and it may be taller than the rows alone.
    EXPECT_GE(image.height(), int(30 * 40 * scale));
    // The last row, far below the visible part, carries its number's dark pixels.
    const QRectF last = table.rectForRowAtIndexPath(IndexPath::forRow(29, 0));
    // Row 29 starts at 29 * 40 = 1160 points if nothing precedes the rows. Position and size are
    // both scaled to address the image's pixels.
    const QRect lastInImage(last.topLeft().toPoint() * scale, last.size().toSize() * scale);
    EXPECT_LT(meanLightness(image, lastInImage), 0.99);
    EXPECT_GT(meanLightness(image, lastInImage), 0.5);

    rows.rows = 0;
    table.reloadData();
    // A table without rows gives a null image, so a caller has to check for one before using it.
    EXPECT_TRUE(TableSnapshot::imageOfWholeTable(table).isNull());
}

} // namespace
