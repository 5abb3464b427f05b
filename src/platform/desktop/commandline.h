// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tarvenna {

// What the command line asks of the program: to play, or to print a text and end with a status.
struct CommandLine {
    bool play = true;
    int exitStatus = 0;
    QString output;        // for standard output
    QString errorOutput;   // for standard error
};

// The exit status of a command line the program does not understand, as other programs use it.
constexpr int UsageError = 2;

// Reads the program's arguments (the program's own name first): none to play, --help or
// --version to print and end, anything else refused with one line and UsageError.
CommandLine readCommandLine(const QStringList &arguments, const QString &version);

} // namespace tarvenna
