#pragma once

#include <QString>
#include <QStringList>

// The directory search behind the scripts' findfirst, findnext and findclose: one search at a
// time over one folder, every kind of entry (files, folders with "." and "..", hidden ones), each
// returned as the folder joined with its name. UI thread only.
class TScriptFileSearch
{
  public:
    // Starts a search of `folder` (a "/" is added when missing) for the wildcard `mask`; the first
    // match, or empty text when nothing matches or the folder does not exist.
    QString First(const QString &folder, const QString &mask);
    // The next match; empty text when none is left.
    QString Next();
    void Close();

  private:
    QString folder_;
    QStringList names_;
    qsizetype next_ = 0;
};
