// The pie and bar charts, the month stepper and the whole-table snapshot.
#include "platform/ui/BarChartView.h"
#include "platform/ui/MonthStepper.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/TableSnapshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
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
    return widget.grab().toImage().pixel(point.toPoint() * widget.devicePixelRatioF());
}

TEST(PieChartViewTest, SlicesShareTheCircleByValueAndPaintInTheirColours)
{
    PieChartView pie;
    pie.setFrame(QRectF(0, 0, 280, 280));
    pie.setItems({{3, Qt::red, "Day"}, {0, Qt::green, "Never"}, {1, Qt::blue, "Night"}});

    EXPECT_EQ(pie.sliceAngles(0), std::make_pair(0.0, 270.0));
    EXPECT_EQ(pie.sliceAngles(1), std::make_pair(270.0, 0.0));
    EXPECT_EQ(pie.sliceAngles(2), std::make_pair(270.0, 90.0));
    EXPECT_LE(pie.legendRect(2).bottom(), pie.height()) << "the legend fits under the pie";
    EXPECT_GE(pie.legendRect(0).top(), pie.pieRect().bottom());

    const QRectF circle = pie.pieRect();
    const double r = circle.width() / 2;
    // Clockwise from twelve o'clock: the first three quarters red, the last blue.
    EXPECT_EQ(pixelAt(pie, circle.center() + QPointF(r * 0.9, -r * 0.1)), QColor(Qt::red).rgb());
    EXPECT_EQ(pixelAt(pie, circle.center() + QPointF(-r * 0.9, -r * 0.1)), QColor(Qt::blue).rgb());
}

// A thin slice's text stays inside its slice, elided to its width, and the next slice,
// drawn later, never covers it.
TEST(PieChartViewTest, AThinSlicesTextStaysInItsSlice)
{
    PieChartView pie;
    pie.setFrame(QRectF(0, 0, 280, 300));
    pie.setItems({{45, Qt::red, "Day"}, {3, Qt::darkGreen, "Evening"}, {45, Qt::blue, "Night"}});
    pie.show();
    const QImage image = pie.grab().toImage();
    const QRectF circle = pie.pieRect();
    const double r = circle.width() / 2;
    const auto [start, span] = pie.sliceAngles(1);
    const double middle = start + span / 2;
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < int(circle.bottom()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF offset = QPointF(x + 0.5, y + 0.5) - circle.center();
            const double distance = std::hypot(offset.x(), offset.y());
            double angle = qRadiansToDegrees(std::atan2(offset.x(), -offset.y()));
            if (angle < 0)
                angle += 360;
            const QColor colour = image.pixelColor(x, y);
            const bool text = colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
            if (!text || distance > r * 0.95 || std::abs(angle - middle) > 30)
                continue;
            (angle >= start - 1 && angle <= start + span + 1 ? inside : outside) += 1;
        }
    }
    EXPECT_EQ(outside, 0) << "text of the thin slice drawn over its neighbours";
    EXPECT_LE(pie.sliceLabelRect(1).width(), 2 * r * 0.62 * std::sin(qDegreesToRadians(span / 2)) + 0.01);
}

TEST(BarChartViewTest, BarsScaleToTheLargestAndLabelsStayUnderTheirBars)
{
    BarChartView chart;
    chart.setFrame(QRectF(0, 0, 300, 300));
    chart.setBars({{600, Qt::red}, {300, Qt::blue}, {0, Qt::green}});
    chart.setXLabels({"Day", "", "Off"});
    chart.setTopLabelFormatter([](double value) { return QStringLiteral("%1 min").arg(value); });

    EXPECT_DOUBLE_EQ(chart.barRect(1).height() * 2, chart.barRect(0).height());
    EXPECT_DOUBLE_EQ(chart.barRect(2).height(), 0);
    EXPECT_DOUBLE_EQ(chart.barRect(0).bottom(), chart.barRect(1).bottom());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(chart.xLabelRect(i).center().x(), chart.barRect(i).center().x());
        EXPECT_GE(chart.xLabelRect(i).top(), chart.barRect(i).bottom());
        EXPECT_LE(chart.xLabelRect(i).bottom(), chart.height());
    }
    EXPECT_EQ(chart.topLabel(1), "300 min");
    EXPECT_EQ(pixelAt(chart, chart.barRect(1).center()), QColor(Qt::blue).rgb());
}

TEST(MonthStepperTest, ATapSelectsItsSegmentOnlyWhileTheChangeIsHeard)
{
    MonthStepper stepper;
    stepper.show();
    QList<int> heard;
    QObject::connect(&stepper, &MonthStepper::valueChanged,
                     [&](MonthStepper* sender) { heard << sender->selectedSegmentIndex(); });

    tap(&stepper, QPointF(MonthStepper::kSegmentWidth / 2, MonthStepper::kHeight / 2));
    tap(&stepper, QPointF(MonthStepper::kSegmentWidth * 1.5, MonthStepper::kHeight / 2));
    EXPECT_EQ(heard, (QList<int>{MonthStepper::kPreviousSegment, MonthStepper::kNextSegment}));
    EXPECT_EQ(stepper.selectedSegmentIndex(), MonthStepper::kNoSegment);
}

class NumberedRows : public TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        TableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        cell->textLabel()->setText(QString::number(indexPath.row));
        cell->setBackgroundColor(indexPath.row % 2 ? QColor(Qt::blue) : QColor(Qt::red).rgb());
        return cell;
    }
    int rows = 30;
};

TEST(TableSnapshotTest, TheImageHoldsEveryRowAlsoThoseScrolledOutOfView)
{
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
    EXPECT_GE(image.height(), int(30 * 40 * scale));
    // The last row, far below the visible part, carries its number's dark pixels.
    const QRectF last = table.rectForRowAtIndexPath(IndexPath::forRow(29, 0));
    const QRect lastInImage(last.topLeft().toPoint() * scale, last.size().toSize() * scale);
    EXPECT_LT(meanLightness(image, lastInImage), 0.99);
    EXPECT_GT(meanLightness(image, lastInImage), 0.5);

    rows.rows = 0;
    table.reloadData();
    EXPECT_TRUE(TableSnapshot::imageOfWholeTable(table).isNull());
}

} // namespace
