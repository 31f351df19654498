/*
 * Looks a name up in the main bundle and decodes the PNG; an unreadable file gives a null pixmap
 * too.
 */
#include "platform/ui/BundleImage.h"

#include "platform/foundation/Bundle.h"

#include <QImageReader>

QPixmap BundleImage::named(const QString& name)
{
    const QString path = Bundle::mainBundle().pathForResource(name, QStringLiteral("png"));
    if (path.isEmpty())
        return {};
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
