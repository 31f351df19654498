#include "platform/system/SingleInstance.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

constexpr int kConnectMilliseconds = 500;
constexpr int kMessageMilliseconds = 2000;
constexpr qint64 kMaxMessageBytes = SingleInstance::kMaxUrls * (SingleInstance::kMaxUrlLength + 1);

QList<QUrl> parseMessage(const QByteArray& message)
{
    QList<QUrl> urls;
    for (const QByteArray& line : message.split('\n')) {
        if (line.isEmpty() || line.size() > SingleInstance::kMaxUrlLength || urls.size() == SingleInstance::kMaxUrls)
            continue;
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

} // namespace

QString SingleInstance::socketName()
{
    const QByteArray home = QCryptographicHash::hash(FileManager::homeDirectory().toUtf8(), QCryptographicHash::Sha256);
    return QCoreApplication::applicationName() + QLatin1Char('-') + QString::fromLatin1(home.toHex().left(16));
}

bool SingleInstance::sendToRunningInstance(const QList<QUrl>& urls)
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(kConnectMilliseconds))
        return false;
    QByteArray message;
    for (const QUrl& url : urls.mid(0, kMaxUrls))
        message += url.toEncoded().left(kMaxUrlLength) + '\n';
    socket.write(message);
    socket.flush();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kMessageMilliseconds);
    return true;
}

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen(Received received)
{
    received_ = std::move(received);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(4);
    if (!server_->listen(socketName())) {
        // A socket left by a killed instance: nobody answers on it, so it is taken over.
        QLocalServer::removeServer(socketName());
        if (!server_->listen(socketName())) {
            Log::write(QStringLiteral("single instance: cannot listen: %1").arg(server_->errorString()));
            return false;
        }
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setReadBufferSize(kMaxMessageBytes);
        // A sender that neither finishes nor stops is cut off.
        QTimer::singleShot(kMessageMilliseconds, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            const QByteArray message = socket->readAll().left(kMaxMessageBytes);
            socket->deleteLater();
            if (received_)
                received_(parseMessage(message));
        });
    }
}
