/*
 * Paints the dialog card's background, border and separator, looking the colours up at each paint.
 */
#include "Korvane/DatePickerDialog/DatePickerCardView.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPainterPath>

DatePickerCardView::DatePickerCardView(double cornerRadius, double buttonRowHeight, QWidget* parent)
    : View(parent), buttonRowHeight_(buttonRowHeight)
{
    setCornerRadius(cornerRadius);
}

void DatePickerCardView::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF area = bounds();
    const double radius = cornerRadius();
    QPainterPath shape;
    // The half-pixel inset centres the 1-wide pen inside the bounds, so the border is not cut off
    // at the edges.
    shape.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, SystemColor::secondarySystemBackground());
    painter.setPen(QPen(SystemColor::separator(), 1));
    painter.drawPath(shape);
    // With a height of 427 and a row of 50, the line fills 376 to 377, directly above the buttons.
    const double separatorTop = area.height() - buttonRowHeight_ - 1;
    painter.fillRect(QRectF(0, separatorTop, area.width(), 1), SystemColor::separator());
}
