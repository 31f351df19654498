#include "Korvane/shell/KVNTextDrawing.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace {
// Sizes are in points of the phone (one device-independent pixel each).
QFont fontNamed(const QString& name, float size, const QPaintDevice* device)
{
    QFont font(name);
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    font.setPointSizeF(std::max(0.1, size * 72.0 / dpi));
    return font;
}

double lineX(const QRectF& rect, double lineWidth, quint8 alignment)
{
    if (lineWidth > rect.width())
        return rect.left();
    switch (alignment) {
    case KVNTextDrawing::Right: return rect.right() - lineWidth;
    case KVNTextDrawing::Centered: return rect.left() + (rect.width() - lineWidth) / 2;
    default: return rect.left();
    }
}
}

void KVNTextDrawing::kvn_drawString(QPainter& context, const QString& string, const QRectF& rect, float fontSize,
                                    const QString& fontName, const QColor& color, quint8 alignment, double lineHeight)
{
    if (string.isNull())
        return;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    const QFont font = fontNamed(fontName, fontSize, context.device());
    const QFontMetricsF metrics(font, context.device());
    context.save();
    context.setFont(font);
    context.setPen(color);
    context.setClipRect(QRectF(rect.left(), rect.top() - 1e5, rect.width(), rect.height() + 2e5), Qt::IntersectClip);
    const QStringList lines = string.split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        if ((i + 1) * lineHeight > rect.height() + 1e-6)
            break;
        const double baseline = rect.bottom() - (i + 1) * lineHeight + metrics.descent();
        context.drawText(QPointF(lineX(rect, metrics.horizontalAdvance(lines[i]), alignment), baseline), lines[i]);
    }
    context.restore();
}
