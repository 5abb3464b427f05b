// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/rules.h"
#include "game/texts.h"
#include "platform/desktop/dropdownbox.h"
#include "support/cueplay.h"
#include "support/gamesupport.h"
#include "support/playerinput.h"
#include "support/skinfolder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

using namespace tarvenna;
using namespace tarvenna::support;
using tarvenna::rules::NoStake;

namespace {

// A point in the edit field where a click puts the caret before this character.
QPoint pointBefore(QLineEdit *edit, int position)
{
    const int middle = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt({x, middle}) == position)
            return {x, middle};
    qFatal("no point before character %d", position);
}

// Opens a modal window over the game, as the error box does, and closes it once it has the
// focus; tells whether it had.
bool openModalWindow(QWidget *parent)
{
    QDialog dialog(parent);
    bool tookFocus = false;
    QTimer::singleShot(0, &dialog, [&] {
        tookFocus = QTest::qWaitForWindowActive(&dialog);
        dialog.accept();
    });
    dialog.exec();
    return tookFocus;
}

// Changes a box's text through its field's accessible interface, the way a screen reader reaches
// it; false if the interface offers no such route.
bool writeAsAScreenReader(DropDownBox *box, const QString &how, const QString &text)
{
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(box->lineEdit());
    if (!field || !field->textInterface() || !field->editableTextInterface())
        return false;
    QAccessibleEditableTextInterface *editable = field->editableTextInterface();
    const int length = field->textInterface()->characterCount();
    if (how == u"set-text")
        field->setText(QAccessible::Value, text);
    else if (how == u"insert")
        editable->insertText(0, text);
    else if (how == u"replace")
        editable->replaceText(0, length, text);
    else if (how == u"delete")
        editable->deleteText(0, length);
    else
        return false;
    return true;
}

// Does one of the box's own accessible actions, as a screen reader's "press" does.
bool actAsAScreenReader(DropDownBox *box, const QString &action)
{
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(box);
    if (!access || !access->actionInterface())
        return false;
    access->actionInterface()->doAction(action);
    return true;
}

// One step of a player or of the game, written as "verb:argument"; false if it could not be
// taken as written.
bool perform(FakeGame &game, DropDownBox *target, const QString &step)
{
    const QString verb = step.section(u':', 0, 0);
    const QString argument = step.section(u':', 1);
    if (verb == u"type") {
        typeText(target, argument);
    } else if (verb == u"key") {
        const QKeyCombination key = QKeySequence(argument)[0];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    } else if (verb == u"clipboard") {
        QGuiApplication::clipboard()->setText(argument);
    } else if (verb == u"pick") { // from the open list, with the keys that work there
        target->showPopup();
        if (!target->view()->isVisible())
            return false;
        target->view()->setCurrentIndex(target->model()->index(argument.toInt(), 0));
        QTest::keyClick(target->view(), Qt::Key_Return);
    } else if (verb == u"listkey") {
        QTest::keyClick(target->view(), QKeySequence(argument)[0].key());
    } else if (verb == u"click-elsewhere") {
        QWidget *other = target == control<DropDownBox>(game.form, "ComboBox1")
                             ? static_cast<QWidget *>(stakeBox(game.form, 1))
                             : control<DropDownBox>(game.form, "ComboBox1");
        other->setFocus(Qt::MouseFocusReason);
    } else if (verb == u"modal") {
        return openModalWindow(&game.form);
    } else if (verb == u"set-text") {
        target->setEditText(argument);
    } else if (verb == u"game-text") {
        target->setGameText(argument);
    } else if (verb == u"set-item") {
        target->setCurrentIndex(argument.toInt());
    } else if (verb.startsWith(u"reader-")) { // "reader-replace:text", as set_text_contents does
        return writeAsAScreenReader(target, verb.mid(7), argument);
    } else if (verb == u"hide") {
        target->hide();
    } else if (verb == u"show") {
        target->show();
    } else {
        return false;
    }
    return true;
}

// One notch of the wheel down over a widget, delivered as the application delivers the window
// system's: the focus goes to the first widget up from it that takes it by the wheel, and the
// event goes up from it until one takes it.
void turnWheelOver(QWidget *under)
{
    for (QWidget *widget = under; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
            widget->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (widget->isWindow())
            break;
    }
    const QPointF centre = QRectF(under->rect()).center();
    for (QWidget *widget = under; widget; widget = widget->parentWidget()) {
        const QPointF local = under->mapTo(widget, centre);
        QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
        if (wheel.isAccepted() || widget->isWindow())
            break;
    }
}

