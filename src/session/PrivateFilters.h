#pragma once

#include "media/PrivateSettings.h"

#include <QString>

#include <functional>

class TAudioMan;
class TMediaFactory;
class TVideoMan;

// The main window's private decoder settings: installing a private folder (its settings
// imported, its libraries registered) and switching the managers between the private decoders
// and the system's. UI thread only.
class TPrivateFilters
{
  public:
    struct Managers {
        TVideoMan &Video;
        TAudioMan &Audio;
        TMediaFactory &Factory;
        // The video on show around a switch: its path (empty when none), closing it (the source
        // filters go with it), opening a file.
        std::function<QString()> VideoPath;
        std::function<void()> CloseVideo;
        std::function<bool(const QString &)> OpenVideo;
    };

    // Registers the system's ffdshow records. `registry` is the current user's store the
    // settings go to.
    TPrivateFilters(Managers managers, RegistryStore &registry);

    // Clears the settings key and imports the folder's "LAV/LBV.reg" and "ffdshow/TSY.reg", then
    // registers its libraries. A set whose subfolder ("LAV/", "ffdshow/") exists but whose
    // settings file is missing or refused gets its message ("Impossible to install the Private
    // LAV Filters"...); a folder without that subfolder simply has no such set. The caller
    // applies the switch again afterwards.
    void InstallPrivateFolder(const QString &folder);
    // Closes the video, gives the managers the private or the system records (the decoders
    // remembered from the other set are forgotten), and opens the video again when its file
    // still exists.
    void SwitchPrivateFilters(bool on);
    // At closing: the managers go back to the system decoders when they used the private ones,
    // and the settings key is removed.
    void AtClosing(bool privateOn);

  private:
    void ImportSettings(const QString &set, const QString &settingsFile, const QString &message);
    void UseRecords(bool on);
    void UseDecoders(bool on);

    Managers m_;
    TPrivateSettings settings_;
};
