#include "platform/system/URLOpener.h"

#include "platform/foundation/Log.h"
#include "platform/system/DesktopSchemeHandlers.h"

#include <QDesktopServices>

URLOpener& URLOpener::shared()
{
    static URLOpener opener;
    return opener;
}

QUrl URLOpener::openSettingsURL()
{
    return QUrl(QStringLiteral("app-settings:"));
}

bool URLOpener::open(const QUrl& url)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        opened_ << url;
        handler = handler_;
    }
    const bool opened = handler ? handler(url) : QDesktopServices::openUrl(url);
    if (!opened)
        Log::warning(QStringLiteral("could not open %1").arg(url.toString()));
    return opened;
}

QList<QUrl> URLOpener::openedURLs() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

URLOpener::Handler URLOpener::setHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    std::swap(handler_, handler);
    return handler;
}

bool URLOpener::canOpenURL(const QUrl& url) const
{
    CanOpenHandler canOpen;
    {
        std::lock_guard lock(mutex_);
        canOpen = canOpen_;
    }
    if (canOpen)
        return canOpen(url);
    return url.isLocalFile() || DesktopSchemeHandlers::hasHandlerForScheme(url.scheme());
}

URLOpener::CanOpenHandler URLOpener::setCanOpenHandler(CanOpenHandler handler)
{
    std::lock_guard lock(mutex_);
    std::swap(canOpen_, handler);
    return handler;
}
