#include "platform/ui/FittedText.h"

#include <QFontMetricsF>

#include <algorithm>

FittedText FittedText::fit(QFont font, const QString& text, double width, double minimumScale)
{
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width && natural > 0) {
        const double scale = std::max(minimumScale, width / natural);
        font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    }
    return {font, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width)};
}
