/*
 * Connects the inlay's stored actions to the video manager: each pattern, date format, font or
 * appearance change is written there, the insert lines are recomposed, and the picture is
 * redisplayed so that a paused frame shows the change. UpdateInlaySources scans the two patterns
 * for placeholders and turns on only the sources they use: the DV notifier, a timer for the system
 * date, the image number and the file name, each pushed to the video window by message. While the
 * video is not playing, a panel date follows the DV recording date of the picture on show. The
 * constructor links the actions before hooking them, because every hook dereferences them.
 */
#include "InlayComposer.h"

#include "framework/FindAction.h"
#include "session/ChainedHandlers.h"
#include "session/TimeDifference.h"

#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/ColorAction.h"
#include "framework/DoubleAction.h"
#include "framework/FontAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "framework/PointAction.h"
#include "framework/WidestringAction.h"
#include "media/AvSource.h"
#include "media/DVDevice.h"
#include "media/NavMan.h"
#include "media/StreamMessages.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/graph/MediaGuids.h"

#include <cmath>

namespace
{

// DvDateEvent does nothing while the navigation graph reports this state.
constexpr int GraphPlaying = 3;
const QPoint SubtitlePosition(5000, 8200);
constexpr int SubtitleAlignment = 2; // centred
constexpr int SubtitleBorderWidth = 2;
// The subtitle preset's font size is the stored picture height divided by this: 576 rows give 576
// / 30 = 19.
constexpr int SubtitleLinesPerPicture = 30;
constexpr TColor SubtitleColor = 0xFFFFFF; // white
// The format string handed to FormatDateTime for the panel's date text.
const char *const PanelDateFormat = "ddddd tt";

bool IsDvStream(const TAcceptedTypes &types)
{
    using MediaGuids::Code;
    using MediaGuids::FourCC;
    // Either the format type or one of four subtypes marks a stream as DV; the "dvcp" subtype is
    // built as a FourCC code.
    return types.formattype == FORMAT_DvInfo || types.subtype == MEDIASUBTYPE_dvsd ||
           types.subtype == FourCC(Code("dvcp")) || types.subtype == MEDIASUBTYPE_dvsl ||
           types.subtype == MEDIASUBTYPE_dvhd;
}

} // namespace

TInlayComposer::TInlayComposer(const TCustomKSActionList &mainList, TVideoMan &video, TNavMan &navigation,
                               std::function<QString()> numberText, QObject *parent)
    : QObject(parent), video_(video), navigation_(navigation), numberText_(std::move(numberText))
{
    // Must run first, because every Hook method below and the closing EnableDvCommands dereference
    // the pointers it fills.
    LinkActions(mainList);
    sysDateTimer_.setInterval(SysDateIntervalMs);
    // Each tick stamps the current time and then redisplays, so a paused picture also shows the
    // new system date.
    connect(&sysDateTimer_, &QTimer::timeout, this, [this] {
        SendSysDate();
        Redisplay();
    });
    HookPatterns();
    HookInsertCommands();
    HookTimeDifference();
    HookFont();
    HookRedisplay();
    // The datecode text is ignored, because DvDateEvent reads the date of the picture on show
    // itself.
    navigation_.OnDatecode = [this](const QString &) { DvDateEvent(); };
    // The notifier reads ahead of the picture on show; the panel also follows the picture's date.
    connect(&video_, &TVideoMan::InlayDVDateChanged, this, &TInlayComposer::DvDateEvent);
    // Pausing brings the paused picture's values back into the inlay.
    ChainHandler(FindAction<TCheckAction>(navigation_, "caPlay")->OnAfterFalseApply, [this] {
        UpdateInlaySources();
        Redisplay();
    });
    // A source may already be open when the composer is built, so the DV commands start in the
    // state that source calls for.
    EnableDvCommands(CarriesDv());
}

