#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TBooleanAction;
class TCheckAction;
class TCustomKSActionList;
class TIntegerAction;
class TPrefsModeChoice;
class TTessalyPreferences;
class TWidestringAction;

// The settings page: where the preferences go, precise navigation, the private decoders and the
// image options that have no place in the side panels. Every control writes its setting through
// the action, and every apply writes back into the control. UI thread only.
class TOptionsFrame : public QFrame
{
    Q_OBJECT
  public:
    // The settings are found in `mainList` (the main window's list) and `navigation` (the
    // navigation manager's); the storage mode is that of `gp`.
    TOptionsFrame(const TCustomKSActionList &mainList, const TCustomKSActionList &navigation,
                  TTessalyPreferences &gp, QWidget *parent = nullptr);

    TPrefsModeChoice *rgSavePrefs;
    QCheckBox *cbNavPrecise;
    QSpinBox *seSeekPrepos;
    QSpinBox *sePictureCache;
    QCheckBox *cbUsePrivateFilters;
    QLineEdit *dePrivateFolder;
    QToolButton *dePrivateFolderBrowse;
    QCheckBox *cbRAZwhenOpenFile, *cbConfirmerImage, *cbSauverQuandClic;

  private:
    void CreateControls();
    void WriteControlsToSettings(TTessalyPreferences &gp);
    void ShowSettingsInControls(TTessalyPreferences &gp);
    void ChoosePrivateFolder();
    void SetPrivateFolder(const QString &folder);

    TCheckAction *caSeekPrecision_;
    TIntegerAction *iaSeekPrepos_, *iaPictureCache_;
    TBooleanAction *baUsePrivateFilters_, *baRAZWhenOpenFile_, *baConfirmerImage_, *baSauverQuandClic_;
    TWidestringAction *waPrivateFolder_;
};
