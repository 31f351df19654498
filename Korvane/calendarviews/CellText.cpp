#include "Korvane/calendarviews/CellText.h"

#include <QPainter>

#include <algorithm>

CellText::CellText(const QFont& base, int pixels, bool bold, double minimumScale)
    : font_(base), minimumScale_(minimumScale)
{
    font_.setPixelSize(pixels);
    font_.setBold(bold);
}

void CellText::setText(const QString& text)
{
    text_ = text;
    fit();
}

void CellText::setFrame(const QRect& frame)
{
    frame_ = frame;
    fit();
}

void CellText::fit()
{
    // A pixel kept free at each side: the smoothed edges of the outer glyphs are drawn
    // whole, not clipped at the frame.
    fitted_ = FittedText::fit(font_, text_, std::max(0, frame_.width() - 2), minimumScale_);
}

void CellText::draw(QPainter& painter) const
{
    if (text_.isEmpty())
        return;
    painter.save();
    painter.setClipRect(frame_, Qt::IntersectClip);
    painter.setFont(fitted_.font);
    painter.setPen(color_);
    painter.drawText(frame_, Qt::AlignCenter, fitted_.text);
    painter.restore();
}
