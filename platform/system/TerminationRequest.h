#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

// The desktop asks a program to end with a signal (SIGTERM at logout or shutdown, SIGINT
// from a terminal, SIGHUP when its terminal goes). Left alone, the process dies at once and
// whatever is not yet saved is lost; while an instance lives, such a signal instead calls
// `handler` on the main thread, so the program ends the way closing its window does. The
// signal handler only writes one byte to a socket pair: nothing else is safe inside it.
// One instance at a time; the previous signal actions come back when it goes.
class TerminationRequest : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequest(std::function<void(int signal)> handler);
    ~TerminationRequest() override;
    TerminationRequest(const TerminationRequest&) = delete;
    TerminationRequest& operator=(const TerminationRequest&) = delete;

private:
    void readSignal();

    std::function<void(int)> handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3] = {};
};
