#pragma once

#include "platform/eventstore/CalendarEvent.h"
#include "platform/eventstore/EventCalendar.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One calendar as an iCalendar stream (RFC 5545): a VCALENDAR whose VEVENTs are the
// calendar's events. Title, colour, kind and writability ride in calendar properties
// so that a new process reads the calendar back as it was; files written by other
// programs carry none of them and are read as subscribed, read-only calendars.
class ICalendarFile {
public:
    struct Contents {
        EventCalendar calendar;
        bool isDefault = false;
        std::vector<CalendarEvent> events;
    };

    static QByteArray write(const Contents& contents);
    // identifier: the calendar's identifier (its file name without ".ics").
    static std::optional<Contents> read(const QByteArray& data, const QString& identifier, QString* error);

    static CalendarSource localSource();
    static CalendarSource subscribedSource();
    static CalendarSource birthdaysSource();
};
