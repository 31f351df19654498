/*
 * Turns the selected rows of an hour, a minute and an AM/PM wheel into a time and back. The rows
 * are the only store of the time: hour() and minute() decode them, setTime() encodes into them,
 * and the text, duration and date forms all go through these. The locale's pattern, the mode and
 * the minute interval decide what a row means, so a change of these refills titles and selects
 * rows again. Only the day and the zone are kept beside the wheels.
 */
#include "platform/ui/TimePickerView.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/PickerWheelView.h"
#include "platform/ui/PlatformText.h"

#include <QLabel>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
// Room for the unit beside a column ("hours", "時間") with a small gap.
constexpr double kUnitWidth = 64;
constexpr double kSeparatorWidth = 16;

// Fixed to Gregorian whatever the locale, so date() and setDate() split and rebuild a moment by
// the same rules.
Calendar calendarIn(const TimeZone& zone)
{
    Calendar calendar = Calendar::gregorian();
    calendar.setTimeZone(zone);
    return calendar;
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    // In the application palette's text colour, which follows the theme.
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(16);
    label->setFont(font);
    return label;
}

} // namespace

TimePickerView::TimePickerView(Mode mode, QWidget* parent)
    : View(parent),
      mode_(mode),
      hours_(new PickerWheelView(this)),
      minutes_(new PickerWheelView(this)),
      dayPeriods_(new PickerWheelView(this)),
      hoursUnit_(makeLabel(PlatformText::text(PlatformText::Key::Hours), this)),
      minutesUnit_(makeLabel(PlatformText::text(PlatformText::Key::Minutes), this)),
      separator_(makeLabel(QStringLiteral(":"), this))
{
    // Minute titles come first because setLocale() ends by selecting a row on that wheel. The
    // wheels are connected after both, so filling them here cannot emit valueChanged.
    fillMinuteTitles();
    setLocale(locale_);
    showUnitLabels();
    for (PickerWheelView* wheel : {hours_, minutes_, dayPeriods_})
        connect(wheel, &PickerWheelView::selectedRowChanged, this, &TimePickerView::valueChanged);
    setMinimumHeight(int(PickerWheelView::kRowHeight * PickerWheelView::kVisibleRows));
}

void TimePickerView::setMode(Mode mode)
{
    mode_ = mode;
    applyClock();
    showUnitLabels();
}

// The clock the locale writes a time of day with: "h:mm a" in en_US, "H:mm" in ja_JP.
void TimePickerView::setLocale(const Locale& locale)
{
    locale_ = locale;
    // In a template "j" stands for the locale's preferred hour, so the hour letter that comes back
    // tells the clock. In "h:mm a" the hour is at 0 and the period at 5, so the period goes last;
    // in "ah:mm" they are at 1 and 0, so it goes first.
    const QString pattern = DateFormatter::dateFormatFromTemplate(QStringLiteral("jmm"), locale);
    const qsizetype hourAt = pattern.indexOf(QRegularExpression(QStringLiteral("[hK]")));
    const qsizetype periodAt = pattern.indexOf(QRegularExpression(QStringLiteral("[abB]")));
    twelveHour_ = hourAt >= 0;
    // twelveHour_ is tested first, as hourAt is -1 when no 12-hour letter was found.
    countsFromZero_ = twelveHour_ && pattern.at(hourAt) == QLatin1Char('K');
    dayPeriodFirst_ = twelveHour_ && periodAt >= 0 && periodAt < hourAt;
    DateFormatter symbols;
    symbols.setLocale(locale);
    dayPeriods_->setTitles({symbols.amSymbol(), symbols.pmSymbol()});
    applyClock();
}

bool TimePickerView::showsDayPeriod() const
{
    return mode_ == Mode::Time && twelveHour_;
}

void TimePickerView::applyClock()
{
    const int keptHour = hour();
    const int keptMinute = minute();
    QStringList titles;
    if (showsDayPeriod()) {
        // The row number is the hour within the half day on both 12-hour clocks; only the title of
        // row 0 differs, "12" or "0".
        for (int hour = 0; hour < kHoursPerDay / 2; ++hour)
            titles << QString::number(hour == 0 && !countsFromZero_ ? kHoursPerDay / 2 : hour);
    } else {
        for (int hour = 0; hour < kHoursPerDay; ++hour)
            titles << QString::number(hour);
    }
    hours_->setTitles(titles);
    dayPeriods_->setVisible(showsDayPeriod());
    setTime(keptHour, keptMinute);
    // The number of columns may have changed, so the frames must be worked out again.
    setNeedsLayout();
}

void TimePickerView::setMinuteInterval(int minutes)
{
    // Read before interval_ changes, since minute() multiplies the row by it. Going from steps of
    // 1 to 15, minute 47 selects row 47 / 15 = 3, shown as 45.
    const int kept = minute();
    // The range test comes first, so 0 never reaches the remainder. 7 is in range but 60 % 7 is 4,
    // so it becomes 1.
    interval_ = (minutes >= 1 && minutes <= 30 && kMinutesPerHour % minutes == 0) ? minutes : 1;
    fillMinuteTitles();
    minutes_->selectRow(kept / interval_);
}

void TimePickerView::setTimeZone(const TimeZone& zone)
{
    // The wheels keep their rows: the same wall time now stands for another moment.
    zone_ = zone;
}

