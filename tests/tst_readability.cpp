// SPDX-License-Identifier: GPL-3.0-or-later
// What a player reads who cannot rely on the default look: the lane labels under a dark theme,
// and the window as a screen reader presents it. Nothing here changes what the window shows.

#include "game/texts.h"
#include "support/gamesupport.h"
#include "support/playerinput.h"
#include "support/skinfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <vector>

using namespace tarvenna;
using namespace tarvenna::support;

namespace {

// A dark theme as desktops ship it: light text on dark windows and fields.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return dark;
}

QColor textColour(const QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

QColor backgroundColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

QString accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(text) : QStringLiteral("<not accessible>");
}

} // namespace

class ReadabilityTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void laneLabelsUseBlackOrWhiteWhereTheThemesTextVanishes_data();
    void laneLabelsUseBlackOrWhiteWhereTheThemesTextVanishes();
    void theLightThemeKeepsTheSystemsTextColour();

    void everyLaneControlIsNamedByItsLane_data();
    void everyLaneControlIsNamedByItsLane();
    void numbersCarryTheirCaptions();
    void startsDescriptionFollowsItsCaptionAndTheRaceEndIsAnnounced();
    void theSkinSelectorsTextFieldIsNamedLikeTheSelector();
    void eachFinishIsAnnouncedOnceAndNoTickIs();
};

void ReadabilityTest::cleanup()
{
    QApplication::setPalette(QPalette());
}

void ReadabilityTest::laneLabelsUseBlackOrWhiteWhereTheThemesTextVanishes_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<QColor>("text");
    // White on yellow reads 1.07:1 and on lime 1.37:1; on maroon, red and the dark lanes it reads.
    QTest::newRow("yellow") << 1 << QColor(Qt::black);
    QTest::newRow("maroon") << 2 << QColor(Qt::white);
    QTest::newRow("selection colour") << 3 << QColor(Qt::white);
    QTest::newRow("red") << 4 << QColor(Qt::white);
    QTest::newRow("lime") << 5 << QColor(Qt::black);
    QTest::newRow("field colour") << 6 << QColor(Qt::white);
}

void ReadabilityTest::laneLabelsUseBlackOrWhiteWhereTheThemesTextVanishes()
{
    QFETCH(int, lane);
    QFETCH(QColor, text);
    QApplication::setPalette(darkPalette());
    FakeGame game;
    QCOMPARE(textColour(placeLabel(game.form, lane)), text);
    QCOMPARE(textColour(timeLabel(game.form, lane)), text);
    // The labels stay in their lane's colour: only the text colour is theirs.
    QCOMPARE(backgroundColour(placeLabel(game.form, lane)),
             backgroundColour(strip(game.form, lane)));

    // The cars' grey and silver lanes read in the theme's own white.
    {
        const WorkingFolder gameFolder(QStringLiteral(TARVENNA_GAME_DIR));
        QVERIFY(gameFolder.entered());
        game.form.ComboBox1->setCurrentIndex(1);
        game.form.ComboBox1Change();
    }
    QCOMPARE(textColour(placeLabel(game.form, lane)), QColor(Qt::white));
    QCOMPARE(backgroundColour(timeLabel(game.form, lane)),
             backgroundColour(strip(game.form, lane)));
}

void ReadabilityTest::theLightThemeKeepsTheSystemsTextColour()
{
    FakeGame game;
    const QColor system = QApplication::palette().color(QPalette::WindowText);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(textColour(placeLabel(game.form, lane)), system);
        QCOMPARE(textColour(timeLabel(game.form, lane)), system);
    }
}

void ReadabilityTest::everyLaneControlIsNamedByItsLane_data()
{
    QTest::addColumn<int>("lane");
    for (int lane = 1; lane <= 6; ++lane)
        QTest::newRow(qPrintable(QString("lane %1").arg(lane))) << lane;
}

// Six stake boxes that all read "Сделать ставку" cannot be told apart by ear. On Linux a combo
// box is named by its text, so the name also goes on its text field, which takes the focus.
void ReadabilityTest::everyLaneControlIsNamedByItsLane()
{
    QFETCH(int, lane);
    FakeGame game;
    const QString number = QString::number(lane);
    QComboBox *box = stakeBox(game.form, lane);
    QCOMPARE(box->accessibleName(), "Ставка на дорожку " + number);
    QCOMPARE(accessibleText(box->lineEdit(), QAccessible::Name), "Ставка на дорожку " + number);
    QCOMPARE(accessibleText(box->lineEdit(), QAccessible::Value), QStringLiteral("Сделать ставку"));
    QCOMPARE(accessibleText(strip(game.form, lane), QAccessible::Name), "Дорожка " + number);
    QCOMPARE(accessibleText(runner(game.form, lane), QAccessible::Name),
             "Бегун на дорожке " + number);
    QCOMPARE(accessibleText(placeLabel(game.form, lane), QAccessible::Description),
             "Место на дорожке " + number);
    QCOMPARE(accessibleText(timeLabel(game.form, lane), QAccessible::Description),
             "Время на дорожке " + number);
}

// The credits and the winnings stand before their captions in the window; the relation and the
// description tie each number to its caption.
void ReadabilityTest::numbersCarryTheirCaptions()
{
    FakeGame game;
    const struct {
        QWidget *value;
        QLabel *caption;
    } pairs[] = {{game.form.Label1, game.form.Label2},
                 {game.form.Label4, game.form.Label3},
                 {game.form.ComboBox1, game.form.Label7}};
    for (const auto &[value, caption] : pairs) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(value);
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), caption);
    }
    QCOMPARE(accessibleText(game.form.Label1, QAccessible::Description),
             QStringLiteral("Ваши кредиты:"));
    QCOMPARE(accessibleText(game.form.Label4, QAccessible::Description),
             QStringLiteral("Выигрышь: "));
    // The values are still read as they show.
    QCOMPARE(accessibleText(game.form.Label1, QAccessible::Name), QStringLiteral("1000"));
}

