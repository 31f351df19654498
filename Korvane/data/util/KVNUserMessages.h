#pragma once

#include <QString>

#include <memory>

// What the data layer has to tell the user about work it finished on its own: a passing
// notice (a holiday update done or failed) and an error (a share file refused). The data
// layer shows nothing itself; the application installs the screens' way of showing these
// once at start. Texts arrive already in the user's language, always on the main thread,
// after any broadcast of the same result. With nothing installed they are
// only logged.
class KVNUserMessages {
public:
    virtual ~KVNUserMessages() = default;

    virtual void showNotice(const QString& text) = 0;
    virtual void showError(const QString& text) = 0;

    // Main thread only. Returns what it replaces (nullptr: messages were only logged).
    static std::unique_ptr<KVNUserMessages> install(std::unique_ptr<KVNUserMessages> messages);

    // What the data layer calls, on the main thread.
    static void notice(const QString& text);
    static void error(const QString& text);
};
