#include "platform/system/URLOpener.h"

#include "platform/foundation/Log.h"
#include "platform/system/DesktopMailer.h"
#include "platform/system/DesktopProgram.h"
#include "platform/system/DesktopSchemeHandlers.h"

#include <QDesktopServices>
#include <QStandardPaths>

URLOpener& URLOpener::shared()
{
    static URLOpener opener;
    return opener;
}

QUrl URLOpener::openSettingsURL()
{
    return QUrl(QStringLiteral("app-settings:"));
}

void URLOpener::open(const QUrl& url, Completion completion)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        opened_ << url;
        handler = handler_;
    }
    auto report = [url, completion = std::move(completion)](bool opened) {
        if (!opened)
            // Without the query: a mail's subject and text are not for the log.
            Log::warning(QStringLiteral("could not open %1").arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        if (completion)
            completion(opened);
    };
    if (handler)
        handler(url, std::move(report));
    else
        openOnDesktop(url, std::move(report));
}

void URLOpener::openOnDesktop(const QUrl& url, Completion completion)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt's own way (a portal, the desktop's service) answers only whether it started.
        completion(QDesktopServices::openUrl(url));
        return;
    }
    // A local file goes as its path; any other address is whole and encoded, so it never
    // starts with "-" and reads as an option.
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    DesktopProgram::run(opener, {argument}, [completion = std::move(completion)](DesktopProgram::Outcome outcome) {
        completion(outcome == DesktopProgram::Outcome::HandedOn);
    });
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
    if (url.isLocalFile())
        return true;
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return DesktopMailer::canHandOnMail();
    return DesktopSchemeHandlers::hasHandlerForScheme(url.scheme());
}

URLOpener::CanOpenHandler URLOpener::setCanOpenHandler(CanOpenHandler handler)
{
    std::lock_guard lock(mutex_);
    std::swap(canOpen_, handler);
    return handler;
}
