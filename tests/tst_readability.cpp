// SPDX-License-Identifier: GPL-3.0-or-later
// What a player reads who cannot rely on the default look: the lane labels under a dark theme,
// and the window as a screen reader presents it. Nothing here changes what the window shows.

#include "game/layout.h"
#include "game/readability.h"
#include "game/texts.h"
#include "support/gamesupport.h"
#include "support/playerinput.h"
#include "support/skinfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <vector>

using namespace tarvenna;
using namespace tarvenna::support;
using tarvenna::layout::laneIndex;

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

// A light theme with a strong accent colour, as many desktops ship it.
QPalette lightPalette()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Button, QColor(240, 240, 240));
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0, 120, 215));
    return light;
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

// What a screen reader is notified of: the name of each of the window's notifications as it is
// shown, and that name as a screen reader that reads it once the event is handled finds it.
class NotificationsHeard : public QObject {
public:
    explicit NotificationsHeard(QWidget &window)
    {
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (accessible && accessible->role() == QAccessible::Notification)
                widget->installEventFilter(this);
        }
    }

    QStringList told;

    // Each notification's name read again, in the order they were shown.
    QStringList readAgain() const
    {
        QStringList names;
        for (const QPointer<QObject> &notice : shown_)
            names << (notice ? accessibleText(notice, QAccessible::Name)
                             : QStringLiteral("<gone>"));
        return names;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent) {
            told << accessibleText(watched, QAccessible::Name);
            shown_ << watched;
        }
        return false;
    }

private:
    QList<QPointer<QObject>> shown_;
};

} // namespace

class ReadabilityTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void theThemesTextStaysWhereItReadsAtFourAndAHalf_data();
    void theThemesTextStaysWhereItReadsAtFourAndAHalf();
    void contrastIsMeasuredAsTheGuidelinesDo_data();
    void contrastIsMeasuredAsTheGuidelinesDo();
    void everyLaneLabelReadsUnderEveryThemeAndSkin_data();
    void everyLaneLabelReadsUnderEveryThemeAndSkin();

    void everyLaneControlIsNamedByItsLane_data();
    void everyLaneControlIsNamedByItsLane();
    void numbersCarryTheirCaptions();
    void startsDescriptionAndTooltipFollowItsCaptionAndTheRaceEndIsAnnounced();
    void theSkinSelectorsTextFieldIsNamedLikeTheSelector();
    void eachFinishIsAnnouncedOnceAndNoTickIs();
    void eachFinishAndTheRaceEndAreNotifiedOnceAsTheyHappen_data();
    void eachFinishAndTheRaceEndAreNotifiedOnceAsTheyHappen();
};

void ReadabilityTest::cleanup()
{
    QApplication::setPalette(QPalette());
}

void ReadabilityTest::theThemesTextStaysWhereItReadsAtFourAndAHalf_data()
{
    QTest::addColumn<QColor>("lane");
    QTest::addColumn<QColor>("system");
    QTest::addColumn<QColor>("expected");
    const QColor black(Qt::black), white(Qt::white);
    const struct {
        const char *name;
        QColor lane;
        QColor onBlackTheme; // the label's colour where the theme's text is black
        QColor onWhiteTheme; // and where it is white
    } lanes[] = {
        {"yellow", QColor(255, 255, 0), black, black},     // white 1.07:1
        {"maroon", QColor(128, 0, 0), white, white},       // black 1.9:1
        {"red", QColor(255, 0, 0), black, black},          // white 4.0:1
        {"lime", QColor(0, 255, 0), black, black},         // white 1.4:1
        {"grey", QColor(128, 128, 128), black, black},     // white 3.9:1
        {"silver", QColor(192, 192, 192), black, black},   // white 1.8:1
        {"light accent", QColor(0, 120, 215), black, black}, // black 4.7:1, white 4.4:1
        {"dark accent", QColor(42, 130, 218), black, black}, // white 4.0:1
        {"white field", QColor(Qt::white), black, black},
        {"dark field", QColor(30, 30, 30), white, white},
    };
    for (const auto &lane : lanes) {
        QTest::addRow("%s, black text", lane.name) << lane.lane << black << lane.onBlackTheme;
        QTest::addRow("%s, white text", lane.name) << lane.lane << white << lane.onWhiteTheme;
    }
    // A theme's own colour that reads is kept, one that does not gives way.
    QTest::newRow("navy text on white") << QColor(Qt::white) << QColor(0, 0, 128) << QColor(0, 0, 128);
    QTest::newRow("grey text on white") << QColor(Qt::white) << QColor(150, 150, 150) << black;
    QTest::newRow("grey text on the dark field")
        << QColor(30, 30, 30) << QColor(150, 150, 150) << QColor(150, 150, 150);
    QTest::newRow("dark grey text on the dark field")
        << QColor(30, 30, 30) << QColor(80, 80, 80) << white;
}

