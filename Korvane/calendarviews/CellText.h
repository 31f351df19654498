#pragma once

#include "platform/ui/FittedText.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// A text a cell draws itself, centred in its frame on one line, as a label would show it: a
// grid that makes a screenful of cells in one frame cannot afford a widget for each of their
// texts. A text too wide for the frame is drawn smaller, down to its minimum scale, and only
// then elided with "…".
class CellText {
public:
    // A font of the pixel size, bold or not, made from the cell's own font.
    CellText(const QFont& base, int pixels, bool bold, double minimumScale = 1);

    const QString& text() const { return text_; }
    QColor color() const { return color_; }
    const QFont& font() const { return font_; }
    QRect frame() const { return frame_; }
    // The text and font as drawn in the frame.
    const FittedText& fitted() const { return fitted_; }

    void setText(const QString& text);
    void setColor(const QColor& color) { color_ = color; }
    void setFrame(const QRect& frame);

    // Drawn in the frame, never outside it.
    void draw(QPainter& painter) const;

private:
    void fit();

    QFont font_;
    QString text_;
    QColor color_;
    QRect frame_;
    double minimumScale_;
    // Fitted when the text or the frame changes, not on each paint of a drag.
    FittedText fitted_;
};
