#include "Korvane/editing/EmojiImageCache.h"
#include "Korvane/shell/KVNTextDrawing.h"

#include <gtest/gtest.h>

namespace {

QFont emojiFont(int pixelSize)
{
    QFont font(KVNTextDrawing::kColourEmojiFamily);
    font.setPixelSize(pixelSize);
    return font;
}

// 30 px emoji at twice the density: 90 x 90 pixels of 4 bytes, 32,400 bytes an image.
constexpr qint64 kImageBytes = 90 * 90 * 4;

TEST(EmojiImageCacheTest, KeepsImagesWithinItsBytesDroppingTheLeastRecentlyUsed)
{
    EmojiImageCache cache(10 * kImageBytes);
    const QFont font = emojiFont(30);
    const QPixmap first = cache.image(QStringLiteral("😀"), font, 2);
    ASSERT_EQ(first.size(), QSize(90, 90));
    EXPECT_EQ(cache.image(QStringLiteral("😀"), font, 2).cacheKey(), first.cacheKey()) << "drawn once";

    QPixmap last;
    for (int i = 0; i < 30; ++i)
        last = cache.image(QString::number(i), font, 2);
    EXPECT_EQ(cache.cachedBytes(), 10 * kImageBytes);
    EXPECT_EQ(cache.image(QStringLiteral("29"), font, 2).cacheKey(), last.cacheKey()) << "the latest kept";
    EXPECT_NE(cache.image(QStringLiteral("😀"), font, 2).cacheKey(), first.cacheKey()) << "the oldest drawn again";
    EXPECT_LE(cache.cachedBytes(), cache.budgetBytes());
}

TEST(EmojiImageCacheTest, AnImageLargerThanTheBudgetIsDrawnButNotKept)
{
    EmojiImageCache cache(kImageBytes - 1);
    const QPixmap drawn = cache.image(QStringLiteral("😀"), emojiFont(30), 2);
    EXPECT_EQ(drawn.size(), QSize(90, 90));
    EXPECT_EQ(cache.cachedBytes(), 0);
}

// The labels' cache: the picker's largest group on a high-density screen stays within a few
// megabytes instead of keeping every image it ever drew.
TEST(EmojiImageCacheTest, TheSharedCacheStaysWithinAFewMegabytes)
{
    EmojiImageCache& shared = EmojiImageCache::shared();
    EXPECT_LE(shared.budgetBytes(), 8 * 1024 * 1024);
    for (int i = 0; i < 2148; ++i)
        shared.image(QString::number(i), emojiFont(30), 2);
    EXPECT_LE(shared.cachedBytes(), shared.budgetBytes());
    EXPECT_GE(shared.cachedBytes(), shared.budgetBytes() - kImageBytes) << "it still keeps what fits";
}

} // namespace
