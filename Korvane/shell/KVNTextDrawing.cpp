#include "Korvane/shell/KVNTextDrawing.h"

#include "Korvane/shell/ColourEmoji.h"
#include "platform/ui/FontCatalog.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <mutex>

namespace {

// One line drawn once into an image, with where its baseline origin lies in it.
struct RenderedLine {
    QImage image;
    QPointF origin;
    double advance;
};

// Colour emoji come from bitmap fonts whose glyphs the font engine decodes anew on
// every draw; a month grid draws the same few lines again and again, so each line is
// drawn once into an image and then copied.
RenderedLine renderedLine(const QString& line, const QFont& font, const QFontMetricsF& metrics, const QColor& color,
                          qreal scale)
{
    static std::mutex mutex;
    static QCache<QString, RenderedLine> cache(512);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.key(), color.name(QColor::HexArgb)).arg(scale).arg(line);
    std::lock_guard lock(mutex);
    if (const RenderedLine* found = cache.object(key))
        return *found;
    QTextLayout layout(line, font);
    layout.setFormats(ColourEmoji::runs(line));
    layout.beginLayout();
    QTextLine laidOut = layout.createLine();
    layout.endLayout();
    laidOut.setPosition(QPointF(0, -laidOut.ascent()));
    const double advance = laidOut.horizontalAdvance();
    const QRectF box = metrics.boundingRect(line)
                           .united(QRectF(0, -laidOut.ascent(), advance, laidOut.height()))
                           .adjusted(-1, -1, 1, 1);
    auto rendered = new RenderedLine{
        QImage((box.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied), -box.topLeft(),
        advance};
    rendered->image.setDevicePixelRatio(scale);
    rendered->image.fill(Qt::transparent);
    QPainter painter(&rendered->image);
    painter.setPen(color);
    layout.draw(&painter, rendered->origin);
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

// The lines of `text`: CR LF, CR, LF, LINE SEPARATOR and PARAGRAPH SEPARATOR each end one.
// Split by hand: a regular expression's first use compiles it, in the first month's draw.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != u'\u2028' && c != u'\u2029')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}
}

// A face's full name as the font list offers it ("C059 Bold") is that face; any other
// name is taken as a family. Resolved once per name: drawing asks for the same few again
// and again.
QFont KVNTextDrawing::fontNamed(const QString& fontName)
{
    static std::mutex mutex;
    static QHash<QString, QFont> fonts;
    std::lock_guard lock(mutex);
    if (const auto found = fonts.constFind(fontName); found != fonts.constEnd())
        return *found;
    const QFont font = FontCatalog::system().fontWithName(fontName, 12).value_or(QFont(fontName));
    fonts.insert(fontName, font);
    return font;
}

// Sizes are in points of the phone (one device-independent pixel each).
QFont KVNTextDrawing::fontWithName(const QString& fontName, float fontSize, const QPaintDevice* device)
{
    QFont font = fontNamed(fontName);
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    font.setPointSizeF(std::max(0.1, fontSize * 72.0 / dpi));
    return font;
}

void KVNTextDrawing::kvn_drawString(QPainter& context, const QString& string, const QRectF& rect, float fontSize,
                                    const QString& fontName, const QColor& color, quint8 alignment, double lineHeight)
{
    if (string.isNull())
        return;
    const QFont font = fontWithName(fontName, fontSize, context.device());
    const QFontMetricsF metrics(font, context.device());
    context.save();
    context.setClipRect(QRectF(rect.left(), rect.top() - 1e5, rect.width(), rect.height() + 2e5), Qt::IntersectClip);
    const QStringList lines = linesOf(string);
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