// Stake 100 on lane 3, whose runner comes fifth with these steps, and put the focus into lane 6's
// box, which has no stake: the set-up of a player who means to stake on lane 6 mid-race.
constexpr std::initializer_list<int> RaceSteps = {6, 4, 2, 6, 4, 2};
const QStringList StakesAtStart = {NoStake, NoStake, "100", NoStake, NoStake, NoStake};
constexpr int CreditsAfterRace = 1000 - 100;

void stakeOnLaneThreeAndFocusLaneSix(FakeGame &game)
{
    stakeBox(game.form, 3)->setFocus(Qt::TabFocusReason);
    typeText(stakeBox(game.form, 3), QStringLiteral("100"));
    QTest::mouseClick(stakeBox(game.form, 6)->lineEdit(), Qt::LeftButton);
}

QStringList stakes(const TForm1 &form)
{
    QStringList texts;
    for (int lane = 1; lane <= 6; ++lane)
        texts << stakeBox(form, lane)->currentText();
    return texts;
}

// What a player tries once the race runs, with the keys going wherever the focus is.
void tryToStake(FakeGame &game)
{
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused, Qt::Key_Escape);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    typeText(focused, QStringLiteral("2000"));
    QTest::keyClick(&game.form, Qt::Key_F5);
}

// Plays the race's ticks to its end; tells whether START stayed disabled all the while.
bool raceRunsWithStartOff(FakeGame &game)
{
    bool startOff = true;
    for (int ticks = 0; control<QTimer>(game.form, "Timer1")->isActive() && ticks < 1000; ++ticks) {
        startOff = startOff && !control<QToolButton>(game.form, "start")->isEnabled();
        runTicks(game, 1);
    }
    return startOff;
}

bool showActive(FakeGame &game)
{
    game.form.show();
    return QTest::qWaitForWindowActive(&game.form);
}

} // namespace

class DropDownBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse_data();
    void aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse();
    void theGameSetsTheTextInOneChange_data();
    void theGameSetsTheTextInOneChange();
    void theKeyboardFocusSelectsTheWholeText();
    void aScreenReadersFocusSelectsTheWholeText_data();
    void aScreenReadersFocusSelectsTheWholeText();
    void aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake_data();
    void aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake();
    void theFieldsTextIsOneRunOfAttributes_data();
    void theFieldsTextIsOneRunOfAttributes();
    void aShownBoxOffersAScreenReaderItsListAndAHiddenOneNothing();
    void aSkinWrittenByAScreenReaderSwitchesTheField();
    void theWheelTurnsOnlyTheFocusedBox_data();
    void theWheelTurnsOnlyTheFocusedBox();

    void aRunningRaceTakesNoStakeByAnyRoute_data();
    void aRunningRaceTakesNoStakeByAnyRoute();
    void whatThePlayerDoesAfterF5ChangesNoStake_data();
    void whatThePlayerDoesAfterF5ChangesNoStake();
    void aClickOnStartWhileF5sPressShowsStartsOneRace();

private:
    // The skin box switches skins for real, so the selector keeps what it was given.
    support::SkinFolder skins_;
};

void DropDownBoxesTest::initTestCase()
{
    QVERIFY(skins_.isValid());
}

