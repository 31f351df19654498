/*
 * Turns an arriving signal into an ordinary event of the main loop. writeSignal puts the signal's
 * number as a byte into one end of a socket pair, the notifier on the other end wakes readSignal,
 * and that passes the number to the handler. The ends are file-wide because a signal handler is
 * given no object to find them through.
 */
#include "platform/system/TerminationRequest.h"

#include "platform/foundation/Log.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// [0] is written by the signal handler, [1] read on the main thread.
int pairEnds[2] = {-1, -1};

void writeSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pairEnds[0], &byte, 1);
}

} // namespace

TerminationRequest::TerminationRequest(std::function<void(int signal)> handler) : handler_(std::move(handler))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pairEnds) != 0) {
        Log::warning(QStringLiteral("Termination signals cannot be watched: no socket pair"));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pairEnds[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationRequest::readSignal);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationRequest::~TerminationRequest()
{
    // Without a notifier the constructor stopped before changing any signal action.
    if (!notifier_)
        return;
    // Before the ends close, so that no late signal writes to a closed descriptor.
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    notifier_.reset();
    ::close(pairEnds[0]);
    ::close(pairEnds[1]);
    pairEnds[0] = pairEnds[1] = -1;
}

void TerminationRequest::readSignal()
{
    unsigned char byte = 0;
    if (::read(pairEnds[1], &byte, 1) == 1) {
        Log::debug(QStringLiteral("Asked to end by signal %1").arg(int(byte)));
        handler_(int(byte));
    }
}
