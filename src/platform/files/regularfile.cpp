// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/regularfile.h"

#include <QDir>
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

// Reads files whole under a byte limit, tells what a path leads to, and converts paths between the
// system's bytes and QString. The system calls sit in small helpers written once for Windows and
// once for the rest, and the code after them is shared. A read opens the file first and takes its
// kind and size from the open descriptor, so the file judged is the file read. Failures travel in
// errno, which has to be turned into text before a later call overwrites it.
constexpr qint64 ReadChunkBytes = 64 * 1024;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_WIN
using FileStatus = struct _stat64;

int statusOf(int descriptor, FileStatus &status)
{
    return _fstat64(descriptor, &status);
}
int statusOfPath(const QString &path, FileStatus &status)
{
    return _wstat64(qUtf16Printable(path), &status);
}
bool isRegular(const FileStatus &status)
{
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
bool isDirectory(const FileStatus &status)
{
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}
// Read only, other readers allowed, writers refused. Windows refuses to open a folder at all
// (EACCES), before it could be told apart as it is elsewhere: it is told apart here instead, so
// that a folder is called one on every system.
int openForReading(const QString &path)
{
    int descriptor = -1;
    if (const errno_t error = _wsopen_s(&descriptor, qUtf16Printable(path),
                                        _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0)) {
        FileStatus status{};
        const bool folder = error == EACCES && statusOfPath(path, status) == 0 &&
                            isDirectory(status);
        // _wsopen_s() returns its error, while the caller reads errno as it does elsewhere. It is
        // set last because statusOfPath() may change it.
        errno = folder ? EISDIR : error;
    }
    return descriptor;
}
qint64 readInto(int descriptor, char *buffer, qint64 count)
{
    // readAll() asks for at most ReadChunkBytes at a time, so the cast to unsigned loses nothing.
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
    return ::open(systemPath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int statusOf(int descriptor, FileStatus &status)
{
    return ::fstat(descriptor, &status);
}
int statusOfPath(const QString &path, FileStatus &status)
{
    return ::stat(systemPath(path).constData(), &status);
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
    // A signal can interrupt the call before any byte arrives. That is no failure of the file, so
    // the read is tried again.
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
    // The reported size is only a hint for the first allocation; the loop ends by what read gives,
    // so a file reporting 0 is still read whole.
    bytes.reserve(std::min(reportedSize, maxBytes));
    for (;;) {
        // With a limit of 100000 the first request is 65536 bytes and, if filled, the next 34465,
        // so at most 100001 are held. The request is at least 1 byte, since passing the limit
        // returns below; a result of 0 therefore means the end.
        const qint64 wanted = std::min(ReadChunkBytes, maxBytes + 1 - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + wanted);
        const qint64 got = readInto(descriptor, bytes.data() + start, wanted);
        if (got < 0)
            return cannotOpen(systemReason(errno));
        // A read may give less than asked; the unfilled tail has to go before the size is compared
        // or the next chunk is appended.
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

// Decodes UTF-8 by hand. A byte that starts no valid sequence is carried alone and decoding
// resumes at the very next byte: 61 FF 62 becomes U+0061 U+DCFF U+0062.
QString pathFromSystem(const QByteArray &bytes)
{
    // The smallest code point each length of sequence may spell; shorter forms are not UTF-8.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar lead = uchar(bytes[at]);
        const int length = lead < 0x80             ? 1
                           : (lead & 0xe0) == 0xc0 ? 2
                           : (lead & 0xf0) == 0xe0 ? 3
                           : (lead & 0xf8) == 0xf0 ? 4
                                                   : 0;
        bool valid = length > 0 && at + length <= bytes.size();
        // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1f, leaving 3, and the next
        // byte makes it 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (int next = 1; valid && next < length; ++next) {
            valid = (uchar(bytes[at + next]) & 0xc0) == 0x80;
            code = (code << 6) | (uchar(bytes[at + next]) & 0x3f);
        }
        // Surrogates are refused because ED B2 80 would decode to U+DC80 and come back from
        // systemPath() as the single byte 80.
        valid = valid && code >= Smallest[length] && code <= 0x10ffff &&
                (code < 0xd800 || code > 0xdfff);
        if (valid) {
            path += QStringView(QChar::fromUcs4(code));
            at += length;
        } else {
            // A lead below 0x80 is valid by itself, so only 0x80 to 0xFF get here and the result
            // stays within U+DC80..U+DCFF.
            path += QChar(char16_t(0xdc00 + lead));
            ++at;
        }
    }
    return path;
}

// Converts the text between carried bytes in runs; textStart marks where the run not yet written
// begins.
QByteArray systemPath(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype textStart = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path[at].unicode();
        // The low half of a pair can fall in the carried range: U+1F480 is D83D DC80. Stepping
        // over it keeps the character from being torn into a stray byte.
        if (QChar::isHighSurrogate(unit) && at + 1 < path.size() && path[at + 1].isLowSurrogate())
            ++at; // a pair: text
        else if (unit >= 0xdc80 && unit <= 0xdcff) {
            bytes += QStringView(path).sliced(textStart, at - textStart).toUtf8();
            bytes += char(unit - 0xdc00);
            textStart = at + 1;
        }
    }
    return bytes + QStringView(path).sliced(textStart).toUtf8();
}

// Any failure to get the status gives None, so a path that may not be reached looks the same as
// one that does not exist.
FileKind fileKind(const QString &path)
{
    FileStatus status{};
    if (statusOfPath(path, status) != 0)
        return FileKind::None;
    return isDirectory(status) ? FileKind::Folder
           : isRegular(status) ? FileKind::Regular
                               : FileKind::Other;
}

QString workingFolder()
{
#ifdef Q_OS_WIN
    return QDir::currentPath();
#else
    QByteArray path(4096, Qt::Uninitialized);
    // ERANGE means the buffer is too small, so it doubles from 4096 bytes. Another error, or a
    // buffer already past 1 MiB, falls back to Qt's answer.
    while (!::getcwd(path.data(), size_t(path.size()))) {
        if (errno != ERANGE || path.size() > 1024 * 1024)
            return QDir::currentPath();
        path.resize(path.size() * 2);
    }
    // Building from the bare pointer stops at the terminating null and drops the unused rest of
    // the buffer.
    return pathFromSystem(QByteArray(path.constData()));
#endif
}

QString pathVariable(const QString &name)
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable(qPrintable(name));
#else
    return pathFromSystem(qgetenv(name.toLatin1().constData()));
#endif
}

FileContents readRegularFile(const QString &path, qint64 maxBytes)
{
    if (path.startsWith(u':'))
        return readResource(path, maxBytes);
    const int descriptor = openForReading(path);
    if (descriptor < 0)
        return cannotOpen(systemReason(errno));
    FileStatus status{};
    FileContents contents;
    // From here each refusal is stored, not returned, so that the descriptor is closed below.
    // errno is read before that close can change it.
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
