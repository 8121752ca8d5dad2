/*
 * Sets up grab tests on a main window opened over a fresh program folder. FrameSource stands in
 * for the video: it hands back a fixed frame and time, and records waits and any forced aspect.
 * SetUp calls StartCase, which opens the window and points saved pictures at Pictures(), then
 * attaches the source before announcing the video, so table tests can call StartCase again for
 * each case. The typed getters reach settings and commands by internal id, the same objects the
 * panels are bound to, and the free helpers send mouse clicks and read saved files.
 */
#pragma once

// A main window on a fresh program folder with portable preferences, a video open and a frame to
// grab; a dialog service that answers as each test needs.
#include "grab/ShowForm.h"
#include "session/AbortFlag.h"
#include "session/GrabSource.h"
#include "session/Session.h"
#include "support/ProgramFolderTest.h"
#include "support/QStringPrinter.h"

#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "framework/WidestringAction.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/DialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using L = ActionCatalogue::List;

// Public fields let each test decide what a grab returns; GrabCurrentImage fails when deliver is
// false and then leaves its outputs untouched.
class FrameSource final : public TGrabSource
{
  public:
    void WaitForFreshFrame() override { ++waits; }
    bool GrabCurrentImage(QImage &f, int64_t &t) override
    {
        if (!deliver)
            return false;
        f = frame;
        t = time;
        return true;
    }
    QSize DisplayAspect() const override { return aspect; }
    void SetForcedAspect(int mode) override { forced = mode; }
    int64_t CurrentTime() const override { return time; }
    int64_t FrameDuration() const override { return frameDuration; }
    QString PositionText(int64_t) const override { return position; }

    QImage frame;
    bool deliver = true;
    QSize aspect{16, 9};
    // Stays -1 until SetForcedAspect is called, so a test can tell whether any mode was forced.
    int forced = -1;
    int64_t time = 0, frameDuration = 0;
    QString position = "0:00:01:12";
    int waits = 0;
};

// A PAL frame: left half red, right half blue.
inline QImage PalFrame()
{
    QImage frame(720, 576, QImage::Format_RGB32);
    frame.fill(qRgb(220, 0, 0));
    for (int y = 0; y < 576; ++y)
        for (int x = 360; x < 720; ++x)
            frame.setPixel(x, y, qRgb(0, 0, 220));
    return frame;
}

inline void SendLeftButton(QWidget *widget, QEvent::Type type)
{
    const QPointF at(1, 1);
    // A press reports the left button as held and a release reports none, the way a real click
    // arrives.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void Click(QWidget *widget)
{
    SendLeftButton(widget, QEvent::MouseButtonPress);
    SendLeftButton(widget, QEvent::MouseButtonRelease);
}

inline QByteArray Contents(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const char *const Unsaved = "This picture has not yet been saved\nClick on this label to save it";
inline const char *const Saved = "This picture has already been saved";

class GrabWindow : public ProgramFolderTest
{
  public: // the cases of table tests set the window up through it
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        StartCase();
    }

    // A fresh program folder with empty portable preferences, and a window on it with a video
    // open, the pictures saved in its own folder.
    void StartCase()
    {
        // The old window goes first, so none outlives the folder it was opened on.
        form.reset();
        NewProgramFolder();
        AbortFlag = false;
        // Assigning in place resets counters and fields while keeping the address the session is
        // given below.
        source = FrameSource();
        source.frame = PalFrame();
        form = OpenWindow();
        Text("waDossierSave").SetValue(Pictures());
        form->Session().SetGrabSource(&source);
        // 720x405 is the 16:9 display size of a 720-pixel-wide frame: 720 × 9 / 16 = 405.
        form->Session().VideoOpened("/videos/holiday.2010.avi", true, {720, 405});
    }

    std::unique_ptr<TShowForm> OpenWindow()
    {
        form.reset();
        auto window = std::make_unique<TShowForm>(folder, FreshRegistry());
        window->gp.LoadAtStart();
        return window;
    }

    template <class A> A &Get(const char *name, L list = L::gpal)
    {
        // The action is looked up by internal id in the given list; a wrong type counts as missing
        // and is reported with its name.
        auto *action = dynamic_cast<A *>(form->ActionList(list).FindByInternalId(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
    TIntegerAction &Number(const char *name) { return Get<TIntegerAction>(name); }
    TBooleanAction &Flag(const char *name) { return Get<TBooleanAction>(name); }
    TWidestringAction &Text(const char *name) { return Get<TWidestringAction>(name); }
    TNopeAction &Command(const char *name) { return Get<TNopeAction>(name); }

    FrameSource source;
    std::unique_ptr<TShowForm> form;

  protected:
    void ReleaseProgram() override { form.reset(); }
};
