#pragma once

#include "Korvane/calendar/KVNMonthlyCalendarView.h"

#include <QStringList>

// Records what a grid reports, one line per report: "day y-m-d" or "double y-m-d".
class GridRecorder : public KVNCalendarViewDelegate {
public:
    void daySelected(KVNMonthlyCalendarView&, qint64 year, qint64 month, qint64 day) override
    {
        reports << QStringLiteral("day %1-%2-%3").arg(year).arg(month).arg(day);
    }
    void doubleTappedAtYear(qint64 year, qint64 month, qint64 day) override
    {
        reports << QStringLiteral("double %1-%2-%3").arg(year).arg(month).arg(day);
    }
    QStringList reports;
};
