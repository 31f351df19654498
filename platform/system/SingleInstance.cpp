#include "platform/system/SingleInstance.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/system/NetworkEngine.h"
#include "platform/system/NetworkModule.h"

#include <QCoreApplication>
#include <QCryptographicHash>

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
    NetworkEngine* engine = NetworkModule::engine();
    if (!engine)
        return false;
    QByteArray message;
    for (const QUrl& url : urls.mid(0, kMaxUrls))
        message += url.toEncoded().left(kMaxUrlLength) + '\n';
    return engine->sendLocalMessage(socketName(), message, kConnectMilliseconds, kMessageMilliseconds);
}

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen(Received received)
{
    NetworkEngine* engine = NetworkModule::engine();
    if (!engine) {
        Log::write(QStringLiteral("single instance: cannot listen without the network module"));
        return false;
    }
    QString error;
    server_ = engine->listenLocal(
        socketName(), kMaxMessageBytes, kMessageMilliseconds,
        [received = std::move(received)](const QByteArray& message) {
            if (received)
                received(parseMessage(message));
        },
        &error);
    if (!server_)
        Log::write(QStringLiteral("single instance: cannot listen: %1").arg(error));
    return server_ != nullptr;
}
