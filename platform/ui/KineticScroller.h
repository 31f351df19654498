#pragma once

#include <QEvent>
#include <QPointF>
#include <QPointer>

#include <QScrollArea>

// Scrolls an area with the finger along one axis (vertical unless told) or both: a drag
// moves the content, and letting go while moving flings it on, slowing down. Lists feed it
// the mouse events of their content; once a drag scrolls, it keeps the events (no tap comes
// of it). While the finger drags, and while a fling runs, the scrolling is the user's: whoever
// follows the area's offsets can tell it from offsets set by code.
class KineticScroller {
public:
    explicit KineticScroller(QScrollArea* area) : area_(area) {}
    void setOrientation(Qt::Orientation orientation) { orientations_ = orientation; }
    void setOrientations(Qt::Orientations orientations) { orientations_ = orientations; }

    // True when the event was used for scrolling.
    bool handle(QEvent::Type type, QPointF globalPoint);

    bool isDragging() const { return scrolling_; }
    bool isDecelerating() const { return decelerating_; }

private:
    // How far the point lies from the press along the scrolling axes.
    double distanceFromStart(QPointF point) const;
    void moveTo(QPointF point);
    void fling();

    QPointer<QScrollArea> area_;
    Qt::Orientations orientations_ = Qt::Vertical;
    bool pressed_ = false;
    bool scrolling_ = false;
    bool decelerating_ = false;
    QPointF start_;
    QPointF last_;
    QPoint startValue_;
    qint64 lastTime_ = 0;
    QPointF velocity_; // pixels per millisecond
    int generation_ = 0;
};
