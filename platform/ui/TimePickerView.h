#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/View.h"

class PickerWheelView;
class QLabel;

// The time wheels of a date picker: an hour column (0-23) and a minute column in steps of
// the minute interval. In time mode the wheels show a wall time ("H:mm") of a day in the
// picker's time zone; in count-down mode they show a length of hours and minutes, read as
// a moment counted from 1970-01-01 00:00 GMT, as the phone's count-down picker does.
class TimePickerView : public View {
    Q_OBJECT
public:
    enum class Mode { Time, CountDownTimer };

    explicit TimePickerView(Mode mode = Mode::Time, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // 1 to 30, a divisor of 60; other values are held to 1.
    int minuteInterval() const { return interval_; }
    void setMinuteInterval(int minutes);
    // Time mode only: the zone the wall time is read in (the system's by default).
    TimeZone timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone);

    int hour() const;
    int minute() const;
    // A minute between steps is shown at the step below.
    void setTime(int hour, int minute);
    QString timeString() const;
    // "H:mm" (or "HH:mm"); false, and nothing changed, for anything else.
    bool setTimeString(const QString& text);

    // Count-down mode: the length in seconds, whole minutes below a day.
    double countDownDuration() const { return (hour() * 60 + minute()) * 60.0; }
    void setCountDownDuration(double seconds);

    // The moment shown: in time mode the picked time on the day last set (in the zone);
    // in count-down mode 1970-01-01 00:00 GMT plus the length.
    Date date() const;
    void setDate(Date date);

    PickerWheelView* hourWheel() const { return hours_; }
    PickerWheelView* minuteWheel() const { return minutes_; }

signals:
    // The user turned a wheel.
    void valueChanged();

protected:
    void layoutSubviews() override;

private:
    void fillMinuteTitles();
    void showUnitLabels();
    TimeZone effectiveZone() const;

    Mode mode_;
    int interval_ = 1;
    TimeZone zone_ = TimeZone::system();
    Date day_ = Date::fromTimeIntervalSince1970(0);
    PickerWheelView* hours_;
    PickerWheelView* minutes_;
    QLabel* hoursUnit_;
    QLabel* minutesUnit_;
    QLabel* separator_;
};
