#pragma once

#include "platform/system/HttpAnswer.h"
#include "platform/system/HttpRequest.h"

#include <QObject>
#include <QtPlugin>

#include <functional>
#include <memory>

// What the system's network stack gives the platform: HTTP downloads and a local socket
// between two copies of a program. It lives in a module of its own (platform/system/qt)
// that NetworkModule opens on first use, so a start that needs neither loads neither the
// network stack nor the Kerberos, proxy and resolver libraries it brings. Main thread only.
class NetworkEngine {
public:
    using Answered = std::function<void(const HttpAnswer& answer)>;
    using MessageReceived = std::function<void(const QByteArray& message)>;

    virtual ~NetworkEngine() = default;

    // Sends the request; answered runs once, on the main thread. False when the request's
    // extra CA certificate file gave no certificate (the request is sent all the same).
    virtual bool get(const HttpRequest& request, Answered answered) = 0;

    // Hands one message to whoever listens on the local socket `name`; false when nobody
    // answers within connectMilliseconds.
    virtual bool sendLocalMessage(const QString& name, const QByteArray& message, int connectMilliseconds,
                                  int sendMilliseconds) = 0;
    // Listens on the local socket `name`, which only this user can connect to, taking over
    // one left by a killed process. Each connection's message, at most maxMessageBytes and
    // cut off after messageMilliseconds, goes to received when the sender closes. Listening
    // stops with the returned object; nullptr with the reason in error when it cannot start.
    virtual std::unique_ptr<QObject> listenLocal(const QString& name, qint64 maxMessageBytes, int messageMilliseconds,
                                                 MessageReceived received, QString* error) = 0;
};

#define NetworkEngine_iid "platform.system.NetworkEngine/1"
Q_DECLARE_INTERFACE(NetworkEngine, NetworkEngine_iid)
