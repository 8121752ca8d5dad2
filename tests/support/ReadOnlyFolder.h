#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// Makes a folder read-only while it lives, for the calling thread also when the tests run as
// root, who would otherwise write there anyway: the folder loses its write permissions and a root
// thread takes "nobody" as its file-system user and group, which drops root's right to override
// permissions. The folders above must let "nobody" through (QTemporaryDir makes its folder 0700).
class ReadOnlyFolder
{
  public:
    explicit ReadOnlyFolder(const QString &path) : path_(path), permissions_(QFile::permissions(path))
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther);
        if (::geteuid() == 0) {
            previousFsGid_ = ::setfsgid(Nobody);
            previousFsUid_ = ::setfsuid(Nobody);
        }
    }
    ~ReadOnlyFolder()
    {
        if (previousFsUid_ >= 0) {
            ::setfsuid(uid_t(previousFsUid_));
            ::setfsgid(gid_t(previousFsGid_));
        }
        QFile::setPermissions(path_, permissions_);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Lets "nobody" through `path` (read and search, not write).
    static void OpenToOthers(const QString &path)
    {
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ExeOther);
    }

  private:
    static constexpr int Nobody = 65534; // the user and group ids of "nobody" and "nogroup"
    QString path_;
    QFile::Permissions permissions_;
    int previousFsUid_ = -1;
    int previousFsGid_ = -1;
};
