/*
 * Maps the alarm sounds to the raw texts that name them and back, through one table indexed by the
 * case's number.
 */
#include "Korvane/shell/NotificationSound.h"

#include <array>

namespace {

// Must keep the order of the enum: alarm_2 has the number 2 and reads the third entry,
// Clock-Alarm02.caf.
constexpr std::array<const char*, 6> kRawValues{
    "default_notification", "Clock-Alarm01.caf", "Clock-Alarm02.caf",
    "Clock-Alarm03.caf",    "Clock-Alarm04.caf", "Clock-Alarm05.caf",
};

} // namespace

std::optional<NotificationSound> NotificationSound::fromRawValue(const QString& rawValue)
{
    for (const NotificationSound& sound : allCases()) {
        if (sound.rawValue() == rawValue)
            return sound;
    }
    return std::nullopt;
}

const std::vector<NotificationSound>& NotificationSound::allCases()
{
    static const std::vector<NotificationSound> cases{notification, alarm_1, alarm_2, alarm_3, alarm_4, alarm_5};
    return cases;
}

QString NotificationSound::rawValue() const
{
    return QString::fromLatin1(kRawValues[std::size_t(case_)]);
}
