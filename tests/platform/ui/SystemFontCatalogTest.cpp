#include "platform/ui/SystemFontCatalog.h"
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

using FontFile = SystemFontCatalog::FontFile;

// The dingbats face of the URW fonts sets no symbol flag, and its Type 1 file even claims
// Latin languages; drawn as its own name it shows pictures, so it is no shift font. Its
// OpenType file, in which fontconfig finds no language, says so for both, whichever comes
// first; a text face in two files stays a text face, and a symbol flag alone suffices.
TEST(SystemFontCatalogTest, ADingbatsFaceIsASymbolFontWhicheverFileSaysSo)
{
    const FontFile dingbatsOpenType{.family = "D050000L",
                                    .style = "Regular",
                                    .fullName = "D050000L",
                                    .writesALanguage = false};
    const FontFile dingbatsType1{.family = "D050000L", .style = "Regular", .fullName = "D050000L-Regu"};
    const FontFile textOpenType{.family = "C059", .style = "Roman", .fullName = "C059 Roman"};
    const FontFile textType1{.family = "C059", .style = "Roman", .fullName = "C059-Roman"};
    const FontFile flagged{.family = "Symbols", .style = "Regular", .symbolFlag = true};
    struct Case {
        const char* order;
        std::vector<FontFile> files;
    };
    const Case cases[] = {
        {"OpenType first", {dingbatsOpenType, dingbatsType1, textOpenType, textType1, flagged}},
        {"Type 1 first", {dingbatsType1, dingbatsOpenType, textType1, textOpenType, flagged}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.order);
        const SystemFontCatalog catalog(test.files);
        EXPECT_EQ(catalog.familyNames(), (QStringList{"D050000L", "C059", "Symbols"}));
        const QStringList dingbats = catalog.fontNamesForFamilyName("D050000L");
        ASSERT_EQ(dingbats.size(), 1) << "one style, one row";
        EXPECT_TRUE(catalog.isSymbolFont(dingbats.first()));
        const QStringList text = catalog.fontNamesForFamilyName("C059");
        ASSERT_EQ(text.size(), 1);
        EXPECT_FALSE(catalog.isSymbolFont(text.first()));
        EXPECT_EQ(catalog.fontNamesForFamilyName("Symbols"), QStringList{"Symbols Regular"})
            << "a face without a full name is called by its family and style";
        EXPECT_TRUE(catalog.isSymbolFont("Symbols Regular"));
    }
}

}
