#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class QFont;

// The month grid's text routine. Lines are placed from the rectangle's lower edge
// upwards, each exactly lineHeight apart, as the grid's rectangles expect: the first
// line's baseline lies lineHeight minus the font's descent above the lower edge, and
// only the lines whose height fits in the rectangle are drawn. Lines never wrap; a line
// wider than the rectangle starts at its left edge and is cut at its right edge.
// Each line is drawn once into an image that later draws of the same line copy.
class KVNTextDrawing {
public:
    enum Alignment : quint8 { Left = 0, Right = 1, Centered = 2, Justified = 3, Natural = 4 };
    // Emoji are drawn in this font wherever they appear, so they show in colour.
    static inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

    // The font of that name, as the font list offers it: a face's full name or a family.
    static QFont fontNamed(const QString& fontName);
    // The font the routine draws with: size in the phone's points on that device.
    static QFont fontWithName(const QString& fontName, float fontSize, const QPaintDevice* device);

    // A null string draws nothing.
    static void kvn_drawString(QPainter& context, const QString& string, const QRectF& rect, float fontSize,
                               const QString& fontName, const QColor& color, quint8 alignment, double lineHeight);
};
