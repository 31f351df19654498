/*
 * Builds calendars, either from given parts or as a new one with an identifier of its own.
 */
#include "platform/eventstore/EventCalendar.h"

#include "platform/foundation/UUID.h"

EventCalendar EventCalendar::newCalendar()
{
    EventCalendar calendar;
    // Nothing else is assigned here: the other members stay as default construction left them.
    calendar.identifier_ = UUID().uuidString();
    return calendar;
}

EventCalendar::EventCalendar(QString identifier, QString title, CalendarType type, bool writable, CalendarSource source)
    : identifier_(std::move(identifier)),
      title_(std::move(title)),
      type_(type),
      writable_(writable),
      source_(std::move(source))
{
}
