/*
 * Fits text to a space by measuring it with the font: one routine shrinks a single line before
 * eliding it, the other fills lines word by word at a fixed size.
 */
#include "platform/ui/FittedText.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>

FittedText FittedText::fit(QFont font, const QString& text, double width, double minimumScale)
{
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // The second test keeps an empty text with a negative width from dividing by zero.
    if (natural > width && natural > 0) {
        const bool pixels = font.pixelSize() > 0;
        const double size = pixels ? font.pixelSize() : font.pointSizeF();
        const double smallest = size * minimumScale;
        // Drawn sizes are rounded to whole pixels, which may round a size back up past the
        // width: a step smaller then, down to the smallest size.
        for (double scaled = std::max(smallest, size * width / natural);;
             scaled = std::max(smallest, scaled - size / 32)) {
            // Cutting off the fraction leans to the smaller side: size 16, width 100 and a natural
            // 125 give 12.8, so 12 pixels.
            if (pixels)
                font.setPixelSize(std::max(1, int(scaled)));
            else
                font.setPointSizeF(std::max(0.1, scaled));
            // At the smallest size the loop ends even if the text is still too wide; the eliding
            // below handles the rest.
            if (scaled <= smallest || QFontMetricsF(font).horizontalAdvance(text) <= width)
                break;
        }
    }
    return {font, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width)};
}

QString FittedText::wrapped(const QFont& font, const QString& text, QSizeF box)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(longer) <= box.width())
            lines.last() = longer;
        else
            lines << word;
    }
    const qsizetype shown = std::max<qsizetype>(1, qsizetype(box.height() / metrics.lineSpacing()));
    // All surplus lines are joined into the last one shown, so it overflows and gets its "…": of
    // five lines with room for two, the last four become one.
    if (lines.size() > shown)
        lines = lines.mid(0, shown - 1) << lines.mid(shown - 1).join(QLatin1Char(' '));
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, box.width());
    return lines.join(QLatin1Char('\n'));
}
