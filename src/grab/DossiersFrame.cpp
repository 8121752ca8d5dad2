/*
 * Builds the panel that sets the images' folder, their name (a root or the video's name,
 * optionally cut), the suffix (time stamp or number with its digits and next value), and the file
 * type with its JPEG quality. Each control is bound to a setting that is found by name in the main
 * action list. User edits reach the setting through SetValue. The reverse path goes through each
 * action's OnAfterApply handler, which pushes the applied value into the control. ShowChoice and
 * the check box and slider handlers block the control's signals while they do this, so showing a
 * value does not write it back.
 */
#include "DossiersFrame.h"

#include "grab/PanelControls.h"
#include "session/ImageName.h"

#include "files/WideDirectoryEdit.h"
#include "framework/BooleanAction.h"
#include "framework/FindAction.h"
#include "framework/IntegerAction.h"
#include "framework/WidestringAction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PanelControls;

namespace
{

// Checks the button of a choice whose place in `buttons` is `value`; any other value checks none.
void ShowChoice(std::initializer_list<QRadioButton *> buttons, int value)
{
    // A value of 1 with two buttons checks the second button and unchecks the first; -1 or 2
    // unchecks both.
    int place = 0;
    for (QRadioButton *button : buttons) {
        // Blocked so the toggled handlers installed by WriteChoice do not write the shown value
        // back to the setting.
        const QSignalBlocker quiet(button);
        // setChecked(false) will not uncheck an auto-exclusive radio button, so exclusivity is
        // lifted for the change. Without this, a value that matches no button could not clear the
        // old choice.
        button->setAutoExclusive(false);
        button->setChecked(value == place++);
        button->setAutoExclusive(true);
    }
}

// A choice's buttons set `setting` to their place in `buttons` when they become checked.
void WriteChoice(std::initializer_list<QRadioButton *> buttons, TIntegerAction *setting)
{
    // The init capture copies place before it is incremented, so the buttons write 0, 1, 2 in list
    // order.
    int place = 0;
    for (QRadioButton *button : buttons)
        QObject::connect(button, &QRadioButton::toggled, [setting, value = place++](bool on) {
            // Only the newly checked button writes. The button unchecked by the same click sends
            // toggled(false) and is ignored, so one click writes once.
            if (on)
                setting->SetValue(value);
        });
}

// A spin box with the given inclusive range, owned by `parent`.
QSpinBox *NewSpinBox(QWidget *parent, int minimum, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    return box;
}

} // namespace

TDossiersFrame::TDossiersFrame(const TCustomKSActionList &mainList, QWidget *parent)
    : QFrame(parent), waDossierSave_(FindAction<TWidestringAction>(mainList, "waDossierSave")),
      waDefaultRacine_(FindAction<TWidestringAction>(mainList, "waDefaultRacine")),
      iaNomFichierImage_(FindAction<TIntegerAction>(mainList, "iaNomFichierImage")),
      iaRacineLength_(FindAction<TIntegerAction>(mainList, "iaRacineLength")),
      iaImageAjouter_(FindAction<TIntegerAction>(mainList, "iaImageAjouter")),
      iaDigits_(FindAction<TIntegerAction>(mainList, "iaDigits")),
      iaNextNum_(FindAction<TIntegerAction>(mainList, "iaNextNum")),
      iaImageExtension_(FindAction<TIntegerAction>(mainList, "iaImageExtension")),
      iaJpegCompressionQuality_(FindAction<TIntegerAction>(mainList, "iaJpegCompressionQuality")),
      baLimiterLongueur_(FindAction<TBooleanAction>(mainList, "baLimiterLongueur"))
{
    setObjectName(QStringLiteral("SaveImagesFrame"));
    // The controls are created before either wiring step, because both steps connect to the
    // controls and capture their pointers.
    CreateControls();
    WriteControlsToSettings();
    ShowSettingsInControls();
}