void TInlayComposer::LinkActions(const TCustomKSActionList &main)
{
    // The inlay's appearance actions are found in the video manager's list, and all the others in
    // the main list.
    const TCustomKSActionList &vid = video_;
    a_.waIncrustPattern1 = FindAction<TWidestringAction>(main, "waIncrustPattern1");
    a_.waIncrustPattern2 = FindAction<TWidestringAction>(main, "waIncrustPattern2");
    a_.waFormatDatecode1 = FindAction<TWidestringAction>(main, "waFormatDatecode1");
    a_.waFormatDatecode2 = FindAction<TWidestringAction>(main, "waFormatDatecode2");
    a_.waInsertFontName = FindAction<TWidestringAction>(main, "waInsertFontName");
    a_.waInsertPerso1 = FindAction<TWidestringAction>(main, "waInsertPerso1");
    a_.waInsertPerso2 = FindAction<TWidestringAction>(main, "waInsertPerso2");
    a_.naInsertTimestamp = FindAction<TNopeAction>(main, "naInsertTimestamp");
    a_.naInsertNumero = FindAction<TNopeAction>(main, "naInsertNumero");
    a_.naInsertSysdateTime = FindAction<TNopeAction>(main, "naInsertSysdateTime");
    a_.naInsertTimecode = FindAction<TNopeAction>(main, "naInsertTimecode");
    a_.naInsertDatecode = FindAction<TNopeAction>(main, "naInsertDatecode");
    a_.naInsertPerso = FindAction<TNopeAction>(main, "naInsertPerso");
    a_.naSoustitres = FindAction<TNopeAction>(main, "naSoustitres");
    a_.daDecalageHoraire = FindAction<TDoubleAction>(main, "daDecalageHoraire");
    a_.caDecalageAvance = FindAction<TCheckAction>(main, "caDecalageAvance");
    a_.caSliders = FindAction<TCheckAction>(main, "caSliders");
    a_.baInsertAutoSize = FindAction<TBooleanAction>(main, "baInsertAutoSize");
    a_.baInsertFontBold = FindAction<TBooleanAction>(main, "baInsertFontBold");
    a_.baInsertFontItalic = FindAction<TBooleanAction>(main, "baInsertFontItalic");
    a_.baInsertFontUnderline = FindAction<TBooleanAction>(main, "baInsertFontUnderline");
    a_.baInsertFontStrikeOut = FindAction<TBooleanAction>(main, "baInsertFontStrikeOut");
    a_.laInsertFontColor = FindAction<TColorAction>(main, "laInsertFontColor");
    a_.iaInsertFontSize = FindAction<TIntegerAction>(main, "iaInsertFontSize");
    a_.caInsertTextOn = FindAction<TCheckAction>(vid, "caInsertTextOn");
    a_.caInsertAntiAliasing = FindAction<TCheckAction>(vid, "caInsertAntiAliasing");
    a_.daInsertTransparency = FindAction<TDoubleAction>(vid, "daInsertTransparency");
    a_.iaInsertBorderColor = FindAction<TColorAction>(vid, "iaInsertBorderColor");
    a_.iaInsertBorderWidth = FindAction<TIntegerAction>(vid, "iaInsertBorderWidth");
    a_.iaInsertAlignLines = FindAction<TIntegerAction>(vid, "iaInsertAlignLines");
    a_.faInsertFont = FindAction<TFontAction>(vid, "faInsertFont");
    a_.paInsertPosition = FindAction<TPointAction>(vid, "paInsertPosition");
}

// --- Patterns and value sources ----------------------------------------------------------------

void TInlayComposer::HookPatterns()
{
    const std::pair<TWidestringAction *, size_t> patterns[] = {{a_.waIncrustPattern1, 0},
                                                               {a_.waIncrustPattern2, 1}};
    // line is copied into the lambda, so each pattern writes its own slot, 0 or 1.
    for (const auto &[action, line] : patterns)
        action->InternalApply = [this, line = line](const QString &pattern) {
            video_.InsertPatterns[line] = pattern;
            // A new pattern can add or drop placeholders, so the sources are rescanned before the
            // lines are recomposed.
            UpdateInlaySources();
            video_.ComposeInsertLines();
        };
    const std::pair<TWidestringAction *, size_t> formats[] = {{a_.waFormatDatecode1, 0},
                                                              {a_.waFormatDatecode2, 1}};
    for (const auto &[action, line] : formats)
        action->InternalApply = [this, line = line](const QString &format) {
            video_.DateFormats[line] = format;
            // A date format changes no placeholder, so it needs no rescan, only recomposition and
            // a redisplay.
            video_.ComposeInsertLines();
            Redisplay();
        };
    ChainHandler(a_.caInsertTextOn->OnAfterTrueApply, [this] { UpdateInlaySources(); });
    ChainHandler(a_.caInsertTextOn->OnAfterFalseApply, [this] {
        UpdateInlaySources();
        // Turning the inlay off also unchecks caSliders when it was checked.
        if (a_.caSliders->Checked())
            a_.caSliders->SetChecked(false);
    });
}

