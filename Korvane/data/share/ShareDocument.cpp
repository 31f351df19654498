/*
 * Parses a received share file and checks its values before the importer converts them. read()
 * goes from the outside in: size, JSON syntax and layout, then year and month, then the person,
 * company, patterns and events. Events come last because each is compared with the document's own
 * year and month. The small predicates judge one value or object each, and the first failure ends
 * the reading without a document.
 */
#include "Korvane/data/share/ShareDocument.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

#include <cmath>

namespace {
// Compared with QString::size(), which counts UTF-16 units, so some characters, such as most
// emoji, use up two.
constexpr int kMaximumTextLength = 1024;
constexpr double kMillisecondsPerMinute = 60000;
constexpr double kMinutesPerDay = 1440;

// JSON numbers are read as doubles, so 5.0 passes and 5.5 does not; the text "5" is refused as
// well. Both bounds are inclusive.
bool isIntegerIn(const QJsonValue& value, double lowest, double highest)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number && number >= lowest && number <= highest;
}

// Absent is allowed (the codec reads it as 0, NO or no text); present must have the right type.
bool isOptionalInteger(const QJsonObject& object, const char* key, double lowest, double highest)
{
    return !object.contains(key) || isIntegerIn(object.value(key), lowest, highest);
}

bool isOptionalBool(const QJsonObject& object, const char* key)
{
    return !object.contains(key) || object.value(key).isBool();
}

bool isOptionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(key);
    return !object.contains(key) || (value.isString() && value.toString().size() <= kMaximumTextLength);
}

// An absent key fails here, unlike in the optional checks: its value is undefined, which is not a
// string.
bool isIdentifier(const QJsonValue& value)
{
    return value.isString() && !value.toString().isEmpty() && value.toString().size() <= kMaximumTextLength;
}

// Durations travel in milliseconds; what is stored are whole minutes of one day at most.
bool isOptionalDuration(const QJsonObject& object, const char* key)
{
    if (!object.contains(key))
        return true;
    const QJsonValue value = object.value(key);
    // Truncates just as the import does, so the limit applies to the minutes that get stored:
    // 86,459,999 ms still gives 1440 and passes, while 86,460,000 ms gives 1441 and is refused.
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() >= 0
        && std::trunc(value.toDouble() / kMillisecondsPerMinute) <= kMinutesPerDay;
}

// "H:mm" (or "HH:mm") of one day.
bool isClockText(const QJsonValue& value)
{
    const QString text = value.toString();
    const QStringList parts = text.split(':');
    // The count has to be tested before the parts are indexed: a text without a colon gives a
    // single part, and parts[1] would not exist.
    if (!value.isString() || parts.size() != 2 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].size() != 2)
        return false;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts[0].toInt(&hourOk);
    const int minute = parts[1].toInt(&minuteOk);
    // toInt() accepts a sign, so "+5:30" would get through on its numbers alone; this check
    // refuses it.
    const auto digitsOnly = [](const QString& piece) {
        return std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    };
    return hourOk && minuteOk && digitsOnly(parts[0]) && digitsOnly(parts[1]) && hour < 24 && minute < 60;
}

bool isPersonObject(const QJsonObject& person)
{
    return isIdentifier(person.value("uuid")) && isOptionalText(person, "name");
}

// An object without a uuid passes, since a sender with no default company writes an empty one. The
// import then creates a company for the person.
bool isCompanyObject(const QJsonObject& company)
{
    return !company.contains("uuid") || isIdentifier(company.value("uuid"));
}

// Only the uuid is required, because the import looks patterns up by it and events refer to it.
// Colours may use the full 32 bits, as they travel with their alpha.
bool isPatternObject(const QJsonObject& pattern)
{
    // A break text that does not read as a clock time is read as no break, as before.
    return isIdentifier(pattern.value("uuid")) && isOptionalText(pattern, "name")
        && (!pattern.contains("startDate") || isClockText(pattern.value("startDate")))
        && isOptionalDuration(pattern, "duration") && isOptionalText(pattern, "breakTime")
        && isOptionalBool(pattern, "isHoliday") && isOptionalInteger(pattern, "fontColor", 0, 0xFFFFFFFFu)
        && isOptionalInteger(pattern, "backColor", 0, 0xFFFFFFFFu)
        && isOptionalInteger(pattern, "sortNumber", 0, 32767);
}

// A shift of the document's month, on a real day of it.
bool isEventObject(const QJsonObject& event, int year, int month)
{
    const QJsonValue pattern = event.value("shiftPattern");
    // Giving the same number as both bounds demands exactly the document's year and month. The
    // last day follows the calendar: in February 2023 day 28 passes and 29 does not. QDate needs a
    // valid year and month here, which read() has checked by then.
    return isIntegerIn(event.value("year"), year, year) && isIntegerIn(event.value("month"), month, month)
        && isIntegerIn(event.value("day"), 1, QDate(year, month, 1).daysInMonth())
        && isOptionalInteger(event, "type", 0, 0) && (!event.contains("isHoliday") || event.value("isHoliday") == false)
        && isOptionalBool(event, "isAllDay") && isOptionalDuration(event, "duration")
        && isOptionalInteger(event, "startDatetime", -1e15, 1e15)
        && (!event.contains("shiftPattern") || (pattern.isObject() && isOptionalText(pattern.toObject(), "uuid")));
}

// One element of another type fails the whole array instead of being skipped. An empty array is
// valid and gives an empty list, not none.
std::optional<QList<QJsonObject>> arrayOfObjects(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}
}

// A missing key gives an empty object or text at each step, so an event without a pattern yields
// an empty text, which the import takes as no pattern.
QString ShareDocument::patternUUIDOfEvent(const QJsonObject& event)
{
    return event.value("shiftPattern").toObject().value("uuid").toString();
}

std::optional<ShareDocument> ShareDocument::read(const QByteArray& data)
{
    // Tested before parsing, so an oversized file costs no parsing work.
    if (data.size() > kMaximumBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(data, &error);
    const QJsonArray top = json.array();
    // The order is that of getJsonDataAtMonth(): year, month, person, company, patterns, events.
    // The size test must precede the indexing; elements after the sixth are ignored.
    if (error.error != QJsonParseError::NoError || !json.isArray() || top.size() < 6 || !top[2].isObject()
        || !top[3].isObject())
        return std::nullopt;
    std::optional<QList<QJsonObject>> patterns = arrayOfObjects(top[4]);
    std::optional<QList<QJsonObject>> events = arrayOfObjects(top[5]);
    if (!patterns || !events || !isIntegerIn(top[0], 1, 9999) || !isIntegerIn(top[1], 1, 12))
        return std::nullopt;

    ShareDocument document;
    document.year = top[0].toInt();
    document.month = top[1].toInt();
    document.person = top[2].toObject();
    document.company = top[3].toObject();
    document.patterns = std::move(*patterns);
    document.events = std::move(*events);
    if (!isPersonObject(document.person) || !isCompanyObject(document.company))
        return std::nullopt;
    if (!std::all_of(document.patterns.begin(), document.patterns.end(), isPatternObject))
        return std::nullopt;
    // Days already taken, to refuse a second shift on the same day.
    QSet<int> days;
    for (const QJsonObject& event : document.events) {
        const int day = event.value("day").toInt();
        // The event is checked first, so a day that is missing or out of range never gets into the
        // set.
        if (!isEventObject(event, document.year, document.month) || days.contains(day))
            return std::nullopt;
        days.insert(day);
    }
    return document;
}
