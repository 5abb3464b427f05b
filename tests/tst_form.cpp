// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/controls.h"
#include "game/layout.h"
#include "game/rules.h"
#include "game/texts.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/sound/gamesound.h"
#include "support/boxwatch.h"
#include "support/cueplay.h"
#include "support/gamesupport.h"
#include "support/paintrecorder.h"
#include "support/payout.h"
#include "support/playerinput.h"
#include "support/skinfolder.h"

#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <limits>

using namespace tarvenna;
using namespace tarvenna::support;
using tarvenna::layout::laneIndex;
using tarvenna::rules::NoStake;

namespace {

void typeStake(QComboBox *box, const QString &stake)
{
    typeOver(box->lineEdit(), stake);
}

// The frames each runner's picture had when that runner was first painted.
class FramesAtFirstPaint : public QObject {
public:
    explicit FramesAtFirstPaint(TForm1 &form)
    {
        for (int lane = 1; lane <= 6; ++lane)
            runner(form, lane)->installEventFilter(this);
    }
    QMap<const QObject *, std::size_t> frames;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !frames.contains(watched))
            frames[watched] = static_cast<GifAnimator *>(watched)->picture().frames().size();
        return false;
    }
};

// A race time as the window shows it, in the time separator of the system's language.
QString shownTime(QString time)
{
    return time.replace(u':', rules::timeSeparator(QLocale::system()));
}

void pressStart(FakeGame &game)
{
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
}

// Draws and flushes what the window has been asked to repaint.
void paintPending()
{
    QCoreApplication::sendPostedEvents();
}

// The window's own keys reach it as a player's do: shown, active, with the focus where it starts.
void showForKeys(FakeGame &game)
{
    game.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
}

void pressKey(FakeGame &game, int key)
{
    // Sent where the focus is: a stake box or the skin selector must not swallow the key.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &game.form, Qt::Key(key), Qt::ControlModifier);
}

} // namespace

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowIsFixedAndTitled();
    void aSizeForcedOnTheWindowIsPutBack_data();
    void aSizeForcedOnTheWindowIsPutBack();
    void theWindowIsCentredWithItsCornerOnTheScreen_data();
    void theWindowIsCentredWithItsCornerOnTheScreen();
    void controlsStandWhereDescribed_data();
    void controlsStandWhereDescribed();
    void lanesStackTopDownWithTheirColours_data();
    void lanesStackTopDownWithTheirColours();
    void withinALaneTheRunnerCoversTheLabelsAndTheStakeBoxCoversTheRunner();
    void linesLieAboveTheLanes();
    void fieldStartsIdle();
    void theFirstPaintShowsEachRunnersFirstFrameAndTheRestFollow();
    void focusStartsInTheSkinSelectorAndTabVisitsStakeBoxesOnly();
    void duringARaceTheFocusRestsOnTheWindowAndReturnsToTheStakes();
    void eachSlotIsTheRoomItsControlLeaves_data();
    void eachSlotIsTheRoomItsControlLeaves();
    void theWindowFontIsTheLargestThatFitsEverySlot_data();
    void theWindowFontIsTheLargestThatFitsEverySlot();
    void captionsFitTheirSlots();
    void aRaceCanBePlayedWithTheKeyboardAlone();
    void lookupByNameFoldsOnlyLatinLetters_data();
    void lookupByNameFoldsOnlyLatinLetters();

    void typingAStakeArmsStartAndPlaysTheStakeCueOnEveryKey_data();
    void typingAStakeArmsStartAndPlaysTheStakeCueOnEveryKey();
    void settingABoxFromTheGameFiresNoChange();
    void stakeBoxesCompleteAndNeverGainItems();
    void startRunsTheRaceAndResetsTheField();
    void raceMovesRunnersByTheirStepsAndShowsTimes();
    void timeLabelsShowEveryTimeWholeAndKeepTheirSize();
    void aTickRepaintsOnlyTheSliversOfLaneTheRunnersUncover();
    void theWindowShowsWhatAWholeRepaintDraws();
    void aRunnerFinishesOnlyBeyondTheFinishValue();
    void payoutFollowsThePlaces_data();
    void payoutFollowsThePlaces();
    void runnersCrossingInOneTickRankByLane();
    void onlyTheFirstFinisherIsApplauded();
    void raceWithoutStakesLeavesCreditsAlone();
    void raceEndShowsResultsAndBetsRearms();
    void timesStayUntilTheNextRaceOverwritesThem();
    void creditsMayFallBelowZeroAndThenTheGameEnds();
    void autoSizeAppliesFromTheFirstStart();

    void startPressedThroughAScreenReaderOpensItsBoxAfterwardsAndNeverAnother_data();
    void startPressedThroughAScreenReaderOpensItsBoxAfterwardsAndNeverAnother();
    void badStakeIsRefusedBeforeAnythingIsReset_data();
    void badStakeIsRefusedBeforeAnythingIsReset();
    void winningsAndCreditsNeverWrapAround();
    void creditsPast32BitsCarryIntoTheNextRace();
    void stepsComeFromTheStepSourceAlone();
    void failingSettlementDropsTheRestOfThatTickOnly();

    void newGameKeyStartsAfreshBetweenRaces_data();
    void newGameKeyStartsAfreshBetweenRaces();
    void newGameKeyLeavesARunningRaceAlone();
    void soundKeySilencesEveryCueUntilPressedAgain_data();
    void soundKeySilencesEveryCueUntilPressedAgain();

private:
    // The skin box switches skins for real, so the selector keeps what it was given.
    support::SkinFolder skins_;
};

void FormTest::initTestCase()
{
    QVERIFY(skins_.isValid());
}

