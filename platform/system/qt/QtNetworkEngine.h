#pragma once

#include "platform/system/NetworkEngine.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

// The network engine on Qt Network, the one class the module exports.
class QtNetworkEngine : public QObject, public NetworkEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID NetworkEngine_iid)
    Q_INTERFACES(NetworkEngine)
public:
    bool get(const HttpRequest& request, Answered answered) override;
    bool sendLocalMessage(const QString& name, const QByteArray& message, int connectMilliseconds,
                          int sendMilliseconds) override;
    std::unique_ptr<QObject> listenLocal(const QString& name, qint64 maxMessageBytes, int messageMilliseconds,
                                         MessageReceived received, QString* error) override;

private:
    QNetworkAccessManager& session();

    // Made on the first download, with the application as parent, so it goes with it.
    QPointer<QNetworkAccessManager> session_;
};
