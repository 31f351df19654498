/*
 * Converts the appearance setting to and from its stored text, matching case exactly.
 */
#include "Korvane/data/settings/Theme.h"

#include <QHashFunctions>

std::optional<Theme> Theme::fromRawValue(const QString& rawValue)
{
    for (Theme theme : allCases())
        if (theme.rawValue() == rawValue)
            return theme;
    return std::nullopt;
}

QString Theme::rawValue() const
{
    switch (value_) {
    case system: return QStringLiteral("System");
    case light: return QStringLiteral("Light");
    case dark: return QStringLiteral("Dark");
    }
    return {};
}

size_t qHash(Theme theme, size_t seed)
{
    // Equal themes have equal texts, so the hash agrees with comparison.
    return qHash(theme.rawValue(), seed);
}
