/*
 * Pairs an error code with an English sentence for logs; the title and reason given to the
 * constructor appear in the text only for CalendarNotWritten.
 */
#include "platform/eventstore/EventStoreError.h"

EventStoreError::EventStoreError(Code code, const QString& calendarTitle, const QString& reason)
    : code_(code), calendarTitle_(calendarTitle), reason_(reason)
{
}

QString EventStoreError::description() const
{
    switch (code_) {
    case Code::AccessNotGranted: return QStringLiteral("Access to calendars has not been granted.");
    case Code::NoCalendar: return QStringLiteral("No calendar has been set.");
    case Code::CalendarNotFound: return QStringLiteral("The calendar does not exist.");
    case Code::CalendarReadOnly: return QStringLiteral("The calendar is read-only.");
    case Code::EventWithoutDates: return QStringLiteral("The event has no start or end date.");
    case Code::EventEndsBeforeStart: return QStringLiteral("The event ends before it starts.");
    case Code::EventNotFound: return QStringLiteral("The event does not exist.");
    case Code::CalendarWithoutTitle: return QStringLiteral("The calendar has no title.");
    case Code::ColourNotHex: return QStringLiteral("The calendar colour is not of the form #RRGGBB.");
    case Code::SourceTakesNoCalendars: return QStringLiteral("The source does not take new calendars.");
    // Both values go in with one arg call, so a title that itself contains "%2" is not filled in
    // with the reason.
    case Code::CalendarNotWritten:
        return QStringLiteral("The calendar \"%1\" could not be written: %2").arg(calendarTitle_, reason_);
    }
    // The switch has no default, so compilers can warn about a code without a sentence.
    return {};
}
