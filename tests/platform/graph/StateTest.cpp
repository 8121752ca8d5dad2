/*
 * Checks how a media Graph moves between stopped, paused and running states. It uses a push source
 * wired to a null video renderer, file playback rigs, and small helper filters that block, hang or
 * send messages. Pause is shown to stay intermediate until a renderer holds a picture or sees end
 * of stream, and Run to present pictures at their clock times. Stop is timed while a streaming
 * thread is blocked in rendering, in a cross-thread send, or for good. Other cases cover the
 * single completion notice, volume reaching the audio renderer, and a graph carrying on past a
 * thread that never returns.
 */
#include "PlaybackRig.h"
#include "PushSource.h"
#include "support/HangingFilter.h"
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include "platform/core/MessageWindow.h"
#include "platform/graph/GraphEvents.h"
#include "platform/graph/StreamThread.h"
#include "platform/graph/TransInPlaceFilter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// Uses the steady clock so a wall-clock change during a test cannot distort the timing bounds
// checked against this value.
int64_t ElapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// A push source wired straight to a null video renderer.
struct PushRig {
    Graph graph;
    std::shared_ptr<PushSource> source = std::make_shared<PushSource>();
    std::shared_ptr<NullVideoRenderer> renderer = std::make_shared<NullVideoRenderer>();

    // Adds both filters and connects the source's output directly to the renderer's first pin; a
    // failed connection is reported, but the rig is still built.
    PushRig()
    {
        graph.AddFilter(source, "");
        graph.AddFilter(renderer, "");
        EXPECT_EQ(graph.ConnectDirect(source->Out(), *renderer->GetPin(0)), S_OK);
    }
};

// Waits up to timeoutMs for done to hold, delivering messages sent to this thread meanwhile, so a
// streaming thread sending to the test thread is not left blocked; the result is whatever
// WaitDeliveringSent reports.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    return MessageWindow::WaitDeliveringSent(done, timeoutMs);
}

// Adds source, middle and renderer to `graph`, connects them in that order and pauses it.
void ChainAndPause(Graph &graph, const std::shared_ptr<PushSource> &source,
                   const std::shared_ptr<TransInPlaceFilter> &middle,
                   const std::shared_ptr<NullVideoRenderer> &renderer = std::make_shared<NullVideoRenderer>())
{
    // The list holds FilterPtr so that the three different shared_ptr types convert to one element
    // type.
    for (const FilterPtr &f : std::initializer_list<FilterPtr>{source, middle, renderer})
        graph.AddFilter(f, "");
    // A failed ASSERT here only leaves this void helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(graph.ConnectDirect(source->Out(), *middle->Input()), S_OK);
    ASSERT_EQ(graph.ConnectDirect(*middle->Output(), *renderer->GetPin(0)), S_OK);
    ASSERT_EQ(graph.Pause(), S_OK);
}

// Sends a message to a window of the test thread for every sample, as the stream notifiers do.
class SendingFilter : public TransInPlaceFilter
{
  public:
    explicit SendingFilter(HWND window) : TransInPlaceFilter(GUID_NULL, "Sender"), window_(window) {}
    // Counts Transform calls; it is atomic because the test thread polls it while the streaming
    // thread bumps it.
    std::atomic<int> sending{0};

  protected:
    // Accepts any input type, so the filter connects to whatever the push source offers.
    HRESULT CheckInputType(const MediaType &) override { return S_OK; }
    // The count is raised before the send, so the test can see the streaming thread has entered
    // it; SendMessage then blocks until the window's thread delivers the message.
    HRESULT Transform(Sample &) override
    {
        ++sending;
        MessageWindow::SendMessage(window_, 0x2403, 4, 0);
        return S_OK;
    }

  private:
    HWND window_;
};

// A video renderer stuck in its first presentation until the filter stops.
class StuckVideoRenderer : public NullVideoRenderer
{
  protected:
    // Holds the first picture until OnInactive sets stopped_, so nothing is presented while the
    // graph runs.
    HRESULT Render(const SamplePtr &sample) override
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return stopped_; });
        return NullVideoRenderer::Render(sample);
    }
    // The flag is set under the mutex before notifying, so a Render call that is about to wait
    // cannot miss the wakeup.
    HRESULT OnInactive() override
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        released_.notify_all();
        return NullVideoRenderer::OnInactive();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopped_ = false;
};

} // namespace

