/*
 * Raises each termination signal in this process and checks that it becomes a pending request,
 * which asking leaves in place and taking clears.
 */
#include "Platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
TEST(TerminationSignalsTest, EachSignalIsOneRequestTakenOnce)
{
    Platform::InstallTerminationSignals();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_FALSE(Platform::IsTerminationRequested()) << signal;
        std::raise(signal);  // the process goes on
        EXPECT_TRUE(Platform::IsTerminationRequested()) << signal;
        EXPECT_TRUE(Platform::TakeTerminationRequest()) << signal;
        EXPECT_FALSE(Platform::TakeTerminationRequest()) << signal;
    }
    // Restores the default handling so that later tests can be interrupted as usual.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}
}
