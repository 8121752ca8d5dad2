#include "FileManagerRig.h"

#include "files/DropFileSource.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace
{

QMimeData *Data(const QString &format, const QByteArray &bytes)
{
    auto *data = new QMimeData;
    data->setData(format, bytes);
    return data;
}

// Sends a drop of `data` onto `target`; whether the target took it.
bool Drop(QWidget *target, QMimeData *data)
{
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// The first local file of what the desktop drops or copies, whatever form it takes.
TEST(DropFileSource, FindsTheFirstLocalFileInEveryDesktopForm)
{
    const struct {
        const char *format;
        const char *bytes;
        const char *file;
    } cases[] = {
        {"text/uri-list", "file:///videos/a%20b.mp4\r\nfile:///videos/c.mp4\r\n", "/videos/a b.mp4"},
        {"text/uri-list", "https://example.org/x.mp4\r\nfile:///videos/c.mp4\r\n", "/videos/c.mp4"},
        {"x-special/gnome-copied-files", "copy\nfile:///videos/%C3%A9t%C3%A9.dv", "/videos/été.dv"},
        {"x-special/gnome-copied-files", "cut\nfile:///videos/x.avi\nfile:///videos/y.avi", "/videos/x.avi"},
        {"text/plain", "/videos/plain path.mpg\nsecond line", "/videos/plain path.mpg"},
        {"text/plain", "  file:///videos/address.mkv  ", "/videos/address.mkv"},
        {"text/plain", "not a path", ""},
        {"text/plain", "https://example.org/x.mp4", ""},
        {"application/octet-stream", "/videos/x.mp4", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::unique_ptr<QMimeData> data(Data(c.format, QByteArray(c.bytes)));
        EXPECT_EQ(TDropFileSourceW::FirstFile(*data), QString::fromUtf8(c.file));
    }
}

// What a drag or a copy of files offers reads back as the same files, in each form.
TEST(DropFileSource, OffersTheFilesInTheDesktopsForms)
{
    TDropFileSourceW source;
    source.Files = {"/videos/été 1.dv", "/videos/b.mp4"};
    std::unique_ptr<QMimeData> copied(source.MimeData(dtCopy));
    ASSERT_EQ(copied->urls().size(), 2);
    EXPECT_EQ(copied->urls()[0].toLocalFile(), "/videos/été 1.dv");
    EXPECT_EQ(copied->text(), "/videos/été 1.dv\n/videos/b.mp4");
    const QString list = QString::fromUtf8(copied->data("x-special/gnome-copied-files"));
    EXPECT_TRUE(list.startsWith("copy\nfile:///videos/")) << list.toStdString();
    std::unique_ptr<QMimeData> cut(source.MimeData(dtMove));
    EXPECT_TRUE(QString::fromUtf8(cut->data("x-special/gnome-copied-files")).startsWith("cut\n"));
    for (const char *format : {"text/uri-list", "x-special/gnome-copied-files", "text/plain"}) {
        std::unique_ptr<QMimeData> only(Data(format, copied->data(format)));
        EXPECT_EQ(TDropFileSourceW::FirstFile(*only), "/videos/été 1.dv") << format;
    }
    EXPECT_EQ(TDropFileSourceW().Execute(nullptr), DropCancelled) << "nothing to drag";
}

// Ctrl+V closes the current file, then opens the file the clipboard names, as a path or in a
// uri list; with no file there, nothing else opens.
TEST_F(FileManagerTest, PasteOpensTheFileOnTheClipboard)
{
    auto fm = MakeMain();
    const QString first = Touch("first.mp4");
    const QString pasted = Touch("pasted clip.mp4");
    ASSERT_TRUE(fm->OpenName(first));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(pasted);
    Action<TNopeAction>(*fm, "naPasteFile")->trigger();
    EXPECT_EQ(fm->CurrentName(), pasted);

    auto *list = new QMimeData;
    list->setUrls({QUrl::fromLocalFile(first)});
    clipboard->setMimeData(list);
    Action<TNopeAction>(*fm, "naPasteFile")->trigger();
    EXPECT_EQ(fm->CurrentName(), first);

    clipboard->setText("nothing to open");
    Action<TNopeAction>(*fm, "naPasteFile")->trigger();
    EXPECT_EQ(fm->State(), TFichierMan::fsNone);
    EXPECT_EQ(log, QStringList({"open first.mp4", "close first.mp4", "open pasted clip.mp4",
                                "close pasted clip.mp4", "open first.mp4", "close first.mp4"}));
}

// A file dropped on the drag control opens; the current file dropped again does not reopen, but
// a file whose name differs only in case is another file and does.
TEST_F(FileManagerTest, DropsOnTheDragControlOpenTheFile)
{
    auto fm = MakeMain();
    QWidget control;
    fm->SetDragControl(&control);
    EXPECT_TRUE(control.acceptDrops());
    const QString upper = Touch("Clip.mp4");
    const QString lower = Touch("clip.mp4");
    auto urls = [](const QString &path) {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    };
    std::unique_ptr<QMimeData> first(urls(upper)), again(urls(upper)), other(urls(lower));
    EXPECT_TRUE(Drop(&control, first.get()));
    EXPECT_TRUE(Drop(&control, again.get()));
    EXPECT_TRUE(Drop(&control, other.get()));
    EXPECT_EQ(fm->CurrentName(), lower);
    EXPECT_EQ(log, QStringList({"open Clip.mp4", "open clip.mp4"}));
    std::unique_ptr<QMimeData> text(Data("text/plain", "no file here"));
    EXPECT_FALSE(Drop(&control, text.get()));
    fm->SetDragControl(nullptr);
    EXPECT_FALSE(control.acceptDrops());
}