void DropDownBoxesTest::aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen"); // the text at each change, after completion

    const QString skins = QStringLiteral("ComboBox1");
    const QString cars = support::carsSkin();
    const QString standard = support::standardSkin();

    // What the player does.
    QTest::newRow("a digit, with the stake it completes to")
        << "cbox2" << QStringList{"type:1"} << QStringList{"100"};
    QTest::newRow("each character typed")
        << "cbox2" << QStringList{"type:75"} << QStringList{"7", "75"};
    QTest::newRow("a letter, with the skin it completes to")
        << skins << QStringList{"type:М"} << QStringList{cars};
    QTest::newRow("a lower-case letter completes to the item as written")
        << skins << QStringList{"type:м"} << QStringList{cars};
    QTest::newRow("the whole name, letter by letter")
        << skins << QStringList{"type:машинки"} << QStringList(7, cars);
    QTest::newRow("the whole name as written, letter by letter")
        << skins << QStringList{"type:" + cars} << QStringList(7, cars);
    QTest::newRow("a deletion") << "cbox2" << QStringList{"type:1", "key:Backspace"}
                                << QStringList{"100", "1"};
    QTest::newRow("a paste") << "cbox2" << QStringList{"clipboard:200", "key:Ctrl+V"}
                             << QStringList{"200"};
    QTest::newRow("a cut") << "cbox2" << QStringList{"key:Ctrl+X"} << QStringList{""};
    QTest::newRow("Down picks the first stake")
        << "cbox2" << QStringList{"key:Down"} << QStringList{"50"};
    QTest::newRow("Down and Up pick the skins")
        << skins << QStringList{"key:Down", "key:Up"} << QStringList{cars, standard};
    QTest::newRow("Up after a letter")
        << skins << QStringList{"type:м", "key:Up"} << QStringList{cars, standard};
    QTest::newRow("Up after a digit")
        << "cbox2" << QStringList{"type:2", "key:Up"} << QStringList{"200", "100"};
    QTest::newRow("Down after a stake that is no item")
        << "cbox2" << QStringList{"type:27", "key:Down"} << QStringList{"200", "27", "50"};
    QTest::newRow("Down after the game took the stake back")
        << "cbox2" << QStringList{"key:Down", "key:Down", "set-text:" + NoStake, "key:Down"}
        << QStringList{"50", "100", "50"};
    QTest::newRow("a pick from the list") << "cbox2" << QStringList{"pick:2"} << QStringList{"200"};
    QTest::newRow("a pick of the item on show")
        << skins << QStringList{"pick:0"} << QStringList{standard};

    // What a screen reader writes into the field is the player's edit, as typed. Qt once wrote it
    // as the game does: the stake counted with no cue and START off, the skin stayed unswitched.
    QTest::newRow("a stake written whole by a screen reader, as set_text_contents does")
        << "cbox2" << QStringList{"reader-replace:200"} << QStringList{"200"};
    QTest::newRow("a stake set as the field's value by a screen reader")
        << "cbox2" << QStringList{"reader-set-text:100"} << QStringList{"100"};
    QTest::newRow("the text deleted, then a stake inserted by a screen reader")
        << "cbox2" << QStringList{"reader-delete", "reader-insert:50"} << QStringList{"", "50"};
    QTest::newRow("the skin written by a screen reader")
        << skins << QStringList{"reader-replace:" + cars} << QStringList{cars};
    QTest::newRow("the skin written by a screen reader, then Up")
        << skins << QStringList{"reader-replace:машинки", "key:Up"} << QStringList{cars, standard};
    QTest::newRow("a screen reader's stake undone")
        << "cbox2" << QStringList{"reader-replace:200", "key:Ctrl+Z"}
        << QStringList{"200", NoStake};

    // Undo and redo step through what the player did, each step a change of its own.
    QTest::newRow("a completed digit undone and redone")
        << "cbox2" << QStringList{"type:5", "key:Ctrl+Z", "key:Ctrl+Shift+Z"}
        << QStringList{"50", NoStake, "50"};
    QTest::newRow("a deletion undone and redone")
        << "cbox2"
        << QStringList{"set-text:100", "key:Ctrl+A", "key:Delete", "key:Ctrl+Z", "key:Ctrl+Shift+Z"}
        << QStringList{"", "100", ""};
    QTest::newRow("each character undone in turn")
        << "cbox2" << QStringList{"type:75", "key:Ctrl+Z", "key:Ctrl+Z", "key:Ctrl+Z"}
        << QStringList{"7", "75", "7", NoStake};
    QTest::newRow("a pick undone")
        << "cbox2" << QStringList{"key:Down", "key:Ctrl+Z"} << QStringList{"50", NoStake};
    QTest::newRow("a stake typed after an undo replaces the no-stake text and drops the redo")
        << "cbox2" << QStringList{"type:5", "key:Ctrl+Z", "type:1", "key:Ctrl+Shift+Z"}
        << QStringList{"50", NoStake, "100"};
    QTest::newRow("a skin undone")
        << skins << QStringList{"type:м", "key:Ctrl+Z"} << QStringList{cars, standard};
    QTest::newRow("nothing to undo or redo")
        << "cbox2" << QStringList{"key:Ctrl+Z", "key:Ctrl+Shift+Z"} << QStringList{};
    QTest::newRow("nothing to undo after the game set the text")
        << "cbox2" << QStringList{"type:5", "game-text:" + NoStake, "key:Ctrl+Z"}
        << QStringList{"50"};

    // What follows a change adds nothing to it.
    QTest::newRow("Enter after a digit")
        << "cbox2" << QStringList{"type:5", "key:Return"} << QStringList{"50"};
    QTest::newRow("Tab after a digit")
        << "cbox2" << QStringList{"type:5", "key:Tab"} << QStringList{"50"};
    QTest::newRow("Shift+Tab after a digit")
        << "cbox2" << QStringList{"type:5", "key:Shift+Tab"} << QStringList{"50"};
    QTest::newRow("a click elsewhere after a digit")
        << "cbox2" << QStringList{"type:5", "click-elsewhere"} << QStringList{"50"};
    QTest::newRow("the box hidden after a digit")
        << "cbox2" << QStringList{"type:5", "hide"} << QStringList{"50"};
    QTest::newRow("a modal box after a digit")
        << "cbox2" << QStringList{"type:5", "modal"} << QStringList{"50"};
    QTest::newRow("Enter after a letter")
        << skins << QStringList{"type:м", "key:Return"} << QStringList{cars};

    // What the game does, and what merely leaves a text the game set.
    QTest::newRow("the game sets the text")
        << "cbox2" << QStringList{"set-text:100"} << QStringList{};
    QTest::newRow("the game picks an item")
        << "cbox2" << QStringList{"set-item:2"} << QStringList{};
    QTest::newRow("Enter on a stake the game set")
        << "cbox2" << QStringList{"set-text:100", "key:Return"} << QStringList{};
    QTest::newRow("Tab on a stake the game set")
        << "cbox2" << QStringList{"set-text:100", "key:Tab"} << QStringList{};
    QTest::newRow("a click elsewhere from a stake the game set")
        << "cbox2" << QStringList{"set-text:100", "click-elsewhere"} << QStringList{};
    QTest::newRow("a modal box over a stake the game set")
        << "cbox2" << QStringList{"set-text:100", "modal"} << QStringList{};
    QTest::newRow("the box hidden with a stake the game set")
        << "cbox2" << QStringList{"set-text:100", "hide"} << QStringList{};
    QTest::newRow("the box hidden and shown")
        << "cbox2" << QStringList{"hide", "show"} << QStringList{};
    QTest::newRow("Enter on a skin the game set")
        << skins << QStringList{"set-text:" + cars, "key:Return"} << QStringList{};
    QTest::newRow("the list opened and closed with Escape")
        << "cbox2" << QStringList{"key:F4", "listkey:Escape"} << QStringList{};
}

