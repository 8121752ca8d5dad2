#pragma once

#include <QString>

class TSceneList;

// Reads a scene file (.scn) into a scene list. The file is a header, which gives the first scene
// and the number of entries that follow, then the entries, one scene each. Little-endian
// integers; variable-length strings are skipped. Everything else in the file is ignored.
class TSceneFile
{
  public:
    // How far a reading went.
    enum class Outcome { Missing, Unreadable, HeaderIncomplete, Truncated, Complete };

    // Without a readable header the list is left as it was. Once the header is read the list is
    // cleared and holds its scene, then one scene for each complete entry; a file ending in the
    // middle of an entry keeps the scenes before it. Never reads past the end of the file, so a
    // damaged count or length costs at most one pass over the file.
    static Outcome Read(const QString &path, TSceneList &list);
};
