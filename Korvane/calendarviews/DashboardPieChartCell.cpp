/*
 * Draws the count of each shift summary as a pie slice: configure() replaces the chart, and
 * layoutSubviews() places it.
 */
#include "Korvane/calendarviews/DashboardPieChartCell.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "platform/ui/PieChartView.h"

DashboardPieChartCell::DashboardPieChartCell() : TableViewCell(Style::Default, kReuseIdentifier) {}

DashboardPieChartCell::~DashboardPieChartCell() = default;

void DashboardPieChartCell::configure(const QList<ShiftSummary>& summaries)
{
    // Runs before the empty check, so a reused cell given no summaries loses its old pie.
    pieChart_.reset();
    if (summaries.isEmpty())
        return;
    std::vector<PieChartView::Item> items;
    for (const ShiftSummary& summary : summaries)
        items.push_back({double(summary.count()), summary.shiftPattern()->fontColor(), summary.shiftPattern()->name()});
    pieChart_ = std::make_unique<PieChartView>(contentView());
    pieChart_->setItems(std::move(items));
    pieChart_->show();
    setNeedsLayout();
}

void DashboardPieChartCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Centred at a fixed size: a content width of 390 puts the left edge at 195 - 140 = 55.
    if (pieChart_)
        pieChart_->setFrame(QRectF(contentView()->width() / 2 - kChartSide / 2, kChartTop, kChartSide, kChartSide));
}
