// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation/frameclock.h"
#include "platform/animation/gifanimator.h"
#include "platform/animation/windowpause.h"
#include "support/faketime.h"
#include "support/gifbuilder.h"
#include "support/paintrecorder.h"
#include "support/residentmemory.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace tarvenna;
using namespace tarvenna::support;
using Checkpoints = QList<QPair<qint64, int>>; // at this time, this frame is on show

namespace {

// Index 0 is the transparent white background, as in the runners' own pictures.
const ColorTable Colours = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// Frames that cover the whole screen, one per delay (in hundredths of a second).
QByteArray animationFile(const std::vector<int> &delays, QSize screen = {4, 2})
{
    GifBuilder gif;
    gif.screen(screen.width(), screen.height(), Colours).loopCount(1);
    for (size_t i = 0; i < delays.size(); ++i) {
        // Frames take index 1 and 2 in turn, so three delays give red, blue, red and neighbouring
        // frames always differ. Each one is cleared to the background before the next is drawn.
        gif.graphicControl(delays[i], GifBuilder::restoreBackground, 0)
            .image(solidImage(QRect(QPoint(), screen), quint8(1 + i % 2)));
    }
    return gif.trailer().bytes();
}

GifPicture animation(const std::vector<int> &delays, QSize screen = {4, 2})
{
    return GifPicture::decode(animationFile(delays, screen));
}

// A 20 x 10 runner: frame 0 is red on its right half, frame 1 blue on its left quarter;
// everything else is transparent.
GifPicture halfTransparentRunner()
{
    // Both delays are 10 hundredths, so the change falls at 100 ms. Restoring the background
    // matters: without it the red half of frame 0 would still stand beside the blue of frame 1.
    return GifPicture::decode(GifBuilder()
                                  .screen(20, 10, Colours)
                                  .graphicControl(10, GifBuilder::restoreBackground, 0)
                                  .image(solidImage({10, 0, 10, 10}, 1))
                                  .graphicControl(10, GifBuilder::restoreBackground, 0)
                                  .image(solidImage({0, 0, 5, 10}, 2))
                                  .trailer()
                                  .bytes());
}

// Tells how many frames a runner's picture had when the runner was first painted.
class FramesAtFirstPaint : public QObject {
public:
    explicit FramesAtFirstPaint(GifAnimator *runner) : runner_(runner)
    {
        // The filter sees an event before the runner does, so the count is taken before the
        // runner's own paint code can run.
        runner->installEventFilter(this);
    }
    // Empty until a paint arrives, which lets a test tell a runner that was not painted from one
    // painted with some number of frames.
    std::optional<std::size_t> frames;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first paint is recorded; later ones, when the rest of the frames may be there,
        // leave the count as it was.
        if (event->type() == QEvent::Paint && !frames)
            frames = runner_->picture().frames().size();
        // Returning false passes the event on, so watching does not keep the runner from being
        // painted.
        return false;
    }

private:
    GifAnimator *runner_;
};

} // namespace

// Animation time is the fake time, moved by the tests alone. Waiting in the event loop for a
// window or a paint therefore brings no frame nearer its end.
class GifAnimatorTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Timing
    void eachFrameShowsForItsDisplayTimeAndTheLoopNeverEnds_data();
    void eachFrameShowsForItsDisplayTimeAndTheLoopNeverEnds();
    void aPictureOfOneFrameStandsStillWithNoTimer();
    void switchingOffKeepsTheFrameAndSwitchingOnResumesIt();
    void aNewPictureStartsAtFrameZeroTimedByItsOwnDelay();

    // The shared clock, paused by the window
    void theClockPausesWhileItsWindowIsAway_data();
    void theClockPausesWhileItsWindowIsAway();
    void aRunnerSetGoingWhileAwayStartsWhenTheWindowReturns();
    void aRunnerLeavesItsClockWhenItGoes();

    // Loading and size. A picture that fails to load never reaches a runner: the skin tests
    // hold that a refused switch keeps every runner's picture and frame on show.
    void aLoadedFileShowsFromFrameZero();
    void framesToComeAreDecodedAfterTheFirstPaint_data();
    void framesToComeAreDecodedAfterTheFirstPaint();
    void autoSizeTakesThePictureSizeOnlyOnceEnabled_data();
    void autoSizeTakesThePictureSizeOnlyOnceEnabled();

    // Drawing
    void transparentPixelsShowTheLaneAndItsLabels();
    void aRunnerShowsTheLabelsBeneathAsDrawnWithoutIt_data();
    void aRunnerShowsTheLabelsBeneathAsDrawnWithoutIt();
    void aFrameChangeRepaintsOnlyTheRunner_data();
    void aFrameChangeRepaintsOnlyTheRunner();

    // Memory
    void eachFrameIsHeldOnceShownAndPainted_data();
    void eachFrameIsHeldOnceShownAndPainted();

