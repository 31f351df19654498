#pragma once

#include "platform/system/InstanceLock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

// One running instance per home folder. The running instance holds a lock on a file in the
// home from before it opens anything there until it ends, and listens on a local socket in
// the home that only this user can reach. A later start finds the lock held, hands its
// opened files and links over the socket and ends; the running one gets them on the main
// thread. What arrives is untrusted: at most kMaxUrls addresses of at most kMaxUrlLength
// characters each, in one message of limited size.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxUrls = 32;
    static constexpr int kMaxUrlLength = 4096;
    // How long a later start waits for the running one to listen (it may be starting).
    static constexpr int kHandOverMilliseconds = 10000;
    using Received = std::function<void(const QList<QUrl>& urls)>;

    // Where the running instance listens.
    static QString socketName();
    // Hands the addresses (none: only bring it forward) to a running instance; false when
    // none listens.
    static bool sendToRunningInstance(const QList<QUrl>& urls);

    SingleInstance();
    ~SingleInstance() override;

    enum class Role {
        Running,     // this process is the home's running instance
        AnotherRuns, // another process is: hand over to it
        Refused,     // the home's lock can be neither made nor taken: run neither way
    };
    // Which this process is for the home; once Running, the process stays it until this
    // object goes. Asked before anything in the home is opened. A lock file that something
    // else took the place of is replaced; why a lock cannot be had at all is in `reason`.
    // The running instance first removes what writes of a process ended midway left behind.
    Role becomeRunningInstance(QString* reason = nullptr);

    enum class HandOver { Delivered, NowRunning, Failed };
    // For a start that is not the running instance: hands the addresses over as soon as the
    // running instance listens. NowRunning when that instance ended first and this start
    // took its place; Failed when it neither listened nor ended in time.
    HandOver handOver(const QList<QUrl>& urls);

    // The running instance starts listening; a socket left by one that was killed is removed
    // first. False when the socket cannot be made.
    bool listen(Received received);
    void stopListening();

private:
    InstanceLock lock_;
    bool cleanedUp_ = false;
    // The listening socket, made by the network module.
    std::unique_ptr<QObject> server_;
};
