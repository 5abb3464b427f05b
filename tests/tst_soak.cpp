// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/texts.h"
#include "support/gamesupport.h"
#include "support/payout.h"
#include "support/playerinput.h"
#include "support/residentmemory.h"
#include "support/skinfolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace tarvenna;
using namespace tarvenna::support;

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void twoHundredRacesKeepTheBooksAndTheMemory();
    void aLongEveningOfOneWindowLevelsOff();
};

void SoakTest::twoHundredRacesKeepTheBooksAndTheMemory()
{
    constexpr int Races = 200;
    QRandomGenerator random(20261215);
    std::unique_ptr<FakeGame> game;
    qint64 memoryAtRace20 = 0;
    int gamesPlayed = 0;

    for (int race = 1; race <= Races; ++race) {
        if (!game || !control<QToolButton>(game->form, "start")->isEnabled()) { // out of credits: a new game, as a player would
            game = std::make_unique<FakeGame>();
            ++gamesPlayed;
        }
        TForm1 &form = game->form;
        if (control<QToolButton>(form, "start")->text() == texts::BetsCaption)
            QTest::mouseClick(control<QToolButton>(form, "start"), Qt::LeftButton);

        QList<qint64> stakes;
        for (int lane = 1; lane <= 6; ++lane) {
            QComboBox *box = stakeBox(form, lane);
            const int kind = random.bounded(4);
            const qint64 stake = kind == 0 ? 0 : kind == 1 ? 50 * random.bounded(1, 5)
                                                            : random.bounded(-100, 300);
            if (kind != 0) {
                typeOver(box->lineEdit(), QString::number(stake));
            }
            // Typing "10" completes to "100": the stake is what the box shows.
            stakes << (kind == 0 ? 0 : box->currentText().toLongLong());
        }
        control<QToolButton>(form, "start")->setEnabled(true); // a race without stakes may start too
        const qint64 creditsBefore = control<QLabel>(form, "Label1")->text().toLongLong();
        game->steps = LaneSteps{{2 * random.bounded(1, 4), 2 * random.bounded(1, 4),
                                 2 * random.bounded(1, 4), 2 * random.bounded(1, 4),
                                 2 * random.bounded(1, 4), 2 * random.bounded(1, 4)}};
        QTest::mouseClick(control<QToolButton>(form, "start"), Qt::LeftButton);
        QVERIFY(control<QTimer>(form, "Timer1")->isActive());
        runTicks(*game, 400);
        QVERIFY2(!control<QTimer>(form, "Timer1")->isActive(), "the race never ended");

        qint64 payouts = 0;
        for (int lane = 1; lane <= 6; ++lane)
            payouts += expectedPayout(place(form, lane), stakes[lane - 1]);
        QCOMPARE(control<QLabel>(form, "Label4")->text().toLongLong(), payouts);
        QCOMPARE(control<QLabel>(form, "Label1")->text().toLongLong(), creditsBefore + payouts);
        QVERIFY(game->dialogs.errors.isEmpty());

        if (race == 20)
            memoryAtRace20 = residentKiB();
    }
    qInfo("%d games for %d races", gamesPlayed, Races);

    const qint64 memoryAtEnd = residentKiB();
    if (residentMemoryMeasurable() && memoryAtRace20 > 0)
        QVERIFY2(memoryAtEnd - memoryAtRace20 < 2048,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg(memoryAtEnd - memoryAtRace20)));
}

// One window for a long evening, as a player keeps it: shown and drawn on every tick, races on
// the game's own skins, the skin switched after each race, the sound switched off and on, and a
// new game now and then. What the window keeps for that is kept once, not once a race: each skin
// switch once gave every stake box new drawings in Qt's pixmap cache, 10 MB of them before the
// cache let any go, and their names for good.
void SoakTest::aLongEveningOfOneWindowLevelsOff()
{
    constexpr int WarmUpRounds = 30, Rounds = 230;
    const WorkingFolder gameFolder(QStringLiteral(TARVENNA_GAME_DIR));
    QVERIFY(gameFolder.entered());
    FakeGame game({2, 4, 6, 2, 4, 6});
    TForm1 &form = game.form;
    auto *start = control<QToolButton>(form, "start");
    auto *skins = control<DropDownBox>(form, "ComboBox1");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    qint64 memoryAfterWarmUp = 0;

    for (int round = 1; round <= Rounds; ++round) {
        if (start->text() == texts::BetsCaption)
            QTest::mouseClick(start, Qt::LeftButton);
        typeOver(stakeBox(form, 1 + round % 6)->lineEdit(), QStringLiteral("50"));
        QTest::mouseClick(start, Qt::LeftButton);
        for (int tick = 0; tick < 1000 && control<QTimer>(form, "Timer1")->isActive(); ++tick) {
            game.nowMs += 100;
            form.Timer1Timer();
            QCoreApplication::sendPostedEvents(); // drawn, as on the screen
        }
        QVERIFY2(!control<QTimer>(form, "Timer1")->isActive(), "the race never ended");
        QTest::mouseClick(start, Qt::LeftButton); // the stakes again
        if (round % 3 == 0)
            QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
        if (round % 4 == 0 || !start->isEnabled())
            QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        skins->setCurrentIndex(1 - skins->currentIndex());
        form.ComboBox1Change();
        QCoreApplication::sendPostedEvents();
        QVERIFY(game.dialogs.errors.isEmpty());
        if (round == WarmUpRounds)
            memoryAfterWarmUp = residentKiB();
    }

    // Before, 200 rounds grew it by about 10 MB; a leak of 3 KB a round breaks the ceiling.
    const qint64 growth = residentKiB() - memoryAfterWarmUp;
    if (residentMemoryMeasurable())
        QVERIFY2(growth < 512, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
