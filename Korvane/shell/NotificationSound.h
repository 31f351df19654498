#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The sounds a shift alarm can have, in the order the settings screen lists them. The
// default notification sound rings once; each alarm tone (a bundle sound file named by
// the raw value) rings ten times.
class NotificationSound {
public:
    enum Case { notification, alarm_1, alarm_2, alarm_3, alarm_4, alarm_5 };

    NotificationSound(Case value) : case_(value) {}

    // Exactly one of the raw values; any other text gives none.
    static std::optional<NotificationSound> fromRawValue(const QString& rawValue);
    static const std::vector<NotificationSound>& allCases();

    Case value() const { return case_; }
    QString rawValue() const;
    bool isAlarmTone() const { return case_ != notification; }

    bool operator==(const NotificationSound& other) const { return rawValue() == other.rawValue(); }

private:
    Case case_;
};

inline size_t qHash(const NotificationSound& sound, size_t seed = 0)
{
    return qHash(sound.rawValue(), seed);
}