private:
    // Must outlive the clock, which is made from its source: members are destroyed in reverse
    // order, so this one is declared first.
    std::unique_ptr<FakeTime> time_;
    std::unique_ptr<FrameClock> clock_;
};

// Qt Test calls this before each test function and again before each data row, so no row inherits
// a time, a pause or a registered runner from the one before.
void GifAnimatorTest::init()
{
    time_ = std::make_unique<FakeTime>();
    clock_ = std::make_unique<FrameClock>(time_->source());
}

void GifAnimatorTest::eachFrameShowsForItsDisplayTimeAndTheLoopNeverEnds_data()
{
    QTest::addColumn<std::vector<int>>("delays");
    QTest::addColumn<Checkpoints>("checkpoints");
    // The delays become 100, 50 and 50 ms, since 30 ms and 0 are both raised to 50. One round is
    // 200 ms: frame 1 comes at 100, frame 2 at 150 and frame 0 at 200, then the same again up to
    // 400.
    QTest::newRow("100, 50 and 50 ms, round and round") // the file asks for one loop only
        << std::vector<int>{10, 3, 0}
        << Checkpoints{{99, 0},  {100, 1}, {149, 1}, {150, 2}, {199, 2},
                       {200, 0}, {300, 1}, {350, 2}, {400, 0}, {500, 1}};
    QTest::newRow("a delay of 0 shows for 50 ms")
        << std::vector<int>{0, 0} << Checkpoints{{49, 0}, {50, 1}, {100, 0}};
    QTest::newRow("below 50 ms shows for 50 ms")
        << std::vector<int>{1, 4} << Checkpoints{{49, 0}, {50, 1}, {100, 0}};
    // 5000 hundredths are 50 s, cut to 10000 ms. The second frame adds its 50 ms, so frame 0 is
    // back at 10050.
    QTest::newRow("above 10 s shows for 10 s")
        << std::vector<int>{5000, 5} << Checkpoints{{9999, 0}, {10000, 1}, {10050, 0}};
}

void GifAnimatorTest::eachFrameShowsForItsDisplayTimeAndTheLoopNeverEnds()
{
    QFETCH(std::vector<int>, delays);
    QFETCH(Checkpoints, checkpoints);
    GifAnimator runner(*clock_);
    runner.setPicture(animation(delays));
    QCOMPARE(runner.currentFrame(), 0);

    // Checkpoints must rise and must stop at each frame change. A clock that is late shows just
    // one further frame, so a step across two changes would leave the runner a frame behind the
    // table.
    for (const auto &[time, frame] : checkpoints) {
        time_->advanceTo(time, *clock_);
        // A bare comparison would not say which checkpoint failed; the message gives the time,
        // then the frame on show, then the one expected.
        QVERIFY2(runner.currentFrame() == frame,
                 qPrintable(QStringLiteral("at %1 ms frame %2 shows, not %3")
                                .arg(time)
                                .arg(runner.currentFrame())
                                .arg(frame)));
    }
}

void GifAnimatorTest::aPictureOfOneFrameStandsStillWithNoTimer()
{
    GifAnimator runner(*clock_);
    runner.setPicture(animation({10}));
    // Animation is still switched on here: it is the single frame that keeps the runner off the
    // clock, not the switch.
    QVERIFY(runner.animate());
    QVERIFY(!clock_->isTicking());
    time_->advanceTo(1000, *clock_);
    QCOMPARE(runner.currentFrame(), 0);
}