void FormTest::windowIsFixedAndTitled()
{
    FakeGame game;
    QCOMPARE(game.form.windowTitle(), QStringLiteral("Тарвенна"));
    QCOMPARE(game.form.size(), QSize(771, 434));
    QCOMPARE(game.form.minimumSize(), QSize(771, 434));
    QCOMPARE(game.form.maximumSize(), QSize(771, 434));
    QVERIFY(game.form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(game.form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(game.form.objectName(), QStringLiteral("Form1"));
}

// Under twm, `xdotool windowsize` made the window 900 × 600: a blank band, and the lines showing
// past the last lane. Either side alone forced is put back as well.
void FormTest::aSizeForcedOnTheWindowIsPutBack_data()
{
    QTest::addColumn<QSize>("forced");
    QTest::newRow("900 × 600") << QSize(900, 600);
    QTest::newRow("771 × 600, the height alone") << QSize(771, 600);
    QTest::newRow("900 × 434, the width alone") << QSize(900, 434);
}

void FormTest::aSizeForcedOnTheWindowIsPutBack()
{
    QFETCH(QSize, forced);
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    game.form.windowHandle()->resize(forced);
    QTRY_COMPARE(game.form.windowHandle()->size(), QSize(771, 434));
    QCOMPARE(game.form.size(), QSize(771, 434));
}

void FormTest::theWindowIsCentredWithItsCornerOnTheScreen_data()
{
    QTest::addColumn<QSize>("frame"); // the window's, with what a window manager draws round it
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("corner");
    const QSize bare(771, 434);
    const QSize framed(775, 465); // by twm: a border of 2 and a title bar of 27
    QTest::newRow("a large screen") << bare << QRect(0, 0, 1920, 1080) << QPoint(574, 323);
    QTest::newRow("a panel on top") << bare << QRect(0, 32, 1920, 1048) << QPoint(574, 339);
    QTest::newRow("a second screen") << bare << QRect(1920, 0, 1280, 1024) << QPoint(2174, 295);
    QTest::newRow("just the window's size") << bare << QRect(0, 0, 771, 434) << QPoint(0, 0);
    QTest::newRow("640 × 480") << bare << QRect(0, 0, 640, 480) << QPoint(0, 23);
    QTest::newRow("320 × 240") << bare << QRect(0, 0, 320, 240) << QPoint(0, 0);
    QTest::newRow("320 × 240 with a panel on the left")
        << bare << QRect(48, 0, 272, 240) << QPoint(48, 0);
    QTest::newRow("a scaled screen to the left of the first")
        << bare << QRect(-640, 100, 640, 360) << QPoint(-640, 100);
    // The frame, not the window alone, is centred, and wholly on a screen it fits on: centred
    // without its title bar it stood 15 px low on 1024 × 768, and fell 8 px off 640 × 480.
    QTest::newRow("framed, 1024 × 768") << framed << QRect(0, 0, 1024, 768) << QPoint(124, 151);
    QTest::newRow("framed, 640 × 480, as high as it fits")
        << framed << QRect(0, 0, 640, 480) << QPoint(0, 7);
    QTest::newRow("framed, a screen lower than the frame")
        << framed << QRect(0, 0, 800, 440) << QPoint(12, 0);
}

void FormTest::theWindowIsCentredWithItsCornerOnTheScreen()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, corner);
    QCOMPARE(layout::placement(frame, available), corner);

    // The window places itself so on the screen it opens on.
    FakeGame game;
    QCOMPARE(game.form.pos(), layout::placement(game.form.frameGeometry().size(),
                                                game.form.screen()->availableGeometry()));
}

void FormTest::controlsStandWhereDescribed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    QTest::newRow("start") << "start" << "Form1" << QPoint(0, 8) << "START" << true;
    QTest::newRow("credits") << "Label1" << "Form1" << QPoint(224, 8) << "1000" << true;
    QTest::newRow("credits title") << "Label2" << "Form1" << QPoint(144, 8) << "Ваши кредиты:" << true;
    QTest::newRow("winnings title") << "Label3" << "Form1" << QPoint(144, 24) << "Выигрышь: " << true;
    QTest::newRow("winnings") << "Label4" << "Form1" << QPoint(216, 24) << "0" << true;
    QTest::newRow("place header") << "Label5" << "Form1" << QPoint(224, 64) << "Позиция" << false;
    QTest::newRow("time header") << "Label6" << "Form1" << QPoint(712, 64) << "Время" << false;
    QTest::newRow("skin title") << "Label7" << "Form1" << QPoint(440, 8) << "Выберите скин:" << true;
    QTest::newRow("skin selector") << "ComboBox1" << "Form1" << QPoint(440, 24) << "Стандартные" << true;
    const int labelRows[] = {20, 28, 20, 30, 30, 30};
    const QPoint runners[] = {{0, 2}, {0, 2}, {0, 7}, {0, 4}, {0, 13}, {0, -5}};
    for (int lane = 1; lane <= 6; ++lane) {
        const QString n = QString::number(lane);
        const QString strip = "Panel" + QString::number(lane + 2);
        const int row = labelRows[lane - 1];
        QTest::addRow("sc%d", lane) << "sc" + n << strip << QPoint(240, row) << "" << true;
        QTest::addRow("l%d", lane) << "l" + n << strip << QPoint(720, row) << "" << true;
        QTest::addRow("i%d", lane) << "i" + n << strip << runners[lane - 1] << "" << true;
        QTest::addRow("cbox%d", lane) << "cbox" + n << strip << QPoint(320, 16) << NoStake << true;
    }
}

void FormTest::controlsStandWhereDescribed()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    FakeGame game;
    game.form.show();
    auto *widget = control<QWidget>(game.form, name);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), position);
    QCOMPARE(widget->isVisible(), shown);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *box = qobject_cast<QComboBox *>(widget))
        QCOMPARE(box->currentText(), text);
    else if (auto *button = qobject_cast<QToolButton *>(widget))
        QCOMPARE(button->text(), text);
}

void FormTest::lanesStackTopDownWithTheirColours_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QColor>("colour");

    const QPalette system = QApplication::palette();
    QTest::newRow("lane 1") << 1 << QRect(0, 90, 771, 58) << QColor(255, 255, 0);
    QTest::newRow("lane 2") << 2 << QRect(0, 148, 771, 58) << QColor(128, 0, 0);
    QTest::newRow("lane 3") << 3 << QRect(0, 206, 771, 58) << system.color(QPalette::Active, QPalette::Highlight);
    QTest::newRow("lane 4") << 4 << QRect(0, 264, 771, 54) << QColor(255, 0, 0);
    QTest::newRow("lane 5") << 5 << QRect(0, 318, 771, 58) << QColor(0, 255, 0);
    QTest::newRow("lane 6") << 6 << QRect(0, 376, 771, 58) << system.color(QPalette::Active, QPalette::Base);
}

void FormTest::lanesStackTopDownWithTheirColours()
{
    QFETCH(int, lane);
    QFETCH(QRect, geometry);
    QFETCH(QColor, colour);

    FakeGame game;
    game.form.show();
    auto *strip = control<QFrame>(game.form, "Panel" + QString::number(lane + 2));
    QCOMPARE(strip->geometry(), geometry);
    QCOMPARE(strip->palette().color(QPalette::Window), colour);
    // What the player sees: the lane's colour at a spot no control covers.
    const QImage shot = game.form.grab().toImage();
    QCOMPARE(shot.pixelColor(strip->x() + 150, strip->y() + 5), colour);
}

void FormTest::withinALaneTheRunnerCoversTheLabelsAndTheStakeBoxCoversTheRunner()
{
    FakeGame game;
    for (int lane = 1; lane <= 6; ++lane) {
        const QString n = QString::number(lane);
        QStringList order;
        for (QObject *child : control<QFrame>(game.form, "Panel" + QString::number(lane + 2))->children())
            order << child->objectName();
        QCOMPARE(order, (QStringList{"sc" + n, "l" + n, "i" + n, "cbox" + n}));
    }
}

