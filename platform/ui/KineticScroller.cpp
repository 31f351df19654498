/*
 * Turns press, move and release events into scroll bar values, then lets the content run on after
 * release. A press records the finger and the scroll offsets, moves past a small slop set offsets
 * relative to that press, and a release hands the last speed to an animation. A counter raised by
 * each press and each fling makes an older fling stop writing.
 */
#include "platform/ui/KineticScroller.h"

#include "platform/ui/ViewAnimation.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr double kSlop = 8;
constexpr double kFlingMilliseconds = 350;
constexpr double kFlingSeconds = 0.4;
}

// The larger of the two axes, not the diagonal; movement across a single scrolling axis counts as
// 0 and never starts a scroll.
double KineticScroller::distanceFromStart(QPointF point) const
{
    const QPointF moved = point - start_;
    double distance = 0;
    if (orientations_ & Qt::Horizontal)
        distance = std::max(distance, std::abs(moved.x()));
    if (orientations_ & Qt::Vertical)
        distance = std::max(distance, std::abs(moved.y()));
    return distance;
}

void KineticScroller::moveTo(QPointF point)
{
    const QPointF moved = point - start_;
    if (orientations_ & Qt::Horizontal)
        area_->horizontalScrollBar()->setValue(startValue_.x() - int(moved.x()));
    // Content follows the finger, so moving up by 30 raises the value by 30.
    if (orientations_ & Qt::Vertical)
        area_->verticalScrollBar()->setValue(startValue_.y() - int(moved.y()));
}

bool KineticScroller::handle(QEvent::Type type, QPointF globalPoint)
{
    if (!area_)
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    switch (type) {
    case QEvent::MouseButtonPress:
        ++generation_; // a touch stops a fling
        decelerating_ = false;
        pressed_ = true;
        scrolling_ = false;
        start_ = last_ = globalPoint;
        startValue_ = QPoint(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
        lastTime_ = now;
        velocity_ = QPointF();
        // Not consumed, so the content gets its press and a tap stays possible.
        return false;
    case QEvent::MouseMove: {
        if (!pressed_)
            return false;
        if (!scrolling_ && distanceFromStart(globalPoint) < kSlop)
            return false;
        scrolling_ = true;
        // Two moves may fall in the same millisecond; at least 1 avoids dividing by zero.
        const qint64 elapsed = std::max<qint64>(1, now - lastTime_);
        velocity_ = (globalPoint - last_) / double(elapsed);
        last_ = globalPoint;
        lastTime_ = now;
        moveTo(globalPoint);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        pressed_ = false;
        if (!scrolling_)
            return false;
        fling();
        return true;
    }
    default: return false;
    }
}

void KineticScroller::fling()
{
    const QPoint from(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
    // At 2 pixels per millisecond upwards the travel is -700, so an offset of 1000 heads for 1700;
    // the scroll bar itself holds values to its range.
    const QPointF travel = velocity_ * kFlingMilliseconds;
    const QPoint to(orientations_ & Qt::Horizontal ? from.x() - int(travel.x()) : from.x(),
                    orientations_ & Qt::Vertical ? from.y() - int(travel.y()) : from.y());
    const int generation = ++generation_;
    decelerating_ = true;
    scrolling_ = false;
    QPointer<QScrollArea> target(area_);
    ViewAnimation::animate(
        area_, kFlingSeconds,
        [this, target, from, to, generation](double progress) {
            if (!target || generation != generation_)
                return;
            const QPointF at = QPointF(from) + QPointF(to - from) * progress;
            if (orientations_ & Qt::Horizontal)
                target->horizontalScrollBar()->setValue(int(at.x()));
            if (orientations_ & Qt::Vertical)
                target->verticalScrollBar()->setValue(int(at.y()));
        },
        [this, target, generation] {
            // A fling that was overtaken must not clear the flag of the one now running.
            if (target && generation == generation_)
                decelerating_ = false;
        });
}
