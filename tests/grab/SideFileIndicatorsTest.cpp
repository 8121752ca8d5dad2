// The title bar's side-file labels.
#include "grab/SideFileIndicators.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

// A click on any label runs the handler once; the title bar under it does not take it again.
TEST(SideFiles, AClickOnALabelRunsTheHandlerOnce)
{
    struct TitleBar : QWidget {
        int releases = 0;
        void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
    } title;
    int clicks = 0;
    TSideFileIndicators indicators(&title, [&] { ++clicks; });
    for (QLabel *label : {indicators.scnLab, indicators.srtlab, indicators.moddlab}) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(title.releases, 0);
}