// Pause returns at once, but a 50 ms GetState reports intermediate with the target state already
// Paused. Once one sample arrives, the state settles with that picture held as preroll and not
// rendered.
TEST(GraphState, PauseStaysIntermediateUntilARendererHoldsAPicture)
{
    PushRig rig;
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    FILTER_STATE state;
    EXPECT_EQ(rig.graph.GetState(50, state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Paused);

    ASSERT_TRUE(rig.source->Push(0));
    EXPECT_EQ(rig.graph.GetState(5000, state), S_OK);
    EXPECT_EQ(state, State_Paused);
    const auto counts = rig.renderer->Stats();
    EXPECT_EQ(counts.prerolled, 1);
    EXPECT_EQ(counts.rendered, 0);
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

// With no samples at all, end of stream is enough to complete the pause, and nothing counts as
// prerolled.
TEST(GraphState, EndOfStreamAloneSettlesAPause)
{
    PushRig rig;
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    ASSERT_TRUE(rig.source->Out().QueueEndOfStream());
    FILTER_STATE state;
    EXPECT_EQ(rig.graph.GetState(5000, state), S_OK);
    EXPECT_EQ(rig.renderer->Stats().prerolled, 0);
}

// A real file is decoded here, hence the longer 10 s limit on the pause settling.
TEST(GraphState, PausedFileGraphSettlesWithOnePictureHeld)
{
    PlaybackRig rig;
    ASSERT_EQ(rig.Build(TestMedia::Path(MediaFacts::H264Aac.file)), S_OK);
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    FILTER_STATE state;
    ASSERT_EQ(rig.graph.GetState(10000, state), S_OK);
    const auto counts = rig.video->Stats();
    EXPECT_EQ(counts.prerolled, 1);
    EXPECT_EQ(counts.rendered, 0);
    EXPECT_EQ(counts.firstStart, 0);
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

// Each sample lasts 100 ms, so the last is due 200 ms after Run; checking for at least 190 ms
// leaves 10 ms of slack in the timing.
TEST(GraphState, RunningPresentsEachPictureAtItsTimeOnTheClock)
{
    PushRig rig;
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    for (REFERENCE_TIME start : {0, 1'000'000, 2'000'000}) // 0, 100 and 200 ms
        ASSERT_TRUE(rig.source->Push(start, 1'000'000));
    ASSERT_TRUE(rig.source->Out().QueueEndOfStream());
    FILTER_STATE state;
    // Waiting for the pause to settle first means the timing below starts with the first picture
    // already held.
    ASSERT_EQ(rig.graph.GetState(5000, state), S_OK);
    const auto started = Clock::now();
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return rig.renderer->Stats().rendered == 3; }));
    EXPECT_GE(ElapsedMs(started), 190);
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

// Each case gets a fresh rig, and Stop must return within a second without presenting the held
// picture.
TEST(GraphState, StopReturnsAtOnceWhileAStreamingThreadIsBlocked)
{
    struct Case {
        const char *name;
        bool run; // false: blocked holding a paused picture; true: waiting for a far-off time
    };
    for (const Case &c : {Case{"paused preroll", false}, Case{"running, picture due in an hour", true}}) {
        SCOPED_TRACE(c.name);
        PushRig rig;
        ASSERT_EQ(rig.graph.Pause(), S_OK);
        // 36'000'000'000 units is the hour-away start time; 0 makes the sample the paused preroll.
        ASSERT_TRUE(rig.source->Push(c.run ? 36'000'000'000 : 0));
        ASSERT_TRUE(WaitUntil([&] { return rig.renderer->Stats().prerolled == 1; }));
        if (c.run) {
            ASSERT_EQ(rig.graph.Run(), S_OK);
            // Gives the renderer time to start waiting for the far-off presentation time before
            // Stop is timed.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const auto stopping = Clock::now();
        EXPECT_EQ(rig.graph.Stop(), S_OK);
        EXPECT_LT(ElapsedMs(stopping), 1000);
        EXPECT_EQ(rig.renderer->Stats().rendered, 0);
    }
}

TEST(GraphState, StopDoesNotDeadlockWithAStreamingThreadSendingToTheStoppingThread)
{
    int handled = 0;
    MessageWindow window([&](uint32_t, WPARAM, LPARAM) -> LRESULT {
        ++handled;
        return 0;
    });
    Graph graph;
    auto source = std::make_shared<PushSource>();
    auto sender = std::make_shared<SendingFilter>(window.Handle());
    ASSERT_NO_FATAL_FAILURE(ChainAndPause(graph, source, sender));
    ASSERT_TRUE(source->Push(0));
    // The streaming thread is now blocked in a send this thread has not handled.
    const auto begin = Clock::now();
    // Polls with a plain sleep instead of WaitUntil, which would deliver the pending send and
    // unblock the streaming thread before Stop is tested.
    while (sender->sending == 0 && ElapsedMs(begin) < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(sender->sending, 1);
    EXPECT_EQ(handled, 0);
    const auto stopping = Clock::now();
    // Stop must deliver the pending send while it waits for the thread, so the handler runs
    // exactly once and Stop still returns quickly.
    EXPECT_EQ(graph.Stop(), S_OK);
    EXPECT_LT(ElapsedMs(stopping), 1000);
    EXPECT_EQ(handled, 1);
}

TEST(GraphState, EndOfMediaIsPostedOnceWhenEveryRendererHasFinished)
{
    std::vector<std::pair<WPARAM, LPARAM>> received;
    MessageWindow window([&](uint32_t msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == 0x8001)
            received.emplace_back(w, l);
        return 0;
    });
    PlaybackRig rig;
    ASSERT_EQ(rig.Build(TestMedia::Path(MediaFacts::H264TwoAac.file)), S_OK);
    ASSERT_EQ(rig.audio.size(), 2u);
    // The notice for this test arrives as the given message number, with 77 as its lparam.
    rig.graph.SetNotifyWindow(window.Handle(), 0x8001, 77);
    // With no reference clock, the test expects the file to play through within the 30 s wait.
    ASSERT_EQ(rig.graph.SetSyncSource(nullptr), S_OK);
    ASSERT_EQ(rig.graph.Run(), S_OK);
    const auto begin = Clock::now();
    while (received.empty() && ElapsedMs(begin) < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Pumping another 100 ms gives a duplicate completion notice the chance to arrive before the
    // count is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100); // a second one would be here now
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, WPARAM(EC_COMPLETE));
    EXPECT_EQ(received[0].second, 77);
    // Completion must come only after every video frame of the file was rendered.
    EXPECT_EQ(rig.video->Stats().rendered, MediaFacts::H264TwoAac.video->frames);
}

TEST(GraphState, VolumeGoesToTheAudioRenderer)
{
    PlaybackRig rig;
    ASSERT_EQ(rig.Build(TestMedia::Path(MediaFacts::ToneWav.file)), S_OK);
    ASSERT_EQ(rig.audio.size(), 1u);
    struct Case {
        int32_t set;
        HRESULT result;
        int32_t after;
    };
    // Values from -10000 to 0 are accepted; 1 and -10001 are rejected and leave the -10000 set by
    // the third case.
    for (const Case &c : {Case{-752, S_OK, -752}, Case{0, S_OK, 0}, Case{-10000, S_OK, -10000},
                          Case{1, E_INVALIDARG, -10000}, Case{-10001, E_INVALIDARG, -10000}}) {
        EXPECT_EQ(rig.graph.put_Volume(c.set), c.result) << c.set;
        // Starts at 1, a value outside the accepted range, so a get_Volume that wrote nothing
        // would show up.
        int32_t volume = 1;
        EXPECT_EQ(rig.audio[0]->get_Volume(volume), S_OK);
        EXPECT_EQ(volume, c.after) << c.set;
    }
    // This rig has no audio renderer, so both volume calls report E_NOTIMPL.
    PushRig silent;
    int32_t volume;
    EXPECT_EQ(silent.graph.put_Volume(0), E_NOTIMPL);
    EXPECT_EQ(silent.graph.get_Volume(volume), E_NOTIMPL);
}

TEST(GraphState, SoundKeepsFlowingWhileTheVideoRendererIsStuck)
{
    Graph graph;
    FilterPtr source;
    ASSERT_EQ(graph.AddSourceFilter(TestMedia::Path(MediaFacts::H264Aac.file).toStdString(), "", source),
              S_OK);
    auto video = std::make_shared<StuckVideoRenderer>();
    auto audio = std::make_shared<NullAudioRenderer>();
    graph.AddFilter(video, "");
    graph.AddFilter(audio, "");
    ASSERT_EQ(graph.Connect(*source->FindPin("Video"), *video->GetPin(0)), S_OK);
    ASSERT_EQ(graph.Connect(*source->FindPin("Audio"), *audio->GetPin(0)), S_OK);
    ASSERT_EQ(graph.SetSyncSource(nullptr), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    // The video queue takes two seconds of pictures before the reader waits for it.
    const int64_t twoSeconds = 2 * MediaFacts::H264Aac.audio[0]->sampleRate;
    EXPECT_TRUE(WaitUntil([&] { return audio->Stats().frames >= twoSeconds; }));
    EXPECT_EQ(video->Stats().rendered, 0);
    const auto stopping = Clock::now();
    // Stop reaches the stuck renderer's OnInactive, which releases its blocked Render.
    EXPECT_EQ(graph.Stop(), S_OK);
    EXPECT_LT(ElapsedMs(stopping), 1000);
}

TEST(GraphState, AThreadThatNeverReturnsIsLeftRunningAndTheGraphGoesOn)
{
    const int limit = StreamThread::StopLimitMs();
    // The stop limit is cut to 300 ms so Stop gives up on the hung thread quickly; the old limit
    // is put back at the end.
    StreamThread::SetStopLimitMs(300);
    Graph graph;
    auto source = std::make_shared<PushSource>();
    auto wedged = std::make_shared<HangingFilter>();
    auto renderer = std::make_shared<NullVideoRenderer>();
    ASSERT_NO_FATAL_FAILURE(ChainAndPause(graph, source, wedged, renderer));
    ASSERT_TRUE(source->Push(0));
    ASSERT_TRUE(WaitUntil([&] { return wedged->hanging.load(); }));

    const auto stopping = Clock::now();
    EXPECT_EQ(graph.Stop(), S_OK);
    EXPECT_LT(ElapsedMs(stopping), 3000) << "the stop waits for the stuck thread up to its limit only";
    // The source whose thread outlived the limit is marked stuck, while the renderer is not.
    EXPECT_TRUE(source->Stuck());
    EXPECT_FALSE(renderer->Stuck());
    EXPECT_EQ(source->Pause(), E_UNEXPECTED) << "a second thread would meet the stuck one";

    // Removed from the graph, the filters the thread may return into stay alive and connected.
    const std::weak_ptr<Filter> kept[] = {source, wedged, renderer};
    graph.Clear();
    source.reset();
    renderer.reset();
    EXPECT_TRUE(graph.Filters().empty());
    for (const auto &filter : kept)
        EXPECT_FALSE(filter.expired());
    EXPECT_TRUE(wedged->Output()->IsConnected());

    // The graph takes new filters and plays them.
    auto next = std::make_shared<PushSource>();
    auto nextRenderer = std::make_shared<NullVideoRenderer>();
    graph.AddFilter(next, "");
    graph.AddFilter(nextRenderer, "");
    ASSERT_EQ(graph.ConnectDirect(next->Out(), *nextRenderer->GetPin(0)), S_OK);
    ASSERT_EQ(graph.Pause(), S_OK);
    ASSERT_TRUE(next->Push(0));
    EXPECT_TRUE(WaitUntil([&] { return nextRenderer->Stats().prerolled == 1; }));
    EXPECT_EQ(graph.Stop(), S_OK);
    EXPECT_FALSE(next->Stuck());

    // The stuck thread coming back finds its filters where they were.
    wedged->Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StreamThread::SetStopLimitMs(limit);
}
