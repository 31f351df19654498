#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QTemporaryDir>

#include <optional>

// A self-signed certificate for 127.0.0.1, made with openssl for one test run.
// Clients trust it by naming caCertificatePath() in their settings, the way a
// private CA is trusted; certificate checks stay on.
class LoopbackCertificate {
public:
    LoopbackCertificate();
    bool isValid() const { return valid_; }
    QString caCertificatePath() const { return dir_.filePath("cert.pem"); }
    QString privateKeyPath() const { return dir_.filePath("key.pem"); }

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

// An HTTPS server on the loopback interface that records each request and gives
// the canned reply; with no reply set it reads the request and never answers.
class LoopbackHttpsServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QByteArray target; // path and query exactly as sent
        QList<QByteArray> headerLines;
        std::optional<QByteArray> header(const QByteArray& name) const; // case-insensitive
    };

    explicit LoopbackHttpsServer(const LoopbackCertificate& certificate);
    bool isListening() const { return server_.isListening(); }
    QString baseAddress() const;
    void setReply(std::optional<Reply> reply) { reply_ = std::move(reply); }
    const QList<Request>& requests() const { return requests_; }

private:
    void serve(QSslSocket* socket);
    QSslServer server_;
    std::optional<Reply> reply_;
    QList<Request> requests_;
};
