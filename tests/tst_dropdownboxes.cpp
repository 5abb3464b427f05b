#include "fakes/gamefakes.h"
#include "playerinput.h"
#include "platform/dropdownbox.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tarvenna;
using tarvenna::fakes::FakeGame;
using tarvenna::playerinput::typeOver;
using tarvenna::playerinput::typeText;

namespace {

const QString NoStake = QStringLiteral("Сделать ставку");
const QString StakeCue = QStringLiteral("sound/bdz.wav");
const QString StartCue = QStringLiteral("sound/beg.wav");

DropDownBox *box(const TForm1 &form, const QString &name)
{
    auto *found = findComponent<DropDownBox>(&form, name);
    if (!found)
        qFatal("no drop-down box %s", qPrintable(name));
    return found;
}

// A point in the edit field where a click puts the caret before this character.
QPoint pointBefore(QLineEdit *edit, int position)
{
    const int middle = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt({x, middle}) == position)
            return {x, middle};
    qFatal("no point before character %d", position);
}

// Opens a modal window over the game, as the error box does, and closes it once it has the focus.
void openModalWindow(QWidget *parent)
{
    QDialog dialog(parent);
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("the modal window never took the focus");
        dialog.accept();
    });
    dialog.exec();
}

// One step of a player or of the game, written as "verb:argument".
void perform(FakeGame &game, DropDownBox *target, const QString &step)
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
        target->view()->setCurrentIndex(target->model()->index(argument.toInt(), 0));
        QTest::keyClick(target->view(), Qt::Key_Return);
    } else if (verb == u"listkey") {
        QTest::keyClick(target->view(), QKeySequence(argument)[0].key());
    } else if (verb == u"click-elsewhere") {
        QWidget *other = target == game.form.ComboBox1 ? static_cast<QWidget *>(game.form.cbox1)
                                                       : game.form.ComboBox1;
        other->setFocus(Qt::MouseFocusReason);
    } else if (verb == u"modal") {
        openModalWindow(&game.form);
    } else if (verb == u"set-text") {
        target->setEditText(argument);
    } else if (verb == u"set-item") {
        target->setCurrentIndex(argument.toInt());
    } else if (verb == u"hide") {
        target->hide();
    } else if (verb == u"show") {
        target->show();
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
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
    void aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse_data();
    void aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse();
    void typingTheSkinNameSwitchesAtItsFirstLetter_data();
    void typingTheSkinNameSwitchesAtItsFirstLetter();
    void theKeyboardFocusSelectsTheWholeText();
    void aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake_data();
    void aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake();
};

void DropDownBoxesTest::aChangeFiresOncePerPlayerChangeAndNeverForAnythingElse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen"); // the text at each change, after completion

    const QString skins = QStringLiteral("ComboBox1");
    const QString cars = QStringLiteral("Машинки");
    const QString standard = QStringLiteral("Стандартные");

    // What the player does.
    QTest::newRow("a digit, with the stake it completes to")
        << "cbox2" << QStringList{"type:1"} << QStringList{"100"};
    QTest::newRow("each character typed") << "cbox2" << QStringList{"type:75"} << QStringList{"7", "75"};
    QTest::newRow("a letter, with the skin it completes to")
        << skins << QStringList{"type:М"} << QStringList{cars};
    QTest::newRow("a lower-case letter completes to the item as written")
        << skins << QStringList{"type:м"} << QStringList{cars};
    QTest::newRow("the whole name, letter by letter") << skins << QStringList{"type:машинки"}
                                                      << QStringList(7, cars);
    QTest::newRow("a deletion") << "cbox2" << QStringList{"type:1", "key:Backspace"}
                                << QStringList{"100", "1"};
    QTest::newRow("a paste") << "cbox2" << QStringList{"clipboard:200", "key:Ctrl+V"}
                             << QStringList{"200"};
    QTest::newRow("a cut") << "cbox2" << QStringList{"key:Ctrl+X"} << QStringList{""};
    QTest::newRow("Down picks the first stake") << "cbox2" << QStringList{"key:Down"}
                                                << QStringList{"50"};
    QTest::newRow("Down and Up pick the skins") << skins << QStringList{"key:Down", "key:Up"}
                                                << QStringList{cars, standard};
    QTest::newRow("a pick from the list") << "cbox2" << QStringList{"pick:2"} << QStringList{"200"};
    QTest::newRow("a pick of the item on show") << skins << QStringList{"pick:0"}
                                                << QStringList{standard};

    // What follows a change adds nothing to it.
    QTest::newRow("Enter after a digit") << "cbox2" << QStringList{"type:5", "key:Return"}
                                         << QStringList{"50"};
    QTest::newRow("Tab after a digit") << "cbox2" << QStringList{"type:5", "key:Tab"}
                                       << QStringList{"50"};
    QTest::newRow("Shift+Tab after a digit") << "cbox2" << QStringList{"type:5", "key:Shift+Tab"}
                                             << QStringList{"50"};
    QTest::newRow("a click elsewhere after a digit")
        << "cbox2" << QStringList{"type:5", "click-elsewhere"} << QStringList{"50"};
    QTest::newRow("the box hidden after a digit") << "cbox2" << QStringList{"type:5", "hide"}
                                                  << QStringList{"50"};
    QTest::newRow("a modal box after a digit") << "cbox2" << QStringList{"type:5", "modal"}
                                               << QStringList{"50"};
    QTest::newRow("Enter after a letter") << skins << QStringList{"type:м", "key:Return"}
                                          << QStringList{cars};

    // What the game does, and what merely leaves a text the game set.
    QTest::newRow("the game sets the text") << "cbox2" << QStringList{"set-text:100"} << QStringList{};
    QTest::newRow("the game picks an item") << "cbox2" << QStringList{"set-item:2"} << QStringList{};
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
    QTest::newRow("the box hidden and shown") << "cbox2" << QStringList{"hide", "show"}
                                              << QStringList{};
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
    DropDownBox *target = box(game.form, name);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QStringList changes;
    connect(target, &DropDownBox::changedByPlayer, this,
            [&] { changes << target->currentText(); });

    for (const QString &step : steps)
        perform(game, target, step);

    QCOMPARE(changes, seen);
    // The stake boxes' handler plays a cue for each change and arms START; the skin box's none.
    const bool stakeBox = name.startsWith(u"cbox");
    QCOMPARE(game.cues.played.count(StakeCue), stakeBox ? seen.size() : 0);
    QCOMPARE(game.form.start->isEnabled(), stakeBox && !seen.isEmpty());
}

