// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace tarvenna {

// Tells the window manager that the window can be neither resized nor maximised. A fixed size
// alone does not: under X11, Qt offers resizing in the window's Motif hints whatever its size,
// and a window manager that reads only those lets the player drag the window larger. A size
// forced on the window all the same is put back. Under Wayland, a maximise or full screen the
// compositor applies (Qt's own title bar asks for one at its button) is undone at once.
void forbidResizing(QWidget *window);

} // namespace tarvenna
