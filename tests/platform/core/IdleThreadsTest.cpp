/*
 * A single test runs a callback through RunStartingIdleThreads and reads each thread's policy with
 * sched_getscheduler. Atomics polled in yield loops order the steps so every thread is still alive
 * when it is read.
 */
#include "platform/core/IdleThreads.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <thread>

// Threads started inside the call run at idle priority, and so do those they start afterwards;
// the caller and a thread started before keep theirs.
TEST(IdleThreads, LowersOnlyTheThreadsStartedInside)
{
    std::atomic<pid_t> earlierId{0}, startedId{0};
    std::atomic<int> grandchildPolicy{-1};
    std::atomic<bool> returned{false}, release{false};
    std::thread earlier([&] {
        earlierId = gettid();
        while (!release)
            std::this_thread::yield();
    });
    std::thread started;
    RunStartingIdleThreads([&] {
        started = std::thread([&] {
            startedId = gettid();
            while (!returned)
                std::this_thread::yield();
            // This thread is started only after the call has returned, so its SCHED_IDLE policy
            // can come only from its parent.
            std::thread([&] { grandchildPolicy = sched_getscheduler(0); }).join();
            while (!release)
                std::this_thread::yield();
        });
        // Stays inside the call until both ids are recorded, so the checks below read real thread
        // ids.
        while (!startedId || !earlierId)
            std::this_thread::yield();
    });
    returned = true;
    while (grandchildPolicy == -1)
        std::this_thread::yield();

    EXPECT_EQ(sched_getscheduler(startedId), SCHED_IDLE);
    EXPECT_EQ(grandchildPolicy.load(), SCHED_IDLE);
    EXPECT_NE(sched_getscheduler(earlierId), SCHED_IDLE);
    EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);
    release = true;
    earlier.join();
    started.join();
}
