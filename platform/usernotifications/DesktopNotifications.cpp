/*
 * Sends notifications over D-Bus and routes the answers back to their callers. notify() makes an
 * asynchronous call, and the id in its reply becomes the key under which the activation is kept
 * until a signal names that id. Opening the notification removes the activation and runs it;
 * closing only removes it. A failed connection or an error reply runs notShown instead.
 */
#include "platform/usernotifications/DesktopNotifications.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// Lets the desktop decide how long the notification stays.
constexpr int kServerChosenTimeout = -1;

} // namespace

DesktopNotifications& DesktopNotifications::shared()
{
    static DesktopNotifications notifications;
    return notifications;
}

bool DesktopNotifications::connectSignals()
{
    // After a failure connected_ stays false, so the next notify() tries again.
    if (connected_)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    connected_ = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(actionInvoked(uint, QString)))
        && bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                       SLOT(notificationClosed(uint, uint)));
    return connected_;
}

void DesktopNotifications::notify(const QString& title, const QString& body, std::function<void()> activated,
                                  std::function<void()> notShown)
{
    if (!connectSignals()) {
        notShown();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // QtDBus derives the message signature from the C++ types, hence uint(0) and the empty typed
    // values. The zero id replaces no earlier notification, and the action list is a key followed
    // by its label.
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << body
         << QStringList{kDefaultAction, QCoreApplication::applicationName()} << QVariantMap() << kServerChosenTimeout;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, activated = std::move(activated), notShown = std::move(notShown)](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
                Log::warning(QStringLiteral("desktop notification not shown: %1").arg(reply.error().name()));
                notShown();
            } else {
                // The id is first known from the reply, so the activation can be stored no
                // earlier.
                activations_[reply.value()] = activated;
            }
            // The watcher is still emitting its signal here, so its deletion waits for the event
            // loop.
            finished->deleteLater();
        });
}

void DesktopNotifications::actionInvoked(uint id, const QString& actionKey)
{
    const auto found = activations_.find(id);
    // A signal carries only an id: one that is not in the map, or another action key, is ignored.
    if (found == activations_.end() || actionKey != kDefaultAction)
        return;
    // Taken out of the map before it runs, so a repeated signal finds nothing and the activation
    // may itself change the map.
    auto activated = std::move(found->second);
    activations_.erase(found);
    if (activated)
        activated();
}

void DesktopNotifications::notificationClosed(uint id, uint /*reason*/)
{
    activations_.erase(id);
}
