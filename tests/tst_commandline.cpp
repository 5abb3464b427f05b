// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/commandline.h"

#include <QTest>

using namespace tarvenna;

// The program's command line: --help and --version answer and end, nothing plays, and anything
// else is refused with one line naming each argument as typed and the usage error's status.
// With no display to open the window on, one line says so and the program ends.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared. A slot ending in _data fills
    // the table for the slot of the same name, which then runs once for each row, so the two names
    // must stay matched.
    void theCommandLineIsReadLikeAnyProgramsOne_data();
    void theCommandLineIsReadLikeAnyProgramsOne();
    void theHelpListsEveryOption();
    void theHelpTellsWhatIsRefusedAndEachStatus();
    void theGamePlaysOnlyWhereAWindowCanOpen_data();
    void theGamePlaysOnlyWhereAWindowCanOpen();
    void helpAndVersionAnswerWithoutADisplay_data();
    void helpAndVersionAnswerWithoutADisplay();
    void anArgumentIsEchoedAsItsBytesWereTyped_data();
    void anArgumentIsEchoedAsItsBytesWereTyped();
    void aDisplayThatCannotBeOpenedIsToldInOneLine_data();
    void aDisplayThatCannotBeOpenedIsToldInOneLine();
    void whatQtSaysWhileTheDisplayOpensIsPassedOnOnceOpen();
};

// The arguments leave out the program's path, which the test puts in front. Standard output is
// compared by its start, so the help can grow without touching these rows, while standard error is
// compared whole.
void CommandLineTest::theCommandLineIsReadLikeAnyProgramsOne_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");      // the start of standard output
    QTest::addColumn<QString>("errorOutput"); // all of standard error

    QTest::newRow("nothing: play") << QStringList{} << true << 0 << ""
                                   << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "tarvenna 1.2.3\n"
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << "tarvenna 1.2.3\n"
                        << "";
    const QString usage = "Usage: tarvenna [options]\nBet credits";
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << "";
    // Help wins over version whichever comes first, and no version line is printed ahead of it.
    // The row with -vh expects the same of letters run together.
    QTest::newRow("help before version")
        << QStringList{"--version", "--help"} << false << 0 << usage << "";
    QTest::newRow("short options run together") << QStringList{"-vh"} << false << 0 << usage << "";
    // Refused: nothing plays, and standard error holds one line.
    const auto refused = [](const char *name, const QStringList &arguments, const char *what) {
        // The message goes into the full line: "Unknown option '-x'" becomes "tarvenna: Unknown
        // option '-x'. Try 'tarvenna --help'." and a line break. It is decoded as UTF-8 because
        // one row below names an option in Cyrillic.
        QTest::newRow(name) << arguments << false << UsageError << ""
                            << QStringLiteral("tarvenna: %1. Try 'tarvenna --help'.\n")
                                   .arg(QString::fromUtf8(what));
    };
    refused("an unknown option", QStringList{"--fullscreen"}, "Unknown option '--fullscreen'");
    refused("a misspelt option", QStringList{"--verison"}, "Unknown option '--verison'");
    refused("a long option with one dash", QStringList{"-version"}, "Unknown option '-version'");
    refused("a short option with two dashes", QStringList{"--v"}, "Unknown option '--v'");
    // One bad argument refuses the whole line: --version is not answered here, as the expected
    // standard output is empty.
    refused("an unknown option beside a known one", QStringList{"--version", "-x"},
            "Unknown option '-x'");
    // The group of letters is echoed whole, not just the letter that is unknown.
    refused("an unknown letter among known ones", QStringList{"-vx"}, "Unknown option '-vx'");
    refused("a file name", QStringList{"skins"}, "Unexpected argument 'skins'");
    refused("a value to an option that takes none", QStringList{"--version=2"},
            "Unexpected value in '--version=2'");
    refused("the end of options alone", QStringList{"--"}, "Unexpected argument '--'");
    // After "--" even --help is a plain argument, so it is refused rather than answered. Several
    // complaints share the one line, joined by commas, and those after the first start in lower
    // case.
    refused("an option after the end of options", QStringList{"--", "--help"},
            "Unexpected argument '--', unexpected argument '--help'");
    refused("a lone dash", QStringList{"-"}, "Unexpected argument '-'");
    refused("an empty argument", QStringList{""}, "Unexpected argument ''");
    // Qt's own options are refused like any other, each word as typed.
    refused("-platform offscreen", QStringList{"-platform", "offscreen"},
            "Unknown option '-platform', unexpected argument 'offscreen'");
    refused("-reverse", QStringList{"-reverse"}, "Unknown option '-reverse'");
    refused("-style=fusion", QStringList{"-style=fusion"}, "Unknown option '-style=fusion'");
    refused("a name with letters beyond Latin", QStringList{"--скин"}, "Unknown option '--скин'");
}

