// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/commandline.h"
#include "platform/files/regularfile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tarvenna {

namespace {

CommandLine finish(int status, const QString &output, const QString &errorOutput = {})
{
    return {false, status, output, errorOutput};
}

const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Show this help and end."));
const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Show the version and end."));

// Told after the options in --help, each paragraph a line of up to 80 columns.
const QString helpEpilogue = QStringLiteral(
    "\nAny other argument is refused, and so are Qt's own options (-platform, -style,\n"
    "-reverse...): Qt's environment variables (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE...)\n"
    "do their work.\n"
    "\n"
    "Exit status: 0; 2 for an argument refused; 3 when there is no display to open\n"
    "the window on (neither DISPLAY nor WAYLAND_DISPLAY is set, or none of those set\n"
    "can be opened).\n");

// How to play where no display opens, the end of either line that says so.
const char playWithoutDisplay[] =
    "Start it from a desktop session, or on a machine without one with scripts/play.sh from the "
    "game's source, which starts it on a virtual display and says how to look at it.";

// The variables that name a display or Qt's platform, as they are set.
const char *const displayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                        "QT_QPA_PLATFORM"};

// An argument as typed, for a terminal: a byte that is no UTF-8, or a control character that the
// terminal would act on rather than show (an escape sequence, a line break), as \xNN, each of
// its bytes; anything else as it is.
QString shownAsTyped(const QString &argument)
{
    QString shown;
    for (const QChar character : argument) {
        const char16_t unit = character.unicode();
        const bool notUtf8 = unit >= 0xdc80 && unit <= 0xdcff;
        const bool control = unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
        if (!notUtf8 && !control) {
            shown += character;
            continue;
        }
        const QByteArray bytes = notUtf8 ? QByteArray(1, char(unit - 0xdc00))
                                         : QString(character).toUtf8();
        for (const char byte : bytes)
            shown += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    }
    return shown;
}

// The options each argument asks for, read as getopt reads them: "--name", "-n", or short names
// run together ("-hv"). An argument that is none of these, and every one after "--", is refused
// as typed, with what makes it so.
struct Reading {
    QList<const QCommandLineOption *> asked;
    QStringList refusals;
};

const QCommandLineOption *optionNamed(const QString &name)
{
    for (const QCommandLineOption *option : {&helpOption, &versionOption}) {
        if (option->names().contains(name))
            return option;
    }
    return nullptr;
}

Reading readArguments(const QStringList &arguments)
{
    Reading reading;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        const auto refuse = [&reading, &argument](const char *why) {
            reading.refusals << QStringLiteral("%1 '%2'").arg(QLatin1String(why),
                                                              shownAsTyped(argument));
        };
        if (argument == u"--")
            optionsEnded = true;
        if (optionsEnded || argument.size() < 2 || !argument.startsWith(u'-')) {
            refuse("unexpected argument");
        } else if (argument.startsWith(u"--")) {
            const QString name = argument.mid(2).section(u'=', 0, 0);
            const QCommandLineOption *option = name.size() > 1 ? optionNamed(name) : nullptr;
            if (!option)
                refuse("unknown option");
            else if (argument.contains(u'='))
                refuse("unexpected value in");
            else
                reading.asked << option;
        } else {
            QList<const QCommandLineOption *> shorts;
            for (const QChar letter : argument.mid(1))
                shorts << optionNamed(letter);
            if (shorts.contains(nullptr))
                refuse("unknown option");
            else
                reading.asked << shorts;
        }
    }
    return reading;
}

bool displayNamed(const QProcessEnvironment &environment)
{
    // A compositor that starts the program itself may hand it its connection in WAYLAND_SOCKET.
    // A platform the player chose is Qt's to try.
    for (const char *name : displayVariables) {
        if (!environment.value(QLatin1String(name)).isEmpty())
            return true;
    }
    return !displayFromEnvironment;
}

} // namespace

QStringList argumentsAsTyped(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
#ifdef Q_OS_WIN
        arguments << QString::fromLocal8Bit(argv[i]);
#else
        arguments << pathFromSystem(QByteArray(argv[i]));
#endif
    }
    return arguments;
}

CommandLine readCommandLine(const QStringList &arguments, const QString &version,
                            const QProcessEnvironment &environment)
{
    const QString program = shownAsTyped(QFileInfo(arguments.value(0)).fileName());
    const Reading reading = readArguments(arguments.mid(1));
    if (!reading.refusals.isEmpty()) {
        QString refusal = reading.refusals.join(QStringLiteral(", "));
        refusal[0] = refusal[0].toUpper();
        return finish(UsageError, {},
                      QStringLiteral("%1: %2. Try '%1 --help'.\n").arg(program, refusal));
    }
    if (reading.asked.contains(&helpOption)) {
        QCommandLineParser parser;
        parser.setApplicationDescription(
            QStringLiteral("Bet credits on six runners racing across coloured lanes."));
        parser.addOption(helpOption);
        parser.addOption(versionOption);
        // Qt's usage line names the application object's program, and there is none yet.
        const QString options = parser.helpText().section(u'\n', 1);
        return finish(0, QStringLiteral("Usage: %1 [options]\n").arg(program) + options +
                             helpEpilogue);
    }
    if (reading.asked.contains(&versionOption))
        return finish(0, QStringLiteral("%1 %2\n").arg(program, version));
    if (!displayNamed(environment)) {
        return finish(NoDisplay, {},
                      QStringLiteral("%1: No display found: neither DISPLAY nor WAYLAND_DISPLAY "
                                     "is set. %2\n")
                          .arg(program, QLatin1String(playWithoutDisplay)));
    }
    return {};
}

QString displayNotOpened(const QString &program, const QProcessEnvironment &environment)
{
    QStringList named;
    for (const char *name : displayVariables) {
        const QString value = environment.value(QLatin1String(name));
        if (!value.isEmpty())
            named << QStringLiteral("%1=%2").arg(QLatin1String(name), value);
    }
    return QStringLiteral("%1: No display can be opened with %2. %3\n")
        .arg(QFileInfo(program).fileName(), named.join(QStringLiteral(", ")),
             QLatin1String(playWithoutDisplay));
}

DisplayOpening *DisplayOpening::current_ = nullptr;

DisplayOpening::DisplayOpening(QString program, QProcessEnvironment environment)
    : program_(std::move(program)),
      environment_(std::move(environment)),
      previous_(qInstallMessageHandler(holdBack))
{
    current_ = this;
}

DisplayOpening::~DisplayOpening()
{
    opened();
}

void DisplayOpening::opened()
{
    if (current_ != this)
        return;
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    for (const Message &message : std::exchange(heldBack_, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

// Qt tells that no platform could be opened with a fatal message, and aborts once it is out.
void DisplayOpening::holdBack(QtMsgType type, const QMessageLogContext &context,
                              const QString &text)
{
    DisplayOpening *opening = current_;
    if (type != QtFatalMsg) {
        opening->heldBack_.push_back({type, QByteArray(context.category), text});
        return;
    }
    const QByteArray line = displayNotOpened(opening->program_, opening->environment_)
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(nullptr);
    std::_Exit(NoDisplay);
}

} // namespace tarvenna
