#pragma once

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QString>

// Emoji drawn once per size into an image, kept for the next draw: colour-emoji glyphs are
// bitmaps the font engine decodes anew each time it measures or draws one. The images kept
// are bounded by their bytes, the least recently used going first, since one image of a
// large emoji on a high-density screen weighs as much as hundreds of small ones.
class EmojiImageCache {
public:
    // A few screenfuls of the picker's grid at twice the density.
    static constexpr qint64 kDefaultBudgetBytes = 4 * 1024 * 1024;

    explicit EmojiImageCache(qint64 budgetBytes = kDefaultBudgetBytes);

    // The cache every emoji label draws from.
    static EmojiImageCache& shared();

    // The emoji in the font, centred in a transparent square one and a half times the
    // font's pixel size, at the given device pixel ratio.
    QPixmap image(const QString& emoji, const QFont& font, qreal scale);

    qint64 budgetBytes() const { return images_.maxCost(); }
    qint64 cachedBytes() const { return images_.totalCost(); }

private:
    QCache<QString, QPixmap> images_;
};
