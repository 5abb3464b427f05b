// SPDX-License-Identifier: GPL-3.0-or-later
// Big pictures in a skin: a player who drops six 400 × 300 animations of 60 frames into the cars
// skin's folder, more than a skin may decode, and then the worst skin the bounds let through:
// six 1182 × 1182 animations of 2 full-screen frames, all but 0.01 of the 16 megapixels a skin
// may decode. Prints how long the refusal takes, how long switching to the
// worst skin takes (six files read, decoded and composed, the field rearranged, the window
// repainted), and how evenly the race ticks come afterwards, with the six big runners animating,
// next to a race of the standard runners in the same run. The game's own handlers run with real
// time and real painting; only the sound and the boxes are the test fakes.
//   tarvenna_bigskin [switches, 7]

#include "syntheticgif.h"

#include "platform/files/gameerror.h"
#include "support/gamesupport.h"
#include "support/residentmemory.h"
#include "support/skinfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tarvenna;
using namespace tarvenna::support;

namespace {

const QString CarsSkin = QStringLiteral("Машинки");
const QString StandardSkin = QStringLiteral("Стандартные");
// Long enough for the slowest runner of a 6-pixel race to finish, with room to spare.
constexpr qint64 RaceLimitMs = 60000;

struct Spread {
    double median, min, max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(),
            values.back()};
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[size_t(fraction * double(values.size() - 1))];
}

constexpr int WorstSide = 1182;
constexpr int WorstFrames = 2;

void writeBigSkin(const QString &folder, const QByteArray &big)
{
    QDir().mkpath(folder + "/skins/cars");
    for (int lane = 1; lane <= 6; ++lane) {
        QFile file(folder + "/skins/cars/" + QString::number(lane) + ".gif");
        if (!file.open(QIODevice::WriteOnly) || file.write(big) != big.size())
            qFatal("cannot write the big skin");
    }
}

struct Game {
    RecordingCues cues;
    GameSound sound{cues};
    RecordingDialogs dialogs;
    LaneSteps steps{{6, 6, 6, 6, 6, 6}};
    TForm1 form{[this] {
        GameServices services;
        services.sound = &sound;
        services.dialogs = &dialogs;
        services.nextStep = [this] { return steps(); };
        return services;
    }()};
};

// The process's CPU time so far, in ms: on a loaded machine it tells the work a switch costs
// when the wall time mostly tells the wait for a core.
double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Switches to the skin and waits until the field shows it or the switch is refused, with the
// window's event loop turning meanwhile; the wall time it all took, in ms, and the CPU time
// added to cpuSpent. A timer due every 5 ms tells how long the window went without turning:
// the longest wait is added to longestWaits, and to framesShown how many times lane 1's runner
// changed its frame meanwhile.
double switchTo(Game &game, const QString &skin, std::vector<double> *cpuSpent = nullptr,
                std::vector<double> *longestWaits = nullptr,
                std::vector<double> *framesShown = nullptr)
{
    const qsizetype errorsBefore = game.dialogs.errors.size();
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuMs();
    QTimer beat;
    beat.setInterval(5);
    QElapsedTimer sinceBeat;
    double longest = 0;
    int frame = runner(game.form, 1)->currentFrame();
    int frameChanges = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceBeat.nsecsElapsed()) / 1e6);
        sinceBeat.start();
        if (runner(game.form, 1)->currentFrame() != frame) {
            frame = runner(game.form, 1)->currentFrame();
            ++frameChanges;
        }
    });
    sinceBeat.start();
    beat.start();
    control<DropDownBox>(game.form, "ComboBox1")->setEditText(skin);
    game.form.ComboBox1Change();
    longest = std::max(longest, double(sinceBeat.nsecsElapsed()) / 1e6);
    const int finishLine = skin == CarsSkin ? 620 : 635;
    while (control<QFrame>(game.form, "Panel1")->x() != finishLine &&
           game.dialogs.errors.size() == errorsBefore && timer.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents); // the beat wakes it
    QApplication::processEvents();
    if (cpuSpent)
        cpuSpent->push_back(cpuMs() - cpuBefore);
    if (longestWaits)
        longestWaits->push_back(longest);
    if (framesShown)
        framesShown->push_back(frameChanges);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs one race from START to the last finisher; the intervals between its ticks, in ms.
