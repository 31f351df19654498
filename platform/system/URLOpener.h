#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <mutex>

// Opens addresses outside the application: web pages and mail links through the desktop,
// and the system's settings page of the application. Every request is recorded, so a test
// sees what was asked; tests also replace the handler so that nothing leaves the machine.
class URLOpener {
public:
    using Handler = std::function<bool(const QUrl&)>;

    static URLOpener& shared();
    // The address of this application's page in the system settings.
    static QUrl openSettingsURL();

    // Hands the address to the handler (by default the desktop); false when it could not
    // be opened, which is also logged.
    bool open(const QUrl& url);
    QList<QUrl> openedURLs() const;

    // Whether open could hand the address on: a local file, or a scheme the desktop has a
    // program for (DesktopSchemeHandlers). Tests replace the answer with their own.
    bool canOpenURL(const QUrl& url) const;
    using CanOpenHandler = std::function<bool(const QUrl&)>;
    // nullptr: the desktop's answer again. Returns the answer it replaced.
    CanOpenHandler setCanOpenHandler(CanOpenHandler handler);

    // Replaces what opening does (nullptr: the desktop); returns the handler it replaced.
    Handler setHandler(Handler handler);

private:
    URLOpener() = default;
    mutable std::mutex mutex_;
    Handler handler_;
    CanOpenHandler canOpen_;
    QList<QUrl> opened_;
};
