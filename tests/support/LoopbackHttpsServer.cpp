/*
 * Makes a short-lived key and self-signed certificate with the openssl command and serves HTTPS
 * with them on 127.0.0.1. Each connection gathers bytes until the headers are complete, records
 * the request, then sends the canned reply and closes, or stays silent when none is set. The reply
 * is looked up at that moment, so a test sets it before the client sends. All serving runs from Qt
 * signals and needs a running event loop.
 */
#include "tests/support/LoopbackHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

LoopbackCertificate::LoopbackCertificate()
{
    QProcess openssl;
    // The arguments go to openssl without a shell, so paths need no quoting. -nodes leaves the key
    // unencrypted, so the server can load it without a passphrase.
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", privateKeyPath(),
                   "-out", caCertificatePath()});
    valid_ = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

namespace {
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray reasonPhrase(int status)
{
    return status < 400 ? "OK" : "Error";
}
}

std::optional<QByteArray> LoopbackHttpsServer::Request::header(const QByteArray& name) const
{
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

LoopbackHttpsServer::LoopbackHttpsServer(const LoopbackCertificate& certificate)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(readFile(certificate.caCertificatePath())));
    tls.setPrivateKey(QSslKey(readFile(certificate.privateKeyPath()), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
    server_.setSslConfiguration(tls);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection()))
            serve(socket);
    });
    // Port 0 lets the system pick a free one, which baseAddress() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpsServer::baseAddress() const
{
    return QString("https://127.0.0.1:%1").arg(server_.serverPort());
}

void LoopbackHttpsServer::serve(QSslSocket* socket)
{
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Headers may arrive in several pieces; the lambda's copy keeps the buffer alive between them.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        QList<QByteArray> lines = buffer->left(end).split('\n');
        for (QByteArray& line : lines)
            line = line.trimmed();
        const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
        // value() gives an empty array for a missing part instead of reading out of range.
        requests_.append(Request{requestLine.value(0), requestLine.value(1), lines});
        buffer->clear();
        if (!reply_)
            return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply_->status) + " " + reasonPhrase(reply_->status)
            + "\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: "
            + QByteArray::number(reply_->body.size()) + "\r\nConnection: close\r\n\r\n" + reply_->body;
        socket->write(answer);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    });
}
