#pragma once

#include <QToolButton>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSlider;
class TCustomAbstractAction;
class TCustomKSActionList;

// A strip button that runs one of two commands: the second while Shift is held down, whether
// the button is clicked or pressed with the keyboard.
class TNavButton : public QToolButton
{
    Q_OBJECT
  public:
    TNavButton(TCustomAbstractAction *plain, TCustomAbstractAction *shifted, const QString &glyph,
               QWidget *parent);

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

  private:
    void Run();
    void ShowTip();

    TCustomAbstractAction *plain_;
    TCustomAbstractAction *shifted_;
    Qt::KeyboardModifiers modifiers_;
};

// The navigation strip under the video: the position slider over a row with the position field,
// the buttons that step back and forth by frames, seconds, minutes and to either end (by tens,
// and to the previous or next scene, with Shift), the play button and the media's length. A
// volume gauge, when given, sits at the end of the slider row. UI thread only.
class TNavigationStrip : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int MinimumWidth = 392;

    // The commands come from the navigation manager's list.
    TNavigationStrip(const TCustomKSActionList &navigation, QWidget *parent);

    QSlider *PositionSlider;
    QLineEdit *PositionEdit;
    QLabel *DureeLab;
    TNavButton *ReculeTrackBtn, *ReculeHighBtn, *ReculeMediumBtn, *ReculeLowBtn;
    TNavButton *AvanceLowBtn, *AvanceMediumBtn, *AvanceHighBtn, *AvanceTrackBtn;
    QToolButton *PlayBtn;

    // Places `gauge` (owned by the strip from then on) at the end of the slider row, at its own size.
    void SetVolumeGauge(QWidget *gauge);
    QWidget *VolumeGauge() const { return volumeGauge_; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    TNavButton *NewButton(const TCustomKSActionList &navigation, const char *plain, const char *shifted,
                          const QString &glyph);
    void Layout();

    QWidget *volumeGauge_ = nullptr;
};
