#include "GrabWindow.h"

#include "files/FichierMan.h"
#include "framework/IniPreferencesMan.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>

namespace
{

class OpenAndGrab : public GrabWindow
{
  protected:
    // A window with its own grab source (the renderer), saving into Pictures().
    void Open(const QString &path)
    {
        form = OpenWindow();
        Text("waDossierSave").SetValue(Pictures());
        ASSERT_TRUE(form->ficmanOpenFile(path));
    }
    QStringList Saved() const { return QDir(Pictures()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

// The title bar names the video, in navy once it is open; the information bar tells its format
// and decoder; the window's caption keeps the program's name. Closing empties and hides them.
TEST_F(OpenAndGrab, TheTitleAndTheInformationBarFollowTheVideo)
{
    const QString caption = form->windowTitle();
    Open(TestMedia::Path(MediaFacts::H264Aac.file));
    EXPECT_EQ(form->EnCoursLab->text(), QString(MediaFacts::H264Aac.file));
    EXPECT_EQ(form->EnCoursLab->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(form->PanelHaut->isVisibleTo(form.get()));
    ProcessEventsFor(100); // the format comes in a posted message
    EXPECT_TRUE(form->labFormatVideo->text().contains("640x360"))
        << form->labFormatVideo->text().toStdString();
    EXPECT_EQ(form->labFormatVideo->toolTip(), form->labFormatVideo->text());
    EXPECT_FALSE(form->labDecoderVideo->text().isEmpty());
    EXPECT_NE(form->labDecoderVideo->text(), "No Video Decoder");
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_TRUE(caption.contains(" by ")) << caption.toStdString();

    form->ficmanCloseFile(TestMedia::Path(MediaFacts::H264Aac.file));
    EXPECT_TRUE(form->EnCoursLab->text().isEmpty());
    EXPECT_FALSE(form->PanelHaut->isVisibleTo(form.get()));
    EXPECT_EQ(form->windowTitle(), caption);
}
