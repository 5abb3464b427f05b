// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the memory of pictures that go is given back to the system: the one file that knows the
// C library's allocator. glibc maps a large block on its own only until one such block is freed;
// from then on it takes blocks up to that size from its heap, which it keeps, so a skin switched
// away from would stay resident for the rest of the run. Elsewhere both do nothing.
namespace tarvenna {

// From now on a block of 256 KiB or more, such as a big picture's frame, is mapped on its own
// and unmapped as soon as it is freed; the small blocks of the game's own runners stay in the
// heap. Called before any picture is decoded.
void keepLargeBlocksApart();

// Gives back the free pages the heap holds, after a skin's pictures went.
void giveBackFreedMemory();

} // namespace tarvenna
