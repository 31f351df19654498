#pragma once

#include <QPixmap>
#include <QString>

// An image of the main bundle by name ("<name>.png"); a null pixmap when there is none.
// Bundle images are PNG, so they are read with the built-in reader alone: reading a file
// by name lets Qt ask every image plugin whether it reads the format, which loads all of
// them (and the libraries they need) on the first image a process shows.
class BundleImage {
public:
    static QPixmap named(const QString& name);
};
