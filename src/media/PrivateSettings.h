#pragma once

#include "platform/registry/RegistryNode.h"
#include "platform/registry/RegistryStore.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The settings of the private decoders: the key HKEY_CURRENT_USER\Software\TSY of a registry
// store, cleared and filled from the settings files of the private folder. The store is
// published to the private decoder libraries, which read their settings from it. UI thread.
class TPrivateSettings
{
  public:
    // "Software\TSY", below the current user's hive.
    static const QString Key;

    explicit TPrivateSettings(RegistryStore &store);

    // Removes the key with everything below it.
    void Clear();

    enum class Import { Done, Missing, Refused };
    // Imports a settings file, all or nothing: a file that is no .reg file, holds a line that
    // cannot be read, or writes outside the key is refused, with the reason, and the store stays
    // as it was. Missing when the file does not exist.
    Import ImportFile(const QString &filePath, QString &reason);

    // The keys and values a settings file's text sets, in a tree of the current user's hive that
    // holds nothing outside the key; nullptr with the reason when the text is refused.
    static std::unique_ptr<RegistryNode> Read(const QByteArray &text, QString &reason);

  private:
    RegistryStore &store_;
};
