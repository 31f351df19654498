/*
 * Fails a new item at once, setting hasItem_ first so that a handler reading itemStatus() already
 * gets Failed.
 */
#include "platform/media/UnavailablePlayerBackend.h"

void UnavailablePlayerBackend::replaceItem(const QUrl& url)
{
    hasItem_ = !url.isEmpty();
    if (hasItem_ && events_.itemStatusChanged)
        events_.itemStatusChanged(ItemStatus::Failed);
}
