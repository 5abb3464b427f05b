// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarvenna {

// What the program is asked to do as it starts: to play, or to print a text and end with a status.
struct CommandLine {
    bool play = true;
    int exitStatus = 0;
    QString output;        // for standard output
    QString errorOutput;   // for standard error
};

// The exit status of a command line the program does not understand, as other programs use it.
constexpr int UsageError = 2;
// The exit status when there is no display to open the window on.
constexpr int NoDisplay = 3;

// Whether windows open on a display server the environment names (X11 or Wayland), as on Linux
// and the BSDs; on Windows and macOS the system's own is always at hand.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
constexpr bool displayFromEnvironment = true;
#else
constexpr bool displayFromEnvironment = false;
#endif

// Reads the program's arguments (the program's own name first): none to play, --help or
// --version to print and end, anything else refused with one line naming each argument as typed
// and UsageError. Qt's own options (-platform, -style...) are refused like any other: its
// environment variables do their work. To play, the environment must name a display, or Qt's
// platform; without, one line says so and the status is NoDisplay.
CommandLine readCommandLine(const QStringList &arguments, const QString &version,
                            const QProcessEnvironment &environment);

} // namespace tarvenna
