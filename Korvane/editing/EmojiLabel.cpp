#include "Korvane/editing/EmojiLabel.h"

#include "Korvane/editing/EmojiImageCache.h"
#include "Korvane/shell/KVNTextDrawing.h"

#include <QPainter>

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
    const QPixmap image = EmojiImageCache::shared().image(text_, font(), devicePixelRatioF());
    QRectF target(QPointF(), image.deviceIndependentSize());
    target.moveCenter(QRectF(rect()).center());
    QPainter(this).drawPixmap(target.topLeft(), image);
}
