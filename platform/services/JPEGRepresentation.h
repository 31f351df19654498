#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// An image as JPEG data. The compression quality runs from 0 (smallest) to 1 (best), as
// the phone platform takes it; none when the image cannot be encoded.
class JPEGRepresentation {
public:
    static std::optional<QByteArray> data(const QImage& image, double compressionQuality);
};
