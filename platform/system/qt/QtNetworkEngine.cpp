/*
 * Carries out downloads and local messages with Qt Network. A download is built by networkRequest,
 * runs on the shared session and returns through its reply's signals, where answerOf turns the
 * outcome into one HttpAnswer; get itself does not wait. Sending a local message does block, up to
 * its two time limits, while listening is left to a LocalMessageServer that the caller owns.
 */
#include "platform/system/qt/QtNetworkEngine.h"

#include "platform/system/qt/LocalMessageServer.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

// The configuration carries whether the extra certificates could be read.
std::pair<QNetworkRequest, bool> networkRequest(const HttpRequest& request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(request.timeoutMilliseconds);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // No file named counts as read. The extra certificates join the default ones, and a file that
    // fails leaves the request usable, with the result passed back through get.
    const bool certificatesRead = request.extraCaCertificatesFile.isEmpty()
        || tls.addCaCertificates(request.extraCaCertificatesFile);
    networkRequest.setSslConfiguration(tls);
    return {networkRequest, certificatesRead};
}

HttpAnswer answerOf(QNetworkReply* reply, bool tooLarge)
{
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Asked first, because abort() leaves OperationCanceledError on the reply, which would
    // otherwise be told as a time-out.
    if (tooLarge)
        answer.error = HttpAnswer::Error::TooLarge;
    else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        answer.error = HttpAnswer::Error::TimedOut;
    else if (reply->error() != QNetworkReply::NoError)
        answer.error = HttpAnswer::Error::Failed;
    answer.failureCode = int(reply->error());
    if (answer.error == HttpAnswer::Error::None)
        answer.body = reply->readAll();
    return answer;
}

} // namespace

bool QtNetworkEngine::get(const HttpRequest& request, Answered answered)
{
    const auto [networkRequest, certificatesRead] = ::networkRequest(request);
    QNetworkReply* reply = session().get(networkRequest);
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 maximum = request.maximumBodyBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, maximum](qint64 received, qint64) {
        // With a maximum of 1000 bytes, 1000 pass and 1001 abort. The flag is set before abort(),
        // which emits finished and so runs answerOf.
        if (received > maximum && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, answered = std::move(answered)] {
        reply->deleteLater();
        answered(answerOf(reply, *tooLarge));
    });
    return certificatesRead;
}

bool QtNetworkEngine::sendLocalMessage(const QString& name, const QByteArray& message, int connectMilliseconds,
                                       int sendMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    socket.write(message);
    socket.flush();
    // Data still unwritten goes out before the socket closes, and the receiver hands a message on
    // only at that close.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(sendMilliseconds);
    return true;
}

std::unique_ptr<QObject> QtNetworkEngine::listenLocal(const QString& name, qint64 maxMessageBytes,
                                                      int messageMilliseconds, MessageReceived received, QString* error)
{
    auto server = std::make_unique<LocalMessageServer>(maxMessageBytes, messageMilliseconds, std::move(received));
    if (!server->listen(name, error))
        return nullptr;
    return server;
}

QNetworkAccessManager& QtNetworkEngine::session()
{
    // The pointer turns null by itself when the application deletes the session.
    if (!session_)
        session_ = new QNetworkAccessManager(QCoreApplication::instance());
    return *session_;
}
