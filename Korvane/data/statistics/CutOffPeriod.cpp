/*
 * Derives a period's dates from its closing year, closing month and cut-off. from() and to() both
 * rest on dayAfterClosing(), asked of the previous month and of this one, so one period's end is
 * the next one's start.
 */
#include "Korvane/data/statistics/CutOffPeriod.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "platform/foundation/Calendar.h"

#include <algorithm>

CutOffPeriod CutOffPeriod::containing(Date day, int cutOff)
{
    const CutOffPeriod ofMonth = closingIn(DateUtil::year(day), DateUtil::month(day), cutOff);
    // With cut-off 20, 20 March belongs to the period closing in March and 21 March to the one
    // closing in April.
    return DateUtil::day(day) <= ofMonth.closingDay() ? ofMonth : ofMonth.next();
}

CutOffPeriod CutOffPeriod::closingIn(int year, int month, int cutOff)
{
    return CutOffPeriod(year, month, cutOff);
}

CutOffPeriod::CutOffPeriod(int year, int month, int cutOff)
    : year_(year), month_(month), cutOff_(std::clamp(cutOff, kCalendarMonth, kLastCutOff))
{
}

CutOffPeriod CutOffPeriod::next() const
{
    // Passes on the cut-off itself, not the shortened closing day, so 31 closes on 28 February and
    // again on 31 March.
    return CutOffPeriod(int(QFCalendarUtil::nextYearAtYear(year_, month_)),
                        int(QFCalendarUtil::nextMonthAtYear(year_, month_)), cutOff_);
}

CutOffPeriod CutOffPeriod::previous() const
{
    return CutOffPeriod(int(QFCalendarUtil::prevYearAtYear(year_, month_)),
                        int(QFCalendarUtil::prevMonthAtYear(year_, month_)), cutOff_);
}

int CutOffPeriod::closingDay() const
{
    const int lastDay = DateUtil::daysInMonth(year_, month_);
    // The calendar month is handled apart because its cut-off of 0 would otherwise win the
    // minimum.
    return isCalendarMonth() ? lastDay : std::min(cutOff_, lastDay);
}

Date CutOffPeriod::dayAfterClosing() const
{
    // Lenient resolution carries a closing day at the month's end into the next month.
    const Date anchor = QFCalendarUtil::dateWithYear(year_, month_, closingDay() + 1, Calendar());
    return QFCalendarUtil::justDateWithDate(anchor);
}

Date CutOffPeriod::from() const
{
    return previous().dayAfterClosing();
}

Date CutOffPeriod::to() const
{
    return dayAfterClosing();
}

Date CutOffPeriod::lastDay() const
{
    return QFCalendarUtil::justDateWithDate(QFCalendarUtil::dateWithYear(year_, month_, closingDay(), Calendar()));
}

int CutOffPeriod::numberOfDays() const
{
    return DateUtil::numberOfDays(from(), to());
}
