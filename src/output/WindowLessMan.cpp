/*
 * Shows a video stream through a windowless mixing renderer and controls where and how its picture
 * appears. SetWindow hands over a host control; the first one makes the full-screen surface and
 * the detached preview window. SetVideoControl then hooks resize and paint on the control that
 * carries the picture. Layout fits the picture to the display aspect for the active mode, and the
 * Apply*Layout methods move the single clipping surface (surface_) and the renderer's destination
 * there. The flags fullScreen_, detached_ and cleared_ are shared by these paths. Each setting is
 * bound to a catalogue action in InitActions, and the inlay is drawn into a bitmap that the mixer
 * lays over the picture.
 */
#include "WindowLessMan.h"

#include "OutlinedText.h"
#include "Plaque.h"
#include "VideoWidgetSurface.h"

#include "framework/ActionCatalogue.h"
#include "framework/CheckAction.h"
#include "framework/ColorAction.h"
#include "framework/DoubleAction.h"
#include "framework/FontAction.h"
#include "framework/IntegerAction.h"
#include "framework/PointAction.h"
#include "framework/RectAction.h"
#include "platform/graph/ClassRegistry.h"
#include "platform/graph/Graph.h"
#include "platform/graph/VideoMixingRenderer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>

// {6F1B8E52-3C47-4A0D-9B2E-71D5C8A4E390}
const Guid TWindowLessMan::ClassId{
    0x6F1B8E52, 0x3C47, 0x4A0D, {0x9B, 0x2E, 0x71, 0xD5, 0xC8, 0xA4, 0xE3, 0x90}};