void TInlayComposer::UpdateInlaySources()
{
    const bool on = a_.caInsertTextOn->Checked();
    // Upper-cased so that "%d" counts as "%D"; with the inlay off the text is empty, and every
    // source below is turned off.
    const QString patterns = on ? (video_.InsertPatterns[0] + video_.InsertPatterns[1]).toUpper() : QString();
    const auto holds = [&patterns](const char *placeholder) {
        return patterns.contains(QLatin1String(placeholder));
    };
    TavSource *source = video_.CurrentSource();
    // CarriesDv is true only with a source that has a stream notifier, so the two dereferences
    // below need no further check.
    if (CarriesDv()) {
        TNotifier *notifier = source->StreamNotifier();
        notifier->SetInlayWindow(video_.Handle());
        // The notifier feeds the inlay only while a datecode or timecode placeholder is present.
        notifier->SetNotifyInlay(holds("%D") || holds("%T"));
    }
    // Only %R needs the periodic system date; with the timer stopped, no system dates are sent.
    if (holds("%R"))
        sysDateTimer_.start();
    else
        sysDateTimer_.stop();
    // Each source is sent as soon as it is turned on, so the inlay holds a value before the next
    // change arrives.
    numberOn_ = holds("%N");
    if (numberOn_)
        SendNumber();
    fileNameOn_ = holds("%F") || holds("%P") || holds("%E");
    if (fileNameOn_)
        SendFileName();
}

void TInlayComposer::SendSysDate()
{
    sysDate_ = {true, Now()};
    // The message carries the address of the member sysDate_, so the window reads the value stored
    // here; the number and file name below are sent the same way.
    MessageWindow::SendMessage(video_.Handle(), WM_INCRUSTSYSDATE, reinterpret_cast<uintptr_t>(&sysDate_), 0);
}

void TInlayComposer::SendNumber()
{
    number_ = {true, numberText_()};
    MessageWindow::SendMessage(video_.Handle(), WM_INCRUSTNUMBER, reinterpret_cast<uintptr_t>(&number_), 0);
}

void TInlayComposer::SendFileName()
{
    fileName_ = {true, videoPath_};
    MessageWindow::SendMessage(video_.Handle(), WM_INCRUSTFILENAME, reinterpret_cast<uintptr_t>(&fileName_),
                               0);
}

void TInlayComposer::NumberTextChanged(const QString &)
{
    // The number is pushed only while a pattern holds %N; UpdateInlaySources sends the current
    // text when %N appears.
    if (numberOn_)
        SendNumber();
}

void TInlayComposer::VideoOpened(const QString &path)
{
    // Stored first, because SendFileName sends videoPath_, both here and whenever %F, %P or %E
    // later turns on.
    videoPath_ = path;
    if (fileNameOn_)
        SendFileName();
    // Re-applying both patterns runs their hooks, which rescan the sources against the new video's
    // notifier.
    a_.waIncrustPattern1->Apply();
    a_.waIncrustPattern2->Apply();
    EnableDvCommands(CarriesDv());
    // Refreshes the panel date for the new video unless it is playing.
    DvDateEvent();
}

void TInlayComposer::VideoClosing()
{
    // No more system dates are pushed to the window of a video that is closing.
    sysDateTimer_.stop();
    EnableDvCommands(false);
}

bool TInlayComposer::CarriesDv() const
{
    const TavSource *source = video_.CurrentSource();
    if (!source || !source->StreamNotifier())
        return false;
    // A DV device counts even when its stream types do not match; a stream notifier is required in
    // either case.
    return dynamic_cast<const TDVDevice *>(source->Device()) || IsDvStream(source->StreamTypes());
}

void TInlayComposer::Redisplay()
{
    navigation_.Redisplay();
}

// --- Insert commands ---------------------------------------------------------------------------