std::vector<double> raceTickIntervals(Game &game)
{
    std::vector<double> intervals;
    QElapsedTimer sinceLastTick;
    const auto connection = QObject::connect(
        control<QTimer>(game.form, "Timer1"), &QTimer::timeout, [&] {
            if (sinceLastTick.isValid())
                intervals.push_back(double(sinceLastTick.nsecsElapsed()) / 1e6);
            sinceLastTick.start();
        });
    game.form.startClick();
    QElapsedTimer race;
    race.start();
    while (game.form.race().finishCount < 6 && race.elapsed() < RaceLimitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(connection);
    game.form.startClick(); // "Ставки": back to the start for the next race
    return intervals;
}

void printRace(const char *runners, const std::vector<double> &intervals)
{
    const Spread s = spreadOf(intervals);
    double worst = 0;
    for (double interval : intervals)
        worst = std::max(worst, std::abs(interval - 100));
    std::printf("race ticks, %-22s %4zu ticks: interval median %.1f ms (%.1f..%.1f), "
                "5th..95th percentile %.1f..%.1f, largest distance from 100 ms %.1f ms\n",
                runners, intervals.size(), s.median, s.min, s.max, percentile(intervals, 0.05),
                percentile(intervals, 0.95), worst);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int switches = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir folder;
    if (!SkinFolder::fill(
            folder.path())) // the standard skin, switched back to between the big ones
        qFatal("cannot write the skins");
    writeBigSkin(folder.path(), bench::syntheticAnimation());
    const WorkingFolder bigSkinFolder(folder.path()); // the skins are read relative to it

    Game game;
    game.form.show();
    QApplication::processEvents();
    const std::vector<double> standardRace = raceTickIntervals(game);

    QElapsedTimer refusal;
    refusal.start();
    try {
        switchTo(game, CarsSkin);
        std::printf("skin switch to six 400 x 300 x 60 pictures was not refused\n");
        return 1;
    } catch (const GameError &error) {
        std::printf("skin switch to six 400 x 300 x 60 pictures refused after %.0f ms: %s\n",
                    double(refusal.nsecsElapsed()) / 1e6, qPrintable(error.message()));
    }

    writeBigSkin(folder.path(), bench::syntheticAnimation(WorstSide, WorstSide, WorstFrames));
    std::vector<double> switchMs;
    std::vector<double> switchCpuMs;
    std::vector<double> longestWaits;
    std::vector<double> framesShown;
    for (int i = 0; i < switches; ++i) { // each switch reads and decodes the six files afresh
        switchTo(game, StandardSkin);
        switchMs.push_back(switchTo(game, CarsSkin, &switchCpuMs, &longestWaits, &framesShown));
    }
    const std::vector<double> bigRace = raceTickIntervals(game);

    const Spread s = spreadOf(switchMs);
    const Spread cpu = spreadOf(switchCpuMs);
    const Spread waits = spreadOf(longestWaits);
    const Spread frames = spreadOf(framesShown);
    std::printf("skin switch to the worst skin the bounds allow, six %d x %d x %d pictures, "
                "until the field shows it: %.0f ms median (%.0f..%.0f), CPU %.0f ms median "
                "(%.0f..%.0f), over %d switches; the window's longest time without turning its "
                "event loop during a switch %.1f ms median (%.1f..%.1f); lane 1's runner "
                "changed its frame %.0f times (%.0f..%.0f) meanwhile\n",
                WorstSide, WorstSide, WorstFrames, s.median, s.min, s.max, cpu.median, cpu.min,
                cpu.max, switches, waits.median, waits.min, waits.max, frames.median, frames.min,
                frames.max);
    // The scale: six skins of two frames a picture, growing to the worst; each switched to from
    // the standard skin and left again, with the resident memory on each.
    std::printf("scale, six pictures of 2 frames each:\n");
    for (const int side : {200, 400, 600, 800, 1000, WorstSide}) {
        writeBigSkin(folder.path(), bench::syntheticAnimation(side, side, WorstFrames));
        switchTo(game, StandardSkin);
        const qint64 standardKiB = residentKiB();
        const double ms = switchTo(game, CarsSkin);
        const qint64 bigKiB = residentKiB();
        switchTo(game, StandardSkin);
        const qint64 backKiB = residentKiB();
        const double pixels = 6.0 * side * side * WorstFrames;
        std::printf("  %4d x %4d: %5.2f megapixels decoded, switch %6.1f ms (%.1f ns a pixel), "
                    "resident +%.1f MiB (%.2f bytes a decoded pixel), back on the standard skin "
                    "%+.1f MiB (%.0f %% of where it began)\n",
                    side, side, pixels / 1e6, ms, ms * 1e6 / pixels,
                    double(bigKiB - standardKiB) / 1024,
                    double(bigKiB - standardKiB) * 1024 / pixels,
                    double(backKiB - standardKiB) / 1024,
                    100.0 * double(backKiB) / double(standardKiB));
    }
    printRace("standard runners,", standardRace);
    printRace("six big pictures,", bigRace);
    return game.dialogs.errors.isEmpty() ? 0 : 1;
}
