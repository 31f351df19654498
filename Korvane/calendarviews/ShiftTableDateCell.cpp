/*
 * Paints a day number above its weekday and supplies the separator lines that the table's other
 * cells draw too. setDay stores the texts and colours, layoutSubviews divides the height, and
 * drawRect paints the result.
 */
#include "Korvane/calendarviews/ShiftTableDateCell.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>

namespace {
constexpr int kDayPixels = 15;
constexpr int kWeekdayPixels = 11;
} // namespace

void ShiftTableDateCell::drawGridLines(QPainter& painter, const QRectF& bounds)
{
    painter.setPen(QPen(SystemColor::separator(), 1));
    // A one-point pen is centred on its path, so half a point inside the edge keeps the whole line
    // within the cell: at width 45 it covers 44 to 45.
    painter.drawLine(QPointF(bounds.right() - 0.5, 0), QPointF(bounds.right() - 0.5, bounds.bottom()));
    painter.drawLine(QPointF(0, bounds.bottom() - 0.5), QPointF(bounds.right(), bounds.bottom() - 0.5));
}

ShiftTableDateCell::ShiftTableDateCell()
    : dayLabel_(font(), kDayPixels, true), dayOfWeekLabel_(font(), kWeekdayPixels, false)
{
}

void ShiftTableDateCell::setDay(const QString& day, const QColor& dayColor, const QString& dayOfWeek,
                                const QColor& dayOfWeekColor)
{
    dayLabel_.setText(day);
    dayLabel_.setColor(dayColor);
    dayOfWeekLabel_.setText(dayOfWeek);
    dayOfWeekLabel_.setColor(dayOfWeekColor);
    update();
}

void ShiftTableDateCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRect all = rect();
    // Multiplying before dividing keeps the integer split exact: at height 45 the number takes 2
    // to 27 and the weekday 27 to 43.
    dayLabel_.setFrame(QRect(0, 2, all.width(), all.height() * 3 / 5 - 2));
    dayOfWeekLabel_.setFrame(QRect(0, all.height() * 3 / 5, all.width(), all.height() * 2 / 5 - 2));
}

void ShiftTableDateCell::drawRect(QPainter& painter, const QRectF&)
{
    dayLabel_.draw(painter);
    dayOfWeekLabel_.draw(painter);
    drawGridLines(painter, bounds());
}