void DropDownBoxesTest::aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse()
{
    QFETCH(QString, name);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);

    FakeGame game;
    QVERIFY(showActive(game));
    auto *target = control<DropDownBox>(game.form, name);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QStringList changes;
    connect(target, &DropDownBox::changedByPlayer, this, [&] { changes << target->currentText(); });

    for (const QString &step : steps)
        QVERIFY2(perform(game, target, step), qPrintable(step));

    QCOMPARE(changes, seen);
    // The stake boxes' handler plays a cue for each change and arms START; the skin box's none.
    const bool stakeBox = name.startsWith(u"cbox");
    QCOMPARE(game.cues.played.count(support::cuePath(Cue::Stake)), stakeBox ? seen.size() : 0);
    QCOMPARE(control<QToolButton>(game.form, "start")->isEnabled(), stakeBox && !seen.isEmpty());
}

// Following the current item once emptied the field on its way, and a hidden box put back the
// emptied text: a screen reader and every listener heard three changes for one.
void DropDownBoxesTest::theGameSetsTheTextInOneChange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown"); // what the player left in it
    QTest::addColumn<bool>("hidden");   // a race under way
    QTest::addColumn<QString>("text");  // what the game sets

    QTest::newRow("a settled stake, hidden") << "cbox1"
                                             << "100" << true << NoStake;
    QTest::newRow("a settled stake, shown") << "cbox2"
                                            << "200" << false << NoStake;
    QTest::newRow("a typed stake, hidden") << "cbox3"
                                           << "75" << true << NoStake;
    QTest::newRow("an item over no item") << "cbox4" << NoStake << false << "50";
    QTest::newRow("the skin put back")
        << "ComboBox1" << support::carsSkin() << false << support::standardSkin();
}

