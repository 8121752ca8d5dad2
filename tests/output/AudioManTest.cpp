#include "output/AudioMan.h"
#include "framework/CheckAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "media/AudioSource.h"
#include "media/FrameData.h"
#include "media/MediaFactory.h"
#include "media/NavMan.h"
#include "media/StreamMessages.h"
#include "media/VideoSource.h"
#include "output/VideoMan.h"
#include "platform/graph/AudioRenderer.h"
#include "platform/graph/DecoderClasses.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/QStringPrinter.h"
#include "support/TestMedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// The main window's part in playing sound: navigation manager, media factory, audio manager.
struct Listener {
    TNavMan nav;
    TMediaFactory factory;
    TAudioMan audman;
    QString decoder, format;
    int shownVolume = -1;

    Listener()
    {
        nav.Loaded();
        audman.Loaded();
        audman.SetGrapheMan(&nav);
        factory.SetGrapheMan(&nav);
        audman.OnNotifyAudioDecoder = [this](const QString &text) { decoder = text; };
        audman.OnNotifyAudioFormat = [this](const QString &text) { format = text; };
        audman.OnVolume = [this](int volume) { shownVolume = volume; };
    }

    // Connects the first audio stream of `path` as the main window does, paused at the start.
    bool Open(const QString &path)
    {
        TFileDevice *device = factory.GetDevice(path);
        if (!device || device->AudioCount() == 0)
            return false;
        audman.DisconnectAudio();
        audman.ResetAudioDecoderSearch();
        const bool connected = audman.ConnectAudio(device->AudioSource(0));
        nav.RemoveUnconnectedFilters();
        nav.SetRange(true, -1, -1);
        nav.WaitGraphSettled();
        return connected;
    }

    int32_t GraphAttenuation()
    {
        int32_t attenuation = 1;
        EXPECT_EQ(nav.GraphBuilder->get_Volume(attenuation), S_OK);
        return attenuation;
    }

