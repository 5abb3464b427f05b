// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/componentindex.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/animation/gifanimator.h"
#include "support/gamefakes.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

// What several window tests share: the window's controls found by name as the game finds them,
// and races played tick by tick on the fake clock.
namespace tarvenna::support {

template <class T>
T *control(const TForm1 &form, const QString &name)
{
    auto *found = ComponentIndex(&form).find<T>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A lane's controls, by the name prefix the handlers use and the lane number.
inline DropDownBox *stakeBox(const TForm1 &form, int lane)
{
    return control<DropDownBox>(form, "cbox" + QString::number(lane));
}

inline QLabel *placeLabel(const TForm1 &form, int lane)
{
    return control<QLabel>(form, "sc" + QString::number(lane));
}

inline QString place(const TForm1 &form, int lane)
{
    return placeLabel(form, lane)->text();
}

inline QLabel *timeLabel(const TForm1 &form, int lane)
{
    return control<QLabel>(form, "l" + QString::number(lane));
}

inline GifAnimator *runner(const TForm1 &form, int lane)
{
    return control<GifAnimator>(form, "i" + QString::number(lane));
}

inline QFrame *strip(const TForm1 &form, int lane)
{
    return control<QFrame>(form, "Panel" + QString::number(lane + 2));
}

// Plays up to maxTicks of the race, each 100 ms after the last on the fake clock, and stops
// early once the race is over; returns the ticks played.
inline int runTicks(FakeGame &game, int maxTicks)
{
    int ticks = 0;
    for (; ticks < maxTicks && control<QTimer>(game.form, "Timer1")->isActive(); ++ticks) {
        game.nowMs += 100;
        game.form.Timer1Timer();
    }
    return ticks;
}

// Plays the race's ticks until it is over; the bound only catches a race that never ends.
inline int runRace(FakeGame &game)
{
    return runTicks(game, 1000);
}

} // namespace tarvenna::support
