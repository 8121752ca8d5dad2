/*
 * Builds the inlay panel from two action lists. The text patterns, custom templates, font name,
 * size, styles and font colour are written to the main list. The on switch, border, transparency,
 * alignment, anti-aliasing and the whole font come from the video list. Widgets write their
 * settings through SetValue on their signals. The reverse path registers a handler with
 * ChainHandler on each setting's OnAfterApply, then fills the border, colour, alignment and font
 * controls once from the current values. The font box is redrawn from the video list's font and
 * the auto-size flag, not from the separate settings its controls write.
 */
#include "IncrusterFrame.h"

#include "framework/FindAction.h"
#include "grab/PanelControls.h"
#include "session/ChainedHandlers.h"

#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/ColorAction.h"
#include "framework/DoubleAction.h"
#include "framework/FontAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "framework/WidestringAction.h"
#include "platform/shell/DialogService.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace PanelControls;

namespace
{

// The size box entry that means automatic size. It is matched regardless of case and of
// surrounding spaces.
const QString AutoSize = QStringLiteral("auto");
// The size written when the size box holds neither "auto" nor an integer.
constexpr int SizeWhenNotANumber = 14;
// The border menu offers widths from 0 up to this value.
constexpr int MaxBorderWidth = 5;
// Alignment values of the three buttons.
constexpr int AlignLeft = 0, AlignRight = 1, AlignCenter = 2;

void ShowColor(QToolButton *button, TColor color)
{
    // Shows the colour as a filled 16 by 16 pixel icon on the button.
    QPixmap swatch(16, 16);
    swatch.fill(ColorToQColor(color));
    button->setIcon(QIcon(swatch));
}

TColor FromQColor(const QColor &color)
{
    // Packs red into the low byte, green into the next and blue into the third, so red 255, green
    // 128, blue 0 gives 0x0080FF. Alpha is dropped.
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

// The style and alignment buttons are made checkable; the rest are plain.
QToolButton *NewButton(QWidget *parent, const QString &text, bool checkable = false)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(checkable);
    return button;
}

// A short caption for a command whose own caption is long; the button follows its enabled state.
QToolButton *CommandButton(QWidget *parent, QAction *command, const QString &caption)
{
    auto *button = NewButton(parent, caption);
    button->setToolTip(command->toolTip());
    // The starting enabled state is copied here, and the changed connection keeps it in step
    // afterwards. The button is not tied to the action itself, so nothing else would update it.
    button->setEnabled(command->isEnabled());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicking triggers the command just as the action itself would be triggered.
    QObject::connect(button, &QToolButton::clicked, command, &QAction::trigger);
    QObject::connect(command, &QAction::changed, button,
                     [button, command] { button->setEnabled(command->isEnabled()); });
    return button;
}

QString BorderText(int width)
{
    // 0 reads "No border", 1 reads "1 pixel", and 3 reads "3 pixels".
    if (width == 0)
        return QStringLiteral("No border");
    return width == 1 ? QStringLiteral("1 pixel") : QStringLiteral("%1 pixels").arg(width);
}

} // namespace

// Listed after "auto" in this order, so "auto" is item 0 and 8 is item 1.
const QList<int> TIncrusterFrame::FontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

TIncrusterFrame::TIncrusterFrame(const TCustomKSActionList &main, const TCustomKSActionList &video,
                                 QWidget *parent)
    : QFrame(parent), waIncrustPattern1_(FindAction<TWidestringAction>(main, "waIncrustPattern1")),
      waIncrustPattern2_(FindAction<TWidestringAction>(main, "waIncrustPattern2")),
      waInsertPerso1_(FindAction<TWidestringAction>(main, "waInsertPerso1")),
      waInsertPerso2_(FindAction<TWidestringAction>(main, "waInsertPerso2")),
      waInsertFontName_(FindAction<TWidestringAction>(main, "waInsertFontName")),
      baInsertAutoSize_(FindAction<TBooleanAction>(main, "baInsertAutoSize")),
      baInsertFontBold_(FindAction<TBooleanAction>(main, "baInsertFontBold")),
      baInsertFontItalic_(FindAction<TBooleanAction>(main, "baInsertFontItalic")),
      baInsertFontUnderline_(FindAction<TBooleanAction>(main, "baInsertFontUnderline")),
      baInsertFontStrikeOut_(FindAction<TBooleanAction>(main, "baInsertFontStrikeOut")),
      laInsertFontColor_(FindAction<TColorAction>(main, "laInsertFontColor")),
      iaInsertBorderColor_(FindAction<TColorAction>(video, "iaInsertBorderColor")),
      iaInsertFontSize_(FindAction<TIntegerAction>(main, "iaInsertFontSize")),
      iaInsertBorderWidth_(FindAction<TIntegerAction>(video, "iaInsertBorderWidth")),
      iaInsertAlignLines_(FindAction<TIntegerAction>(video, "iaInsertAlignLines")),
      daInsertTransparency_(FindAction<TDoubleAction>(video, "daInsertTransparency")),
      faInsertFont_(FindAction<TFontAction>(video, "faInsertFont")),
      naSoustitres_(FindAction<TNopeAction>(main, "naSoustitres"))
{
    setObjectName(QStringLiteral("IncrusterFrame"));
    CreateControls(main, video);
    // The controls must exist before the connections and handlers capture them, hence this order.
    WriteControlsToSettings();
    ShowSettingsInControls();
}

