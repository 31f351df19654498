/*
 * Turns a calendar with its events into iCalendar text and back, using libical. write builds a
 * component tree, serializes it and inserts the calendar's name as an extra line; read parses the
 * text, finds the calendar component and rebuilds calendar and events from it. Type, writability,
 * source, default mark and colour travel in X- properties. write and read hold the libical lock
 * from start to end, and the helpers rely on that without taking it themselves. A new event field
 * needs code in both addEvent and readEvent.
 */
#include "platform/eventstore/ICalendarFile.h"

#include "platform/eventstore/EventStoreText.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"

#include <libical/ical.h>

#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

const char* const kProductId = "-//Local Event Store//Calendar 1.0//EN";
// Its presence is how read recognises a file of the store's own. These names are in files already
// written: with this one renamed, existing calendars would come back as read-only subscriptions.
const char* const kTypeProperty = "X-EVENTSTORE-TYPE";
const char* const kWritableProperty = "X-EVENTSTORE-WRITABLE";
const char* const kSourceProperty = "X-EVENTSTORE-SOURCE";
const char* const kDefaultProperty = "X-EVENTSTORE-DEFAULT";
const char* const kColorProperty = "X-EVENTSTORE-COLOR";
// Read by most calendar programs that subscribe to a file.
const char* const kCalendarNameProperty = "X-WR-CALNAME";

// libical keeps some state per process (time zones, the error number); one lock
// keeps two stores on different threads from meeting inside it.
std::mutex& libicalMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Freeing a component also frees the properties and components added to it, so only the root needs
// an owner; the raw pointers below it are handed over when they are added.
struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The returned pointer leads into storage, which the caller must keep alive and unchanged while
// the pointer is in use.
const char* utf8(const QString& text, QByteArray& storage)
{
    storage = text.toUtf8();
    return storage.constData();
}

void addText(icalcomponent* component, icalproperty* (*make)(const char*), const QString& text)
{
    QByteArray storage;
    icalcomponent_add_property(component, make(utf8(text, storage)));
}

void addX(icalcomponent* component, const char* name, const QString& value)
{
    QByteArray storage;
    icalproperty* property = icalproperty_new_x(utf8(value, storage));
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(component, property);
}

// RFC 5545 TEXT: backslash, comma and semicolon are escaped, a line break is "\n".
QByteArray escapedText(const QString& text)
{
    // The title A;B followed by CR LF and C comes out as A\;B\nC on a single line, with the break
    // as a backslash and the letter n.
    QString escaped;
    for (const QChar c : text) {
        if (c == '\\' || c == ',' || c == ';')
            escaped += '\\';
        if (c == '\n')
            escaped += QStringLiteral("\\n");
        else if (c != '\r') // a CR LF pair is one line break
            escaped += c;
    }
    return escaped.toUtf8();
}

// A content line longer than 75 octets goes on in continuation lines that start with a
// space (RFC 5545 3.1); a UTF-8 character is never split.
QByteArray foldedLine(const QByteArray& line)
{
    constexpr qsizetype kMaximumOctets = 75;
    QByteArray folded;
    // Counts the octets in the current output line. With 74 used, a three-octet kana would make
    // 77, so the line is broken first; the count restarts at 1 for the leading space and stands at
    // 4 after the kana.
    qsizetype octets = 0;
    for (qsizetype start = 0; start < line.size();) {
        qsizetype end = start + 1;
        // Octets of the form 10xxxxxx continue a UTF-8 character, so end moves on to the start of
        // the next one.
        while (end < line.size() && (uchar(line[end]) & 0xC0) == 0x80)
            ++end;
        if (octets + (end - start) > kMaximumOctets) {
            folded += "\r\n ";
            octets = 1;
        }
        folded += line.mid(start, end - start);
        octets += end - start;
        start = end;
    }
    return folded + "\r\n";
}

// libical writes the value of an X- property with its commas and semicolons bare, so a
// strict reader would cut "Shifts, Tokyo" at the comma. The name is written here as
// TEXT, after the first line ("BEGIN:VCALENDAR"); reading it back, libical unescapes it.
QByteArray withCalendarName(QByteArray serialized, const QString& title)
{
    // "BEGIN:VCALENDAR" has 15 octets and its line break 2, so the name goes in at offset 17.
    const qsizetype afterFirstLine = serialized.indexOf("\r\n") + 2;
    return serialized.insert(afterFirstLine, foldedLine(kCalendarNameProperty + (':' + escapedText(title))));
}

// The first property of that name wins. An absent property gives no value, which read tells apart
// from an empty one.
std::optional<QString> xValue(icalcomponent* component, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    }
    return std::nullopt;
}

QString sourceName(SourceType type)
{
    switch (type) {
    case SourceType::Local: return QStringLiteral("local");
    case SourceType::Subscribed: return QStringLiteral("subscribed");
    case SourceType::Birthdays: return QStringLiteral("birthdays");
    }
    return QStringLiteral("local");
}

