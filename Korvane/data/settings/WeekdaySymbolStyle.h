#pragma once

#include <QStringList>

// Which of a date formatter's weekday lists to use, or a list of the caller's own.
struct WeekdaySymbolStyle {
    enum Form {
        Full = 0,
        Standalone = 1,
        VeryShort = 2,
        Short = 3,
        ShortStandalone = 4,
        VeryShortStandalone = 5,
        Custom = 6,
    };

    WeekdaySymbolStyle(Form form = Full) : form(form) {}
    static WeekdaySymbolStyle custom(QStringList symbols)
    {
        WeekdaySymbolStyle style(Custom);
        style.symbols = std::move(symbols);
        return style;
    }

    Form form;
    QStringList symbols; // Custom only, Sunday first
};
