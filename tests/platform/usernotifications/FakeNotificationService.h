#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service of the test's own, on a connection of its own to the
// private session bus the test runs on: it records what it is handed and can report that
// the user opened a notification.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };

    FakeNotificationService() : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-service"))
    {
        registered_ = connection_.registerService(QStringLiteral("org.freedesktop.Notifications"))
            && connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                          QDBusConnection::ExportAllSlots);
    }
    ~FakeNotificationService() override { QDBusConnection::disconnectFromBus("fake-service"); }

    bool isRegistered() const { return registered_; }
    const QList<Shown>& shown() const { return shown_; }

    void userOpens(uint id, const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        connection_.send(signal);
    }

public slots:
    uint Notify(const QString& /*appName*/, uint /*replacesId*/, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& /*hints*/, int /*timeout*/)
    {
        shown_.append({uint(shown_.size() + 1), summary, body, actions});
        return uint(shown_.size());
    }

private:
    QDBusConnection connection_;
    bool registered_ = false;
    QList<Shown> shown_;
};
