#pragma once

#include "platform/foundation/Date.h"

#include <QColor>
#include <QString>

class FontCatalog;

// The calendar's typographic and colour choices: the font of shift names (a user
// setting), the colours of weekday names and day numbers, and the point sizes that
// follow the text-size setting.
class StyleManager {
public:
    // The font name before loading is empty; shared() loads it.
    StyleManager() = default;
    static StyleManager& shared();

    QString shiftFontName() const { return shiftFontName_; }
    // The user's choice, written to the settings file at once (a refusal is told, see
    // SettingsFile).
    void setShiftFontName(const QString& name);
    // The stored font, or the language's default when none (or the emoji font, or an older
    // default the catalogue lacks) is stored: the face the catalogue draws sans-serif text in
    // for Japanese or for any other language. The result is written back so the key always
    // names the font in use.
    void loadShiftFontName(const FontCatalog& catalog);

    // Weekday number 1 = Sunday (red) ... 7 = Saturday (blue); others the label colour.
    static QColor colorAtWeekDay(qint64 weekday);
    static QColor weekdayColorWith(Date date);

    // Sizes in points for the shared settings' text size, read at each call.
    static double calendarShiftNameFontSize();
    static double calendarDayFontSize();
    static double dateLabelFontSize();

private:
    void rememberShiftFontName(const QString& name);
    static bool isMissingOlderDefault(const QString& name, const FontCatalog& catalog);
    QString shiftFontName_;
};
