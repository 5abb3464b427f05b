// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tarvenna {

// Tells the window manager that the window can be neither resized nor maximised. A fixed size
// alone does not: under X11, Qt offers resizing in the window's Motif hints whatever its size,
// and a window manager that reads only those lets the player drag the window larger. A size
// forced on the window all the same is put back. Under Wayland, a maximise or full screen the
// compositor applies (Qt's own title bar asks for one at its button) is undone at once.
void forbidResizing(QWidget *window);

// Where a window goes, its frame's top-left corner, given its frame's size and the free area of
// its screen.
using Placement = QPoint (*)(QSize frame, QRect available);

// Places the window by its frame: at once, with the frame Qt knows before the window is shown
// (under X11 none), and again once the window manager has framed it, which Qt learns only then,
// if the manager put the frame where it was asked.
void placeByFrame(QWidget *window, Placement place);

} // namespace tarvenna