void FormTest::linesLieAboveTheLanes()
{
    FakeGame game;
    QStringList widgets;
    for (QObject *child : game.form.children())
        if (child->isWidgetType())
            widgets << child->objectName();
    QCOMPARE(widgets, (QStringList{"start", "Label1", "Label2", "Label3", "Label4", "Label5",
                                   "Label6", "Label7", "ComboBox1", "Panel3", "Panel4", "Panel5",
                                   "Panel6", "Panel7", "Panel8", "Panel2", "Panel1"}));
    QCOMPARE(control<QFrame>(game.form, "Panel2")->geometry(), QRect(72, 89, 3, 354));
    QCOMPARE(control<QFrame>(game.form, "Panel1")->geometry(), QRect(635, 89, 3, 354));
    QCOMPARE(control<QFrame>(game.form, "Panel2")->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(control<QFrame>(game.form, "Panel1")->palette().color(QPalette::Window), QColor(Qt::red));

    game.form.show();
    const QImage shot = game.form.grab().toImage();
    QCOMPARE(shot.pixelColor(636, 120), QColor(Qt::red)); // the finish line's middle column
    QCOMPARE(shot.pixelColor(73, 120), QColor(Qt::black)); // the start line over lane 1
}

// The standard runners are shown on their first frames, each timed as one of its picture's; the
// frames after the first are decoded only once the window has painted, and then come all.
void FormTest::theFirstPaintShowsEachRunnersFirstFrameAndTheRestFollow()
{
    FakeGame game;
    const FramesAtFirstPaint watch(game.form);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(runner(game.form, lane)->picture().frames().size(), size_t(1));
        QVERIFY(runner(game.form, lane)->picture().hasFramesToCome());
    }
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    QTRY_COMPARE(watch.frames.size(), 6);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(watch.frames.value(runner(game.form, lane)), size_t(1));
        const GifPicture whole = GifPicture::load(":/runners/" + QString::number(lane) + ".gif");
        QVERIFY(whole.frames().size() > 1);
        QTRY_COMPARE(runner(game.form, lane)->picture().frames().size(), whole.frames().size());
        for (std::size_t frame = 0; frame < whole.frames().size(); ++frame)
            QCOMPARE(runner(game.form, lane)->picture().frames()[frame].image,
                     whole.frames()[frame].image);
    }
}

void FormTest::fieldStartsIdle()
{
    FakeGame game;
    TForm1 &form = game.form;
    QVERIFY(!control<QToolButton>(form, "start")->isEnabled());
    QCOMPARE(control<QToolButton>(form, "start")->focusPolicy(), Qt::NoFocus);
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    QCOMPARE(control<QTimer>(form, "Timer1")->interval(), 100);
    QCOMPARE(form.race().finishCount, 0);
    QCOMPARE(form.race().raceWinnings, 0);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(stakeBox(form, lane)->currentIndex(), -1);
        QCOMPARE(stakeBox(form, lane)->count(), 3);
        QCOMPARE(runner(form, lane)->left(), 0);
        QVERIFY(runner(form, lane)->animate());
        QCOMPARE(runner(form, lane)->currentFrame(), 0);
    }
    auto *skinSelector = control<DropDownBox>(form, "ComboBox1");
    QStringList items;
    for (int item = 0; item < skinSelector->count(); ++item)
        items << skinSelector->itemText(item);
    QCOMPARE(items, skins::names());
    QVERIFY(items.contains(QStringLiteral("Машинки")));
    QVERIFY(game.cues.played.isEmpty());
}

void FormTest::focusStartsInTheSkinSelectorAndTabVisitsStakeBoxesOnly()
{
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ComboBox1"));

    QStringList visited;
    for (int press = 0; press < 7; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"cbox1", "cbox2", "cbox3", "cbox4", "cbox5", "cbox6", "ComboBox1"}));

    // While the boxes are hidden for a race, Tab stays in the skin selector.
    typeStake(stakeBox(game.form, 1), "50");
    pressStart(game);
    control<DropDownBox>(game.form, "ComboBox1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ComboBox1"));
}

// Digits typed while waiting for the runners once replaced the skin's name ("259" stayed there).
void FormTest::duringARaceTheFocusRestsOnTheWindowAndReturnsToTheStakes()
{
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    typeStake(stakeBox(game.form, 3), "50");
    pressStart(game);
    QCOMPARE(QApplication::focusWidget(), &game.form);
    QVERIFY(!control<DropDownBox>(game.form, "ComboBox1")->lineEdit()->hasSelectedText());
    typeText(&game.form, "259");
    QTest::keyClick(&game.form, Qt::Key_Delete);
    QCOMPARE(control<DropDownBox>(game.form, "ComboBox1")->currentText(), QStringLiteral("Стандартные"));
    QCOMPARE(QApplication::focusWidget(), &game.form);

    // Tab still reaches the selector, and only it.
    QTest::keyClick(&game.form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<DropDownBox>(game.form, "ComboBox1"));
    runRace(game);
    QCOMPARE(QApplication::focusWidget(), control<DropDownBox>(game.form, "ComboBox1")); // the race's end leaves it

    // "Ставки" shows the boxes and gives the first of them the focus, ready to be typed over.
    pressStart(game);
    QCOMPARE(control<QToolButton>(game.form, "start")->text(), QStringLiteral("START"));
    QCOMPARE(QApplication::focusWidget(), stakeBox(game.form, 1));
    QCOMPARE(stakeBox(game.form, 1)->lineEdit()->selectedText(), NoStake);

    // A race started from the selector leaves it too.
    typeStake(stakeBox(game.form, 1), "100");
    control<DropDownBox>(game.form, "ComboBox1")->setFocus(Qt::TabFocusReason);
    pressStart(game);
    QCOMPARE(QApplication::focusWidget(), &game.form);
    QVERIFY(!control<DropDownBox>(game.form, "ComboBox1")->lineEdit()->hasSelectedText());
}

void FormTest::eachSlotIsTheRoomItsControlLeaves_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("room");
    QTest::newRow("credits caption, up to the credits") << texts::CreditsCaption << QSize(80, 16);
    QTest::newRow("winnings caption, up to the winnings")
        << texts::WinningsCaption << QSize(72, 16);
    QTest::newRow("skin caption, up to the window's edge") << texts::SkinCaption << QSize(331, 16);
    QTest::newRow("time header, up to the window's edge") << texts::TimeHeader << QSize(59, 16);
    // Lane 4 leaves its labels 24 pixels below their row, the others 28 or more.
    QTest::newRow("a race time, in the tightest lane") << QStringLiteral("00:000") << QSize(51, 24);
    QTest::newRow("START, inside the button") << texts::StartCaption << QSize(97, 22);
    QTest::newRow("Ставки, inside the button") << texts::BetsCaption << QSize(97, 22);
    QTest::newRow("no stake, inside a stake box") << NoStake << QSize(113, 21);
    for (const QString &skin : skins::names())
        QTest::addRow("%s, inside the skin selector", qPrintable(skin)) << skin << QSize(149, 21);
}

void FormTest::eachSlotIsTheRoomItsControlLeaves()
{
    QFETCH(QString, text);
    QFETCH(QSize, room);
    QList<QSize> rooms; // the room of each slot for the text: one
    for (const layout::TextSlot &slot : layout::textSlots(skins::names())) {
        if (slot.text == text)
            rooms << QSize(slot.width, slot.height);
    }
    QCOMPARE(rooms, QList<QSize>{room});
}

void FormTest::theWindowFontIsTheLargestThatFitsEverySlot_data()
{
    // How much narrower and lower than the text at the largest size its slot is, in pixels.
    QTest::addColumn<int>("narrower");
    QTest::addColumn<int>("lower");
    QTest::newRow("room to spare") << -10 << -10;
    QTest::newRow("a slot just as large as the text") << 0 << 0;
    QTest::newRow("a slot narrower than the text") << 1 << -10;
    QTest::newRow("a slot lower than the font's line") << -10 << 1;
}

