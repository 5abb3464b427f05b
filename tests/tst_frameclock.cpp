// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation/frameclock.h"
#include "support/faketime.h"

#include <QTest>
#include <vector>

using namespace tarvenna;
using namespace tarvenna::support;

namespace {

// A client as the runners are: frames of the given display times, round and round.
class FakeRunner final : public FrameClient {
public:
    FakeRunner(FrameClock &clock, std::vector<int> displayMs)
        : clock_(clock), displayMs_(std::move(displayMs))
    {
    }
    ~FakeRunner() { clock_.stop(this); }

    void setGoing() { clock_.start(this, displayMs_[std::size_t(frame)]); }
    void stop() { clock_.stop(this); }

    int showNextFrame() override
    {
        frame = (frame + 1) % int(displayMs_.size());
        ++framesShown;
        return displayMs_[std::size_t(frame)];
    }

    int frame = 0;
    int framesShown = 0;

private:
    FrameClock &clock_;
    std::vector<int> displayMs_;
};

} // namespace

// The clock alone, with clients that are no widgets and time that moves only when told.
class FrameClockTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void clientsSetGoingAFewMsApartChangeTogether();
    void theOneWakeUpIsArmedForTheEarliestFrame();
    void aClientLeftBehindCarriesOnInsteadOfRacing();
    void timeStandsStillForTheClientsWhilePaused();
    void aClientSetGoingWhilePausedStartsOnReturn();
    void aStoppedClientIsNeverCalledAgain();
    void theClockWakesOnItsOwnThroughTheEventLoop();

private:
    std::unique_ptr<FakeTime> time_;
    std::unique_ptr<FrameClock> clock_;
};

void FrameClockTest::init()
{
    time_ = std::make_unique<FakeTime>();
    clock_ = std::make_unique<FrameClock>(time_->source());
}

// Guards the shared clock's point: frames that change together are painted in one pass.
void FrameClockTest::clientsSetGoingAFewMsApartChangeTogether()
{
    FakeRunner slow(*clock_, {100, 100});
    FakeRunner fast(*clock_, {50, 50, 50});
    time_->nowMs = 3;
    slow.setGoing();
    time_->nowMs = 27;
    fast.setGoing();

    time_->advanceTo(99, *clock_);
    QCOMPARE(fast.frame, 0);
    time_->advanceTo(100, *clock_);
    QCOMPARE(fast.frame, 1);
    QCOMPARE(slow.frame, 0);
    time_->advanceTo(150, *clock_);
    QCOMPARE(fast.frame, 2);
    QCOMPARE(slow.frame, 1);
    QCOMPARE(clock_->wakeUpDelay(), 50);
}

void FrameClockTest::theOneWakeUpIsArmedForTheEarliestFrame()
{
    QCOMPARE(clock_->wakeUpDelay(), -1);
    FakeRunner slow(*clock_, {100, 100});
    slow.setGoing();
    QCOMPARE(clock_->wakeUpDelay(), 100);

    FakeRunner fast(*clock_, {50, 50});
    time_->nowMs = 20;
    fast.setGoing();
    QCOMPARE(clock_->wakeUpDelay(), 80); // 20 ms sooner would be off the mark

    time_->advanceTo(100, *clock_);
    QCOMPARE(clock_->wakeUpDelay(), 50);
    fast.stop();
    QCOMPARE(clock_->wakeUpDelay(), 100);
    slow.stop();
    QCOMPARE(clock_->wakeUpDelay(), -1);
}

// A busy thread must not make a runner flash through the frames it missed.
void FrameClockTest::aClientLeftBehindCarriesOnInsteadOfRacing()
{
    FakeRunner runner(*clock_, {100, 100, 100, 100});
    runner.setGoing();
    time_->advanceTo(1000, *clock_);
    QCOMPARE(runner.frame, 1);
    time_->advanceTo(1099, *clock_);
    QCOMPARE(runner.frame, 1);
    time_->advanceTo(1100, *clock_);
    QCOMPARE(runner.frame, 2);
}

void FrameClockTest::timeStandsStillForTheClientsWhilePaused()
{
    FakeRunner runner(*clock_, {100, 100, 100});
    runner.setGoing();
    time_->advanceTo(40, *clock_);
    clock_->setPaused(true);
    QVERIFY(clock_->isPaused());
    QVERIFY(!clock_->isTicking());
    time_->advanceTo(5000, *clock_);
    QCOMPARE(runner.frame, 0);

    clock_->setPaused(false);
    QVERIFY(clock_->isTicking());
    // The frame on show gets the 60 ms it had left when the pause began.
    time_->advanceTo(5059, *clock_);
    QCOMPARE(runner.frame, 0);
    time_->advanceTo(5060, *clock_);
    QCOMPARE(runner.frame, 1);

    // A second pause adds to the first: frame 1 keeps the 60 ms it had left again.
    time_->advanceTo(5100, *clock_);
    clock_->setPaused(true);
    time_->advanceTo(8000, *clock_);
    clock_->setPaused(false);
    time_->advanceTo(8059, *clock_);
    QCOMPARE(runner.frame, 1);
    time_->advanceTo(8060, *clock_);
    QCOMPARE(runner.frame, 2);
}

void FrameClockTest::aClientSetGoingWhilePausedStartsOnReturn()
{
    FakeRunner runner(*clock_, {100, 100});
    clock_->setPaused(true);
    time_->advanceTo(1000, *clock_);
    runner.setGoing();
    QVERIFY(!clock_->isTicking());
    time_->nowMs = 3000;
    clock_->setPaused(false);
    time_->advanceTo(3099, *clock_);
    QCOMPARE(runner.frame, 0);
    time_->advanceTo(3100, *clock_);
    QCOMPARE(runner.frame, 1);
}

// A runner leaves the clock when it stops or goes: the clock must never call it after that.
void FrameClockTest::aStoppedClientIsNeverCalledAgain()
{
    FakeRunner stopped(*clock_, {100, 100});
    FakeRunner going(*clock_, {100, 100});
    stopped.setGoing();
    going.setGoing();
    time_->advanceTo(100, *clock_);
    stopped.stop();
    time_->advanceTo(1000, *clock_);
    QCOMPARE(stopped.framesShown, 1);
    QCOMPARE(going.framesShown, 2);
    going.stop();
    QVERIFY(!clock_->isTicking());
}

// The tests above drive the clock by hand; this one lets its own timer fire, as in the game.
void FrameClockTest::theClockWakesOnItsOwnThroughTheEventLoop()
{
    FakeRunner runner(*clock_, {100, 100});
    runner.setGoing();
    time_->nowMs = 100;
    clock_->setPaused(true); // re-arms the wake-up for a frame already due
    clock_->setPaused(false);
    QCOMPARE(clock_->wakeUpDelay(), 0);
    QTRY_COMPARE(runner.frame, 1);
    QCOMPARE(clock_->wakeUpDelay(), 100);
}

QTEST_GUILESS_MAIN(FrameClockTest)
#include "tst_frameclock.moc"