void DropDownBoxesTest::theGameSetsTheTextInOneChange()
{
    QFETCH(QString, box);
    QFETCH(QString, shown);
    QFETCH(bool, hidden);
    QFETCH(QString, text);
    FakeGame game;
    auto *target = control<DropDownBox>(game.form, box);
    target->setGameText(shown);
    QCOMPARE(target->currentText(), shown);
    QCOMPARE(target->currentIndex(), target->findText(shown));
    target->setVisible(!hidden);

    QSignalSpy changes(target, &QComboBox::editTextChanged);
    target->setGameText(text);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toString(), text);
    QCOMPARE(target->currentText(), text);
    QCOMPARE(target->currentIndex(), target->findText(text));
}

void DropDownBoxesTest::theKeyboardFocusSelectsTheWholeText()
{
    FakeGame game;
    QVERIFY(showActive(game));
    QLineEdit *skins = control<DropDownBox>(game.form, "ComboBox1")->lineEdit();
    QTRY_VERIFY(control<DropDownBox>(game.form, "ComboBox1")->hasFocus());
    QCOMPARE(skins->selectedText(), support::standardSkin()); // at start

    QTest::keyClick(control<DropDownBox>(game.form, "ComboBox1"), Qt::Key_Tab);
    QComboBox *laneOne = stakeBox(game.form, 1);
    QVERIFY(laneOne->hasFocus());
    QCOMPARE(laneOne->lineEdit()->selectedText(), NoStake);
    typeText(laneOne, QStringLiteral("2"));
    QCOMPARE(laneOne->currentText(), QStringLiteral("200")); // typed over, not into

    QTest::keyClick(laneOne, Qt::Key_Backtab);
    QVERIFY(control<DropDownBox>(game.form, "ComboBox1")->hasFocus());
    QCOMPARE(skins->selectedText(), support::standardSkin());
}

void DropDownBoxesTest::aScreenReadersFocusSelectsTheWholeText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("lane 1's stake box") << "cbox1" << NoStake;
    QTest::newRow("lane 6's stake box") << "cbox6" << NoStake;
    QTest::newRow("the skin selector") << "ComboBox1" << support::standardSkin();
}

// A screen reader moves the focus with the field's own "set focus" action, which reaches the box
// with no reason given; the stake typed next replaces the text, as after Tab.
void DropDownBoxesTest::aScreenReadersFocusSelectsTheWholeText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    FakeGame game;
    QVERIFY(showActive(game));
    auto *box = control<DropDownBox>(game.form, name);
    // The focus is elsewhere, and the box's text not selected.
    control<DropDownBox>(game.form, name == u"ComboBox1" ? "cbox3" : "ComboBox1")
        ->setFocus(Qt::MouseFocusReason);
    box->lineEdit()->deselect();
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(box->lineEdit());
    QVERIFY(field && field->actionInterface());
    QVERIFY(field->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::setFocusAction()));

    field->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(box->hasFocus());
    QCOMPARE(box->lineEdit()->selectedText(), text);
    if (name != u"ComboBox1") {
        typeText(box, QStringLiteral("1"));
        QCOMPARE(box->currentText(), QStringLiteral("100"));
    }
}

void DropDownBoxesTest::aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterTypingOne");
    QTest::newRow("no stake") << NoStake << NoStake << "100";
    QTest::newRow("a stake") << "200"
                             << ""
                             << "2010";
}

void DropDownBoxesTest::aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake()
{
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, afterTypingOne);
    FakeGame game;
    QVERIFY(showActive(game));
    QComboBox *laneFour = stakeBox(game.form, 4);
    laneFour->setEditText(text);
    QLineEdit *edit = laneFour->lineEdit();

    QTest::mouseClick(edit, Qt::LeftButton, {}, pointBefore(edit, 2));
    QVERIFY(laneFour->hasFocus());
    QCOMPARE(edit->selectedText(), selected);
    typeText(laneFour, QStringLiteral("1"));
    QCOMPARE(laneFour->currentText(), afterTypingOne);
}

