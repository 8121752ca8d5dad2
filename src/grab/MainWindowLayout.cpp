/*
 * Computes every part's rectangle from the client size and fixed constants. Only the side, the
 * sliders' state and the strip width change the result.
 */
#include "MainWindowLayout.h"

TMainWindowLayout TMainWindowLayout::Compute(const QSize &client, Side side, Sliders sliders, int stripWidth)
{
    const int cw = client.width();
    const int ch = client.height();
    TMainWindowLayout l;
    int videoOffset = 0;
    int separatorX = 0;
    // Panels on the left push the video right by the panel width. On the right the panels start
    // 276 short of the client width and the video offset is zero; with 1000 wide, leftFrame is 724
    // and the separator is at 723.
    if (side == Side::PanelsLeft) {
        l.leftFrame = 0;
        videoOffset = SidePanelWidth;
        separatorX = SidePanelWidth + 1;
    } else {
        l.leftFrame = cw - SidePanelWidth;
        videoOffset = 0;
        separatorX = l.leftFrame - 1;
    }
    l.buttonBar = QRect(0, 0, cw, ButtonBarHeight);
    l.titleBar = QRect(0, TitleBarTop, cw, TitleBarHeight);
    l.bottomBar = QRect(0, ch - BottomBarFromBottom, cw, BottomBarHeight);
    const int panelsTop = TitleBarTop + TitleBarHeight;
    l.sidePanel = QRect(l.leftFrame, panelsTop, SidePanelWidth, ch - SidePanelHeightMargin);

    const int videoLeft = videoOffset + VideoGap + (sliders == Sliders::Hidden ? SlidersRoom : 0);
    const int videoWidth = cw - VideoWidthMargin;
    l.informationBar = QRect(videoLeft, panelsTop + 2, videoWidth, InformationBarHeight);
    const int videoTop = l.informationBar.bottom() + 1 + 2;
    l.video = QRect(videoLeft, videoTop, videoWidth, ch - VideoHeightMargin);
    // Centring example: a video 700 wide and a strip 392 wide put the strip (700 - 392) / 2 = 154
    // pixels in from the video's left edge.
    l.navigationStrip = QRect(videoLeft + (videoWidth - stripWidth) / 2, l.video.bottom() + 1, stripWidth,
                              NavigationStripHeight);
    l.separator = QRect(separatorX, SeparatorTop, 1, ch - SeparatorHeightMargin);
    l.topLine = QRect(0, TopLineY, cw, 1);
    return l;
}
