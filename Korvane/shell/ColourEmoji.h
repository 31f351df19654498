#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

// Emoji in colour wherever text is shown, whether picked or typed. Plain fonts carry black
// glyphs for ✈, ☀, ❤ and more, which the font fallback would pick even when the text asks
// for emoji presentation (U+FE0F); so every run of clusters that shows as a colour emoji
// (EmojiCluster) asks for the colour-emoji font (KVNTextDrawing::kColourEmojiFamily) first, and the rest keeps its own
// font.
class ColourEmoji {
public:
    // What an emoji run is drawn with: only the family changes, size and weight stay the text's.
    static QTextCharFormat format();
    // The emoji runs of a text, neighbouring clusters joined into one run.
    static QList<QTextLayout::FormatRange> runs(const QString& text);
    // The text as a label's markup: escaped, its spaces and lines kept, its emoji runs in the
    // colour-emoji font. An empty text gives an empty markup.
    static QString labelMarkup(const QString& text);
};
