// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/commandline.h"

#include <QTest>

using namespace tarvenna;

// The program's command line: --help and --version answer and end, nothing plays, and anything
// else is refused with one line naming it and the usage error's status.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void theCommandLineIsReadLikeAnyProgramsOne_data();
    void theCommandLineIsReadLikeAnyProgramsOne();
    void theHelpListsEveryOption();
};

void CommandLineTest::theCommandLineIsReadLikeAnyProgramsOne_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");      // the start of standard output
    QTest::addColumn<QString>("errorOutput"); // all of standard error

    QTest::newRow("nothing: play") << QStringList{} << true << 0 << "" << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "tarvenna 1.2.3\n"
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << "tarvenna 1.2.3\n" << "";
    const QString usage = "Usage: tarvenna [options]\nBet credits";
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << "";
    QTest::newRow("help before version") << QStringList{"--version", "--help"} << false << 0
                                         << usage << "";
    QTest::newRow("an unknown option")
        << QStringList{"--fullscreen"} << false << UsageError << ""
        << "tarvenna: Unknown option 'fullscreen'. Try 'tarvenna --help'.\n";
    QTest::newRow("an unknown option beside a known one")
        << QStringList{"--version", "-x"} << false << UsageError << ""
        << "tarvenna: Unknown option 'x'. Try 'tarvenna --help'.\n";
    QTest::newRow("a file name")
        << QStringList{"skins"} << false << UsageError << ""
        << "tarvenna: Unexpected argument 'skins'. Try 'tarvenna --help'.\n";
    QTest::newRow("a value to an option that takes none")
        << QStringList{"--version=2"} << false << UsageError << ""
        << "tarvenna: Unexpected value after '--version'. Try 'tarvenna --help'.\n";
}

void CommandLineTest::theCommandLineIsReadLikeAnyProgramsOne()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, plays);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);

    const CommandLine read =
        readCommandLine(QStringList{"/usr/games/tarvenna"} + arguments, QStringLiteral("1.2.3"));

    QCOMPARE(read.play, plays);
    QCOMPARE(read.exitStatus, status);
    if (output.isEmpty())
        QVERIFY2(read.output.isEmpty(), qPrintable(read.output));
    else
        QVERIFY2(read.output.startsWith(output), qPrintable(read.output));
    QCOMPARE(read.errorOutput, errorOutput);
}

void CommandLineTest::theHelpListsEveryOption()
{
    const QString help = readCommandLine({"tarvenna", "--help"}, "1.0").output;
    for (const char *option : {"-h, --help", "-v, --version"})
        QVERIFY2(help.contains(QLatin1String(option)), qPrintable(help));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
