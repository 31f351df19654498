#pragma once

#include <QColor>
#include <QPixmap>

// A template image: only the image's shape counts (its alpha), drawn in one colour.
class TemplateImage {
public:
    static QPixmap tinted(const QPixmap& image, const QColor& color);
};
