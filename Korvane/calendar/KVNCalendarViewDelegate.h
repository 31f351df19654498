#pragma once

#include <QtGlobal>

class KVNMonthlyCalendarView;

// How the month grid reports the day a user selects and a double tap.
class KVNCalendarViewDelegate {
public:
    virtual ~KVNCalendarViewDelegate() = default;
    virtual void daySelected(KVNMonthlyCalendarView& /*calendarView*/, qint64 /*year*/, qint64 /*month*/,
                             qint64 /*day*/)
    {
    }
    virtual void doubleTappedAtYear(qint64 /*year*/, qint64 /*month*/, qint64 /*day*/) {}
};
