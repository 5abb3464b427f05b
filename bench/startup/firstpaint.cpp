#include "firstpaint.h"
#include "peakmemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace bench {

FirstPaintReporter::FirstPaintReporter(QWidget &window, int lingerMs)
    : QObject(&window), lingerMs_(lingerMs)
{
    window.installEventFilter(this);
}

int FirstPaintReporter::lingerFromArguments(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--linger-ms"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : 0;
}

bool FirstPaintReporter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // The window's paint comes first in a repaint; the children follow and the whole is
        // flushed before the event loop runs queued calls again.
        QTimer::singleShot(0, this, &FirstPaintReporter::reportFirstPaint);
    }
    return false;
}

void FirstPaintReporter::reportFirstPaint()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first-paint-ns %lld\n",
                static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
    QTimer::singleShot(lingerMs_, this, &FirstPaintReporter::reportPeakMemoryAndQuit);
}

void FirstPaintReporter::reportPeakMemoryAndQuit()
{
    std::printf("peak-rss-kb %lld\n", peakResidentKilobytes());
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace bench
