// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures/picturememory.h"

#include <cstdlib> // tells whether the C library is glibc

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvenna {

namespace {

// The game's own runners stay well below it and come from the heap; a mapping costs a system
// call and rounds up to whole pages.
constexpr qsizetype MappedFromBytes = qsizetype(256) << 10;

#if defined(Q_OS_UNIX)
struct Mapping {
    void *start;
    size_t length;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// Fresh anonymous pages are zero: transparent without a fill.
QImage mappedScreen(QSize size, size_t length)
{
    void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    auto *mapping = new Mapping{start, length};
    QImage image(static_cast<uchar *>(start), size.width(), size.height(), size.width() * 4,
                 QImage::Format_ARGB32_Premultiplied, unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}
#endif

} // namespace

QImage transparentScreen(QSize size)
{
#if defined(Q_OS_UNIX)
    const qsizetype length = qsizetype(size.width()) * size.height() * 4;
    if (length >= MappedFromBytes)
        return mappedScreen(size, size_t(length));
#endif
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tarvenna