void TInlayComposer::SetPatterns(const QString &line1, const QString &line2)
{
    a_.waIncrustPattern1->SetValue(line1);
    a_.waIncrustPattern2->SetValue(line2);
    a_.caInsertTextOn->SetChecked(true);
}

void TInlayComposer::HookInsertCommands()
{
    const struct {
        TNopeAction *command;
        const char *line1, *line2;
    } presets[] = {
        {a_.naInsertTimestamp, "%S", ""},   {a_.naInsertNumero, "%N", ""},
        {a_.naInsertSysdateTime, "%R", ""}, {a_.naInsertTimecode, "%T", ""},
        {a_.naInsertDatecode, "%D", "%D"},
    };
    // Each lambda keeps its own QString copies of the preset texts, because the presets array ends
    // with this function.
    for (const auto &p : presets)
        p.command->InternalApply = [this, line1 = QString::fromLatin1(p.line1),
                                    line2 = QString::fromLatin1(p.line2)] { SetPatterns(line1, line2); };
    // The custom lines are read when the command runs, so later edits to them are used.
    a_.naInsertPerso->InternalApply = [this] {
        SetPatterns(a_.waInsertPerso1->Value(), a_.waInsertPerso2->Value());
    };
    a_.naSoustitres->InternalApply = [this] { ApplySubtitlePreset(); };
}

// The datecode and timecode commands only make sense on DV.
void TInlayComposer::EnableDvCommands(bool dv)
{
    a_.naInsertDatecode->setEnabled(dv);
    a_.naInsertTimecode->setEnabled(dv);
}

// --- DV time difference ------------------------------------------------------------------------

// The notifier's latest frame, or the one of the picture on show while it still remembers it.
TIncrustDV TInlayComposer::DisplayedDV() const
{
    // Without a DV source the result is value-initialized, so DateValid is false.
    if (!CarriesDv())
        return {};
    const TNotifier &notifier = *video_.CurrentSource()->StreamNotifier();
    const TframeData latest = notifier.CurFrame();
    TIncrustDV shown{latest.DateValid, latest.TimecodeValid, latest.Datecode, latest.TimecodeText};
    const TFramesNotifier &frames = video_.FramesNotifier();
    // Starts from the notifier's latest frame and hands InlayAt that value, together with the time
    // of the picture on screen and half a frame of tolerance (200000 for a frame duration of
    // 400000).
    notifier.InlayAt(frames.CurrentTime, frames.FrameDuration / 2, shown);
    return shown;
}

bool TInlayComposer::RecordingDate(TDateTime &date) const
{
    const TIncrustDV shown = DisplayedDV();
    // date is left untouched when the picture on show has no valid date.
    if (shown.DateValid)
        date = shown.Datecode;
    return shown.DateValid;
}

TDateTime TInlayComposer::FictitiousDate()
{
    return EncodeDate(1999, 12, 31);
}

void TInlayComposer::HookTimeDifference()
{
    // Both states share one caption, so only the hints tell them apart.
    a_.caDecalageAvance->SetTrueCaption(QStringLiteral("Advanced"));
    a_.caDecalageAvance->SetFalseCaption(QStringLiteral("Advanced"));
    a_.caDecalageAvance->SetTrueHint(QStringLiteral("Set the shifted date and time; click for whole hours"));
    a_.caDecalageAvance->SetFalseHint(QStringLiteral("Shift by whole hours; click to set the date and time"));
    a_.daDecalageHoraire->InternalApply = [this](double days) {
        video_.SetDateOffset(days);
        video_.ComposeInsertLines();
        Redisplay();
    };
    a_.caDecalageAvance->InternalFalseApply = [this] {
        // Leaving advanced mode snaps the stored offset to whole hours through SetValue.
        a_.daDecalageHoraire->SetValue(TimeDifference::RoundedToHours(a_.daDecalageHoraire->Value()));
    };
    // Entering advanced mode re-applies the stored offset as it stands.
    a_.caDecalageAvance->InternalTrueApply = [this] { a_.daDecalageHoraire->Apply(); };
}

