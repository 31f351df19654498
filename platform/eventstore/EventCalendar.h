#pragma once

#include "platform/eventstore/CalendarSource.h"

#include <QString>

// The numbers are what callers store and compare (4 is the birthday calendar).
enum class CalendarType {
    Local = 0,
    CalDAV = 1,
    Exchange = 2,
    Subscription = 3,
    Birthday = 4,
};

// One calendar of the event store, as a value: changes reach the store only
// through EventStore::saveCalendar.
class EventCalendar {
public:
    // A new, not yet saved local calendar with an identifier of its own.
    static EventCalendar newCalendar();

    QString calendarIdentifier() const { return identifier_; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    CalendarType type() const { return type_; }
    // "#RRGGBB"
    QString color() const { return color_; }
    void setColor(const QString& color) { color_ = color; }
    bool allowsContentModifications() const { return writable_; }
    CalendarSource source() const { return source_; }
    void setSource(const CalendarSource& source) { source_ = source; }

    bool operator==(const EventCalendar&) const = default;

private:
    friend class EventStore;
    friend class ICalendarFile;
    EventCalendar() = default;
    EventCalendar(QString identifier, QString title, CalendarType type, bool writable, CalendarSource source);

    QString identifier_;
    QString title_;
    CalendarType type_ = CalendarType::Local;
    QString color_ = QStringLiteral("#1BADF8");
    bool writable_ = true;
    CalendarSource source_;
};
