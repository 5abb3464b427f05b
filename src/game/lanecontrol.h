// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/componentindex.h"

#include <QString>

namespace tarvenna {

// A lane's control, by the name prefix the handlers use and the lane number. By name and not by
// member on purpose: the handlers and the screen reader answer to whatever control bears the name,
// with the game's lookup rules; see docs/DESIGN.md.
template <class Control>
Control *laneControl(const ComponentIndex &controls, const char *prefix, int lane)
{
    return controls.find<Control>(QLatin1String(prefix) + QString::number(lane));
}

} // namespace tarvenna
