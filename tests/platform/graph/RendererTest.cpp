/*
 * Tests the windowless video mixing renderer and the audio renderer in a rig that plays a clip
 * from a source filter into both. The video renderer draws onto a surface that only counts and
 * records the calls it receives. Pictures taken with GetCurrentImage are turned from a DIB into a
 * QImage and compared with frames ffmpeg decodes to BGRA, by mean difference per colour channel.
 * Other tests cover real-time pacing and pausing, which clock leads, the volume range, how the
 * renderers are registered, aspect handling, and when the surface is told to place, update or
 * repaint. ProcessEventsFor lets queued UI-thread work run between steps.
 */
#include "platform/graph/AudioRenderer.h"
#include "platform/graph/Graph.h"
#include "platform/graph/GraphEvents.h"
#include "platform/graph/VideoMixingRenderer.h"
#include "support/RunProgram.h"
#include "support/TestMedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/ProcessEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{

// A surface that notes what the renderer asks of it.
struct RecordingSurface final : VideoSurface {
    // The last destination the renderer placed the surface at.
    QRect placed;
    int updates = 0, repaints = 0;

    void Place(const QRect &destination) override { placed = destination; }
    void Update() override { ++updates; }
    void Repaint() override { ++repaints; }
};

// A graph playing a clip into the windowless video renderer, drawn on a recording surface, and
// the audio renderer.
struct RendererRig {
    Graph graph;
    FilterPtr source;
    // Both renderers exist from construction, so the tests can set them up before Build or without
    // it.
    std::shared_ptr<VideoMixingRenderer> video = std::make_shared<VideoMixingRenderer>();
    std::shared_ptr<AudioRenderer> audio = std::make_shared<AudioRenderer>();
    RecordingSurface surface;

    // The surface is destroyed with the rig, so it is detached from the renderer first.
    ~RendererRig() { video->SetVideoClippingWindow(nullptr); }

    HRESULT Build(const QString &path)
    {
        // The surface and the destination are set before the graph exists; the RECT gives 640 x
        // 360 at (10, 10).
        video->SetVideoClippingWindow(&surface);
        const RECT destination{10, 10, 650, 370};
        video->SetVideoPosition(nullptr, &destination);
        HRESULT hr = graph.AddSourceFilter(path.toStdString(), "Source", source);
        if (FAILED(hr))
            return hr;
        graph.AddFilter(video, "KS VideoWindow");
        graph.AddFilter(audio, "KS Audio Renderer");
        for (Pin *pin : source->Pins()) {
            // Only the first stream of each kind is connected. A second audio stream finds the
            // audio input already taken and is left unconnected.
            const bool isVideo = pin->MediaTypes().at(0).majortype == MEDIATYPE_Video;
            Pin &renderer = *(isVideo ? video->Input() : audio->Input());
            if (!renderer.IsConnected() && FAILED(hr = graph.Connect(*pin, renderer)))
                return hr;
        }
        return S_OK;
    }

    // Waits up to five seconds for the graph's state change to finish; returns true only when it
    // has.
    bool Settle()
    {
        FILTER_STATE state;
        return graph.GetState(5000, state) == S_OK;
    }

    // Returns true at the first EC_COMPLETE, and false when a wait gets no event within timeoutMs.
    bool WaitForCompletion(int timeoutMs)
    {
        int32_t code = 0;
        intptr_t p1 = 0, p2 = 0;
        while (graph.GetEvent(code, p1, p2, timeoutMs) == S_OK)
            if (code == EC_COMPLETE)
                return true;
        return false;
    }
};

