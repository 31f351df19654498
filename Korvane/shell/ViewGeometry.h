#pragma once

#include <QPointF>
#include <QSizeF>

class View;

// Frame arithmetic on a view: every value is read from the frame (or centre) in the
// superview's coordinates, and every setter writes a whole new frame (or centre) in
// which only the named part changes.
class ViewGeometry {
public:
    static QPointF origin(const View& view);
    static void setOrigin(View& view, QPointF origin);
    static QSizeF size(const View& view);
    static void setSize(View& view, QSizeF size);
    static double centerX(const View& view);
    static void setCenterX(View& view, double x);
    static double centerY(const View& view);
    static void setCenterY(View& view, double y);
    static double width(const View& view);
    static void setWidth(View& view, double width);
    static double height(const View& view);
    static void setHeight(View& view, double height);
    static double left(const View& view);
    static void setLeft(View& view, double left);
    static double right(const View& view);
    static void setRight(View& view, double right);
    static double top(const View& view);
    static void setTop(View& view, double top);
    static double bottom(const View& view);
    static void setBottom(View& view, double bottom);

    // True exactly when the corner radius is half the smaller side of the bounds.
    static bool circleCorner(const View& view);
    // true: rounds the view into a circle (or a capsule); false: keeps the radius and
    // only derives clipping from it again.
    static void setCircleCorner(View& view, bool circle);
};
