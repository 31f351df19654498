/*
 * Finds emoji by walking the text one grapheme cluster at a time, so a sequence of several code
 * points is judged whole. runs feeds labelMarkup, which alternates plain stretches with emoji
 * spans.
 */
#include "Korvane/shell/ColourEmoji.h"

#include "Korvane/shell/KVNTextDrawing.h"
#include "platform/foundation/EmojiCluster.h"

#include <QTextBoundaryFinder>

QTextCharFormat ColourEmoji::format()
{
    QTextCharFormat emoji;
    emoji.setFontFamilies(QStringList{KVNTextDrawing::kColourEmojiFamily});
    return emoji;
}

QList<QTextLayout::FormatRange> ColourEmoji::runs(const QString& text)
{
    QList<QTextLayout::FormatRange> found;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = clusters.toNextBoundary(); end != -1;
         start = end, end = clusters.toNextBoundary()) {
        if (!EmojiCluster::isEmoji(QStringView(text).sliced(start, end - start)))
            continue;
        // A cluster that begins where the last run ends extends it: clusters at 3 and 5, each two
        // units long, give one run of length 4.
        if (!found.isEmpty() && found.last().start + found.last().length == start)
            found.last().length += int(end - start);
        else
            found.append({int(start), int(end - start), format()});
    }
    return found;
}

QString ColourEmoji::labelMarkup(const QString& text)
{
    if (text.isEmpty())
        return {};
    const auto escaped = [](const QString& part) {
        // Escaping comes first; done afterwards it would turn the inserted <br> into visible text.
        return part.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    };
    QString markup = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    qsizetype done = 0;
    for (const QTextLayout::FormatRange& run : runs(text)) {
        markup += escaped(text.mid(done, run.start - done));
        markup += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                      .arg(KVNTextDrawing::kColourEmojiFamily, escaped(text.mid(run.start, run.length)));
        done = run.start + run.length;
    }
    return markup + escaped(text.mid(done)) + QStringLiteral("</span>");
}
