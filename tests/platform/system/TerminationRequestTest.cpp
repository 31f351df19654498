#include "platform/system/TerminationRequest.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

// A termination signal reaches the handler on the main thread instead of ending the
// process; once the watcher is gone the signal's earlier action is back.
TEST(TerminationRequest, ASignalReachesTheHandlerInsteadOfEndingTheProgram)
{
    struct sigaction before = {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        std::vector<int> received;
        TerminationRequest watcher([&received](int signal) { received.push_back(signal); });
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_TRUE(DispatchQueue::main().runUntil([&received] { return received.size() == 2; }, 5));
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP}));
    }
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