void DropDownBoxesTest::theFieldsTextIsOneRunOfAttributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("a stake") << "cbox1"
                             << "100";
    QTest::newRow("no stake") << "cbox2" << NoStake;
    QTest::newRow("a bad stake") << "cbox3"
                                 << "abc";
    QTest::newRow("one digit") << "cbox4"
                               << "5";
    QTest::newRow("the skin") << "ComboBox1" << support::standardSkin();
}

// Orca reads a field's text run by run of its attributes, from one run's end to the next. Qt told
// a run of no length at each offset, and Orca, joining them, stopped one short of the end: "100"
// was spoken "10 selected", "Сделать ставку" "Сделать ставк".
void DropDownBoxesTest::theFieldsTextIsOneRunOfAttributes()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    FakeGame game;
    auto *box = control<DropDownBox>(game.form, name);
    box->setGameText(text);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(box->lineEdit());
    QVERIFY(field && field->textInterface());
    QAccessibleTextInterface *reading = field->textInterface();
    QCOMPARE(reading->characterCount(), text.size());
    for (int offset = 0; offset < text.size(); ++offset) {
        int start = -1;
        int end = -1;
        QCOMPARE(reading->attributes(offset, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, text.size());
        QCOMPARE(reading->text(start, end), text);
    }
    box->lineEdit()->selectAll();
    int start = -1;
    int end = -1;
    reading->selection(0, &start, &end);
    QCOMPARE(reading->text(start, end), text);
}

// Qt's "Press" and "ShowMenu" opened the list of a box hidden for the race, over the lanes; the
// list then kept the keys, so that F5 on "Ставки" did nothing.
void DropDownBoxesTest::aShownBoxOffersAScreenReaderItsListAndAHiddenOneNothing()
{
    FakeGame game;
    QVERIFY(showActive(game));
    DropDownBox *laneTwo = stakeBox(game.form, 2);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(laneTwo);
    QVERIFY(access && access->actionInterface());
    QCOMPARE(access->role(), QAccessible::ComboBox);
    const QStringList actions{QAccessibleActionInterface::showMenuAction(),
                              QAccessibleActionInterface::pressAction()};
    QCOMPARE(access->actionInterface()->actionNames(), actions);
    for (const QString &action : actions) {
        access->actionInterface()->doAction(action);
        QVERIFY(laneTwo->view()->isVisible());
        QVERIFY(access->state().expanded);
        access->actionInterface()->doAction(action);
        QVERIFY(!laneTwo->view()->isVisible());
    }

    laneTwo->hide(); // as START hides the boxes
    QCOMPARE(access->actionInterface()->actionNames(), QStringList());
    for (const QString &action : actions) {
        access->actionInterface()->doAction(action);
        QVERIFY(!laneTwo->view()->isVisible());
    }
    laneTwo->showPopup();
    QVERIFY(!laneTwo->view()->isVisible());

    laneTwo->show();
    QCOMPARE(access->actionInterface()->actionNames(), actions);
}

// The selector once took a screen reader's "Машинки" as the game's text: it showed the cars while
// the field kept the standard runners.
void DropDownBoxesTest::aSkinWrittenByAScreenReaderSwitchesTheField()
{
    FakeGame game;
    QVERIFY(showActive(game));
    auto *skins = control<DropDownBox>(game.form, "ComboBox1");
    const auto laneOneColour = [&game] {
        return control<QFrame>(game.form, "Panel3")->palette().color(QPalette::Window);
    };
    const QColor standardColour = laneOneColour();

    QVERIFY(writeAsAScreenReader(skins, QStringLiteral("replace"), support::carsSkin()));
    QCOMPARE(skins->currentIndex(), skins->findText(support::carsSkin()));
    QVERIFY(laneOneColour() != standardColour);
    QVERIFY(game.dialogs.errors.isEmpty());

    QTest::keyClick(skins, Qt::Key_Up);
    QCOMPARE(skins->currentText(), support::standardSkin());
    QCOMPARE(laneOneColour(), standardColour);
}