void GifAnimatorTest::switchingOffKeepsTheFrameAndSwitchingOnResumesIt()
{
    GifAnimator runner(*clock_);
    runner.setPicture(animation({10, 10, 10}));
    time_->advanceTo(100, *clock_);
    QCOMPARE(runner.currentFrame(), 1);

    // Frame 1 came at 100, so it has now shown for 20 of its 100 ms.
    time_->advanceTo(120, *clock_);
    runner.setAnimate(false);
    QVERIFY(!clock_->isTicking());
    time_->advanceTo(5000, *clock_);
    QCOMPARE(runner.currentFrame(), 1);

    runner.setAnimate(true);
    QCOMPARE(runner.currentFrame(), 1);
    // Switching on gives the frame its whole 100 ms again, from 5000 to 5100. That differs from a
    // paused clock, where only the 80 ms still left would count.
    time_->advanceTo(5099, *clock_);
    QCOMPARE(runner.currentFrame(), 1);
    time_->advanceTo(5100, *clock_);
    QCOMPARE(runner.currentFrame(), 2);
}

void GifAnimatorTest::aNewPictureStartsAtFrameZeroTimedByItsOwnDelay()
{
    GifAnimator runner(*clock_);
    runner.setPicture(animation({10, 10, 10}));
    // Two steps, because a single leap to 200 would move the runner on by one frame only.
    time_->advanceTo(100, *clock_);
    time_->advanceTo(200, *clock_);
    QCOMPARE(runner.currentFrame(), 2);

    runner.setPicture(animation({20, 5}));
    QCOMPARE(runner.currentFrame(), 0);
    // The new picture was set at 200 and its first delay is 200 ms, so frame 0 lasts until 400.
    // Had the old frame's 100 ms stayed in force, the change would have come at 300 and shown
    // here.
    time_->advanceTo(399, *clock_);
    QCOMPARE(runner.currentFrame(), 0);
    time_->advanceTo(400, *clock_);
    QCOMPARE(runner.currentFrame(), 1);

    // Switched off first, so that setting the picture is tried on a runner that must not register
    // with the clock again.
    runner.setAnimate(false);
    runner.setPicture(animation({10, 10}));
    QCOMPARE(runner.currentFrame(), 0);
    QVERIFY(!clock_->isTicking()); // a finished runner shows its new picture still
}

void GifAnimatorTest::theClockPausesWhileItsWindowIsAway_data()
{
    QTest::addColumn<bool>("minimise"); // or else hide
    QTest::newRow("minimised") << true;
    QTest::newRow("hidden") << false;
}

void GifAnimatorTest::theClockPausesWhileItsWindowIsAway()
{
    QFETCH(bool, minimise);
    QWidget window;
    WindowPause pause(*clock_);
    pause.follow(&window);
    // Following a window takes on its state at once, without waiting for it to be shown or hidden.
    QVERIFY(clock_->isPaused()); // not shown yet
    // The window owns the runner and deletes it at the end of the test, while the clock, a member
    // of the test class, still exists.
    auto *runner = new GifAnimator(*clock_, &window);
    runner->setPicture(animation({10, 10, 10}));
    window.show();
    QVERIFY(!clock_->isPaused());
    QVERIFY(clock_->isTicking());

    time_->advanceTo(40, *clock_);
    // 40 of the first frame's 100 ms are used up at this point.
    minimise ? window.showMinimized() : window.hide();
    QVERIFY(clock_->isPaused());
    QVERIFY(!clock_->isTicking());
    time_->advanceTo(5000, *clock_);
    QCOMPARE(runner->currentFrame(), 0);

    // Serves both rows: it restores a minimised window and shows a hidden one.
    window.showNormal();
    QVERIFY(!clock_->isPaused());
    QVERIFY(clock_->isTicking());
    // The frame on show gets the 60 ms it had left when the window went away.
    time_->advanceTo(5059, *clock_);
    QCOMPARE(runner->currentFrame(), 0);
    time_->advanceTo(5060, *clock_);
    QCOMPARE(runner->currentFrame(), 1);
}

