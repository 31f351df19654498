#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// How many pixels of an area are strongly coloured: a colour emoji has many, text drawn in
// black, white or a grey has none.
inline int colourfulPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.hsvSaturation() > 80 && colour.value() > 60 ? 1 : 0;
        }
    return count;
}
