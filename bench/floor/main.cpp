// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for whole-program CPU: the cheapest honest program that shows what the game shows.
// One window of the game's size, painted by that one widget: the header's captions, six lanes of
// the game's colours with their start and finish lines, and the six runner pictures composed
// once at start-up. One frame clock for all six runners wakes only when a frame falls due and
// stops while the window is minimised; each wake-up and each race tick asks to repaint only the
// rectangles that changed. The race moves the runners as the game and the QMovie baseline do: a
// 100 ms tick moves each runner on by 2, 4 or 6 pixels while it is left of 625 and writes its
// time, stopping its animation once past; F5 starts a race, and F5 after a race puts the runners
// back to animate at the start. Started with "--race <seed>", it runs one race by itself
// (onerace.h). Started with "--line-edit" it is the fair floor for the game at rest: a line edit
// where the game's skin selector stands, holding its text selected and the focus as the selector
// does after start-up, so its text cursor blinks as the selector's does.

#include "../race/onerace.h"
#include "platform/pictures/gifpicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QStaticText>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr int LaneCount = 6;
constexpr int FinishLeft = 625;
constexpr qint64 GridMs = 50; // frames change on the same 50 ms marks, as the game's do

struct Lane {
    int top, height, runnerTop, labelRow;
};
constexpr std::array<Lane, LaneCount> Lanes = {{{90, 58, 2, 20},
                                                {148, 58, 2, 28},
                                                {206, 58, 7, 20},
                                                {264, 54, 4, 30},
                                                {318, 58, 13, 30},
                                                {376, 58, -5, 30}}};

struct Caption {
    QPoint at;
    QStaticText text;
};

struct Runner {
    std::vector<QPixmap> frames;
    std::vector<int> displayMs;
    int frame = 0;
    qint64 due = 0; // on the frame clock, on the grid
    bool animating = true;
    QPoint position;
    QString time;

    QRect rect() const { return QRect(position, frames[size_t(frame)].size()); }
};

qint64 onGrid(qint64 ms)
{
    return (ms + GridMs - 1) / GridMs * GridMs;
}

class FloorWindow : public QWidget {
public:
    // Steps for each runner on each tick; with reportsRace, the end of a race is told (onerace.h).
    FloorWindow(std::function<int()> nextStep, bool reportsRace)
        : nextStep_(std::move(nextStep)), reportsRace_(reportsRace)
    {
        setWindowTitle(QStringLiteral("floor"));
        setFixedSize(771, 434);
        setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted below
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        font.setPixelSize(11);
        setFont(font);
        const QPalette system = palette();
        colours_ = {QColor(255, 255, 0), QColor(128, 0, 0), system.color(QPalette::Highlight),
                    QColor(255, 0, 0),   QColor(0, 255, 0), system.color(QPalette::Base)};
        captions_ = {{{4, 12}, QStaticText(QStringLiteral("START"))},
                     {{224, 8}, QStaticText(QStringLiteral("1000"))},
                     {{144, 8}, QStaticText(QStringLiteral("Ваши кредиты:"))},
                     {{144, 24}, QStaticText(QStringLiteral("Выигрышь: "))},
                     {{216, 24}, QStaticText(QStringLiteral("0"))},
                     {{440, 8}, QStaticText(QStringLiteral("Выберите скин:"))},
                     {{444, 28}, QStaticText(QStringLiteral("Стандартные"))}};
        for (int lane = 0; lane < LaneCount; ++lane)
            loadRunner(lane);
        clockStart_.start();
        frameTimer_.setSingleShot(true);
        frameTimer_.setTimerType(Qt::PreciseTimer);
        connect(&frameTimer_, &QTimer::timeout, this, &FloorWindow::showDueFrames);
        tick_.setInterval(100);
        connect(&tick_, &QTimer::timeout, this, &FloorWindow::moveRunners);
        connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
                &FloorWindow::pressStart);
        rearm();
    }

    void pressStart()
    {
        if (tick_.isActive())
            return;
        if (finished_ == LaneCount) {
            for (Runner &runner : runners_) {
                update(runner.rect());
                runner.position.setX(0);
                setAnimating(runner, true);
                update(runner.rect());
            }
            finished_ = 0;
            rearm();
            return;
        }
        raceStart_ = clockStart_.elapsed();
        ticks_ = 0;
        tick_.start();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.fillRect(area, palette().color(QPalette::Button));
        for (const Caption &caption : captions_) {
            if (area.intersects(QRect(caption.at, caption.text.size().toSize())))
                painter.drawStaticText(caption.at, caption.text);
        }
        for (int lane = 0; lane < LaneCount; ++lane)
            paintLane(painter, area, lane);
        painter.fillRect(QRect(72, 89, 3, 345) & area, Qt::black);
        painter.fillRect(QRect(635, 89, 3, 345) & area, Qt::red);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            setPaused(isMinimized());
        QWidget::changeEvent(event);
    }