// Frame `index` of a clip as FFmpeg decodes it, in 32-bit BGRA rows from the top.
QByteArray FfmpegFrame(const QString &path, int index)
{
    // The comma inside select is escaped because a bare comma separates filters in an ffmpeg
    // filter graph. The index n counts from 0.
    return ProgramOutput("ffmpeg", {"-v", "error", "-i", path, "-vf", QString("select=eq(n\\,%1)").arg(index),
                                    "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
}

// A DIB is a BITMAPINFOHEADER followed by the pixels. Anything other than 32 bits per pixel, or a
// buffer too short, gives a null image.
QImage ImageOfDib(const std::vector<uint8_t> &dib)
{
    BITMAPINFOHEADER header;
    if (dib.size() < sizeof header)
        return {};
    std::memcpy(&header, dib.data(), sizeof header);
    const int w = header.biWidth, h = std::abs(header.biHeight);
    if (header.biBitCount != 32 || dib.size() < sizeof header + size_t(w) * size_t(h) * 4)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // A positive height means rows are stored from the bottom. For example, with h = 360, row
        // 0 from the top is stored row 359.
        const int stored = header.biHeight > 0 ? h - 1 - y : y;
        std::memcpy(image.scanLine(y), dib.data() + sizeof header + size_t(stored) * size_t(w) * 4,
                    size_t(w) * 4);
    }
    return image;
}

// Mean absolute difference per colour channel between an image and raw BGRA rows.
double MeanDifference(const QImage &image, const QByteArray &bgra)
{
    // A size mismatch gives a difference large enough to fail every threshold used here.
    if (bgra.size() != qsizetype(image.width()) * image.height() * 4)
        return 1e9;
    int64_t total = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t *a = image.constScanLine(y);
        const auto *b =
            reinterpret_cast<const uint8_t *>(bgra.constData()) + size_t(y) * size_t(image.width()) * 4;
        // The fourth byte of each pixel is skipped, so only the three colour bytes count, which is
        // why the divisor below is three per pixel.
        for (int x = 0; x < image.width() * 4; ++x)
            if (x % 4 != 3)
                total += std::abs(int(a[x]) - int(b[x]));
    }
    return double(total) / (double(image.width()) * image.height() * 3);
}

// A null image when the renderer has no picture to give.
QImage CurrentImage(VideoMixingRenderer &video)
{
    std::vector<uint8_t> dib;
    return video.GetCurrentImage(dib) == S_OK ? ImageOfDib(dib) : QImage();
}

} // namespace

