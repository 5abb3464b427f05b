// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstpaint.h"
#include "peakmemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace bench {

namespace {

long long steadyNowNs()
{
    return static_cast<long long>(
        std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count());
}

} // namespace

// The clock is read before the line is written, so the cost of printing and flushing falls into
// the next phase.
void reportPhase(const char *key)
{
    std::printf("%s-ns %lld\n", key, steadyNowNs());
    std::fflush(stdout);
}

// The window becomes the reporter's parent, so a reporter on the stack must be declared after its
// window: it then goes first and leaves the parent's list of children.
FirstPaintReporter::FirstPaintReporter(QWidget &window, int lingerMs)
    : QObject(&window), lingerMs_(lingerMs)
{
    window.installEventFilter(this);
}

int FirstPaintReporter::lingerFromArguments(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--linger-ms"));
    // A missing option, one with nothing after it and a value that is no number all give 0.
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : 0;
}

bool FirstPaintReporter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // The window's paint comes first in a repaint; the children follow and the whole is
        // flushed before the event loop delivers posted events again. Posted ahead of the others,
        // so that what a program has queued to follow its first paint counts after it, as the
        // player sees it.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }
    return false;
}

void FirstPaintReporter::customEvent(QEvent *event)
{
    if (event->type() == QEvent::User)
        reportFirstPaint();
}

void FirstPaintReporter::reportFirstPaint()
{
    reportPhase("first-paint");
    // The first-paint time is already printed, so the linger delays only the memory reading.
    QTimer::singleShot(lingerMs_, this, &FirstPaintReporter::reportPeakMemoryAndQuit);
}

void FirstPaintReporter::reportPeakMemoryAndQuit()
{
    std::printf("peak-rss-kb %lld\n", peakResidentKilobytes());
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace bench
