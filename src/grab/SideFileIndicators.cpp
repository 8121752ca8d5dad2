/*
 * Shows at the right of the title bar which side files lie beside the open video, as three small
 * labels. The constructor makes them hidden and filters their mouse events. Place sets them by
 * their distances from the bar's right edge whenever the bar is laid out. Update shows each label
 * whose side file path names an existing regular file. A left button release on any label runs the
 * click handler and is consumed there.
 */
#include "grab/SideFileIndicators.h"

#include "session/SideFiles.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>

namespace
{

constexpr int LabelHeight = 14;

// Only a file counts: a folder of that name is no side file.
bool IsFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

TSideFileIndicators::TSideFileIndicators(QWidget *titleBar, std::function<void()> onClick)
    : QObject(titleBar), onClick_(std::move(onClick))
{
    scnLab = NewLabel(titleBar, "scnLab", "scn");
    srtlab = NewLabel(titleBar, "srtlab", "srt");
    moddlab = NewLabel(titleBar, "moddlab", "modd");
}

QLabel *TSideFileIndicators::NewLabel(QWidget *titleBar, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), titleBar);
    label->setObjectName(QLatin1String(name));
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    label->setFont(small);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    label->hide();
    return label;
}

void TSideFileIndicators::Place(int titleWidth)
{
    const struct {
        QLabel *label;
        int fromRight, width;
    } places[] = {{scnLab, SceneFromRight, SceneFromRight},
                  {srtlab, SubtitlesFromRight, SubtitlesFromRight - SceneFromRight},
                  {moddlab, MetadataFromRight, MetadataFromRight - SubtitlesFromRight}};
    for (const auto &place : places) {
        const int top = (place.label->parentWidget()->height() - LabelHeight) / 2;
        // The labels abut from the right: in a 500-pixel bar, scn spans x 470 to 500, srt 452 to
        // 470 and modd 420 to 452, each centred in the bar's height (5 from the top of a 24-pixel
        // bar).
        place.label->setGeometry(titleWidth - place.fromRight, top, place.width, LabelHeight);
        place.label->raise();
    }
}

void TSideFileIndicators::Update(const QString &video)
{
    const bool open = !video.isEmpty();
    // An empty path hides all three without looking at the disk.
    scnLab->setVisible(open && IsFile(SideFiles::ScenePath(video)));
    srtlab->setVisible(open && IsFile(SideFiles::SubtitlesPath(video)));
    moddlab->setVisible(open && IsFile(SideFiles::MetadataPath(video)));
}

bool TSideFileIndicators::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && onClick_) {
        onClick_();
        return true; // the title bar under the label would take the click once more
    }
    return QObject::eventFilter(watched, event);
}
