#pragma once

#include "platform/system/NetworkEngine.h"

#include <QObject>

#include <memory>
#include <unordered_set>

class QLocalServer;
class QLocalSocket;

// A local socket only this user can connect to; each connection brings one message, handed
// on when the sender closes. What arrives is untrusted: a few connections are served at a
// time (the others wait in the system's queue), a message over its size is refused as soon
// as it is, and a sender that neither finishes nor stops is cut off; a message is handed on
// only when its sender closed the connection itself.
class LocalMessageServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostOpenConnections = 8;

    LocalMessageServer(qint64 maxMessageBytes, int messageMilliseconds, NetworkEngine::MessageReceived received);
    ~LocalMessageServer() override;
    // False with the reason in error when the socket cannot be made (also when it exists).
    bool listen(const QString& name, QString* error);

private:
    void readConnections();
    // Ends the connection once: its message goes on when `deliver`; the next waiting one is taken.
    void finish(QLocalSocket* socket, bool deliver);

    std::unique_ptr<QLocalServer> server_;
    qint64 maxMessageBytes_;
    int messageMilliseconds_;
    NetworkEngine::MessageReceived received_;
    std::unordered_set<QLocalSocket*> open_;
};