void GifAnimatorTest::aRunnerSetGoingWhileAwayStartsWhenTheWindowReturns()
{
    QWidget window;
    WindowPause pause(*clock_);
    pause.follow(&window);
    auto *runner = new GifAnimator(*clock_, &window);
    // Off before the window is first shown, so the runner has no frame time running when the
    // window goes away.
    runner->setAnimate(false);
    runner->setPicture(animation({10, 10}));
    window.show();
    window.showMinimized();

    time_->advanceTo(1000, *clock_);
    // Switched on at 1000 under a paused clock. The frame's 100 ms start to count at the return at
    // 3000, so the change is due at 3100, not at 1100.
    runner->setAnimate(true);
    QVERIFY(!clock_->isTicking());
    time_->nowMs = 3000;
    window.showNormal();
    time_->advanceTo(3099, *clock_);
    QCOMPARE(runner->currentFrame(), 0);
    time_->advanceTo(3100, *clock_);
    QCOMPARE(runner->currentFrame(), 1);
}

// The clock holds no guarded pointer: a runner that went and stayed registered would be called.
void GifAnimatorTest::aRunnerLeavesItsClockWhenItGoes()
{
    // Held by pointer so that the runner can be destroyed in mid-test and the clock asked about it
    // afterwards.
    auto runner = std::make_unique<GifAnimator>(*clock_);
    runner->setPicture(animation({10, 10}));
    QVERIFY(clock_->isTicking());
    runner.reset();
    QVERIFY(!clock_->isTicking());
}

void GifAnimatorTest::aLoadedFileShowsFromFrameZero()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("1.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(animationFile({10, 10, 10}, {70, 42}));
    // Closing writes out what is still buffered; the file is read back by name below.
    file.close();
    GifAnimator runner(*clock_);
    runner.setPicture(animation({10, 10}));
    runner.enableAutoSize();
    // Brings the first picture to frame 1, so that frame 0 after loading proves a reset and not
    // just an untouched start.
    time_->advanceTo(100, *clock_);

    runner.setPicture(GifPicture::load(file.fileName()));

    // The three values checked here all differ from the earlier state: two frames, frame 1 on show
    // and a picture of 4 x 2.
    QCOMPARE(runner.picture().frames().size(), size_t(3));
    QCOMPARE(runner.currentFrame(), 0);
    QCOMPARE(runner.size(), QSize(70, 42));
    QVERIFY(clock_->isTicking());
}

void GifAnimatorTest::framesToComeAreDecodedAfterTheFirstPaint_data()
{
    QTest::addColumn<bool>("onShow");
    QTest::newRow("on show: after its first paint") << true;
    QTest::newRow("not on show: at the first turn of the event loop") << false;
}

