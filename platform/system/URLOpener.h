#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <mutex>

// Opens addresses outside the application: web pages, folders and mail links through the
// desktop, and the system's settings page of the application. Every request is recorded,
// so a test sees what was asked; tests also replace the handler so that nothing leaves the
// machine.
class URLOpener {
public:
    // Whether the address was handed on; called once, on the main thread.
    using Completion = std::function<void(bool opened)>;
    // Hands the address on and answers through the completion, at once or later.
    using Handler = std::function<void(const QUrl&, Completion)>;

    static URLOpener& shared();
    // The address of this application's page in the system settings.
    static QUrl openSettingsURL();

    // Hands the address to the handler (by default the desktop: xdg-open, whose exit
    // status tells whether a program took it). A failure is also logged. Call on the main
    // thread.
    void open(const QUrl& url, Completion completion = {});
    QList<QUrl> openedURLs() const;

    // Whether open could hand the address on: a local file, a mail link the desktop can
    // pass to a mail program (DesktopMailer), or a scheme the desktop has a program for
    // (DesktopSchemeHandlers). Tests replace the answer with their own.
    bool canOpenURL(const QUrl& url) const;
    using CanOpenHandler = std::function<bool(const QUrl&)>;
    // nullptr: the desktop's answer again. Returns the answer it replaced.
    CanOpenHandler setCanOpenHandler(CanOpenHandler handler);

    // Replaces what opening does (nullptr: the desktop); returns the handler it replaced.
    Handler setHandler(Handler handler);
    // What opening does without a handler of a test or of the application.
    static void openOnDesktop(const QUrl& url, Completion completion);

private:
    URLOpener() = default;
    mutable std::mutex mutex_;
    Handler handler_;
    CanOpenHandler canOpen_;
    QList<QUrl> opened_;
};
