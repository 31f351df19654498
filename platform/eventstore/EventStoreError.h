#pragma once

#include <QString>

// Why the event store refused a change or could not write a calendar file: a code that
// callers turn into words of their own, and for a file that could not be written the
// calendar's title and the system's reason. description() is English, for logs.
class EventStoreError {
public:
    enum class Code {
        AccessNotGranted,
        NoCalendar,
        CalendarNotFound,
        CalendarReadOnly,
        EventWithoutDates,
        EventEndsBeforeStart,
        EventNotFound,
        CalendarWithoutTitle,
        ColourNotHex,
        SourceTakesNoCalendars,
        CalendarNotWritten,
    };

    explicit EventStoreError(Code code = Code::AccessNotGranted, const QString& calendarTitle = {},
                             const QString& reason = {});

    Code code() const { return code_; }
    QString calendarTitle() const { return calendarTitle_; }
    QString reason() const { return reason_; }
    QString description() const;

private:
    Code code_;
    QString calendarTitle_;
    QString reason_;
};