void FormTest::theWindowFontIsTheLargestThatFitsEverySlot()
{
    QFETCH(int, narrower);
    QFETCH(int, lower);
    const QString text = texts::CreditsCaption;
    const QFont largest = controls::windowFont({{text, 10000, 10000}});
    const QSize whole = QFontMetrics(largest).size(Qt::TextSingleLine, text);
    const layout::TextSlot slot{text, whole.width() - narrower, whole.height() - lower};

    const QFont font = controls::windowFont({slot});
    const QSize size = QFontMetrics(font).size(Qt::TextSingleLine, text);
    QVERIFY(size.width() <= slot.width);
    QVERIFY(size.height() <= slot.height);
    QCOMPARE(font.pixelSize() < largest.pixelSize(), narrower > 0 || lower > 0);
}

// Whatever family the system gives for the window's font, every caption, number and stake stays
// whole and apart. The test also runs with the Liberation fonts rejected (see CMakeLists.txt),
// once with DejaVu Sans standing in, once with Nimbus Sans: under DejaVu Sans, wider, "Ваши
// кредиты:" once ran into the credits, 1000 reading ")00".
void FormTest::captionsFitTheirSlots()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    TForm1 &form = game.form;
    const QString family = QFontInfo(form.font()).family();
    qInfo("The window's font: %s", qPrintable(family));
    if (qEnvironmentVariableIsSet("TARVENNA_LIBERATION_REJECTED"))
        QVERIFY2(!family.startsWith(QStringLiteral("Liberation")), qPrintable(family));
    form.show();
    const auto placed = [&form](const char *name) {
        return control<QLabel>(form, name)->geometry();
    };
    QVERIFY(placed("Label2").right() < placed("Label1").x());
    QVERIFY(placed("Label3").right() < placed("Label4").x());
    QVERIFY(placed("Label7").bottom() < control<DropDownBox>(form, "ComboBox1")->y());
    QVERIFY(placed("Label2").bottom() < placed("Label3").y());
    QVERIFY(placed("Label1").bottom() < placed("Label4").y());
    QVERIFY(placed("Label4").right() < placed("Label7").x());

    // The boxes show their texts whole, with nothing scrolled out of sight.
    const QList<QComboBox *> boxes = {control<DropDownBox>(form, "ComboBox1"), stakeBox(form, 1)};
    for (QComboBox *box : boxes) {
        QLineEdit *edit = box->lineEdit();
        edit->end(false);
        QCOMPARE(edit->cursorPositionAt({edit->contentsRect().left() + 1, edit->height() / 2}), 0);
    }

    // A race's places and times, and the column headers, stay inside the window.
    typeStake(stakeBox(form, 2), "200");
    pressStart(game);
    runRace(game);
    QVERIFY(control<QLabel>(form, "Label6")->isVisible());
    QVERIFY(placed("Label6").right() < form.width());
    for (int lane = 1; lane <= 6; ++lane) {
        QVERIFY(timeLabel(form, lane)->geometry().right() < form.width());
        QVERIFY(timeLabel(form, lane)->geometry().bottom() < strip(form, lane)->height());
        QVERIFY(placeLabel(form, lane)->geometry().right() < 320); // the stake box's edge
    }
    QCOMPARE(control<QLabel>(form, "Label1")->text(),
             QString::number(1000 + expectedPayout(place(form, 2), 200)));
    QVERIFY(placed("Label2").right() < placed("Label1").x());
}

void FormTest::aRaceCanBePlayedWithTheKeyboardAlone()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    game.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    QTRY_VERIFY(control<DropDownBox>(game.form, "ComboBox1")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QApplication::focusWidget(), "200"); // focus is in lane 2's box
    QCOMPARE(stakeBox(game.form, 2)->currentText(), QStringLiteral("200"));
    QVERIFY(control<QToolButton>(game.form, "start")->toolTip().contains(QStringLiteral("F5")));

    QVERIFY(control<QToolButton>(game.form, "start")->isEnabled());
    QTest::keyClick(&game.form, Qt::Key_F5);
    QTRY_VERIFY(control<QTimer>(game.form, "Timer1")->isActive()); // the shortcut clicks the button as the mouse does
    runRace(game);
    QCOMPARE(place(game.form, 2), QStringLiteral("3"));
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(),
             QString::number(1000 + expectedPayout("3", 200)));

    // The key outlives the button's caption changes: "Ставки", then START again.
    QTest::keyClick(&game.form, Qt::Key_F5);
    QTRY_COMPARE(control<QToolButton>(game.form, "start")->text(), QStringLiteral("START"));
    QTest::keyClick(&game.form, Qt::Key_F5);
    QTRY_VERIFY(control<QTimer>(game.form, "Timer1")->isActive());
}

void FormTest::lookupByNameFoldsOnlyLatinLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");

    QTest::newRow("exact") << "cbox3" << "cbox3";
    QTest::newRow("upper case") << "CBOX3" << "cbox3";
    QTest::newRow("mixed case") << "Sc6" << "sc6";
    QTest::newRow("runner") << "I2" << "i2";
    QTest::newRow("no lane 7") << "cbox7" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("cyrillic look-alike") << QString::fromUtf8("сbox1") << "";
}

void FormTest::lookupByNameFoldsOnlyLatinLetters()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    FakeGame game;
    QObject *result = ComponentIndex(&game.form).find(name);
    QCOMPARE(result ? result->objectName() : QString(), found);
}

void FormTest::typingAStakeArmsStartAndPlaysTheStakeCueOnEveryKey_data()
{
    QTest::addColumn<int>("lane"); // the only lane staked on: every box is wired on its own
    for (int lane = 1; lane <= 6; ++lane)
        QTest::addRow("lane %d", lane) << lane;
}

void FormTest::typingAStakeArmsStartAndPlaysTheStakeCueOnEveryKey()
{
    QFETCH(int, lane);
    FakeGame game;
    typeStake(stakeBox(game.form, lane), "100");
    QVERIFY(control<QToolButton>(game.form, "start")->isEnabled());
    QCOMPARE(stakeBox(game.form, lane)->currentText(), QStringLiteral("100"));
    QCOMPARE(game.cues.played, QStringList(3, cuePath(Cue::Stake)));

    QTest::keyClick(stakeBox(game.form, lane)->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(game.cues.played.size(), 4);
}

void FormTest::settingABoxFromTheGameFiresNoChange()
{
    FakeGame game;
    stakeBox(game.form, 2)->setEditText("200");
    control<DropDownBox>(game.form, "ComboBox1")->setEditText("Машинки");
    QVERIFY(!control<QToolButton>(game.form, "start")->isEnabled());
    QVERIFY(game.cues.played.isEmpty());
    QVERIFY(game.dialogs.errors.isEmpty());
}

void FormTest::stakeBoxesCompleteAndNeverGainItems()
{
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    QComboBox *box = stakeBox(game.form, 1);
    box->setFocus(); // completion works where the player types
    typeStake(box, "1");
    QCOMPARE(box->currentText(), QStringLiteral("100")); // completed inline
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    typeStake(box, "75");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("50"));
    QCOMPARE(box->itemText(2), QStringLiteral("200"));

    QComboBox *skins = control<DropDownBox>(game.form, "ComboBox1");
    skins->setFocus();
    typeOver(skins->lineEdit(), QStringLiteral("маш"));
    QCOMPARE(skins->currentText().toLower(), QStringLiteral("машинки"));
    QTest::keyClick(skins->lineEdit(), Qt::Key_Return);
    QCOMPARE(skins->count(), 2);
}