void TIncrusterFrame::CreateControls(const TCustomKSActionList &main, const TCustomKSActionList &video)
{
    auto *layout = new QVBoxLayout(this);
    btnInsertTextOn = ActionButton(this, FindAction<QAction>(video, "caInsertTextOn"));
    layout->addWidget(btnInsertTextOn);
    layout->addWidget(CreatePatternBox(main));
    layout->addWidget(CreateFontBox(video));
    layout->addWidget(CreateLookBox(video));
    layout->addStretch();
}

QWidget *TIncrusterFrame::CreatePatternBox(const TCustomKSActionList &main)
{
    auto *box = new QGroupBox(QStringLiteral("Text"), this);
    auto *grid = new QGridLayout(box);
    edPattern1 = new QLineEdit(box);
    edPattern2 = new QLineEdit(box);
    edPerso1 = new QLineEdit(box);
    edPerso2 = new QLineEdit(box);
    grid->addWidget(new QLabel(QStringLiteral("Line 1"), box), 0, 0);
    grid->addWidget(edPattern1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Line 2"), box), 1, 0);
    grid->addWidget(edPattern2, 1, 1, 1, 2);
    const std::pair<const char *, const char *> commands[] = {
        {"naInsertTimestamp", "Time stamp"}, {"naInsertNumero", "Number"},
        {"naInsertDatecode", "DV date"},     {"naInsertTimecode", "DV timecode"},
        {"naInsertSysdateTime", "Clock"},    {"naInsertPerso", "Custom"}};
    // The six insert commands fill two columns starting at row 2. Cell 0 goes to row 2 column 1,
    // cell 1 to row 2 column 2, and cell 5 to row 4 column 2, which leaves rows 5 and 6 free for
    // the custom fields.
    int cell = 0;
    for (const auto &[command, caption] : commands) {
        grid->addWidget(CommandButton(box, FindAction<QAction>(main, command), QString::fromLatin1(caption)),
                        2 + cell / 2, 1 + cell % 2);
        ++cell;
    }
    grid->addWidget(new QLabel(QStringLiteral("Insert"), box), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Custom 1"), box), 5, 0);
    grid->addWidget(edPerso1, 5, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Custom 2"), box), 6, 0);
    grid->addWidget(edPerso2, 6, 1, 1, 2);
    return box;
}

// The list parameter is unused; the font controls are wired to their settings in
// WriteControlsToSettings.
QWidget *TIncrusterFrame::CreateFontBox(const TCustomKSActionList &)
{
    auto *box = new QGroupBox(QStringLiteral("Font"), this);
    auto *grid = new QGridLayout(box);
    cbFontName = new QFontComboBox(box);
    cbFontSize = new QComboBox(box);
    // Editable so that a size not in the list can be typed in.
    cbFontSize->setEditable(true);
    cbFontSize->setMinimumContentsLength(4);
    cbFontSize->addItem(AutoSize);
    for (int size : FontSizes)
        cbFontSize->addItem(QString::number(size));
    btnBold = NewButton(box, QStringLiteral("B"), true);
    btnItalic = NewButton(box, QStringLiteral("I"), true);
    btnUnderline = NewButton(box, QStringLiteral("U"), true);
    btnStrikeOut = NewButton(box, QStringLiteral("S"), true);
    btnFontColor = NewButton(box, QStringLiteral("Colour"));
    grid->addWidget(cbFontName, 0, 0, 1, 3);
    grid->addWidget(cbFontSize, 0, 3, 1, 2);
    grid->addWidget(btnBold, 1, 0);
    grid->addWidget(btnItalic, 1, 1);
    grid->addWidget(btnUnderline, 1, 2);
    grid->addWidget(btnStrikeOut, 1, 3);
    grid->addWidget(btnFontColor, 1, 4);
    return box;
}

QWidget *TIncrusterFrame::CreateLookBox(const TCustomKSActionList &video)
{
    auto *box = new QGroupBox(QStringLiteral("Look"), this);
    auto *grid = new QGridLayout(box);
    btnBorder = NewButton(box, QString());
    // Clicking opens the width menu at once instead of firing the button.
    btnBorder->setPopupMode(QToolButton::InstantPopup);
    auto *widths = new QMenu(btnBorder);
    for (int width = 0; width <= MaxBorderWidth; ++width)
        widths->addAction(BorderText(width), this, [this, width] { iaInsertBorderWidth_->SetValue(width); });
    btnBorder->setMenu(widths);
    btnBorderColor = NewButton(box, QStringLiteral("Border colour"));
    seTransparency = new QSpinBox(box);
    // Percent from 0 to 100, written to the setting as a fraction in WriteControlsToSettings.
    seTransparency->setRange(0, 100);
    seTransparency->setSuffix(QStringLiteral(" %"));
    btnAlignLeft = NewButton(box, QStringLiteral("Left"), true);
    btnAlignCenter = NewButton(box, QStringLiteral("Centre"), true);
    btnAlignRight = NewButton(box, QStringLiteral("Right"), true);
    btnAntiAliasing = ActionButton(box, FindAction<QAction>(video, "caInsertAntiAliasing"));
    btnSubtitles = NewButton(box, QStringLiteral("Subtitles"));
    grid->addWidget(new QLabel(QStringLiteral("Border"), box), 0, 0);
    grid->addWidget(btnBorder, 0, 1);
    grid->addWidget(btnBorderColor, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Opacity"), box), 1, 0);
    grid->addWidget(seTransparency, 1, 1, 1, 2);
    grid->addWidget(btnAlignLeft, 2, 0);
    grid->addWidget(btnAlignCenter, 2, 1);
    grid->addWidget(btnAlignRight, 2, 2);
    grid->addWidget(btnAntiAliasing, 3, 0, 1, 2);
    grid->addWidget(btnSubtitles, 3, 2);
    return box;
}

void TIncrusterFrame::ChooseSize(const QString &entry)
{
    // " AUTO " also matches. This branch sets only the auto flag and leaves the stored size as it
    // was.
    if (entry.trimmed().compare(AutoSize, Qt::CaseInsensitive) == 0) {
        baInsertAutoSize_->SetValue(true);
        return;
    }
    bool ok = false;
    // "18" writes 18 and "big" writes 14. A typed number not in FontSizes, such as 13, is written
    // as given.
    const int size = entry.trimmed().toInt(&ok);
    iaInsertFontSize_->SetValue(ok ? size : SizeWhenNotANumber);
}

void TIncrusterFrame::ChooseColor(TColorAction *setting)
{
    // The dialog opens on the setting's current colour.
    QColorDialog dialog(ColorToQColor(setting->Value()), this);
    // Only an Accepted result writes; any other result leaves the setting unchanged.
    if (DialogService::Current().RunModal(dialog, QDialog::Rejected, QStringLiteral("Cancel")) ==
        QDialog::Accepted)
        setting->SetValue(FromQColor(dialog.selectedColor()));
}

void TIncrusterFrame::WriteControlsToSettings()
{
    // The patterns are written when editing ends, while the custom templates are written on every
    // keystroke.
    connect(edPattern1, &QLineEdit::editingFinished, this,
            [this] { waIncrustPattern1_->SetValue(edPattern1->text()); });
    connect(edPattern2, &QLineEdit::editingFinished, this,
            [this] { waIncrustPattern2_->SetValue(edPattern2->text()); });
    connect(edPerso1, &QLineEdit::textChanged, this,
            [this](const QString &text) { waInsertPerso1_->SetValue(text); });
    connect(edPerso2, &QLineEdit::textChanged, this,
            [this](const QString &text) { waInsertPerso2_->SetValue(text); });
    // Only the family name is written; size and styles come from their own controls.
    connect(cbFontName, &QFontComboBox::currentFontChanged, this,
            [this](const QFont &font) { waInsertFontName_->SetValue(font.family()); });
    // textActivated fires on a choice from the list or on Enter in the edit, not on each typed
    // character. A half-typed size is therefore not written.
    connect(cbFontSize, &QComboBox::textActivated, this, &TIncrusterFrame::ChooseSize);
    const std::pair<QToolButton *, TBooleanAction *> styles[] = {{btnBold, baInsertFontBold_},
                                                                 {btnItalic, baInsertFontItalic_},
                                                                 {btnUnderline, baInsertFontUnderline_},
                                                                 {btnStrikeOut, baInsertFontStrikeOut_}};
    for (const auto &[button, setting] : styles)
        connect(button, &QToolButton::toggled, this, [setting = setting](bool on) { setting->SetValue(on); });
    connect(btnFontColor, &QToolButton::clicked, this, [this] { ChooseColor(laInsertFontColor_); });
    connect(btnBorderColor, &QToolButton::clicked, this, [this] { ChooseColor(iaInsertBorderColor_); });
    connect(seTransparency, &QSpinBox::valueChanged, this,
            [this](int percent) { daInsertTransparency_->SetValue(percent / 100.0); });
    // Centre is listed second but writes AlignCenter, which is 2; Right writes 1.
    const std::pair<QToolButton *, int> alignments[] = {
        {btnAlignLeft, AlignLeft}, {btnAlignCenter, AlignCenter}, {btnAlignRight, AlignRight}};
    for (const auto &[button, alignment] : alignments)
        connect(button, &QToolButton::clicked, this,
                [this, alignment = alignment] { iaInsertAlignLines_->SetValue(alignment); });
    // The same steps as the subtitle command, without recording the command.
    connect(btnSubtitles, &QToolButton::clicked, this, [this] { naSoustitres_->InternalApply(); });
}

void TIncrusterFrame::ShowSettingsInControls()
{
    // Handlers are registered through ChainHandler on each setting's OnAfterApply. The controls
    // get their first values at the end of this method.
    ChainHandler(waIncrustPattern1_->OnAfterApply,
                 [this](const QString &text) { ShowText(edPattern1, text); });
    ChainHandler(waIncrustPattern2_->OnAfterApply,
                 [this](const QString &text) { ShowText(edPattern2, text); });
    ChainHandler(waInsertPerso1_->OnAfterApply, [this](const QString &text) { ShowText(edPerso1, text); });
    ChainHandler(waInsertPerso2_->OnAfterApply, [this](const QString &text) { ShowText(edPerso2, text); });
    // Both the font and the auto-size flag redraw the whole font box, because the size entry
    // depends on both of them.
    ChainHandler(faInsertFont_->OnAfterApply, [this](const TFont &) { ShowFont(); });
    ChainHandler(baInsertAutoSize_->OnAfterApply, [this](bool) { ShowFont(); });
    ChainHandler(iaInsertBorderWidth_->OnAfterApply,
                 [this](int width) { btnBorder->setText(BorderText(width)); });
    ChainHandler(iaInsertBorderColor_->OnAfterApply,
                 [this](TColor color) { ShowColor(btnBorderColor, color); });
    ChainHandler(daInsertTransparency_->OnAfterApply, [this](double alpha) {
        const QSignalBlocker quiet(seTransparency);
        // Rounded to the nearest percent, so 0.355 shows 36. Signals are blocked so the spin box
        // does not write the rounded value back.
        seTransparency->setValue(int(std::lround(alpha * 100)));
    });
    ChainHandler(iaInsertAlignLines_->OnAfterApply, [this](int alignment) { ShowAlignment(alignment); });
    // This is the first fill from the current values. The pattern and custom fields get their text
    // only when their settings are next applied.
    btnBorder->setText(BorderText(iaInsertBorderWidth_->Value()));
    ShowColor(btnBorderColor, iaInsertBorderColor_->Value());
    ShowAlignment(iaInsertAlignLines_->Value());
    ShowFont();
}

void TIncrusterFrame::ShowFont()
{
    const TFont &font = faInsertFont_->Value();
    {
        // Blocked so changing the current font does not write the family back to waInsertFontName.
        const QSignalBlocker quiet(cbFontName);
        // MatchFixedString compares whole names regardless of case, so "arial" finds a listed
        // "Arial". A listed match becomes the current item.
        const int listed = cbFontName->findText(font.Name, Qt::MatchFixedString);
        if (listed >= 0)
            cbFontName->setCurrentIndex(listed);
        // The edit text is set in every case, so a name missing from the list is still shown.
        cbFontName->setEditText(font.Name);
    }
    {
        const QSignalBlocker quiet(cbFontSize);
        // With auto size on, the box shows "auto" whatever the stored size is; otherwise it shows
        // the font's size, such as 12.
        cbFontSize->setEditText(baInsertAutoSize_->Value() ? AutoSize : QString::number(font.Size));
    }
    ShowChecked(btnBold, font.Bold);
    ShowChecked(btnItalic, font.Italic);
    ShowChecked(btnUnderline, font.Underline);
    ShowChecked(btnStrikeOut, font.StrikeOut);
    // The swatch follows the applied font's colour, not the separate colour setting that the
    // button writes.
    ShowColor(btnFontColor, font.Color);
}

void TIncrusterFrame::ShowAlignment(int alignment)
{
    // For 0, 1 or 2 exactly one button is checked; any other value unchecks all three.
    ShowChecked(btnAlignLeft, alignment == AlignLeft);
    ShowChecked(btnAlignCenter, alignment == AlignCenter);
    ShowChecked(btnAlignRight, alignment == AlignRight);
}
