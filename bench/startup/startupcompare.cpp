// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the game probe and each reference window in turn, each time from a fresh process, and
// reports for each the time from starting the process to its first painted frame and its peak
// memory, with their median, spread and the game's ratio to each reference:
//   startup_compare <game probe> <reference>... [--runs N] [--linger-ms N]
// The programs take turns at going first, so a change in the machine's load falls on all.

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Sample {
    double startupMs = 0;
    double peakMemoryMiB = 0;
    // Where the start-up went, in ms: to loading the libraries (until main), making the
    // application object, building the window, and showing and painting it.
    double librariesMs = 0;
    double applicationMs = 0;
    double windowMs = 0;
    double paintMs = 0;
};

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 valueAfter(const QByteArray &output, const QByteArray &key)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1).trimmed().toLongLong();
    }
    return -1;
}

bool runOnce(const QString &program, int lingerMs, Sample &sample)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 startNs = steadyNowNs();
    process.start(program, {QStringLiteral("--linger-ms"), QString::number(lingerMs)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return false;
    const QByteArray output = process.readAllStandardOutput();
    const qint64 mainNs = valueAfter(output, "main-ns");
    const qint64 applicationNs = valueAfter(output, "application-ns");
    const qint64 builtNs = valueAfter(output, "window-built-ns");
    const qint64 paintedNs = valueAfter(output, "first-paint-ns");
    const qint64 peakKb = valueAfter(output, "peak-rss-kb");
    if (mainNs < 0 || applicationNs < 0 || builtNs < 0 || paintedNs < 0)
        return false;
    const auto ms = [](qint64 from, qint64 to) { return double(to - from) / 1e6; };
    sample.startupMs = ms(startNs, paintedNs);
    sample.librariesMs = ms(startNs, mainNs);
    sample.applicationMs = ms(mainNs, applicationNs);
    sample.windowMs = ms(applicationNs, builtNs);
    sample.paintMs = ms(builtNs, paintedNs);
    sample.peakMemoryMiB = double(peakKb) / 1024;
    return true;
}

struct Spread {
    double median, min, max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// One line per measure: each program's median and spread, then the game's ratio to each
// reference.
void printRow(const char *measure, const char *unit, const QStringList &programs,
              std::map<QString, std::vector<Sample>> &samples, double Sample::*field)
{
    std::vector<Spread> spreads;
    for (const QString &program : programs) {
        std::vector<double> values;
        for (const Sample &s : samples[program])
            values.push_back(s.*field);
        spreads.push_back(spreadOf(values));
    }
    std::printf("%-24s", measure);
    for (const Spread &s : spreads)
        std::printf(" %7.1f %s (%.1f..%.1f)", s.median, unit, s.min, s.max);
    std::printf("   ratio");
    for (size_t i = 1; i < spreads.size(); ++i)
        std::printf(" %.2f", spreads[0].median / spreads[i].median);
    std::printf("\n");
}

QString shortName(const QString &program)
{
    return program.section(u'/', -1).remove(QStringLiteral("tarvenna_startup_"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList programs = app.arguments().mid(1);
    int runs = 15;
    int lingerMs = 1000;
    for (const auto &[option, value] : {std::pair{QStringLiteral("--runs"), &runs},
                                        std::pair{QStringLiteral("--linger-ms"), &lingerMs}}) {
        const qsizetype at = programs.indexOf(option);
        if (at >= 0 && at + 1 < programs.size()) {
            *value = programs[at + 1].toInt();
            programs.remove(at, 2);
        }
    }
    if (programs.size() < 2) {
        std::fprintf(stderr, "usage: startup_compare <game probe> <reference>... [--runs N] "
                             "[--linger-ms N]\n");
        return 2;
    }

    // Each run starts every program once, from a different one each time.
    std::map<QString, std::vector<Sample>> samples;
    for (int run = 0; run < runs; ++run) {
        for (qsizetype turn = 0; turn < programs.size(); ++turn) {
            const QString &program = programs[(run + turn) % programs.size()];
            Sample sample;
            if (!runOnce(program, lingerMs, sample)) {
                std::fprintf(stderr, "%s did not report its first paint\n", qPrintable(program));
                return 1;
            }
            samples[program].push_back(sample);
        }
    }
    std::printf("%d runs each, median (min..max), in the order:", runs);
    for (const QString &program : programs)
        std::printf(" %s", qPrintable(shortName(program)));
    std::printf("; ratio of the game to each of the others\n");
    printRow("start-up to first paint", "ms", programs, samples, &Sample::startupMs);
    printRow("  libraries, until main", "ms", programs, samples, &Sample::librariesMs);
    printRow("  application object", "ms", programs, samples, &Sample::applicationMs);
    printRow("  building the window", "ms", programs, samples, &Sample::windowMs);
    printRow("  showing, first paint", "ms", programs, samples, &Sample::paintMs);
    printRow("peak memory", "MiB", programs, samples, &Sample::peakMemoryMiB);
    return 0;
}
