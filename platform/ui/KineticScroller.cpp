#include "platform/ui/KineticScroller.h"

#include "platform/ui/ViewAnimation.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr double kSlop = 8;
constexpr double kFlingMilliseconds = 350;
}

bool KineticScroller::handle(QEvent::Type type, QPointF globalPoint)
{
    if (!area_)
        return false;
    QScrollBar* bar = orientation_ == Qt::Vertical ? area_->verticalScrollBar() : area_->horizontalScrollBar();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    switch (type) {
    case QEvent::MouseButtonPress:
        ++generation_; // a touch stops a fling
        pressed_ = true;
        scrolling_ = false;
        start_ = last_ = globalPoint;
        startValue_ = bar->value();
        lastTime_ = now;
        velocity_ = 0;
        return false;
    case QEvent::MouseMove: {
        if (!pressed_)
            return false;
        if (!scrolling_ && std::abs(along(globalPoint) - along(start_)) < kSlop)
            return false;
        scrolling_ = true;
        const qint64 elapsed = std::max<qint64>(1, now - lastTime_);
        velocity_ = (along(globalPoint) - along(last_)) / double(elapsed);
        last_ = globalPoint;
        lastTime_ = now;
        bar->setValue(startValue_ - int(along(globalPoint) - along(start_)));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        pressed_ = false;
        if (!scrolling_)
            return false;
        scrolling_ = false;
        const int from = bar->value();
        const int to = from - int(velocity_ * kFlingMilliseconds);
        const int generation = ++generation_;
        QPointer<QScrollBar> target(bar);
        ViewAnimation::animate(area_, 0.4, [this, target, from, to, generation](double progress) {
            if (target && generation == generation_)
                target->setValue(from + int((to - from) * progress));
        });
        return true;
    }
    default: return false;
    }
}