TEST(VideoMixingRenderer, PausedPictureIsTheDecodedFrameComposedByTheMixer)
{
    const QString path = TestMedia::Path("h264_aac.mp4");
    RendererRig rig;
    ASSERT_EQ(rig.Build(path), S_OK);
    std::vector<uint8_t> dib;
    // Before pausing, no picture has arrived, so the grab fails.
    EXPECT_TRUE(FAILED(rig.video->GetCurrentImage(dib)));
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    ASSERT_TRUE(rig.Settle());
    ProcessEventsFor(50);
    EXPECT_EQ(rig.video->FramesDrawn(), 0) << "the preroll picture is shown, not counted";

    const QImage paused = CurrentImage(*rig.video);
    ASSERT_EQ(paused.size(), QSize(640, 360));
    int32_t w, h, ax, ay;
    ASSERT_EQ(rig.video->GetNativeVideoSize(w, h, ax, ay), S_OK);
    EXPECT_EQ(QSize(w, h), QSize(640, 360));
    // A mean difference under 2 levels allows for conversion rounding, but not for a different
    // frame.
    EXPECT_LT(MeanDifference(paused, FfmpegFrame(path, 0)), 2.0);

    // Left 1, right 0, top 1 and bottom 0 reverse both axes, so the output is the paused picture
    // mirrored both ways.
    NORMALIZEDRECT both{1, 1, 0, 0};
    rig.video->SetOutputRect(0, both);
    const QImage flipped = CurrentImage(*rig.video);
    EXPECT_EQ(flipped.size(), paused.size());
    EXPECT_EQ(flipped, paused.mirrored(true, true));
    // This restores the plain output; the inlay check below compares against the unflipped
    // picture.
    rig.video->SetOutputRect(0, NORMALIZEDRECT{});

    // A magenta inlay with a 20-pixel white line on row 50. Magenta is the colour key, so only the
    // line should cover the video.
    QImage inlay(640, 360, QImage::Format_RGB32);
    inlay.fill(qRgb(255, 0, 255));
    for (int x = 100; x < 120; ++x)
        inlay.setPixel(x, 50, qRgb(255, 255, 255));
    VMR9AlphaBitmap block;
    block.dwFlags = VMR9AlphaBitmap_hDC | VMR9AlphaBitmap_SrcColorKey | VMR9AlphaBitmap_FilterMode;
    block.hdc = &inlay;
    block.rSrc = {0, 0, 640, 360};
    block.fAlpha = 1.0f;
    block.clrSrcKey = 0xFF00FF;
    ASSERT_EQ(rig.video->SetAlphaBitmap(block), S_OK);
    const QImage withInlay = CurrentImage(*rig.video);
    EXPECT_EQ(withInlay.pixel(110, 50), qRgb(255, 255, 255));
    // The row under the line is unchanged: keyed pixels let the video through.
    EXPECT_EQ(withInlay.pixel(110, 51), paused.pixel(110, 51));

    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

TEST(VideoMixingRenderer, PlaysInRealTimeAndPausingHoldsThePicture)
{
    // A four-second clip of 100 pictures, played with a pause in the middle.
    RendererRig rig;
    ASSERT_EQ(rig.Build(TestMedia::Path("h264_2aac.mp4")), S_OK);
    QElapsedTimer running;
    running.start();
    ASSERT_EQ(rig.graph.Run(), S_OK);
    // Runs for one second, then pauses.
    ProcessEventsFor(1000);
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    qint64 played = running.elapsed();
    const int drawn = rig.video->FramesDrawn();
    // Allows five frames either way for start-up and timer jitter.
    EXPECT_NEAR(drawn, 25, 5) << "a second at 25 frames per second";
    ProcessEventsFor(300);
    EXPECT_EQ(rig.video->FramesDrawn(), drawn) << "pausing holds the picture";

    // The 300 ms pause is left out of the timed total.
    running.restart();
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(rig.WaitForCompletion(10000));
    played += running.elapsed();
    // 5 % of four seconds is 0.2 s.
    EXPECT_NEAR(played / 1000.0, 4.0, 4.0 * 0.05) << "the clip's duration, within 5 %";
    EXPECT_EQ(rig.video->FramesDrawn(), 100);
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

// While playing, a picture copied with its time is the frame of that time: the next picture may
// arrive between any two reads, never between the picture and its time.
TEST(VideoMixingRenderer, APictureGrabbedWhilePlayingComesWithItsOwnTime)
{
    const QString path = TestMedia::Path("h264_aac.mp4");
    // Units are 100 ns, so one frame is 40 ms, which is 25 frames per second.
    constexpr REFERENCE_TIME frameDuration = 400000;
    RendererRig rig;
    ASSERT_EQ(rig.Build(path), S_OK);
    ASSERT_EQ(rig.graph.Run(), S_OK);
    std::vector<std::pair<QImage, REFERENCE_TIME>> grabs;
    // Irregular waits make the grabs fall at different points within a frame.
    for (int wait : {300, 170, 230, 410, 90}) {
        ProcessEventsFor(wait);
        std::vector<uint8_t> dib;
        REFERENCE_TIME time = -1;
        ASSERT_EQ(rig.video->GetCurrentImage(dib, &time), S_OK);
        grabs.emplace_back(ImageOfDib(dib), time);
    }
    EXPECT_EQ(rig.graph.Stop(), S_OK);
    for (const auto &[image, time] : grabs) {
        // For example, a time of 12,000,000 is frame 30.
        const int frame = int(time / frameDuration);
        SCOPED_TRACE(frame);
        ASSERT_GT(frame, 0);
        const double here = MeanDifference(image, FfmpegFrame(path, frame));
        EXPECT_LT(here, 2.0);
        // The grab must match its own frame more closely than the next one, so a picture paired
        // with the following frame's time fails.
        EXPECT_LT(here, MeanDifference(image, FfmpegFrame(path, frame + 1)));
    }
}

TEST(AudioRenderer, DrivesTheClockSoPicturesFollowTheSound)
{
    RendererRig rig;
    ASSERT_EQ(rig.Build(TestMedia::Path("h264_aac.mp4")), S_OK);
    ASSERT_EQ(rig.graph.Run(), S_OK);
    // The audio renderer's clock is the graph's sync source.
    ASSERT_EQ(rig.graph.SyncSource(), rig.audio->Clock()) << "the audio renderer's clock leads";
    // Over the clip, the picture shown is the one due at the sound's time: behind it by less than
    // a frame (40 ms) as a rule, never ahead of it, and never far behind even on a busy machine.
    std::vector<REFERENCE_TIME> lags;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 9000) { // the ten-second clip, up to its last pictures
        ProcessEventsFor(50);
        // Nothing is measured until a picture has been shown.
        const auto shown = rig.video->LastPresented();
        if (!shown)
            continue;
        // The audio clock minus the stream start gives the stream time being heard. A positive lag
        // means the picture is behind the sound.
        const REFERENCE_TIME heard = rig.audio->Clock()->GetTime() - rig.audio->StreamStart();
        lags.push_back(heard - *shown);
    }
    ASSERT_GT(lags.size(), 100u);
    std::sort(lags.begin(), lags.end());
    const REFERENCE_TIME median = lags[lags.size() / 2];
    // The lags are recorded in the test report in milliseconds.
    RecordProperty("median_lag_ms", int(median / 10000));
    RecordProperty("worst_lag_ms", int(lags.back() / 10000));
    // Allows 10 ms ahead for clock-reading jitter.
    EXPECT_GE(lags.front(), -100000) << "picture ahead of the sound";
    EXPECT_LT(median, 400000) << "within a frame";
    // 200 ms.
    EXPECT_LT(lags.back(), 2000000) << "never far behind";
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

TEST(AudioRenderer, VolumeIsHundredthsOfADecibelThroughTheGraph)
{
    RendererRig rig;
    ASSERT_EQ(rig.Build(TestMedia::Path("h264_aac.mp4")), S_OK);
    // A volume set on the graph reaches the audio renderer, in hundredths of a decibel.
    EXPECT_EQ(rig.graph.put_Volume(-752), S_OK);
    int32_t v = 0;
    EXPECT_EQ(rig.audio->get_Volume(v), S_OK);
    EXPECT_EQ(v, -752);
    // Values above 0 or below -10000 are refused, and the volume set before is kept.
    EXPECT_EQ(rig.graph.put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(rig.graph.put_Volume(-10001), E_INVALIDARG);
    EXPECT_EQ(rig.graph.get_Volume(v), S_OK);
    EXPECT_EQ(v, -752);
}

TEST(Renderers, AreMadeByTheirClassIdsButNeverPickedByIntelligentConnection)
{
    ClassRegistry &registry = ClassRegistry::Default();
    for (const Guid &id : {VideoMixingRenderer::ClassId, AudioRenderer::ClassId}) {
        FilterPtr filter;
        ASSERT_EQ(registry.CreateInstance(id, filter), S_OK) << id.ToString();
        EXPECT_EQ(filter->ClassId(), id);
    }
    EXPECT_EQ(VideoMixingRenderer::ClassId.ToString(), "{51B4ABF3-748F-4E3B-A276-C828330E926A}");
    EXPECT_EQ(AudioRenderer::ClassId.ToString(), "{79376820-07D0-11CF-A24D-0020AFD79767}");
    MediaType rgb;
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB32;
    // No class offered for RGB32 video is the video mixing renderer, so intelligent connection
    // cannot choose it.
    for (const FilterClass *c : registry.ClassesTaking(rgb))
        EXPECT_NE(c->classId, VideoMixingRenderer::ClassId);
}

TEST(VideoMixingRenderer, LetterboxKeepsThePicturesAspectInsideTheDestination)
{
    RendererRig rig; // a 16:9 clip drawn into a 640 x 360 destination
    ASSERT_EQ(rig.Build(TestMedia::Path("h264_aac.mp4")), S_OK);
    const RECT square{10, 10, 370, 370};
    rig.video->SetVideoPosition(nullptr, &square);
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    ASSERT_TRUE(rig.Settle());
    ProcessEventsFor(50);
    // Without letterboxing, the picture fills the whole square.
    EXPECT_EQ(rig.video->PictureTarget(QSize(360, 360)), QRect(0, 0, 360, 360)) << "stretched by default";
    ASSERT_EQ(rig.video->SetAspectRatioMode(VideoMixingRenderer::VMR9ARMode_LetterBox), S_OK);
    // Letterboxed to 16:9, 360 wide gives 360 * 9 / 16 = 202.5, kept as 202. That leaves (360 -
    // 202) / 2 = 79 above.
    EXPECT_EQ(rig.video->PictureTarget(QSize(360, 360)), QRect(0, 79, 360, 202));
    // 7 is not a valid aspect mode.
    EXPECT_EQ(rig.video->SetAspectRatioMode(7), E_INVALIDARG);
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

TEST(VideoMixingRenderer, NativeSizeComesWithThePicturesAspect)
{
    RendererRig rig; // MPEG-2 shown 16:9: 720 x 576 pixels that are not square
    ASSERT_EQ(rig.Build(TestMedia::Path("mpeg2_mp2.mpg")), S_OK);
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    ASSERT_TRUE(rig.Settle());
    int32_t w, h, ax, ay;
    ASSERT_EQ(rig.video->GetNativeVideoSize(w, h, ax, ay), S_OK);
    EXPECT_EQ(QSize(w, h), QSize(720, 576));
    // The aspect is checked as a 16:9 ratio, whatever scale the two numbers use.
    EXPECT_EQ(ax * 9, ay * 16);
    std::vector<uint8_t> dib;
    ASSERT_EQ(rig.video->GetCurrentImage(dib), S_OK);
    // The grab keeps the stored 720 x 576 pixels, not the 16:9 display shape.
    EXPECT_EQ(ImageOfDib(dib).size(), QSize(720, 576)) << "the current image keeps the native size";
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}

// The renderer has its surface draw what changes and never draws itself: the surface is placed at
// the destination when given and when it moves, told to draw again for each picture (from the
// streaming thread, through the UI thread) and for each change of the composition, repainted on
// request; a surface taken off hears nothing more. Without a surface the picture is still kept.
TEST(VideoMixingRenderer, TellsItsSurfaceWhereAndWhenToDraw)
{
    RendererRig rig;
    const RECT destination{10, 10, 650, 370};
    EXPECT_EQ(rig.video->VideoClippingWindow(), nullptr);
    rig.video->SetVideoPosition(nullptr, &destination);
    rig.video->SetVideoClippingWindow(&rig.surface);
    EXPECT_EQ(rig.video->VideoClippingWindow(), &rig.surface);
    // The RECT's right minus left and bottom minus top give a 640 x 360 surface at (10, 10).
    EXPECT_EQ(rig.surface.placed, QRect(10, 10, 640, 360)) << "placed when given";
    ASSERT_EQ(rig.Build(TestMedia::Path("h264_aac.mp4")), S_OK);
    const RECT moved{0, 20, 320, 200};
    rig.video->SetVideoPosition(nullptr, &moved);
    // The moved RECT gives 320 x 180 at (0, 20).
    EXPECT_EQ(rig.surface.placed, QRect(0, 20, 320, 180));

    // Updates from building and preroll are not counted.
    rig.surface.updates = 0;
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ProcessEventsFor(400);
    const int frames = rig.video->FramesDrawn();
    EXPECT_GT(frames, 3);
    EXPECT_GE(rig.surface.updates, frames) << "each picture drawn (and the preroll one)";

    const struct Change {
        const char *name;
        std::function<HRESULT()> apply;
    } changes[] = {
        {"flip",
         [&] {
             // Left 1 and right 0 mirror the picture left to right only.
             return rig.video->SetOutputRect(0, NORMALIZEDRECT{1, 0, 0, 1});
         }},
        {"aspect mode",
         [&] { return rig.video->SetAspectRatioMode(VideoMixingRenderer::VMR9ARMode_LetterBox); }},
        {"inlay off",
         [&] {
             VMR9AlphaBitmap off;
             off.dwFlags = VMR9AlphaBitmap_Disable;
             return rig.video->SetAlphaBitmap(off);
         }},
    };
    // The graph is paused so that new pictures do not cause updates while the changes are counted.
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    ASSERT_TRUE(rig.Settle());
    ProcessEventsFor(50);
    for (const Change &c : changes) {
        const int before = rig.surface.updates;
        ASSERT_EQ(c.apply(), S_OK) << c.name;
        EXPECT_GT(rig.surface.updates, before) << c.name;
    }

    RecordingSurface other;
    // Only the attached surface may be repainted; another surface or null is refused without a
    // repaint.
    EXPECT_EQ(rig.video->RepaintVideo(&other), E_INVALIDARG);
    EXPECT_EQ(rig.video->RepaintVideo(nullptr), E_INVALIDARG);
    EXPECT_EQ(rig.surface.repaints, 0);
    EXPECT_EQ(rig.video->RepaintVideo(&rig.surface), S_OK);
    EXPECT_EQ(rig.surface.repaints, 1);

    rig.video->SetVideoClippingWindow(nullptr);
    const int before = rig.surface.updates, drawn = rig.video->FramesDrawn();
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ProcessEventsFor(200);
    EXPECT_GT(rig.video->FramesDrawn(), drawn) << "pictures go on without a surface";
    // After detaching, the old surface receives no further updates.
    EXPECT_EQ(rig.surface.updates, before);
    EXPECT_FALSE(CurrentImage(*rig.video).isNull()) << "and the current one is kept for grabs";
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}
