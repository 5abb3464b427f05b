// SPDX-License-Identifier: GPL-3.0-or-later
// The natural alternative to our runner control, for comparing whole-program CPU: the same six
// runner pictures, each shown by Qt's movie class in a label, on six coloured lanes in a window
// of the game's size, moved the same way. A 100 ms tick moves each runner on by 2, 4 or 6 pixels
// while it is left of 625 and stops its movie once it is past; F5 starts a race, and F5 after a
// race puts the runners back to animate at the start, as the game's START and "Ставки" do.
// Started with "--race <seed>", it runs one race by itself (onerace.h).

#include "../race/onerace.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

namespace {

constexpr int LaneCount = 6;
constexpr int FinishLeft = 625;

struct Lane {
    int top, height, runnerTop;
};
constexpr std::array<Lane, LaneCount> Lanes = {
    {{90, 58, 2}, {148, 58, 2}, {206, 58, 7}, {264, 54, 4}, {318, 58, 13}, {376, 58, -5}}};

class MovieWindow : public QWidget {
public:
    // Steps for each runner on each tick; with reportsRace, the end of a race is told (onerace.h).
    MovieWindow(std::function<int()> nextStep, bool reportsRace)
        : nextStep_(std::move(nextStep)), reportsRace_(reportsRace)
    {
        setWindowTitle(QStringLiteral("baseline"));
        setFixedSize(771, 434);
        const QColor colours[LaneCount] = {
            QColor(255, 255, 0), QColor(128, 0, 0), palette().color(QPalette::Highlight),
            QColor(255, 0, 0),   QColor(0, 255, 0), palette().color(QPalette::Base)};
        for (int lane = 0; lane < LaneCount; ++lane)
            addLane(lane, colours[lane]);
        tick_.setInterval(100);
        connect(&tick_, &QTimer::timeout, this, &MovieWindow::moveRunners);
        connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
                &MovieWindow::pressStart);
    }

    void pressStart()
    {
        if (tick_.isActive())
            return;
        if (finished_ == LaneCount) {
            for (QLabel *runner : runners_) {
                runner->move(0, runner->y());
                runner->movie()->setPaused(false);
            }
            finished_ = 0;
            return;
        }
        ticks_ = 0;
        tick_.start();
    }

private:
    void addLane(int lane, const QColor &colour)
    {
        auto *strip = new QFrame(this);
        strip->setGeometry(0, Lanes[lane].top, width(), Lanes[lane].height);
        strip->setAutoFillBackground(true);
        QPalette stripPalette = strip->palette();
        stripPalette.setColor(QPalette::Window, colour);
        strip->setPalette(stripPalette);

        auto *movie = new QMovie(QStringLiteral(":/runners/%1.gif").arg(lane + 1), {}, this);
        auto *runner = new QLabel(strip);
        runner->setMovie(movie);
        movie->start();
        runner->setGeometry(QRect(QPoint(0, Lanes[lane].runnerTop), movie->currentPixmap().size()));
        runners_[lane] = runner;
    }

    void moveRunners()
    {
        ++ticks_;
        for (QLabel *runner : runners_) {
            const int step = nextStep_();
            if (runner->x() < FinishLeft)
                runner->move(runner->x() + step, runner->y());
            if (runner->x() > FinishLeft && runner->movie()->state() == QMovie::Running) {
                runner->movie()->setPaused(true);
                ++finished_;
            }
        }
        if (finished_ == LaneCount) {
            tick_.stop();
            if (reportsRace_)
                bench::reportRaceEnd(ticks_);
        }
    }

    std::array<QLabel *, LaneCount> runners_{};
    QTimer tick_;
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
    MovieWindow window(bench::seededSteps(race.value_or(bench::PlayedSeed)), race.has_value());
    window.show();
    if (race)
        bench::startRaceWhenSettled([&window] { window.pressStart(); });
    return app.exec();
}
