#include "Korvane/shell/KVNTextDrawing.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <mutex>

namespace {
// Sizes are in points of the phone (one device-independent pixel each).
QFont fontNamed(const QString& name, float size, const QPaintDevice* device)
{
    QFont font(name);
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    font.setPointSizeF(std::max(0.1, size * 72.0 / dpi));
    return font;
}

// One line drawn once into an image, with where its baseline origin lies in it.
struct RenderedLine {
    QImage image;
    QPointF origin;
    double advance;
};

// Colour emoji come from bitmap fonts whose glyphs the font engine decodes anew on
// every draw; a month grid draws the same few lines again and again, so each line is
// drawn once into an image and then copied.
RenderedLine renderedLine(const QString& line, const QFont& font, const QFontMetricsF& metrics,
                                 const QColor& color, qreal scale)
{
    static std::mutex mutex;
    static QCache<QString, RenderedLine> cache(512);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.key(), color.name(QColor::HexArgb)).arg(scale).arg(line);
    std::lock_guard lock(mutex);
    if (const RenderedLine* found = cache.object(key))
        return *found;
    const QRectF box = metrics.boundingRect(line).united(
        QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(line), metrics.ascent() + metrics.descent())).adjusted(-1, -1, 1, 1);
    auto rendered = new RenderedLine{QImage((box.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied),
                                      -box.topLeft(), metrics.horizontalAdvance(line)};
    rendered->image.setDevicePixelRatio(scale);
    rendered->image.fill(Qt::transparent);
    QPainter painter(&rendered->image);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rendered->origin, line);
    painter.end();
    cache.insert(key, rendered);
    return *rendered;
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
    context.setClipRect(QRectF(rect.left(), rect.top() - 1e5, rect.width(), rect.height() + 2e5), Qt::IntersectClip);
    const QStringList lines = string.split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        if ((i + 1) * lineHeight > rect.height() + 1e-6)
            break;
        if (lines[i].isEmpty())
            continue;
        const double baseline = rect.bottom() - (i + 1) * lineHeight + metrics.descent();
        const qreal scale = context.device() ? context.device()->devicePixelRatioF() : 1.0;
        const RenderedLine rendered = renderedLine(lines[i], font, metrics, color, scale);
        const QPointF origin(lineX(rect, rendered.advance, alignment), baseline);
        context.drawImage(origin - rendered.origin, rendered.image);
    }
    context.restore();
}