    template <class A> A &Action(const char *name)
    {
        auto *action = dynamic_cast<A *>(audman.FindByInternalId(QLatin1String(name)));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
};

// Serves events until `done` holds or `ms` pass.
template <class F> bool WaitFor(F done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

// The volume scale maps onto hundredths of a decibel by ln(v + 1) * 1085.73, less 10000.
TEST(AudioMan, VolumeMapping)
{
    const struct {
        int volume;
        int32_t attenuation;
    } cases[] = {{0, -10000},  {1, -9247}, {100, -4989}, {1000, -2499}, {3000, -1307},
                 {5000, -752}, {10000, 0}, {-5, -10000}, {12000, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TAudioMan::Attenuation(c.volume), c.attenuation) << c.volume;
}

// The volume commands move by 1000 within 0..10000, and the setting follows.
TEST(AudioMan, IncrementsStopAtBothEnds)
{
    Listener l;
    auto &volume = l.Action<TIntegerAction>("iaVolume");
    const struct {
        int start;
        const char *command;
        int end;
    } cases[] = {{9500, "naIncVolume", 10000}, {10000, "naIncVolume", 10000}, {4000, "naIncVolume", 5000},
                 {500, "naDecVolume", 0},      {0, "naDecVolume", 0},         {4000, "naDecVolume", 3000}};
    for (const auto &c : cases) {
        volume.SetValue(c.start);
        l.Action<TNopeAction>(c.command).Apply();
        EXPECT_EQ(l.audman.GetVolume(), c.end) << c.start << " " << c.command;
        EXPECT_EQ(volume.Value(), c.end) << c.start << " " << c.command;
        EXPECT_EQ(l.shownVolume, c.end);
    }
}

// Muted, a new volume shows but the graph stays silent; unmuting plays at that volume. Saving
// while muted stores the volume, not silence.
TEST(AudioMan, VolumeWhileMuted)
{
    Listener l;
    ASSERT_TRUE(l.Open(TestMedia::Path(MediaFacts::ToneWav.file)));
    auto &mute = l.Action<TCheckAction>("caMute");
    auto &volume = l.Action<TIntegerAction>("iaVolume");
    mute.SetChecked(true);
    EXPECT_EQ(l.audman.Status(), asMuted);
    EXPECT_EQ(l.GraphAttenuation(), -10000);
    volume.SetValue(3000);
    EXPECT_EQ(l.shownVolume, 3000);
    EXPECT_EQ(l.GraphAttenuation(), -10000);
    EXPECT_EQ(mute.Caption(), QStringLiteral("Turn sound on"));

    // What saving asks of the setting first.
    int stored = -1;
    ASSERT_TRUE(volume.InternalBeforeSave);
    volume.InternalBeforeSave(stored);
    EXPECT_EQ(stored, 3000);

    mute.SetChecked(false);
    EXPECT_EQ(l.audman.Status(), asAudioOn);
    EXPECT_EQ(l.GraphAttenuation(), -1307);
    EXPECT_EQ(mute.Caption(), QStringLiteral("Turn sound off"));
}

// The format and decoder texts of the DV and MPEG clips, the codec's name first, and what a closed
// stream leaves.
TEST(AudioMan, AudioTexts)
{
    const struct {
        const char *file;
        const char *format;
        const char *decoder;
    } cases[] = {
        {MediaFacts::DvPal.file, "PCM 48000Hz 16bits  stereo", "No audio decoder"},
        {MediaFacts::Mpeg2Ps.file, "MPEG 48000Hz 192Kb/s stereo", "FFmpeg Audio Decoder (mp2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Listener l;
        ASSERT_TRUE(l.Open(TestMedia::Path(c.file)));
        EXPECT_EQ(l.decoder, QString::fromUtf8(c.decoder));
        ASSERT_TRUE(l.nav.Play());
        EXPECT_TRUE(WaitFor([&] { return l.format == QString::fromUtf8(c.format); }))
            << l.format.toStdString();
        l.nav.Stop();
        l.audman.DisconnectAudio();
        EXPECT_EQ(l.decoder, QStringLiteral("No Audio Decoder"));
        EXPECT_EQ(l.format, QStringLiteral("No Audio"));
        EXPECT_EQ(l.audman.Status(), asNoAudio);
    }
}

// AAC has two FFmpeg decoders: the next-decoder command moves to the other one, excludes the
// first from automatic connection, and the graph comes back paused.
TEST(AudioMan, NextDecoderMovesToTheOtherAacDecoder)
{
    Listener l;
    ASSERT_TRUE(l.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    const QString first = l.decoder;
    ASSERT_TRUE(first.startsWith(QStringLiteral("FFmpeg Audio Decoder (aac"))) << first.toStdString();
    bool moved = false;
    for (int turn = 0; turn < 3 && !moved; ++turn) {
        ASSERT_TRUE(l.audman.NextDecoderAudio());
        moved = l.decoder != first;
    }
    ASSERT_TRUE(moved) << l.decoder.toStdString();
    EXPECT_TRUE(l.decoder.startsWith(QStringLiteral("FFmpeg Audio Decoder (aac"))) << l.decoder.toStdString();
    EXPECT_FALSE(l.audman.ExcludedDecoders().empty());
    EXPECT_EQ(l.nav.GraphState(), 2);
    EXPECT_EQ(l.audman.Status(), asAudioOn);
    ASSERT_TRUE(l.nav.Play());
    ProcessEventsFor(300);
    EXPECT_EQ(l.nav.GraphState(), 3);
}

// Without audio the manager says so; a source is refused without a graph manager.
TEST(AudioMan, NoAudio)
{
    Listener l;
    EXPECT_FALSE(l.audman.ConnectAudio(nullptr));
    EXPECT_EQ(l.audman.Status(), asNoAudio);
    EXPECT_FALSE(l.audman.Connected());

    TAudioMan lone;
    lone.Loaded();
    TFileDevice *device = l.factory.GetDevice(TestMedia::Path(MediaFacts::ToneWav.file));
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(lone.ConnectAudio(device->AudioSource(0)));
    EXPECT_EQ(lone.Status(), asBadAudio);
}

// A frame record with the audio format reaches the format text; other kinds are ignored.
TEST(AudioMan, FrameDataCarriesTheFormat)
{
    Listener l;
    TframeData frame;
    frame.AudioText = QStringLiteral("PCM 44100Hz");
    MessageWindow::SendMessage(l.audman.Handle(), WM_FRAMEDATA, 1, reinterpret_cast<LPARAM>(&frame));
    EXPECT_TRUE(l.format.isEmpty());
    MessageWindow::SendMessage(l.audman.Handle(), WM_FRAMEDATA, FrameDataPosted,
                               reinterpret_cast<LPARAM>(&frame));
    EXPECT_EQ(l.format, QStringLiteral("PCM 44100Hz"));
}

// Played with sound, whose device is then the graph's clock, and paused: the position shown is
// the picture on screen, as FFmpeg decodes that frame.
TEST(AudioMan, PausedWithSoundThePositionIsThePicture)
{
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    Listener l;
    QWidget panel;
    panel.resize(640, 360);
    TVideoMan vidman;
    vidman.Loaded();
    vidman.SetWindow(&panel);
    vidman.SetGrapheMan(&l.nav);
    TFileDevice *device = l.factory.GetDevice(path);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(l.audman.ConnectAudio(device->AudioSource(0)));
    ASSERT_TRUE(vidman.ConnectVideo(device->VideoSource(0)));
    l.nav.RemoveUnconnectedFilters();
    l.nav.SetRange(true, -1, -1);
    l.nav.WaitRendererSettled();
    vidman.FramesNotifier().SetActive(true);
    ASSERT_EQ(l.nav.GraphBuilder->SyncSource(), l.audman.Renderer()->Clock()) << "the sound leads";

    ASSERT_TRUE(l.nav.Play());
    ProcessEventsFor(1500);
    ASSERT_TRUE(l.nav.Pause());
    l.nav.WaitRendererSettled();
    ProcessEventsFor(200);
    const int64_t position = l.nav.CurrentPosition();
    const int frame = int(position / l.nav.FrameDuration);
    EXPECT_GT(frame, 20);
    QImage picture;
    ASSERT_TRUE(vidman.GrabCurrentImage(picture));
    const auto reference = FfmpegFrames(path, frame - 1, 3, picture.size());
    ASSERT_EQ(reference.size(), 3u);
    const double here = MeanDifference(picture.convertToFormat(QImage::Format_RGB888), reference[1]);
    EXPECT_LT(here, MeanDifference(picture.convertToFormat(QImage::Format_RGB888), reference[0])) << frame;
    EXPECT_LT(here, MeanDifference(picture.convertToFormat(QImage::Format_RGB888), reference[2])) << frame;
}

// A stream whose format tag lies above 4096 (FLAC's is 0xF1AC) keeps the platform's DTV-DVD audio
// decoder out of automatic connection until the exclusions are emptied; a common tag does not.
TEST(AudioMan, HighFormatTagsExcludeTheDtvDvdDecoder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString flac = folder.filePath("tone_flac.mkv");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-i", TestMedia::Path(MediaFacts::ToneWav.file),
                                           "-t", "1", "-c:a", "flac", flac}),
              0);
    const QString dtvDvd = QStringLiteral("{E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9}");
    const struct {
        QString path;
        bool excluded;
    } cases[] = {{flac, true}, {TestMedia::Path(MediaFacts::Mpeg2Ps.file), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Listener l;
        ASSERT_TRUE(l.Open(c.path));
        EXPECT_EQ(l.audman.ExcludedDecoders().count(dtvDvd), c.excluded ? 1u : 0u);
        l.audman.ResetAudioDecoderSearch();
        EXPECT_TRUE(l.audman.ExcludedDecoders().empty());
    }
}

// A listed candidate is tried before the graph's own choice: AAC through FFmpeg's fixed-point
// decoder, which the graph would not pick first. The choice is remembered for the stream type.
TEST(AudioMan, CandidatesComeBeforeTheGraphsChoice)
{
    const QString name = QStringLiteral("FFmpeg Audio Decoder (aac_fixed)");
    Listener l;
    l.audman.DecoderCandidates().push_back(FilterRecs().FindOrAdd(DecoderClassId("aac_fixed"), name, false));
    ASSERT_TRUE(l.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    EXPECT_EQ(l.decoder, name);
    ASSERT_TRUE(l.nav.Play());
    EXPECT_TRUE(WaitFor([&] { return l.format.startsWith(QStringLiteral("AAC")); }))
        << l.format.toStdString();
    bool linked = false;
    for (const TDecoderLink &link : AudioDecoderLinks().Links())
        linked = linked || (link.Decoder && link.Decoder->Name == name);
    EXPECT_TRUE(linked);
}

// The slider shows the volume and sets it; the status picture follows the status, one picture
// for each.
TEST(AudioMan, SliderAndStatusPicture)
{
    Listener l;
    QSlider slider;
    QLabel picture;
    l.audman.SetAudioSlider(&slider);
    l.audman.SetAudioImage(&picture);
    EXPECT_EQ(slider.maximum(), 10000);
    l.Action<TIntegerAction>("iaVolume").SetValue(4200);
    EXPECT_EQ(slider.value(), 4200);
    slider.setValue(7300);
    EXPECT_EQ(l.audman.GetVolume(), 7300);
    EXPECT_EQ(l.Action<TIntegerAction>("iaVolume").Value(), 7300);
    EXPECT_EQ(l.shownVolume, 7300);

    ASSERT_TRUE(l.Open(TestMedia::Path(MediaFacts::ToneWav.file)));
    EXPECT_EQ(picture.pixmap().toImage(),
              TAudioMan::StatusImage(asAudioOn).convertToFormat(picture.pixmap().toImage().format()));
    l.Action<TCheckAction>("caMute").SetChecked(true);
    EXPECT_EQ(picture.pixmap().toImage(),
              TAudioMan::StatusImage(asMuted).convertToFormat(picture.pixmap().toImage().format()));

    const TAudioStatus all[] = {asNoAudio, asErrorAudio, asBadAudio, asMuted, asAudioOn};
    for (TAudioStatus a : all)
        for (TAudioStatus b : all)
            if (a < b)
                EXPECT_NE(TAudioMan::StatusImage(a), TAudioMan::StatusImage(b)) << a << " " << b;
}
