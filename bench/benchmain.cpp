// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks need an application object (Qt's image plugins, the window), on the offscreen
// platform unless another is asked for, so they run without a display.

#include <QApplication>

#include <benchmark/benchmark.h>

void registerPictureBenchmarks();

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerPictureBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
