#include "platform/ui/FontCatalog.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QSet>

namespace {

// The machine's own fonts: a face installed in several formats is still one row to pick.
TEST(SystemFontCatalogTest, EachStyleOfAFamilyIsListedOnce)
{
    const FontCatalog& catalog = FontCatalog::system();
    ASSERT_FALSE(catalog.familyNames().isEmpty());
    for (const QString& family : catalog.familyNames()) {
        QSet<QString> styles;
        for (const QString& name : catalog.fontNamesForFamilyName(family)) {
            const std::optional<QFont> font = catalog.fontWithName(name, 12);
            if (!font)
                continue;
            EXPECT_FALSE(styles.contains(font->styleName()))
                << name.toStdString() << " repeats a style of " << family.toStdString();
            styles.insert(font->styleName());
        }
    }
}

}