// A picture loaded from its first frame is shown on it, timed as the first of several, and gets
// the rest without a paint to wait for; they are the frames a whole load gives.
void GifAnimatorTest::framesToComeAreDecodedAfterTheFirstPaint()
{
    QFETCH(bool, onShow);
    QTemporaryDir dir;
    QFile file(dir.filePath("1.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(animationFile({10, 20, 30}, {70, 42}));
    file.close();
    const GifPicture whole = GifPicture::load(file.fileName());
    GifAnimator runner(*clock_);
    // Made before the runner is shown, or the first paint could pass unseen.
    const FramesAtFirstPaint watch(&runner);
    if (onShow)
        runner.show();

    runner.setPicture(GifPicture::loadFirstFrame(file.fileName()));

    // Checked before the event loop turns again, while the rest of the frames are still to be
    // decoded.
    QCOMPARE(runner.picture().frames().size(), size_t(1));
    // A picture with one frame normally keeps the clock still; this one already ticks because more
    // frames are to come, so the first frame's time is not lost.
    QVERIFY(clock_->isTicking());
    if (onShow) {
        QVERIFY(QTest::qWaitForWindowExposed(&runner));
        QTRY_VERIFY(watch.frames.has_value());
        // One frame at the first paint shows that decoding the others did not hold that paint up.
        QCOMPARE(*watch.frames, size_t(1));
    }
    // This keeps the event loop turning until the remaining frames have arrived; the fake time
    // stays at 0 meanwhile.
    QTRY_COMPARE(runner.picture().frames().size(), size_t(3));
    QVERIFY(!runner.picture().hasFramesToCome());
    // No paint took place, so the frames cannot have been waiting for one.
    if (!onShow)
        QVERIFY(!watch.frames.has_value());
    for (std::size_t frame = 0; frame < 3; ++frame) {
        QCOMPARE(runner.picture().frames()[frame].image, whole.frames()[frame].image);
        QCOMPARE(runner.picture().frames()[frame].displayMs, whole.frames()[frame].displayMs);
    }
    // Getting the other frames must neither move the runner on nor restart its timing: frame 1 is
    // still due at 100, and frame 2 follows 200 ms later at 300.
    QCOMPARE(runner.currentFrame(), 0);
    time_->advanceTo(99, *clock_);
    QCOMPARE(runner.currentFrame(), 0);
    time_->advanceTo(100, *clock_);
    QCOMPARE(runner.currentFrame(), 1);
    time_->advanceTo(300, *clock_);
    QCOMPARE(runner.currentFrame(), 2);
}

// What is done to the runner once it has its picture and its described size; each data row names
// one.
enum class Change { None, Left, Top, AnimateOff, AnimateOn, Picture };

void GifAnimatorTest::autoSizeTakesThePictureSizeOnlyOnceEnabled_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QSize>("size");
    const QSize described(73, 42);
    // Only the width differs from the described size, 70 against 73, which is enough to tell which
    // of the two the runner has taken.
    const QSize picture(70, 42);
    const QSize newPicture(57, 50);
    QTest::newRow("described size until the window is built") << false << Change::Left << described;
    QTest::newRow("not yet: animation off") << false << Change::AnimateOff << described;
    QTest::newRow("not yet: new picture") << false << Change::Picture << described;
    QTest::newRow("enabling alone changes nothing") << true << Change::None << described;
    QTest::newRow("moved across") << true << Change::Left << picture;
    QTest::newRow("moved down") << true << Change::Top << picture;
    QTest::newRow("animation off") << true << Change::AnimateOff << picture;
    // The one change that leaves the described size alone even after enabling; moving, switching
    // off and a new picture each apply the picture's size.
    QTest::newRow("animation on changes nothing") << true << Change::AnimateOn << described;
    QTest::newRow("new picture") << true << Change::Picture << newPicture;
}

void GifAnimatorTest::autoSizeTakesThePictureSizeOnlyOnceEnabled()
{
    QFETCH(bool, enabled);
    QFETCH(Change, change);
    QFETCH(QSize, size);
    QWidget lane;
    GifAnimator runner(*clock_, &lane);
    // Starts switched off only in the row that switches on, so that the call there is a real
    // change of state.
    runner.setAnimate(change != Change::AnimateOn);
    runner.setPicture(animation({5, 5}, {70, 42}));
    // Set after the picture, so this is the size that must last until a change applies another.
    runner.setGeometry(0, 13, 73, 42);
    if (enabled)
        runner.enableAutoSize();

    switch (change) {
    case Change::None:
        break;
    case Change::Left:
        runner.setLeft(2);
        break;
    case Change::Top:
        runner.setTop(2);
        break;
    case Change::AnimateOff:
        runner.setAnimate(false);
        break;
    case Change::AnimateOn:
        runner.setAnimate(true);
        break;
    case Change::Picture:
        runner.setPicture(animation({5, 5}, {57, 50}));
        break;
    }
    QCOMPARE(runner.size(), size);
}

void GifAnimatorTest::transparentPixelsShowTheLaneAndItsLabels()
{
    QWidget lane;
    lane.resize(100, 50);
    lane.setAutoFillBackground(true);
    lane.setPalette(QPalette(Qt::green));
    auto *label = new QLabel(&lane); // made before the runner, so it lies beneath it
    label->setGeometry(0, 0, 5, 50);
    label->setAutoFillBackground(true);
    label->setPalette(QPalette(Qt::yellow));
    auto *runner = new GifAnimator(*clock_, &lane);
    runner->setPicture(halfTransparentRunner());
    runner->setGeometry(0, 0, 20, 10);

    QImage shot = lane.grab().toImage();
    // The three points cover the cases: x = 2 lies on the label, which is 5 wide, x = 7 on bare
    // lane, and x = 15 on the red half, which starts at 10.
    QCOMPARE(shot.pixelColor(2, 5), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(7, 5), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(15, 5), Red);

    time_->advanceTo(100, *clock_);
    shot = lane.grab().toImage();
    // Blue covers x = 0 to 4, so the label is now hidden at x = 2, while x = 15 shows the lane
    // again because the red of frame 0 is gone.
    QCOMPARE(shot.pixelColor(2, 5), Blue);
    QCOMPARE(shot.pixelColor(7, 5), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(15, 5), QColor(Qt::green));
}

void GifAnimatorTest::aRunnerShowsTheLabelsBeneathAsDrawnWithoutIt_data()
{
    QTest::addColumn<QPoint>("at");       // where the runner stands on the lane
    QTest::addColumn<QRect>("repainted"); // the part of it painted again once shown
    QTest::addColumn<bool>("overText");
    QTest::newRow("at the lane's corner") << QPoint(0, 0) << QRect(0, 0, 20, 10) << false;
    QTest::newRow("over the label's text") << QPoint(33, 18) << QRect(0, 0, 20, 10) << true;
    QTest::newRow("over the text, a part painted again")
        << QPoint(33, 18) << QRect(6, 3, 9, 5) << true;
    // The label's corner at (30, 15) is at (8, 5) within the runner, inside the part painted
    // again, which runs from (5, 2) to (16, 8). The edge between lane and label is thus redrawn
    // too.
    QTest::newRow("across the label's corner, a part painted again")
        << QPoint(22, 10) << QRect(5, 2, 12, 7) << true;
}

// Wholly transparent, the runner shows exactly what the lane shows without it: the label's text
// in its place, whichever part of the runner is painted.
void GifAnimatorTest::aRunnerShowsTheLabelsBeneathAsDrawnWithoutIt()
{
    QFETCH(QPoint, at);
    QFETCH(QRect, repainted);
    QFETCH(bool, overText);
    QWidget lane;
    lane.resize(120, 50);
    lane.setAutoFillBackground(true);
    lane.setPalette(QPalette(Qt::green));
    auto *label = new QLabel(QStringLiteral("88:888"), &lane);
    label->setAutoFillBackground(true);
    label->move(30, 15);
    label->adjustSize();
    const QRect place(at, QSize(20, 10));
    // Taken before the runner exists, as the picture to match. Both shots are converted to one
    // format, so that a difference can only come from the pixels.
    const QImage without = lane.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(place);
    QImage bareLane(place.size(), QImage::Format_RGB32);
    bareLane.fill(Qt::green);
    // Checks the row itself: the label takes over the lane's green, so its text is what sets it
    // apart from a bare lane. Without this, a row meant to lie over text could pass with nothing
    // there to show.
    QCOMPARE(without != bareLane, overText);
    auto *runner = new GifAnimator(*clock_, &lane);
    // A single frame filled with index 0, the transparent one, so anything the runner adds or
    // leaves out beneath it shows as a difference.
    runner->setPicture(GifPicture::decode(GifBuilder()
                                              .screen(20, 10, Colours)
                                              .graphicControl(10, GifBuilder::unspecified, 0)
                                              .image(solidImage({0, 0, 20, 10}, 0))
                                              .trailer()
                                              .bytes()));
    runner->setGeometry(place);
    lane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lane));
    runner->update(repainted);
    // Delivers the update just asked for, so that the part is painted before the screen is read.
    QCoreApplication::sendPostedEvents();

    // Read from the screen, since grabbing the widget would paint it all afresh and hide what the
    // partial repaint left there.
    const QImage shown = lane.screen()
                             ->grabWindow(lane.winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(place);
    QCOMPARE(shown, without);
}

