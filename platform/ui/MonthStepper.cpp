/*
 * Draws a two-part control with a left and a right chevron and reports which half was tapped. A
 * release inside the bounds picks the half, and the choice is readable only while valueChanged is
 * being emitted.
 */
#include "platform/ui/MonthStepper.h"

#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kCornerRadius = 7;
constexpr double kChevronHalfHeight = 6;
constexpr double kChevronDepth = 4;
constexpr double kLineWidth = 2;

QPainterPath chevron(const QPointF& centre, bool pointsLeft)
{
    // The tip lies on one side of the centre and both ends on the other: for a left chevron
    // centred at x = 20 the ends are at 24 and the tip at 16.
    const double tip = pointsLeft ? -kChevronDepth : kChevronDepth;
    QPainterPath path(centre + QPointF(-tip, -kChevronHalfHeight));
    path.lineTo(centre + QPointF(tip, 0));
    path.lineTo(centre + QPointF(-tip, kChevronHalfHeight));
    return path;
}
} // namespace

MonthStepper::MonthStepper(QWidget* parent) : View(parent)
{
    setFrame(QRectF(0, 0, 2 * kSegmentWidth, kHeight));
}

QSize MonthStepper::sizeHint() const
{
    return QSizeF(2 * kSegmentWidth, kHeight).toSize();
}

QRectF MonthStepper::segmentRect(int index) const
{
    // Taken from the actual bounds, so taps and chevrons stay matched when the control is resized.
    const double width = bounds().width() / 2;
    return QRectF(index * width, 0, width, bounds().height());
}

void MonthStepper::tapSegment(int index)
{
    if (index != kPreviousSegment && index != kNextSegment)
        return;
    selected_ = index;
    update();
    emit valueChanged(this);
    // Cleared after the signal, so nothing stays selected and the same half can be tapped
    // repeatedly.
    selected_ = kNoSegment;
    update();
}

void MonthStepper::touchesEnded(const Touch& touch)
{
    if (bounds().contains(touch.location))
        tapSegment(segmentRect(kPreviousSegment).contains(touch.location) ? kPreviousSegment : kNextSegment);
}

void MonthStepper::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = tintColor();
    // Half a pixel inwards, the one-pixel outline lies wholly inside the bounds.
    const QRectF outline = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, kCornerRadius, kCornerRadius);
    painter.drawLine(QPointF(outline.center().x(), outline.top()), QPointF(outline.center().x(), outline.bottom()));
    painter.setPen(QPen(tint, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron(segmentRect(kPreviousSegment).center(), true));
    painter.drawPath(chevron(segmentRect(kNextSegment).center(), false));
}
