/*
 * Turns a stored integer back into a text size by searching the cases.
 */
#include "Korvane/data/settings/CalendarFontSize.h"

std::optional<CalendarFontSize> CalendarFontSize::fromRawValue(qint64 rawValue)
{
    for (CalendarFontSize size : allCases())
        if (size.rawValue() == rawValue)
            return size;
    return std::nullopt;
}
