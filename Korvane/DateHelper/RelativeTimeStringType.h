#pragma once

#include <QString>

#include <map>

// The phrases of relativeText, one per kind of distance from now; the pairs run
// past, future.
enum class RelativeTimeStringType {
    NowPast,
    NowFuture,
    SecondsPast,
    SecondsFuture,
    OneMinutePast,
    OneMinuteFuture,
    MinutesPast,
    MinutesFuture,
    OneHourPast,
    OneHourFuture,
    HoursPast,
    HoursFuture,
    OneDayPast,
    OneDayFuture,
    DaysPast,
    DaysFuture,
    OneWeekPast,
    OneWeekFuture,
    WeeksPast,
    WeeksFuture,
    OneMonthPast,
    OneMonthFuture,
    MonthsPast,
    MonthsFuture,
    OneYearPast,
    OneYearFuture,
    YearsPast,
    YearsFuture,
};

// Caller-supplied phrases by kind; kinds it lacks use the default phrase.
using RelativeTimeStrings = std::map<RelativeTimeStringType, QString>;

// The default phrase of a kind: a key of the main bundle's texts, which is also its
// English text. "%.f" marks where the amount goes.
QString relativeTimeDefaultPhrase(RelativeTimeStringType type);