void DropDownBoxesTest::typingTheSkinNameSwitchesAtItsFirstLetter_data()
{
    QTest::addColumn<QString>("letter");
    QTest::newRow("upper case") << "М";
    QTest::newRow("lower case") << "м";
}

void DropDownBoxesTest::typingTheSkinNameSwitchesAtItsFirstLetter()
{
    QFETCH(QString, letter);
    FakeGame game;
    QVERIFY(showActive(game));
    QComboBox *skins = game.form.ComboBox1;
    QVERIFY(skins->hasFocus());

    // The test runs where no skin folders are: the cars' first picture is asked for, and the
    // one error box names it, at the first letter.
    typeText(skins, letter);
    QCOMPARE(skins->currentText(), QStringLiteral("Машинки"));
    QCOMPARE(skins->lineEdit()->selectedText(), QStringLiteral("ашинки"));
    QCOMPARE(game.dialogs.errors.size(), 1);
    QVERIFY(game.dialogs.errors.first().contains(QStringLiteral("skins/cars/1.gif")));
    QCOMPARE(game.form.Panel2->x(), 72); // refused: the field is as it was

    typeOver(skins->lineEdit(), QStringLiteral("С"));
    QCOMPARE(skins->currentText(), QStringLiteral("Стандартные"));
    QCOMPARE(game.dialogs.errors.size(), 2);
    QVERIFY(game.dialogs.errors.last().contains(QStringLiteral("skins/Default/1.gif")));
}

void DropDownBoxesTest::theKeyboardFocusSelectsTheWholeText()
{
    FakeGame game;
    QVERIFY(showActive(game));
    QLineEdit *skins = game.form.ComboBox1->lineEdit();
    QTRY_VERIFY(game.form.ComboBox1->hasFocus());
    QCOMPARE(skins->selectedText(), QStringLiteral("Стандартные")); // at start

    QTest::keyClick(game.form.ComboBox1, Qt::Key_Tab);
    QVERIFY(game.form.cbox1->hasFocus());
    QCOMPARE(game.form.cbox1->lineEdit()->selectedText(), NoStake);
    typeText(game.form.cbox1, QStringLiteral("2"));
    QCOMPARE(game.form.cbox1->currentText(), QStringLiteral("200")); // typed over, not into

    QTest::keyClick(game.form.cbox1, Qt::Key_Backtab);
    QVERIFY(game.form.ComboBox1->hasFocus());
    QCOMPARE(skins->selectedText(), QStringLiteral("Стандартные"));
}

void DropDownBoxesTest::aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterTypingOne");
    QTest::newRow("no stake") << NoStake << NoStake << "100";
    QTest::newRow("a stake") << "200" << "" << "2010";
}

void DropDownBoxesTest::aClickSelectsTheNoStakeTextButPlacesTheCaretInAStake()
{
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, afterTypingOne);
    FakeGame game;
    QVERIFY(showActive(game));
    QComboBox *stakeBox = game.form.cbox4;
    stakeBox->setEditText(text);
    QLineEdit *edit = stakeBox->lineEdit();

    QTest::mouseClick(edit, Qt::LeftButton, {}, pointBefore(edit, 2));
    QVERIFY(stakeBox->hasFocus());
    QCOMPARE(edit->selectedText(), selected);
    typeText(stakeBox, QStringLiteral("1"));
    QCOMPARE(stakeBox->currentText(), afterTypingOne);
}

QTEST_MAIN(DropDownBoxesTest)
#include "tst_dropdownboxes.moc"
