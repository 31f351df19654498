#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>

// Pixels of an image area that match, for checks where the colour is the behaviour.
inline int countPixels(const QImage& image, const QRectF& area, const std::function<bool(const QColor&)>& matches)
{
    int count = 0;
    const QRect box = area.toAlignedRect().intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (matches(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// Clearly coloured: neither grey nor dark.
inline bool isColoured(const QColor& color)
{
    return color.hsvSaturationF() > 0.4 && color.valueF() > 0.3;
}
