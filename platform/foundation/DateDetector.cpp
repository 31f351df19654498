/*
 * Finds the earliest real date in a text. Four regular expressions cover the written forms and
 * share group names, so one path turns any match into numbers, checks them and asks Calendar for
 * the moment. The patterns settle only the shape; dateOfMatch rejects impossible days and supplies
 * a missing year from Date::now(). firstMatchInString then picks among the best match of each
 * rule.
 */
#include "platform/foundation/DateDetector.h"

#include "platform/foundation/Calendar.h"

#include <QRegularExpression>

#include <array>

namespace {

// "10:30", "10:30:15", " at 6:30 pm"; the hour and minute must be in range to count.
const QString kClock = QStringLiteral(R"((?<hour>[01]?\d|2[0-3]):(?<minute>[0-5]\d)(?::(?<second>[0-5]\d))?(?!\d))");
// The whole time part is optional, so a bare date still matches. The ampm group holds just the
// letter a or p.
const QString kTime = QStringLiteral(R"((?:(?:T|\s+(?:at\s+)?))") + kClock
    + QStringLiteral(R"((?:\s*(?<ampm>[ap])\.?m\b\.?)?)?)");
// "9時", "9時30分" or a clock time.
const QString kJapaneseTime = QStringLiteral(R"((?:\s*(?<jhour>[01]?\d|2[0-3])時(?:(?<jminute>[0-5]?\d)分)?)")
    + QStringLiteral(R"(|(?:T|\s+))") + kClock + QStringLiteral(")?");
const QString kMonthNames = QStringLiteral(R"((?<monthName>jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may)")
    + QStringLiteral(R"(|june?|july?|aug(?:ust)?|sep(?:t(?:ember)?)?|oct(?:ober)?)")
    + QStringLiteral(R"(|nov(?:ember)?|dec(?:ember)?)\.?)");
// The lookbehind keeps a day from starting inside a longer number: "115 March" is not read as 15
// March.
const QString kOrdinalDay = QStringLiteral(R"((?<!\d)(?<day>\d{1,2})(?:st|nd|rd|th)?)");
// A year must be exactly four digits; otherwise the group stays empty and the date counts as
// written without a year.
const QString kYearAfter = QStringLiteral(R"((?:,?\s+(?<year>\d{4})(?!\d))?)");

// The forms of writing a date. Every form names its parts with the same groups:
// year, month or monthName, day, and for the time hour, minute, second, ampm or the
// Japanese jhour, jminute.
const std::array<QRegularExpression, 4>& rules()
{
    // DontCaptureOption keeps the named groups only.
    constexpr auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DontCaptureOption;
    // The back reference to sep demands the same separator twice: "2024-03-15" matches,
    // "2024-03/15" does not.
    static const std::array<QRegularExpression, 4> list{
        QRegularExpression(R"((?<!\d)(?<year>\d{4})(?<sep>[-/.])(?<month>\d{1,2})\k<sep>(?<day>\d{1,2})(?!\d))" + kTime,
                           options),
        QRegularExpression(R"((?<!\d)(?:(?<year>\d{4})年\s*)?(?<month>\d{1,2})月\s*(?<day>\d{1,2})日)" + kJapaneseTime,
                           options),
        QRegularExpression(R"(\b)" + kMonthNames + R"(\s+)" + kOrdinalDay + R"(\b)" + kYearAfter + kTime, options),
        QRegularExpression(kOrdinalDay + R"(\s+(?:of\s+)?)" + kMonthNames + R"(\b)" + kYearAfter + kTime, options),
    };
    return list;
}

// Three letters tell the months apart: "Sept." becomes "sep", index 8, month 9. An unknown name
// gives -1 + 1 = 0, which dateOfMatch rejects.
int monthFromName(const QString& name)
{
    static const QStringList prefixes{"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    return int(prefixes.indexOf(name.left(3).toLower())) + 1;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; dateOfMatch tests that first in the same
// condition.
int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// A group that took no part in the match, or that the rule lacks, reads as empty, so callers can
// tell "not written" from 0 and apply their own default.
std::optional<int> number(const QRegularExpressionMatch& match, const char* group)
{
    const QString text = match.captured(QString::fromLatin1(group));
    if (text.isEmpty())
        return std::nullopt;
    return text.toInt();
}

// Hour and minute of the match, or none when they are out of range.
std::optional<DateComponents> timeOfDay(const QRegularExpressionMatch& match)
{
    DateComponents time;
    const auto hour = number(match, "hour") ? number(match, "hour") : number(match, "jhour");
    time.hour = hour.value_or(12);
    time.minute = number(match, "minute").value_or(number(match, "jminute").value_or(0));
    time.second = number(match, "second").value_or(0);
    const QString ampm = match.captured(QStringLiteral("ampm")).toLower();
    if (!ampm.isEmpty()) {
        // A 12-hour clock has no hour 0 or 13, so "13:00 pm" discards the whole match, not just
        // its time. Below, 12 am becomes 12 % 12 + 0 = 0, 12 pm becomes 12 and 6 pm becomes 18.
        if (*time.hour < 1 || *time.hour > 12)
            return std::nullopt;
        *time.hour = *time.hour % 12 + (ampm == QLatin1String("p") ? 12 : 0);
    }
    if (*time.hour > 23 || *time.minute > 59 || *time.second > 59)
        return std::nullopt;
    return time;
}

std::optional<Date> dateOfMatch(const QRegularExpressionMatch& match, const Calendar& calendar)
{
    auto components = timeOfDay(match);
    if (!components)
        return std::nullopt;
    const auto month = match.captured(QStringLiteral("monthName")).isEmpty()
        ? number(match, "month").value_or(0)
        : monthFromName(match.captured(QStringLiteral("monthName")));
    const int day = number(match, "day").value_or(0);
    const auto writtenYear = number(match, "year");
    const Date now = Date::now();
    components->year = writtenYear.value_or(calendar.component(CalendarUnit::Year, now));
    components->month = month;
    components->day = day;
    // This must come before dateFromComponents, because Calendar resolves leniently and would turn
    // 30 February into a day in March.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(*components->year, month))
        return std::nullopt;
    auto date = calendar.dateFromComponents(*components);
    // The comparison is with the start of today, so today's date stays in this year even when its
    // time has passed. On 10 June, "June 10 8:00" stays, while "March 5" moves to next year.
    if (date && !writtenYear && *date < calendar.startOfDayForDate(now)) {
        components->year = *components->year + 1;
        // The later year may lack the day: "February 29" read in March 2024 moves to 2025 and
        // gives no date.
        if (day > daysInMonth(*components->year, month))
            return std::nullopt;
        date = calendar.dateFromComponents(*components);
    }
    return date;
}

// The first match of one rule that is a real date.
std::optional<DateDetector::Match> firstMatchOfRule(const QRegularExpression& rule, const QString& text,
                                                    const Calendar& calendar)
{
    auto matches = rule.globalMatch(text);
    // A match that is no real date does not end the search: in "2024-13-01, 2024-03-15" the second
    // is returned.
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (const auto date = dateOfMatch(match, calendar))
            return DateDetector::Match{match.capturedStart(), match.capturedLength(), *date};
    }
    return std::nullopt;
}

}

std::optional<DateDetector::Match> DateDetector::firstMatchInString(const QString& text) const
{
    const Calendar calendar(TimeZone::system(), Locale::posix());
    std::optional<Match> first;
    // Every rule runs, because a later one may match nearer the start of the text.
    for (const QRegularExpression& rule : rules()) {
        const auto match = firstMatchOfRule(rule, text, calendar);
        if (!match)
            continue;
        if (!first || match->location < first->location
            || (match->location == first->location && match->length > first->length))
            first = match;
    }
    return first;
}
