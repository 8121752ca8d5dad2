/*
 * Tests the factory that probes a media file into a device tree: which source and splitter records
 * it picks, and how many video, audio, DV and byte-stream children the file device gets. It also
 * tests the factory's per-file cache, and then connecting those sources to a graph manager. Each
 * fixture binds the factory to a manager in SetUp, because without one GetDevice gives nothing. A
 * connection test follows a fixed order: GetDevice, ConnectTo, add a null renderer and connect it
 * to the notifier's output, Run, WaitUntil the receiver window has a record, Stop, then
 * DisconnectFrom. The tests then check which named filters and manager lists remain.
 */
#include "media/MediaFactory.h"
#include "media/AudioSource.h"
#include "media/DVDevice.h"
#include "media/FilterRecs.h"
#include "media/GrapheMan.h"
#include "media/Notifier.h"
#include "media/StreamDevice.h"
#include "media/StreamMessages.h"
#include "media/VideoSource.h"
#include "platform/graph/AsyncFileSource.h"
#include "platform/graph/AviSplitter.h"
#include "platform/graph/NullAudioRenderer.h"
#include "platform/graph/NullVideoRenderer.h"
#include "support/QStringPrinter.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace
{

QString Clip(const char *name)
{
    // The full path returned here is also what the device reports as FileName, so tests compare
    // the two directly.
    return TestMedia::Path(name);
}

const TFilterRec *Record(const Guid &classId, const char *name)
{
    // Gives the filter record for a class id and display name from FilterRecs; the tests pass it
    // as a forced source or splitter and compare its Name with the probe's choice.
    return FilterRecs().FindOrAdd(classId, name, false);
}

// Runs the UI thread's events (and so the notifiers' messages) until `done` or the time-out.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so a condition that already holds returns true
    // without running any events.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Each pass spends at most 20 ms on events, so the time-out is checked at least that
        // often; with the default it gives up after about 10 s.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A manager's hidden window as the notifiers see it: keeps the last video and frame records.
class Receiver
{
  public:
    Receiver()
        : window_([this](uint32_t msg, WPARAM, LPARAM lParam) {
              if (msg == WM_VIDEODATA)
                  video = TNotifier::ReadVideoData(lParam);
              else if (msg == WM_FRAMEDATA)
                  frame = TNotifier::ReadFrameData(lParam);
              return LRESULT(0);
          })
    {
    }
    // Passed to ConnectTo as the window the notifiers post to; tests that read no messages pass
    // NullWindow instead.
    HWND Handle() const { return window_.Handle(); }

    std::optional<TVideoData> video;
    std::optional<TframeData> frame;

  private:
    MessageWindow window_;
};

class MediaFactoryTest : public ::testing::Test
{
  protected:
    // Without this the factory returns nullptr from GetDevice, as MediaFactoryWithoutManagerTest
    // shows.
    void SetUp() override { factory.SetGrapheMan(&manager); }

    Graph &GraphOf() { return *manager.GraphBuilder; }
    // Looks up filters by display name, so it shows whether a connection added, or a disconnection
    // removed, a named filter.
    bool InGraph(const char *name) { return GraphOf().FindFilterByName(name) != nullptr; }

    // Declared before the factory, so it is constructed first and destroyed after the factory that
    // holds its address.
    TGrapheMan manager;
    TMediaFactory factory;
};

// ---- Device trees ----

struct TreeCase {
    const char *file;
    const char *source;
    const char *splitter; // nullptr: the source splits the file itself
    int video;
    int audio;
};

TEST_F(MediaFactoryTest, EachClipGivesOneDeviceWithASourcePerStream)
{
    // The WAV case is the only one probed through the async file source and a separate Wave
    // Parser; every other case expects LAV Splitter Source to split the file itself.
    const TreeCase cases[] = {
        {"h264_aac.mp4", "LAV Splitter Source", nullptr, 1, 1},
        {"h264_2aac.mp4", "LAV Splitter Source", nullptr, 1, 2},
        {"mpeg2_mp2.mpg", "LAV Splitter Source", nullptr, 1, 1},
        {"mpeg2_mp2.ts", "LAV Splitter Source", nullptr, 1, 1},
        {"dv_pal_16x9.dv", "LAV Splitter Source", nullptr, 1, 1},
        {"dv_ntsc_4x3_type1.avi", "LAV Splitter Source", nullptr, 1, 1},
        {"dv_pal_16x9_type2.avi", "LAV Splitter Source", nullptr, 1, 1},
        {"h264_vorbis_2997.mkv", "LAV Splitter Source", nullptr, 1, 1},
        {"wmv2_wma2.wmv", "LAV Splitter Source", nullptr, 1, 1},
        {"wmv2_wma2.asf", "LAV Splitter Source", nullptr, 1, 1},
        {"tone_1khz.wav", "File Source (Async.)", "Wave Parser", 0, 1},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.file);
        TFileDevice *device = factory.GetDevice(Clip(c.file));
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->Ready());
        EXPECT_EQ(device->Name(), c.file);
        EXPECT_EQ(device->FileName(), Clip(c.file));
        EXPECT_EQ(device->SourceRec()->Name, c.source);
        // A missing splitter record becomes an empty QString, which compares equal to the case's
        // nullptr.
        EXPECT_EQ(device->SplitterRec() ? device->SplitterRec()->Name : QString(), c.splitter);
        EXPECT_EQ(device->VideoCount(), c.video);
        EXPECT_EQ(device->AudioCount(), c.audio);
        // With the default source, a file gives neither DV devices nor byte-stream devices.
        EXPECT_EQ(device->DVCount(), 0);
        EXPECT_EQ(device->StreamCount(), 0);
        // Probing leaves nothing connected.
        EXPECT_EQ(device->Manager(), nullptr);
        EXPECT_EQ(device->OutputFilter(), nullptr);
        // Sources are indexed from 0 but numbered from 1, so index 1 is Number 2.
        for (int i = 0; i < device->AudioCount(); ++i) {
            const TAudioSource *audio = device->AudioSource(i);
            EXPECT_EQ(audio->Parent(), device);
            EXPECT_EQ(audio->Number(), i + 1);
        }
        // Indices out of range, one past the end or negative, give nullptr rather than failing.
        EXPECT_EQ(device->VideoSource(device->VideoCount()), nullptr);
        EXPECT_EQ(device->AudioSource(-1), nullptr);
    }
}