void CommandLineTest::theCommandLineIsReadLikeAnyProgramsOne()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, plays);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);

    // The environment starts empty and gets one display name, so the row that plays does not
    // depend on the session the tests run in.
    QProcessEnvironment desktop;
    desktop.insert("DISPLAY", ":0");
    const CommandLine read = readCommandLine(QStringList{"/usr/games/tarvenna"} + arguments,
                                             QStringLiteral("1.2.3"), desktop);

    QCOMPARE(read.play, plays);
    QCOMPARE(read.exitStatus, status);
    // A text starts with the empty string whatever it holds, so a row that expects no output needs
    // a check of its own.
    if (output.isEmpty())
        QVERIFY2(read.output.isEmpty(), qPrintable(read.output));
    else
        QVERIFY2(read.output.startsWith(output), qPrintable(read.output));
    QCOMPARE(read.errorOutput, errorOutput);
}

void CommandLineTest::theHelpListsEveryOption()
{
    const QString help = readCommandLine({"tarvenna", "--help"}, "1.0", {}).output;
    for (const char *option : {"-h, --help", "-v, --version"})
        QVERIFY2(help.contains(QLatin1String(option)), qPrintable(help));
}

// The statuses are looked for as written-out text, not through UsageError and NoDisplay, so a
// change to a status or to the help's wording has to be made here too.
void CommandLineTest::theHelpTellsWhatIsRefusedAndEachStatus()
{
    const QString help = readCommandLine({"tarvenna", "--help"}, "1.0", {}).output;
    for (const char *told : {"-platform", "QT_QPA_PLATFORM", "2 for an argument refused",
                             "3 when there is no display"})
        QVERIFY2(help.contains(QLatin1String(told)), qPrintable(help));
    // The limit of 80 holds for each line by itself. A line break at the end of the help leaves an
    // empty last piece, which passes.
    for (const QString &line : help.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

void CommandLineTest::theGamePlaysOnlyWhereAWindowCanOpen_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("plays");

    QTest::newRow("nothing") << QStringList{} << false;
    // A variable that is set but empty counts the same as one that is not set.
    QTest::newRow("empty names") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << false;
    QTest::newRow("a session's other settings")
        << QStringList{"XDG_SESSION_TYPE=tty", "XDG_RUNTIME_DIR=/run/user/1000", "TERM=xterm"}
        << false;
    QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << true;
    QTest::newRow("X11 over SSH") << QStringList{"DISPLAY=localhost:10.0"} << true;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
    QTest::newRow("a Wayland connection handed over") << QStringList{"WAYLAND_SOCKET=5"} << true;
    // A platform chosen by name is enough by itself, with neither DISPLAY nor WAYLAND_DISPLAY set.
    QTest::newRow("Qt's platform chosen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
}

void CommandLineTest::theGamePlaysOnlyWhereAWindowCanOpen()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, plays);
    // Where the display does not come from the environment, the rows that expect a refusal are
    // skipped, but those that expect play still run.
    if (!plays && !displayFromEnvironment)
        QSKIP("Here the system's own display is always at hand.");
    QProcessEnvironment variables;
    // Each setting is cut at its first "=": "DISPLAY=:0" gives DISPLAY and ":0", and "DISPLAY="
    // gives DISPLAY with an empty value. A later "=" would stay in the value.
    for (const QString &setting : environment)
        variables.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));

    const CommandLine read = readCommandLine({"/usr/games/tarvenna"}, "1.0", variables);

    QCOMPARE(read.play, plays);
    QCOMPARE(read.exitStatus, plays ? 0 : NoDisplay);
    QVERIFY(read.output.isEmpty());
    if (plays) {
        QVERIFY(read.errorOutput.isEmpty());
    } else {
        // One line, that names what is missing and the way to start the game without it.
        QVERIFY2(read.errorOutput.startsWith("tarvenna: No display found") &&
                     read.errorOutput.count(u'\n') == 1 && read.errorOutput.endsWith(u'\n') &&
                     read.errorOutput.contains("DISPLAY") &&
                     read.errorOutput.contains("scripts/play.sh"),
                 qPrintable(read.errorOutput));
    }
}