void GifAnimatorTest::aFrameChangeRepaintsOnlyTheRunner_data()
{
    QTest::addColumn<bool>("laneFilled"); // with one solid colour
    QTest::newRow("on a lane Qt paints beneath the runner") << false;
    QTest::newRow("on a lane of one colour, which the runner paints itself") << true;
}

// A frame change must cost the runner's own small area, not a repaint of the whole window; on a
// lane of one colour not even the lane beneath it.
void GifAnimatorTest::aFrameChangeRepaintsOnlyTheRunner()
{
    QFETCH(bool, laneFilled);
    QWidget window;
    window.resize(300, 200);
    auto *lane = new QWidget(&window);
    lane->setGeometry(0, 50, 300, 60);
    // Decides the case: filled, the lane is one solid colour the runner can paint for itself;
    // unfilled, Qt has to paint what lies beneath.
    lane->setAutoFillBackground(laneFilled);
    lane->setPalette(QPalette(Qt::green));
    auto *runner = new GifAnimator(*clock_, lane);
    runner->setPicture(halfTransparentRunner());
    runner->setGeometry(40, 5, 20, 10);
    WindowPause pause(*clock_);
    pause.follow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The recorders are attached only once the window is exposed, to keep the paints of its first
    // showing out of the count.
    PaintRecorder windowPaints(&window);
    PaintRecorder lanePaints(lane);
    PaintRecorder runnerPaints(runner);

    time_->advanceTo(100, *clock_);
    // The frame change only asks for a paint; the paint itself comes through the event loop.
    QTRY_VERIFY(!runnerPaints.painted.isEmpty());

    QCOMPARE(runnerPaints.painted, QRegion(runner->rect()));
    if (laneFilled) {
        QCOMPARE(lanePaints.painted, QRegion());
        QCOMPARE(windowPaints.painted, QRegion());
        return;
    }
    QCOMPARE(lanePaints.painted, QRegion(runner->geometry()));
    // Each region is in its own widget's coordinates: the runner at (40, 5) on a lane at (0, 50)
    // is (40, 55) in the window, still 20 x 10.
    QCOMPARE(windowPaints.painted, QRegion(runner->geometry().translated(lane->pos())));
}

