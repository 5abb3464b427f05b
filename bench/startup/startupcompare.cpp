// Starts the game probe and the bare window in turn, each time from a fresh process, and
// reports for each the time from starting the process to its first painted frame and its peak
// memory, with their median, spread and ratio:
//   startup_compare <game probe> <bare window> [runs] [linger ms]
// The two alternate which goes first, so a change in the machine's load falls on both.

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
    const qint64 paintedNs = valueAfter(output, "first-paint-ns");
    const qint64 peakKb = valueAfter(output, "peak-rss-kb");
    if (paintedNs < 0)
        return false;
    sample.startupMs = double(paintedNs - startNs) / 1e6;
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

void printRow(const char *measure, const char *unit, const std::vector<Sample> &game,
              const std::vector<Sample> &bare, double Sample::*field)
{
    std::vector<double> ours, theirs;
    for (const Sample &s : game)
        ours.push_back(s.*field);
    for (const Sample &s : bare)
        theirs.push_back(s.*field);
    const Spread a = spreadOf(ours), b = spreadOf(theirs);
    std::printf("%-24s game %7.1f %s (%.1f..%.1f)   bare window %7.1f %s (%.1f..%.1f)   ratio %.2f\n",
                measure, a.median, unit, a.min, a.max, b.median, unit, b.min, b.max,
                a.median / b.median);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: startup_compare <game probe> <bare window> [runs] [linger ms]\n");
        return 2;
    }
    const QString programs[] = {args[1], args[2]};
    const int runs = args.size() > 3 ? args[3].toInt() : 15;
    const int lingerMs = args.size() > 4 ? args[4].toInt() : 1000;

    std::map<QString, std::vector<Sample>> samples;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const QString &program = programs[(run + turn) % 2];
            Sample sample;
            if (!runOnce(program, lingerMs, sample)) {
                std::fprintf(stderr, "%s did not report its first paint\n", qPrintable(program));
                return 1;
            }
            samples[program].push_back(sample);
        }
    }
    std::printf("%d runs each, median (min..max)\n", runs);
    printRow("start-up to first paint", "ms", samples[programs[0]], samples[programs[1]],
             &Sample::startupMs);
    printRow("peak memory", "MiB", samples[programs[0]], samples[programs[1]], &Sample::peakMemoryMiB);
    return 0;
}
