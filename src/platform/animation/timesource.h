// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace tarvenna {

// Monotonic milliseconds. The game reads a real timer; tests pass one that moves only when told.
using TimeSource = std::function<qint64()>;

inline TimeSource monotonicMilliseconds()
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    return [sinceStart] { return sinceStart.elapsed(); };
}

} // namespace tarvenna
