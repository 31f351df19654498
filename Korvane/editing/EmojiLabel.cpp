#include "Korvane/editing/EmojiLabel.h"

EmojiLabel::EmojiLabel(int pixelSize, QWidget* parent) : QLabel(parent)
{
    QFont emojiFont = font();
    emojiFont.setFamily(kColourEmojiFamily);
    emojiFont.setPixelSize(pixelSize);
    setFont(emojiFont);
    setAlignment(Qt::AlignCenter);
}
