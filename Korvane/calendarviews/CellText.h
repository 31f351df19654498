#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// A text a cell draws itself, centred in its frame, as a label would show it: a grid that
// makes a screenful of cells in one frame cannot afford a widget for each of their texts.
class CellText {
public:
    // A font of the pixel size, bold or not, made from the cell's own font.
    CellText(const QFont& base, int pixels, bool bold, bool wraps);

    const QString& text() const { return text_; }
    QColor color() const { return color_; }
    const QFont& font() const { return font_; }
    QRect frame() const { return frame_; }
    // Breaks at spaces onto further lines; a word wider than the frame is cut at its sides.
    bool wraps() const { return wraps_; }

    void setText(const QString& text) { text_ = text; }
    void setColor(const QColor& color) { color_ = color; }
    void setFrame(const QRect& frame) { frame_ = frame; }

    // Drawn in the frame, never outside it.
    void draw(QPainter& painter) const;

private:
    QFont font_;
    QString text_;
    QColor color_;
    QRect frame_;
    bool wraps_;
};
