#pragma once

#include "platform/system/NetworkEngine.h"

#include <QObject>

#include <memory>

class QLocalServer;

// A local socket only this user can connect to; each connection brings one message, handed
// on when the sender closes. What arrives is untrusted: it is cut to a size, and a sender
// that neither finishes nor stops is cut off.
class LocalMessageServer : public QObject {
    Q_OBJECT
public:
    LocalMessageServer(qint64 maxMessageBytes, int messageMilliseconds, NetworkEngine::MessageReceived received);
    ~LocalMessageServer() override;
    // False with the reason in error when the socket cannot be made.
    bool listen(const QString& name, QString* error);

private:
    void readConnections();

    std::unique_ptr<QLocalServer> server_;
    qint64 maxMessageBytes_;
    int messageMilliseconds_;
    NetworkEngine::MessageReceived received_;
};