// The description changes at the race's end: a screen reader hears of it as an event, which the
// real-window suite checks on the accessibility bus (offscreen, Qt sends no such events).
void ReadabilityTest::startsDescriptionFollowsItsCaptionAndTheRaceEndIsAnnounced()
{
    FakeGame game;
    QToolButton *start = game.form.start;
    QCOMPARE(accessibleText(start, QAccessible::Description), texts::StartDescription);
    // The keys no caption shows are told along with what START does.
    for (const char *key : {"F5", "Ctrl+N", "Ctrl+M"})
        QVERIFY(texts::StartDescription.contains(QLatin1String(key)));
    for (const char *key : {"F5", "Ctrl+N", "Ctrl+M"})
        QVERIFY(texts::BetsDescription.contains(QLatin1String(key)));

    typeOver(stakeBox(game.form, 1)->lineEdit(), "100");
    QTest::mouseClick(start, Qt::LeftButton);
    runRace(game);
    QCOMPARE(start->text(), texts::BetsCaption);
    QCOMPARE(accessibleText(start, QAccessible::Description), texts::BetsDescription);
    const QString winnings = game.form.Label4->text();
    QCOMPARE(accessibleText(game.form.Label4, QAccessible::Description),
             "Забег окончен, выигрыш " + winnings);
    // The tooltip a sighted player sees stays as it was.
    QCOMPARE(start->toolTip(), texts::StartHint);

    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(start->text(), texts::StartCaption);
    QCOMPARE(accessibleText(start, QAccessible::Description), texts::StartDescription);
    QCOMPARE(accessibleText(game.form.Label4, QAccessible::Description),
             QStringLiteral("Выигрышь: "));
}

// On Linux a combo box is named by its text; its text field, which takes the focus, is named
// by what the selector is for.
void ReadabilityTest::theSkinSelectorsTextFieldIsNamedLikeTheSelector()
{
    FakeGame game;
    QCOMPARE(game.form.ComboBox1->accessibleName(), texts::SkinSelectorName);
    QCOMPARE(accessibleText(game.form.ComboBox1->lineEdit(), QAccessible::Name),
             texts::SkinSelectorName);
    QCOMPARE(accessibleText(game.form.ComboBox1->lineEdit(), QAccessible::Value),
             texts::StandardSkin);
}

namespace {

// A control's accessible name or description as a screen reader is told of it: each change is
// one change event on the accessibility bus. Offscreen Qt sends no events at all (it has no
// accessibility bridge to make them active), so the texts are read after every tick instead;
// the real-window suite reads the events themselves.
class Changes {
public:
    Changes(QObject *control, QAccessible::Text text) : control_(control), text_(text) { look(); }
    void look()
    {
        const QString now = accessibleText(control_, text_);
        if (seen_.isEmpty() || seen_.last() != now)
            seen_ << now;
    }
    QStringList changes() const { return seen_.mid(1); }

private:
    QObject *control_;
    QAccessible::Text text_;
    QStringList seen_;
};

} // namespace

// Some 150 ticks change every time label's text; a screen reader is told of a time label when
// its time starts and when it stops, and of each finish once, by its lane and place, in the
// place label's description.
void ReadabilityTest::eachFinishIsAnnouncedOnceAndNoTickIs()
{
    FakeGame game({6, 4, 2, 6, 4, 2});
    game.form.start->setEnabled(true);
    QTest::mouseClick(game.form.start, Qt::LeftButton);
    std::vector<Changes> times, places, finishes;
    for (int lane = 1; lane <= 6; ++lane) {
        times.emplace_back(timeLabel(game.form, lane), QAccessible::Name);
        places.emplace_back(placeLabel(game.form, lane), QAccessible::Name);
        finishes.emplace_back(placeLabel(game.form, lane), QAccessible::Description);
    }
    int ticks = 0;
    for (; game.form.Timer1->isActive(); ++ticks) {
        game.nowMs += 100;
        game.form.Timer1Timer();
        for (auto *watched : {&times, &places, &finishes}) {
            for (Changes &control : *watched)
                control.look();
        }
    }
    QVERIFY(ticks > 100);

    for (int lane = 1; lane <= 6; ++lane) {
        const QString finalTime = timeLabel(game.form, lane)->text();
        QCOMPARE(times[lane - 1].changes(), (QStringList{texts::TimeRunning, finalTime}));
        QCOMPARE(places[lane - 1].changes(), QStringList{place(game.form, lane)});
        QCOMPARE(finishes[lane - 1].changes(),
                 QStringList{texts::finishAnnouncement(lane, place(game.form, lane).toInt())});
    }
    QCOMPARE(texts::finishAnnouncement(3, 2), QStringLiteral("Дорожка 3: место 2"));

    // "Ставки" empties the places and describes them as before the race.
    QTest::mouseClick(game.form.start, Qt::LeftButton);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(accessibleText(placeLabel(game.form, lane), QAccessible::Name), QString());
        QCOMPARE(accessibleText(placeLabel(game.form, lane), QAccessible::Description),
                 "Место на дорожке " + QString::number(lane));
    }
}

QTEST_MAIN(ReadabilityTest)
#include "tst_readability.moc"
