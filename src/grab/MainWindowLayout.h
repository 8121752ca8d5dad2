#pragma once

#include <QRect>
#include <QSize>

// Where the main window's parts go for a client area of a given size: the button bar on top, the
// title bar under it, one side panel beside the video, the information bar over the video, the
// navigation strip under it and the bottom bar with the next image name. The side panels sit on
// the left and the video on the right, or the other way round when the view is swapped. Pure
// arithmetic, so the numbers can be checked without a window.
struct TMainWindowLayout {
    static constexpr int SidePanelWidth = 276;
    static constexpr int ButtonBarHeight = 32;
    static constexpr int TitleBarTop = 30;
    static constexpr int TitleBarHeight = 26;
    static constexpr int BottomBarHeight = 26;
    static constexpr int BottomBarFromBottom = 24;
    static constexpr int MinimumWidth = 708;
    static constexpr int MinimumHeight = 522;
    // The video is this much narrower and lower than the client area.
    static constexpr int VideoWidthMargin = 314;
    static constexpr int VideoHeightMargin = 214;
    // The video's distance from the panels, and the extra room the inlay sliders leave when hidden.
    static constexpr int VideoGap = 8;
    static constexpr int SlidersRoom = 11;
    static constexpr int SidePanelHeightMargin = 80;
    static constexpr int InformationBarHeight = 30;
    static constexpr int NavigationStripHeight = 60;
    static constexpr int SeparatorTop = 54;
    static constexpr int SeparatorHeightMargin = 84;
    static constexpr int TopLineY = 29;

    enum class Side { PanelsLeft, PanelsRight };
    enum class Sliders { Hidden, Shown };

    int leftFrame = 0; // left edge of the side panels
    QRect buttonBar, titleBar, bottomBar, sidePanel, informationBar, video, navigationStrip;
    QRect separator; // the vertical line between panels and video
    QRect topLine;   // the horizontal line under the button bar

    // `stripWidth` is the navigation strip's own width; it is centred under the video.
    static TMainWindowLayout Compute(const QSize &client, Side side, Sliders sliders, int stripWidth);
};
