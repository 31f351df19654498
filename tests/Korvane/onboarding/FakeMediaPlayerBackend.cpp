/*
 * Replacing the item also puts the status and time back to their starting values, and the log
 * keeps only the file name.
 */
#include "FakeMediaPlayerBackend.h"

void FakeMediaPlayerBackend::replaceItem(const QUrl& url)
{
    record_.calls << (url.isEmpty() ? QStringLiteral("item none") : QStringLiteral("item ") + url.fileName());
    record_.item = url;
    record_.status = ItemStatus::Unknown;
    record_.time = 0;
}

void FakeMediaPlayerBackend::seek(qint64 milliseconds)
{
    record_.calls << QStringLiteral("seek %1").arg(milliseconds);
    record_.time = milliseconds;
}
