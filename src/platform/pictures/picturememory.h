// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

// The memory pictures are held in, and how it goes back to the system: the one file that knows
// the operating system's and the C library's allocators.
namespace tarvenna {

// A transparent ARGB32-premultiplied image of the size, for a frame to be composed on; null when
// the memory cannot be had. A large one is mapped on its own and unmapped as soon as its last
// copy goes: the C library would keep it in its heap once blocks of its size had come and gone,
// and a skin switched away from would stay resident for the rest of the run.
QImage transparentScreen(QSize size);

// Gives back the free pages the C library's heap holds, after a skin's pictures went.
void giveBackFreedMemory();

} // namespace tarvenna
