/*
 * Paints two rounded bars whose angles are the whole visual state: folding sets them at once,
 * flattening runs them down to zero over time. A flag records which of the two was asked for last,
 * and both a change of direction and the running animation go by it.
 */
#include "Korvane/editing/ButterflyHandleView.h"

#include "platform/ui/ViewAnimation.h"

#include <QPainter>
#include <QPainterPath>

ButterflyHandleView::ButterflyHandleView(QWidget* parent) : View(parent)
{
    setupWings();
}

QColor ButterflyHandleView::wingColor()
{
    // A grey, so the display-P3 and sRGB values are the same.
    static const QColor color = QColor::fromRgbF(0.82f, 0.82f, 0.84f, 1.0f);
    return color;
}

void ButterflyHandleView::setupWings()
{
    // Half the height as radius, 2.5 for a bar 5 high, makes the ends full half circles.
    wingCornerRadius_ = kWingHeight / 2;
    setWingAngles(0, 0);
}

// The wings overlap by 4 points in the middle, where they meet when folded.
QRectF ButterflyHandleView::leftWingFrame() const
{
    // In a view 100 wide the left wing spans 32 to 52 and the right one 48 to 68.
    return QRectF(width() / 2.0 - kWingWidth + 2, height() / 2.0 - 2, kWingWidth, kWingHeight);
}

QRectF ButterflyHandleView::rightWingFrame() const
{
    return QRectF(width() / 2.0 - 2, height() / 2.0 - 2, kWingWidth, kWingHeight);
}

void ButterflyHandleView::setDirection(Direction direction)
{
    direction_ = direction;
    // A new handle counts as spreading, so it stays flat until the first fold.
    if (spreading_)
        setWingAngles(0, 0);
    else
        fold();
}

void ButterflyHandleView::fold()
{
    spreading_ = false;
    // Positive angles turn clockwise. For the bottom direction the left wing turns by 22.5 degrees
    // and the right one by -22.5, which lowers both inner ends into a point facing down.
    const double angle = direction_ == Direction::bottom ? kFoldAngle : -kFoldAngle;
    setWingAngles(angle, -angle);
}

void ButterflyHandleView::flatten()
{
    spreading_ = true;
    const double left = leftAngle_;
    const double right = rightAngle_;
    ViewAnimation::animate(this, kFlattenDuration, [this, left, right](double progress) {
        // A fold during the animation clears the flag, so the remaining steps leave the folded
        // angles alone. Halfway through, a wing that began at 22.5 degrees is at 11.25.
        if (spreading_)
            setWingAngles(left * (1 - progress), right * (1 - progress));
    });
}

void ButterflyHandleView::setWingAngles(double left, double right)
{
    leftAngle_ = left;
    rightAngle_ = right;
    update();
}

void ButterflyHandleView::drawRect(QPainter& painter, const QRectF&)
{
    const auto drawWing = [&](const QRectF& frame, double angle) {
        painter.save();
        // Moves the origin to the wing's centre, so that it turns about its middle.
        painter.translate(frame.center());
        painter.rotate(qRadiansToDegrees(angle));
        QPainterPath wing;
        wing.addRoundedRect(QRectF(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height()),
                            wingCornerRadius_, wingCornerRadius_);
        painter.fillPath(wing, wingColor());
        painter.restore();
    };
    drawWing(leftWingFrame(), leftAngle_);
    drawWing(rightWingFrame(), rightAngle_);
}

void ButterflyHandleView::touchesEnded(const Touch&)
{
    if (tapAction_)
        tapAction_();
}
