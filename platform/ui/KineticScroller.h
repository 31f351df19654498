#pragma once

#include <QEvent>
#include <QPointF>
#include <QPointer>

#include <QScrollArea>

// Scrolls an area with the finger along one axis (vertical unless told): a drag moves the
// content, and letting go while moving flings it on, slowing down. Lists feed it the mouse events of their
// content; once a drag scrolls, it keeps the events (no tap comes of it).
class KineticScroller {
public:
    explicit KineticScroller(QScrollArea* area) : area_(area) {}
    void setOrientation(Qt::Orientation orientation) { orientation_ = orientation; }

    // True when the event was used for scrolling.
    bool handle(QEvent::Type type, QPointF globalPoint);

private:
    // The point's coordinate along the scrolling axis.
    double along(QPointF point) const { return orientation_ == Qt::Vertical ? point.y() : point.x(); }

    QPointer<QScrollArea> area_;
    Qt::Orientation orientation_ = Qt::Vertical;
    bool pressed_ = false;
    bool scrolling_ = false;
    QPointF start_;
    QPointF last_;
    int startValue_ = 0;
    qint64 lastTime_ = 0;
    double velocity_ = 0; // pixels per millisecond
    int generation_ = 0;
};
