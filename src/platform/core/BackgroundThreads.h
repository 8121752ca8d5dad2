#pragma once

#include <functional>

// The nice value of background threads: they give way to what the user waits for, in this
// process and in others, yet still get a share of a busy machine, so their work gets done.
constexpr int BackgroundNice = 10;

// Runs `start` and lowers the threads of this process it started to BackgroundNice, and so the
// threads those start later. Threads another thread starts meanwhile would be lowered too: call
// it where nothing else starts threads. Failures are logged and leave the threads as they are.
void RunStartingBackgroundThreads(const std::function<void()> &start);
