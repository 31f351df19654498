/*
 * Formats and parses dates through an ICU formatter that is built lazily from the stored settings.
 * Setters store a value and drop the formatter; the next call that needs it rebuilds it in
 * engine() under the mutex. A pattern counts only while both styles are None. Weekday and month
 * names and template patterns bypass that formatter and come from caches shared by the whole
 * process.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/IcuText.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <QDateTime>
#include <QHash>

#include <mutex>

// The ICU formatter is built on first use after any change, and used under a lock
// because ICU formatters keep state while they parse.
struct DateFormatter::Engine {
    std::mutex mutex;
    // Null means the settings changed or nothing was built yet; engine() fills it.
    std::unique_ptr<icu::DateFormat> format;
};

namespace {

icu::Locale icuLocale(const Locale& locale)
{
    return icu::Locale(locale.identifier().toUtf8().constData());
}

// ICU marks relative wording with a bit added to the style. engine() asks for it on the date style
// alone.
icu::DateFormat::EStyle icuStyle(DateFormatter::Style style, bool relative)
{
    icu::DateFormat::EStyle result = icu::DateFormat::kNone;
    switch (style) {
    case DateFormatter::Style::None: return icu::DateFormat::kNone;
    case DateFormatter::Style::Short: result = icu::DateFormat::kShort; break;
    case DateFormatter::Style::Medium: result = icu::DateFormat::kMedium; break;
    case DateFormatter::Style::Long: result = icu::DateFormat::kLong; break;
    case DateFormatter::Style::Full: result = icu::DateFormat::kFull; break;
    }
    return relative ? icu::DateFormat::EStyle(result | icu::DateFormat::kRelative) : result;
}

// Days from Clock's today to the host's, in the calendar's zone: none unless Clock was set.
int daysFromClockToHost(const icu::Calendar& calendar)
{
    // The work is done on a clone, so the formatter's own calendar keeps its time.
    const std::unique_ptr<icu::Calendar> day(calendar.clone());
    UErrorCode status = U_ZERO_ERROR;
    day->setTime(UDate(QDateTime::currentMSecsSinceEpoch()), status);
    // The Julian day is a running number of local days, so the difference holds across month and
    // year ends: Clock on 10 March and the host on 13 March give 3.
    const int32_t host = day->get(UCAL_JULIAN_DAY, status);
    day->setTime(Clock::now().timeIntervalSince1970() * 1000.0, status);
    const int32_t clock = day->get(UCAL_JULIAN_DAY, status);
    return U_SUCCESS(status) ? host - clock : 0;
}

// The same wall time that many calendar days later.
UDate movedByDays(const icu::Calendar& calendar, UDate moment, int days)
{
    const std::unique_ptr<icu::Calendar> day(calendar.clone());
    UErrorCode status = U_ZERO_ERROR;
    day->setTime(moment, status);
    // Adding calendar days rather than multiples of 24 hours keeps the wall time when daylight
    // saving changes in between.
    day->add(UCAL_DATE, days, status);
    const UDate moved = day->getTime(status);
    return U_SUCCESS(status) ? moved : moment;
}

// Names and patterns depend only on what they are asked with, and ICU makes each anew at a
// cost (a symbol set or a pattern generator per call): each answer is kept for the process.
template <typename Answer, typename Make>
Answer kept(const QString& key, const Make& make)
{
    // These statics exist once per Answer type, so lists and single strings have separate caches.
    // Uses that share a type must have keys that cannot collide, and a key must hold everything
    // its answer depends on.
    static std::mutex mutex;
    static QHash<QString, Answer> answers;
    {
        const std::lock_guard lock(mutex);
        if (const auto found = answers.constFind(key); found != answers.constEnd())
            return *found;
    }
    // The answer is made without the lock, so slow ICU work does not hold up other lookups. Two
    // threads may both make the same answer; the later insert replaces an equal one.
    const Answer answer = make();
    const std::lock_guard lock(mutex);
    answers.insert(key, answer);
    return answer;
}

QStringList madeSymbols(const Locale& locale, icu::DateFormatSymbols::DtContextType context,
                        icu::DateFormatSymbols::DtWidthType width, bool weekdays)
{
    UErrorCode status = U_ZERO_ERROR;
    // Naming the Gregorian calendar gives its month names even where the locale prefers another
    // calendar.
    icu::DateFormatSymbols data(icuLocale(locale), "gregorian", status);
    int32_t count = 0;
    const icu::UnicodeString* list = weekdays ? data.getWeekdays(count, context, width)
                                              : data.getMonths(count, context, width);
    QStringList result;
    // ICU's weekday list starts with an empty entry so that index 1 is Sunday.
    for (int32_t i = weekdays ? 1 : 0; i < count; ++i)
        result << icutext::fromIcu(list[i]);
    return result;
}

QStringList symbols(const Locale& locale, icu::DateFormatSymbols::DtContextType context,
                    icu::DateFormatSymbols::DtWidthType width, bool weekdays)
{
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(locale.identifier()).arg(context).arg(width).arg(weekdays);
    return kept<QStringList>(key, [&] { return madeSymbols(locale, context, width, weekdays); });
}

QString amPmSymbol(const Locale& locale, int32_t index, const QString& fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols data(icuLocale(locale), "gregorian", status);
    int32_t count = 0;
    const icu::UnicodeString* list = data.getAmPmStrings(count);
    // The fallback stands in when ICU supplies too few strings.
    return index < count ? icutext::fromIcu(list[index]) : fallback;
}

}

DateFormatter::DateFormatter()
    : locale_(Locale::current()), zone_(TimeZone::system()), engine_(std::make_unique<Engine>())
{
}

DateFormatter::DateFormatter(const QString& dateFormat) : DateFormatter()
{
    pattern_ = dateFormat;
}

// The copy gets its own engine and mutex. The other's mutex is held while its formatter is cloned;
// if none is built yet, the copy builds its own on first use.
DateFormatter::DateFormatter(const DateFormatter& other)
    : pattern_(other.pattern_),
      dateStyle_(other.dateStyle_),
      timeStyle_(other.timeStyle_),
      relative_(other.relative_),
      lenient_(other.lenient_),
      locale_(other.locale_),
      zone_(other.zone_),
      engine_(std::make_unique<Engine>())
{
    // Building an ICU formatter costs far more than cloning one: copies from a cache stay cheap.
    std::lock_guard lock(other.engine_->mutex);
    if (other.engine_->format)
        engine_->format.reset(other.engine_->format->clone());
}

// Copies first and then swaps, so a failing copy leaves this object unchanged. The mutex moves
// with the engine, so no other thread may be using this formatter during assignment.
DateFormatter& DateFormatter::operator=(const DateFormatter& other)
{
    if (this != &other) {
        DateFormatter copy(other);
        std::swap(pattern_, copy.pattern_);
        std::swap(dateStyle_, copy.dateStyle_);
        std::swap(timeStyle_, copy.timeStyle_);
        std::swap(relative_, copy.relative_);
        std::swap(lenient_, copy.lenient_);
        std::swap(locale_, copy.locale_);
        std::swap(zone_, copy.zone_);
        std::swap(engine_, copy.engine_);
    }
    return *this;
}

DateFormatter::~DateFormatter() = default;

// Takes the mutex itself, so a caller must not already hold it.
void DateFormatter::invalidate()
{
    std::lock_guard lock(engine_->mutex);
    engine_->format.reset();
}

QString DateFormatter::dateFormat() const
{
    if (dateStyle_ == Style::None && timeStyle_ == Style::None)
        return pattern_;
    std::lock_guard lock(engine_->mutex);
    engine();
    icu::UnicodeString pattern;
    // With a style set, the pattern is ICU's choice for the locale. It stays empty when the
    // formatter is not a SimpleDateFormat, as with relative dates.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(engine_->format.get()))
        simple->toPattern(pattern);
    return icutext::fromIcu(pattern);
}

void DateFormatter::setDateFormat(const QString& pattern)
{
    pattern_ = pattern;
    // Any style other than None would override the new pattern, so both are cleared.
    dateStyle_ = timeStyle_ = Style::None;
    invalidate();
}

void DateFormatter::setDateStyle(Style style)
{
    // The stored pattern is kept but ignored while a style is set; it applies again once both
    // styles are None.
    dateStyle_ = style;
    invalidate();
}

void DateFormatter::setTimeStyle(Style style)
{
    timeStyle_ = style;
    invalidate();
}

void DateFormatter::setDoesRelativeDateFormatting(bool relative)
{
    relative_ = relative;
    invalidate();
}

void DateFormatter::setLocale(const Locale& locale)
{
    locale_ = locale;
    invalidate();
}

void DateFormatter::setTimeZone(const TimeZone& zone)
{
    zone_ = zone;
    invalidate();
}

void DateFormatter::setLenient(bool lenient)
{
    lenient_ = lenient;
    invalidate();
}

// Caller holds engine_->mutex.
DateFormatter::Engine& DateFormatter::engine() const
{
    if (engine_->format)
        return *engine_;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icuLocale(locale_);
    if (dateStyle_ == Style::None && timeStyle_ == Style::None) {
        engine_->format = std::make_unique<icu::SimpleDateFormat>(icutext::toIcu(pattern_), locale, status);
    } else {
        // This call reports no status, so a null result is the sign of failure tested below.
        engine_->format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle_, relative_),
                                                                      icuStyle(timeStyle_, false), locale));
    }
    // The fallback uses the stored pattern with US English, so callers still have a formatter to
    // work with.
    if (U_FAILURE(status) || !engine_->format) {
        status = U_ZERO_ERROR;
        engine_->format = std::make_unique<icu::SimpleDateFormat>(icutext::toIcu(pattern_), icu::Locale("en_US"),
                                                                  status);
    }
    // Ownership passes along: the calendar adopts the zone and the formatter adopts the calendar,
    // so neither is deleted here.
    auto* zone = icu::TimeZone::createTimeZone(icutext::toIcu(zone_.identifier()));
    status = U_ZERO_ERROR;
    auto* calendar = new icu::GregorianCalendar(zone, locale, status);
    // Parsed wall times resolve as Calendar resolves them: a repeated one is its first occurrence.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Replaces the locale's own calendar, so a Thai locale also counts Gregorian years. Leniency
    // is set afterwards because ICU stores it on the calendar, and adopting another would lose it.
    engine_->format->adoptCalendar(calendar);
    engine_->format->setLenient(lenient_);
    return *engine_;
}

// ICU picks relative words ("today") against the host's clock, while the rest of the system
// reads Clock, which may start elsewhere (a test's fixed day). The moment is moved by the days
// between the two, so its word is the one for its distance from Clock's today; where ICU has no
// word for that distance, the moment itself is written without words.
QString DateFormatter::stringFromDate(Date moment) const
{
    UDate written = moment.timeIntervalSince1970() * 1000.0;
    QString text;
    {
        std::lock_guard lock(engine_->mutex);
        icu::DateFormat& format = *engine().format;
        const int days = relative_ ? daysFromClockToHost(*format.getCalendar()) : 0;
        // With Clock on 10 March and the host on 13 March, 9 March is moved to 12 March, which ICU
        // calls "yesterday".
        if (days != 0)
            written = movedByDays(*format.getCalendar(), written, days);
        icu::UnicodeString formatted;
        format.format(written, formatted);
        text = icutext::fromIcu(formatted);
        // The lock's scope ends just below because the copy constructor takes this same mutex;
        // copying while holding it would deadlock.
        if (days == 0)
            return text;
    }
    DateFormatter plain(*this);
    plain.setDoesRelativeDateFormatting(false);
    // Text equal to the plain form of the moved date means ICU found no word, and that date would
    // be the wrong one to show. In the example above, 1 March would read as 4 March, so the
    // original moment is formatted instead. The plain copy is not relative, so it returns without
    // a further shift.
    return text == plain.stringFromDate(Date::fromTimeIntervalSince1970(written / 1000.0))
        ? plain.stringFromDate(moment)
        : text;
}

std::optional<Date> DateFormatter::dateFromString(const QString& text) const
{
    std::lock_guard lock(engine_->mutex);
    auto& format = *engine().format;
    std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
    calendar->clear();
    // Fields the pattern lacks keep these values: "09:30" read with "HH:mm" is 09:30 on 1 January
    // 2000 in the formatter's zone. Clearing first removes leftovers such as milliseconds.
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    const icu::UnicodeString input = icutext::toIcu(text);
    icu::ParsePosition position(0);
    format.parse(input, *calendar, position);
    // The whole text must be used up: "2024-03-15x" fails with "yyyy-MM-dd".
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Fields are resolved to a moment here, so with leniency off an impossible day such as 30
    // February can still fail after parsing.
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromTimeIntervalSince1970(millis / 1000.0);
}

QStringList DateFormatter::weekdaySymbols() const
{
    // Seven names with Sunday first, matching Calendar's weekday numbers less one.
    return symbols(locale_, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE, true);
}

QStringList DateFormatter::shortWeekdaySymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED, true);
}

QStringList DateFormatter::veryShortWeekdaySymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW, true);
}

QStringList DateFormatter::standaloneWeekdaySymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE, true);
}

QStringList DateFormatter::shortStandaloneWeekdaySymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED, true);
}

QStringList DateFormatter::veryShortStandaloneWeekdaySymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW, true);
}

QStringList DateFormatter::monthSymbols() const
{
    // Format names are the forms used inside a full date; standalone names are for a month or
    // weekday shown by itself. Russian, for one, inflects the month beside a day number.
    return symbols(locale_, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE, false);
}

QStringList DateFormatter::shortMonthSymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED, false);
}

QStringList DateFormatter::veryShortMonthSymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW, false);
}

QStringList DateFormatter::standaloneMonthSymbols() const
{
    return symbols(locale_, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE, false);
}

QString DateFormatter::amSymbol() const
{
    return amPmSymbol(locale_, 0, QStringLiteral("AM"));
}

QString DateFormatter::pmSymbol() const
{
    return amPmSymbol(locale_, 1, QStringLiteral("PM"));
}

QString DateFormatter::dateFormatFromTemplate(const QString& skeleton, const Locale& locale)
{
    // A skeleton lists the wanted fields and ICU arranges them for the locale: "MMMd" gives "MMM
    // d" in US English and "d MMM" in British English. On failure the skeleton itself is the
    // answer, and it is cached like any other.
    return kept<QString>(QStringLiteral("%1|%2").arg(locale.identifier(), skeleton), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
        if (U_FAILURE(status))
            return skeleton;
        const icu::UnicodeString pattern = generator->getBestPattern(icutext::toIcu(skeleton), status);
        return U_FAILURE(status) ? skeleton : icutext::fromIcu(pattern);
    });
}
