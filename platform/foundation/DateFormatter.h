#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Dates to text and back with Unicode patterns ("H:mm", "yyyyMMddHHmmss") or
// locale styles, always in the Gregorian calendar. A new formatter uses the
// current locale and the system time zone, as they are when it is created.
// Safe to share between threads.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    DateFormatter();
    explicit DateFormatter(const QString& dateFormat);
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    ~DateFormatter();

    QString dateFormat() const;
    void setDateFormat(const QString& pattern);
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    Style dateStyle() const { return dateStyle_; }
    Style timeStyle() const { return timeStyle_; }
    // "today", "yesterday" and friends for dates near now (with styles only).
    void setDoesRelativeDateFormatting(bool relative);

    Locale locale() const { return locale_; }
    void setLocale(const Locale& locale);
    TimeZone timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone);
    bool isLenient() const { return lenient_; }
    void setLenient(bool lenient);

    QString stringFromDate(Date moment) const;
    // The whole text must match; fields the pattern lacks come from 2000-01-01 00:00:00.
    std::optional<Date> dateFromString(const QString& text) const;

    QStringList weekdaySymbols() const;
    QStringList shortWeekdaySymbols() const;
    QStringList veryShortWeekdaySymbols() const;
    QStringList standaloneWeekdaySymbols() const;
    QStringList shortStandaloneWeekdaySymbols() const;
    QStringList veryShortStandaloneWeekdaySymbols() const;
    QStringList monthSymbols() const;
    QStringList shortMonthSymbols() const;
    QStringList veryShortMonthSymbols() const;
    QStringList standaloneMonthSymbols() const;
    QString amSymbol() const;
    QString pmSymbol() const;

    // The locale's own pattern for a skeleton of fields ("dM" gives "M/d" in en_US).
    static QString dateFormatFromTemplate(const QString& skeleton, const Locale& locale);

private:
    struct Engine;
    void invalidate();
    Engine& engine() const;

    QString pattern_;
    Style dateStyle_ = Style::None;
    Style timeStyle_ = Style::None;
    bool relative_ = false;
    bool lenient_ = false;
    Locale locale_;
    TimeZone zone_;
    std::unique_ptr<Engine> engine_;
};
