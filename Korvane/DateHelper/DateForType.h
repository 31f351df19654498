#pragma once

// An anchor derived from a date: its day, week, month or year boundaries, the day
// before or after, or the time rounded to a step of minutes or hours.
class DateForType {
public:
    enum Kind {
        NearestMinute,
        NearestHour,
        StartOfDay,
        EndOfDay,
        StartOfWeek,
        EndOfWeek,
        StartOfMonth,
        EndOfMonth,
        Tomorrow,
        Yesterday,
        StartOfYear,
        EndOfYear,
    };

    // Implicit, so that a kind reads as a value where a type is expected. The rounding
    // kinds made this way have a step of 1.
    DateForType(Kind kind) : kind_(kind) {}
    static DateForType nearestMinute(int minute) { return {NearestMinute, minute}; }
    static DateForType nearestHour(int hour) { return {NearestHour, hour}; }

    Kind kind() const { return kind_; }
    int step() const { return step_; }

private:
    DateForType(Kind kind, int step) : kind_(kind), step_(step) {}
    Kind kind_;
    int step_ = 1;
};