void DropDownBoxesTest::theWheelTurnsOnlyTheFocusedBox_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("under"); // the box under the pointer
    QTest::addColumn<QString>("text");  // what it reads after one notch down
    QTest::newRow("over an unfocused stake box") << "cbox1"
                                                 << "cbox2" << NoStake;
    QTest::newRow("over the unfocused skin selector") << "cbox1"
                                                      << "ComboBox1" << support::standardSkin();
    QTest::newRow("over a stake box from the skin selector") << "ComboBox1"
                                                             << "cbox4" << NoStake;
    QTest::newRow("over the focused stake box") << "cbox2"
                                                << "cbox2"
                                                << "50";
    QTest::newRow("over the focused skin selector") << "ComboBox1"
                                                    << "ComboBox1" << support::carsSkin();
}

// The wheel goes where the pointer is: over an unfocused box
// it once changed the stake, played the cue and took the focus, and over the selector it
// switched the skin.
void DropDownBoxesTest::theWheelTurnsOnlyTheFocusedBox()
{
    QFETCH(QString, focused);
    QFETCH(QString, under);
    QFETCH(QString, text);
    FakeGame game;
    QVERIFY(showActive(game));
    auto *focus = control<DropDownBox>(game.form, focused);
    auto *target = control<DropDownBox>(game.form, under);
    focus->setFocus(Qt::TabFocusReason);
    int changes = 0;
    connect(target, &DropDownBox::changedByPlayer, this, [&changes] { ++changes; });

    turnWheelOver(target->lineEdit());

    QCOMPARE(target->currentText(), text);
    QCOMPARE(changes, focused == under ? 1 : 0);
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(game.cues.played.count(support::cuePath(Cue::Stake)),
             focused == under && under != u"ComboBox1" ? 1 : 0);
}

void DropDownBoxesTest::aRunningRaceTakesNoStakeByAnyRoute_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("the focus given to a hidden box") << "focus";
    QTest::newRow("keys sent to a hidden box") << "keys";
    QTest::newRow("a paste into a hidden box") << "paste";
    QTest::newRow("the list of a hidden box, with F4") << "F4";
    QTest::newRow("the list of a hidden box, with Alt+Down") << "Alt+Down";
    QTest::newRow("a list left open at START") << "open list";
    QTest::newRow("Tab from the skin selector") << "Tab";
    QTest::newRow("a click where the box was") << "click";
    // What a screen reader or a script on the accessibility bus does to the staked lane's box.
    QTest::newRow("accessible text set") << "accessible set-text";
    QTest::newRow("accessible text inserted") << "accessible insert";
    QTest::newRow("accessible text replaced, as set_text_contents does") << "accessible replace";
    QTest::newRow("accessible text deleted") << "accessible delete";
    QTest::newRow("a screen reader's press on the hidden box") << "action Press";
    QTest::newRow("a screen reader's show-menu on the hidden box") << "action ShowMenu";
}

void DropDownBoxesTest::aRunningRaceTakesNoStakeByAnyRoute()
{
    QFETCH(QString, route);
    FakeGame game(RaceSteps);
    QVERIFY(showActive(game));
    TForm1 &form = game.form;
    DropDownBox *laneSix = stakeBox(form, 6);
    stakeOnLaneThreeAndFocusLaneSix(game);
    if (route == u"open list")
        QTest::keyClick(laneSix, Qt::Key_F4);
    QCOMPARE(laneSix->view()->isVisible(), route == u"open list");
    QTest::mouseClick(control<QToolButton>(form, "start"), Qt::LeftButton);
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
    game.cues.played.clear();

    // At START the boxes close at once: any list shuts, and the focus rests on the window.
    QVERIFY(!laneSix->view()->isVisible());
    QCOMPARE(QApplication::focusWidget(), &form);

    QGuiApplication::clipboard()->setText(QStringLiteral("2000"));
    if (route == u"focus") {
        laneSix->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), &form);
    } else if (route == u"keys") {
        typeText(laneSix, QStringLiteral("2000"));
    } else if (route == u"paste") {
        QTest::keyClick(laneSix, Qt::Key_V, Qt::ControlModifier);
    } else if (route == u"F4" || route == u"Alt+Down") {
        const QKeyCombination key = QKeySequence(route)[0];
        QTest::keyClick(laneSix, key.key(), key.keyboardModifiers());
        QVERIFY(!laneSix->view()->isVisible());
    } else if (route == u"Tab") {
        QTest::keyClick(&form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<DropDownBox>(form, "ComboBox1"));
        QTest::keyClick(control<DropDownBox>(form, "ComboBox1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<DropDownBox>(form, "ComboBox1"));
    } else if (route.startsWith(u"action")) {
        QVERIFY(actAsAScreenReader(laneSix, route.section(u' ', 1)));
        QVERIFY(!laneSix->view()->isVisible());
    } else if (route.startsWith(u"accessible")) {
        QVERIFY(writeAsAScreenReader(stakeBox(form, 3), route.section(u' ', 1),
                                     QStringLiteral("2147483647")));
    } else if (route == u"click") {
        const QPoint where = laneSix->mapTo(&form, laneSix->rect().center());
        QWidget *under = form.childAt(where);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&form, where));
    }
    tryToStake(game);

    QCOMPARE(stakes(form), StakesAtStart);
    QCOMPARE(game.cues.played.count(support::cuePath(Cue::Stake)), 0);
    QVERIFY(!control<QToolButton>(form, "start")->isEnabled());
    QVERIFY(QApplication::focusWidget() == nullptr || QApplication::focusWidget()->isVisible());
    QVERIFY(raceRunsWithStartOff(game));
    QCOMPARE(control<QLabel>(form, "Label1")->text(), QString::number(CreditsAfterRace));
    QCOMPARE(game.cues.played.count(support::cuePath(Cue::Start)),
             0); // F5 mid-race restarted nothing
    QVERIFY(game.dialogs.errors.isEmpty());
}

