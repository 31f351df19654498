/*
 * Turns shift summaries into a bar chart that fills the cell. configure() replaces the chart and
 * asks for layout; layoutSubviews() then gives the new view its frame, and leaves the cell bare
 * when there is no chart.
 */
#include "Korvane/calendarviews/DashboardBarChartCell.h"

#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "platform/ui/BarChartView.h"
#include "platform/ui/SystemColor.h"

#include <cmath>

DashboardBarChartCell::DashboardBarChartCell() : TableViewCell(Style::Default, kReuseIdentifier) {}

// Defined here, where BarChartView is a complete type, because destroying the unique_ptr needs its
// full definition.
DashboardBarChartCell::~DashboardBarChartCell() = default;

void DashboardBarChartCell::configure(const QList<ShiftSummary>& summaries)
{
    // Dropping the old chart before the empty check keeps a reused cell from showing the previous
    // bars.
    barChart_.reset();
    if (summaries.isEmpty())
        return;
    std::vector<BarChartView::Bar> bars;
    QStringList labels;
    for (const ShiftSummary& summary : summaries) {
        bars.push_back({double(summary.totalMinute()), summary.shiftPattern()->fontColor()});
        // An unnamed pattern keeps an empty label, so every label stays under its own bar.
        labels << summary.shiftPattern()->name();
    }
    barChart_ = std::make_unique<BarChartView>(contentView());
    barChart_->setBackgroundColor(SystemColor::systemBackground);
    barChart_->setBarBackgroundColor(SystemColor::secondarySystemBackground());
    barChart_->setLabelTextColor(SystemColor::label());
    barChart_->setLabelTopMargin(5);
    barChart_->setTopLabelFormatter(
        [](double minutes) { return QFCalendarUtil::hourStringWithMinute(qint64(std::llround(minutes))); });
    barChart_->setBars(std::move(bars));
    barChart_->setXLabels(labels);
    barChart_->show();
    setNeedsLayout();
}

void DashboardBarChartCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (barChart_)
        barChart_->setFrame(contentView()->bounds());
}