TEST_F(MediaFactoryTest, SecondStreamOfAKindIsNumberedInItsDisplayName)
{
    TFileDevice *device = factory.GetDevice(Clip("h264_2aac.mp4"));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->AudioCount(), 2);
    // Only the display name carries the " #2" suffix; Name stays the bare file name, and the first
    // stream of each kind has no suffix.
    EXPECT_EQ(device->AudioSource(0)->DisplayName(), "h264_2aac.mp4");
    EXPECT_EQ(device->AudioSource(1)->DisplayName(), "h264_2aac.mp4 #2");
    EXPECT_EQ(device->AudioSource(1)->Name(), "h264_2aac.mp4");
    EXPECT_EQ(device->VideoSource(0)->DisplayName(), "h264_2aac.mp4");
}

TEST_F(MediaFactoryTest, TypeOneDvThroughTheAviSplitterIsADvDeviceWithPictureAndSound)
{
    const QString path = Clip("dv_pal_16x9_type1.avi");
    // Built directly rather than through the factory, forcing the async reader and the AVI
    // splitter; for this type-1 DV file that yields one DV device.
    TFileDevice device(path, Record(CLSID_AsyncReader, "File Source (Async.)"),
                       Record(CLSID_AviSplitter, "AVI Splitter"));
    ASSERT_TRUE(device.Ready());
    ASSERT_EQ(device.DVCount(), 1);
    const TMediaDevice &dv = *device.DVDevices()[0];
    EXPECT_EQ(dv.Name(), "dv_pal_16x9_type1.avi");
    EXPECT_EQ(dv.Number(), 1);
    EXPECT_EQ(dv.Parent(), &device);
    EXPECT_TRUE(dv.Ready());
    EXPECT_EQ(dv.VideoCount(), 1);
    EXPECT_EQ(dv.AudioCount(), 1);
    // The DV device's streams are the file's streams.
    ASSERT_EQ(device.VideoCount(), 1);
    ASSERT_EQ(device.AudioCount(), 1);
    // The same source objects are reachable from both levels, but their parent is the DV device,
    // not the file device.
    EXPECT_EQ(device.VideoSource(0), dv.VideoSource(0));
    EXPECT_EQ(device.AudioSource(0), dv.AudioSource(0));
    EXPECT_EQ(device.VideoSource(0)->Parent(), &dv);
}

