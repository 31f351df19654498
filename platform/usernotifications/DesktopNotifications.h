#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

// The desktop's notification service (org.freedesktop.Notifications on the session bus).
// A notification handed over carries a default action; when the user opens it, the
// activation runs on the main thread. Without a session bus or without the service nothing
// is shown there and notShown runs (main thread), so the caller can show it another way.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static DesktopNotifications& shared();

    void notify(const QString& title, const QString& body, std::function<void()> activated,
                std::function<void()> notShown);

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    DesktopNotifications() = default;
    bool connectSignals();

    bool connected_ = false;
    std::map<uint, std::function<void()>> activations_;
};
