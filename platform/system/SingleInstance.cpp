#include "platform/system/SingleInstance.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/system/NetworkEngine.h"
#include "platform/system/NetworkModule.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <sys/stat.h>
#include <sys/un.h>

namespace {

constexpr int kConnectMilliseconds = 500;
constexpr int kMessageMilliseconds = 2000;
constexpr int kRetryMilliseconds = 50;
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

// The system's temporary folder, under a name made of a digest of the home: where instances
// listened before the socket moved into the home, and where a home too deep for a socket's
// path still listens.
QString socketInTemporaryFolder()
{
    const QByteArray home = QCryptographicHash::hash(FileManager::homeDirectory().toUtf8(), QCryptographicHash::Sha256);
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QLatin1Char('-')
        + QString::fromLatin1(home.toHex().left(16));
}

// What is at the socket's place when the lock's holder starts to listen was left by an
// instance that is gone, or put there by hand: a socket is removed, anything else (a folder
// would keep every later start from reaching this one) is kept aside.
void clearSocketPlace(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    if (S_ISSOCK(status.st_mode))
        QFile::remove(path);
    else
        FileManager::setAsideUnreadable(path);
}

} // namespace

// In the home's own private folder, so it goes with the home and no other user can reach it.
QString SingleInstance::socketName()
{
    const QString inHome = FileManager::temporaryDirectory() + QStringLiteral("/instance.socket");
    if (QFile::encodeName(inHome).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        return inHome;
    return socketInTemporaryFolder();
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

SingleInstance::Role SingleInstance::becomeRunningInstance(QString* reason)
{
    const QString path = FileManager::temporaryDirectory() + QStringLiteral("/instance.lock");
    QString why;
    switch (lock_.tryLock(path, &why)) {
    case InstanceLock::Outcome::Held:
        if (!cleanedUp_) {
            cleanedUp_ = true;
            FileManager::removeUnfinishedWrites(FileManager::homeDirectory());
        }
        return Role::Running;
    case InstanceLock::Outcome::HeldElsewhere: return Role::AnotherRuns;
    case InstanceLock::Outcome::Unavailable: break;
    }
    Log::warning(QStringLiteral("single instance: cannot lock %1: %2").arg(path, why));
    if (reason)
        *reason = why;
    return Role::Refused;
}

SingleInstance::HandOver SingleInstance::handOver(const QList<QUrl>& urls)
{
    const QDeadlineTimer deadline(kHandOverMilliseconds);
    while (!deadline.hasExpired()) {
        if (sendToRunningInstance(urls))
            return HandOver::Delivered;
        if (becomeRunningInstance() == Role::Running)
            return HandOver::NowRunning;
        QThread::msleep(kRetryMilliseconds);
    }
    Log::warning(QStringLiteral("single instance: the running instance did not answer within %1 s")
                   .arg(kHandOverMilliseconds / 1000));
    return HandOver::Failed;
}

bool SingleInstance::listen(Received received)
{
    NetworkEngine* engine = NetworkModule::engine();
    if (!engine) {
        Log::warning(QStringLiteral("single instance: cannot listen without the network module"));
        return false;
    }
    switch (becomeRunningInstance()) {
    case Role::Running: break;
    case Role::AnotherRuns:
        Log::warning(QStringLiteral("single instance: another instance runs in %1").arg(FileManager::homeDirectory()));
        return false;
    case Role::Refused: return false;
    }
    clearSocketPlace(socketName());
    QFile::remove(socketInTemporaryFolder());
    QString error;
    server_ = engine->listenLocal(
        socketName(), kMaxMessageBytes, kMessageMilliseconds,
        [received = std::move(received)](const QByteArray& message) {
            if (received)
                received(parseMessage(message));
        },
        &error);
    if (!server_)
        Log::warning(QStringLiteral("single instance: cannot listen: %1").arg(error));
    return server_ != nullptr;
}

void SingleInstance::stopListening()
{
    server_.reset();
}
