#pragma once

// A reminder relative to the start of its event, in seconds (negative: before).
class EventAlarm {
public:
    static EventAlarm alarmWithRelativeOffset(double seconds) { return EventAlarm(seconds); }

    double relativeOffset() const { return offset_; }

    bool operator==(const EventAlarm&) const = default;

private:
    explicit EventAlarm(double seconds) : offset_(seconds) {}
    double offset_ = 0;
};
