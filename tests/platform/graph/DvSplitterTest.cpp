/*
 * Tests the DV splitter in two ways. The first builds a chain from the asynchronous file source
 * through the AVI splitter into the DV splitter, whose video and PCM pins feed two collectors. It
 * checks the formats agreed on each pin, plays the graph paused until both collectors see the end,
 * then compares the frame count and the joined PCM with what ffmpeg decodes. The source must be
 * loaded and joined to the AVI splitter before that splitter's interleaved output exists to join
 * onward. The second test checks which media types the DV splitter's input pin accepts.
 */
#include "platform/graph/DvSplitter.h"
#include "SplitterCollector.h"
#include "platform/graph/AsyncFileSource.h"
#include "platform/graph/AviSplitter.h"
#include "platform/graph/ClassRegistry.h"
#include "platform/graph/MediaGuids.h"
#include "support/RunProgram.h"
#include "support/TestMedia.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
QByteArray FfmpegAudio(const QString &path)
{
    // Decodes the file's first audio stream to raw signed 16-bit little-endian PCM on standard
    // output, the form the DV splitter's PCM pin is expected to give, so the two can be compared
    // byte for byte.
    return ProgramOutput("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-f", "s16le", "-"});
}
} // namespace

// A type-1 DV AVI through the file source, the AVI splitter and the DV splitter: every frame on the DV video
// pin, and on the PCM pin the same sound FFmpeg decodes from the file.
TEST(DvSplitter, SplitsInterleavedFramesIntoPictureAndSound)
{
    // Each case gives the picture height that tells the two DV systems apart and the number of
    // frames expected on the video pin.
    struct Case {
        const char *file;
        int height;
        std::size_t frames;
    } cases[] = {{"dv_pal_16x9_type1.avi", 576, 50}, {"dv_ntsc_4x3_type1.avi", 480, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = TestMedia::Path(c.file);
        std::shared_ptr<Filter> source, avi;
        auto &registry = ClassRegistry::Default();
        ASSERT_EQ(registry.CreateInstance(CLSID_AsyncReader, source), S_OK);
        ASSERT_EQ(registry.CreateInstance(CLSID_AviSplitter, avi), S_OK);
        ASSERT_EQ(source->Query<FileSourceFilter>()->Load(path.toStdString(), nullptr), S_OK);
        ASSERT_EQ(
            static_cast<OutputPin *>(source->GetPin(0))->Connect(*static_cast<InputPin *>(avi->GetPin(0))),
            S_OK);
        // The AVI splitter has an input and one output, because a type-1 file carries picture and
        // sound together in one interleaved stream.
        ASSERT_EQ(avi->PinCount(), 2u);
        EXPECT_EQ(avi->GetPin(1)->MediaTypes().at(0).majortype, MEDIATYPE_Interleaved);
        std::shared_ptr<Filter> splitter;
        ASSERT_EQ(registry.CreateInstance(CLSID_DVSplitter, splitter), S_OK);
        EXPECT_EQ(splitter->Name(), "DV Splitter");
        SplitterCollector video, audio;
        ASSERT_EQ(
            static_cast<OutputPin *>(avi->GetPin(1))->Connect(*static_cast<InputPin *>(splitter->GetPin(0))),
            S_OK);
        // Pin 1 is taken as the DV video output and pin 2 as the PCM output; the format checks
        // below confirm which is which.
        ASSERT_EQ(static_cast<OutputPin *>(splitter->GetPin(1))->Connect(video.Input()), S_OK);
        ASSERT_EQ(static_cast<OutputPin *>(splitter->GetPin(2))->Connect(audio.Input()), S_OK);

        MediaType videoType, audioType;
        ASSERT_EQ(splitter->GetPin(1)->ConnectionMediaType(videoType), S_OK);
        ASSERT_EQ(splitter->GetPin(2)->ConnectionMediaType(audioType), S_OK);
        VIDEOINFOHEADER info;
        ASSERT_TRUE(videoType.ReadFormat(info));
        EXPECT_EQ(videoType.subtype, MEDIASUBTYPE_dvsd);
        // DV pictures are 720 pixels wide in both systems, so only the height differs between the
        // cases.
        EXPECT_EQ(info.bmiHeader.biWidth, 720);
        EXPECT_EQ(info.bmiHeader.biHeight, c.height);
        WAVEFORMATEX wave;
        ASSERT_TRUE(audioType.ReadFormat(wave));
        EXPECT_EQ(wave.nSamplesPerSec, 48000u);
        EXPECT_EQ(wave.nChannels, 2);

        // The DV splitter is paused before the AVI splitter, so it is active before samples start
        // arriving from upstream.
        ASSERT_EQ(splitter->Pause(), S_OK);
        ASSERT_EQ(avi->Pause(), S_OK);
        // Both filters are stopped before the result is asserted, so a timed-out wait does not
        // leave the graph running. Because of the `&&`, audio is not waited for if video never
        // ends.
        const bool ended = video.WaitForEnd() && audio.WaitForEnd();
        ASSERT_EQ(splitter->Stop(), S_OK);
        ASSERT_EQ(avi->Stop(), S_OK);
        ASSERT_TRUE(ended);

        EXPECT_EQ(video.Samples().size(), c.frames);
        QByteArray sound;
        // Starting at -1 lets a first sample at time 0 pass. The check then requires strictly
        // rising start times, so the joined bytes are in time order.
        REFERENCE_TIME lastStart = -1;
        for (const SamplePtr &s : audio.Samples()) {
            sound.append(reinterpret_cast<const char *>(s->Data()), qsizetype(s->ActualLength()));
            EXPECT_GT(s->Start(), lastStart);
            lastStart = s->Start();
        }
        const QByteArray expected = FfmpegAudio(path);
        // An empty reference means ffmpeg produced nothing; two empty buffers would otherwise
        // compare equal.
        ASSERT_FALSE(expected.isEmpty());
        // The sizes are compared first so that a length mismatch is reported as two numbers. The
        // content check that follows prints no buffers when it fails.
        EXPECT_EQ(sound.size(), expected.size());
        EXPECT_TRUE(sound == expected);
    }
}

// Only interleaved DV with its DVINFO block connects.
TEST(DvSplitter, AcceptsOnlyInterleavedDv)
{
    DvSplitter splitter;
    MediaType type;
    type.majortype = MEDIATYPE_Interleaved;
    type.subtype = MEDIASUBTYPE_dvsd;
    type.SetFormat(FORMAT_DvInfo, DVINFO{});
    EXPECT_EQ(splitter.GetPin(0)->CheckMediaType(type), S_OK);
    // Changing only the major type to video gets the type refused: the input takes interleaved DV
    // only.
    MediaType video = type;
    video.majortype = MEDIATYPE_Video;
    EXPECT_EQ(splitter.GetPin(0)->CheckMediaType(video), VFW_E_TYPE_NOT_ACCEPTED);
    MediaType noFormat = type;
    // Removing the format block gets the type refused, so the DVINFO block is required.
    noFormat.format.clear();
    EXPECT_EQ(splitter.GetPin(0)->CheckMediaType(noFormat), VFW_E_TYPE_NOT_ACCEPTED);
}