void CommandLineTest::helpAndVersionAnswerWithoutADisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("--help") << "--help";
    QTest::newRow("--version") << "--version";
}

void CommandLineTest::helpAndVersionAnswerWithoutADisplay()
{
    QFETCH(QString, argument);
    // With an empty environment a plain start would end with NoDisplay where the display is read
    // from there, so status 0 shows that a missing display does not stop these answers.
    const CommandLine read = readCommandLine({"tarvenna", argument}, "1.0", {});
    QCOMPARE(read.exitStatus, 0);
    QVERIFY(!read.output.isEmpty());
    QCOMPARE(read.errorOutput, QString());
}

void CommandLineTest::anArgumentIsEchoedAsItsBytesWereTyped_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("argument"); // as the shell passed it
    QTest::addColumn<QString>("errorOutput");
    const QByteArray game = "/usr/games/tarvenna";
    // The expected text holds a real backslash, x and two hex digits for each escaped byte, hence
    // the doubled backslashes in the rows.
    const auto refused = [](const char *shown) {
        return QStringLiteral("tarvenna: Unexpected argument '%1'. Try 'tarvenna --help'.\n")
            .arg(QString::fromUtf8(shown));
    };
    // Qt once read such bytes as U+FFFD: "caf\xe9" was echoed "caf\uFFFD".
    QTest::newRow("a byte that is no UTF-8")
        << game << QByteArray("caf\xe9") << refused("caf\\xe9");
    QTest::newRow("bytes that are no UTF-8 at all")
        << game << QByteArray("\xff\xfe") << refused("\\xff\\xfe");
    QTest::newRow("UTF-8 as typed") << game << QByteArray("Ставка") << refused("Ставка");
    // Only the escape byte is rewritten; the "[31m" after it is ordinary text and stays.
    QTest::newRow("an escape sequence, which the terminal would act on")
        << game << QByteArray("a\x1b[31mb") << refused("a\\x1b[31mb");
    QTest::newRow("a line break, which would break the one line")
        << game << QByteArray("a\nb") << refused("a\\x0ab");
    // The bytes c2 9b are valid UTF-8, for U+009B, yet both are escaped because the character is a
    // control. The last b is added separately, since in one literal the compiler would read \x9bb
    // as a single hex escape.
    QTest::newRow("a control character of the second set")
        << game << QByteArray("a\xc2\x9b") + 'b' << refused("a\\xc2\\x9bb");
    // The name is the last part of the path, escaped like an argument, and it appears twice in the
    // line. The helper above spells out "tarvenna", so this row writes its text in full.
    QTest::newRow("a program's name that is no UTF-8")
        << QByteArray("/usr/games/tarv\xe9nna") << QByteArray("x")
        << QStringLiteral("tarv\\xe9nna: Unexpected argument 'x'. Try 'tarv\\xe9nna --help'.\n");
}