TEST_F(MediaFactoryTest, ByteStreamSourceGivesAStreamDeviceAndNoSources)
{
    // Forcing the async reader with no splitter leaves the output as a byte stream, so the probe
    // makes one stream device and no audio or video sources.
    factory.SetSourceRec(Record(CLSID_AsyncReader, "File Source (Async.)"));
    TFileDevice *device = factory.GetDevice(Clip("dv_pal_16x9_type2.avi"));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->Ready());
    EXPECT_EQ(device->StreamCount(), 1);
    EXPECT_EQ(device->DVCount(), 0);
    EXPECT_EQ(device->VideoCount(), 0);
    EXPECT_EQ(device->AudioCount(), 0);

    // Back to the default source, with a fresh probe rather than the cached byte-stream device.
    factory.SetSourceRec(nullptr);
    device = factory.GetDevice(Clip("dv_pal_16x9_type2.avi"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->SourceRec()->Name, "LAV Splitter Source");
    EXPECT_EQ(device->StreamCount(), 0);
    EXPECT_EQ(device->VideoCount(), 1);
}

// ---- Cache and extensions ----

// Names are case-sensitive: two files whose names differ only in case have a device each, while
// two spellings of one path share one.
TEST_F(MediaFactoryTest, CacheKeysOnTheFileItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two names differ only in case and hold different clips, one with 1 audio stream and one
    // with 2, so the audio counts show that each device probed its own file.
    const QString upper = dir.filePath("A.mp4");
    const QString lower = dir.filePath("a.mp4");
    ASSERT_TRUE(QFile::copy(Clip("h264_aac.mp4"), upper));
    ASSERT_TRUE(QFile::copy(Clip("h264_2aac.mp4"), lower));
    TFileDevice *first = factory.GetDevice(upper);
    TFileDevice *second = factory.GetDevice(lower);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->AudioCount(), 1);
    EXPECT_EQ(second->AudioCount(), 2);
    EXPECT_EQ(factory.GetDevice(dir.path() + "/./A.mp4"), first);
}

// A video opens by its content under any name: a known extension in any case, another one, none.
TEST_F(MediaFactoryTest, AnyNameOfAVideoOpensIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A directory with a video extension, to check that a link inside it is opened by its content
    // too.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mp4"));
    const QString target = Clip("h264_aac.mp4");
    for (const char *name : {"CLIP.MP4", "Clip.Mkv", "clip.txt", "clip", "clip.mp4.bak", "folder.mp4/clip"}) {
        SCOPED_TRACE(name);
        const QString link = dir.filePath(name);
        // Each name is a link to the same MP4, so only the name changes between iterations.
        ASSERT_TRUE(QFile::link(target, link));
        TFileDevice *device = factory.GetDevice(link);
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->Ready());
        EXPECT_EQ(device->VideoCount(), 1);
    }
}

TEST(MediaFactoryWithoutManagerTest, GivesNoDeviceUntilAManagerIsSet)
{
    TMediaFactory factory;
    // Without a manager the factory gives no device; once one is set, the same path probes
    // normally.
    EXPECT_EQ(factory.GetDevice(Clip("h264_aac.mp4")), nullptr);
    TGrapheMan manager;
    factory.SetGrapheMan(&manager);
    TFileDevice *device = factory.GetDevice(Clip("h264_aac.mp4"));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->Ready());
}

// ---- Bad input ----

TEST_F(MediaFactoryTest, DamagedOrMissingFilesGiveADeviceThatIsNotReady)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile junk(dir.filePath("junk.avi"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 copies of one byte, which no source recognises as media.
    junk.write(QByteArray(4096, '\x5A'));
    junk.close();
    // The same junk copied under a name without an extension, so the probe fails whether or not
    // the name suggests a format.
    ASSERT_TRUE(QFile::copy(junk.fileName(), dir.filePath("junk")));
    // An MP4 cut before its index holds nothing a source can read.
    const QString cases[] = {Clip("empty.mp4"),         Clip("truncated_no_index.mp4"), dir.filePath("junk.avi"),
                             dir.filePath("junk"),      dir.filePath("missing.mpg"),    dir.filePath("missing.wav")};
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        TFileDevice *device = factory.GetDevice(path);
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(device->Ready());
        // A failed probe keeps its failing HRESULT, and the device has no child of any kind, so
        // the sum of the four counts is 0.
        EXPECT_TRUE(FAILED(device->ProbeResult()));
        EXPECT_EQ(device->VideoCount() + device->AudioCount() + device->DVCount() + device->StreamCount(), 0);
    }
}

