#include "Korvane/shell/StyleManager.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/SystemColor.h"

namespace {
const QString kShiftFontNameKey = QStringLiteral("shiftFontName");
// An older version offered the emoji font for shift names; it cannot draw them.
const QString kEmojiFontName = QStringLiteral("AppleColorEmoji");

double sizeFor(double small, double medium, double large)
{
    switch (UserDefaultsRepository::shared().textSize()) {
    case CalendarFontSize::small: return small;
    case CalendarFontSize::medium: return medium;
    case CalendarFontSize::large: return large;
    }
    return medium;
}
}

StyleManager& StyleManager::shared()
{
    static struct Loaded {
        Loaded() { manager.loadShiftFontName(); }
        StyleManager manager;
    } shared;
    return shared.manager;
}

void StyleManager::setShiftFontName(const QString& name)
{
    shiftFontName_ = name;
    UserDefaults::standardUserDefaults().setString(kShiftFontNameKey, name);
}

void StyleManager::loadShiftFontName()
{
    const auto stored = UserDefaults::standardUserDefaults().stringForKey(kShiftFontNameKey);
    if (stored && *stored != kEmojiFontName)
        shiftFontName_ = *stored; // already saved: a start writes no settings
    else
        setShiftFontName(KVNAppUtil::isJapaneseLanguage() ? QStringLiteral("HiraMaruProN-W4")
                                                          : QStringLiteral("Helvetica"));
}

QColor StyleManager::colorAtWeekDay(qint64 weekday)
{
    switch (weekday) {
    case 1: return SystemColor::systemRed();
    case 7: return SystemColor::systemBlue();
    default: return SystemColor::label();
    }
}

QColor StyleManager::weekdayColorWith(Date date)
{
    return colorAtWeekDay(DateUtil::weekdayIndex(date) + 1);
}

double StyleManager::calendarShiftNameFontSize()
{
    return sizeFor(14, 16, 18);
}

double StyleManager::calendarDayFontSize()
{
    return sizeFor(10, 12, 14);
}

double StyleManager::dateLabelFontSize()
{
    return sizeFor(16, 18, 20);
}
