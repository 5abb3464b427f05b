// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/commandline.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tarvenna {

namespace {

CommandLine finish(int status, const QString &output, const QString &errorOutput = {})
{
    return {false, status, output, errorOutput};
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, const QString &version)
{
    const QString program = QFileInfo(arguments.value(0)).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Bet credits on six runners racing across coloured lanes."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(versionOption);

    QString refusal;
    if (!parser.parse(arguments))
        refusal = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        refusal = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (!refusal.isEmpty()) {
        return finish(UsageError, {},
                      QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(program, refusal));
    }
    if (parser.isSet(help)) {
        // Qt's usage line names the application object's program, and there is none yet.
        const QString options = parser.helpText().section(u'\n', 1);
        return finish(0, QStringLiteral("Usage: %1 [options]\n").arg(program) + options);
    }
    if (parser.isSet(versionOption))
        return finish(0, QStringLiteral("%1 %2\n").arg(program, version));
    return {};
}

} // namespace tarvenna
