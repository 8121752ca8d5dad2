#pragma once

// What the files of the main window share: the numbers of its side panels and the colours of
// its labels. Only the main window's own files include it.
#include <QColor>
#include <QLabel>
#include <QPalette>

namespace ShowFormParts
{

// The active-panel values of the side panels.
inline constexpr int ImageSettingsPanel = 1;
inline constexpr int ThumbnailPanel = 2;
inline constexpr int InlayPanel = 3;
inline constexpr int DVPanel = 4;

// The next image's name: green when its file exists, maroon otherwise.
inline const QColor ExistingNameColor(0, 128, 0);
inline const QColor NewNameColor(128, 0, 0);
// The title bar while a video loads, once it is open, and when it could not be opened.
inline const QColor LoadingTitleColor(128, 128, 128);
inline const QColor TitleColor(0, 0, 128);
inline const QColor FailedTitleColor(160, 0, 0);

inline void SetTextColor(QLabel *label, const QColor &color)
{
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, color);
    label->setPalette(look);
}

} // namespace ShowFormParts
