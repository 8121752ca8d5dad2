/*
 * Checks on Linux that RunStartingBackgroundThreads gives the background nice value to threads
 * started inside its callback, and to threads those start after the call returns. The calling
 * thread and a thread started beforehand keep their own value. Thread ids come from gettid, so
 * getpriority can read each thread's nice value separately, and busy-waits on atomics put the
 * steps in order.
 */
#include "platform/core/BackgroundThreads.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

// Threads started inside the call run at the background nice value, and so do those they start
// afterwards; the caller and a thread started before keep theirs.
TEST(BackgroundThreads, LowersOnlyTheThreadsStartedInside)
{
    std::atomic<pid_t> earlierId{0}, startedId{0};
    // -100 lies outside the range of nice values, so it marks that the grandchild has not yet
    // reported.
    std::atomic<int> grandchildNice{-100};
    std::atomic<bool> returned{false}, release{false};
    std::thread earlier([&] {
        earlierId = gettid();
        while (!release)
            std::this_thread::yield();
    });
    std::thread started;
    RunStartingBackgroundThreads([&] {
        started = std::thread([&] {
            startedId = gettid();
            // The started thread waits until the call has returned, so its grandchild is started
            // afterwards.
            while (!returned)
                std::this_thread::yield();
            // On Linux, getpriority with id 0 reads the calling thread's own nice value.
            std::thread([&] { grandchildNice = getpriority(PRIO_PROCESS, 0); }).join();
            while (!release)
                std::this_thread::yield();
        });
        // Both ids must be known before the call returns.
        while (!startedId || !earlierId)
            std::this_thread::yield();
    });
    returned = true;
    while (grandchildNice == -100)
        std::this_thread::yield();

    const int own = getpriority(PRIO_PROCESS, 0);
    // The comparisons below need the test to run below the background's value.
    if (own >= BackgroundNice)
        GTEST_SKIP() << "the test runs at nice " << own << ", no higher than the background's";
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(startedId)), BackgroundNice);
    EXPECT_EQ(grandchildNice.load(), BackgroundNice);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(earlierId)), own);
    release = true;
    earlier.join();
    started.join();
}