void ReadabilityTest::theThemesTextStaysWhereItReadsAtFourAndAHalf()
{
    QFETCH(QColor, lane);
    QFETCH(QColor, system);
    QFETCH(QColor, expected);
    const QColor chosen = readability::readableTextColour(system, lane);
    QCOMPARE(chosen, expected);
    QVERIFY2(readability::contrastRatio(chosen, lane) >= 4.5,
             qPrintable(QString::number(readability::contrastRatio(chosen, lane))));
}

void ReadabilityTest::contrastIsMeasuredAsTheGuidelinesDo_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same colour") << QColor(128, 0, 0) << QColor(128, 0, 0) << 1.0;
    QTest::newRow("black on maroon") << QColor(Qt::black) << QColor(128, 0, 0) << 1.92;
    QTest::newRow("white on silver") << QColor(Qt::white) << QColor(192, 192, 192) << 1.81;
    QTest::newRow("white on red") << QColor(Qt::white) << QColor(255, 0, 0) << 4.0;
}

void ReadabilityTest::contrastIsMeasuredAsTheGuidelinesDo()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(readability::contrastRatio(first, second) - ratio) < 0.01,
             qPrintable(QString::number(readability::contrastRatio(first, second))));
}

void ReadabilityTest::everyLaneLabelReadsUnderEveryThemeAndSkin_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("skin"); // its row in the skin table
    QTest::addColumn<int>("lane");
    QTest::addColumn<QColor>("text"); // none: whichever colour reads
    const QColor black(Qt::black), white(Qt::white);
    // Lanes 1 to 6 of the skins whose colours are known: the standard skin's third lane is the
    // theme's accent and its sixth its field colour; the cars' lanes are grey and silver.
    const QColor light[] = {black, white, black, black, black, black};
    const QColor dark[] = {black, white, black, black, black, white};
    const QColor cars[] = {black, black, black, black, black, black};
    const auto table = skins::table();
    for (int skin = 0; skin < int(table.size()); ++skin) {
        const QString &name = table[std::size_t(skin)].name;
        const bool standard = name == standardSkin();
        const QColor *lightText = standard ? light : name == carsSkin() ? cars : nullptr;
        const QColor *darkText = standard ? dark : name == carsSkin() ? cars : nullptr;
        for (int lane = 1; lane <= layout::LaneCount; ++lane) {
            QTest::addRow("light theme, %s, lane %d", qPrintable(name), lane)
                << false << skin << lane << (lightText ? lightText[lane - 1] : QColor());
            QTest::addRow("dark theme, %s, lane %d", qPrintable(name), lane)
                << true << skin << lane << (darkText ? darkText[lane - 1] : QColor());
        }
    }
}

void ReadabilityTest::everyLaneLabelReadsUnderEveryThemeAndSkin()
{
    QFETCH(bool, dark);
    QFETCH(int, skin);
    QFETCH(int, lane);
    QFETCH(QColor, text);
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    FakeGame game({2, 2, 2, 2, 2, 2}, Cues::Recorded, filesIn(QStringLiteral(TARVENNA_GAME_DIR)));
    if (&skins::table()[std::size_t(skin)] != &skins::standard()) {
        control<DropDownBox>(game.form, "ComboBox1")->setCurrentIndex(skin);
        QVERIFY_THROWS_NO_EXCEPTION(game.form.ComboBox1Change()); // a skin the build did not draw
        QVERIFY2(game.dialogs.errors.isEmpty(), qPrintable(game.dialogs.errors.join(u'\n')));
    }
    if (text.isValid())
        QCOMPARE(textColour(placeLabel(game.form, lane)), text);
    else
        text = textColour(placeLabel(game.form, lane));
    QCOMPARE(textColour(timeLabel(game.form, lane)), text);
    // The labels stay in their lane's colour: only the text colour is theirs.
    const QColor laneColour = backgroundColour(strip(game.form, lane));
    QCOMPARE(backgroundColour(placeLabel(game.form, lane)), laneColour);
    QCOMPARE(backgroundColour(timeLabel(game.form, lane)), laneColour);
    QVERIFY(readability::contrastRatio(text, laneColour) >= 4.5);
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
    // A group, not a frame: Orca takes a frame for a window of its own, one in the background,
    // and says nothing of a box focused in it.
    QCOMPARE(QAccessible::queryAccessibleInterface(strip(game.form, lane))->role(),
             QAccessible::Grouping);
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
    } pairs[] = {{control<QLabel>(game.form, "Label1"), control<QLabel>(game.form, "Label2")},
                 {control<QLabel>(game.form, "Label4"), control<QLabel>(game.form, "Label3")},
                 {control<DropDownBox>(game.form, "ComboBox1"), control<QLabel>(game.form, "Label7")}};
    for (const auto &[value, caption] : pairs) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(value);
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), caption);
    }
    QCOMPARE(accessibleText(control<QLabel>(game.form, "Label1"), QAccessible::Description),
             QStringLiteral("Ваши кредиты:"));
    QCOMPARE(accessibleText(control<QLabel>(game.form, "Label4"), QAccessible::Description),
             QStringLiteral("Выигрышь: "));
    // The values are still read as they show.
    QCOMPARE(accessibleText(control<QLabel>(game.form, "Label1"), QAccessible::Name), QStringLiteral("1000"));
}

