/*
 * Each Add loads one private factory into a process-wide list, keeping the entry even when loading
 * failed; Find searches newest first, so the latest Add for a class wins.
 */
#include "PrivateFactories.h"

#include "media/MediaLog.h"

#include <QFileInfo>

void TPrivateFactories::Add(const Guid &classId, const QString &libraryPath)
{
    factories_.push_back(PrivateFactory::Load(libraryPath.toStdString(), classId));
    const PrivateFactory &added = *factories_.back();
    // A library that is simply not there is the usual case of a folder without that set.
    if (added.HasFactory())
        return;
    // A file that exists but yields no factory is logged as a warning; an absent one gets only a
    // debug note.
    if (QFileInfo::exists(libraryPath))
        qCWarning(lcMedia).noquote()
            << "Private decoder unusable (the system's filter of its class is used, if any):"
            << QString::fromStdString(added.Failure());
    else
        qCDebug(lcMedia).noquote() << "No private decoder library" << libraryPath;
}

PrivateFactory *TPrivateFactories::Find(const Guid &classId) const
{
    for (auto it = factories_.rbegin(); it != factories_.rend(); ++it)
        if ((*it)->ClassId() == classId)
            return it->get();
    return nullptr;
}

TPrivateFactories &PrivateFactories()
{
    static TPrivateFactories factories;
    return factories;
}
