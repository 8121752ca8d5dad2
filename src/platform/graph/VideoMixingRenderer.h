#pragma once

#include "RendererFilter.h"
#include "VideoMixer.h"
#include "VideoSurface.h"
#include "platform/core/MessageWindow.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>

// The windowless video renderer: takes 32-bit RGB pictures, keeps the current one and has it
// drawn, composed by its mixer (flips, alpha bitmap), into a destination rectangle of its
// clipping window, a VideoSurface (none: the picture is kept and grabbed, shown nowhere).
// Pictures are presented on time against the graph clock; a paused graph shows its preroll
// picture. The streaming thread only copies the picture and asks the UI thread to redraw, so
// drawing never blocks it for longer than that copy.
//
// The windowless-control, mixer, monitor and quality operations are for the UI thread; the
// current image may be asked from any thread.
class VideoMixingRenderer final : public RendererFilter
{
  public:
    // {51B4ABF3-748F-4E3B-A276-C828330E926A}
    static const Guid ClassId;
    static constexpr uint32_t VMR9ARMode_None = 0;
    static constexpr uint32_t VMR9ARMode_LetterBox = 1;

    VideoMixingRenderer();
    ~VideoMixingRenderer() override;

    // The surface is not owned; see VideoSurface.h.
    HRESULT SetVideoClippingWindow(VideoSurface *surface);
    VideoSurface *VideoClippingWindow() const { return surface_; }
    // Either rectangle may be null; the source rectangle is kept but the whole picture is shown.
    HRESULT SetVideoPosition(const RECT *source, const RECT *destination);
    RECT VideoDestination() const { return destination_; }
    HRESULT RepaintVideo(VideoSurface *surface);
    HRESULT DisplayModeChanged();
    // Width and height of the pictures of the connection, and their picture aspect ratio.
    HRESULT GetNativeVideoSize(int32_t &width, int32_t &height, int32_t &aspectX, int32_t &aspectY) const;
    // A packed DIB (BITMAPINFOHEADER, 32-bit bottom-up pixels) of the current picture at native
    // size, as the mixer composes it. VFW_E_NOT_CONNECTED or E_FAIL when there is no picture.
    // UI thread, like the mixer settings it composes with. `time`, when given, gets the media
    // time of that very picture (read with it, so a picture arriving meanwhile cannot split them).
    HRESULT GetCurrentImage(std::vector<uint8_t> &dib, REFERENCE_TIME *time = nullptr) const;
    HRESULT SetAspectRatioMode(uint32_t mode);
    uint32_t AspectRatioMode() const { return aspectMode_; }

    HRESULT SetOutputRect(uint32_t stream, const NORMALIZEDRECT &rect);
    HRESULT SetAlphaBitmap(const VMR9AlphaBitmap &block);
    HRESULT SetMonitor(int index);
    int Monitor() const { return monitor_; }
    // Pictures presented while running since the stream started. Any thread.
    int FramesDrawn() const { return framesDrawn_; }

    // UI thread: what the surface paints (composed picture, its target inside the surface), and
    // optionally the picture's media time.
    QImage ComposedPicture(REFERENCE_TIME *time = nullptr) const;
    QRect PictureTarget(const QSize &surface) const;

  protected:
    HRESULT CheckMediaType(const MediaType &type) const override;
    HRESULT SetMediaType(const MediaType &type) override;
    HRESULT Render(const SamplePtr &sample) override;
    void ShowPreroll(const SamplePtr &sample) override;
    HRESULT OnActive() override;

  private:
    void TakePicture(const SamplePtr &sample);
    // Under pictureMutex_: the size and aspect of pictures of this type.
    void AdoptFormat(const MediaType &type);
    void PlaceSurface();
    void RequestRepaint();

    // Guards the current picture and the format: written by the streaming thread, read by the
    // UI thread and grabs.
    mutable std::mutex pictureMutex_;
    QImage picture_;
    REFERENCE_TIME pictureTime_ = 0; // media time of picture_
    int width_ = 0, height_ = 0;
    bool bottomUp_ = true;
    int aspectX_ = 0, aspectY_ = 0;
    std::atomic<int> framesDrawn_{0};

    // UI thread only.
    VideoMixer mixer_;
    VideoSurface *surface_ = nullptr;
    RECT destination_{};
    uint32_t aspectMode_ = VMR9ARMode_None;
    int monitor_ = 0;
    // Lives on the UI thread and is deleted with the renderer, which drops repaint requests
    // still queued to it; the streaming thread posts them there, never to `this`.
    std::unique_ptr<MessageWindow> relay_;
};
