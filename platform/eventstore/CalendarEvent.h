/*
 * Holds an event's data in memory, read and changed through accessors. The identifier has no
 * public setter; the two friend classes can reach it directly. Calendar, start and end are
 * optional, so a fresh event has none of them, and two events are equal only when every field
 * matches, the identifier and the order of the alarms included.
 */
#pragma once

#include "platform/eventstore/EventAlarm.h"
#include "platform/eventstore/EventCalendar.h"
#include "platform/foundation/Date.h"

#include <QString>

#include <optional>
#include <vector>

// One event, as a value: changes reach the store only through EventStore::saveEvent,
// which also gives a new event its identifier. Events do not repeat.
class CalendarEvent {
public:
    CalendarEvent() = default;

    // Empty until the event is saved.
    QString eventIdentifier() const { return identifier_; }
    const std::optional<EventCalendar>& calendar() const { return calendar_; }
    void setCalendar(std::optional<EventCalendar> calendar) { calendar_ = std::move(calendar); }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    QString notes() const { return notes_; }
    void setNotes(const QString& notes) { notes_ = notes; }
    bool isAllDay() const { return allDay_; }
    void setAllDay(bool allDay) { allDay_ = allDay; }
    std::optional<Date> startDate() const { return start_; }
    // Takes a plain Date, so a start once set can be replaced but not cleared here; setCalendar,
    // by contrast, accepts an empty optional.
    void setStartDate(Date start) { start_ = start; }
    std::optional<Date> endDate() const { return end_; }
    void setEndDate(Date end) { end_ = end; }
    const std::vector<EventAlarm>& alarms() const { return alarms_; }
    void setAlarms(std::vector<EventAlarm> alarms) { alarms_ = std::move(alarms); }
    // Appends without looking for an equal alarm, so duplicates stay; setAlarms replaces the whole
    // list.
    void addAlarm(EventAlarm alarm) { alarms_.push_back(alarm); }

    bool operator==(const CalendarEvent&) const = default;

private:
    friend class EventStore;
    friend class ICalendarFile;

    QString identifier_;
    std::optional<EventCalendar> calendar_;
    QString title_;
    QString notes_;
    bool allDay_ = false;
    std::optional<Date> start_;
    std::optional<Date> end_;
    std::vector<EventAlarm> alarms_;
};
