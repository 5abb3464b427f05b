// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process's resident memory and open files, for tests that hold the game to a memory cap
// and to giving back what it opens. Linux tells them in /proc; elsewhere every figure is 0 and
// the checks that use them are skipped.

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace tarvenna::support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The sanitizer keeps freed memory in quarantine, so resident size says nothing there.
inline bool residentMemoryMeasurable()
{
    return !UnderAddressSanitizer && QFile::exists(QStringLiteral("/proc/self/status"));
}

inline qint64 statusFieldKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resident memory now, in KiB.
inline qint64 residentKiB()
{
    return statusFieldKiB("VmRSS:");
}

// The most resident memory since the last resetPeak(), in KiB.
inline qint64 peakResidentKiB()
{
    return statusFieldKiB("VmHWM:");
}

inline void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

inline bool openFilesCountable()
{
    return QFile::exists(QStringLiteral("/proc/self/fd"));
}

// The file descriptors the process holds open now.
inline qsizetype openFileCount()
{
    return QDir(QStringLiteral("/proc/self/fd"), {}, QDir::NoSort, QDir::Files | QDir::System)
        .count();
}

} // namespace tarvenna::support
