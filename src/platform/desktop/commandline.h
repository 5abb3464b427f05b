// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace tarvenna {

// What the program is asked to do as it starts: to play, or to print a text and end with a status.
struct CommandLine {
    bool play = true;
    int exitStatus = 0;
    QString output;      // for standard output
    QString errorOutput; // for standard error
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

// The program's arguments as the player typed them, the program's own name first: on Linux and
// BSD any bytes, those that are not UTF-8 kept as pathFromSystem keeps them (regularfile.h).
QStringList argumentsAsTyped(int argc, char *argv[]);

// Reads the program's arguments (the program's own name first): none to play, --help or
// --version to print and end, anything else refused with one line naming each argument as typed
// and UsageError, its bytes escaped (\xNN) where they are no UTF-8 or a terminal would not show
// them. Qt's own options (-platform, -style...) are refused like any other: its
// environment variables do their work. To play, the environment must name a display, or Qt's
// platform; without, one line says so and the status is NoDisplay.
CommandLine readCommandLine(const QStringList &arguments, const QString &version,
                            const QProcessEnvironment &environment);

// The one line for a display that the environment names and that cannot be opened: an X server
// that is not there, a compositor gone, a platform Qt lacks.
QString displayNotOpened(const QString &program, const QProcessEnvironment &environment);

// Held while the application opens its display. Qt, finding none it can open, would abort the
// program with its advice to reinstall; the program ends instead with displayNotOpened's line
// and NoDisplay, and what Qt complained of on the way is not shown. Once opened() is called, what
// it held back is passed on as it came.
class DisplayOpening {
public:
    DisplayOpening(QString program, QProcessEnvironment environment);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening &) = delete;
    DisplayOpening &operator=(const DisplayOpening &) = delete;

    void opened();

private:
    struct Message {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    static void holdBack(QtMsgType type, const QMessageLogContext &context, const QString &text);

    static DisplayOpening *current_;
    QString program_;
    QProcessEnvironment environment_;
    QtMessageHandler previous_;
    std::vector<Message> heldBack_;
};

} // namespace tarvenna
