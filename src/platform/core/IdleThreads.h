#pragma once

#include <functional>

// Runs `start` and puts the threads of this process it started at idle priority (SCHED_IDLE:
// they run only on a processor no other thread wants), and so the threads those start later.
// Work in the background thus never slows what the user waits for. Threads another thread starts
// meanwhile would be lowered too: call it where nothing else starts threads. Failures are logged
// and leave the threads as they are.
void RunStartingIdleThreads(const std::function<void()> &start);
