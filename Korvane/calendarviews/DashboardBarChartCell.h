#pragma once

#include "Korvane/data/statistics/ShiftSummary.h"
#include "platform/ui/TableViewCell.h"

#include <QList>

#include <memory>

class BarChartView;

// Working time by pattern as bars, each in its pattern's colour, named under it and with
// its time as "h:mm" on top. The chart is made anew on each configuration; none without
// summaries.
class DashboardBarChartCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DashboardBarChartCell");

    DashboardBarChartCell();
    ~DashboardBarChartCell() override;

    void configure(const QList<ShiftSummary>& summaries);
    BarChartView* barChart() const { return barChart_.get(); }

protected:
    void layoutSubviews() override;

private:
    std::unique_ptr<BarChartView> barChart_;
};
