// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvenna {

namespace {

constexpr qint64 ReadChunkBytes = 64 * 1024;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_WIN
using FileStatus = struct _stat64;

// Read only, other readers allowed, writers refused.
int openForReading(const QString &path)
{
    int descriptor = -1;
    if (const errno_t error = _wsopen_s(&descriptor, qUtf16Printable(path),
                                        _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0))
        errno = error;
    return descriptor;
}
int statusOf(int descriptor, FileStatus &status)
{
    return _fstat64(descriptor, &status);
}
bool isRegular(const FileStatus &status)
{
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
bool isDirectory(const FileStatus &status)
{
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}
qint64 readInto(int descriptor, char *buffer, qint64 count)
{
    return _read(descriptor, buffer, unsigned(count));
}
void closeFile(int descriptor)
{
    _close(descriptor);
}
#else
using FileStatus = struct stat;

// Non-blocking, so that opening a FIFO does not wait for a writer; a device never becomes the
// game's controlling terminal.
int openForReading(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int statusOf(int descriptor, FileStatus &status)
{
    return ::fstat(descriptor, &status);
}
bool isRegular(const FileStatus &status)
{
    return S_ISREG(status.st_mode);
}
bool isDirectory(const FileStatus &status)
{
    return S_ISDIR(status.st_mode);
}
qint64 readInto(int descriptor, char *buffer, qint64 count)
{
    qint64 got = -1;
    do {
        got = ::read(descriptor, buffer, size_t(count));
    } while (got < 0 && errno == EINTR);
    return got;
}
void closeFile(int descriptor)
{
    ::close(descriptor);
}
#endif

FileContents cannotOpen(QString reason)
{
    return {FileContents::Outcome::CannotOpen, {}, std::move(reason), 0};
}

FileContents tooLarge(qint64 size)
{
    return {FileContents::Outcome::TooLarge, {}, {}, size};
}

// Reads until the end or one byte past the limit, which tells a file that grew or reports a
// size it does not have.
FileContents readAll(int descriptor, qint64 reportedSize, qint64 maxBytes)
{
    QByteArray bytes;
    bytes.reserve(std::min(reportedSize, maxBytes));
    for (;;) {
        const qint64 wanted = std::min(ReadChunkBytes, maxBytes + 1 - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + wanted);
        const qint64 got = readInto(descriptor, bytes.data() + start, wanted);
        if (got < 0)
            return cannotOpen(systemReason(errno));
        bytes.resize(start + got);
        if (bytes.size() > maxBytes)
            return tooLarge(bytes.size());
        if (got == 0)
            return {FileContents::Outcome::Read, bytes, {}, 0};
    }
}

FileContents readResource(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(file.errorString());
    if (file.size() > maxBytes)
        return tooLarge(file.size());
    return {FileContents::Outcome::Read, file.readAll(), {}, 0};
}

} // namespace

FileContents readRegularFile(const QString &path, qint64 maxBytes)
{
    if (path.startsWith(u':'))
        return readResource(path, maxBytes);
    const int descriptor = openForReading(path);
    if (descriptor < 0)
        return cannotOpen(systemReason(errno));
    FileStatus status{};
    FileContents contents;
    if (statusOf(descriptor, status) != 0)
        contents = cannotOpen(systemReason(errno));
    else if (isDirectory(status))
        contents = cannotOpen(systemReason(EISDIR));
    else if (!isRegular(status))
        contents = cannotOpen(QStringLiteral("Not a regular file"));
    else if (status.st_size > maxBytes)
        contents = tooLarge(status.st_size);
    else
        contents = readAll(descriptor, status.st_size, maxBytes);
    closeFile(descriptor);
    return contents;
}

} // namespace tarvenna
