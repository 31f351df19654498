#pragma once

#include "platform/foundation/Date.h"

// One statistics period of the cut-off setting: 0 means calendar months; a day 1-31
// closes each period on that day of the month, or on the month's last day when the
// month is shorter. A period runs from the day after the previous month's closing day
// through this month's closing day, so consecutive periods tile the calendar: every
// day belongs to exactly one of them. A period is named by the month it closes in.
class CutOffPeriod {
public:
    static constexpr int kCalendarMonth = 0;
    static constexpr int kLastCutOff = 31;

    // The period a moment's calendar day belongs to.
    static CutOffPeriod containing(Date day, int cutOff);
    // The period whose closing day lies in the given month (1-12).
    static CutOffPeriod closingIn(int year, int month, int cutOff);

    CutOffPeriod next() const;
    CutOffPeriod previous() const;

    // The cut-off as given, brought into 0-31 (below 0 is a calendar month).
    int cutOff() const { return cutOff_; }
    bool isCalendarMonth() const { return cutOff_ == kCalendarMonth; }
    int closingYear() const { return year_; }
    int closingMonth() const { return month_; }

    // 00:00 of the first day.
    Date from() const;
    // 00:00 of the day after the last day: the period is from <= moment < to.
    Date to() const;
    // 00:00 of the last day.
    Date lastDay() const;
    int numberOfDays() const;

    bool operator==(const CutOffPeriod&) const = default;

private:
    CutOffPeriod(int year, int month, int cutOff);

    // Day number of the month's closing day.
    int closingDay() const;
    // 00:00 of the day after the closing day.
    Date dayAfterClosing() const;

    int year_;
    int month_;
    int cutOff_;
};
