/*
 * Converts between moments and calendar fields, does date arithmetic and answers range and
 * position questions for one zone and locale, on top of an ICU Gregorian calendar. The two basic
 * conversions first try integer day arithmetic with one zone lookup and turn to ICU when the
 * request or the year lies outside what that covers. The ICU calendar serves as scratch space: a
 * computation locks the engine, loads a moment or fields and reads the result, so zone, locale and
 * week settings are what lasts between calls. The mutex is not recursive, so methods built on
 * other public methods call them without holding it.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/IcuText.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <mutex>
#include <utility>

// ICU calendars keep mutable state while they compute; one lock per calendar keeps
// a shared Calendar safe to use from several threads.
struct Calendar::Engine {
    // Replaced as a whole by rebuild(); the methods use it without a null check, so a constructor
    // has to fill it.
    std::unique_ptr<icu::GregorianCalendar> calendar;
    std::mutex mutex;
};

namespace {

double toMillis(Date moment)
{
    return moment.timeIntervalSince1970() * 1000.0;
}

Date fromMillis(UDate millis)
{
    return Date::fromTimeIntervalSince1970(millis / 1000.0);
}

// Pairs a unit with the ICU field that holds its value when a moment is read; amountField() picks
// the field for counting or adding it.
struct FieldOfUnit {
    CalendarUnit unit;
    UCalendarDateFields field;
};

// Largest first: the order in which differences are counted.
constexpr std::array<FieldOfUnit, 12> kFields{{
    {CalendarUnit::Era, UCAL_ERA},
    {CalendarUnit::Year, UCAL_YEAR},
    {CalendarUnit::YearForWeekOfYear, UCAL_YEAR_WOY},
    {CalendarUnit::Month, UCAL_MONTH},
    {CalendarUnit::WeekOfYear, UCAL_WEEK_OF_YEAR},
    {CalendarUnit::WeekOfMonth, UCAL_WEEK_OF_MONTH},
    {CalendarUnit::WeekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH},
    {CalendarUnit::Day, UCAL_DATE},
    {CalendarUnit::Weekday, UCAL_DAY_OF_WEEK},
    {CalendarUnit::Hour, UCAL_HOUR_OF_DAY},
    {CalendarUnit::Minute, UCAL_MINUTE},
    {CalendarUnit::Second, UCAL_SECOND},
}};

// Weekday-like units count as days or weeks when they measure an amount of time.
UCalendarDateFields amountField(const FieldOfUnit& entry)
{
    switch (entry.unit) {
    case CalendarUnit::Weekday: return UCAL_DATE;
    case CalendarUnit::WeekdayOrdinal:
    case CalendarUnit::WeekOfMonth: return UCAL_WEEK_OF_YEAR;
    // Counted as ordinary years, so when a difference asks for both kinds of year, Year comes
    // first in kFields and leaves less than a year for this one.
    case CalendarUnit::YearForWeekOfYear: return UCAL_YEAR;
    default: return entry.field;
    }
}

// ICU months count from 0; ours from 1.
int fromIcuValue(UCalendarDateFields field, int32_t value)
{
    return field == UCAL_MONTH ? value + 1 : value;
}

int32_t toIcuValue(UCalendarDateFields field, int value)
{
    return field == UCAL_MONTH ? value - 1 : value;
}

// ---- Plain Gregorian days without ICU's field machinery ------------------------------
// Most calls turn a day and a time of day into a moment or back; with the proleptic
// Gregorian rules (ICU's own from 1582 on) that is integer arithmetic plus one offset
// lookup of the zone, instead of a full field resolution (about twenty times the work).

constexpr qint64 kMillisPerDay = 86400000;
constexpr int kFirstPlainYear = 1600; // well after ICU's Julian-Gregorian change
constexpr int kLastPlainYear = 9999;

// Rounds down where C++ rounds toward zero, which keeps times before 1970 on the right day: -1 ms
// divided by the milliseconds of a day gives day -1, not day 0. The divisors used here are
// positive.
qint64 floorDivide(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1970-01-01 to the day (Howard Hinnant's algorithm).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    year -= month <= 2;
    const qint64 era = floorDivide(year, 400);
    const qint64 yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: April has m = 1
    // and gives 155 / 5 = 31.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01.
    // That day itself gives era 4 and day 135080 of the era: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDay {
    int year, month, day;
};

// The inverse of daysFromCivil(), again with years that start in March.
CivilDay civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = floorDivide(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    // The corrections take out the leap days so that the last day of a leap cycle stays in its
    // year. For day 146096, the last of the era, (146096 - 100 + 4 - 1) / 365 is 399, while a bare
    // division would give 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months since March: day 306 gives 1532 / 153 = 10, which is January, and the year below then
    // goes up by one.
    const qint64 shifted = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    return {int(yearOfEra + era * 400 + (month <= 2)), month, day};
}

// A request with a unit outside this set goes to ICU as a whole. Week numbers are absent because
// they depend on the first weekday and on the days the first week needs. Nanosecond may be asked
// for, but components() fills it in, not plainComponents().
const CalendarUnits kPlainUnits = CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
    | CalendarUnit::Weekday | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second
    | CalendarUnit::Nanosecond;

// Keeps the arithmetic where both calendars follow the same Gregorian rules; other years are left
// to ICU.
bool isPlainYear(qint64 year)
{
    return year >= kFirstPlainYear && year <= kLastPlainYear;
}

// Components given as era (AD), year, month, day and time of day only, in the
// calendar's own zone, with values small enough for the arithmetic.
bool isPlainRequest(const DateComponents& c)
{
    const auto small = [](const std::optional<int>& v) { return !v || (*v > -100000 && *v < 100000); };
    // A weekday or week field needs ICU's resolution even when a day is given as well. Month 14 or
    // day 0 may pass, since plainLocalMillis() carries them over.
    return !c.timeZone && c.era.value_or(1) == 1 && c.year && !c.weekday && !c.weekdayOrdinal && !c.weekOfMonth
        && !c.weekOfYear && !c.yearForWeekOfYear && small(c.year) && small(c.month) && small(c.day) && small(c.hour)
        && small(c.minute) && small(c.second);
}

// The wall time as milliseconds since 1970 read as if it were UTC; none outside the plain years.
std::optional<double> plainLocalMillis(const DateComponents& c)
{
    // Months outside 1 to 12 move the year: month 14 of 2024 gives 13 months, so year 2025 and
    // month 2, and month 0 gives December of the year before. The year is tested after this carry.
    const qint64 months = qint64(c.month.value_or(1)) - 1;
    const qint64 year = *c.year + floorDivide(months, 12);
    if (!isPlainYear(year))
        return std::nullopt;
    const int month = int(months - floorDivide(months, 12) * 12) + 1;
    // The day is added as a count from the first of the month, so 31 April becomes 1 May and day 0
    // is the last day of the month before, as in ICU's lenient mode.
    const qint64 days = daysFromCivil(year, month, 1) + c.day.value_or(1) - 1;
    const qint64 seconds = qint64(c.hour.value_or(0)) * 3600 + qint64(c.minute.value_or(0)) * 60 + c.second.value_or(0);
    // ICU keeps whole milliseconds of the nanoseconds.
    return double(days * kMillisPerDay + seconds * 1000 + c.nanosecond.value_or(0) / 1000000);
}

// Flooring makes the fraction count forward before 1970 too: -0.25 s gives 750000000. The
// remainder turns a fraction that rounds up to a full second into 0. Around today's dates a double
// of seconds steps by about 240 ns, so the last digits are not exact.
int nanosecondOf(Date moment)
{
    const double seconds = moment.timeIntervalSince1970();
    return int(std::llround((seconds - std::floor(seconds)) * 1e9) % 1000000000);
}

// Local-time lookups with a choice for skipped and repeated times need a BasicTimeZone; for
// another kind of zone this is null and the caller takes the ICU path. The pointer belongs to the
// calendar and ends with its zone.
const icu::BasicTimeZone* basicZone(const icu::Calendar& calendar)
{
    return dynamic_cast<const icu::BasicTimeZone*>(&calendar.getTimeZone());
}

// The moment of a wall time: a time the clocks skip takes the offset before the change
// and one they show twice is the first, as the calendar is set up to read them.
std::optional<Date> plainDate(const icu::BasicTimeZone& zone, double localMillis)
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The two options cover skipped and repeated times in that order. With clocks going from UTC-5
    // to UTC-4 at 02:00, a wall time of 02:30 takes -5 and becomes 07:30 UTC, shown as 03:30.
    zone.getOffsetFromLocal(localMillis, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromMillis(localMillis - raw - dst);
}

std::optional<DateComponents> plainComponents(const icu::TimeZone& zone, CalendarUnits units, Date moment)
{
    const double millis = toMillis(moment);
    // An infinite or NaN value must not reach the integer conversion below, whose result would be
    // undefined.
    if (!std::isfinite(millis))
        return std::nullopt;
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that millis is in UTC and not wall time, so there is no skipped or repeated
    // hour to decide about.
    zone.getOffset(millis, false, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const qint64 local = qint64(std::floor(millis)) + raw + dst;
    const qint64 days = floorDivide(local, kMillisPerDay);
    // Lies between 0 and 86399999 even before 1970, because the day was rounded down.
    const qint64 ofDay = local - days * kMillisPerDay;
    const CivilDay day = civilFromDays(days);
    if (!isPlainYear(day.year))
        return std::nullopt;
    DateComponents result;
    const auto put = [&](CalendarUnit unit, qint64 value) {
        if (units.testFlag(unit))
            result.setValue(unit, int(value));
    };
    put(CalendarUnit::Era, 1);
    put(CalendarUnit::Year, day.year);
    put(CalendarUnit::Month, day.month);
    put(CalendarUnit::Day, day.day);
    const qint64 sinceSunday = days + 4; // 1970-01-01 was a Thursday, weekday 5
    // Day 0 gives 4 - 0 + 1 = 5. Five days earlier sinceSunday is -1, the floor division gives -1,
    // and -1 + 7 + 1 = 7 is Saturday.
    put(CalendarUnit::Weekday, sinceSunday - floorDivide(sinceSunday, 7) * 7 + 1);
    put(CalendarUnit::Hour, ofDay / 3600000);
    put(CalendarUnit::Minute, ofDay / 60000 % 60);
    put(CalendarUnit::Second, ofDay / 1000 % 60);
    return result;
}

}

Calendar::Calendar() : Calendar(TimeZone::system(), Locale::current()) {}

Calendar::Calendar(const TimeZone& zone, const Locale& locale)
    : zone_(zone), locale_(locale), engine_(std::make_unique<Engine>())
{
    rebuild();
}

Calendar::Calendar(const Calendar& other)
    : zone_(other.zone_), locale_(other.locale_), engine_(std::make_unique<Engine>())
{
    // Cloning keeps a first weekday set by hand, which a rebuild from the locale would lose. The
    // copy has its own mutex, so the two calendars do not wait for each other afterwards.
    std::lock_guard lock(other.engine_->mutex);
    engine_->calendar.reset(other.engine_->calendar->clone());
}

Calendar& Calendar::operator=(const Calendar& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so an exception while copying leaves
        // this calendar as it was. The old engine goes away with the copy.
        Calendar copy(other);
        std::swap(zone_, copy.zone_);
        std::swap(locale_, copy.locale_);
        std::swap(engine_, copy.engine_);
    }
    return *this;
}

// Defined here because destroying the engine needs the full Engine type.
Calendar::~Calendar() = default;

// Makes a new ICU calendar from zone_ and locale_. Without a firstWeekday the locale's own
// applies.
void Calendar::rebuild(std::optional<int> firstWeekday)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU answers an unknown identifier with a zone that behaves like GMT, not with null. The
    // calendar takes ownership of the zone.
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icutext::toIcu(zone_.identifier()));
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        zone, icu::Locale(locale_.identifier().toUtf8().constData()), status);
    if (U_FAILURE(status)) {
        // ICU functions do nothing when handed a failed status, so it has to be cleared before the
        // second try. That try needs a new zone, as the first one went to the calendar that
        // failed.
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone(icutext::toIcu(zone_.identifier())), icu::Locale("en_US"), status);
    }
    // Fields out of range, such as day 32, carry over into the next larger one instead of making
    // the conversion fail.
    calendar->setLenient(true);
    // A wall time the clocks show twice is the first of the two, as a person reads the clock.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    if (firstWeekday)
        calendar->setFirstDayOfWeek(UCalendarDaysOfWeek(*firstWeekday));
    // The new calendar is built before the lock is taken, so other threads wait just for the
    // exchange of the pointer.
    std::lock_guard lock(engine_->mutex);
    engine_->calendar = std::move(calendar);
}

void Calendar::setTimeZone(const TimeZone& zone)
{
    zone_ = zone;
    // A change of zone keeps the first weekday. The argument is computed, and its lock released,
    // before rebuild() takes the same mutex.
    rebuild(firstWeekday());
}

void Calendar::setLocale(const Locale& locale)
{
    locale_ = locale;
    // The new locale brings its own first weekday, so one set earlier with setFirstWeekday() is
    // dropped.
    rebuild();
}

int Calendar::firstWeekday() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->calendar->getFirstDayOfWeek();
}

void Calendar::setFirstWeekday(int weekday)
{
    std::lock_guard lock(engine_->mutex);
    // Wraps any number into 1 (Sunday) to 7 (Saturday): 8 becomes 1 and 0 becomes 7. The added 7
    // is needed because the remainder of a negative number is negative in C++.
    engine_->calendar->setFirstDayOfWeek(UCalendarDaysOfWeek(((weekday - 1) % 7 + 7) % 7 + 1));
}

// How many days of a week must lie in the new year or month for it to count as week 1, as the
// locale has it; under the ISO 8601 rule it is 4.
int Calendar::minimumDaysInFirstWeek() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->calendar->getMinimalDaysInFirstWeek();
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    if (const icu::BasicTimeZone* zone = basicZone(cal); zone && isPlainRequest(c)) {
        // A year outside the plain range goes on to ICU below, but a failed zone lookup ends the
        // call with no date.
        if (const auto local = plainLocalMillis(c))
            return plainDate(*zone, *local);
    }
    std::unique_ptr<icu::TimeZone> savedZone;
    if (c.timeZone) {
        // adoptTimeZone() deletes the zone it replaces, so the calendar's own is cloned first to
        // be put back after the computation.
        savedZone.reset(cal.getTimeZone().clone());
        cal.adoptTimeZone(icu::TimeZone::createTimeZone(icutext::toIcu(c.timeZone->identifier())));
    }
    // Drops the fields left by the previous use of the shared calendar, which could otherwise take
    // part in the resolution.
    cal.clear();
    cal.set(UCAL_ERA, c.era.value_or(1));
    // Week-based input counts only when no year is given; with a year, the week of the year is
    // ignored. Year 2025, week 1 without a weekday is the first day of that week, 29 December 2024
    // where weeks start on Sunday and one day is enough for week 1.
    const bool weekBased = c.yearForWeekOfYear && c.weekOfYear && !c.year;
    if (weekBased) {
        cal.set(UCAL_YEAR_WOY, *c.yearForWeekOfYear);
        cal.set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
        cal.set(UCAL_DAY_OF_WEEK, c.weekday.value_or(cal.getFirstDayOfWeek()));
    } else {
        cal.set(UCAL_YEAR, c.year.value_or(1));
        cal.set(UCAL_MONTH, toIcuValue(UCAL_MONTH, c.month.value_or(1)));
        // The most recently set fields win in ICU's resolution: a day of the month, when
        // given, is set last so it takes precedence over weekday-based fields.
        if (c.weekday && c.weekdayOrdinal) {
            // Weekday 2 with ordinal 2 in March 2024 is the second Monday, 11 March.
            cal.set(UCAL_DAY_OF_WEEK, *c.weekday);
            cal.set(UCAL_DAY_OF_WEEK_IN_MONTH, *c.weekdayOrdinal);
        } else if (c.weekday && c.weekOfMonth) {
            cal.set(UCAL_WEEK_OF_MONTH, *c.weekOfMonth);
            cal.set(UCAL_DAY_OF_WEEK, *c.weekday);
        }
        // The default day 1 must not be set when a weekday pair has fixed the day, as it would win
        // over that pair. A weekday on its own is ignored and the day becomes 1.
        if (c.day || !(c.weekday && (c.weekdayOrdinal || c.weekOfMonth)))
            cal.set(UCAL_DATE, c.day.value_or(1));
    }
    cal.set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    cal.set(UCAL_MINUTE, c.minute.value_or(0));
    cal.set(UCAL_SECOND, c.second.value_or(0));
    cal.set(UCAL_MILLISECOND, c.nanosecond.value_or(0) / 1000000);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = cal.getTime(status);
    // Comes before the status check so that a failed conversion also leaves the calendar in its
    // own zone.
    if (savedZone)
        cal.adoptTimeZone(savedZone.release());
    if (U_FAILURE(status))
        return std::nullopt;
    return fromMillis(millis);
}

DateComponents Calendar::components(CalendarUnits units, Date moment) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    std::optional<DateComponents> plain;
    if ((units & ~kPlainUnits) == CalendarUnits())
        plain = plainComponents(cal.getTimeZone(), units, moment);
    if (plain) {
        // Taken from the moment itself, because the paths above work in whole milliseconds.
        if (units.testFlag(CalendarUnit::Nanosecond))
            plain->nanosecond = nanosecondOf(moment);
        return *plain;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Reached when a week unit is asked for or the plain path gave no result.
    cal.setTime(toMillis(moment), status);
    DateComponents result;
    for (const auto& entry : kFields) {
        if (units.testFlag(entry.unit))
            result.setValue(entry.unit, fromIcuValue(entry.field, cal.get(entry.field, status)));
    }
    if (units.testFlag(CalendarUnit::Nanosecond))
        result.nanosecond = nanosecondOf(moment);
    return result;
}

int Calendar::component(CalendarUnit unit, Date moment) const
{
    // A unit that components() does not fill in comes back as 0.
    return components(unit, moment).value(unit).value_or(0);
}

DateComponents Calendar::components(CalendarUnits units, Date from, Date to) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toMillis(from), status);
    DateComponents result;
    for (const auto& entry : kFields) {
        if (!units.testFlag(entry.unit))
            continue;
        // fieldDifference() also moves the calendar forward by what it counted, so the next
        // smaller unit measures just the rest. From 1 January 10:00 to 3 March 12:00, months, days
        // and hours give 2, 2 and 2. If to is earlier than from, the counts are negative.
        result.setValue(entry.unit, cal.fieldDifference(toMillis(to), amountField(entry), status));
    }
    if (units.testFlag(CalendarUnit::Nanosecond)) {
        // The calendar now stands where the larger units left it, and the rest is in milliseconds:
        // 1.5 ms gives 1500000.
        const double rest = to.timeIntervalSince1970() * 1000.0 - cal.getTime(status);
        result.nanosecond = int(std::llround(rest * 1e6));
    }
    return result;
}

DateComponents Calendar::components(CalendarUnits units, const DateComponents& from, const DateComponents& to) const
{
    const auto start = dateFromComponents(from);
    const auto end = dateFromComponents(to);
    // If either end has no date the result has no fields set, which differs from a difference of
    // zero.
    if (!start || !end)
        return {};
    return components(units, *start, *end);
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& amounts, Date moment) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toMillis(moment), status);
    // Adding the largest unit first decides the result at month ends: 30 January 2024 plus a month
    // and a day goes to 29 February and then 1 March, while the day first would end on 29
    // February.
    for (const auto& entry : kFields) {
        const auto amount = amounts.value(entry.unit);
        if (!amount || *amount == 0)
            continue;
        // ICU keeps the wall time when it adds days or larger units and counts elapsed time for
        // hours and smaller ones, so a day added across a clock change may last 23 or 25 hours.
        cal.add(amountField(entry), *amount, status);
    }
    if (amounts.nanosecond)
        cal.add(UCAL_MILLISECOND, *amounts.nanosecond / 1000000, status);
    const UDate millis = cal.getTime(status);
    // One check at the end is enough, because a failed status stays set through the calls that
    // follow.
    if (U_FAILURE(status))
        return std::nullopt;
    // Keep the fraction of a second that ICU's milliseconds would drop.
    const double fraction = moment.timeIntervalSince1970() * 1000.0
        - std::floor(moment.timeIntervalSince1970() * 1000.0);
    return fromMillis(millis + fraction);
}

std::optional<Date> Calendar::dateByAddingUnit(CalendarUnit unit, int amount, Date moment) const
{
    DateComponents amounts;
    amounts.setValue(unit, amount);
    return dateByAddingComponents(amounts, moment);
}

std::optional<Calendar::Range> Calendar::rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date moment) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toMillis(moment), status);
    // A Range holds the first value and the number of values: for the days of February 2024 the
    // limits 1 and 29 give {1, 29}.
    auto actual = [&](UCalendarDateFields field, int offset = 0) {
        const int low = cal.getActualMinimum(field, status);
        const int high = cal.getActualMaximum(field, status);
        return Range{low + offset, high - low + 1};
    };
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Month)
        return actual(UCAL_DATE);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Year)
        return actual(UCAL_DAY_OF_YEAR);
    if (smaller == CalendarUnit::Month && larger == CalendarUnit::Year)
        return Range{1, 12};
    if ((smaller == CalendarUnit::Weekday || smaller == CalendarUnit::Day)
        && (larger == CalendarUnit::WeekOfMonth || larger == CalendarUnit::WeekOfYear))
        return Range{smaller == CalendarUnit::Weekday ? 1 : cal.get(UCAL_DATE, status), 7};
    if (smaller == CalendarUnit::WeekOfMonth && larger == CalendarUnit::Month)
        return actual(UCAL_WEEK_OF_MONTH);
    if (smaller == CalendarUnit::WeekOfYear && larger == CalendarUnit::Year)
        return actual(UCAL_WEEK_OF_YEAR);
    // These are the hours a clock face can show, the same on days when the clocks change.
    if (smaller == CalendarUnit::Hour && larger == CalendarUnit::Day)
        return Range{0, 24};
    if (smaller == CalendarUnit::Minute && larger == CalendarUnit::Hour)
        return Range{0, 60};
    if (smaller == CalendarUnit::Second && larger == CalendarUnit::Minute)
        return Range{0, 60};
    return std::nullopt;
}

// Gives the widest span a unit can have, whatever the date. The second number is a count, so hours
// {0, 24} end at 23.
std::optional<Calendar::Range> Calendar::maximumRangeOfUnit(CalendarUnit unit) const
{
    switch (unit) {
    case CalendarUnit::Weekday: return Range{1, 7};
    case CalendarUnit::Month: return Range{1, 12};
    case CalendarUnit::Day: return Range{1, 31};
    case CalendarUnit::Hour: return Range{0, 24};
    case CalendarUnit::Minute:
    case CalendarUnit::Second: return Range{0, 60};
    case CalendarUnit::WeekOfYear: return Range{1, 53};
    case CalendarUnit::WeekOfMonth: return Range{1, 6};
    case CalendarUnit::WeekdayOrdinal: return Range{1, 5};
    default: return std::nullopt;
    }
}

// Positions count from 1, also for units whose own values start at 0.
std::optional<int> Calendar::ordinalityOfUnit(CalendarUnit smaller, CalendarUnit larger, Date moment) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toMillis(moment), status);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Month)
        return cal.get(UCAL_DATE, status);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Year)
        return cal.get(UCAL_DAY_OF_YEAR, status);
    if (smaller == CalendarUnit::Day && larger == CalendarUnit::Era)
        return int(cal.get(UCAL_JULIAN_DAY, status) - 1721425); // day 1 is 1 January of year 1 (Julian)
    if (smaller == CalendarUnit::Month && larger == CalendarUnit::Year)
        return cal.get(UCAL_MONTH, status) + 1;
    // Counts from the calendar's first weekday: with weeks that start on Monday (2), a Sunday (1)
    // gives (1 - 2 + 7) % 7 + 1 = 7.
    if (smaller == CalendarUnit::Weekday && (larger == CalendarUnit::WeekOfMonth || larger == CalendarUnit::WeekOfYear))
        return (cal.get(UCAL_DAY_OF_WEEK, status) - cal.getFirstDayOfWeek() + 7) % 7 + 1;
    if (smaller == CalendarUnit::WeekOfMonth && larger == CalendarUnit::Month)
        return cal.get(UCAL_WEEK_OF_MONTH, status);
    if (smaller == CalendarUnit::WeekOfYear && larger == CalendarUnit::Year)
        return cal.get(UCAL_WEEK_OF_YEAR, status);
    // ICU's month starts at 0, so January of year 2 gives 24 + 0 + 1 - 12 = 13, the month after
    // the twelve of year 1.
    if (smaller == CalendarUnit::Month && larger == CalendarUnit::Era)
        return cal.get(UCAL_EXTENDED_YEAR, status) * 12 + cal.get(UCAL_MONTH, status) + 1 - 12;
    if (smaller == CalendarUnit::Year && larger == CalendarUnit::Era)
        return cal.get(UCAL_YEAR, status);
    if (smaller == CalendarUnit::Hour && larger == CalendarUnit::Day)
        return cal.get(UCAL_HOUR_OF_DAY, status) + 1;
    return std::nullopt;
}

// Moves the calendar back to the start of the unit, then forward by one step to find the end.
// Units without a case in the switch have no interval.
std::optional<Calendar::Interval> Calendar::dateInterval(CalendarUnit unit, Date moment) const
{
    std::lock_guard lock(engine_->mutex);
    auto& cal = *engine_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toMillis(moment), status);
    UCalendarDateFields step = UCAL_DATE;
    switch (unit) {
    case CalendarUnit::Year:
        cal.set(UCAL_MONTH, 0);
        cal.set(UCAL_DATE, 1);
        step = UCAL_YEAR;
        break;
    case CalendarUnit::Month:
        cal.set(UCAL_DATE, 1);
        step = UCAL_MONTH;
        break;
    case CalendarUnit::WeekOfYear:
    case CalendarUnit::WeekOfMonth:
        // Goes back 0 to 6 days to the first weekday: with weeks that start on Monday, a Sunday
        // goes back (1 - 2 + 7) % 7 = 6 days.
        cal.add(UCAL_DATE, -((cal.get(UCAL_DAY_OF_WEEK, status) - cal.getFirstDayOfWeek() + 7) % 7), status);
        step = UCAL_WEEK_OF_YEAR;
        break;
    case CalendarUnit::Day: step = UCAL_DATE; break;
    case CalendarUnit::Hour: step = UCAL_HOUR_OF_DAY; break;
    case CalendarUnit::Minute: step = UCAL_MINUTE; break;
    default: return std::nullopt;
    }
    // Clears the fields smaller than the unit: an hour keeps its hour, a minute keeps hour and
    // minute, and longer units start at midnight.
    if (step != UCAL_HOUR_OF_DAY && step != UCAL_MINUTE)
        cal.set(UCAL_HOUR_OF_DAY, 0);
    if (step != UCAL_MINUTE)
        cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    const UDate start = cal.getTime(status);
    cal.add(step, 1, status);
    const UDate end = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The length is elapsed time in seconds, so a day on which the clocks skip an hour has 82800
    // and not 86400.
    return Interval{fromMillis(start), (end - start) / 1000.0};
}

Date Calendar::startOfDayForDate(Date moment) const
{
    // If ICU fails, the moment itself is returned unchanged.
    return dateInterval(CalendarUnit::Day, moment).value_or(Interval{moment, 0}).start;
}

bool Calendar::isDate(Date a, Date inSameDayAs) const
{
    // The era is compared too, since the same year number exists before and after year 1. Both
    // days are read in this calendar's zone.
    constexpr CalendarUnits day = CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day;
    return components(day, a) == components(day, inSameDayAs);
}

bool Calendar::isDateInToday(Date moment) const
{
    return isDate(moment, Date::now());
}

bool Calendar::isDateInYesterday(Date moment) const
{
    // Steps back a calendar day and not 24 hours: at 00:30 after a day of 23 hours, 24 hours back
    // would already be the day before yesterday.
    const auto yesterday = dateByAddingUnit(CalendarUnit::Day, -1, Date::now());
    return yesterday && isDate(moment, *yesterday);
}

bool Calendar::isDateInTomorrow(Date moment) const
{
    // Likewise a calendar day: at 00:30 on a day of 25 hours, 24 hours ahead would still be today.
    const auto tomorrow = dateByAddingUnit(CalendarUnit::Day, 1, Date::now());
    return tomorrow && isDate(moment, *tomorrow);
}

bool Calendar::isDateInWeekend(Date moment) const
{
    std::lock_guard lock(engine_->mutex);
    UErrorCode status = U_ZERO_ERROR;
    // Which days are the weekend comes from ICU's data for the locale's region, so it need not be
    // Saturday and Sunday.
    return engine_->calendar->isWeekend(toMillis(moment), status);
}