CalendarSource sourceNamed(const QString& name)
{
    if (name == QLatin1String("local"))
        return ICalendarFile::localSource();
    if (name == QLatin1String("birthdays"))
        return ICalendarFile::birthdaysSource();
    // A name that is missing or unknown counts as subscribed, which is what files of other
    // programs get.
    return ICalendarFile::subscribedSource();
}

icaltimetype utcTime(Date moment)
{
    // The floor matters before 1970: -0.5 becomes -1, where the cast alone would give 0. Writing
    // in UTC means the file needs no time zone definitions.
    return icaltime_from_timet_with_zone(static_cast<time_t>(std::floor(moment.timeIntervalSince1970())), 0,
                                         icaltimezone_get_utc_timezone());
}

// An all-day event covers whole days of the local calendar; its stored moments are
// the starts of its first and last day.
icaltimetype localDay(Date moment)
{
    const DateComponents day = Calendar().components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day,
                                                     moment);
    // The null date is already marked as a date without time, so the property is written as a
    // plain day.
    icaltimetype time = icaltime_null_date();
    time.year = *day.year;
    time.month = *day.month;
    time.day = *day.day;
    return time;
}

std::optional<Date> dateOf(icaltimetype time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    if (time.is_date) {
        DateComponents day;
        day.year = time.year;
        day.month = time.month;
        day.day = time.day;
        return Calendar().dateFromComponents(day);
    }
    // Floating times are read in the local time zone, as RFC 5545 asks.
    const icaltimezone* zone = time.zone ? time.zone : nullptr;
    if (zone)
        return Date::fromTimeIntervalSince1970(static_cast<double>(icaltime_as_timet_with_zone(time, zone)));
    DateComponents local;
    local.year = time.year;
    local.month = time.month;
    local.day = time.day;
    local.hour = time.hour;
    local.minute = time.minute;
    local.second = time.second;
    return Calendar().dateFromComponents(local);
}

void addEvent(icalcomponent* calendar, const CalendarEvent& event)
{
    icalcomponent* vevent = icalcomponent_new_vevent();
    addText(vevent, icalproperty_new_uid, event.eventIdentifier());
    // This is the moment of writing, so two writes of an unchanged calendar can differ in this
    // property.
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(utcTime(Clock::now())));
    addText(vevent, icalproperty_new_summary, event.title());
    if (!event.notes().isEmpty())
        addText(vevent, icalproperty_new_description, event.notes());
    if (event.isAllDay()) {
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(localDay(*event.startDate())));
        // DTEND of a day is exclusive: the day after the last day.
        icaltimetype end = localDay(*event.endDate());
        // An event on 3 May alone gets DTEND 4 May, and one that ends on 31 May gets 1 June, as
        // the adjustment carries into the next month. readEvent takes the day off again.
        icaltime_adjust(&end, 1, 0, 0, 0);
        icalcomponent_add_property(vevent, icalproperty_new_dtend(end));
    } else {
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(utcTime(*event.startDate())));
        icalcomponent_add_property(vevent, icalproperty_new_dtend(utcTime(*event.endDate())));
    }
    for (const EventAlarm& alarm : event.alarms()) {
        icalcomponent* valarm = icalcomponent_new_valarm();
        icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger;
        // A null time says that the trigger is the duration, the same test readEvent makes. An
        // offset of -900 is written as -PT15M, fifteen minutes before the start.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(static_cast<int>(alarm.relativeOffset()));
        icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
        // RFC 5545 requires a description in a display alarm, so the event's title serves as one.
        addText(valarm, icalproperty_new_description, event.title());
        icalcomponent_add_component(vevent, valarm);
    }
    icalcomponent_add_component(calendar, vevent);
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// The event's fields without its identifier, which only the store's friends may set.
std::optional<CalendarEvent> readEvent(icalcomponent* vevent, const EventCalendar& calendar)
{
    const icaltimetype start = icalcomponent_get_dtstart(vevent);
    const std::optional<Date> startDate = dateOf(start);
    // Without a usable start the event is given up, and read leaves it out of the calendar.
    if (!startDate)
        return std::nullopt;
    CalendarEvent event;
    event.setCalendar(calendar);
    event.setTitle(text(icalcomponent_get_summary(vevent)));
    event.setNotes(text(icalcomponent_get_description(vevent)));
    event.setAllDay(start.is_date);
    event.setStartDate(*startDate);
    icaltimetype end = icalcomponent_get_dtend(vevent);
    // Undoes the exclusive end of all-day events. A null end is left alone, so that dateOf still
    // sees it as missing.
    if (start.is_date && !icaltime_is_null_time(end))
        icaltime_adjust(&end, -1, 0, 0, 0);
    const std::optional<Date> endDate = dateOf(end);
    // A missing or too early end becomes the start. For an all-day event with DTSTART and DTEND
    // both on 3 May, the step above gives 2 May, and the end is set back to 3 May.
    event.setEndDate(endDate && *endDate >= *startDate ? *endDate : *startDate);
    for (icalcomponent* valarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT); valarm;
         valarm = icalcomponent_get_next_component(vevent, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        // For an event at 10:00, an alarm fixed at 09:45 gives the offset -900. A fixed moment
        // that cannot be read counts as the start itself, offset 0.
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        // Alarms at a fixed moment are kept relative to this event's start.
        const double offset = icaltime_is_null_time(value.time)
            ? icaldurationtype_as_int(value.duration)
            : dateOf(value.time).value_or(*startDate).timeIntervalSince(*startDate);
        event.addAlarm(EventAlarm::alarmWithRelativeOffset(offset));
    }
    return event;
}

} // namespace

