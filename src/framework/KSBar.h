#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QAction;
class TKSImgBtn;
class TKSSeparator;

// A strip that lays out its buttons and separators in one row by itself. Every widget created
// in the owning window after the bar becomes a candidate; the candidates whose parent is the bar
// are its members and are laid out, in the order they were created, each at `ButtonTop` with
// `ButtonHeight` and at least `ButtonMinWidth`, `ButtonSpacing` apart, starting `ButtonMargin`
// from the edge the alignment names. A layout is requested (and run at the next turn of the event
// loop) when a candidate comes, goes or changes size and when the bar paints; changing a layout
// value lays out at once. UI thread only.
class TKSBar : public QFrame
{
    Q_OBJECT
  public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };

    // A bar in `owner`, whose later children it watches.
    explicit TKSBar(QWidget *owner);

    int ButtonHeight() const { return buttonHeight_; }
    int ButtonWidth() const { return buttonWidth_; } // not used by the layout
    int ButtonMargin() const { return buttonMargin_; }
    int ButtonTop() const { return buttonTop_; }
    int ButtonSpacing() const { return buttonSpacing_; }
    int ButtonMinWidth() const { return buttonMinWidth_; }
    TAlignment Alignment() const { return alignment_; }
    void SetButtonHeight(int value);
    void SetButtonWidth(int value);
    void SetButtonMargin(int value);
    void SetButtonTop(int value);
    void SetButtonSpacing(int value);
    void SetButtonMinWidth(int value);
    void SetAlignment(TAlignment value);

    // A button of ButtonWidth bound to `action`, and a blank separator `width` wide, each
    // appended to the row.
    TKSImgBtn *AddButton(QAction *action);
    TKSSeparator *AddSeparator(int width);

    QList<QWidget *> Candidates() const;
    QList<QWidget *> Members() const;
    // Lays the row out now.
    void LayoutButtons();
    // Asks for a layout at the next turn of the event loop; requests meanwhile make one layout.
    void RequestLayout();

  protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void Inserted(QObject *child);
    void Removed(QObject *child);
    void SetValue(int &field, int value);

    int buttonHeight_ = 28;
    int buttonWidth_ = 28;
    int buttonMargin_ = 0;
    int buttonTop_ = 4;
    int buttonSpacing_ = 0;
    int buttonMinWidth_ = 0;
    TAlignment alignment_ = taLeftJustify;
    QList<QPointer<QWidget>> candidates_;
    bool layoutPending_ = false;
};
