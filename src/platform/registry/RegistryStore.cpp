/*
 * Keeps the user's registry tree in memory, loading it lazily from one file the first time Root is
 * reached and writing it back whole on Flush. Load, Flush and SetFilePath share the loaded_,
 * changed_ and held_ flags: Flush writes only after a load, when something was marked changed and
 * writes are not held. A load that found problems sets mustKeepCorruptFile_, so the next write
 * first copies the old file aside, and a failed copy stops the write.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/registry/RegFileReader.h"
#include "platform/registry/RegFileWriter.h"
#include "platform/registry/RegistryPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>

RegistryStore::RegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

RegistryStore::~RegistryStore()
{
    // Clears any hold before flushing, so pending changes reach the file even when HoldWrites was
    // never released; a failure shows only as SaveError and a warning.
    ReleaseWrites();
}

RegistryStore &RegistryStore::User()
{
    // Built on first call and destroyed at process exit, when its destructor flushes.
    static RegistryStore store(DefaultFilePath());
    return store;
}

QString RegistryStore::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Marvo Tessaly/registry.reg");
}

namespace
{
constexpr char PublishedProperty[] = "kestrin.registryFile";
}

void RegistryStore::PublishForPlugins(const QString &filePath)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(PublishedProperty, filePath);
}

QString RegistryStore::PublishedFilePath()
{
    const QCoreApplication *app = QCoreApplication::instance();
    const QString published = app ? app->property(PublishedProperty).toString() : QString();
    // An empty property counts as unpublished, so publishing an empty path also selects the
    // default file.
    return published.isEmpty() ? DefaultFilePath() : published;
}

void RegistryStore::SetFilePath(const QString &filePath)
{
    // Flushes pending changes to the old file before the path and tree are replaced; the result is
    // not checked.
    ReleaseWrites();
    filePath_ = filePath;
    root_.Clear();
    loaded_ = false;
    changed_ = false;
    mustKeepCorruptFile_ = false;
    loadError_.clear();
    saveError_.clear();
}

RegistryNode &RegistryStore::Root()
{
    if (!loaded_)
        Load();
    return root_;
}

void RegistryStore::Load()
{
    // Set before any reading, so a missing or unreadable file still counts as loaded: Root does
    // not retry, and a later Flush may create the file.
    loaded_ = true;
    QFile file(filePath_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        loadError_ = QStringLiteral("cannot read %1: %2").arg(filePath_, file.errorString());
    } else {
        RegFileReader reader(root_);
        // Lines the reader accepts are applied into root_ even when others are rejected.
        reader.Apply(file.readAll());
        if (!reader.Issues().isEmpty()) {
            const RegFileIssue &first = reader.Issues().first();
            loadError_ = QStringLiteral("%1, line %2: %3").arg(filePath_).arg(first.line).arg(first.message);
            if (reader.Issues().size() > 1)
                loadError_ += QStringLiteral(" (and %1 more lines skipped)").arg(reader.Issues().size() - 1);
        }
    }
    if (!loadError_.isEmpty()) {
        mustKeepCorruptFile_ = true;
        qWarning("registry store: %s", qUtf8Printable(loadError_));
    }
}

HRESULT RegistryStore::ReleaseWrites()
{
    held_ = false;
    return Flush();
}

HRESULT RegistryStore::Flush()
{
    // Without a load nothing can have changed; writing would replace the file by an empty tree.
    if (!changed_ || !loaded_ || held_)
        return S_OK;
    // A failed copy returns before writing, so the original survives and changed_ stays set for a
    // later attempt.
    if (mustKeepCorruptFile_) {
        const HRESULT hr = KeepCorruptFile();
        if (FAILED(hr))
            return hr;
    }
    const HRESULT hr = WriteAtomically(RegFileWriter::Write(root_));
    if (SUCCEEDED(hr)) {
        changed_ = false;
        saveError_.clear();
    }
    return hr;
}

HRESULT RegistryStore::KeepCorruptFile()
{
    const QString backup = filePath_ + QStringLiteral(".corrupt");
    QFile file(filePath_);
    QString reason;
    // When the open fails, reason stays empty and the QFile's error text is used instead.
    if (!file.open(QIODevice::ReadOnly) || !AtomicFile::Write(backup, file.readAll(), reason))
        return FailSave(QStringLiteral("cannot keep the unreadable file as %1: %2")
                            .arg(backup, reason.isEmpty() ? file.errorString() : reason));
    mustKeepCorruptFile_ = false;
    return S_OK;
}

HRESULT RegistryStore::WriteAtomically(const QByteArray &bytes)
{
    const QString folder = QFileInfo(filePath_).absolutePath();
    // Only a missing folder is made: making an existing one fails where its parent is read-only.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return FailSave(QStringLiteral("cannot create the folder %1").arg(folder));
    QString reason;
    if (!AtomicFile::Write(filePath_, bytes, reason))
        return FailSave(QStringLiteral("cannot write %1: %2").arg(filePath_, reason));
    return S_OK;
}

HRESULT RegistryStore::FailSave(const QString &reason)
{
    saveError_ = reason;
    qWarning("registry store: %s", qUtf8Printable(reason));
    return E_FAIL;
}

bool RegistryStore::KeyExists(const QString &path)
{
    return Root().Find(RegistryPath::Split(path)) != nullptr;
}

HRESULT RegistryStore::DeleteKeyTree(const QString &path)
{
    const QStringList names = RegistryPath::Split(path);
    if (names.isEmpty())
        return E_INVALIDARG;
    // For names {A, B, C} the parent is looked up at {A, B} and C is removed from it.
    RegistryNode *parent = Root().Find(names.mid(0, names.size() - 1));
    if (!parent || !parent->RemoveSubkey(names.last()))
        return E_FILE_NOT_FOUND;
    MarkChanged();
    // MarkChanged must come first, or Flush would skip the write.
    return Flush();
}
