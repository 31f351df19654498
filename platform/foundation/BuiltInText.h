#pragma once

#include "platform/foundation/Bundle.h"

#include <QString>

#include <array>
#include <cstddef>

// The few texts the platform shows itself, in the two languages the bundle is localized in:
// one table per area, each row a key with its English and Japanese text.
template <class Key>
struct BuiltInText {
    Key key;
    const char* english;
    const char* japanese;
};

// The key's text in the bundle's language; empty for a key the table lacks.
template <class Key, std::size_t N>
QString builtInText(const std::array<BuiltInText<Key>, N>& table, Key key)
{
    const bool japanese = Bundle::localizationLanguage() == QLatin1String("ja");
    for (const BuiltInText<Key>& entry : table) {
        if (entry.key == key)
            return QString::fromUtf8(japanese ? entry.japanese : entry.english);
    }
    return {};
}
