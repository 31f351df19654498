#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/View.h"

class PickerWheelView;
class QLabel;

// The time wheels of a date picker: an hour column and a minute column in steps of the
// minute interval. In time mode the wheels show a wall time of a day in the picker's time
// zone, on the locale's clock: 0-23, or 12-hour with a wheel of the locale's AM and PM (on
// the side the locale writes them); in count-down mode they show a length of hours (0-23)
// and minutes, read as a moment counted from 1970-01-01 00:00 GMT, as the phone's
// count-down picker does. Whichever clock shows it, hour() is 0-23.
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
    // The locale whose clock the time mode shows (the current one by default).
    Locale locale() const { return locale_; }
    void setLocale(const Locale& locale);
    // Time mode on a 12-hour clock: the wheel of AM and PM is shown.
    bool showsDayPeriod() const;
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
    PickerWheelView* dayPeriodWheel() const { return dayPeriods_; }

signals:
    // The user turned a wheel.
    void valueChanged();

protected:
    void layoutSubviews() override;

private:
    void fillMinuteTitles();
    // Hour titles and the period wheel for the mode and the locale's clock, keeping the time.
    void applyClock();
    void showUnitLabels();
    TimeZone effectiveZone() const;

    Mode mode_;
    int interval_ = 1;
    Locale locale_ = Locale::current();
    // The locale's clock: 12-hour, counted from 0 ("K") rather than 12 ("h"), AM/PM first.
    bool twelveHour_ = false;
    bool countsFromZero_ = false;
    bool dayPeriodFirst_ = false;
    TimeZone zone_ = TimeZone::system();
    Date day_ = Date::fromTimeIntervalSince1970(0);
    PickerWheelView* hours_;
    PickerWheelView* minutes_;
    PickerWheelView* dayPeriods_;
    QLabel* hoursUnit_;
    QLabel* minutesUnit_;
    QLabel* separator_;
};