void TDossiersFrame::CreateControls()
{
    auto *folderBox = new QGroupBox(QStringLiteral("Save the images in"), this);
    FolderField = new TWideDirectoryEdit(folderBox);
    FolderField->DialogTitle = QStringLiteral("Save the images in");
    FolderField->SetButtonHint(QStringLiteral("Choose the folder of the images"));
    // The edit and the browse button are the directory widget's own parts, taken from it, not
    // separate widgets.
    deDossierSave = FolderField->Edit();
    deDossierSaveBrowse = FolderField->Button();
    auto *folderLayout = new QHBoxLayout(folderBox);
    folderLayout->addWidget(FolderField);

    auto *rootBox = new QGroupBox(QStringLiteral("Name the images after"), this);
    rbUtiliserRacine = new QRadioButton(QStringLiteral("the root"), rootBox);
    NomRacineEdit = new QLineEdit(rootBox);
    rbUtiliserNomVideo = new QRadioButton(QStringLiteral("the video's name"), rootBox);
    cbLimiterLongueur = new QCheckBox(QStringLiteral("cut to"), rootBox);
    RacineLengthEdit = new QLineEdit(rootBox);
    auto *rootLayout = new QGridLayout(rootBox);
    rootLayout->addWidget(rbUtiliserRacine, 0, 0);
    rootLayout->addWidget(NomRacineEdit, 0, 1);
    rootLayout->addWidget(rbUtiliserNomVideo, 1, 0, 1, 2);
    rootLayout->addWidget(cbLimiterLongueur, 2, 0);
    rootLayout->addWidget(RacineLengthEdit, 2, 1);

    auto *suffixBox = new QGroupBox(QStringLiteral("Then add"), this);
    rbTimestamp = new QRadioButton(QStringLiteral("the time stamp"), suffixBox);
    rbNumero = new QRadioButton(QStringLiteral("the number"), suffixBox);
    // Digits accepts 1 to 16, and the next number accepts 0 to 999999.
    DigitsEdit = NewSpinBox(suffixBox, 1, 16);
    seNextNum = NewSpinBox(suffixBox, 0, 999999);
    auto *suffixLayout = new QGridLayout(suffixBox);
    suffixLayout->addWidget(rbTimestamp, 0, 0, 1, 2);
    suffixLayout->addWidget(rbNumero, 1, 0, 1, 2);
    suffixLayout->addWidget(new QLabel(QStringLiteral("Digits"), suffixBox), 2, 0);
    suffixLayout->addWidget(DigitsEdit, 2, 1);
    suffixLayout->addWidget(new QLabel(QStringLiteral("Next number"), suffixBox), 3, 0);
    suffixLayout->addWidget(seNextNum, 3, 1);

    rgExtension = new QGroupBox(QStringLiteral("File type"), this);
    rbBmp = new QRadioButton(QStringLiteral("bmp"), rgExtension);
    rbJpeg = new QRadioButton(QStringLiteral("jpeg"), rgExtension);
    rbPng = new QRadioButton(QStringLiteral("png"), rgExtension);
    TrackBar1 = new QSlider(Qt::Horizontal, rgExtension);
    // Quality runs from 1 to 100. The label beside it is filled only by the setting's apply
    // handler.
    TrackBar1->setRange(1, 100);
    labQuality = new QLabel(rgExtension);
    auto *extensionLayout = new QGridLayout(rgExtension);
    extensionLayout->addWidget(rbBmp, 0, 0);
    extensionLayout->addWidget(rbJpeg, 0, 1);
    extensionLayout->addWidget(rbPng, 0, 2);
    extensionLayout->addWidget(TrackBar1, 1, 0, 1, 2);
    extensionLayout->addWidget(labQuality, 1, 2);

    auto *layout = new QVBoxLayout(this);
    for (QGroupBox *box : {folderBox, rootBox, suffixBox, rgExtension})
        layout->addWidget(box);
    layout->addStretch();
}

