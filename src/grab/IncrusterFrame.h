#pragma once

#include "framework/Color.h"

#include <QFrame>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TBooleanAction;
class TColorAction;
class TCustomKSActionList;
class TDoubleAction;
class TFontAction;
class TIntegerAction;
class TNopeAction;
class TWidestringAction;

// The inlay panel: the two line patterns and the custom templates, the insert commands, and the
// look of the text (font, size with "auto", styles, colour, border, transparency, alignment).
// Controls write their settings through the actions, and every apply of a setting shows in its
// control, so the panel, scripts, the command line and the stored preferences agree. UI thread.
class TIncrusterFrame : public QFrame
{
    Q_OBJECT
  public:
    // The entries of the size box after "auto".
    static const QList<int> FontSizes;

    // `mainList` holds the window's inlay settings, `videoList` the video manager's.
    TIncrusterFrame(const TCustomKSActionList &mainList, const TCustomKSActionList &videoList,
                    QWidget *parent = nullptr);

    // The size box's choice: "auto" sets automatic size, any other entry that size in points (14
    // when it is not a number).
    void ChooseSize(const QString &entry);

    QToolButton *btnInsertTextOn;
    QLineEdit *edPattern1, *edPattern2;
    QLineEdit *edPerso1, *edPerso2;
    QFontComboBox *cbFontName;
    QComboBox *cbFontSize;
    QToolButton *btnBold, *btnItalic, *btnUnderline, *btnStrikeOut;
    QToolButton *btnFontColor;
    QToolButton *btnBorder, *btnBorderColor;
    QSpinBox *seTransparency;
    QToolButton *btnAlignLeft, *btnAlignCenter, *btnAlignRight;
    QToolButton *btnAntiAliasing;
    QToolButton *btnSubtitles;

  private:
    void CreateControls(const TCustomKSActionList &mainList, const TCustomKSActionList &videoList);
    QWidget *CreatePatternBox(const TCustomKSActionList &mainList);
    QWidget *CreateFontBox(const TCustomKSActionList &videoList);
    QWidget *CreateLookBox(const TCustomKSActionList &videoList);
    void WriteControlsToSettings();
    void ShowSettingsInControls();
    void ShowFont();
    void ShowAlignment(int alignment);
    void ChooseColor(TColorAction *setting);

    TWidestringAction *waIncrustPattern1_, *waIncrustPattern2_, *waInsertPerso1_, *waInsertPerso2_,
        *waInsertFontName_;
    TBooleanAction *baInsertAutoSize_, *baInsertFontBold_, *baInsertFontItalic_, *baInsertFontUnderline_,
        *baInsertFontStrikeOut_;
    TColorAction *laInsertFontColor_, *iaInsertBorderColor_;
    TIntegerAction *iaInsertFontSize_, *iaInsertBorderWidth_, *iaInsertAlignLines_;
    TDoubleAction *daInsertTransparency_;
    TFontAction *faInsertFont_;
    TNopeAction *naSoustitres_;
};
