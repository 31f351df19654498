#include "platform/system/qt/LocalMessageServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

LocalMessageServer::LocalMessageServer(qint64 maxMessageBytes, int messageMilliseconds,
                                       NetworkEngine::MessageReceived received)
    : server_(std::make_unique<QLocalServer>()),
      maxMessageBytes_(maxMessageBytes),
      messageMilliseconds_(messageMilliseconds),
      received_(std::move(received))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(4);
    connect(server_.get(), &QLocalServer::newConnection, this, &LocalMessageServer::readConnections);
}

LocalMessageServer::~LocalMessageServer() = default;

bool LocalMessageServer::listen(const QString& name, QString* error)
{
    if (server_->listen(name))
        return true;
    // A socket left by a killed process: nobody answers on it, so it is taken over.
    QLocalServer::removeServer(name);
    if (server_->listen(name))
        return true;
    if (error)
        *error = server_->errorString();
    return false;
}

void LocalMessageServer::readConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setReadBufferSize(maxMessageBytes_);
        QTimer::singleShot(messageMilliseconds_, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            const QByteArray message = socket->readAll().left(maxMessageBytes_);
            socket->deleteLater();
            received_(message);
        });
    }
}
