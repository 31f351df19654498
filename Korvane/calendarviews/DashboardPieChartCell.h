#pragma once

#include "Korvane/data/statistics/ShiftSummary.h"
#include "platform/ui/TableViewCell.h"

#include <QList>

#include <memory>

class PieChartView;

// Work days by pattern as a pie, each slice in its pattern's colour and named by it. The
// chart is made anew on each configuration; none without summaries.
class DashboardPieChartCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DashboardPieChartCell");
    static constexpr double kChartSide = 280;
    static constexpr double kChartTop = 10;

    DashboardPieChartCell();
    ~DashboardPieChartCell() override;

    void configure(const QList<ShiftSummary>& summaries);
    PieChartView* pieChart() const { return pieChart_.get(); }

protected:
    void layoutSubviews() override;

private:
    std::unique_ptr<PieChartView> pieChart_;
};
