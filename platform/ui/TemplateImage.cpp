/*
 * Recolours a pixmap by drawing it on a transparent canvas, then filling with SourceIn, which
 * keeps the drawn alpha and replaces the colour.
 */
#include "platform/ui/TemplateImage.h"

#include <QPainter>

QPixmap TemplateImage::tinted(const QPixmap& image, const QColor& color)
{
    QPixmap tinted(image.size());
    tinted.setDevicePixelRatio(image.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter tint(&tinted);
    tint.drawPixmap(0, 0, image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), color);
    return tinted;
}
