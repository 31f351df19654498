/*
 * Runs a table of single clusters through EmojiCluster::isEmoji and names the failing row.
 */
#include "platform/foundation/EmojiCluster.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(EmojiClusterTest, PicturesWithColoursOfTheirOwnAreEmojiSymbolsInTextPresentationAreNot)
{
    // The heart appears twice: U+2764 alone is not an emoji, but followed by the variation
    // selector U+FE0F it is. A check of the first code point alone cannot pass both rows.
    const struct {
        const char* name;
        QString cluster;
        bool emoji;
    } cases[] = {
        {"tooth", QStringLiteral("🦷"), true},
        {"heart asking for emoji presentation", QStringLiteral("\u2764\uFE0F"), true},
        {"family joined by zero-width joiners", QStringLiteral("👨\u200D👩\u200D👧"), true},
        {"thumbs up with a skin tone", QStringLiteral("👍🏽"), true},
        {"heart in text presentation", QStringLiteral("\u2764"), false},
        {"black star", QStringLiteral("★"), false},
        {"digit", QStringLiteral("1"), false},
        {"letter", QStringLiteral("A"), false},
        {"kanji", QStringLiteral("日"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmojiCluster::isEmoji(c.cluster), c.emoji) << c.name;
}

}