void FormTest::startRunsTheRaceAndResetsTheField()
{
    FakeGame game;
    typeStake(stakeBox(game.form, 3), "100");
    game.cues.played.clear();
    pressStart(game);

    TForm1 &form = game.form;
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
    QVERIFY(!control<QToolButton>(form, "start")->isEnabled());
    QCOMPARE(control<QToolButton>(form, "start")->text(), QStringLiteral("START"));
    QCOMPARE(game.cues.played, QStringList{cuePath(Cue::Start)});
    for (int lane = 1; lane <= 6; ++lane)
        QVERIFY(!stakeBox(form, lane)->isVisibleTo(&form));
    QCOMPARE(stakeBox(form, 3)->currentText(), QStringLiteral("100"));
    QVERIFY(game.dialogs.messages.isEmpty());
}

void FormTest::raceMovesRunnersByTheirStepsAndShowsTimes()
{
    FakeGame game({2, 4, 6, 2, 4, 6});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    game.nowMs = 5000;
    pressStart(game);

    game.nowMs += 107;
    game.form.Timer1Timer();
    game.nowMs += 3000;
    game.form.Timer1Timer();
    const int expected[] = {4, 8, 12, 4, 8, 12};
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(runner(game.form, lane)->left(), expected[lane - 1]);
        QCOMPARE(control<QLabel>(game.form, "l" + QString::number(lane))->text(),
                 shownTime("03:107"));
        QVERIFY(runner(game.form, lane)->animate());
        QCOMPARE(place(game.form, lane), QString());
    }
}

// A runner paints its lane's colour beneath itself: a tick repaints of each lane only the strip
// its runner uncovered, never the part beneath the runner.
void FormTest::aTickRepaintsOnlyTheSliversOfLaneTheRunnersUncover()
{
    const std::vector<int> steps = {2, 4, 6, 6, 4, 2};
    FakeGame game(steps);
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    typeStake(stakeBox(game.form, 1), "50");
    pressStart(game);
    std::vector<std::unique_ptr<PaintRecorder>> lanes;
    for (int lane = 1; lane <= 6; ++lane)
        lanes.push_back(std::make_unique<PaintRecorder>(strip(game.form, lane)));

    for (int tick = 1; tick <= 30; ++tick) {
        paintPending();
        std::vector<QRect> before;
        for (int lane = 1; lane <= 6; ++lane) {
            lanes[laneIndex(lane)]->painted = {};
            before.push_back(runner(game.form, lane)->geometry());
        }
        runTicks(game, 1);
        paintPending();
        for (int lane = 1; lane <= 6; ++lane) {
            QFrame *lanesStrip = strip(game.form, lane);
            const QRect uncovered(before[laneIndex(lane)].topLeft(),
                                  QSize(steps[laneIndex(lane)], before[laneIndex(lane)].height()));
            // The start line lies above the lanes and hides what it covers of them.
            const QRect startLine = control<QFrame>(game.form, "Panel2")->geometry().translated(-lanesStrip->pos());
            QCOMPARE(lanes[laneIndex(lane)]->painted,
                     QRegion(uncovered & lanesStrip->rect()) - QRegion(startLine));
        }
    }
}

// Moves blit what was drawn before; wherever a runner goes, over its lane's labels or not, what
// the window holds must be what drawing it whole would give.
void FormTest::theWindowShowsWhatAWholeRepaintDraws()
{
#ifdef Q_OS_WIN
    QSKIP("Under Wine the window's repaint after a move lands an event round later than the "
          "posted events this sends reach, so the screen is grabbed before it");
#endif
    FakeGame game({2, 4, 6, 6, 4, 2});
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    const auto shown = [&game] {
        paintPending();
        return game.form.screen()
            ->grabWindow(game.form.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto whole = [&game] {
        return game.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    typeStake(stakeBox(game.form, 1), "50");
    pressStart(game);
    while (control<QTimer>(game.form, "Timer1")->isActive()) {
        runTicks(game, 1);
        QCOMPARE(shown(), whole());
    }
    // The places now show; each runner crosses its place label, a few pixels at a time, and its
    // time.
    for (int left : {200, 204, 210, 236, 250, 690, 694, 700}) {
        for (int lane = 1; lane <= 6; ++lane)
            runner(game.form, lane)->setLeft(left + lane);
        QCOMPARE(shown(), whole());
    }
}

// A time label takes its size once, at its first time, so that each tick only repaints it: every
// later time must still show whole, as in a label sized to it, and the label keep its place.
void FormTest::timeLabelsShowEveryTimeWholeAndKeepTheirSize()
{
    FakeGame game({2, 2, 2, 2, 2, 2});
    game.form.show();
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    auto *time = control<QLabel>(game.form, QStringLiteral("l1"));
    game.nowMs += 100;
    game.form.Timer1Timer();
    const QSize first = time->size();
    // Each tick 11.111 s on: every position of "ss:zzz" runs through many digits.
    for (int tick = 1; tick <= 60; ++tick) {
        game.nowMs += 11111;
        game.form.Timer1Timer();
        QCOMPARE(time->pos(), QPoint(720, 20));
        QCOMPARE(time->size(), first);
        QVERIFY2(time->width() >= time->sizeHint().width(), qPrintable(time->text()));
        QCOMPARE(time->height(), time->sizeHint().height());
    }
}

void FormTest::aRunnerFinishesOnlyBeyondTheFinishValue()
{
    FakeGame game({6, 6, 6, 6, 6, 6});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    for (int tick = 0; tick < 104; ++tick)
        game.form.Timer1Timer();
    QCOMPARE(runner(game.form, 1)->left(), 624); // still racing below 625
    QVERIFY(runner(game.form, 1)->animate());
    QCOMPARE(game.form.race().finishCount, 0);

    game.form.Timer1Timer();
    QCOMPARE(runner(game.form, 1)->left(), 630);
    QVERIFY(!runner(game.form, 1)->animate());
    QCOMPARE(game.form.race().finishCount, 6);
    game.form.Timer1Timer(); // a finished runner never moves again
    QCOMPARE(runner(game.form, 1)->left(), 630);
}

void FormTest::payoutFollowsThePlaces_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QStringList>("stakes");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<qint64>("winnings");

    const QStringList all200(6, QStringLiteral("200"));
    QTest::newRow("200 on every lane")
        << QList<int>{6, 4, 2, 6, 4, 2} << all200 << QStringList{"1", "3", "5", "2", "4", "6"}
        << qint64(600);
    QTest::newRow("200 on every lane, another order")
        << QList<int>{2, 2, 4, 4, 6, 6} << all200 << QStringList{"5", "6", "3", "4", "1", "2"}
        << qint64(600);
    QTest::newRow("first pays three times")
        << QList<int>{6, 2, 2, 2, 2, 2} << QStringList{"50", NoStake, NoStake, NoStake, NoStake, NoStake}
        << QStringList{"1", "2", "3", "4", "5", "6"} << qint64(150);
    QTest::newRow("second pays twice")
        << QList<int>{6, 4, 2, 2, 2, 2} << QStringList{NoStake, "100", NoStake, NoStake, NoStake, NoStake}
        << QStringList{"1", "2", "3", "4", "5", "6"} << qint64(200);
    QTest::newRow("third pays once")
        << QList<int>{6, 4, 4, 2, 2, 2} << QStringList{NoStake, NoStake, "100", NoStake, NoStake, NoStake}
        << QStringList{"1", "2", "3", "4", "5", "6"} << qint64(100);
    QTest::newRow("fourth to sixth lose the stake")
        << QList<int>{6, 6, 6, 2, 2, 2} << QStringList{NoStake, NoStake, NoStake, "50", "100", "200"}
        << QStringList{"1", "2", "3", "4", "5", "6"} << qint64(-350);
    QTest::newRow("a negative stake that wins costs three times")
        << QList<int>{6, 2, 2, 2, 2, 2} << QStringList{"-100", NoStake, NoStake, NoStake, NoStake, NoStake}
        << QStringList{"1", "2", "3", "4", "5", "6"} << qint64(-300);
    QTest::newRow("hexadecimal stakes")
        << QList<int>{6, 4, 2, 2, 2, 2} << QStringList{"$10", "0x10", NoStake, NoStake, NoStake, " x10"}
        << QStringList{"1", "2", "3", "4", "5", "6"} << qint64(48 + 32 - 16);
}

void FormTest::payoutFollowsThePlaces()
{
    QFETCH(QList<int>, steps);
    QFETCH(QStringList, stakes);
    QFETCH(QStringList, places);
    QFETCH(qint64, winnings);

    FakeGame game(std::vector<int>(steps.begin(), steps.end()));
    for (int lane = 1; lane <= 6; ++lane)
        if (stakes[lane - 1] != NoStake)
            typeStake(stakeBox(game.form, lane), stakes[lane - 1]);
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    runRace(game);

    for (int lane = 1; lane <= 6; ++lane)
        QCOMPARE(place(game.form, lane), places[lane - 1]);
    QCOMPARE(game.form.race().raceWinnings, winnings);
    QCOMPARE(control<QLabel>(game.form, "Label4")->text(), QString::number(winnings));
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(), QString::number(1000 + winnings));
    QVERIFY(game.dialogs.errors.isEmpty());
}

void FormTest::runnersCrossingInOneTickRankByLane()
{
    FakeGame game({2, 6, 2, 6, 2, 6});
    typeStake(stakeBox(game.form, 2), "100");
    typeStake(stakeBox(game.form, 4), "100");
    typeStake(stakeBox(game.form, 6), "100");
    pressStart(game);
    for (int tick = 0; tick < 105; ++tick)
        game.form.Timer1Timer();

    // Lanes 2, 4 and 6 crossed in the same tick: lane order decides, and all three are settled.
    QCOMPARE(place(game.form, 2), QStringLiteral("1"));
    QCOMPARE(place(game.form, 4), QStringLiteral("2"));
    QCOMPARE(place(game.form, 6), QStringLiteral("3"));
    QCOMPARE(game.form.race().raceWinnings,
             expectedPayout("1", 100) + expectedPayout("2", 100) + expectedPayout("3", 100));
    for (int lane : {2, 4, 6})
        QCOMPARE(stakeBox(game.form, lane)->currentText(), NoStake);
}

void FormTest::onlyTheFirstFinisherIsApplauded()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    runRace(game);
    QCOMPARE(game.cues.played, (QStringList{cuePath(Cue::Start), cuePath(Cue::FirstFinisher)}));
}

