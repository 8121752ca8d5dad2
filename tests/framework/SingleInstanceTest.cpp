// Which command lines hand their files to a running window, and what the window accepts.
#include "framework/SingleInstance.h"
#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{

struct Case {
    QStringList arguments;
    std::optional<QStringList> files;
};

} // namespace

TEST(SingleInstance, OnlyCommandLinesThatJustOpenFilesAreHandedOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = QDir(dir.path()).filePath("clip.avi");
    QFile(existing).open(QIODevice::WriteOnly);
    const QString here = QDir::currentPath() + '/';
    const Case cases[] = {
        {{}, QStringList{}},
        {{""}, QStringList{}},
        {{"clip.avi"}, QStringList{here + "clip.avi"}},
        {{"sub/../a b.avi", "x.mpg"}, QStringList{here + "a b.avi", here + "x.mpg"}},
        {{"/o=clip.avi"}, QStringList{here + "clip.avi"}},
        {{"+O=/videos/clip.avi"}, QStringList{"/videos/clip.avi"}},
        {{existing}, QStringList{existing}},
        // Jobs, settings and unknown switches run as they always did.
        {{"clip.avi", "/g"}, std::nullopt},
        {{"clip.avi", "/quit"}, std::nullopt},
        {{"/quit"}, std::nullopt},
        {{"/exec"}, std::nullopt},
        {{"--script", "job.pas"}, std::nullopt},
        {{"/ow=False", "clip.avi"}, std::nullopt},
        {{"/o"}, std::nullopt},
        {{"/o="}, std::nullopt},
        {{"/no/such/file.avi"}, std::nullopt},
        {{"/"}, std::nullopt},
        {{"/savfold=/tmp/", "clip.avi"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSingleInstance::FilesToOpen(c.arguments), c.files) << c.arguments.join(' ').toStdString();
}

// What another process sends is checked: relative paths are refused, and a busy window refuses
// everything. Accepted files open after the answer, at the next turn of the event loop.
TEST(SingleInstance, TheWindowTakesAbsolutePathsWhenItIsFree)
{
    TSingleInstance instance;
    QStringList opened;
    bool busy = false;
    instance.OnOpen = [&](const QString &file) { opened << file; };
    instance.CanOpen = [&] { return !busy; };

    EXPECT_FALSE(instance.Open({}));
    EXPECT_FALSE(instance.Open({"/videos/a.avi", "b.avi"}));
    busy = true;
    EXPECT_FALSE(instance.Open({"/videos/a.avi"}));
    busy = false;
    EXPECT_TRUE(instance.Open({"/videos/a.avi", "/videos/c.avi"}));
    EXPECT_TRUE(opened.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, (QStringList{"/videos/a.avi", "/videos/c.avi"}));
}

// A file handed over while another opens with events running (an error message on screen)
// opens after it, never inside it.
TEST(SingleInstance, FilesHandedOverDuringAnOpeningWaitForIt)
{
    TSingleInstance instance;
    QStringList steps;
    instance.OnOpen = [&](const QString &file) {
        steps << "begin " + file;
        if (file == "/a.avi") {
            EXPECT_TRUE(instance.Open({"/b.avi"}));
            QCoreApplication::processEvents();
        }
        steps << "end " + file;
    };
    ASSERT_TRUE(instance.Open({"/a.avi"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (QStringList{"begin /a.avi", "end /a.avi", "begin /b.avi", "end /b.avi"}));
}
