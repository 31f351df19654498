#include "Korvane/data/model/KVNShiftPattern.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace {

const QString kDefaultStartTime = QStringLiteral("8:00");

// Formatters are made once per setting they depend on (time zone, locale) and then only
// read, so a change of the device's time zone or language reaches them.
const DateFormatter& cachedFormatter(const QString& key, const std::function<DateFormatter()>& make)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const DateFormatter>> formatters;
    std::lock_guard lock(mutex);
    auto& formatter = formatters[key];
    if (!formatter)
        formatter = std::make_shared<const DateFormatter>(make());
    return *formatter;
}

DateFormatter hourMinuteFormatter(const TimeZone& zone)
{
    DateFormatter formatter(QStringLiteral("H:mm"));
    formatter.setLocale(Locale::posix());
    formatter.setTimeZone(zone);
    return formatter;
}

} // namespace

const QString& KVNShiftPattern::entityName()
{
    static const QString name = QStringLiteral("KVNShiftPattern");
    return name;
}

const DateFormatter& KVNShiftPattern::dateFormatterDefault()
{
    const TimeZone zone = TimeZone::system();
    return cachedFormatter(QStringLiteral("default|") + zone.identifier(), [&] { return hourMinuteFormatter(zone); });
}

const DateFormatter& KVNShiftPattern::dateFormatterGMT()
{
    return cachedFormatter(QStringLiteral("gmt"), [] { return hourMinuteFormatter(TimeZone::gmt()); });
}

const DateFormatter& KVNShiftPattern::dateFormatterShortTime()
{
    const TimeZone zone = TimeZone::system();
    const Locale locale = Locale::current();
    return cachedFormatter(QStringLiteral("short|%1|%2").arg(zone.identifier(), locale.identifier()), [&] {
        DateFormatter formatter;
        formatter.setLocale(locale);
        formatter.setTimeZone(zone);
        formatter.setDateStyle(DateFormatter::Style::None);
        formatter.setTimeStyle(DateFormatter::Style::Short);
        return formatter;
    });
}

KVNCompany* KVNShiftPattern::company() const
{
    return static_cast<KVNCompany*>(objectValue(Slot::company));
}

void KVNShiftPattern::setCompany(const KVNCompany* company)
{
    setObjectValue(Slot::company, company);
}

QList<KVNEvent*> KVNShiftPattern::events() const
{
    return objectsCast<KVNEvent>(objectsValue(Slot::events));
}