void FormTest::raceWithoutStakesLeavesCreditsAlone()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    QVERIFY(runRace(game) > 0);
    QCOMPARE(control<QLabel>(game.form, "Label4")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(), QStringLiteral("1000"));
    QCOMPARE(game.form.race().creditTotal, 1000);
}

void FormTest::raceEndShowsResultsAndBetsRearms()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    typeStake(stakeBox(game.form, 3), "100");
    pressStart(game);
    runRace(game);

    TForm1 &form = game.form;
    game.form.show();
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    QCOMPARE(control<QToolButton>(form, "start")->text(), texts::BetsCaption);
    QVERIFY(control<QToolButton>(form, "start")->isEnabled());
    QVERIFY(control<QLabel>(form, "Label5")->isVisible());
    QVERIFY(control<QLabel>(form, "Label6")->isVisible());
    for (int lane = 1; lane <= 6; ++lane) {
        QVERIFY(!stakeBox(form, lane)->isVisible());
        QCOMPARE(stakeBox(form, lane)->currentText(), NoStake);
        QVERIFY(!runner(form, lane)->animate());
    }

    game.cues.played.clear();
    pressStart(game); // "Ставки": back to the stakes, no race yet
    QCOMPARE(control<QToolButton>(form, "start")->text(), QStringLiteral("START"));
    QVERIFY(control<QToolButton>(form, "start")->isEnabled());
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    QVERIFY(game.cues.played.isEmpty());
    QVERIFY(!control<QLabel>(form, "Label5")->isVisible());
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("0"));
    for (int lane = 1; lane <= 6; ++lane) {
        QVERIFY(stakeBox(form, lane)->isVisible());
        QCOMPARE(runner(form, lane)->left(), 0);
        QVERIFY(runner(form, lane)->animate());
        QCOMPARE(place(form, lane), QString());
    }

    pressStart(game); // armed: a race with no stakes at all
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
}

void FormTest::timesStayUntilTheNextRaceOverwritesThem()
{
    FakeGame game({6, 6, 6, 6, 6, 6});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    runRace(game);
    const QString lastTime = timeLabel(game.form, 4)->text();
    QCOMPARE(lastTime, shownTime("10:500"));

    pressStart(game); // "Ставки"
    QCOMPARE(timeLabel(game.form, 4)->text(), lastTime);
    pressStart(game); // START
    QCOMPARE(timeLabel(game.form, 4)->text(), lastTime);
    game.nowMs += 100;
    game.form.Timer1Timer();
    QCOMPARE(timeLabel(game.form, 4)->text(), shownTime("00:100"));
}

void FormTest::creditsMayFallBelowZeroAndThenTheGameEnds()
{
    FakeGame game({2, 4, 4, 4, 4, 6});
    typeStake(stakeBox(game.form, 1), "1001"); // stakes are not limited by the credits
    pressStart(game);
    runRace(game);
    QCOMPARE(place(game.form, 1), QStringLiteral("6"));
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(), QStringLiteral("-1"));
    QVERIFY(game.dialogs.messages.isEmpty());

    pressStart(game); // "Ставки" with no credits left
    TForm1 &form = game.form;
    QCOMPARE(game.dialogs.messages, QStringList{texts::OutOfCredits}); // once, not twice
    QCOMPARE(control<QToolButton>(form, "start")->text(), QStringLiteral("START"));
    QVERIFY(!control<QToolButton>(form, "start")->isEnabled());
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    for (int lane = 1; lane <= 6; ++lane)
        QVERIFY(!stakeBox(form, lane)->isVisibleTo(&form));

    // No way out: typing is impossible in hidden boxes, and START stays off.
    QTest::mouseClick(control<QToolButton>(form, "start"), Qt::LeftButton);
    QCOMPARE(game.dialogs.messages.size(), 1);
}

void FormTest::autoSizeAppliesFromTheFirstStart()
{
    FakeGame game;
    QCOMPARE(runner(game.form, 5)->size(), QSize(73, 42)); // as described, until moved
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    QCOMPARE(runner(game.form, 5)->size(), QSize(70, 42)); // its picture's size
}

