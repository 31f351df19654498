/*
 * Encodes an image as JPEG in memory by flattening it onto white; a null image or a failed write
 * gives no value.
 */
#include "platform/services/JPEGRepresentation.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

std::optional<QByteArray> JPEGRepresentation::data(const QImage& image, double compressionQuality)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Qt's quality runs from 0 to 100: 0.85 becomes 85, and 1.7 is clamped to 100.
    writer.setQuality(int(std::lround(std::clamp(compressionQuality, 0.0, 1.0) * 100)));
    // JPEG has no transparency: what the image leaves clear is written as white.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // The temporary painter ends with this statement, before the writer reads the image.
    QPainter(&opaque).drawImage(0, 0, image);
    if (!writer.write(opaque))
        return std::nullopt;
    return encoded;
}
