#pragma once

#include "platform/foundation/Locale.h"

#include <QString>

#include <memory>

// Numbers to text in a locale's own way: plain ("1234"), decimal with grouping
// ("1,234.5") or as an ordinal word ("2nd", "第2"). A new formatter is plain and
// uses the current locale. Copies are independent; one formatter is safe to share
// between threads.
class NumberFormatter {
public:
    // Raw values are stable so that callers may keep a style as a plain number.
    enum class Style { None = 0, Decimal = 1, Ordinal = 6 };

    NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    ~NumberFormatter();

    Style numberStyle() const { return style_; }
    void setNumberStyle(Style style);
    Locale locale() const { return locale_; }
    void setLocale(const Locale& locale);

    QString stringFromNumber(double number) const;

private:
    struct Engine;
    void invalidate();

    Style style_ = Style::None;
    Locale locale_;
    std::unique_ptr<Engine> engine_;
};
