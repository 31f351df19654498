/*
 * Reads and writes single parts of a view's frame, centre and corner radius. The edge setters go
 * through setOrigin and the width and height setters through setSize, so an edge setter moves the
 * view without resizing it and a size setter keeps the top left corner. Nothing is cached: each
 * call reads the view's current values.
 */
#include "Korvane/shell/ViewGeometry.h"

#include "platform/ui/View.h"

#include <algorithm>

QPointF ViewGeometry::origin(const View& view)
{
    return view.frame().topLeft();
}
QSizeF ViewGeometry::size(const View& view)
{
    return view.frame().size();
}
double ViewGeometry::centerX(const View& view)
{
    return view.center().x();
}
double ViewGeometry::centerY(const View& view)
{
    return view.center().y();
}
double ViewGeometry::width(const View& view)
{
    return view.frame().width();
}
double ViewGeometry::height(const View& view)
{
    return view.frame().height();
}
double ViewGeometry::left(const View& view)
{
    return view.frame().x();
}
double ViewGeometry::right(const View& view)
{
    return view.frame().x() + view.frame().width();
}
double ViewGeometry::top(const View& view)
{
    return view.frame().y();
}
double ViewGeometry::bottom(const View& view)
{
    return view.frame().y() + view.frame().height();
}

void ViewGeometry::setOrigin(View& view, QPointF origin)
{
    view.setFrame(QRectF(origin, view.frame().size()));
}

void ViewGeometry::setSize(View& view, QSizeF size)
{
    view.setFrame(QRectF(view.frame().topLeft(), size));
}

void ViewGeometry::setCenterX(View& view, double x)
{
    view.setCenter(QPointF(x, view.center().y()));
}

void ViewGeometry::setCenterY(View& view, double y)
{
    view.setCenter(QPointF(view.center().x(), y));
}

void ViewGeometry::setWidth(View& view, double width)
{
    // The parameter hides the getter of the same name in this scope; the other dimension's getter
    // is still callable. The setters below rely on the same split.
    setSize(view, QSizeF(width, height(view)));
}

void ViewGeometry::setHeight(View& view, double height)
{
    setSize(view, QSizeF(width(view), height));
}

void ViewGeometry::setLeft(View& view, double left)
{
    setOrigin(view, QPointF(left, top(view)));
}

void ViewGeometry::setRight(View& view, double right)
{
    // Moves the view: with width 30, a right edge of 100 puts the left edge at 70.
    setOrigin(view, QPointF(right - width(view), top(view)));
}

void ViewGeometry::setTop(View& view, double top)
{
    setOrigin(view, QPointF(left(view), top));
}

void ViewGeometry::setBottom(View& view, double bottom)
{
    setOrigin(view, QPointF(left(view), bottom - height(view)));
}

bool ViewGeometry::circleCorner(const View& view)
{
    const QSizeF bounds = view.bounds().size();
    // An exact comparison works because setCircleCorner computes the same expression: 100 by 40
    // gives 20 in both. Resizing the smaller side without setting the radius again makes this
    // false.
    return view.cornerRadius() == std::min(bounds.width(), bounds.height()) / 2;
}

void ViewGeometry::setCircleCorner(View& view, bool circle)
{
    const QSizeF bounds = view.bounds().size();
    view.setCornerRadius(circle ? std::min(bounds.width(), bounds.height()) / 2 : view.cornerRadius());
}
