#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

// One running instance per home folder. A second start hands its opened files and links to
// the running one over a local socket that only this user can connect to, and ends; the
// running one gets them on the main thread. What arrives is untrusted: at most kMaxUrls
// addresses of at most kMaxUrlLength characters each, in one message of limited size.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxUrls = 32;
    static constexpr int kMaxUrlLength = 4096;
    using Received = std::function<void(const QList<QUrl>& urls)>;

    // The socket's name: the application's name and a digest of the home folder.
    static QString socketName();
    // Hands the addresses (none: only bring it forward) to a running instance; false when
    // none runs.
    static bool sendToRunningInstance(const QList<QUrl>& urls);

    SingleInstance();
    ~SingleInstance() override;
    // Starts listening; false when the socket cannot be made.
    bool listen(Received received);

private:
    // The listening socket, made by the network module.
    std::unique_ptr<QObject> server_;
};
