#pragma once

#include "platform/ui/IndexPath.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a layout puts one item of a collection view: its centre and size in the content.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    QPointF center;
    QSizeF size;

    QRectF frame() const { return QRectF(center - QPointF(size.width() / 2, size.height() / 2), size); }
};
