#pragma once

#include <QUrl>

// What the application's life cycle tells the application, on the main thread
// (ApplicationLifeCycle maps a desktop window's activation onto it).
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching() = 0;
    virtual void didBecomeActive() = 0;
    virtual void willResignActive() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual void willTerminate() = 0;
    // A file or link opened in the application; true when it was handled.
    virtual bool openURL(const QUrl& url) = 0;
};