TEST_F(MediaFactoryTest, TruncatedOrCorruptedClipsStillYieldTheirStreams)
{
    // Damage that leaves the headers readable still gives a ready device with one video and one
    // audio source.
    for (const char *file : {"truncated_index_first.mp4", "garbage_middle.mpg", "truncated.dv"}) {
        SCOPED_TRACE(file);
        TFileDevice *device = factory.GetDevice(Clip(file));
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->Ready());
        EXPECT_EQ(device->VideoCount(), 1);
        EXPECT_EQ(device->AudioCount(), 1);
    }
}

// ---- Placeholders ----

TEST_F(MediaFactoryTest, PlaceholdersAreNeverConnected)
{
    EXPECT_EQ(TVideoSource::NoVideo().Name(), "No Video");
    EXPECT_EQ(TAudioSource::NoAudio().Name(), "No Audio");
    EXPECT_EQ(TDVDevice::NoDV().Name(), "No DV");
    EXPECT_EQ(TStreamDevice::NoStream().Name(), "No Stream");
    EXPECT_EQ(TVideoSource::NoVideo().Notifier(), nullptr);
    EXPECT_EQ(TDVDevice::NoDV().DVNotifier(), nullptr);
    EXPECT_FALSE(TDVDevice::NoDV().Ready());
    // Placeholders refuse to connect, add nothing to the manager's lists, and report false on
    // disconnect because they were never connected.
    EXPECT_TRUE(FAILED(TVideoSource::NoVideo().ConnectTo(manager, NullWindow)));
    EXPECT_TRUE(FAILED(TAudioSource::NoAudio().ConnectTo(manager, NullWindow)));
    EXPECT_EQ(TVideoSource::NoVideo().Manager(), nullptr);
    EXPECT_TRUE(manager.ConnectedVideoSources.empty());
    EXPECT_TRUE(manager.ConnectedAudioSources.empty());
    EXPECT_FALSE(TVideoSource::NoVideo().DisconnectFrom());
}

// ---- Connecting sources ----

// A file replaced between its probe and its connection fails to connect and leaves the source
// unmarked, so a later connection tries again rather than finding it connected without a stream.
TEST_F(MediaFactoryTest, AFailedConnectionLeavesNothingMarked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("clip.mp4");
    ASSERT_TRUE(QFile::copy(Clip("h264_aac.mp4"), path));
    TFileDevice *device = factory.GetDevice(path);
    ASSERT_NE(device, nullptr);
    TVideoSource *video = device->VideoSource(0);
    ASSERT_NE(video, nullptr);
    {
        // The inner scope closes the file, so the 2100 bytes of text are on disk before the
        // connection is tried.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("not a video any more\n").repeated(100));
    }
    Receiver receiver;
    EXPECT_TRUE(FAILED(video->ConnectTo(manager, receiver.Handle())));
    EXPECT_EQ(video->Manager(), nullptr);
    EXPECT_EQ(device->Manager(), nullptr);
    EXPECT_TRUE(manager.ConnectedVideoSources.empty());
    EXPECT_TRUE(FAILED(video->ConnectTo(manager, receiver.Handle()))) << "tried again, failing again";
}

