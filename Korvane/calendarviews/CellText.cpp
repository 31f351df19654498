#include "Korvane/calendarviews/CellText.h"

#include <QPainter>

CellText::CellText(const QFont& base, int pixels, bool bold, bool wraps) : font_(base), wraps_(wraps)
{
    font_.setPixelSize(pixels);
    font_.setBold(bold);
}

void CellText::draw(QPainter& painter) const
{
    if (text_.isEmpty())
        return;
    painter.save();
    painter.setClipRect(frame_, Qt::IntersectClip);
    painter.setFont(font_);
    painter.setPen(color_);
    painter.drawText(frame_, Qt::AlignCenter | (wraps_ ? Qt::TextWordWrap : 0), text_);
    painter.restore();
}