private:
    void loadRunner(int lane)
    {
        QFile file(QStringLiteral(":/runners/%1.gif").arg(lane + 1));
        file.open(QIODevice::ReadOnly);
        const tarvenna::GifPicture picture = tarvenna::GifPicture::decode(file.readAll());
        Runner &runner = runners_[size_t(lane)];
        for (const tarvenna::GifFrame &frame : picture.frames()) {
            runner.frames.push_back(QPixmap::fromImage(frame.image));
            runner.displayMs.push_back(frame.displayMs);
        }
        runner.position = QPoint(0, Lanes[size_t(lane)].top + Lanes[size_t(lane)].runnerTop);
        runner.due = onGrid(runner.displayMs[0]);
    }

    QRect timeRect(int lane) const
    {
        return QRect(720, Lanes[size_t(lane)].top + Lanes[size_t(lane)].labelRow, 40,
                     fontMetrics().height());
    }

    void paintLane(QPainter &painter, const QRect &area, int lane)
    {
        const Lane &layout = Lanes[size_t(lane)];
        const QRect strip(0, layout.top, width(), layout.height);
        if (!area.intersects(strip))
            return;
        painter.save();
        painter.setClipRect(strip & area);
        painter.fillRect(strip & area, colours_[size_t(lane)]);
        const Runner &runner = runners_[size_t(lane)];
        if (!runner.time.isEmpty() && area.intersects(timeRect(lane)))
            painter.drawText(timeRect(lane), Qt::AlignLeft | Qt::AlignVCenter, runner.time);
        if (area.intersects(runner.rect()))
            painter.drawPixmap(runner.position, runner.frames[size_t(runner.frame)]);
        painter.restore();
    }

    qint64 frameTime() const { return clockStart_.elapsed() - pausedTotal_; }

    void showDueFrames()
    {
        const qint64 now = frameTime();
        for (Runner &runner : runners_) {
            if (!runner.animating || runner.due > now)
                continue;
            runner.frame = (runner.frame + 1) % int(runner.frames.size());
            runner.due += runner.displayMs[size_t(runner.frame)];
            if (runner.due <= now)
                runner.due = onGrid(now + runner.displayMs[size_t(runner.frame)]);
            update(runner.rect());
        }
        rearm();
    }

    void rearm()
    {
        qint64 earliest = std::numeric_limits<qint64>::max();
        for (const Runner &runner : runners_) {
            if (runner.animating && runner.frames.size() > 1)
                earliest = std::min(earliest, runner.due);
        }
        if (paused_ || earliest == std::numeric_limits<qint64>::max())
            frameTimer_.stop();
        else
            frameTimer_.start(int(std::max<qint64>(0, earliest - frameTime())));
    }

    void setPaused(bool paused)
    {
        if (paused == paused_)
            return;
        if (paused)
            pausedAt_ = clockStart_.elapsed();
        else
            pausedTotal_ += clockStart_.elapsed() - pausedAt_;
        paused_ = paused;
        rearm();
    }

    void setAnimating(Runner &runner, bool on)
    {
        runner.animating = on;
        if (on)
            runner.due = onGrid(frameTime() + runner.displayMs[size_t(runner.frame)]);
    }

    void moveRunners()
    {
        ++ticks_;
        const qint64 elapsed = clockStart_.elapsed() - raceStart_;
        const QString time = QStringLiteral("%1:%2")
                                 .arg((elapsed / 1000) % 60, 2, 10, QChar(u'0'))
                                 .arg(elapsed % 1000, 3, 10, QChar(u'0'));
        for (int lane = 0; lane < LaneCount; ++lane) {
            Runner &runner = runners_[size_t(lane)];
            const int step = nextStep_();
            if (runner.position.x() < FinishLeft) {
                const QRect before = runner.rect();
                runner.position.rx() += step;
                update(before | runner.rect()); // one rectangle: the steps are a few pixels
                runner.time = time;
                update(timeRect(lane));
            }
            if (runner.position.x() > FinishLeft && runner.animating) {
                setAnimating(runner, false);
                ++finished_;
            }
        }
        if (finished_ == LaneCount) {
            tick_.stop();
            if (reportsRace_)
                bench::reportRaceEnd(ticks_);
        }
        rearm();
    }

    std::array<QColor, LaneCount> colours_;
    std::vector<Caption> captions_;
    std::array<Runner, LaneCount> runners_;
    QElapsedTimer clockStart_;
    QTimer frameTimer_;
    bool paused_ = false;
    qint64 pausedAt_ = 0;
    qint64 pausedTotal_ = 0;
    QTimer tick_;
    qint64 raceStart_ = 0;
    std::function<int()> nextStep_;
    bool reportsRace_;
    int ticks_ = 0; // of the race under way
    int finished_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto race = bench::raceSeed(app.arguments());
    FloorWindow window(bench::seededSteps(race.value_or(bench::PlayedSeed)), race.has_value());
    if (app.arguments().contains(QStringLiteral("--line-edit"))) {
        window.setWindowTitle(QStringLiteral("fair floor"));
        auto *edit = new QLineEdit(QStringLiteral("Стандартные"), &window);
        edit->setGeometry(440, 24, 177, 21);
        edit->setFrame(false);
        edit->setFocus();
        edit->selectAll();
    }
    window.show();
    if (race)
        bench::startRaceWhenSettled([&window] { window.pressStart(); });
    return app.exec();
}
