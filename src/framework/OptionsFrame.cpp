/*
 * Builds the settings page and ties each control to an action looked up by name in one of two
 * action lists. The constructor's order matters: the controls are created, then their changes are
 * connected to the actions, then the actions' apply hooks are pointed back at the controls and the
 * current values shown. Writing an applied value into a check box or spin box blocks its signals,
 * so showing it does not set the action again. The private folder is written only when editing
 * finishes or a folder is chosen, not at each keystroke.
 */
#include "OptionsFrame.h"

#include "BooleanAction.h"
#include "CheckAction.h"
#include "CustomKSActionList.h"
#include "FindAction.h"
#include "IntegerAction.h"
#include "PrefsModeChoice.h"
#include "TessalyPreferences.h"
#include "WidestringAction.h"

#include "platform/shell/DialogService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

constexpr int FrameWidth = 560;
constexpr int FrameHeight = 420;

void ShowChecked(QCheckBox *box, bool on)
{
    // Blocking toggled keeps a value shown from the action from being sent back to it as a new
    // change.
    QSignalBlocker block(box);
    box->setChecked(on);
}

// A check box that writes `setting` and shows its applied value.
void Bind(QCheckBox *box, TBooleanAction *setting)
{
    // With `box` as context, the connection ends when the box is destroyed.
    QObject::connect(box, &QCheckBox::toggled, box, [setting](bool on) { setting->SetValue(on); });
    setting->OnAfterApply = [box](const bool &on) { ShowChecked(box, on); };
}

// A spin box that writes `setting` and shows its applied value.
void Bind(QSpinBox *box, TIntegerAction *setting)
{
    QObject::connect(box, &QSpinBox::valueChanged, box, [setting](int value) { setting->SetValue(value); });
    setting->OnAfterApply = [box](const int &value) {
        // Blocked so that showing the applied value does not emit valueChanged and call SetValue
        // again.
        QSignalBlocker block(box);
        box->setValue(value);
    };
}

} // namespace

// Each action is looked up by its name in the list that holds it; the pointers are kept for the
// page's whole life.
TOptionsFrame::TOptionsFrame(const TCustomKSActionList &mainList, const TCustomKSActionList &navigation,
                             TTessalyPreferences &gp, QWidget *parent)
    : QFrame(parent), caSeekPrecision_(FindAction<TCheckAction>(navigation, "caSeekPrecision")),
      iaSeekPrepos_(FindAction<TIntegerAction>(navigation, "iaSeekPrepos")),
      iaPictureCache_(FindAction<TIntegerAction>(navigation, "iaPictureCache")),
      baUsePrivateFilters_(FindAction<TBooleanAction>(mainList, "baUsePrivateFilters")),
      baRAZWhenOpenFile_(FindAction<TBooleanAction>(mainList, "baRAZWhenOpenFile")),
      baConfirmerImage_(FindAction<TBooleanAction>(mainList, "baConfirmerImage")),
      baSauverQuandClic_(FindAction<TBooleanAction>(mainList, "baSauverQuandClic")),
      waPrivateFolder_(FindAction<TWidestringAction>(mainList, "waPrivateFolder"))
{
    setObjectName(QStringLiteral("OptionsFrame"));
    setFixedSize(FrameWidth, FrameHeight);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    CreateControls();
    // Check boxes are later filled with signals blocked but the spin boxes are not, so a spin box
    // whose initial value differs from zero passes it once to its action's SetValue.
    WriteControlsToSettings(gp);
    ShowSettingsInControls(gp);
}