int TimePickerView::hour() const
{
    // With PM (row 1) and hour row 3 this gives 1 * 24 / 2 + 3 = 15; PM with row 0 gives 12, noon.
    return showsDayPeriod() ? dayPeriods_->selectedRow() * kHoursPerDay / 2 + hours_->selectedRow()
                            : hours_->selectedRow();
}

int TimePickerView::minute() const
{
    return minutes_->selectedRow() * interval_;
}

// Expects hour 0-23 and minute 0-59. On the 12-hour clock 15 selects period row 1 and hour row 3.
void TimePickerView::setTime(int hour, int minute)
{
    if (showsDayPeriod()) {
        dayPeriods_->selectRow(hour / (kHoursPerDay / 2));
        hour %= kHoursPerDay / 2;
    }
    hours_->selectRow(hour);
    minutes_->selectRow(minute / interval_);
}

QString TimePickerView::timeString() const
{
    // Written on the 24-hour clock whatever the wheels show, in a form setTimeString() reads back:
    // hour 9 and minute 5 give "9:05".
    return QStringLiteral("%1:%2").arg(hour()).arg(minute(), 2, 10, QLatin1Char('0'));
}

bool TimePickerView::setTimeString(const QString& text)
{
    // Takes "7:30" and "07:30", but not "24:00" or "7:5".
    static const QRegularExpression pattern(QStringLiteral("^([01]?\\d|2[0-3]):([0-5]\\d)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    setTime(match.captured(1).toInt(), match.captured(2).toInt());
    return true;
}

void TimePickerView::setCountDownDuration(double seconds)
{
    // Part minutes are dropped and whole days wrap: 3725 seconds is 62 minutes, shown as 1:02, and
    // 90000 seconds is 1500 minutes, which leaves 60, shown as 1:00.
    const int minutes = int(std::floor(seconds / 60)) % (kHoursPerDay * kMinutesPerHour);
    setTime(minutes / kMinutesPerHour, minutes % kMinutesPerHour);
}

TimeZone TimePickerView::effectiveZone() const
{
    // A length is counted from midnight GMT, so reading it in a local zone would shift the hours
    // by that zone's offset.
    return mode_ == Mode::CountDownTimer ? TimeZone::gmt() : zone_;
}

Date TimePickerView::date() const
{
    const Calendar calendar = calendarIn(effectiveZone());
    const Date start = mode_ == Mode::CountDownTimer ? Date::fromTimeIntervalSince1970(0) : day_;
    // The moment is rebuilt from the wall time, not by adding seconds to midnight, so 9:00 stays
    // 9:00 on a day when the clocks change.
    DateComponents wallTime = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, start);
    wallTime.hour = hour();
    wallTime.minute = minute();
    return calendar.dateFromComponents(wallTime).value_or(start);
}

void TimePickerView::setDate(Date date)
{
    const Calendar calendar = calendarIn(effectiveZone());
    // Kept as a moment, midnight in the zone in force now, so set the zone before the date.
    day_ = calendar.startOfDayForDate(date);
    setTime(calendar.component(CalendarUnit::Hour, date), calendar.component(CalendarUnit::Minute, date));
}

void TimePickerView::fillMinuteTitles()
{
    QStringList titles;
    // Row n must be minute n * interval_, as minute() relies on it: an interval of 15 gives "00",
    // "15", "30" and "45".
    for (int minute = 0; minute < kMinutesPerHour; minute += interval_)
        titles << QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
    minutes_->setTitles(titles);
}

void TimePickerView::showUnitLabels()
{
    const bool countDown = mode_ == Mode::CountDownTimer;
    hoursUnit_->setVisible(countDown);
    minutesUnit_->setVisible(countDown);
    separator_->setVisible(!countDown);
}

void TimePickerView::layoutSubviews()
{
    // Two columns side by side; the units (or the colon) sit just right of each column's band.
    const QRectF area = bounds();
    const double columnWidth = area.width() / 2 - kUnitWidth;
    // Top of a strip one row tall, centred in the height.
    const double band = area.height() / 2 - PickerWheelView::kRowHeight / 2;
    if (mode_ == Mode::CountDownTimer) {
        hours_->setFrame({0, 0, columnWidth, area.height()});
        hoursUnit_->setGeometry(QRectF(columnWidth, band, kUnitWidth, PickerWheelView::kRowHeight).toRect());
        minutes_->setFrame({area.width() / 2, 0, columnWidth, area.height()});
        minutesUnit_->setGeometry(
            QRectF(area.width() / 2 + columnWidth, band, kUnitWidth, PickerWheelView::kRowHeight).toRect());
        return;
    }
    // Hour, colon and minute, with the day period's column before or after them.
    const int columns = showsDayPeriod() ? 3 : 2;
    // At a width of 316 with three columns each gets (316 - 16) / 3 = 100. With the period first,
    // the period starts at 0, the hour at 100, the colon at 200 and the minute at 216.
    const double width = (area.width() - kSeparatorWidth) / columns;
    double left = 0;
    if (showsDayPeriod() && dayPeriodFirst_) {
        dayPeriods_->setFrame({left, 0, width, area.height()});
        left += width;
    }
    hours_->setFrame({left, 0, width, area.height()});
    separator_->setGeometry(QRectF(left + width, band, kSeparatorWidth, PickerWheelView::kRowHeight).toRect());
    separator_->setAlignment(Qt::AlignCenter);
    minutes_->setFrame({left + width + kSeparatorWidth, 0, width, area.height()});
    if (showsDayPeriod() && !dayPeriodFirst_)
        dayPeriods_->setFrame({left + width * 2 + kSeparatorWidth, 0, width, area.height()});
}
