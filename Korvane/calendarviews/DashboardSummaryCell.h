#pragma once

#include "platform/ui/TableViewCell.h"

#include <QList>

class CutOffPeriod;
class KVNEvent;
class QLabel;

// The dashboard's first row: work days, days off and working time of the period, each a
// caption over its value in a column of its own.
class DashboardSummaryCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DashboardSummaryCell");

    DashboardSummaryCell();

    // The owner's shift entries of the period: work days counted, every other day of the
    // period off, working minutes as "h:mm".
    void configure(const CutOffPeriod& period, const QList<KVNEvent*>& entries);

    QLabel* workDayLabel() const { return workDayLabel_; }
    QLabel* dayOffLabel() const { return dayOffLabel_; }
    QLabel* workTimeLabel() const { return workTimeLabel_; }
    QLabel* workDayCountLabel() const { return workDayCountLabel_; }
    QLabel* dayOffCountLabel() const { return dayOffCountLabel_; }
    QLabel* workTimeCountLabel() const { return workTimeCountLabel_; }

protected:
    void layoutSubviews() override;

private:
    QLabel* workDayLabel_;
    QLabel* dayOffLabel_;
    QLabel* workTimeLabel_;
    QLabel* workDayCountLabel_;
    QLabel* dayOffCountLabel_;
    QLabel* workTimeCountLabel_;
};