void CommandLineTest::anArgumentIsEchoedAsItsBytesWereTyped()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, argument);
    QFETCH(QString, errorOutput);
    if (!displayFromEnvironment)
        QSKIP("The system hands the program its arguments as text of its own code page.");
    // This has the shape of main's argv: the closing null is not counted in the 2 passed below.
    // The pointers reach into program and argument, which must outlive the call.
    char *argv[] = {program.data(), argument.data(), nullptr};

    // The environment is empty, yet UsageError is expected: a refused argument is reported ahead
    // of a missing display.
    const CommandLine read = readCommandLine(argumentsAsTyped(2, argv), "1.0", {});

    QCOMPARE(read.exitStatus, UsageError);
    QCOMPARE(read.errorOutput, errorOutput);
}

void CommandLineTest::aDisplayThatCannotBeOpenedIsToldInOneLine_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QString>("named");           // as the line names it
    QTest::newRow("an X server that is not there") << QStringList{"DISPLAY=:99"} << "DISPLAY=:99";
    QTest::newRow("a compositor gone")
        << QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=/run/user/1000"}
        << "WAYLAND_DISPLAY=wayland-9";
    // The variables are named in a fixed order, joined by commas, and the semicolon within a value
    // is kept as it is.
    QTest::newRow("both, and the platforms to try")
        << QStringList{"DISPLAY=:99", "WAYLAND_DISPLAY=wayland-9", "QT_QPA_PLATFORM=wayland;xcb"}
        << "DISPLAY=:99, WAYLAND_DISPLAY=wayland-9, QT_QPA_PLATFORM=wayland;xcb";
}

void CommandLineTest::aDisplayThatCannotBeOpenedIsToldInOneLine()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, named);
    QProcessEnvironment variables;
    for (const QString &setting : environment)
        variables.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));

    const QString line = displayNotOpened(QStringLiteral("/usr/games/tarvenna"), variables);

    // The full stop straight after the names closes the list, so a further variable would fail the
    // check. One line break, found at the end, means the text is a single line.
    QVERIFY2(line.startsWith("tarvenna: No display can be opened with " + named + ". ") &&
                 line.count(u'\n') == 1 && line.endsWith(u'\n') &&
                 line.contains("scripts/play.sh") && !line.contains("XDG_RUNTIME_DIR"),
             qPrintable(line));
}

namespace {
// Kept outside the class because a Qt message handler is a plain function and has no object to
// write to. The test clears it before use.
QStringList passedOn;
void keepPassedOn(QtMsgType, const QMessageLogContext &, const QString &text)
{
    passedOn << text;
}
} // namespace

// Qt's warnings while it looks for a display are held back, since the program may end with its
// one line instead; the display open, they are told after all, in order.
void CommandLineTest::whatQtSaysWhileTheDisplayOpensIsPassedOnOnceOpen()
{
    passedOn.clear();
    // Installed before DisplayOpening is made, so that it is the handler in place when the holding
    // back starts and the one that receives the texts afterwards.
    const QtMessageHandler before = qInstallMessageHandler(keepPassedOn);
    {
        DisplayOpening opening(QStringLiteral("tarvenna"), {});
        qWarning("first");
        qInfo("second");
        QCOMPARE(passedOn, QStringList());
        opening.opened();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(passedOn, (QStringList{"first", "second"}));
        qWarning("after");
    }
    // Compared after the block, when opening has been destroyed: "after" arrived without a second
    // call to opened(), and the destructor neither repeated nor dropped a text.
    QCOMPARE(passedOn, (QStringList{"first", "second", "after"}));
    qInstallMessageHandler(before);
}

// The guiless main creates a QCoreApplication, so these tests need no display themselves; the
// displays named in the rows are only data.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