// The description changes at the race's end: a screen reader hears of it as an event, which the
// real-window suite checks on the accessibility bus (offscreen, Qt sends no such events).
void ReadabilityTest::startsDescriptionAndTooltipFollowItsCaptionAndTheRaceEndIsAnnounced()
{
    FakeGame game;
    QToolButton *start = control<QToolButton>(game.form, "start");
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
    const QString winnings = control<QLabel>(game.form, "Label4")->text();
    QCOMPARE(accessibleText(control<QLabel>(game.form, "Label4"), QAccessible::Description),
             "Забег окончен, выигрыш " + winnings);
    // The tooltip a sighted player sees tells the same.
    QCOMPARE(start->toolTip(), texts::BetsHint);

    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(start->text(), texts::StartCaption);
    QCOMPARE(accessibleText(start, QAccessible::Description), texts::StartDescription);
    QCOMPARE(start->toolTip(), texts::StartHint);
    QCOMPARE(accessibleText(control<QLabel>(game.form, "Label4"), QAccessible::Description),
             QStringLiteral("Выигрышь: "));
}

// On Linux a combo box is named by its text; its text field, which takes the focus, is named
// by what the selector is for.
void ReadabilityTest::theSkinSelectorsTextFieldIsNamedLikeTheSelector()
{
    FakeGame game;
    QCOMPARE(control<DropDownBox>(game.form, "ComboBox1")->accessibleName(),
             texts::SkinSelectorName);
    QCOMPARE(accessibleText(control<DropDownBox>(game.form, "ComboBox1")->lineEdit(),
                            QAccessible::Name),
             texts::SkinSelectorName);
    QCOMPARE(accessibleText(control<DropDownBox>(game.form, "ComboBox1")->lineEdit(),
                            QAccessible::Value),
             standardSkin());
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
    control<QToolButton>(game.form, "start")->setEnabled(true);
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
    std::vector<Changes> times, places, finishes;
    for (int lane = 1; lane <= 6; ++lane) {
        times.emplace_back(timeLabel(game.form, lane), QAccessible::Name);
        places.emplace_back(placeLabel(game.form, lane), QAccessible::Name);
        finishes.emplace_back(placeLabel(game.form, lane), QAccessible::Description);
    }
    int ticks = 0;
    for (; control<QTimer>(game.form, "Timer1")->isActive(); ++ticks) {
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
        QCOMPARE(times[laneIndex(lane)].changes(), (QStringList{texts::TimeRunning, finalTime}));
        QCOMPARE(places[laneIndex(lane)].changes(), QStringList{place(game.form, lane)});
        QCOMPARE(finishes[laneIndex(lane)].changes(),
                 QStringList{
                     texts::finishedPlaceDescription(lane, place(game.form, lane).toInt())});
    }
    QCOMPARE(texts::finishedPlaceDescription(3, 2), QStringLiteral("Дорожка 3: место 2"));

    // "Ставки" empties the places and describes them as before the race.
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(accessibleText(placeLabel(game.form, lane), QAccessible::Name), QString());
        QCOMPARE(accessibleText(placeLabel(game.form, lane), QAccessible::Description),
                 "Место на дорожке " + QString::number(lane));
    }
}

// Orca speaks a changed description only on the object with the focus, which during a race is
// the window: each finish, with its time, and the race's end, with the winnings and the credits,
// are notifications, each told once, in the order they happen.
void ReadabilityTest::eachFinishAndTheRaceEndAreNotifiedOnceAsTheyHappen_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("finishes in ticks of their own") << QList<int>{6, 4, 2, 6, 4, 2};
    // A screen reader reads a notice's name after the event: each finish keeps a notice of its own.
    QTest::newRow("six finishes in one tick") << QList<int>{6, 6, 6, 6, 6, 6};
}

void ReadabilityTest::eachFinishAndTheRaceEndAreNotifiedOnceAsTheyHappen()
{
    QFETCH(QList<int>, steps);
    FakeGame game(std::vector<int>(steps.begin(), steps.end()));
    NotificationsHeard heard(game.form);
    typeOver(stakeBox(game.form, 1)->lineEdit(), "100");
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
    runRace(game);

    QStringList finishes;
    for (int place = 1; place <= 6; ++place) {
        for (int lane = 1; lane <= 6; ++lane) {
            if (placeLabel(game.form, lane)->text() == QString::number(place))
                finishes << QStringLiteral("Дорожка %1: место %2, время %3")
                                .arg(lane)
                                .arg(place)
                                .arg(timeLabel(game.form, lane)->text());
        }
    }
    QCOMPARE(finishes.size(), 6);
    const QString end = QStringLiteral("Забег окончен, выигрыш %1, кредиты %2")
                            .arg(control<QLabel>(game.form, "Label4")->text(),
                                 control<QLabel>(game.form, "Label1")->text());
    QCOMPARE(heard.told, finishes + QStringList{end});
    QCoreApplication::processEvents();
    QCOMPARE(heard.readAgain(), heard.told);
}

QTEST_MAIN(ReadabilityTest)
#include "tst_readability.moc"
