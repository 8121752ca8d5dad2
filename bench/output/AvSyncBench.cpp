// Plays a clip with sound as the main window sets it up (navigation, video and audio managers)
// and measures, each time a new picture is presented, how far it lies from the sound being
// played at that moment: the graph's clock is the audio renderer's, which counts the sample
// frames the sound device has taken, so clock time less the stream start is the media time heard.
// A positive lag is a picture shown after its sound. Prints the pictures counted and the median,
// mean and worst lags. Usage: bench_avsync [CLIP] (default: the 10-second H.264 + AAC test clip);
// the sound device is SDL's (SDL_AUDIODRIVER=dummy or disk where there is none). The lag includes
// up to a millisecond of polling.
#include "media/AudioSource.h"
#include "media/MediaFactory.h"
#include "media/NavMan.h"
#include "media/VideoSource.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"
#include "platform/graph/AudioRenderer.h"
#include "platform/graph/VideoMixingRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString clip =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KESTRIN_TEST_MEDIA_DIR "/h264_aac.mp4");
    QWidget panel;
    panel.resize(640, 360);
    TNavMan nav;
    TMediaFactory factory;
    TVideoMan vidman;
    TAudioMan audman;
    nav.Loaded();
    vidman.Loaded();
    audman.Loaded();
    vidman.SetWindow(&panel);
    vidman.SetGrapheMan(&nav);
    audman.SetGrapheMan(&nav);
    factory.SetGrapheMan(&nav);
    TFileDevice *device = factory.GetDevice(clip);
    if (!device || device->AudioCount() == 0 || device->VideoCount() == 0 ||
        !audman.ConnectAudio(device->AudioSource(0)) || !vidman.ConnectVideo(device->VideoSource(0))) {
        std::fprintf(stderr, "cannot play %s with sound and picture\n", qPrintable(clip));
        return 1;
    }
    nav.RemoveUnconnectedFilters();
    nav.SetRange(true, -1, -1);
    nav.WaitRendererSettled();
    vidman.FramesNotifier().SetActive(true);

    VideoMixingRenderer &video = *vidman.Renderer();
    AudioRenderer &audio = *audman.Renderer();
    std::printf("sound device: %s\n", audio.PlaysSilently() ? "null (silent, real time)" : "SDL");
    bool ended = false;
    nav.OnGraphCompleted = [&ended] { ended = true; };
    nav.Play();
    std::vector<double> lagsMs;
    std::optional<REFERENCE_TIME> last;
    QElapsedTimer timer;
    timer.start();
    while (!ended && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const std::optional<REFERENCE_TIME> shown = video.LastPresented();
        const auto clock = nav.GraphBuilder->SyncSource();
        if (!shown || shown == last || !clock)
            continue;
        last = shown;
        const REFERENCE_TIME heard = clock->GetTime() - video.StreamStart();
        lagsMs.push_back((heard - *shown) / 1e4);
    }
    if (lagsMs.size() < 3) {
        std::fprintf(stderr, "too few pictures\n");
        return 1;
    }
    // The first pictures come before the sound device has started.
    std::vector<double> steady(lagsMs.begin() + 2, lagsMs.end());
    std::sort(steady.begin(), steady.end());
    auto worst = std::max_element(steady.begin(), steady.end(),
                                  [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::printf("pictures: %zu in %.1f s\n", lagsMs.size(), timer.elapsed() / 1e3);
    std::printf("lag of picture behind sound, ms: median %.1f, mean %.1f, worst %.1f (p5 %.1f, p95 %.1f)\n",
                steady[steady.size() / 2], std::accumulate(steady.begin(), steady.end(), 0.0) / steady.size(),
                *worst, steady[steady.size() * 5 / 100], steady[steady.size() * 95 / 100]);

    nav.Stop();
    return 0;
}
