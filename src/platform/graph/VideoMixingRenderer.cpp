/*
 * Accepts top-down or bottom-up 32-bit RGB samples, keeps the newest one as a QImage under
 * pictureMutex_ together with its size, aspect and media time, and posts a repaint to the relay
 * window. The relay runs on the UI thread, where the surface is updated and later asks
 * ComposedPicture and PictureTarget what to paint. AdoptFormat sets the format from the connection
 * type on SetMediaType and at each start, and from a sample's attached type in TakePicture. The
 * windowless-control setters only change UI-thread state and re-place or update the surface.
 */
#include "VideoMixingRenderer.h"

#include "MediaGuids.h"

#include <cstdlib>
#include <cstring>

const Guid VideoMixingRenderer::ClassId{
    0x51B4ABF3, 0x748F, 0x4E3B, {0xA2, 0x76, 0xC8, 0x28, 0x33, 0x0E, 0x92, 0x6A}};

namespace
{
constexpr uint32_t RepaintMessage = 0x000F;
} // namespace

VideoMixingRenderer::VideoMixingRenderer()
    : RendererFilter(ClassId, "Video Mixing Renderer 9"),
      relay_(std::make_unique<MessageWindow>([this](uint32_t, WPARAM, LPARAM) -> LRESULT {
          if (surface_)
              surface_->Update();
          return 0;
      }))
{
}

VideoMixingRenderer::~VideoMixingRenderer() = default;

namespace
{

// The bitmap header of a 32-bit RGB type and its picture aspect (the picture's own size when
// the type states none).
bool ReadPictureFormat(const MediaType &type, BITMAPINFOHEADER &bmi, int &aspectX, int &aspectY)
{
    if (!ReadBitmapHeader(type, bmi))
        return false;
    VIDEOINFOHEADER2 vih2;
    // The aspect counts as stated only when both sides are positive; otherwise a 720×-576 header
    // gives 720:576.
    const bool stated = type.formattype == FORMAT_VideoInfo2 && type.ReadFormat(vih2) &&
                        vih2.dwPictAspectRatioX > 0 && vih2.dwPictAspectRatioY > 0;
    aspectX = stated ? int(vih2.dwPictAspectRatioX) : bmi.biWidth;
    aspectY = stated ? int(vih2.dwPictAspectRatioY) : std::abs(bmi.biHeight);
    // A negative biHeight is accepted and means top-down rows; zero width, zero height or another
    // bit depth fails the type.
    return bmi.biBitCount == 32 && bmi.biWidth > 0 && bmi.biHeight != 0;
}

} // namespace

