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

namespace {

// The dingbats face of the URW fonts sets no symbol flag, and one of its files even claims
// Latin languages; drawn as its own name it shows pictures, so it is no shift font.
TEST(SystemFontCatalogTest, ADingbatsFaceIsASymbolFontWhicheverFileSaysSo)
{
    const FontCatalog& catalog = FontCatalog::system();
    const QStringList names = catalog.fontNamesForFamilyName(QStringLiteral("D050000L"));
    if (names.isEmpty())
        GTEST_SKIP() << "the URW dingbats face is not installed";
    for (const QString& name : names)
        EXPECT_TRUE(catalog.isSymbolFont(name)) << name.toStdString();
    for (const QString& name : catalog.fontNamesForFamilyName(QStringLiteral("C059")))
        EXPECT_FALSE(catalog.isSymbolFont(name)) << name.toStdString();
}

}
