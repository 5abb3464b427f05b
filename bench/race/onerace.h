// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One race of fixed work, for the whole-program CPU figure. Started with "--race <seed>", the game,
// the floor and the QMovie baseline each run the same race: the runners' steps drawn from a
// generator with that seed, as the game draws them, on 100 ms ticks, with the runners' frames
// advancing as in play. Each program presses START itself once its window has settled and tells
// on standard output when the race starts and when it is over, with the CPU time the program
// spent in between, so that bench/cpu.sh can read its X server's CPU at the same two moments.

#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace bench {

// The seed after "--race", when the program was started to run one race.
std::optional<quint32> raceSeed(const QStringList &arguments);

// The seed the floor and the baseline draw their steps from when they are played by hand.
constexpr quint32 PlayedSeed = 20240601;

// A runner's step per tick (2, 4 or 6 pixels), drawn as the game draws it, from the seed.
std::function<int()> seededSteps(quint32 seed);

// Writes "start" once the window has settled after start-up (and a stake's cue has played out
// and its sound device closed), then presses START a moment later.
void startRaceWhenSettled(std::function<void()> pressStart);

// Writes "end <ticks> <CPU ms since start>" a moment after the sixth runner finished, once the
// last repaint is done. The CPU time is the C library's clock(): on Linux, the whole process's,
// every thread counted, ended ones too, in µs.
void reportRaceEnd(int ticks);

} // namespace bench
