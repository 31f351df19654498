#include "Korvane/editing/EmojiLabel.h"
#include "Korvane/shell/KVNTextDrawing.h"

#include <QCache>
#include <QPainter>

#include <QPixmap>
#include <memory>

namespace {
// Every emoji of the picker at its two sizes fits, with room to spare.
constexpr int kCachedImages = 8192;

// The emoji drawn once into an image of the label's height, square, transparent around it.
QPixmap emojiImage(const QString& emoji, const QFont& font, qreal scale)
{
    static QCache<QString, QPixmap> cache(kCachedImages);
    const QString key = QStringLiteral("%1|%2|%3").arg(font.pixelSize()).arg(scale).arg(emoji);
    if (const QPixmap* found = cache.object(key))
        return *found;
    const int side = font.pixelSize() * 3 / 2;
    auto image = std::make_unique<QPixmap>(QSize(side, side) * scale);
    image->setDevicePixelRatio(scale);
    image->fill(Qt::transparent);
    QPainter painter(image.get());
    painter.setFont(font);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, emoji);
    painter.end();
    const QPixmap drawn = *image;
    cache.insert(key, image.release());
    return drawn;
}
} // namespace

EmojiLabel::EmojiLabel(int pixelSize, QWidget* parent) : QWidget(parent)
{
    QFont emojiFont = font();
    emojiFont.setFamily(KVNTextDrawing::kColourEmojiFamily);
    emojiFont.setPixelSize(pixelSize);
    // Every emoji on offer is in the colour font. Without merging, a keycap ("1️⃣") is shaped
    // as one run of it instead of a digit from a text font beside a lone keycap frame.
    emojiFont.setStyleStrategy(QFont::NoFontMerging);
    setFont(emojiFont);
}

void EmojiLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void EmojiLabel::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    const QPixmap image = emojiImage(text_, font(), devicePixelRatioF());
    QRectF target(QPointF(), image.deviceIndependentSize());
    target.moveCenter(QRectF(rect()).center());
    QPainter(this).drawPixmap(target.topLeft(), image);
}