TEST_F(MediaFactoryTest, ConnectedVideoSourceDeliversPicturesThroughItsNotifier)
{
    TFileDevice *device = factory.GetDevice(Clip("h264_aac.mp4"));
    ASSERT_NE(device, nullptr);
    TVideoSource *video = device->VideoSource(0);
    ASSERT_NE(video, nullptr);
    Receiver receiver;
    ASSERT_EQ(video->ConnectTo(manager, receiver.Handle()), S_OK);
    EXPECT_EQ(video->Manager(), &manager);
    EXPECT_EQ(device->Manager(), &manager);
    EXPECT_EQ(video->StreamNotifier(), video->Notifier());
    EXPECT_EQ(video->StreamTypes().majortype, MEDIATYPE_Video);
    EXPECT_FALSE(video->StreamTypes().subtype.IsNull());
    EXPECT_EQ(manager.ConnectedVideoSources, std::vector<TavSource *>{video});
    // Connecting again returns S_OK and leaves the source listed only once.
    EXPECT_EQ(video->ConnectTo(manager, receiver.Handle()), S_OK); // already connected
    EXPECT_EQ(manager.ConnectedVideoSources.size(), 1u);

    // The null renderer pulls samples through the notifier so that it posts its records to the
    // receiver.
    auto renderer = std::make_shared<NullVideoRenderer>();
    ASSERT_EQ(GraphOf().AddFilter(renderer, "Renderer"), S_OK);
    ASSERT_EQ(GraphOf().Connect(*video->Notifier()->Output(), *renderer->GetPin(0)), S_OK);
    // The graph runs without a reference clock.
    ASSERT_EQ(GraphOf().SetSyncSource(nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(GraphOf().Run()));
    // Waits for at least one video record and 10 rendered frames, or fails after the default
    // time-out.
    EXPECT_TRUE(WaitUntil([&] { return receiver.video && renderer->Stats().rendered >= 10; }));
    GraphOf().Stop();
    ASSERT_TRUE(receiver.video.has_value());
    // The clip's picture size, as reported in the video record.
    EXPECT_EQ(receiver.video->Width, 640);
    EXPECT_EQ(receiver.video->Height, 360);

    // Disconnecting removes the notifier from the graph and clears the source's manager.
    ASSERT_TRUE(video->DisconnectFrom());
    EXPECT_EQ(video->Manager(), nullptr);
    EXPECT_TRUE(manager.ConnectedVideoSources.empty());
    EXPECT_FALSE(InGraph("Video Source Notifier"));
    // No other stream of the file is connected: its source goes too.
    EXPECT_EQ(device->Manager(), nullptr);
    EXPECT_FALSE(InGraph("LAV Splitter Source"));
    // A second disconnect returns false because the source is no longer connected.
    EXPECT_FALSE(video->DisconnectFrom());
}

TEST_F(MediaFactoryTest, ConnectedAudioSourceReportsTheFileCodecAndFormat)
{
    TFileDevice *device = factory.GetDevice(Clip("tone_1khz.wav"));
    ASSERT_NE(device, nullptr);
    TAudioSource *audio = device->AudioSource(0);
    ASSERT_NE(audio, nullptr);
    Receiver receiver;
    ASSERT_EQ(audio->ConnectTo(manager, receiver.Handle()), S_OK);
    // The WAV chain is the async file source, the Wave Parser, then the audio notifier.
    EXPECT_TRUE(InGraph("File Source (Async.)"));
    EXPECT_TRUE(InGraph("Wave Parser"));
    EXPECT_TRUE(InGraph("Audio Source Notifier"));
    EXPECT_EQ(manager.ConnectedAudioSources, std::vector<TavSource *>{audio});

    auto renderer = std::make_shared<NullAudioRenderer>();
    ASSERT_EQ(GraphOf().AddFilter(renderer, "Renderer"), S_OK);
    ASSERT_EQ(GraphOf().Connect(*audio->Notifier()->Output(), *renderer->GetPin(0)), S_OK);
    ASSERT_EQ(GraphOf().SetSyncSource(nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(GraphOf().Run()));
    EXPECT_TRUE(WaitUntil([&] { return receiver.frame.has_value(); }));
    GraphOf().Stop();
    ASSERT_TRUE(receiver.frame.has_value());
    // The frame record carries the file's codec and format: PCM, 48000 samples per second, 2
    // channels.
    EXPECT_EQ(receiver.frame->AudioCodec, "PCM");
    EXPECT_EQ(receiver.frame->SamplesPerSec, 48000);
    EXPECT_EQ(receiver.frame->Channels, 2);

    ASSERT_TRUE(audio->DisconnectFrom());
    EXPECT_TRUE(manager.ConnectedAudioSources.empty());
    // With the only stream gone, both the parser and the file source leave the graph.
    EXPECT_FALSE(InGraph("Wave Parser"));
    EXPECT_FALSE(InGraph("File Source (Async.)"));
}

TEST_F(MediaFactoryTest, TwoStreamsOfOneFileConnectToTheirOwnPinsAndShareTheDevice)
{
    TFileDevice *device = factory.GetDevice(Clip("h264_2aac.mp4"));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->AudioCount(), 2);
    TAudioSource *english = device->AudioSource(0);
    TAudioSource *german = device->AudioSource(1);
    // NullWindow is enough here because no message is read.
    ASSERT_EQ(english->ConnectTo(manager, NullWindow), S_OK);
    ASSERT_EQ(german->ConnectTo(manager, NullWindow), S_OK);
    EXPECT_EQ(manager.ConnectedAudioSources.size(), 2u);
    // Each notifier sits on its own stream: mono English, stereo German.
    for (auto [source, channels] : {std::pair{english, 1}, std::pair{german, 2}}) {
        MediaType type;
        // The channel count of each notifier's input connection, 1 or 2, shows that each notifier
        // is attached to a different output pin.
        ASSERT_EQ(source->Notifier()->Input()->ConnectionMediaType(type), S_OK);
        WAVEFORMATEX wave;
        ASSERT_TRUE(type.ReadFormat(wave));
        EXPECT_EQ(wave.nChannels, channels);
    }

    // The file stays in the graph while one of its streams is connected.
    ASSERT_TRUE(english->DisconnectFrom());
    // One stream is still connected, so the device keeps its manager and its source filter stays
    // in the graph.
    EXPECT_EQ(device->Manager(), &manager);
    EXPECT_TRUE(InGraph("LAV Splitter Source"));
    ASSERT_TRUE(german->DisconnectFrom());
    // Only after the last stream disconnects do the device's manager and source filter go.
    EXPECT_EQ(device->Manager(), nullptr);
    EXPECT_FALSE(InGraph("LAV Splitter Source"));
}

TEST_F(MediaFactoryTest, DvDeviceSourceIsReadByTheDeviceNotifier)
{
    TFileDevice device(Clip("dv_pal_16x9_type1.avi"), Record(CLSID_AsyncReader, "File Source (Async.)"),
                       Record(CLSID_AviSplitter, "AVI Splitter"));
    ASSERT_EQ(device.DVCount(), 1);
    // DVDevices holds TMediaDevice pointers; the cast relies on the probe having made a TDVDevice
    // for this file.
    auto &dv = static_cast<TDVDevice &>(*device.DVDevices()[0]);
    TVideoSource *video = device.VideoSource(0);
    Receiver receiver;
    ASSERT_EQ(video->ConnectTo(manager, receiver.Handle()), S_OK);
    // A DV stream is read by the DV device's notifier, and connecting turns on its video
    // notification.
    EXPECT_EQ(video->StreamNotifier(), dv.DVNotifier());
    EXPECT_TRUE(dv.DVNotifier()->NotifyVideo());
    // The whole chain, from file source through AVI Splitter to the DV Notifier and DV Splitter,
    // must be in the graph.
    for (const char *name : {"File Source (Async.)", "AVI Splitter", "DV Notifier", "DV Splitter"})
        EXPECT_TRUE(InGraph(name)) << name;

    auto renderer = std::make_shared<NullVideoRenderer>();
    ASSERT_EQ(GraphOf().AddFilter(renderer, "Renderer"), S_OK);
    ASSERT_EQ(GraphOf().Connect(*video->Notifier()->Output(), *renderer->GetPin(0)), S_OK);
    ASSERT_EQ(GraphOf().SetSyncSource(nullptr), S_OK);
    ASSERT_TRUE(SUCCEEDED(GraphOf().Run()));
    // Five rendered frames are enough here, with at least one video record.
    EXPECT_TRUE(WaitUntil([&] { return receiver.video && renderer->Stats().rendered >= 5; }));
    GraphOf().Stop();
    ASSERT_TRUE(receiver.video.has_value());
    // The PAL picture size of the clip.
    EXPECT_EQ(receiver.video->Width, 720);
    EXPECT_EQ(receiver.video->Height, 576);

    ASSERT_TRUE(video->DisconnectFrom());
    // The DV notifier no longer reports to a manager the source has left.
    EXPECT_FALSE(dv.DVNotifier()->NotifyVideo());
    for (const char *name : {"File Source (Async.)", "AVI Splitter", "DV Notifier", "DV Splitter"})
        EXPECT_FALSE(InGraph(name)) << name;
    EXPECT_EQ(dv.Manager(), nullptr);
    EXPECT_EQ(device.Manager(), nullptr);
}

TEST_F(MediaFactoryTest, FreeingConnectedDevicesLeavesNoSourceListedWithTheManager)
{
    TFileDevice *device = factory.GetDevice(Clip("h264_aac.mp4"));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->VideoSource(0)->ConnectTo(manager, NullWindow), S_OK);
    ASSERT_EQ(device->AudioSource(0)->ConnectTo(manager, NullWindow), S_OK);
    // The devices are freed while their sources are still connected, and the manager's lists must
    // still end up empty.
    factory.ClearCache();
    EXPECT_TRUE(manager.ConnectedVideoSources.empty());
    EXPECT_TRUE(manager.ConnectedAudioSources.empty());
}

} // namespace
