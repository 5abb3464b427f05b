// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gifwriter.h"

#include <QList>

namespace artgen {

// The six runners of the standard skin, lane 1 first, each with the screen, frame count, delay
// and loop count the game's window is laid out for.
QList<Animation> runnerAnimations();

} // namespace artgen
