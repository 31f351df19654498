#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"

#include <QJsonObject>

#include <optional>

// When a request falls due: a calendar trigger (year to second in the device's time zone)
// or a time interval after the request was added. Neither repeats.
class NotificationTrigger {
public:
    enum class Kind { Calendar, TimeInterval };

    // Due when the device's clock shows the components.
    static NotificationTrigger calendar(const DateComponents& components);
    // The calendar trigger showing the moment's year to second in the device's zone. It keeps
    // the moment, so a wall time shown twice when the clocks go back (1:30 on a fall-back
    // night) falls due at the occurrence it was made from, not always at the first.
    static NotificationTrigger calendarMatching(Date moment);
    static NotificationTrigger timeInterval(double seconds);

    Kind kind() const { return kind_; }
    const DateComponents& dateComponents() const { return components_; }
    double timeIntervalSeconds() const { return interval_; }

    // The moment it falls due for a request added at addedAt; none for components that name
    // no moment.
    std::optional<Date> fireDate(Date addedAt) const;

    QJsonObject toJson() const;
    static std::optional<NotificationTrigger> fromJson(const QJsonObject& json);

    bool operator==(const NotificationTrigger&) const = default;

private:
    NotificationTrigger() = default;

    Kind kind_ = Kind::TimeInterval;
    DateComponents components_;
    std::optional<Date> moment_;
    double interval_ = 0;
};