void TDossiersFrame::WriteControlsToSettings()
{
    // The folder is written when typing ends (Enter or loss of focus), not on each keystroke. It
    // is also written after the browse dialog returns a folder.
    connect(deDossierSave, &QLineEdit::editingFinished, this,
            [this] { waDossierSave_->SetValue(deDossierSave->text()); });
    connect(FolderField, &TWideDirectoryEdit::AfterDialog, this,
            [this](const QString &folder) { waDossierSave_->SetValue(folder); });
    WriteChoice({rbUtiliserRacine, rbUtiliserNomVideo}, iaNomFichierImage_);
    connect(NomRacineEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { waDefaultRacine_->SetValue(text); });
    connect(cbLimiterLongueur, &QCheckBox::toggled, this,
            [this](bool on) { baLimiterLongueur_->SetValue(on); });
    // Any text that does not parse as an integer after trimming writes 0: " 12 " writes 12, while
    // "12a" and an empty field write 0.
    connect(RacineLengthEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int length = text.trimmed().toInt(&ok);
        iaRacineLength_->SetValue(ok ? length : 0);
    });
    WriteChoice({rbTimestamp, rbNumero}, iaImageAjouter_);
    connect(DigitsEdit, &QSpinBox::valueChanged, this, [this](int digits) { iaDigits_->SetValue(digits); });
    connect(seNextNum, &QSpinBox::valueChanged, this, [this](int number) { iaNextNum_->SetValue(number); });
    // The buttons' places are the setting's values: 0 BMP, 1 JPEG, 2 PNG.
    WriteChoice({rbBmp, rbJpeg, rbPng}, iaImageExtension_);
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this](int quality) { iaJpegCompressionQuality_->SetValue(quality); });
}

void TDossiersFrame::ShowSettingsInControls()
{
    // Each handler is set by assignment and runs whenever its setting is applied, not at this
    // point. This step puts no value into the controls by itself.
    waDossierSave_->OnAfterApply = [this](const QString &folder) { FolderField->SetFolder(folder); };
    iaNomFichierImage_->OnAfterApply = [this](int v) { ShowChoice({rbUtiliserRacine, rbUtiliserNomVideo}, v); };
    waDefaultRacine_->OnAfterApply = [this](const QString &root) { ShowText(NomRacineEdit, root); };
    baLimiterLongueur_->OnAfterApply = [this](bool on) {
        // Blocked so setChecked does not fire toggled and write the same value back.
        const QSignalBlocker quiet(cbLimiterLongueur);
        cbLimiterLongueur->setChecked(on);
    };
    iaRacineLength_->OnAfterApply = [this](int length) {
        // Typing "x" sets 0; the field keeps what was typed unless the value really differs.
        bool ok = false;
        // With " 7" typed and the setting applied as 7, the parsed 7 matches and the text keeps
        // its space. An applied 9 replaces the text with "9".
        const int shown = RacineLengthEdit->text().trimmed().toInt(&ok);
        if ((ok ? shown : 0) != length)
            ShowText(RacineLengthEdit, QString::number(length));
    };
    iaImageAjouter_->OnAfterApply = [this](int v) { ShowChoice({rbTimestamp, rbNumero}, v); };
    iaDigits_->OnAfterApply = [this](int digits) { ShowNumber(DigitsEdit, digits); };
    iaNextNum_->OnAfterApply = [this](int number) { ShowNumber(seNextNum, number); };
    iaImageExtension_->OnAfterApply = [this](int v) {
        // The applied value goes through ImageName::FormatOf, and its result is used as an index
        // into bmp, jpeg, png. A result outside 0 to 2 checks no button.
        ShowChoice({rbBmp, rbJpeg, rbPng}, int(ImageName::FormatOf(v)));
    };
    iaJpegCompressionQuality_->OnAfterApply = [this](int quality) {
        // Blocked so moving the slider here does not write the quality back. The label is set in
        // the same step, so it shows the applied value.
        const QSignalBlocker quiet(TrackBar1);
        TrackBar1->setValue(quality);
        labQuality->setText(QString::number(quality));
    };
}
