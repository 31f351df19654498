/*
 * Applies the runs ColourEmoji finds to each block, whose offsets both sides count from the
 * block's start.
 */
#include "Korvane/shell/ColourEmojiHighlighter.h"

#include "Korvane/shell/ColourEmoji.h"

ColourEmojiHighlighter::ColourEmojiHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ColourEmojiHighlighter::highlightBlock(const QString& text)
{
    for (const QTextLayout::FormatRange& run : ColourEmoji::runs(text))
        setFormat(run.start, run.length, run.format);
}