namespace
{

// The actions of the video manager's list that this component serves, in list order.
const char *const KOwnActions[] = {
    "caFullscreen",         "caFlipVertical",       "caFlipHorizontal",
    "caPreviewform",        "caKeepAspectratio",    "iaFullBorderWidth",
    "iaInsertAlignLines",   "iaWinBorderWidth",     "iaBorderColor",
    "iaBackColor",          "caInsertTextOn",       "iaInsertBorderWidth",
    "iaInsertBorderColor",  "faInsertFont",         "iaInsertTransparentColor",
    "caInsertAntiAliasing", "daInsertTransparency", "paInsertPosition",
    "raPreviewSave",        "iaTimerInterval",
};

// Edges, not a size: a 640 by 480 window at the origin, used as the preview window's first bounds
// and as its stored default.
const TRect KDefaultPreviewRect{0, 0, 640, 480};
// The inlay's first line is centred low in the picture, where subtitles go.
const QPoint KDefaultInsertPosition(5000, 8200);
// The mixer's point filtering, for the inlay stretched with the picture.
constexpr uint32_t KPointFiltering = 0x20;
// Inlay anchors are kept within ten picture sizes of the picture, so the arithmetic stays in range.
constexpr int KMaxInsertPosition = 100000;
// Fonts larger than this many pixels are drawn at this size.
constexpr int KMaxFontPixels = 4096;

// Between the preview window's stored bounds and its geometry.
QRect ToQRect(const TRect &r)
{
    // TRect keeps edges and QRect keeps a size, so {10, 20, 110, 70} becomes QRect(10, 20, 100,
    // 50).
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// The inverse of ToQRect, so bounds survive a round trip unchanged.
TRect FromQRect(const QRect &r)
{
    // Built from left plus width, because QRect::right() is one pixel short of the edge TRect
    // stores.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The renderer takes its destination as a plain edge rectangle.
RECT ToRECT(const EdgeRect &r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Moves every edge outwards by `by`: {10, 10, 110, 60} by 8 gives {2, 2, 118, 68}; a negative
// value shrinks it.
EdgeRect Inflate(const EdgeRect &r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The band between `outer` and `inner` as four rectangles: left and right over the whole outer
// height, top and bottom between them.
void FillBand(QPainter &painter, const EdgeRect &outer, const EdgeRect &inner, const QColor &color)
{
    // The top and bottom parts span only between inner.left and inner.right, so the corners are
    // painted once. With outer {0,0,100,80} and inner {10,10,90,70} this gives left {0,0,10,80},
    // right {90,0,100,80}, top {10,0,90,10} and bottom {10,70,90,80}.
    const EdgeRect parts[] = {
        {outer.left, outer.top, inner.left, outer.bottom},
        {inner.right, outer.top, outer.right, outer.bottom},
        {inner.left, outer.top, inner.right, inner.top},
        {inner.left, inner.bottom, inner.right, outer.bottom},
    };
    for (const EdgeRect &part : parts) {
        // Where inner touches or passes outer on a side, for example with a zero border width,
        // that part is empty or inverted and is skipped.
        if (part.Width() > 0 && part.Height() > 0)
            painter.fillRect(part.ToQRect(), color);
    }
}

// The font in pixels: its size in points at its pixels per inch, rounded.
QFont ToQFont(const TFont &f)
{
    // The name may not match an installed font; whatever QFont resolves it to is used.
    QFont font(f.Name);
    // A missing or non-positive pixels-per-inch falls back to 96.
    const int64_t ppi = f.PixelsPerInch > 0 ? f.PixelsPerInch : 96;
    // Adding 36 (half of 72) rounds to the nearest pixel: 16 pt at 96 ppi gives (1536 + 36) / 72 =
    // 21. The 64-bit product cannot overflow, and a zero or negative size still yields at least 1
    // pixel.
    font.setPixelSize(int(std::clamp<int64_t>((f.Size * ppi + 36) / 72, 1, KMaxFontPixels)));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

// Returns none both when the registry fails and when the object it makes is not a
// VideoMixingRenderer, since the cast then yields null.
std::shared_ptr<VideoMixingRenderer> CreateRenderer()
{
    // The registry fills this with the new filter.
    FilterPtr filter;
    if (FAILED(ClassRegistry::Default().CreateInstance(VideoMixingRenderer::ClassId, filter)))
        return nullptr;
    // Shares ownership with the filter made by the registry.
    return std::dynamic_pointer_cast<VideoMixingRenderer>(filter);
}

} // namespace

// The timer is a child of the component, so Qt deletes it together with the component.
TWindowLessMan::TWindowLessMan(QObject *owner)
    : TKSActionComponent(owner), renderer_(CreateRenderer()), hintTimer_(new QTimer(this))
{
    previewRect_ = KDefaultPreviewRect;
    // The quit hint disappears three seconds after full screen opens, unless SetTimerInterval
    // changes the delay; an interval of 0 shows no hint at all.
    hintTimer_->setInterval(3000);
    hintTimer_->setSingleShot(true);
    connect(hintTimer_, &QTimer::timeout, this, &TWindowLessMan::HideHint);

    // Default inlay font; the inlay actions may replace it later.
    insertFont_.Name = QStringLiteral("Arial");
    insertFont_.Size = 16;
    insertFont_.Color = 0x800000; // navy
    // The canvas font is a separate copy, so automatic sizing can change its size without altering
    // the stored inlay font.
    canvasFont_ = insertFont_;
    // Only the first line has text at first.
    InsertLines[0] = {QStringLiteral("Write an inlay"), true, taLeftJustify};
}

// The order matters. The filter comes off the video control while that control is still alive,
// then the surface goes while its host may still exist. Then the renderer leaves its graph, and
// only then are the two parentless windows deleted.
TWindowLessMan::~TWindowLessMan()
{
    if (videoControl_)
        videoControl_->removeEventFilter(this);
    surface_.reset(); // its picture widget may be a child of the surfaces deleted below
    SetGraph(nullptr);
    delete plaque_;
    delete previewForm_;
}

// Does nothing without a renderer or when `graph` is already the renderer's graph. The renderer
// always leaves its old graph before it joins a new one.
void TWindowLessMan::SetGraph(Graph *graph)
{
    if (!renderer_)
        return;
    // The graph the renderer is in at present, if any.
    Graph *current = renderer_->GetGraph();
    if (graph == current)
        return;
    if (current)
        current->RemoveFilter(*renderer_);
    // A null graph only takes the renderer out.
    if (!graph)
        return;
    // The stored rectangles are applied as they are, without recomputing them, so the renderer
    // shows the picture where the last Layout put it.
    graph->AddFilter(renderer_, "KS VideoWindow");
    // The active mode's layout: a graph made while in full screen keeps the picture there.
    if (fullScreen_)
        ApplyFullScreenLayout();
    else
        ApplyWindowLayout();
}

// The window's side of the component: the full-screen surface and the preview window, made once,
// with the settings given so far.
void TWindowLessMan::CreateSurfaces()
{
    // Both windows are made together, so testing one is enough.
    if (plaque_)
        return;
    plaque_ = new Tplaque;
    // Top-level and without a parent, which is why the destructor deletes it.
    previewForm_ = new QWidget(nullptr, Qt::Window);
    // Neither window keeps the application running once the main window is closed.
    plaque_->setAttribute(Qt::WA_QuitOnClose, false);
    // Same for the preview window.
    previewForm_->setAttribute(Qt::WA_QuitOnClose, false);
    // The surface takes the background colour set so far, even if it was set before any window
    // existed.
    plaque_->SetBackColor(ColorToQColor(backColor_));
    // The preview window opens at the bounds stored so far.
    previewForm_->setGeometry(ToQRect(previewRect_));
    // Watched for Close, which unchecks the detach action in eventFilter.
    previewForm_->installEventFilter(this);
    // The quit button on the hint panel hides the hint at once.
    connect(plaque_, &Tplaque::PanelQuitClicked, this, &TWindowLessMan::HideHint);
    // A closed surface would leave the picture nowhere: closing it leaves full screen.
    connect(plaque_, &Tplaque::Closed, this, [this] {
        // caFullscreen_ may be null when the catalogue had no such action.
        if (fullScreen_ && caFullscreen_)
            caFullscreen_->SetChecked(false);
    });
    // Covers the case where the actions were created before the first window arrived.
    ShareActionsWithSurfaces();
}

// The full-screen surface and the detached window answer the component's shortcuts too.
void TWindowLessMan::ShareActionsWithSurfaces()
{
    // Called both here and from InitActions; whichever runs second finds both the actions and the
    // surfaces.
    if (!plaque_)
        return;
    // addActions needs a QList, so the component's action range is copied into one.
    const QList<QAction *> actions(Actions().begin(), Actions().end());
    plaque_->addActions(actions);
    previewForm_->addActions(actions);
}

QRect TWindowLessMan::PreviewBounds() const
{
    // The live geometry once the window exists, so moves and resizes count; otherwise the stored
    // value.
    return previewForm_ ? previewForm_->geometry() : ToQRect(previewRect_);
}

void TWindowLessMan::SetWindow(QWidget *control)
{
    // Only a non-null control creates the surfaces, and only the first time.
    const bool firstWindow = control && !plaque_;
    if (firstWindow)
        CreateSurfaces();
    // Stops the old window's later destruction from being taken for the current one's.
    if (window_)
        disconnect(window_, &QObject::destroyed, this, nullptr);
    // Held in a QPointer, so it reads null once the widget is gone.
    window_ = control;
    if (control)
        connect(control, &QObject::destroyed, this, &TWindowLessMan::OnWindowDestroyed);
    // A detached video stays in the preview window; it comes back to the new host when embedded.
    if (!detached_)
        SetVideoControl(control);
    // Modes set before there was a window (by the preferences, say) show now.
    if (firstWindow && detached_)
        SetPreviewForm(true);
    // Runs after the detach above, so full screen opens on the screen of whichever control carries
    // the picture.
    if (firstWindow && fullScreen_)
        SetFullScreen(true);
}

// Runs through the destroyed signal of the current host control.
void TWindowLessMan::OnWindowDestroyed()
{
    // The picture drawn in the window went with it; one on the surfaces stays.
    if (surface_ && surface_->Host() != plaque_ && surface_->Host() != previewForm_)
        surface_.reset();
    // Lets a subclass rebuild the controls it hosts in the window.
    CreateWindowControls();
    // Cleared so that later calls do not use the dead window.
    window_ = nullptr;
    // A detached picture lives in the preview window, so it is left where it is.
    if (!detached_) {
        // Cleared first so that SetVideoControl neither unhooks nor repaints a widget that is
        // being destroyed.
        videoControl_ = nullptr; // being destroyed: nothing more to undo on it
        SetVideoControl(nullptr);
    }
}

void TWindowLessMan::SetVideoControl(QWidget *control)
{
    // The old control loses its filter and is repainted, so the bands it painted disappear.
    if (videoControl_ && videoControl_ != control) {
        videoControl_->removeEventFilter(this);
        videoControl_->update();
    }
    // Setting null leaves the picture without a control until one is given.
    videoControl_ = control;
    if (!control)
        return;
    // Resizes lay the picture out again; paints draw the bands around it.
    control->installEventFilter(this);
    // Moves the surface to the control's screen so that full screen opens there, and points the
    // renderer at the same monitor by its index in Qt's screen list.
    if (QScreen *screen = MonitorOfVideoControl()) {
        if (plaque_ && !fullScreen_) // a surface in full screen already covers its screen
            plaque_->setGeometry(screen->geometry());
        if (renderer_)
            renderer_->SetMonitor(int(QGuiApplication::screens().indexOf(screen)));
    }
    // The renderer re-reads the display before the picture is placed.
    if (renderer_)
        renderer_->DisplayModeChanged();
    // Fits the picture to the new control at once.
    Layout();
}

QScreen *TWindowLessMan::MonitorOfVideoControl() const
{
    // Falls back to the primary screen when there is no video control; the result may still be
    // null if there are no screens.
    return videoControl_ ? videoControl_->screen() : QGuiApplication::primaryScreen();
}

// 0, 0 means the aspect is unknown, as the header says.
void TWindowLessMan::SetAspect(int x, int y)
{
    // Both values are stored before the relayout, which reads them.
    displayAspectX_ = x;
    displayAspectY_ = y;
    // Refits the picture to the new aspect.
    Layout();
}

// Does nothing without a video control, even in full screen.
void TWindowLessMan::Layout()
{
    if (!videoControl_)
        return;
    // In full screen the box is the whole screen in surface coordinates; in a window it is the
    // control's client size.
    if (fullScreen_) {
        const QScreen *screen = MonitorOfVideoControl();
        // An empty size results when no screen is known.
        const QSize size = screen ? screen->geometry().size() : QSize();
        fullScreenRect_ = FitToAspect(displayAspectX_, displayAspectY_, {0, 0, size.width(), size.height()},
                                      fullBorderWidth_, true);
        ApplyFullScreenLayout();
    } else {
        // The window's border width is passed here, not the full-screen one.
        windowRect_ =
            FitToAspect(displayAspectX_, displayAspectY_,
                        {0, 0, videoControl_->width(), videoControl_->height()}, winBorderWidth_, true);
        ApplyWindowLayout();
    }
}

// Does nothing without a video control.
void TWindowLessMan::ApplyWindowLayout()
{
    if (!videoControl_)
        return;
    // The control paints its bands again rather than its plain colour.
    cleared_ = false;
    if (renderer_) {
        // Moves the clipping surface to the video control, if it is not already there.
        DrawIn(videoControl_);
        // The picture's rectangle in control coordinates.
        const RECT destination = ToRECT(windowRect_);
        renderer_->SetVideoPosition(nullptr, &destination);
    }
    // Schedules the bands for repainting around the new rectangle.
    PaintBorders();
    // Draws the picture at its new place at once.
    RepaintOn(videoControl_);
    // Flips are applied again after every window layout.
    ApplyFlips();
}

void TWindowLessMan::ApplyFullScreenLayout()
{
    // Does nothing before the first window exists.
    if (!plaque_)
        return;
    // The border colour fills the shape on the full-screen surface.
    plaque_->SetShapeColor(ColorToQColor(borderColor_));
    // The shape is the picture's rectangle grown by the border width, so its visible part is the
    // frame around the picture.
    plaque_->Shape->setGeometry(Inflate(fullScreenRect_, fullBorderWidth_).ToQRect());
    // Raised so the shape is not hidden by other children of the surface.
    plaque_->Shape->raise();
    if (renderer_) {
        DrawIn(plaque_);
        const RECT destination = ToRECT(fullScreenRect_);
        // The picture goes into the fitted rectangle on the surface.
        renderer_->SetVideoPosition(nullptr, &destination);
    }
    // The hint stays above the picture while it is shown.
    if (!plaque_->PanelQuit->isHidden())
        plaque_->PanelQuit->raise();
    // The surface comes above other windows.
    plaque_->raise();
    plaque_->update();
    // Draws the picture on the surface at once.
    RepaintOn(plaque_);
}

void TWindowLessMan::PaintBorders()
{
    // Only schedules a paint; the bands are drawn by PaintBands when the paint event reaches
    // eventFilter.
    if (videoControl_)
        videoControl_->update();
}

// Paints on the control from within its paint event, with the control's own background colour
// outside the framed area.
void TWindowLessMan::PaintBands(QWidget &control)
{
    // Painting is only allowed inside the control's paint event, which is where eventFilter calls
    // this.
    QPainter painter(&control);
    const QColor own = control.palette().color(control.backgroundRole());
    // While cleared, the control shows nothing but its own colour.
    if (cleared_) {
        painter.fillRect(control.rect(), own);
        return;
    }
    // The frame is the picture grown by the window border width.
    const EdgeRect framed = Inflate(windowRect_, winBorderWidth_);
    // First the control's own colour out to the frame, then the border colour between the frame
    // and the picture.
    FillBand(painter, {0, 0, control.width(), control.height()}, framed, own);
    // Drawn second, into the band between frame and picture.
    FillBand(painter, framed, windowRect_, ColorToQColor(borderColor_));
}

// Does nothing without a video control.
void TWindowLessMan::ClearVideoControl()
{
    if (!videoControl_)
        return;
    // Reset by the next ApplyWindowLayout.
    cleared_ = true;
    // The picture leaves the control until the next window layout places it again.
    if (ClippingWindow() == videoControl_)
        DrawIn(nullptr);
    // repaint rather than update, so the control is cleared before this returns.
    videoControl_->repaint();
}

// A surface exists only once DrawIn has run with a renderer, so a renderer is always present when
// one is found here.
void TWindowLessMan::RepaintOn(QWidget *control)
{
    // Does nothing for a null control or one without the picture.
    if (control && surface_ && surface_->Host() == control)
        renderer_->RepaintVideo(surface_.get());
}

void TWindowLessMan::DrawIn(QWidget *control)
{
    // Returns early when the picture is already in `control`, so layouts do not rebuild the
    // surface each time. There is at most one surface: the old one is destroyed before the new one
    // is made.
    if (!renderer_ || (control && surface_ && surface_->Host() == control))
        return;
    surface_.reset();
    // A null control leaves the picture without a surface.
    if (control)
        surface_ = std::make_unique<TVideoWidgetSurface>(*control, renderer_);
}

// The host of the current surface, or null when the picture is nowhere.
QWidget *TWindowLessMan::ClippingWindow() const
{
    return surface_ ? surface_->Host() : nullptr;
}

// Repaints in the control of the active mode.
void TWindowLessMan::PaintVideo()
{
    PaintBorders();
    // The surface in full screen, otherwise the current video control.
    RepaintOn(fullScreen_ ? plaque_ : videoControl_.data());
}

bool TWindowLessMan::eventFilter(QObject *watched, QEvent *event)
{
    // Only the current video control is handled here.
    if (watched == videoControl_) {
        if (event->type() == QEvent::Resize)
            Layout();
        else if (event->type() == QEvent::Paint)
            PaintBands(*videoControl_);
    }
    // Closing the detached window unchecks the detach action.
    if (watched == previewForm_ && event->type() == QEvent::Close && caPreviewform_)
        caPreviewform_->SetChecked(false); // closing the detached window embeds the video again
    // The base filter decides whether the event goes on.
    return TKSActionComponent::eventFilter(watched, event);
}

// Only the display-change message is handled here; every other message goes to the base class.
LRESULT TWindowLessMan::WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    // Other messages are handled by the base class.
    if (msg != WM_DISPLAYCHANGE)
        return TKSActionComponent::WndProc(msg, wParam, lParam);
    // SetFullScreen(false) posts this message, so the renderer re-reads the display after the
    // surface has gone.
    if (renderer_)
        renderer_->DisplayModeChanged();
    // The message counts as handled.
    return 0;
}

// Modes

void TWindowLessMan::SetFullScreen(bool on)
{
    // Stored first, so a mode set before any window exists is applied by SetWindow later.
    fullScreen_ = on;
    // Without surfaces, only the flag changes.
    if (!plaque_)
        return; // no window: the mode shows when one comes
    // The screen of the control that carries the picture.
    QScreen *screen = MonitorOfVideoControl();
    if (on) {
        // The surface is moved first, so it goes full screen on the video control's screen.
        if (screen)
            plaque_->setGeometry(screen->geometry());
        // The surface covers its whole screen.
        plaque_->showFullScreen();
        plaque_->raise();
        // The surface takes keyboard focus, so the shared shortcuts reach it.
        plaque_->activateWindow();
        // A zero interval means no hint; otherwise the hint shows until the timer fires.
        if (hintTimer_->interval() != 0) {
            plaque_->PanelQuit->show();
            plaque_->PanelQuit->raise();
            hintTimer_->start();
        } else {
            plaque_->PanelQuit->hide();
        }
    } else {
        // Leaving full screen hides the surface, stops a pending hint and points the renderer back
        // at the video control's monitor.
        plaque_->hide();
        hintTimer_->stop();
        if (renderer_ && screen)
            renderer_->SetMonitor(int(QGuiApplication::screens().indexOf(screen)));
        // The renderer re-reads the display once the surface is gone.
        MessageWindow::PostMessage(Handle(), WM_DISPLAYCHANGE);
    }
    // Switches the layout between the surface and the window.
    Layout();
}

// Called by the timer's timeout or by the panel's quit button.
void TWindowLessMan::HideHint()
{
    // Also covers a hint closed by its button before the timer fired.
    hintTimer_->stop();
    // Nothing to hide before the surfaces exist.
    if (!plaque_)
        return;
    plaque_->PanelQuit->hide();
    // The surface is repainted and the picture redrawn, so the area the panel covered is filled
    // again.
    plaque_->repaint();
    RepaintOn(plaque_);
}

// Stored first, so the mode is applied by SetWindow when no window exists yet.
void TWindowLessMan::SetPreviewForm(bool on)
{
    // The new mode is kept even without a window.
    detached_ = on;
    if (!previewForm_)
        return; // no window: the mode shows when one comes
    // Detaching reopens the window at the stored bounds and moves the picture into it. Embedding
    // saves the window's geometry, so the next detach reopens it there, then returns the picture
    // to window_, which may be null.
    if (on) {
        previewForm_->setGeometry(ToQRect(previewRect_));
        previewForm_->show();
        previewForm_->raise();
        SetVideoControl(previewForm_);
    } else {
        previewRect_ = FromQRect(previewForm_->geometry());
        previewForm_->hide();
        // window_ may be null, which leaves the picture without a control.
        SetVideoControl(window_);
    }
    // Lays the picture out in its new control.
    Layout();
}

// Applied to the renderer at once.
void TWindowLessMan::SetFlipVertical(bool on)
{
    flipVertical_ = on;
    ApplyFlips();
}

// Applied to the renderer at once.
void TWindowLessMan::SetFlipHorizontal(bool on)
{
    flipHorizontal_ = on;
    ApplyFlips();
}

// Swapping the normalized edges mirrors the output: a horizontal flip gives left 1 and right 0.
// Stream 0 is the only one set.
void TWindowLessMan::ApplyFlips()
{
    if (!renderer_)
        return;
    // Holds the mirrored or plain output edges.
    NORMALIZEDRECT output;
    output.left = flipHorizontal_ ? 1.0f : 0.0f;
    output.right = flipHorizontal_ ? 0.0f : 1.0f;
    output.top = flipVertical_ ? 1.0f : 0.0f;
    output.bottom = flipVertical_ ? 0.0f : 1.0f;
    // Only stream 0's output rectangle is changed.
    renderer_->SetOutputRect(0, output);
}

// Settings of the picture's frame

void TWindowLessMan::SetWinBorderWidth(int width)
{
    // Lays out again only in window mode; the full-screen width is used at the next full-screen
    // layout.
    winBorderWidth_ = width;
    if (!fullScreen_)
        Layout(); // the picture shrinks or grows with its border at once
}

// Used at the next full-screen layout when not in full screen now.
void TWindowLessMan::SetFullBorderWidth(int width)
{
    // Relaid out only while in full screen.
    fullBorderWidth_ = width;
    if (fullScreen_)
        Layout();
}

// Applied to the window bands and the surface's shape.
void TWindowLessMan::SetBorderColor(TColor color)
{
    // The window bands take the new colour at their next paint.
    borderColor_ = color;
    PaintBorders();
    // Outside full screen the shape takes the colour at the next full-screen layout.
    if (fullScreen_ && plaque_)
        plaque_->SetShapeColor(ColorToQColor(color));
    // Redraws the picture over the repainted control.
    RepaintOn(videoControl_);
}

// Affects only the full-screen surface; the window bands use the control's palette.
void TWindowLessMan::SetBackColor(TColor color)
{
    backColor_ = color;
    // Set only once the surface exists.
    if (plaque_)
        plaque_->SetBackColor(ColorToQColor(color));
}

// Its action is disabled in InitActions, so only code changes this setting.
void TWindowLessMan::SetKeepAspectratio(bool on)
{
    keepAspectratio_ = on;
    // On keeps the picture's own aspect by letterboxing; off sets no aspect mode.
    if (renderer_)
        renderer_->SetAspectRatioMode(on ? VideoMixingRenderer::VMR9ARMode_LetterBox
                                         : VideoMixingRenderer::VMR9ARMode_None);
}

// The inlay

void TWindowLessMan::SetInsertBorderWidth(int width)
{
    // Each inlay setter stores its value and redraws while the inlay is shown.
    insertBorderWidth_ = width;
    RefreshInsert();
}

void TWindowLessMan::SetInsertBorderColor(TColor color)
{
    insertBorderColor_ = color;
    RefreshInsert();
}

// Passed to the mixer as the inlay's alpha.
void TWindowLessMan::SetInsertTransparency(double alpha)
{
    insertTransparency_ = alpha;
    RefreshInsert();
}

// Both the bitmap's fill and the mixer's source key, so unpainted pixels let the video through.
void TWindowLessMan::SetInsertTransparentColor(TColor color)
{
    insertTransparentColor_ = color;
    RefreshInsert();
}

// Used when the outlined text is drawn.
void TWindowLessMan::SetInsertAntiAliasing(bool on)
{
    insertAntiAliasing_ = on;
    RefreshInsert();
}

// An out-of-range value is stored but neither changes the lines nor redraws; it is still saved,
// because the action's save hook reads the stored value.
void TWindowLessMan::SetInsertAlignLines(int alignment)
{
    insertAlignLines_ = alignment;
    // Only values from left to centre are applied.
    if (alignment < taLeftJustify || alignment > taCenter)
        return;
    // Overrides each line's own alignment.
    for (TInsertLine &line : InsertLines)
        line.Alignment = TAlignment(alignment);
    RefreshInsert();
}

// Redraws the inlay in the new font.
void TWindowLessMan::SetInsertFont(const TFont &font)
{
    // The canvas font starts from the new font; DrawInsert applies the automatic size on top if it
    // is on.
    insertFont_ = font;
    canvasFont_ = font;
    RefreshInsert();
}

// Redraws the inlay at the new anchor.
void TWindowLessMan::SetInsertPosition(const QPoint &position)
{
    insertPosition_ = position;
    RefreshInsert();
}

// Redraws the inlay with the new sizing.
void TWindowLessMan::SetInsertAutoSize(bool on)
{
    insertAutoSize_ = on;
    RefreshInsert();
}

// Turning it on draws at once; turning it off disables the bitmap in the mixer.
void TWindowLessMan::ShowInsert(bool on)
{
    insertShown_ = on;
    if (on)
        DrawInsert();
    else
        HideInsert();
}

// Notes the frame count even when the inlay is hidden.
void TWindowLessMan::RefreshInsert()
{
    // The renderer's frame count now, or 0 without a renderer.
    lastRefreshFrames_ = FramesDrawn();
    if (insertShown_)
        DrawInsert();
}

// The inlay is marked shown before the size check, so a refresh after a stream connects draws it.
void TWindowLessMan::DrawInsert()
{
    insertShown_ = true;
    int32_t w = 0, h = 0, aspectX = 0, aspectY = 0;
    // Without a renderer or a native size, nothing is drawn and the mixer keeps what it had.
    if (!renderer_ || FAILED(renderer_->GetNativeVideoSize(w, h, aspectX, aspectY)) || w <= 0 || h <= 0)
        return;
    // The bitmap is reallocated only when the native size changes.
    if (insertBitmap_.size() != QSize(w, h))
        insertBitmap_ = QImage(w, h, QImage::Format_RGB32);
    // At 720 by 576 this gives max(20, 20) = 20 points; at 1920 by 1080 it gives max(53, 38) = 53.
    if (insertAutoSize_)
        canvasFont_.Size = std::max(w / 36, h / 28);
    // The anchor is clamped to ±100000 and scaled in 64 bits. The default (5000, 8200) on 720 by
    // 576 gives x = 360 and y = 4723200 / 10000 = 472.
    const auto scaled = [](int position, int size) {
        return int(int64_t(std::clamp(position, -KMaxInsertPosition, KMaxInsertPosition)) * size / 10000);
    };
    // The anchor in bitmap pixels.
    const QPoint anchor(scaled(insertPosition_.x(), w), scaled(insertPosition_.y(), h));
    // The outline width, clamped.
    const int outline = std::clamp(insertBorderWidth_, 0, KMaxOutlineWidth);
    // Pixels left in the key colour show the video through.
    insertBitmap_.fill(ColorToQColor(insertTransparentColor_));
    {
        // The painter must be gone before the mixer reads the bitmap, hence the inner block.
        QPainter canvas(&insertBitmap_);
        canvas.setFont(ToQFont(canvasFont_));
        canvas.setPen(ColorToQColor(canvasFont_.Color));
        const QColor outlineColor = ColorToQColor(insertBorderColor_);
        // Each placed line refers back to InsertLines by its index and is drawn with its outline.
        for (const TPlacedLine &line : PlaceInsertLines(InsertLines, canvas.fontMetrics(), anchor, outline))
            DrawOutlinedText(canvas, line.topLeft.x(), line.topLeft.y(), insertAntiAliasing_, outline,
                             outlineColor, InsertLines[size_t(line.index)].Text);
    }
    // The block is rebuilt each time, so no field from an earlier call is left over.
    alphaBitmap_ = VMR9AlphaBitmap{};
    // The bitmap is the source, with a colour key and a filter mode.
    alphaBitmap_.dwFlags = VMR9AlphaBitmap_hDC | VMR9AlphaBitmap_SrcColorKey | VMR9AlphaBitmap_FilterMode;
    // The bitmap stays a member, since the mixer is given its address.
    alphaBitmap_.hdc = &insertBitmap_;
    alphaBitmap_.rSrc = {0, 0, w, h};
    // The destination is the whole picture in normalized units, so the inlay stretches and moves
    // with it.
    alphaBitmap_.rDest = {0.0f, 0.0f, 1.0f, 1.0f};
    // The inlay's transparency becomes the mixer's alpha.
    alphaBitmap_.fAlpha = float(insertTransparency_);
    // The key the mixer makes transparent.
    alphaBitmap_.clrSrcKey = ColorToRGB(insertTransparentColor_);
    alphaBitmap_.dwFilterMode = KPointFiltering;
    // Hands the block to the mixer, replacing any earlier inlay.
    renderer_->SetAlphaBitmap(alphaBitmap_);
}

// Sends the last block again, with the disable flag only.
bool TWindowLessMan::HideInsert()
{
    // Marked hidden even if the mixer then refuses.
    insertShown_ = false;
    alphaBitmap_.dwFlags = VMR9AlphaBitmap_Disable;
    // False also when there is no renderer.
    return renderer_ && SUCCEEDED(renderer_->SetAlphaBitmap(alphaBitmap_));
}

// 0 without a renderer.
int TWindowLessMan::FramesDrawn() const
{
    return renderer_ ? renderer_->FramesDrawn() : 0;
}

// Negative values become 0, which turns the full-screen hint off.
void TWindowLessMan::SetTimerInterval(int ms)
{
    hintTimer_->setInterval(std::max(ms, 0));
}

// Actions

template <class A> A *TWindowLessMan::Own(const char *internalId) const
{
    // Null when the action is missing or is of another type.
    return dynamic_cast<A *>(FindByInternalId(QLatin1String(internalId)));
}

template <class A, class T>
void TWindowLessMan::Hook(const char *internalId, void (TWindowLessMan::*setter)(T))
{
    // Binds the action's apply to the setter; a missing action leaves the setting unbound.
    if (A *action = Own<A>(internalId))
        action->InternalApply = [this, setter](const auto &value) { (this->*setter)(value); };
}

void TWindowLessMan::HookCheck(const char *internalId, const QString &trueCaption,
                               const QString &falseCaption, void (TWindowLessMan::*setter)(bool))
{
    // A missing action leaves the mode without a binding.
    auto *action = Own<TCheckAction>(internalId);
    if (!action)
        return;
    // Check actions apply through separate true and false handlers.
    action->InternalTrueApply = [this, setter] { (this->*setter)(true); };
    action->InternalFalseApply = [this, setter] { (this->*setter)(false); };
    // Empty captions fall back to the action's script name, and the hints repeat the captions.
    const QString own = action->ScriptName;
    const QString shownWhenTrue = trueCaption.isEmpty() ? own : trueCaption;
    const QString shownWhenFalse = falseCaption.isEmpty() ? own : falseCaption;
    action->SetTrueCaption(shownWhenTrue);
    action->SetFalseCaption(shownWhenFalse);
    action->SetTrueHint(shownWhenTrue);
    action->SetFalseHint(shownWhenFalse);
}

void TWindowLessMan::CreateActions()
{
    // The base actions first; then each listed name from the video manager's list, skipping any
    // the catalogue cannot make.
    TKSActionComponent::CreateActions();
    // In list order.
    for (const char *name : KOwnActions) {
        if (TCustomAbstractAction *action =
                ActionCatalogue::CreateAction(*this, ActionCatalogue::List::vidman, QLatin1String(name)))
            action->Category = QStringLiteral("cat_internal");
    }
}

void TWindowLessMan::LinkActions()
{
    // Caches the two check actions that the window close handlers uncheck; either may be null.
    TKSActionComponent::LinkActions();
    // Used by the surface's close handler.
    caFullscreen_ = Own<TCheckAction>("caFullscreen");
    // Used by eventFilter when the preview window closes.
    caPreviewform_ = Own<TCheckAction>("caPreviewform");
}

// Binds each action to its setter after the base class.
void TWindowLessMan::InitActions()
{
    // Base actions are initialised first.
    TKSActionComponent::InitActions();
    using M = TWindowLessMan;
    HookCheck("caFullscreen", QStringLiteral("Quit fullscreen"), QStringLiteral("Fullscreen"),
              &M::SetFullScreen);
    HookCheck("caFlipVertical", QStringLiteral("Flip vertical"), QStringLiteral("Flip Vertical"),
              &M::SetFlipVertical);
    HookCheck("caFlipHorizontal", QStringLiteral("Flip Horizontal"), QStringLiteral("Flip Horizontal"),
              &M::SetFlipHorizontal);
    HookCheck("caPreviewform", QStringLiteral("Embed the video"), QStringLiteral("Detach the video"),
              &M::SetPreviewForm);
    HookCheck("caInsertTextOn", QStringLiteral("Disable Inlay"), QStringLiteral("Enable inlay"),
              &M::ShowInsert);
    HookCheck("caKeepAspectratio", {}, {}, &M::SetKeepAspectratio);
    HookCheck("caInsertAntiAliasing", {}, {}, &M::SetInsertAntiAliasing);
    // Disabled, so the user cannot toggle it.
    if (auto *keepAspect = Own<TCheckAction>("caKeepAspectratio"))
        keepAspect->setEnabled(false);

    // The integer, colour, font, double and point actions apply through their setters.
    Hook<TIntegerAction>("iaFullBorderWidth", &M::SetFullBorderWidth);
    Hook<TIntegerAction>("iaWinBorderWidth", &M::SetWinBorderWidth);
    Hook<TColorAction>("iaBorderColor", &M::SetBorderColor);
    Hook<TColorAction>("iaBackColor", &M::SetBackColor);
    Hook<TIntegerAction>("iaInsertBorderWidth", &M::SetInsertBorderWidth);
    Hook<TColorAction>("iaInsertBorderColor", &M::SetInsertBorderColor);
    Hook<TFontAction>("faInsertFont", &M::SetInsertFont);
    Hook<TColorAction>("iaInsertTransparentColor", &M::SetInsertTransparentColor);
    Hook<TDoubleAction>("daInsertTransparency", &M::SetInsertTransparency);
    Hook<TPointAction>("paInsertPosition", &M::SetInsertPosition);
    // The default anchor is set on the action, not on the field.
    if (auto *position = Own<TPointAction>("paInsertPosition"))
        position->SetDefaultValue(KDefaultInsertPosition);
    // The hint delay.
    Hook<TIntegerAction>("iaTimerInterval", &M::SetTimerInterval);
    // The alignment applied to every inlay line.
    Hook<TIntegerAction>("iaInsertAlignLines", &M::SetInsertAlignLines);
    if (auto *align = Own<TIntegerAction>("iaInsertAlignLines")) {
        // Saves the stored alignment, including an out-of-range one.
        align->InternalBeforeSave = [this](int &value) {
            value = insertAlignLines_;
            return true;
        };
    }
    // The preview bounds action is bound separately.
    HookPreviewSave();
    // The actions exist now, so surfaces made by an earlier SetWindow get them too.
    ShareActionsWithSurfaces();
}

void TWindowLessMan::HookPreviewSave()
{
    // Without this action the preview bounds are neither restored nor saved.
    auto *previewSave = Own<TRectAction>("raPreviewSave");
    if (!previewSave)
        return;
    // The default preview bounds.
    previewSave->SetDefaultValue(KDefaultPreviewRect);
    // A restored value moves a live window at once.
    previewSave->InternalApply = [this](const TRect &bounds) {
        previewRect_ = bounds;
        if (previewForm_)
            previewForm_->setGeometry(ToQRect(bounds));
    };
    // Saves the live geometry, so a window moved without being toggled is still saved.
    previewSave->InternalBeforeSave = [this](TRect &bounds) {
        bounds = FromQRect(PreviewBounds());
        return true;
    };
}
