// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own handlers on the offscreen platform: one race tick, and a full skin switch
// (six pictures read and decoded, the field rearranged and recoloured). Each comes alone, as the
// handler costs, and "Painted", with the repaint and flush that the handler leads to.

#include "platform/files/gameerror.h"
#include "platform/animation/gifanimator.h"
#include "support/gamesupport.h"
#include "support/skinfolder.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <array>

using tarvenna::DropDownBox;
using tarvenna::TForm1;
using tarvenna::support::control;
using tarvenna::support::FakeGame;

namespace {

// Fewer ticks than the fastest runner needs to finish, so every measured tick is a racing one.
constexpr int TicksPerRace = 100;

void showWindow(TForm1 &form)
{
    form.show();
    QApplication::processEvents();
}

void backToTheStart(TForm1 &form)
{
    for (int lane = 1; lane <= 6; ++lane)
        tarvenna::support::runner(form, lane)->setLeft(0);
    QApplication::processEvents();
}

void raceTick(benchmark::State &state, bool painted)
{
    FakeGame game({2, 4, 6, 6, 4, 2});
    showWindow(game.form);
    int ticks = 0;
    for (auto _ : state) {
        game.nowMs += 100;
        game.form.Timer1Timer();
        if (painted)
            QApplication::processEvents();
        if (++ticks == TicksPerRace) {
            state.PauseTiming();
            backToTheStart(game.form);
            ticks = 0;
            state.ResumeTiming();
        }
    }
}

void skinSwitch(benchmark::State &state, const QString &skin, bool painted)
{
    // The skins are read relative to the working folder.
    const tarvenna::support::WorkingFolder gameFolder(QStringLiteral(TARVENNA_GAME_DIR));
    FakeGame game;
    showWindow(game.form);
    control<DropDownBox>(game.form, "ComboBox1")->setEditText(skin);
    for (auto _ : state) {
        try {
            game.form.ComboBox1Change();
        } catch (const tarvenna::GameError &error) {
            state.SkipWithError(error.message().toStdString().c_str());
            break;
        }
        if (painted)
            QApplication::processEvents();
    }
}

} // namespace

BENCHMARK_CAPTURE(raceTick, Handler, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(raceTick, Painted, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(skinSwitch, Cars, QStringLiteral("Машинки"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(skinSwitch, Standard, QStringLiteral("Стандартные"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(skinSwitch, CarsPainted, QStringLiteral("Машинки"), true)
    ->Unit(benchmark::kMillisecond);
