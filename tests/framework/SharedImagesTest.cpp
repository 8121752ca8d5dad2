// The shared image list: counted users, an image for every action that shows one, outlines in
// the palette's text colour, and two-state actions whose image follows their state.
#include "framework/SharedImages.h"
#include "framework/ActionCatalogue.h"
#include "framework/CheckAction.h"
#include "framework/KSActionList.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

namespace
{

// How many pixels of the image are close to `color` and opaque.
int PixelsNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - color.red()) < 40 &&
                std::abs(c.green() - color.green()) < 40 && std::abs(c.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

TEST(SharedImages, TheLastReleaseDestroysTheList)
{
    ASSERT_EQ(TSharedImages::UserCount(), 0);
    TSharedImages &first = TSharedImages::Acquire();
    TSharedImages &second = TSharedImages::Acquire();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(TSharedImages::UserCount(), 2);
    TSharedImages::Release();
    EXPECT_EQ(TSharedImages::UserCount(), 1);
    TSharedImages::Release();
    EXPECT_EQ(TSharedImages::UserCount(), 0);
    TSharedImages::Release(); // one release too many changes nothing
    EXPECT_EQ(TSharedImages::UserCount(), 0);
}

// Each image is drawn in the text colour of the palette in use when the list is made, so it
// reads on a light style and on a dark one.
TEST(SharedImages, EveryImageIsDrawnWithThePalettesTextColour)
{
    const QPalette original = QApplication::palette();
    for (const QColor ink : {QColor(Qt::black), QColor(Qt::white)}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, ink);
        QApplication::setPalette(palette);
        TSharedImages &images = TSharedImages::Acquire();
        EXPECT_EQ(images.Count(), 36);
        for (int i = 0; i < images.Count(); ++i) {
            const QImage image = images.Icon(i).pixmap(TSharedImages::ImageSize).toImage();
            ASSERT_EQ(image.size(), QSize(22, 22)) << i;
            const bool ownColours = i == TSharedImages::ImageIndexOf("naQuit") || i == images.Count() - 1;
            if (!ownColours) // the red quit button and the program's picture
                EXPECT_GT(PixelsNear(image, ink), 8) << "image " << i << " in " << ink.name().toStdString();
        }
        TSharedImages::Release();
    }
    QApplication::setPalette(original);
}

TEST(SharedImages, ActionsShowTheirImageAndTwoStateOnesFollowTheirState)
{
    TSharedImages &images = TSharedImages::Acquire();
    for (const auto list :
         {ActionCatalogue::List::am, ActionCatalogue::List::gpal, ActionCatalogue::List::NavMan,
          ActionCatalogue::List::vidman, ActionCatalogue::List::audman, ActionCatalogue::List::ficman}) {
        TKSActionList actions;
        ActionCatalogue::CreateActions(actions, list);
        images.AssignImages(actions);
        for (TCustomAbstractAction *action : actions.Actions()) {
            const int index = TSharedImages::ImageIndexOf(action->InternalId);
            EXPECT_EQ(action->ImageIndex(), index) << action->InternalId.toStdString();
            EXPECT_EQ(action->icon().isNull(), index < 0) << action->InternalId.toStdString();
        }
        if (auto *play = qobject_cast<TCheckAction *>(actions.FindByInternalId("caPlay"))) {
            EXPECT_EQ(play->icon().cacheKey(), images.ActionIcon("caPlay").cacheKey());
            play->SetPlainChecked(true);
            play->Apply();
            EXPECT_EQ(play->ImageIndex(), TSharedImages::ImageIndexOf("caPlay", true));
            EXPECT_EQ(play->icon().cacheKey(), images.ActionIcon("caPlay", true).cacheKey());
            EXPECT_NE(images.ActionIcon("caPlay", true).cacheKey(), images.ActionIcon("caPlay").cacheKey());
        }
    }
    // The main window's buttons and the navigation strip's all have one.
    for (const char *id : {"waOpenFile",
                           "naPasteFile",
                           "naCloseFile",
                           "naGrab",
                           "naCopy",
                           "caIntervalloShow",
                           "caFullscreen",
                           "caMute",
                           "caInsertTextOn",
                           "caFlipVertical",
                           "caFlipHorizontal",
                           "naShowExtraireFrame",
                           "naShowSaveImagesFrame",
                           "naShowDVIncrustFrame",
                           "naShowIncrustFrame",
                           "caHelp",
                           "caScript",
                           "caOptions",
                           "caAbout",
                           "naQuit",
                           "naReculeDebut",
                           "naReculeMinute",
                           "naReculeSeconde",
                           "naReculeFrame",
                           "naAvanceFrame",
                           "naAvanceSeconde",
                           "naAvanceMinute",
                           "naAvanceFin"})
        EXPECT_FALSE(images.ActionIcon(id).isNull()) << id;
    TSharedImages::Release();
}

} // namespace
