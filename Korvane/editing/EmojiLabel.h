#pragma once

#include <QLabel>

// A centred emoji in the colour emoji font. Plain fonts carry black glyphs for many
// emoji (✈, ☀, ❤) that the font fallback would otherwise pick.
class EmojiLabel : public QLabel {
    Q_OBJECT
public:
    static inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

    EmojiLabel(int pixelSize, QWidget* parent);
};
