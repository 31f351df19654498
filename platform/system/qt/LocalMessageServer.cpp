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
    // Connections not taken yet wait in the system's queue, not in this process.
    server_->setMaxPendingConnections(1);
    connect(server_.get(), &QLocalServer::newConnection, this, &LocalMessageServer::readConnections);
}

// The sockets are the server's children and go with it, after the set that finish() reads.
LocalMessageServer::~LocalMessageServer()
{
    for (QLocalSocket* socket : open_)
        socket->disconnect();
}

bool LocalMessageServer::listen(const QString& name, QString* error)
{
    if (server_->listen(name))
        return true;
    if (error)
        *error = server_->errorString();
    return false;
}

void LocalMessageServer::readConnections()
{
    while (open_.size() < size_t(kMostOpenConnections)) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!socket)
            return;
        open_.insert(socket);
        // One byte over the size tells a message that is too long.
        socket->setReadBufferSize(maxMessageBytes_ + 1);
        QTimer::singleShot(messageMilliseconds_, socket, [this, socket] { finish(socket, false); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() > maxMessageBytes_)
                finish(socket, false);
        });
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] { finish(socket, true); });
    }
}

void LocalMessageServer::finish(QLocalSocket* socket, bool deliver)
{
    if (open_.erase(socket) == 0)
        return;
    socket->disconnect();
    const QByteArray message = deliver ? socket->readAll() : QByteArray();
    socket->abort();
    socket->deleteLater();
    if (deliver && message.size() <= maxMessageBytes_)
        received_(message);
    readConnections();
}