namespace {

// Whether a text is the digits 0-9 only, with a length between `shortest` and `longest`.
std::optional<int> digitsValue(QStringView text, qsizetype shortest, qsizetype longest)
{
    if (text.size() < shortest || text.size() > longest)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The texts the "H:mm" formatter writes ("9:00", also "09:00") are read on the calendar
// alone: the formatter's first parse builds its lenient-matching tables, several
// milliseconds before the first month can be drawn. Any other text goes to the formatter.
std::optional<Date> plainHourMinute(const QString& text, const TimeZone& zone)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const auto hour = digitsValue(QStringView(text).first(colon), 1, 2);
    const auto minute = digitsValue(QStringView(text).sliced(colon + 1), 2, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    DateComponents components;
    components.year = 2000; // the day the formatter reads a bare time of day on
    components.month = 1;
    components.day = 1;
    components.hour = *hour;
    components.minute = *minute;
    components.second = 0;
    return Calendar(zone, Locale::posix()).dateFromComponents(components);
}

// Parsing is the costly part of computing an entry's start, and a company has a handful
// of start texts: the moments are kept per time zone and text.
std::optional<Date> parsedStartTime(const QString& text)
{
    static std::mutex mutex;
    // By zone, then by text: asked once per stamped day, so no key text is built.
    static QHash<QString, QHash<QString, std::optional<Date>>> parsed;
    const QString zone = TimeZone::system().identifier();
    {
        std::lock_guard lock(mutex);
        const auto inZone = parsed.constFind(zone);
        if (inZone != parsed.constEnd()) {
            const auto found = inZone->constFind(text);
            if (found != inZone->constEnd())
                return *found;
        }
    }
    std::optional<Date> moment = plainHourMinute(text, TimeZone::system());
    if (!moment)
        moment = KVNShiftPattern::dateFormatterDefault().dateFromString(text);
    std::lock_guard lock(mutex);
    parsed[zone].insert(text, moment);
    return moment;
}

} // namespace

Date KVNShiftPattern::startDate()
{
    if (startTimeString().isEmpty())
        setStartTimeString(kDefaultStartTime);
    // A text that is not a time of day reads as the default start rather than as no start.
    if (const auto start = parsedStartTime(startTimeString()))
        return *start;
    return *parsedStartTime(kDefaultStartTime);
}

Date KVNShiftPattern::endDate()
{
    return startDate().addingTimeInterval(duration() * 60.0);
}

void KVNShiftPattern::setStartDate(Date date)
{
    const Date oldEnd = endDate();
    setStartTimeString(dateFormatterDefault().stringFromDate(date));
    setEndDate(oldEnd);
}

void KVNShiftPattern::setEndDate(Date date)
{
    const DateFormatter& formatter = dateFormatterDefault();
    // Through the text and back: only the time of day counts.
    const Date endTime = formatter.dateFromString(formatter.stringFromDate(date)).value_or(date);
    const Date startTime = startDate();
    const double interval = endTime.timeIntervalSince(startTime);
    const double minutes = interval > 0 ? interval / 60 : interval / 60 + 1440;
    setDuration(static_cast<int>(minutes));
}

double KVNShiftPattern::workingTimeSeconds() const
{
    return (duration() - breakTime()) * 60.0;
}

QString KVNShiftPattern::workingTimeString() const
{
    const double seconds = workingTimeSeconds();
    const int hours = static_cast<int>(seconds / 3600);
    const int minutes = static_cast<int>(std::fmod(seconds, 3600) / 60);
    return minutes < 10 ? QStringLiteral("%1:0%2").arg(hours).arg(minutes)
                        : QStringLiteral("%1:%2").arg(hours).arg(minutes);
}

Date KVNShiftPattern::breaktimeDate() const
{
    return Date::fromTimeIntervalSince1970(breakTime() * 60.0);
}

QString KVNShiftPattern::breaktimeString() const
{
    return dateFormatterGMT().stringFromDate(breaktimeDate());
}

QString KVNShiftPattern::formattedStartTimeString()
{
    return dateFormatterShortTime().stringFromDate(startDate());
}

QString KVNShiftPattern::formattedEndTimeString()
{
    return dateFormatterShortTime().stringFromDate(endDate());
}

QColor KVNShiftPattern::fontColor() const
{
    QString hex = fontColorHex();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    bool ok = hex.size() == 6;
    const uint rgb = ok ? hex.toUInt(&ok, 16) : 0;
    if (!ok)
        return QColor(Qt::black);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void KVNShiftPattern::setFontColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    auto byte = [](float component) { return static_cast<int>(component * 255); };
    setFontColorHex(QString::asprintf("%02X%02X%02X", byte(rgb.redF()), byte(rgb.greenF()), byte(rgb.blueF())));
}

QString KVNShiftPattern::localizedAlarmTimeString() const
{
    return Bundle::mainBundle().localizedString(QStringLiteral("%1m").arg(alarmMinute()));
}

const QList<int>& KVNShiftPattern::alarmTimeValues()
{
    static const QList<int> values{0,  5,  10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  70,
                                   80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 360, 720, 1440};
    return values;
}

QStringList KVNShiftPattern::localizedAlarmTimeStrings()
{
    QStringList texts;
    for (int minutes : alarmTimeValues())
        texts << Bundle::mainBundle().localizedString(QStringLiteral("%1m").arg(minutes));
    return texts;
}

int KVNShiftPattern::indexOfAlarmTime(int minutes)
{
    const qsizetype index = alarmTimeValues().indexOf(minutes);
    return static_cast<int>(index < 0 ? alarmTimeValues().size() : index);
}
