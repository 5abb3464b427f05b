// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures/freedmemory.h"

#include <cstdlib> // tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvenna {

void keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    // A fixed threshold also stops glibc from raising it as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tarvenna
