/*
 * Works out when a notification falls due and converts its trigger to and from JSON. A calendar
 * trigger holds wall-clock fields, which fireDate() resolves in the device's zone at the time of
 * the call; an interval is added to the time the request was added. One table of units drives both
 * the copying of fields and the JSON keys.
 */
#include "platform/usernotifications/NotificationTrigger.h"

#include "platform/foundation/Calendar.h"

#include <array>

namespace {

constexpr CalendarUnits kWallTimeUnits = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
    | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;

// The names are the keys of the JSON form: after renaming one, fromJson() would no longer find
// that field in JSON written before.
constexpr std::array<std::pair<CalendarUnit, const char*>, 6> kFields{{
    {CalendarUnit::Year, "year"},
    {CalendarUnit::Month, "month"},
    {CalendarUnit::Day, "day"},
    {CalendarUnit::Hour, "hour"},
    {CalendarUnit::Minute, "minute"},
    {CalendarUnit::Second, "second"},
}};

// The device's Gregorian calendar as it is now: a zone change moves what a trigger names.
Calendar deviceCalendar()
{
    return Calendar(TimeZone::system(), Locale::current());
}

// Year to second alone: what a calendar trigger matches.
DateComponents wallTime(const DateComponents& components)
{
    // Other units are left behind, so the comparison in fireDate() rests on these six alone.
    DateComponents fields;
    for (const auto& [unit, name] : kFields)
        fields.setValue(unit, components.value(unit));
    return fields;
}

} // namespace

NotificationTrigger NotificationTrigger::calendar(const DateComponents& components)
{
    NotificationTrigger trigger;
    trigger.kind_ = Kind::Calendar;
    trigger.components_ = wallTime(components);
    return trigger;
}

NotificationTrigger NotificationTrigger::calendarMatching(Date moment)
{
    NotificationTrigger trigger = calendar(deviceCalendar().components(kWallTimeUnits, moment));
    trigger.moment_ = moment;
    return trigger;
}

NotificationTrigger NotificationTrigger::timeInterval(double seconds)
{
    NotificationTrigger trigger;
    trigger.kind_ = Kind::TimeInterval;
    trigger.interval_ = seconds;
    return trigger;
}

std::optional<Date> NotificationTrigger::fireDate(Date addedAt) const
{
    if (kind_ == Kind::TimeInterval)
        return addedAt.addingTimeInterval(interval_);
    const Calendar calendar = deviceCalendar();
    // The kept moment counts only while it still shows the stored fields. Made for 9:00 and read
    // one zone further west, it shows 8:00, so 9:00 is resolved afresh from the components in the
    // new zone.
    if (moment_ && wallTime(calendar.components(kWallTimeUnits, *moment_)) == components_)
        return moment_;
    return calendar.dateFromComponents(components_);
}

QJsonObject NotificationTrigger::toJson() const
{
    if (kind_ == Kind::TimeInterval)
        return {{"type", "timeInterval"}, {"seconds", interval_}};
    QJsonObject json{{"type", "calendar"}};
    for (const auto& [unit, name] : kFields) {
        // An unset field gets no key, and fromJson() leaves it unset in turn.
        if (const auto value = components_.value(unit))
            json.insert(QLatin1String(name), *value);
    }
    if (moment_)
        json.insert("moment", moment_->timeIntervalSinceReferenceDate());
    return json;
}

std::optional<NotificationTrigger> NotificationTrigger::fromJson(const QJsonObject& json)
{
    const QString type = json.value("type").toString();
    if (type == QLatin1String("timeInterval") && json.value("seconds").isDouble())
        return timeInterval(json.value("seconds").toDouble());
    // An interval without numeric seconds also ends here, as its type is not "calendar".
    if (type != QLatin1String("calendar"))
        return std::nullopt;
    NotificationTrigger trigger;
    trigger.kind_ = Kind::Calendar;
    for (const auto& [unit, name] : kFields) {
        const QJsonValue value = json.value(QLatin1String(name));
        if (value.isDouble())
            trigger.components_.setValue(unit, value.toInt());
    }
    // Without a stored moment the trigger is resolved from its fields alone, like one made by
    // calendar().
    if (json.value("moment").isDouble())
        trigger.moment_ = Date(json.value("moment").toDouble());
    return trigger;
}
