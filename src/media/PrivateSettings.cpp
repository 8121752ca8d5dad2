/*
 * Guards the private decoders' settings key in a registry store. Read parses a settings file's
 * text into a separate tree and refuses it unless it parses with no issues and sets nothing
 * outside the path down to Key. ImportFile merges an accepted tree into the store's root and
 * flushes the store. Clear deletes the whole key.
 */
#include "PrivateSettings.h"

#include "platform/registry/RegFileReader.h"
#include "platform/registry/RegistryPath.h"

#include <QFile>

const QString TPrivateSettings::Key = QStringLiteral("Software\\TSY");

namespace
{

// True when `root` holds nothing but the path's keys leading down to its last key.
bool OnlyBelow(const RegistryNode &root, const QStringList &path)
{
    const RegistryNode *node = &root;
    for (const QString &name : path) {
        // Each level above the key may hold no values and only the one subkey that leads on. For
        // the path Software, TSY, a root whose only child is Software, whose only child is TSY,
        // passes, and whatever lies below TSY is not checked.
        if (!node->Values().empty() || node->Subkeys().size() > 1)
            return false;
        if (node->Subkeys().empty())
            return true; // nothing set at all
        node = node->Subkeys().front().get();
        if (node->Name().compare(name, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

void CopyInto(const RegistryNode &from, RegistryNode &to)
{
    for (const RegistryValue &value : from.Values())
        to.SetValue(value);
    for (const auto &subkey : from.Subkeys())
        CopyInto(*subkey, to.AddSubkey(subkey->Name()));
}

} // namespace

TPrivateSettings::TPrivateSettings(RegistryStore &store) : store_(store)
{
    // Publishes the store's file path so that the private decoder libraries can find the store
    // their settings live in.
    RegistryStore::PublishForPlugins(store.FilePath());
}

void TPrivateSettings::Clear()
{
    store_.DeleteKeyTree(Key); // E_FILE_NOT_FOUND: nothing to clear
}

std::unique_ptr<RegistryNode> TPrivateSettings::Read(const QByteArray &text, QString &reason)
{
    auto root = std::make_unique<RegistryNode>();
    RegFileReader reader(*root);
    if (!reader.Apply(text)) {
        reason = QStringLiteral("it is not a registry settings file");
        return nullptr;
    }
    if (!reader.Issues().isEmpty()) {
        const RegFileIssue &first = reader.Issues().first();
        // Only the first issue is reported, as "line N: message", and that one issue is enough to
        // refuse the file.
        reason = QStringLiteral("line %1: %2").arg(first.line).arg(first.message);
        return nullptr;
    }
    if (!OnlyBelow(*root, RegistryPath::Split(Key))) {
        reason = QStringLiteral("it sets keys outside HKEY_CURRENT_USER\\") + Key;
        return nullptr;
    }
    return root;
}

TPrivateSettings::Import TPrivateSettings::ImportFile(const QString &filePath, QString &reason)
{
    QFile file(filePath);
    if (!file.exists())
        return Import::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return Import::Refused;
    }
    // The file is read into a tree of its own first, so a refused file never reaches
    // store_.Root().
    const std::unique_ptr<RegistryNode> read = Read(file.readAll(), reason);
    if (!read)
        return Import::Refused;
    CopyInto(*read, store_.Root());
    store_.MarkChanged();
    if (FAILED(store_.Flush())) {
        reason = store_.SaveError();
        return Import::Refused;
    }
    return Import::Done;
}