// A screen reader presses START through its action whatever is open. The press is answered before
// its box opens, and while the box is open no further press reaches START: each once opened
// another box inside the last.
void FormTest::startPressedThroughAScreenReaderOpensItsBoxAfterwardsAndNeverAnother_data()
{
    QTest::addColumn<QString>("stake");
    QTest::addColumn<bool>("afterARace"); // pressed as "Ставки" with the credits spent
    QTest::addColumn<QString>("boxText");
    QTest::newRow("a bad stake") << "abc" << false << "'abc' is not a valid integer value.";
    QTest::newRow("the credits spent") << "50" << true << texts::OutOfCredits;
}

void FormTest::startPressedThroughAScreenReaderOpensItsBoxAfterwardsAndNeverAnother()
{
    QFETCH(QString, stake);
    QFETCH(bool, afterARace);
    QFETCH(QString, boxText);
    RecordingCues cues;
    GameSound sound(cues);
    ModalDialogs dialogs;
    LaneSteps steps({6, 6, 6, 6, 6, 6});
    qint64 nowMs = 0;
    TForm1 form({&sound, &dialogs, [&steps] { return steps(); }, [&nowMs] { return nowMs; }, {}});
    dialogs.setParent(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeStake(stakeBox(form, 1), stake);
    auto *start = control<QToolButton>(form, "start");
    QAccessibleInterface *startAction = QAccessible::queryAccessibleInterface(start);
    QVERIFY(startAction && startAction->actionInterface());
    auto press = [&] {
        startAction->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    if (afterARace) {
        press();
        QVERIFY(control<QTimer>(form, "Timer1")->isActive());
        for (; control<QTimer>(form, "Timer1")->isActive(); nowMs += 100)
            form.Timer1Timer();
        control<QLabel>(form, "Label1")->setText(QStringLiteral("0"));
    }

    QStringList shown;
    int windowsAtMost = 0;
    BoxWatch watch([&](QMessageBox *box) {
        shown << box->text();
        for (int again = 0; again < 5; ++again)
            press();
        QCoreApplication::processEvents();
        windowsAtMost = std::max(windowsAtMost, int(QApplication::topLevelWidgets().size()));
        box->done(QMessageBox::Ok);
    });
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    press();
    QVERIFY(!QApplication::activeModalWidget()); // the action returned before its box opened
    QTRY_COMPARE(shown, QStringList{boxText});
    QTRY_VERIFY(!dialogs.boxOpen()); // and none is waiting to open
    QCOMPARE(windowsAtMost, windowsBefore + 1);
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
}

void FormTest::badStakeIsRefusedBeforeAnythingIsReset_data()
{
    QTest::addColumn<QString>("stake");
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing space") << "100 ";
    QTest::newRow("emptied") << "";
    QTest::newRow("past 32 bits") << "3000000000";
}

void FormTest::badStakeIsRefusedBeforeAnythingIsReset()
{
    QFETCH(QString, stake);
    FakeGame game({6, 4, 2, 6, 4, 2});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    runRace(game);
    pressStart(game); // "Ставки": stakes open, last race's places cleared

    typeStake(stakeBox(game.form, 5), "50");
    typeStake(stakeBox(game.form, 2), stake);
    if (stake.isEmpty())
        QTest::keyClick(stakeBox(game.form, 2)->lineEdit(), Qt::Key_Backspace);
    typeStake(stakeBox(game.form, 4), "xyz");
    game.cues.played.clear();
    pressStart(game);

    // The first bad box counting from lane 1 is named; the error box adds the closing period.
    QCOMPARE(game.dialogs.errors, QStringList{"'" + stake + "' is not a valid integer value"});
    QVERIFY(!control<QTimer>(game.form, "Timer1")->isActive());
    QVERIFY(control<QToolButton>(game.form, "start")->isEnabled());
    QVERIFY(game.cues.played.isEmpty());
    QCOMPARE(stakeBox(game.form, 2)->currentText(), stake);
    QCOMPARE(stakeBox(game.form, 5)->currentText(), QStringLiteral("50"));
    QVERIFY(stakeBox(game.form, 2)->isVisibleTo(&game.form));
}

void FormTest::winningsAndCreditsNeverWrapAround()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    for (int lane = 1; lane <= 6; ++lane)
        typeStake(stakeBox(game.form, lane), "2147483647");
    pressStart(game);
    runRace(game);
    // 3x + 2x + x - 3x with x = 2^31 - 1 needs more than 32 bits.
    qint64 winnings = 0;
    for (int lane = 1; lane <= 6; ++lane)
        winnings += expectedPayout(place(game.form, lane), 2147483647);
    QVERIFY(winnings > std::numeric_limits<qint32>::max());
    QCOMPARE(game.form.race().raceWinnings, winnings);
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(), QString::number(1000 + winnings));
}

// The second race starts from credits that no longer fit 32 bits: they are read back in full.
void FormTest::creditsPast32BitsCarryIntoTheNextRace()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    qint64 credits = 1000;
    for (int race = 1; race <= 2; ++race) {
        if (control<QToolButton>(game.form, "start")->text() == texts::BetsCaption)
            pressStart(game);
        for (int lane = 1; lane <= 6; ++lane)
            typeStake(stakeBox(game.form, lane), "2147483647");
        pressStart(game);
        runRace(game);
        for (int lane = 1; lane <= 6; ++lane)
            credits += expectedPayout(place(game.form, lane), 2147483647);
        QVERIFY(credits > std::numeric_limits<qint32>::max());
        QCOMPARE(control<QLabel>(game.form, "Label1")->text(), QString::number(credits));
    }
    QCOMPARE(game.form.race().creditTotal, credits);
}

void FormTest::stepsComeFromTheStepSourceAlone()
{
    // Each lane gets its own draw: six different steps in one tick move six runners differently.
    FakeGame game({2, 4, 6, 6, 4, 2});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    game.form.Timer1Timer();
    QList<int> lefts;
    for (int lane = 1; lane <= 6; ++lane)
        lefts << runner(game.form, lane)->left();
    QCOMPARE(lefts, (QList<int>{2, 4, 6, 6, 4, 2}));
}

void FormTest::failingSettlementDropsTheRestOfThatTickOnly()
{
    // Stakes are checked at START and a hidden box takes no change but the game's, so only the
    // game itself could put a bad stake there; the tick still reports it and carries on with the
    // next tick.
    FakeGame game({6, 2, 2, 2, 2, 2});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    pressStart(game);
    control<DropDownBox>(game.form, "cbox1")->setGameText("abc");
    int laneTwoAtError = -1;
    bool timerOnAtError = false;
    game.dialogs.onError = [&] {
        laneTwoAtError = runner(game.form, 2)->left();
        timerOnAtError = control<QTimer>(game.form, "Timer1")->isActive();
    };
    control<QTimer>(game.form, "Timer1")->setInterval(0); // let the real timer drive the ticks, quickly
    QTRY_VERIFY_WITH_TIMEOUT(!game.dialogs.errors.isEmpty(), 20000);
    QCOMPARE(game.dialogs.errors.first(), QStringLiteral("'abc' is not a valid integer value"));
    QCOMPARE(laneTwoAtError, 208); // lanes after lane 1 did not move in the failing tick
    QVERIFY(timerOnAtError);
    QTRY_VERIFY_WITH_TIMEOUT(!control<QTimer>(game.form, "Timer1")->isActive(), 20000);
    QCOMPARE(game.dialogs.errors.size(), 1);
    QCOMPARE(game.form.race().raceWinnings, 0);
    QCOMPARE(control<QToolButton>(game.form, "start")->text(), texts::BetsCaption);
}