void GifAnimatorTest::eachFrameIsHeldOnceShownAndPainted_data()
{
    QTest::addColumn<bool>("opaque");
    QTest::newRow("opaque frames") << true;
    QTest::newRow("frames with transparent pixels") << false;
}

// Ten frames of 440 × 440 for each of six runners, composed at 4 bytes a pixel: a drawn copy
// beside each composed frame, as a conversion to the screen's opaque format makes, would double
// what a skin holds and what its budget counts.
void GifAnimatorTest::eachFrameIsHeldOnceShownAndPainted()
{
    QFETCH(bool, opaque);
    if (!residentMemoryMeasurable())
        QSKIP("Resident memory cannot be measured here");
    constexpr int Side = 440, Frames = 10, Runners = 6;
    GifBuilder gif;
    gif.screen(Side, Side, Colours);
    // Where the frames leave the top row undrawn, it stays transparent.
    const int top = opaque ? 0 : 1;
    for (int frame = 0; frame < Frames; ++frame)
        gif.image(solidImage(QRect(0, top, Side, Side - top), quint8(1 + frame % 2)));
    const QByteArray file = gif.trailer().bytes();
    // 440 x 440 x 10 x 6 is 11,616,000 pixels, or about 44 MiB at 4 bytes each: enough to stand
    // out from the other memory the process takes up meanwhile.
    const qint64 decodedPixels = qint64(Side) * Side * Frames * Runners;

    // Measured after the file is built, so that its bytes do not count against the runners.
    const qint64 before = residentKiB();
    {
        QWidget lane;
        lane.resize(Side, Side);
        for (int runner = 0; runner < Runners; ++runner) {
            auto *animator = new GifAnimator(*clock_, &lane);
            animator->setPicture(GifPicture::decode(file));
            // Enabling alone leaves the size as it is; the move on the next line is what makes the
            // runner take the picture's size.
            animator->enableAutoSize();
            animator->setLeft(0);
            QCOMPARE(animator->picture().frames().front().opaque, opaque);
        }
        lane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lane));
        // Ten steps for ten frames, each step moving a runner on by one frame at most, and a
        // repaint after each so that any copy made for drawing is already in memory when it is
        // measured.
        for (int frame = 0; frame < Frames; ++frame) {
            time_->advanceTo(time_->nowMs + 100, *clock_);
            lane.repaint();
        }
        // Must stay inside this block: the runners and their frames are freed at its end.
        const qreal bytesPerPixel = qreal(residentKiB() - before) * 1024 / qreal(decodedPixels);
        qInfo("%.2f bytes resident a decoded pixel", bytesPerPixel);
        // One composed copy costs 4 bytes a pixel and a second would make it 8. The half byte
        // allowed above 4 is some 5.5 MiB for the window and everything else.
        QVERIFY2(bytesPerPixel <= 4.5, qPrintable(QString::number(bytesPerPixel)));
    }
}

// Widgets need a full application object, so this test has a main with a GUI, where the clock's
// own test does without.
QTEST_MAIN(GifAnimatorTest)
#include "tst_gifanimator.moc"
