// A small player for a look at the renderers: plays a file through the graph into the windowless
// video renderer and the audio renderer. Space pauses and resumes, H and V flip, I toggles a
// test inlay. With --snapshot FILE it pauses at --at SECONDS, saves the window and quits; with
// --free-run it plays as fast as it can, prints pictures per second and quits (a benchmark).
#include "output/VideoWidgetSurface.h"
#include "platform/core/AtomicFile.h"
#include "platform/graph/AudioRenderer.h"
#include "platform/graph/DecoderFilter.h"
#include "platform/graph/Graph.h"
#include "platform/graph/GraphEvents.h"
#include "platform/graph/VideoMixingRenderer.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace
{

// Owns the graph and both renderers. The mixing renderer's picture reaches this widget through a
// TVideoWidgetSurface. The flip and inlay states kept here are sent to the renderer each time they
// change.
class PlayerWindow : public QWidget
{
  public:
    PlayerWindow()
    {
        setWindowTitle(QStringLiteral("Kestrin player"));
        resize(800, 480);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(p);
        // Runs in the body, after the member initialisers have made video_, which the surface
        // takes along with this window.
        surface_ = std::make_unique<TVideoWidgetSurface>(*this, video_);
    }

    // Connects the first video stream and, when asked, the first audio stream.
    bool Open(const QString &path, bool withAudio)
    {
        // When the source cannot be added, Open fails before any renderer joins the graph.
        if (FAILED(graph_.AddSourceFilter(path.toStdString(), "Source", source_)))
            return false;
        graph_.AddFilter(video_, "KS VideoWindow");
        graph_.AddFilter(audio_, "KS Audio Renderer");
        bool any = false;
        // A pin counts as video by its first media type alone. Once a renderer is connected,
        // IsConnected short-circuits, so only the first video pin and the first audio pin are
        // tried. `any` is true when at least one connection succeeded.
        for (Pin *pin : source_->Pins()) {
            const bool isVideo = pin->MediaTypes().at(0).majortype == MEDIATYPE_Video;
            if (!isVideo && !withAudio)
                continue;
            Pin &renderer = *(isVideo ? video_->Input() : audio_->Input());
            any |= !renderer.IsConnected() && SUCCEEDED(graph_.Connect(*pin, renderer));
        }
        return any;
    }

    void Run() { graph_.Run(); }
    // Plays to the end as fast as the pictures can be decoded and drawn, with libavcodec's
    // threads as FFmpeg chooses them; pictures per second.
    double RunFree()
    {
        for (const FilterPtr &filter : graph_.Filters())
            if (auto *decoder = filter->Query<DecoderFilter>())
                decoder->SetThreadCount(0);
        // Without a sync source the graph has no reference clock to hold samples to.
        graph_.SetSyncSource(nullptr);
        QElapsedTimer elapsed;
        elapsed.start();
        graph_.Run();
        int32_t code = 0;
        intptr_t p1, p2;
        // The event is polled with a zero timeout, while Qt events run for up to 5 ms per round so
        // the surface keeps drawing. Any result other than S_OK clears code, so an old code is
        // never read twice.
        while (code != EC_COMPLETE) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (graph_.GetEvent(code, p1, p2, 0) != S_OK)
                code = 0;
        }
        const double seconds = elapsed.elapsed() / 1000.0;
        graph_.Stop();
        // For example, 1500 pictures drawn in 12.5 s give 120.0 pictures per second.
        return video_->FramesDrawn() / seconds;
    }
    void Pause()
    {
        graph_.Pause();
        FILTER_STATE state;
        // Waits for the pause to take hold (up to 5000), so a seek or grab that follows finds a
        // paused graph.
        graph_.GetState(5000, state);
    }
    void Seek(double seconds)
    {
        // Seconds to 100-ns units: 2.5 s gives 25,000,000.
        REFERENCE_TIME t = REFERENCE_TIME(seconds * 1e7);
        // Only the start moves; the stop position is left as it is. The state wait that follows
        // gives the paused graph time to settle at the new place.
        graph_.SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        FILTER_STATE state;
        graph_.GetState(5000, state);
    }
    void Flip(bool horizontal, bool vertical)
    {
        // XOR toggles, so pressing H twice restores the picture, and Flip(false, false) reapplies
        // the current state unchanged.
        flipH_ ^= horizontal;
        flipV_ ^= vertical;
        // The rectangle is left, top, right, bottom for stream 0; swapping 0 and 1 on an axis
        // mirrors the picture along it.
        video_->SetOutputRect(
            0, {flipH_ ? 1.0f : 0.0f, flipV_ ? 1.0f : 0.0f, flipH_ ? 0.0f : 1.0f, flipV_ ? 0.0f : 1.0f});
    }
    void ToggleInlay()
    {
        inlayOn_ = !inlayOn_;
        VMR9AlphaBitmap block;
        if (!inlayOn_) {
            block.dwFlags = VMR9AlphaBitmap_Disable;
            video_->SetAlphaBitmap(block);
            return;
        }
        // Without the native video size no bitmap is built.
        int32_t w = 0, h = 0, ax, ay;
        if (FAILED(video_->GetNativeVideoSize(w, h, ax, ay)))
            return;
        // The inlay is as large as the video and filled with magenta, the source colour key below,
        // so only the text is blended in, at alpha 0.8.
        inlay_ = QImage(w, h, QImage::Format_RGB32);
        inlay_.fill(qRgb(255, 0, 255));
        QPainter painter(&inlay_);
        QFont font = painter.font();
        // The larger of the two quotients: 720x576 gives 720/36 = 20 and 576/28 = 20, so a
        // 20-pixel font.
        font.setPixelSize(std::max(w / 36, h / 28));
        painter.setFont(font);
        painter.setPen(Qt::yellow);
        // The text sits in a band starting at 80% of the height and a fifth of it tall; 576 lines
        // give y 460 and a height of 115.
        painter.drawText(QRect(0, h * 8 / 10, w, h / 5), Qt::AlignCenter, QStringLiteral("Kestrin inlay"));
        painter.end();
        block.dwFlags = VMR9AlphaBitmap_hDC | VMR9AlphaBitmap_SrcColorKey | VMR9AlphaBitmap_FilterMode;
        block.hdc = &inlay_;
        block.rSrc = {0, 0, w, h};
        block.fAlpha = 0.8f;
        block.clrSrcKey = 0xFF00FF;
        video_->SetAlphaBitmap(block);
    }

  protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Keeps an 8-pixel margin on every side; an 800x480 window shows the video from 8,8 to
        // 792,472, with the grey background around it.
        const RECT destination{8, 8, width() - 8, height() - 8};
        video_->SetVideoPosition(nullptr, &destination);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Space: {
            FILTER_STATE state;
            // A zero timeout reads the state without waiting. Running pauses; any other state
            // (paused or stopped) runs.
            graph_.GetState(0, state);
            state == State_Running ? Pause() : Run();
            break;
        }
        case Qt::Key_H:
            Flip(true, false);
            break;
        case Qt::Key_V:
            Flip(false, true);
            break;
        case Qt::Key_I:
            ToggleInlay();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

  private:
    Graph graph_;
    FilterPtr source_;
    std::shared_ptr<VideoMixingRenderer> video_ = std::make_shared<VideoMixingRenderer>();
    std::unique_ptr<TVideoWidgetSurface> surface_; // the picture, drawn in this window
    std::shared_ptr<AudioRenderer> audio_ = std::make_shared<AudioRenderer>();
    QImage inlay_;
    bool flipH_ = false, flipV_ = false, inlayOn_ = false;
};