HRESULT VideoMixingRenderer::CheckMediaType(const MediaType &type) const
{
    BITMAPINFOHEADER bmi;
    int ax, ay;
    const bool rgb = type.subtype == MEDIASUBTYPE_RGB32 || type.subtype == MEDIASUBTYPE_ARGB32;
    return type.majortype == MEDIATYPE_Video && rgb && ReadPictureFormat(type, bmi, ax, ay)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT VideoMixingRenderer::SetMediaType(const MediaType &type)
{
    std::lock_guard lock(pictureMutex_);
    AdoptFormat(type);
    // Dropping the old picture keeps a grab from returning pixels laid out for the previous
    // format.
    picture_ = QImage();
    return S_OK;
}

void VideoMixingRenderer::AdoptFormat(const MediaType &type)
{
    BITMAPINFOHEADER bmi{};
    // Called only with types CheckMediaType accepted, so the header is read; the sign of biHeight
    // decides the row order TakePicture uses.
    ReadPictureFormat(type, bmi, aspectX_, aspectY_);
    width_ = bmi.biWidth;
    height_ = std::abs(bmi.biHeight);
    bottomUp_ = bmi.biHeight > 0;
}

void VideoMixingRenderer::TakePicture(const SamplePtr &sample)
{
    std::lock_guard lock(pictureMutex_);
    // A picture of another size than the last (a tape switching system) brings its type along.
    if (const auto &type = sample->AttachedMediaType(); type && CheckMediaType(*type) == S_OK)
        AdoptFormat(*type);
    const size_t rowBytes = size_t(width_) * 4;
    // A sample shorter than a whole picture is dropped and the last picture stays: 640×480 needs
    // 1,228,800 bytes.
    if (width_ <= 0 || sample->ActualLength() < rowBytes * size_t(height_))
        return;
    pictureTime_ = MediaTime(sample);
    if (!bottomUp_) {
        // Top-down rows are the picture as it stands: keep the sample instead of copying it. The
        // image holds a reference that returns the sample to its pool when the last copy goes.
        picture_ = QImage(
            sample->Data(), width_, height_, qsizetype(rowBytes), QImage::Format_RGB32,
            [](void *held) { delete static_cast<SamplePtr *>(held); }, new SamplePtr(sample));
        return;
    }
    // The buffer is reused only when it has the right size and no grabbed copy shares it;
    // otherwise a fresh one keeps the UI's copy intact.
    if (picture_.width() != width_ || picture_.height() != height_ || !picture_.isDetached())
        picture_ = QImage(width_, height_, QImage::Format_RGB32);
    // The rows are flipped: with height 480, image row 0 comes from sample row 479.
    for (int y = 0; y < height_; ++y)
        std::memcpy(picture_.scanLine(y), sample->Data() + size_t(height_ - 1 - y) * rowBytes, rowBytes);
}

HRESULT VideoMixingRenderer::Render(const SamplePtr &sample)
{
    TakePicture(sample);
    // Only pictures presented while running are counted; ShowPreroll does not count.
    ++framesDrawn_;
    RequestRepaint();
    return S_OK;
}

void VideoMixingRenderer::ShowPreroll(const SamplePtr &sample)
{
    TakePicture(sample);
    RequestRepaint();
}

HRESULT VideoMixingRenderer::OnActive()
{
    framesDrawn_ = 0;
    // The decoder starts again from the connection's size after a stop; so does this.
    if (MediaType type; Input()->ConnectionMediaType(type) == S_OK) {
        std::lock_guard lock(pictureMutex_);
        AdoptFormat(type);
    }
    return RendererFilter::OnActive();
}

void VideoMixingRenderer::RequestRepaint()
{
    // Streaming thread: hop to the UI thread, where the surface may be touched.
    MessageWindow::PostMessage(relay_->Handle(), RepaintMessage);
}

QImage VideoMixingRenderer::ComposedPicture(REFERENCE_TIME *time) const
{
    QImage picture;
    {
        std::lock_guard lock(pictureMutex_);
        picture = picture_; // shared: the streaming thread detaches before writing again
        if (time)
            *time = pictureTime_;
    }
    // Composing outside the lock keeps the streaming thread from waiting on the mixer.
    return picture.isNull() ? picture : mixer_.Compose(picture);
}

QRect VideoMixingRenderer::PictureTarget(const QSize &surface) const
{
    const QRect whole(QPoint(0, 0), surface);
    std::lock_guard lock(pictureMutex_);
    // Letterboxing needs a known aspect: 16:9 in an 800×600 surface gives 800×450 centred at y 75.
    if (aspectMode_ != VMR9ARMode_LetterBox || aspectX_ <= 0 || aspectY_ <= 0)
        return whole;
    QRect fitted(QPoint(0, 0), QSize(aspectX_, aspectY_).scaled(surface, Qt::KeepAspectRatio));
    fitted.moveCenter(whole.center());
    return fitted;
}

HRESULT VideoMixingRenderer::GetCurrentImage(std::vector<uint8_t> &dib, REFERENCE_TIME *time) const
{
    const QImage picture = ComposedPicture(time);
    if (picture.isNull())
        return Input()->IsConnected() ? E_FAIL : VFW_E_NOT_CONNECTED;
    dib = VideoMixer::PackedDib(picture);
    return S_OK;
}

HRESULT VideoMixingRenderer::SetVideoClippingWindow(VideoSurface *surface)
{
    if (surface == surface_)
        return S_OK;
    surface_ = surface;
    PlaceSurface();
    return S_OK;
}

HRESULT VideoMixingRenderer::SetVideoPosition(const RECT *, const RECT *destination)
{
    // A null destination keeps the previous one; the source rectangle is not used.
    if (destination)
        destination_ = *destination;
    PlaceSurface();
    return S_OK;
}

void VideoMixingRenderer::PlaceSurface()
{
    if (!surface_)
        return;
    // RECT edges become a QRect origin and size: a width of right minus left.
    surface_->Place(QRect(destination_.left, destination_.top, destination_.right - destination_.left,
                          destination_.bottom - destination_.top));
    surface_->Update();
}

HRESULT VideoMixingRenderer::RepaintVideo(VideoSurface *surface)
{
    // Only the current clipping surface may be repainted.
    if (!surface || surface != surface_)
        return E_INVALIDARG;
    surface_->Repaint();
    return S_OK;
}

HRESULT VideoMixingRenderer::DisplayModeChanged()
{
    PlaceSurface();
    return S_OK;
}

HRESULT VideoMixingRenderer::GetNativeVideoSize(int32_t &width, int32_t &height, int32_t &aspectX,
                                                int32_t &aspectY) const
{
    std::lock_guard lock(pictureMutex_);
    // A width of 0 means no format has been adopted yet.
    if (width_ <= 0)
        return VFW_E_NOT_CONNECTED;
    width = width_;
    height = height_;
    aspectX = aspectX_;
    aspectY = aspectY_;
    return S_OK;
}

HRESULT VideoMixingRenderer::SetAspectRatioMode(uint32_t mode)
{
    if (mode != VMR9ARMode_None && mode != VMR9ARMode_LetterBox)
        return E_INVALIDARG;
    aspectMode_ = mode;
    if (surface_)
        surface_->Update();
    return S_OK;
}

HRESULT VideoMixingRenderer::SetOutputRect(uint32_t stream, const NORMALIZEDRECT &rect)
{
    const HRESULT hr = mixer_.SetOutputRect(stream, rect);
    if (surface_)
        surface_->Update();
    return hr;
}

HRESULT VideoMixingRenderer::SetAlphaBitmap(const VMR9AlphaBitmap &block)
{
    const HRESULT hr = mixer_.SetAlphaBitmap(block);
    if (surface_)
        surface_->Update();
    return hr;
}

HRESULT VideoMixingRenderer::SetMonitor(int index)
{
    if (index < 0)
        return E_INVALIDARG;
    // The index is only stored; nothing here selects a monitor with it.
    monitor_ = index;
    return S_OK;
}
