#include "Korvane/shell/StyleManager.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/settings/SettingsFile.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/SystemColor.h"

namespace {
const QString kShiftFontNameKey = QStringLiteral("shiftFontName");
// An older version offered the emoji font for shift names; it cannot draw them.
const QString kEmojiFontName = QStringLiteral("AppleColorEmoji");
const QString kOlderDefaultFontName = QStringLiteral("Helvetica");
const QString kOlderJapaneseDefaultFontName = QStringLiteral("HiraMaruProN-W4");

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
        Loaded() { manager.loadShiftFontName(FontCatalog::system()); }
        StyleManager manager;
    } shared;
    return shared.manager;
}

void StyleManager::setShiftFontName(const QString& name)
{
    shiftFontName_ = name;
    SettingsFile::save([&name](UserDefaults& defaults) { defaults.setString(kShiftFontNameKey, name); });
}

void StyleManager::loadShiftFontName(const FontCatalog& catalog)
{
    const auto stored = UserDefaults::standardUserDefaults().stringForKey(kShiftFontNameKey);
    if (stored && *stored != kEmojiFontName && !isMissingOlderDefault(*stored, catalog))
        shiftFontName_ = *stored; // already saved: a start writes no settings
    else
        rememberShiftFontName(
            catalog.sansSerifFontName(KVNAppUtil::isJapaneseLanguage() ? QStringLiteral("ja") : QString()));
}

// The start's own choice, written with the start's other settings; nothing the user did
// is at stake when it cannot be.
void StyleManager::rememberShiftFontName(const QString& name)
{
    shiftFontName_ = name;
    UserDefaults::standardUserDefaults().setString(kShiftFontNameKey, name);
}

// Older versions stored these as the default without the system having them: the font list
// checked no row and the calendar drew in a fallback. A font the user chose stays, even when
// it is gone.
bool StyleManager::isMissingOlderDefault(const QString& name, const FontCatalog& catalog)
{
    return (name == kOlderDefaultFontName || name == kOlderJapaneseDefaultFontName)
        && !catalog.fontWithName(name, 12).has_value();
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