// Where the player may be when pressing Ctrl+N: before a race, with stakes chosen, after a
// race, and with no credits left, where nothing else goes on.
void FormTest::newGameKeyStartsAfreshBetweenRaces_data()
{
    QTest::addColumn<QString>("stake");   // typed in lane 1, or none
    QTest::addColumn<int>("races");       // run to their end before the key
    QTest::addColumn<bool>("pressBets");  // "Ставки" pressed after them
    QTest::addColumn<bool>("cars");       // the skin chosen first, which a new game keeps

    QTest::newRow("at start-up") << QString() << 0 << false << false;
    QTest::newRow("a stake chosen") << "200" << 0 << false << false;
    QTest::newRow("after a race") << "100" << 1 << false << true;
    QTest::newRow("stakes open again") << "100" << 1 << true << false;
    QTest::newRow("out of credits") << "1001" << 1 << true << false;
}

void FormTest::newGameKeyStartsAfreshBetweenRaces()
{
    QFETCH(QString, stake);
    QFETCH(int, races);
    QFETCH(bool, pressBets);
    QFETCH(bool, cars);
    SkinFolder folder;
    QVERIFY(folder.isValid());
    FakeGame game({2, 4, 4, 4, 4, 6}); // lane 1 comes last
    TForm1 &form = game.form;
    showForKeys(game);
    if (cars) {
        control<DropDownBox>(form, "ComboBox1")->setCurrentIndex(1);
        form.ComboBox1Change();
    }
    if (!stake.isEmpty())
        typeStake(stakeBox(form, 1), stake);
    for (int race = 0; race < races; ++race) {
        pressStart(game);
        runRace(game);
    }
    if (pressBets)
        pressStart(game);
    QCOMPARE(control<QLabel>(form, "Label1")->text() == QStringLiteral("1000"), races == 0);
    const qsizetype messages = game.dialogs.messages.size();
    game.cues.played.clear();

    pressKey(game, Qt::Key_N);

    QCOMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("1000"));
    QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("0"));
    QCOMPARE(form.race().raceWinnings, 0);
    QCOMPARE(form.race().finishCount, 0);
    QCOMPARE(control<QToolButton>(form, "start")->text(), QStringLiteral("START"));
    QCOMPARE(control<QToolButton>(form, "start")->accessibleDescription(), texts::StartDescription);
    QVERIFY(!control<QToolButton>(form, "start")->isEnabled()); // as at start-up: a stake arms it
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    QVERIFY(!control<QLabel>(form, "Label5")->isVisibleTo(&form));
    QVERIFY(!control<QLabel>(form, "Label6")->isVisibleTo(&form));
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(runner(form, lane)->left(), 0);
        QVERIFY(runner(form, lane)->animate());
        QCOMPARE(place(form, lane), QString());
        QCOMPARE(timeLabel(form, lane)->text(), QString());
        QVERIFY(stakeBox(form, lane)->isVisibleTo(&form));
        QCOMPARE(stakeBox(form, lane)->currentText(), NoStake);
        QCOMPARE(stakeBox(form, lane)->currentIndex(), -1);
    }
    QCOMPARE(control<DropDownBox>(form, "ComboBox1")->currentText(),
             cars ? carsSkin() : standardSkin());
    // As at start-up, the focus is in the skin selector, where a race had left it on the window.
    QVERIFY(control<DropDownBox>(form, "ComboBox1")->hasFocus());
    QCOMPARE(control<DropDownBox>(form, "ComboBox1")->lineEdit()->selectedText(), control<DropDownBox>(form, "ComboBox1")->currentText());
    QVERIFY(game.cues.played.isEmpty());
    QCOMPARE(game.dialogs.messages.size(), messages);

    // The new game plays as the first did.
    typeStake(stakeBox(form, 2), "50");
    QVERIFY(control<QToolButton>(form, "start")->isEnabled());
    pressStart(game);
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
    runRace(game);
    QCOMPARE(place(form, 2), QStringLiteral("2"));
    QCOMPARE(control<QLabel>(form, "Label1")->text(),
             QString::number(1000 + expectedPayout("2", 50)));
    QVERIFY(game.dialogs.errors.isEmpty());
}

void FormTest::newGameKeyLeavesARunningRaceAlone()
{
    FakeGame game({2, 4, 4, 4, 4, 6});
    showForKeys(game);
    typeStake(stakeBox(game.form, 6), "200");
    typeStake(stakeBox(game.form, 1), "100");
    pressStart(game);
    runTicks(game, 110); // lane 6 is in, lane 1 is not
    QCOMPARE(place(game.form, 6), QStringLiteral("1"));
    const int left = runner(game.form, 1)->left();

    pressKey(game, Qt::Key_N);

    QVERIFY(control<QTimer>(game.form, "Timer1")->isActive());
    QCOMPARE(runner(game.form, 1)->left(), left);
    QCOMPARE(place(game.form, 6), QStringLiteral("1"));
    runRace(game);
    QCOMPARE(place(game.form, 1), QStringLiteral("6"));
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(),
             QString::number(1000 + expectedPayout("1", 200) + expectedPayout("6", 100)));
}

void FormTest::soundKeySilencesEveryCueUntilPressedAgain_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("heard");
    QTest::newRow("never pressed") << 0 << true;
    QTest::newRow("off") << 1 << false;
    QTest::newRow("on again") << 2 << true;
    QTest::newRow("off again") << 3 << false;
}

// Every cue: a race's, in the order it plays them, and each cue of the table where the game
// plays it; with the cue file missing the cue player's alert plays in its place, so no cue asked
// for is no alert either.
void FormTest::soundKeySilencesEveryCueUntilPressedAgain()
{
    QFETCH(int, presses);
    QFETCH(bool, heard);
    const auto switchedAsTold = [presses](FakeGame &game) {
        showForKeys(game);
        for (int press = 0; press < presses; ++press)
            pressKey(game, Qt::Key_M);
    };
    FakeGame game({6, 4, 2, 6, 4, 2});
    switchedAsTold(game);
    QCOMPARE(game.sound.isEnabled(), heard);

    typeStake(stakeBox(game.form, 1), "50");
    pressStart(game);
    runRace(game);

    QStringList cues = game.cues.played;
    cues.removeDuplicates(); // the stake cue sounds on each key typed
    const QStringList race{cuePath(Cue::Stake), cuePath(Cue::Start), cuePath(Cue::FirstFinisher)};
    QCOMPARE(cues, heard ? race : QStringList());
    QCOMPARE(place(game.form, 1), QStringLiteral("1"));
    QCOMPARE(control<QLabel>(game.form, "Label1")->text(),
             QString::number(1000 + expectedPayout("1", 50))); // the game itself is the same

    for (const CueFile &cue : CueTable) {
        FakeGame another({6, 4, 2, 6, 4, 2});
        switchedAsTold(another);
        playTheCue(another, cue.purpose);
        QVERIFY2(another.cues.played.contains(cue.path) == heard, cue.what);
        if (!heard)
            QVERIFY2(another.cues.played.isEmpty(), qPrintable(another.cues.played.join(u' ')));
    }
}

QTEST_MAIN(FormTest)
#include "tst_form.moc"