// F5 presses START at once: the stakes close with the key, and whatever the player does after it,
// while the button still shows its press, reaches no stake box. (Qt's animated click pressed
// START only on its release, 100 ms later, and a stake typed meanwhile went into the race.)
void DropDownBoxesTest::whatThePlayerDoesAfterF5ChangesNoStake_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("the list opened with F4") << "key:F4";
    QTest::newRow("the list opened with Alt+Down") << "key:Alt+Down";
    QTest::newRow("a stake typed") << "type:200";
    QTest::newRow("digits typed") << "type:123";
    QTest::newRow("a stake picked") << "key:Down";
    QTest::newRow("a bad stake typed") << "type:abc";
}

void DropDownBoxesTest::whatThePlayerDoesAfterF5ChangesNoStake()
{
    QFETCH(QString, step);
    FakeGame game(RaceSteps);
    QVERIFY(showActive(game));
    TForm1 &form = game.form;
    stakeOnLaneThreeAndFocusLaneSix(game);

    QTest::keyClick(&form, Qt::Key_F5);
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());   // the race runs from the key on
    QVERIFY(control<QToolButton>(form, "start")->isDown()); // while the button shows its press
    const QStringList atStart = stakes(form);
    DropDownBox *laneSix = stakeBox(form, 6);
    perform(game, laneSix, step);
    QCOMPARE(stakes(form), atStart);
    QVERIFY(!laneSix->view()->isVisible());
    QCOMPARE(QApplication::focusWidget(), &form);
    QTRY_VERIFY(!control<QToolButton>(form, "start")->isDown());
    QVERIFY(raceRunsWithStartOff(game));
    QCOMPARE(control<QLabel>(form, "Label1")->text(), QString::number(CreditsAfterRace));
    QCOMPARE(game.cues.played.count(support::cuePath(Cue::Start)), 1);
    QVERIFY(game.dialogs.errors.isEmpty());
}

// A click on START while F5's press still shows must not start a second race over the first.
void DropDownBoxesTest::aClickOnStartWhileF5sPressShowsStartsOneRace()
{
    FakeGame game(RaceSteps);
    QVERIFY(showActive(game));
    stakeOnLaneThreeAndFocusLaneSix(game);
    QTest::keyClick(&game.form, Qt::Key_F5);
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
    QVERIFY(control<QTimer>(game.form, "Timer1")->isActive());
    game.nowMs += 100;
    game.form.Timer1Timer();
    QTRY_VERIFY(!control<QToolButton>(game.form, "start")->isDown());
    QCOMPARE(game.cues.played.count(support::cuePath(Cue::Start)), 1);
    QVERIFY(runner(game.form, 1)->left() > 0); // still the first race, not one reset to the line
}

QTEST_MAIN(DropDownBoxesTest)
#include "tst_dropdownboxes.moc"