// Saves `picture` in the format its name's extension gives; false with the reason when not.
bool SaveSnapshot(const QImage &picture, const QString &path, QString &reason)
{
    // The picture is encoded into memory first, so a format the writer refuses fails before
    // anything at `path` is touched.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // The format comes from the extension: "shot.png" gives "png".
    QImageWriter writer(&encoded, QFileInfo(path).suffix().toLatin1());
    if (!writer.write(picture)) {
        reason = writer.errorString();
        return false;
    }
    return AtomicFile::Write(path, encoded.data(), reason);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The video to play."));
    options.addOption({QStringLiteral("snapshot"), QStringLiteral("Save the window to FILE and quit."),
                       QStringLiteral("FILE")});
    options.addOption({QStringLiteral("at"), QStringLiteral("Position of the snapshot in seconds."),
                       QStringLiteral("SECONDS"), QStringLiteral("0")});
    options.addOption({QStringLiteral("flip"), QStringLiteral("Flip: h, v or hv."), QStringLiteral("AXES")});
    options.addOption({QStringLiteral("inlay"), QStringLiteral("Show the test inlay.")});
    options.addOption(
        {QStringLiteral("free-run"), QStringLiteral("Play as fast as possible, print pictures per second.")});
    options.process(app);
    // showHelp prints the help and ends the process with status 1.
    if (options.positionalArguments().isEmpty())
        options.showHelp(1);

    PlayerWindow window;
    window.show();
    // Free-running plays pictures only: the sound device would hold the graph to real time.
    if (!window.Open(options.positionalArguments().first(), !options.isSet(QStringLiteral("free-run")))) {
        std::fprintf(stderr, "Cannot play %s\n", qPrintable(options.positionalArguments().first()));
        return 1;
    }
    if (options.isSet(QStringLiteral("free-run"))) {
        // RunFree returns only once the graph reports EC_COMPLETE.
        std::printf("%.1f pictures per second\n", window.RunFree());
        return 0;
    }
    if (!options.isSet(QStringLiteral("snapshot"))) {
        window.Run();
        return app.exec();
    }
    // Pause comes before the seek so the graph holds the picture at the position instead of
    // playing on. Flip and inlay are then applied to that paused picture.
    window.Pause();
    // --at defaults to "0"; text that is not a number also reads as 0.
    window.Seek(options.value(QStringLiteral("at")).toDouble());
    const QString flip = options.value(QStringLiteral("flip"));
    // "hv" flips both axes; without --flip the value is empty and nothing changes.
    window.Flip(flip.contains('h'), flip.contains('v'));
    if (options.isSet(QStringLiteral("inlay")))
        window.ToggleInlay();
    // The grab runs 300 ms after the event loop below starts. The exit status is 0 when the file
    // was saved and 1 otherwise.
    QTimer::singleShot(300, &window, [&] {
        const QString path = options.value(QStringLiteral("snapshot"));
        QString reason;
        // grab takes the whole widget, grey margin included, not just the video area.
        const bool saved = SaveSnapshot(window.grab().toImage(), path, reason);
        if (!saved)
            std::fprintf(stderr, "Cannot save %s: %s\n", qPrintable(path), qPrintable(reason));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