CalendarSource ICalendarFile::localSource()
{
    // Only the short name goes into the file, through sourceName; the title is looked up on each
    // call, so it follows the user's language and not the file.
    return {QStringLiteral("local"), EventStoreText::text(EventStoreText::Key::LocalSource), SourceType::Local};
}

CalendarSource ICalendarFile::subscribedSource()
{
    return {QStringLiteral("subscribed"), EventStoreText::text(EventStoreText::Key::SubscribedSource),
            SourceType::Subscribed};
}

CalendarSource ICalendarFile::birthdaysSource()
{
    return {QStringLiteral("birthdays"), EventStoreText::text(EventStoreText::Key::OtherSource), SourceType::Birthdays};
}

QByteArray ICalendarFile::write(const Contents& contents)
{
    std::lock_guard lock(libicalMutex());
    const EventCalendar& calendar = contents.calendar;
    Component vcalendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(vcalendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(vcalendar.get(), icalproperty_new_prodid(kProductId));
    // The title is written twice, here as NAME and at the end as X-WR-CALNAME, for programs that
    // know only one of them.
    addText(vcalendar.get(), icalproperty_new_name, calendar.title());
    addX(vcalendar.get(), kColorProperty, calendar.color());
    addX(vcalendar.get(), kTypeProperty, QString::number(static_cast<int>(calendar.type())));
    addX(vcalendar.get(), kWritableProperty, calendar.allowsContentModifications() ? "TRUE" : "FALSE");
    addX(vcalendar.get(), kSourceProperty, sourceName(calendar.source().sourceType()));
    if (contents.isDefault)
        addX(vcalendar.get(), kDefaultProperty, QStringLiteral("TRUE"));
    for (const CalendarEvent& event : contents.events)
        addEvent(vcalendar.get(), event);
    // This variant returns a buffer that the caller owns. QByteArray copies it, so it can be freed
    // before the name is inserted.
    char* serialized = icalcomponent_as_ical_string_r(vcalendar.get());
    const QByteArray data(serialized);
    icalmemory_free_buffer(serialized);
    return withCalendarName(data, calendar.title());
}

std::optional<ICalendarFile::Contents> ICalendarFile::read(const QByteArray& data, const QString& identifier,
                                                           QString* error)
{
    std::lock_guard lock(libicalMutex());
    Component root(icalparser_parse_string(data.constData()));
    icalcomponent* vcalendar = root.get();
    // libical wraps a stream with several top-level components in an outer one; the first calendar
    // inside it is used. The pointer is borrowed from root, which must outlive it.
    if (vcalendar && icalcomponent_isa(vcalendar) != ICAL_VCALENDAR_COMPONENT)
        vcalendar = icalcomponent_get_first_component(vcalendar, ICAL_VCALENDAR_COMPONENT);
    if (!vcalendar) {
        if (error)
            *error = QStringLiteral("not an iCalendar stream");
        return std::nullopt;
    }

    const std::optional<QString> type = xValue(vcalendar, kTypeProperty);
    const bool ours = type.has_value();
    QString title = xValue(vcalendar, kCalendarNameProperty).value_or(QString());
    // NAME takes precedence over X-WR-CALNAME; if the title is then empty, the identifier stands
    // in, so the calendar still has one to show.
    if (icalproperty* name = icalcomponent_get_first_property(vcalendar, ICAL_NAME_PROPERTY))
        title = text(icalproperty_get_name(name));
    if (title.isEmpty())
        title = identifier;

    // A file without the type property becomes a read-only subscription, even if it carries the
    // writable property.
    Contents contents{EventCalendar(identifier, title,
                                    ours ? static_cast<CalendarType>(type->toInt()) : CalendarType::Subscription,
                                    ours && xValue(vcalendar, kWritableProperty) == QLatin1String("TRUE"),
                                    sourceNamed(xValue(vcalendar, kSourceProperty).value_or(QString()))),
                      xValue(vcalendar, kDefaultProperty) == QLatin1String("TRUE"),
                      {}};
    static const QRegularExpression hexColor(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Other forms are ignored and the calendar keeps its default colour. This comes before the
    // events are read, since readEvent gives them the calendar as it stands then.
    if (const std::optional<QString> color = xValue(vcalendar, kColorProperty);
        color && hexColor.match(*color).hasMatch())
        contents.calendar.setColor(color->toUpper());

    for (icalcomponent* vevent = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); vevent;
         vevent = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT)) {
        const QString uid = text(icalcomponent_get_uid(vevent));
        std::optional<CalendarEvent> event = readEvent(vevent, contents.calendar);
        // The identifier is the key under which the store finds an event, so one without a UID is
        // left out.
        if (uid.isEmpty() || !event)
            continue;
        event->identifier_ = uid;
        contents.events.push_back(std::move(*event));
    }
    return contents;
}