// A new recording date arrived; while paused the panel follows the picture on show.
void TInlayComposer::DvDateEvent()
{
    // Nothing changes while playing; the panel follows the picture only when the graph is in any
    // other state.
    if (navigation_.GraphState() == GraphPlaying)
        return;
    EnableDvCommands(CarriesDv());
    const TIncrustDV shown = DisplayedDV();
    if (shown.DateValid) {
        int year, month, day, hour, minute, second, millisecond;
        DecodeDate(shown.Datecode, year, month, day);
        DecodeTime(shown.Datecode, hour, minute, second, millisecond);
        // Decoding and re-encoding drops the milliseconds: 14:03:07.480 becomes 14:03:07.000.
        panelDate_ = EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
    } else {
        panelDate_ = FictitiousDate();
    }
    const QString label =
        shown.DateValid ? QStringLiteral("Date of the DV video: ") : QStringLiteral("Fictitious date: ");
    emit PanelDateChanged(panelDate_, label + FormatDateTime(QLatin1String(PanelDateFormat), panelDate_));
}

// --- Font and appearance -----------------------------------------------------------------------

void TInlayComposer::ChangeFont(const std::function<void(TFont &)> &change)
{
    // Reads the font, changes it and writes it back, so each hook below alters one property and
    // keeps the rest.
    TFont font = a_.faInsertFont->Value();
    change(font);
    a_.faInsertFont->SetValue(font);
}

void TInlayComposer::HookFont()
{
    a_.waInsertFontName->InternalApply = [this](const QString &name) {
        ChangeFont([&name](TFont &f) { f.Name = name; });
    };
    const std::pair<TBooleanAction *, bool TFont::*> styles[] = {
        {a_.baInsertFontBold, &TFont::Bold},
        {a_.baInsertFontItalic, &TFont::Italic},
        {a_.baInsertFontUnderline, &TFont::Underline},
        {a_.baInsertFontStrikeOut, &TFont::StrikeOut}};
    // Each action carries a pointer to the TFont member it sets, so one lambda form serves all
    // four styles.
    for (const auto &[action, style] : styles)
        action->InternalApply = [this, style = style](bool on) {
            ChangeFont([&](TFont &f) { f.*style = on; });
        };
    a_.laInsertFontColor->InternalApply = [this](TColor color) {
        ChangeFont([color](TFont &f) { f.Color = color; });
    };
    a_.iaInsertFontSize->InternalApply = [this](int size) {
        // An explicit size clears auto-size before the font is changed.
        a_.baInsertAutoSize->SetValue(false);
        ChangeFont([size](TFont &f) { f.Size = size; });
    };
    a_.baInsertAutoSize->InternalApply = [this](bool on) {
        video_.SetInsertAutoSize(on);
        Redisplay();
    };
}

void TInlayComposer::ApplySubtitlePreset()
{
    a_.iaInsertAlignLines->SetValue(SubtitleAlignment);
    a_.paInsertPosition->SetValue(SubtitlePosition);
    // abs keeps the size positive when the stored height is negative.
    const int height = std::abs(video_.VideoData().Height);
    ChangeFont([height](TFont &f) {
        // Integer division: a picture of 480 rows gives a size of 16.
        f.Size = height / SubtitleLinesPerPicture;
        f.Color = SubtitleColor;
    });
    a_.iaInsertBorderWidth->SetValue(SubtitleBorderWidth);
}

// Every change of the picture's inlay shows again on a paused picture.
void TInlayComposer::HookRedisplay()
{
    // The generic lambda ignores whatever arguments each handler passes, so one callable fits
    // every handler's signature.
    const auto redisplay = [this](const auto &...) { Redisplay(); };
    ChainHandler(a_.faInsertFont->OnAfterApply, redisplay);
    ChainHandler(a_.iaInsertBorderWidth->OnAfterApply, redisplay);
    ChainHandler(a_.iaInsertBorderColor->OnAfterApply, redisplay);
    ChainHandler(a_.daInsertTransparency->OnAfterApply, redisplay);
    ChainHandler(a_.iaInsertAlignLines->OnAfterApply, redisplay);
    ChainHandler(a_.paInsertPosition->OnAfterApply, redisplay);
    // Anti-aliasing is a check action, so both its true and its false applies are hooked.
    ChainHandler(a_.caInsertAntiAliasing->OnAfterTrueApply, redisplay);
    ChainHandler(a_.caInsertAntiAliasing->OnAfterFalseApply, redisplay);
}
