#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// The files a camera or a capture tool leaves beside a video, and the small labels at the right
// of the title bar that tell which of them are there: "scn" (a scene list), "srt" (subtitles) and
// "modd" (camera metadata). A click on a label runs the click handler. UI thread only.
class TSideFileIndicators : public QObject
{
    Q_OBJECT
  public:
    // The labels' left edges, counted back from the right of the title bar.
    static constexpr int SceneFromRight = 30;
    static constexpr int SubtitlesFromRight = 48;
    static constexpr int MetadataFromRight = 80;

    // Makes the three labels, hidden, in `titleBar`.
    TSideFileIndicators(QWidget *titleBar, std::function<void()> onClick);

    // Places the labels for the title bar's width.
    void Place(int titleWidth);
    // Shows each label whose side file of `video` exists; an empty path hides them all.
    void Update(const QString &video);

    QLabel *scnLab;
    QLabel *srtlab;
    QLabel *moddlab;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QLabel *NewLabel(QWidget *titleBar, const char *name, const char *text);

    std::function<void()> onClick_;
};
