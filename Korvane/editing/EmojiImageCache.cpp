/*
 * Looks an emoji up by size, scale and text, and draws and stores it on a miss. Callers get a
 * pixmap of their own, which stays valid when the cache evicts its copy.
 */
#include "Korvane/editing/EmojiImageCache.h"

#include <QPainter>

#include <memory>

namespace {
QPixmap drawnEmoji(const QString& emoji, const QFont& font, qreal scale)
{
    // The font must be sized in pixels, as pixelSize() is -1 for one sized in points. A size of 32
    // gives a side of 48, which at scale 2 is 96 by 96 pixels or, at 32 bits each, 36864 bytes.
    const int side = font.pixelSize() * 3 / 2;
    QPixmap image(QSize(side, side) * scale);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, emoji);
    return image;
}

qint64 bytesOf(const QPixmap& image)
{
    return qint64(image.width()) * image.height() * image.depth() / 8;
}
} // namespace

EmojiImageCache::EmojiImageCache(qint64 budgetBytes) : images_(budgetBytes) {}

EmojiImageCache& EmojiImageCache::shared()
{
    static EmojiImageCache cache;
    return cache;
}

QPixmap EmojiImageCache::image(const QString& emoji, const QFont& font, qreal scale)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(font.pixelSize()).arg(scale).arg(emoji);
    if (const QPixmap* found = images_.object(key))
        return *found;
    // Held apart from the cached copy, which insert may delete at once.
    const QPixmap drawn = drawnEmoji(emoji, font, scale);
    // An image larger than the whole budget is drawn for this once and not kept.
    images_.insert(key, std::make_unique<QPixmap>(drawn).release(), bytesOf(drawn));
    return drawn;
}