void TOptionsFrame::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 64); // the close link sits in the bottom margin
    auto *title = new QLabel(QStringLiteral("Settings"), this);
    QFont big = title->font();
    // 1.4 times the default point size, e.g. 9 pt becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);

    auto *columns = new QHBoxLayout;
    rgSavePrefs = new TPrefsModeChoice(this);
    columns->addWidget(rgSavePrefs);
    auto *navigation = new QGroupBox(QStringLiteral("Navigation"), this);
    auto *grid = new QGridLayout(navigation);
    cbNavPrecise = new QCheckBox(QStringLiteral("Precise positions (slower)"), navigation);
    seSeekPrepos = new QSpinBox(navigation);
    seSeekPrepos->setRange(0, 600000);
    seSeekPrepos->setSuffix(QStringLiteral(" ms"));
    sePictureCache = new QSpinBox(navigation);
    sePictureCache->setRange(0, 65536);
    sePictureCache->setSuffix(QStringLiteral(" MB"));
    // The check box spans both columns; each label sits in column 0 beside its spin box.
    grid->addWidget(cbNavPrecise, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Start a precise seek before it by"), navigation), 1, 0);
    grid->addWidget(seSeekPrepos, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pictures kept for steps back"), navigation), 2, 0);
    grid->addWidget(sePictureCache, 2, 1);
    columns->addWidget(navigation);
    layout->addLayout(columns);

    auto *decoders = new QGroupBox(QStringLiteral("Private decoders"), this);
    auto *row = new QGridLayout(decoders);
    cbUsePrivateFilters = new QCheckBox(QStringLiteral("Use the private decoders of the folder"), decoders);
    dePrivateFolder = new QLineEdit(decoders);
    dePrivateFolderBrowse = new QToolButton(decoders);
    dePrivateFolderBrowse->setText(QStringLiteral("..."));
    row->addWidget(cbUsePrivateFilters, 0, 0, 1, 2);
    row->addWidget(dePrivateFolder, 1, 0);
    row->addWidget(dePrivateFolderBrowse, 1, 1);
    layout->addWidget(decoders);

    auto *images = new QGroupBox(QStringLiteral("Images"), this);
    auto *list = new QVBoxLayout(images);
    cbRAZwhenOpenFile = new QCheckBox(QStringLiteral("Restart the numbering when a video is opened"), images);
    cbConfirmerImage = new QCheckBox(QStringLiteral("Ask before replacing an existing image"), images);
    cbSauverQuandClic =
        new QCheckBox(QStringLiteral("A click on the video saves the image (otherwise copies it)"), images);
    for (QCheckBox *box : {cbRAZwhenOpenFile, cbConfirmerImage, cbSauverQuandClic})
        list->addWidget(box);
    layout->addWidget(images);
    layout->addStretch();
}

void TOptionsFrame::WriteControlsToSettings(TTessalyPreferences &gp)
{
    // `gp` is captured by reference, so the preferences object must outlive the choice control.
    rgSavePrefs->OnChoose = [&gp](TSavePreferences mode) { gp.SetMode(mode); };
    // The check action is driven through SetChecked, not SetValue, so it is connected here
    // directly rather than through Bind.
    connect(cbNavPrecise, &QCheckBox::toggled, this, [this](bool on) { caSeekPrecision_->SetChecked(on); });
    Bind(seSeekPrepos, iaSeekPrepos_);
    Bind(sePictureCache, iaPictureCache_);
    Bind(cbUsePrivateFilters, baUsePrivateFilters_);
    Bind(cbRAZwhenOpenFile, baRAZWhenOpenFile_);
    Bind(cbConfirmerImage, baConfirmerImage_);
    Bind(cbSauverQuandClic, baSauverQuandClic_);
    // editingFinished fires on Return or on losing focus, so a half-typed path is not stored.
    connect(dePrivateFolder, &QLineEdit::editingFinished, this,
            [this] { SetPrivateFolder(dePrivateFolder->text()); });
    connect(dePrivateFolderBrowse, &QToolButton::clicked, this, &TOptionsFrame::ChoosePrivateFolder);
}

void TOptionsFrame::ShowSettingsInControls(TTessalyPreferences &gp)
{
    // The preferences' mode hook keeps the choice control in step when the mode is changed
    // elsewhere.
    gp.OnChangeMode = [this](TSavePreferences mode) { rgSavePrefs->SetMode(mode); };
    rgSavePrefs->SetMode(gp.Mode());
    // The check action reports true and false applies through separate hooks, each showing its own
    // state.
    caSeekPrecision_->OnAfterTrueApply = [this] { ShowChecked(cbNavPrecise, true); };
    caSeekPrecision_->OnAfterFalseApply = [this] { ShowChecked(cbNavPrecise, false); };
    waPrivateFolder_->OnAfterApply = [this](const QString &folder) {
        // setText moves the cursor to the end and clears the undo history, so it runs only when
        // the applied folder differs, e.g. after SetPrivateFolder appended a '/'.
        if (dePrivateFolder->text() != folder)
            dePrivateFolder->setText(folder);
    };
    ShowChecked(cbNavPrecise, caSeekPrecision_->Checked());
    seSeekPrepos->setValue(iaSeekPrepos_->Value());
    sePictureCache->setValue(iaPictureCache_->Value());
    for (const auto &[box, setting] :
         {std::pair{cbUsePrivateFilters, baUsePrivateFilters_},
          std::pair{cbRAZwhenOpenFile, baRAZWhenOpenFile_}, std::pair{cbConfirmerImage, baConfirmerImage_},
          std::pair{cbSauverQuandClic, baSauverQuandClic_}})
        ShowChecked(box, setting->Value());
    // editingFinished does not fire on setText, so showing the folder does not write it back.
    dePrivateFolder->setText(waPrivateFolder_->Value());
}

// The folder is stored with its final separator: the decoders' file names are appended to it.
void TOptionsFrame::SetPrivateFolder(const QString &folder)
{
    // E.g. " /opt/dec " becomes "/opt/dec/"; a path already ending in '/' is kept as it is; blank
    // input leaves the setting unchanged.
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;
    waPrivateFolder_->SetValue(trimmed.endsWith(QLatin1Char('/')) ? trimmed : trimmed + QLatin1Char('/'));
}

void TOptionsFrame::ChoosePrivateFolder()
{
    // The dialog opens at the folder now in the edit; an empty result changes nothing.
    const QString folder = DialogService::Current().FolderName(
        this, QStringLiteral("Folder of the private decoders"), dePrivateFolder->text());
    if (!folder.isEmpty())
        SetPrivateFolder(folder);
}
