// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvenna {

// What reading a file by path gave: its whole contents, or why not.
struct FileContents {
    enum class Outcome { Read, CannotOpen, TooLarge };
    Outcome outcome = Outcome::Read;
    QByteArray bytes; // when read
    QString reason;   // when it cannot be opened or read: the system's reason
    qint64 size = 0;  // when too large: its size, or as much of it as was read
};

// Reads a regular file whole, never more than maxBytes of it, whatever size the file reports.
// Opening never waits: a FIFO, socket, device or folder is refused at once, so nothing a player
// puts in the game's folders can hang the window or feed it without end. Resources compiled into
// the program (":/...") are read too.
FileContents readRegularFile(const QString &path, qint64 maxBytes);

// A path as the operating system spells it, and back. On Linux and BSD a file's name is any
// bytes; those that are not UTF-8 are carried each as one of the code points U+DC80..U+DCFF,
// which text read as UTF-8 never holds, so every name found can be opened again. (Qt's own
// conversion puts U+FFFD in their place, and the name is lost.)
QString pathFromSystem(const QByteArray &bytes);
QByteArray systemPath(const QString &path);

// What a path leads to, following links.
enum class FileKind { None, Folder, Regular, Other };
FileKind fileKind(const QString &path);

// The folder the program runs in, whatever its name.
QString workingFolder();
// A variable of the environment that names folders, whatever their names.
QString pathVariable(const QString &name);

} // namespace tarvenna
