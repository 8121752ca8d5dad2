#pragma once

#include "output/VideoMan.h"
#include "platform/core/DateTime.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TavSource;
class TBooleanAction;
class TCheckAction;
class TColorAction;
class TCustomKSActionList;
class TDoubleAction;
class TFontAction;
class TIntegerAction;
class TNavMan;
class TNopeAction;
class TPointAction;
class TWidestringAction;

// The main window's side of the text inlay. It keeps the user-facing inlay settings (the two
// patterns and their templates, the %D formats, the DV time difference, the single-attribute font
// settings, the subtitle preset), hands patterns, formats and difference to the video manager,
// and decides which value sources run: the DV notifier's inlay messages, the system-time timer,
// the number and the file-name notifications. The video manager expands the patterns whenever a
// value arrives. UI thread only.
class TInlayComposer : public QObject
{
    Q_OBJECT
  public:
    static constexpr int SysDateIntervalMs = 250;

    // `mainList` is the main window's list, whose inlay actions the composer serves; the inlay
    // appearance settings are the video manager's. `numberText` gives the number the next image
    // gets, as the inlay shows it.
    TInlayComposer(const TCustomKSActionList &mainList, TVideoMan &video, TNavMan &navigation,
                   std::function<QString()> numberText, QObject *parent = nullptr);

    // Switches each value source on or off after the patterns and the inlay switch.
    void UpdateInlaySources();
    // The number of the next image changed; the inlay gets it while a pattern shows %N.
    void NumberTextChanged(const QString &numberText);
    // A video was opened under `path` (its video manager connected): the file name goes to the
    // inlay while a pattern shows it, the patterns are applied again so the sources match the new
    // video, and the DV commands and panel date follow it.
    void VideoOpened(const QString &path);
    // The video is closing or a new one opening: the system-time timer stops.
    void VideoClosing();
    // Whether the video on show comes with DV data the datecode and timecode commands can use.
    bool CarriesDv() const;
    // Shows the current frame again when paused, so the paused picture carries the new inlay.
    void Redisplay();

    bool SysDateTimerActive() const { return sysDateTimer_.isActive(); }
    bool NumberNotifications() const { return numberOn_; }
    bool FileNameNotifications() const { return fileNameOn_; }

    // The DV date of the panel: the recording date of the frame on show, or the fictitious date
    // when there is none (31 December 1999 00:00).
    TDateTime PanelDate() const { return panelDate_; }
    // The recording date and time of the DV picture on show; false without one.
    bool RecordingDate(TDateTime &date) const;
    static TDateTime FictitiousDate();

  signals:
    // A new DV date for the panel and its label ("Date of the DV video: ..." or "Fictitious
    // date: ...").
    void PanelDateChanged(TDateTime date, const QString &label);

  private:
    void LinkActions(const TCustomKSActionList &mainList);
    void HookPatterns();
    void HookInsertCommands();
    void HookTimeDifference();
    void HookFont();
    void HookRedisplay();
    void SetPatterns(const QString &line1, const QString &line2);
    void SendSysDate();
    void SendNumber();
    void SendFileName();
    void DvDateEvent();
    TIncrustDV DisplayedDV() const;
    void ChangeFont(const std::function<void(TFont &)> &change);
    void ApplySubtitlePreset();
    void EnableDvCommands(bool dv);

    TVideoMan &video_;
    TNavMan &navigation_;
    std::function<QString()> numberText_;
    QTimer sysDateTimer_;
    bool numberOn_ = false;
    bool fileNameOn_ = false;
    QString videoPath_;
    TDateTime panelDate_ = 0;

    // The records the notifications point at; the video manager copies them at once.
    TIncrustSysDate sysDate_;
    TIncrustNumero number_;
    TIncrustFileName fileName_;

    struct Actions {
        TWidestringAction *waIncrustPattern1, *waIncrustPattern2, *waFormatDatecode1, *waFormatDatecode2,
            *waInsertFontName;
        TNopeAction *naInsertTimestamp, *naInsertNumero, *naInsertSysdateTime, *naInsertTimecode,
            *naInsertDatecode, *naInsertPerso, *naSoustitres;
        TWidestringAction *waInsertPerso1, *waInsertPerso2;
        TDoubleAction *daDecalageHoraire, *daInsertTransparency;
        TCheckAction *caDecalageAvance, *caSliders, *caInsertTextOn, *caInsertAntiAliasing;
        TBooleanAction *baInsertAutoSize, *baInsertFontBold, *baInsertFontItalic, *baInsertFontUnderline,
            *baInsertFontStrikeOut;
        TColorAction *laInsertFontColor, *iaInsertBorderColor;
        TIntegerAction *iaInsertFontSize, *iaInsertBorderWidth, *iaInsertAlignLines;
        TFontAction *faInsertFont;
        TPointAction *paInsertPosition;
    } a_{};
};
