#include "Korvane/data/model/KVNEvent.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace {

// What entries' starts need per time zone, made on first use and then only added to,
// so that entries follow the device's time zone even when it changes while the
// application runs.
struct ZoneStarts {
    Calendar calendar;
    // By a pattern's start text: reading the text as a moment and that moment as a time
    // of day is most of the cost of a stamp's start, and a company has a handful of texts.
    QHash<QString, KVNEvent::TimeOfDay> timesOfDay;
};

std::mutex startsMutex;

// The device's current time zone's; under startsMutex.
ZoneStarts& zoneStarts()
{
    static QHash<QString, std::shared_ptr<ZoneStarts>> zones;
    const TimeZone zone = TimeZone::system();
    auto& starts = zones[zone.identifier()];
    if (!starts)
        starts = std::make_shared<ZoneStarts>(ZoneStarts{Calendar(zone, Locale::posix()), {}});
    return *starts;
}

const Calendar& startCalendar()
{
    std::lock_guard lock(startsMutex);
    return zoneStarts().calendar;
}

} // namespace

const QString& KVNEvent::entityName()
{
    static const QString name = QStringLiteral("KVNEvent");
    return name;
}

KVNShiftPattern* KVNEvent::shiftPattern() const
{
    return static_cast<KVNShiftPattern*>(objectValue(Slot::shiftPattern));
}

void KVNEvent::setShiftPattern(const KVNShiftPattern* pattern)
{
    setObjectValue(Slot::shiftPattern, pattern);
}

KVNUser* KVNEvent::user() const
{
    return static_cast<KVNUser*>(objectValue(Slot::user));
}

void KVNEvent::setUser(const KVNUser* user)
{
    setObjectValue(Slot::user, user);
}

KVNEvent::TimeOfDay KVNEvent::startTimeOf(int type, KVNShiftPattern* pattern)
{
    // A shift without a pattern (only after inconsistent share data) starts at 00:00 too.
    if (type != EventTypeShift || !pattern || pattern->isHoliday())
        return {};
    // An empty text is not looked up: reading the start gives the pattern the default text.
    const QString text = pattern->startTimeString();
    ZoneStarts* starts = nullptr;
    {
        std::lock_guard lock(startsMutex);
        starts = &zoneStarts();
        const auto found = starts->timesOfDay.constFind(text);
        if (!text.isEmpty() && found != starts->timesOfDay.constEnd())
            return *found;
    }
    const DateComponents start = starts->calendar.components(CalendarUnit::Hour | CalendarUnit::Minute,
                                                             pattern->startDate());
    const TimeOfDay time{start.hour.value_or(0), start.minute.value_or(0)};
    std::lock_guard lock(startsMutex);
    // Kept only when the zone did not change while the start was read in it.
    if (!text.isEmpty() && &zoneStarts() == starts)
        starts->timesOfDay.insert(text, time);
    return time;
}

std::optional<Date> KVNEvent::startDateOn(int year, int month, int day, TimeOfDay time)
{
    // Every field of the moment is given, so the components are built directly in the
    // system time zone: the calendar's own, which spares the calendar switching zones
    // for every entry.
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = time.hour;
    components.minute = time.minute;
    components.second = 0;
    return startCalendar().dateFromComponents(components);
}

void KVNEvent::updateStartDate()
{
    if (const auto start = startDateOn(year(), month(), day(), startTimeOf(type(), shiftPattern())))
        setStartDate(*start);
}

Date KVNEvent::startDate()
{
    updateStartDate();
    return Date(startDateTime());
}

void KVNEvent::setStartDate(Date date)
{
    setStartDateTime(date.timeIntervalSinceReferenceDate());
}

Date KVNEvent::endDate() const
{
    return Date(startDateTime()).addingTimeInterval(duration() * 60.0);
}

QString KVNEvent::title() const
{
    const QString text = note();
    if (text.isEmpty())
        return QStringLiteral("");
    return text.section(QLatin1Char('\n'), 0, 0);
}

bool KVNEvent::isIconEmoji() const
{
    return !icon().isEmpty() && iconType() == 0;
}

bool KVNEvent::isIcon2Emoji() const
{
    return !icon2().isEmpty() && iconType2() == 0;
}

bool KVNEvent::hasEmojiIcons() const
{
    return isIconEmoji() || isIcon2Emoji();
}

QString KVNEvent::emojiIcons() const
{
    QStringList icons;
    if (isIconEmoji())
        icons << icon();
    if (isIcon2Emoji())
        icons << icon2();
    return icons.join(QLatin1Char(' '));
}
