/*
 * Holds one search's state: First lists every matching entry at once, sorted by name with folders
 * first, and Next hands them out in that order until Close or another First resets it.
 */
#include "ScriptFileSearch.h"

#include <QDir>

QString TScriptFileSearch::First(const QString &folder, const QString &mask)
{
    folder_ = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QDir dir(folder_);
    names_ = dir.exists() ? dir.entryList({mask}, QDir::AllEntries | QDir::Hidden | QDir::System,
                                          QDir::Name | QDir::DirsFirst)
                          : QStringList();
    next_ = 0;
    return Next();
}

QString TScriptFileSearch::Next()
{
    if (next_ >= names_.size())
        return {};
    return folder_ + names_.at(next_++);
}

void TScriptFileSearch::Close()
{
    names_.clear();
    next_ = 0;
}
