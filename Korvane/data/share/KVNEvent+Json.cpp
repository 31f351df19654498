/*
 * Converts a shift entry to and from its JSON object in a share document. Times travel in
 * milliseconds, while the entry keeps a date and whole minutes, so each direction converts. The
 * pattern is written out with the entry but not read back here: the importer links it afterwards
 * by its uuid.
 */
#include "Korvane/data/model/KVNEvent.h"

#include "Korvane/data/model/KVNShiftPattern.h"

#include <cmath>

namespace {
constexpr qint64 kMillisecondsPerMinute = 60000;
}

QJsonObject KVNEvent::dictionaryForJson()
{
    // Whole milliseconds, written as a number without a fraction.
    const double startMilliseconds = std::round(startDate().timeIntervalSince1970() * 1000);
    QJsonObject dictionary{{"year", year()},
                           {"month", month()},
                           {"day", day()},
                           {"isHoliday", isHoliday()},
                           {"isAllDay", isAllday()},
                           {"type", type()},
                           {"startDatetime", startMilliseconds},
                           {"duration", qint64(duration()) * kMillisecondsPerMinute}};
    if (const KVNShiftPattern* pattern = shiftPattern())
        dictionary.insert("shiftPattern", pattern->dictionaryForJson());
    return dictionary;
}

void KVNEvent::setValuesWithJsonDic(const QJsonObject& dictionary)
{
    setYear(dictionary.value("year").toInt());
    setMonth(dictionary.value("month").toInt());
    setDay(dictionary.value("day").toInt());
    setIsHoliday(dictionary.value("isHoliday").toBool());
    setIsAllday(dictionary.value("isAllDay").toBool());
    setType(dictionary.value("type").toInt());
    // The fraction of a second is dropped: 1500 ms is read as 1 second.
    const double seconds = std::trunc(dictionary.value("startDatetime").toDouble() / 1000);
    setStartDate(Date::fromTimeIntervalSince1970(seconds));
    // Part minutes are dropped too: 5,430,000 ms is 90.5 minutes and is stored as 90.
    setDuration(int(std::trunc(dictionary.value("duration").toDouble() / kMillisecondsPerMinute)));
}
