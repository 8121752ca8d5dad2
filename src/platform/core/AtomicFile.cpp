#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Makes a finished rename durable: the folder's entry is synced too. A folder that cannot be
// synced (some file systems refuse) leaves the rename done, only less sure to outlive a power cut.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes all of `bytes` to `fd`; 0, or the error number of the failure. The system's own words
// are wanted: a full disk shows only as a short write to QFileDevice, which then has no reason.
int WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno != EINTR)
            return errno;
        if (written == 0)
            return ENOSPC;
        if (written > 0) {
            data += written;
            left -= written;
        }
    }
    return 0;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

namespace AtomicFile
{

bool Write(const QString &path, const QByteArray &bytes, QString &reason)
{
    // QSaveFile writes a temporary file beside `path` and renames it into place at commit; its
    // direct-write fallback, which would write over the old file, stays off.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    // The bytes go straight to the file (nothing is buffered in `file`); commit() would sync too
    // but ignores a failure, which would rename a file the disk may not hold.
    const int error = WriteAll(file.handle(), bytes);
    if (error != 0 || ::fsync(file.handle()) != 0) {
        reason = ErrorText(error != 0 ? error : errno);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

Claim CreateNew(const QString &path, QString &reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return Claim::Created;
    }
    if (errno == EEXIST)
        return Claim::Taken;
    reason = ErrorText(errno);
    return Claim::Failed;
}

} // namespace AtomicFile
