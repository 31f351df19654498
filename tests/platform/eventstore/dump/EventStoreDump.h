/*
 * Flattens a store into text by walking its calendars and, under each one, the events the store
 * returns for it, indented by two spaces. Lines keep the order in which the store hands things
 * out, so two dumps match only if that order does too.
 */
#pragma once

#include "platform/eventstore/EventStore.h"

#include <QStringList>

// Every calendar and event of a store as plain lines, for comparing two processes.
inline QString dumpEventStore(const EventStore& store)
{
    QStringList lines;
    for (const EventCalendar& calendar : store.calendars()) {
        lines << QStringLiteral("calendar %1 \"%2\" type=%3 writable=%4 colour=%5 source=%6")
                     .arg(calendar.calendarIdentifier(), calendar.title())
                     .arg(static_cast<int>(calendar.type()))
                     .arg(calendar.allowsContentModifications())
                     .arg(calendar.color(), calendar.source().title());
        for (const CalendarEvent& event : store.events(calendar)) {
            QStringList alarms;
            for (const EventAlarm& alarm : event.alarms())
                alarms << QString::number(alarm.relativeOffset());
            // Both dates must be set, since they are dereferenced here. Format 'f' with precision
            // 0 writes whole seconds without an exponent, so the text doesn't vary with time zone
            // or locale.
            lines << QStringLiteral("  event %1 \"%2\" notes=\"%3\" allDay=%4 %5..%6 alarms=[%7]")
                         .arg(event.eventIdentifier(), event.title(), event.notes())
                         .arg(event.isAllDay())
                         .arg(event.startDate()->timeIntervalSinceReferenceDate(), 0, 'f', 0)
                         .arg(event.endDate()->timeIntervalSinceReferenceDate(), 0, 'f', 0)
                         .arg(alarms.join(','));
        }
    }
    return lines.join('\n');
}
