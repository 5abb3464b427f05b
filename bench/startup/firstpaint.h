// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace bench {

// Prints "<key>-ns <steady clock, ns>", for the launching program to see where start-up went:
// "main" on entering main (the libraries are loaded by then), "application" once the
// application object is made (the display connected), "window-built" once the window exists,
// before it is shown.
void reportPhase(const char *key);

// Watches a window for its first paint. Once that paint has been flushed it prints
//   first-paint-ns <steady clock, ns>
// and, lingerMs later, the process's peak memory and quits:
//   peak-rss-kb <kB>
// The steady clock is the one the launching program reads, so the two times subtract.
class FirstPaintReporter : public QObject {
    Q_OBJECT
public:
    FirstPaintReporter(QWidget &window, int lingerMs);

    // "--linger-ms N" among the arguments, or 0.
    static int lingerFromArguments(const QStringList &arguments);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    void reportFirstPaint();
    void reportPeakMemoryAndQuit();

    int lingerMs_;
    bool painted_ = false;
};

} // namespace bench
