// SPDX-License-Identifier: GPL-3.0-or-later
#include "onerace.h"

#include "game/rules.h"

#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace bench {

namespace {

// Start-up, the first paint and a stake's cue (its device closes 5 s after it played) are over.
constexpr int SettleMs = 3000;
// Between a message and what it marks: the reader takes its CPU readings within this time, and
// the programs stand idle meanwhile, so neither START nor the last repaint falls outside them.
constexpr int MarginMs = 100;

// The program's CPU time (every thread, ended ones too) when the race was announced.
std::clock_t cpuAtStart = 0;

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout); // standard output is a pipe to the reader
}

} // namespace

std::optional<quint32> raceSeed(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--race"));
    bool ok = false;
    const quint32 seed = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toUInt(&ok) : 0;
    return ok ? std::optional(seed) : std::nullopt;
}

std::function<int()> seededSteps(quint32 seed)
{
    return [generator = QRandomGenerator(seed)]() mutable {
        return tarvenna::rules::runnerStep(generator);
    };
}

void startRaceWhenSettled(std::function<void()> pressStart)
{
    QTimer::singleShot(SettleMs, [pressStart = std::move(pressStart)] {
        cpuAtStart = std::clock();
        say("start");
        QTimer::singleShot(MarginMs, pressStart);
    });
}

void reportRaceEnd(int ticks)
{
    QTimer::singleShot(MarginMs, [ticks] {
        const double cpuMs = 1000.0 * double(std::clock() - cpuAtStart) / CLOCKS_PER_SEC;
        say("end " + QByteArray::number(ticks) + ' ' + QByteArray::number(cpuMs, 'f', 3));
    });
}

} // namespace bench
