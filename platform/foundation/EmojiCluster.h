#pragma once

#include <QStringView>

// Which grapheme clusters a screen shows as colour emoji: pictures with colours of their
// own, drawn from a colour-emoji font rather than in a text colour.
class EmojiCluster {
public:
    // It asks for emoji presentation (U+FE0F), its first character is an emoji by default,
    // or it joins pictographs (U+200D).
    static bool isEmoji(QStringView cluster);
};
