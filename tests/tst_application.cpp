// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/application.h"
#include "platform/desktop/componentindex.h"
#include "platform/desktop/dialogs.h"
#include "support/boxwatch.h"
#include "support/gamefakes.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#include <tlhelp32.h>
#endif

using namespace tarvenna;
using namespace tarvenna::support;

namespace {

// Calls atPaint as each paint of the widget begins.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *watched, std::function<void()> atPaint) : atPaint_(std::move(atPaint))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            atPaint_();
        return false;
    }

private:
    std::function<void()> atPaint_;
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    // The maps of this process's memory as the application object left them with its icon, before
    // any test ran; empty where the system has no such file. On Windows, the path of each module
    // loaded, one a line.
    QByteArray memoryMapsAtStart;

private slots:
    void theTitleIsTheExecutableNameCapitalised_data();
    void theTitleIsTheExecutableNameCapitalised();
    void theGameIsTitledAfterItsExecutable();
    void theGameCarriesItsIcon();
    void theIconComesRightAfterTheFirstPaint_data();
    void theIconComesRightAfterTheFirstPaint();
    void theIconIsReadWithoutLoadingAnImagePlugin();

    void anErrorGetsAPeriodOnlyAfterACharacterAboveIt_data();
    void anErrorGetsAPeriodOnlyAfterACharacterAboveIt();

    void aComponentIsFoundByNameFoldingOnlyLatinLetters_data();
    void aComponentIsFoundByNameFoldingOnlyLatinLetters();
    void theFirstComponentMadeWinsAmongNamesakes();
    void theTypedLookupRefusesAComponentOfAnotherKind();

    void anErrorEscapingAHandlerGoesToTheErrorBox();
    void aHandlerThatSucceedsShowsNoBox();

    void theErrorBoxShowsAStopIconAndOk();
    void boxesOpenAfterTheAskingEventOneAtATime_data();
    void boxesOpenAfterTheAskingEventOneAtATime();
    void theMessageBoxClosesOnOkEnterOrEsc_data();
    void theMessageBoxClosesOnOkEnterOrEsc();
    void theWindowTakesTheKeyboardBackWhenABoxCloses_data();
    void theWindowTakesTheKeyboardBackWhenABoxCloses();
    void onlyAWordTooLongForALineIsBroken_data();
    void onlyAWordTooLongForALineIsBroken();
    void theBoxesShowEveryCharacterOfALongTextAtHalfTheScreensWidth_data();
    void theBoxesShowEveryCharacterOfALongTextAtHalfTheScreensWidth();

private:
    // Runs inspect on the modal box once it is open, while showBox() waits inside it.
    void whileBoxIsOpen(const std::function<void(QMessageBox *)> &inspect,
                        const std::function<void()> &showBox);
};

// The rows expect the folder to go first, then everything from the first period on, and the rest
// to be lower case with a capital first letter: "/usr/bin/TarVenna.exe" gives "TarVenna", then
// "Tarvenna".
void ApplicationTest::theTitleIsTheExecutableNameCapitalised_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("bare name") << "tarvenna" << "Tarvenna";
    QTest::newRow("path and extension") << "/usr/bin/TarVenna.exe" << "Tarvenna";
    QTest::newRow("up to the first period") << "race.day.exe" << "Race";
    QTest::newRow("Cyrillic letters change case too") << "ТАРВЕННА.exe" << "Тарвенна";
    QTest::newRow("digit first") << "7RUNNERS" << "7runners";
    QTest::newRow("nothing before the period") << ".hidden" << "";
}

void ApplicationTest::theTitleIsTheExecutableNameCapitalised()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFor(executable), title);
}

void ApplicationTest::theGameIsTitledAfterItsExecutable()
{
    // The expected text follows from the name of this test's own executable, tst_application, so
    // renaming the test target means changing it here as well.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tst_application"));
}

void ApplicationTest::theGameCarriesItsIcon()
{
    // An icon that failed to load reports no sizes at all, so this also fails when the picture is
    // missing.
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(128, 128)));
}

void ApplicationTest::theIconComesRightAfterTheFirstPaint_data()
{
    QTest::addColumn<bool>("onShow");
    QTest::newRow("a window on show: after its first paint") << true;
    QTest::newRow("no window on show: at the first turn of the event loop") << false;
}

// Neither reading the icon nor handing it to the window manager holds the first paint back, and
// the window carries it at the size the desktop asks for.
void ApplicationTest::theIconComesRightAfterTheFirstPaint()
{
    QFETCH(bool, onShow);
    const QIcon icon = QApplication::windowIcon();
    bool made = false;
    std::optional<bool> madeAtFirstPaint;
    QWidget window;
    PaintWatch watch(&window, [&] {
        if (!madeAtFirstPaint)
            madeAtFirstPaint = made;
    });
    giveWindowIconAfterFirstPaint([&] {
        made = true;
        return icon;
    });
    QVERIFY(!made);
    if (onShow) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QTRY_VERIFY(made);
    QCOMPARE(madeAtFirstPaint.has_value(), onShow);
    if (onShow) {
        QCOMPARE(*madeAtFirstPaint, false);
        QVERIFY(window.windowHandle()->icon().availableSizes().contains(QSize(128, 128)));
    }
}

// An image reader left to find the format itself loads every image plugin installed, and the
// libraries they bring, before it settles on its own PNG reader: a cost paid at every start.
void ApplicationTest::theIconIsReadWithoutLoadingAnImagePlugin()
{
    if (memoryMapsAtStart.isEmpty())
        QSKIP("this system does not list a process's memory maps");
#ifdef Q_OS_WIN
    QVERIFY(memoryMapsAtStart.contains("/Qt6Gui.dll"));
#else
    QVERIFY(memoryMapsAtStart.contains("libQt6Gui"));
#endif
    QByteArrayList plugins;
    for (const QByteArray &line : memoryMapsAtStart.split('\n')) {
        if (line.contains("/imageformats/"))
            plugins << line.mid(line.lastIndexOf(' ') + 1);
    }
    QCOMPARE(plugins, QByteArrayList());
}

// The rule goes by character code, not by kind of character: the period is U+002E, so a slash
// (U+002F) gets one after it and a hyphen (U+002D) does not. That is why "Why?" becomes "Why?."
// while "Stop!" stays as it is.
void ApplicationTest::anErrorGetsAPeriodOnlyAfterACharacterAboveIt_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Stream read error" << "Stream read error.";
    QTest::newRow("digit") << "Code 7" << "Code 7.";
    QTest::newRow("colon") << "Reason:" << "Reason:.";
    QTest::newRow("slash, just above the period") << "skins/" << "skins/.";
    QTest::newRow("question mark") << "Why?" << "Why?.";
    QTest::newRow("Cyrillic letter") << "Нет файла" << "Нет файла.";
    QTest::newRow("period") << "Done." << "Done.";
    // Where a path follows on a second line, the character that counts is the last one before the
    // line break: here the "r" of "error", not the quotation mark that ends the whole text.
    QTest::newRow("a sentence, then the file's path")
        << "Stream read error\n\"/game/skins/cars/2.gif\""
        << "Stream read error.\n\"/game/skins/cars/2.gif\"";
    QTest::newRow("a period, then the file's path")
        << "Done.\n\"/game/1.gif\"" << "Done.\n\"/game/1.gif\"";
    QTest::newRow("hyphen, just below the period") << "a-" << "a-";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("closing parenthesis") << "(a)" << "(a)";
    QTest::newRow("apostrophe") << "runners'" << "runners'";
    QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
    QTest::newRow("space") << "Trailing " << "Trailing ";
    // An empty message has no last character to compare, so the box stays empty too.
    QTest::newRow("empty") << "" << "";
}

void ApplicationTest::anErrorGetsAPeriodOnlyAfterACharacterAboveIt()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

namespace {

// A small window as the game builds it: a strip made before the controls it holds.
struct Field {
    // The members below are initialised in the order they are declared, before this body runs, so
    // the names are given to widgets that already exist and changing a name here does not change
    // the order of creation.
    Field()
    {
        strip->setObjectName("Panel3");
        place->setObjectName("sc1");
        runner->setObjectName("i1");
        caption->setObjectName("Метка");
    }
    // Stands first because the widgets below take it as their parent while they are initialised.
    // It owns them, directly or through strip, and deletes them with itself, so the plain pointers
    // need no delete.
    QWidget window;
    QLabel *unnamed = new QLabel(&window);
    QWidget *strip = new QWidget(&window);
    QLabel *place = new QLabel(strip);
    QWidget *runner = new QWidget(strip);
    QLabel *caption = new QLabel(&window);
};

} // namespace

void ApplicationTest::aComponentIsFoundByNameFoldingOnlyLatinLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // the object name of the match, empty for none
    QTest::newRow("exact") << "sc1" << "sc1";
    QTest::newRow("Latin letters in the other case") << "SC1" << "sc1";
    QTest::newRow("mixed case") << "pAnEl3" << "Panel3";
    QTest::newRow("Cyrillic exact") << "Метка" << "Метка";
    QTest::newRow("Cyrillic in the other case is not folded") << "МЕТКА" << "";
    QTest::newRow("unknown") << "cbox1" << "";
    QTest::newRow("prefix only") << "sc" << "";
    // Unnamed controls must not answer to an empty name.
    QTest::newRow("empty") << "" << "";
}

void ApplicationTest::aComponentIsFoundByNameFoldingOnlyLatinLetters()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    Field field;
    // The index is a temporary that is gone after this line; the match is a widget owned by
    // field.window and stays valid to the end of the test.
    const QObject *match = ComponentIndex(&field.window).find(name);
    // No match becomes a null QString, which compares equal to the empty string in the table.
    QCOMPARE(match ? match->objectName() : QString(), found);
}

void ApplicationTest::theFirstComponentMadeWinsAmongNamesakes()
{
    Field field;
    // Its name equals "sc1" once Latin letters are folded. It is a direct child of the window
    // while place sits one level down in strip, so a search going level by level would meet this
    // label first; the order of creation has to decide.
    auto *later = new QLabel(&field.window);
    later->setObjectName("SC1");
    QCOMPARE(ComponentIndex(&field.window).find("sc1"), field.place);
    QCOMPARE(ComponentIndex(field.strip).find("i1"), field.runner);
    // The owner is not its own descendant.
    QCOMPARE(ComponentIndex(field.place).find("sc1"), nullptr);
}

void ApplicationTest::theTypedLookupRefusesAComponentOfAnotherKind()
{
    Field field;
    QCOMPARE(ComponentIndex(&field.window).find<QLabel>("sc1"), field.place);
    // The name matches, but runner is a plain QWidget, so the typed lookup must give null and not
    // a wrongly cast pointer.
    QCOMPARE(ComponentIndex(&field.window).find<QLabel>("i1"), nullptr);
}

void ApplicationTest::anErrorEscapingAHandlerGoesToTheErrorBox()
{
    RecordingDialogs dialogs;
    int calls = 0;
    // The first call throws the game's own error and the second a plain std::runtime_error, so
    // both kinds have to be caught. An exception that got through guarded() would leave handler()
    // below and fail the test.
    auto handler = guarded(dialogs, [&calls] {
        if (++calls == 1)
            throw GameError("Cannot open file \"skins\\cars\\1.gif\". Нет такого файла");
        throw std::runtime_error("Stream read error");
    });

    handler();
    handler(); // the game carries on with the next event

    QCOMPARE(calls, 2);
    // The texts are expected just as they were thrown; the closing period is added later, when
    // ModalDialogs shows an error.
    QCOMPARE(dialogs.errors, QStringList({"Cannot open file \"skins\\cars\\1.gif\". Нет такого файла",
                                          "Stream read error"}));
}

void ApplicationTest::aHandlerThatSucceedsShowsNoBox()
{
    RecordingDialogs dialogs;
    bool ran = false;
    guarded(dialogs, [&ran] { ran = true; })();
    QVERIFY(ran);
    QVERIFY(dialogs.errors.isEmpty());
}

// The box opens once the test's own event is handled; it is inspected from inside its loop.
void ApplicationTest::whileBoxIsOpen(const std::function<void(QMessageBox *)> &inspect,
                                     const std::function<void()> &showBox)
{
    // The watch has to be in place before the box is asked for, and has to live through the wait
    // below, since that wait is what runs the event loop in which the box opens. Whatever inspect
    // captures by reference must therefore outlive this call. A QCOMPARE that fails inside inspect
    // marks the test as failed but returns from the lambda alone.
    BoxWatch watch(inspect);
    showBox();
    QTRY_COMPARE(watch.seen(), 1);
}

void ApplicationTest::boxesOpenAfterTheAskingEventOneAtATime_data()
{
    // Both boxes asked for by one event, or the second by the first as it opens.
    QTest::addColumn<bool>("inOneEvent");
    QTest::newRow("the second asked for while the first is open") << false;
    QTest::newRow("both asked for in one event") << true;
}

// A screen reader's press is answered before the box it asks for opens, and a box asked for while
// another is open follows it: pressed over and over, a button once opened boxes within boxes.
// Boxes asked for together open in the order asked, one after the other.
void ApplicationTest::boxesOpenAfterTheAskingEventOneAtATime()
{
    QFETCH(bool, inOneEvent);
    ModalDialogs dialogs;
    QStringList shown;
    int mostOpenAtOnce = 0;
    BoxWatch watch([&](QMessageBox *box) {
        const auto open = QApplication::topLevelWidgets();
        mostOpenAtOnce = std::max(mostOpenAtOnce, int(std::count_if(open.begin(), open.end(), [](QWidget *w) {
                                      return qobject_cast<QMessageBox *>(w) && w->isVisible();
                                  })));
        shown << box->text();
        if (shown.size() == 1 && !inOneEvent)
            dialogs.showError("Stream read error"); // asked for from inside the first box
        box->done(QMessageBox::Ok);
    });

    dialogs.showMessage("first");
    if (inOneEvent)
        dialogs.showError("Stream read error");
    QVERIFY(!QApplication::activeModalWidget()); // not opened inside the asking event
    QVERIFY(dialogs.boxOpen());
    QTRY_COMPARE(shown, (QStringList{"first", "Stream read error."}));
    QTRY_VERIFY(!dialogs.boxOpen());
    QCOMPARE(mostOpenAtOnce, 1);
}

void ApplicationTest::theErrorBoxShowsAStopIconAndOk()
{
    QWidget window;
    window.setGeometry(10, 10, 200, 100); // off centre: the box still stands mid-screen
    window.show();
    ModalDialogs dialogs(&window);
    whileBoxIsOpen(
        [](QMessageBox *box) {
            QCOMPARE(box->windowTitle(), QGuiApplication::applicationDisplayName());
            QCOMPARE(box->text(), QStringLiteral("Stream read error."));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            // A box centred on its window would stand near (109, 59), the middle of the geometry
            // set above.
            QCOMPARE(box->frameGeometry().center(), box->screen()->availableGeometry().center());
        },
        [&] { dialogs.showError("Stream read error"); });
}

void ApplicationTest::theMessageBoxClosesOnOkEnterOrEsc_data()
{
    QTest::addColumn<int>("key"); // 0: a click on OK
    QTest::newRow("click on OK") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void ApplicationTest::theMessageBoxClosesOnOkEnterOrEsc()
{
    QFETCH(int, key);
    const QString text = QStringLiteral("У вас слишком мало кредитов чтобы играть");
    ModalDialogs dialogs;
    whileBoxIsOpen(
        [&](QMessageBox *box) {
            QCOMPARE(box->windowTitle(), QGuiApplication::applicationDisplayName());
            // The text ends in a letter, which would gain a period in an error box; a message is
            // shown unchanged.
            QCOMPARE(box->text(), text);
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            // Qt lets Esc press the button of a box that has a single one. A second button would
            // leave Esc without effect unless one of the two was marked as the way out.
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->frameGeometry().center(), box->screen()->availableGeometry().center());
            if (key == 0)
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key(key));
            // The click or key is handled before the call above returns, so the box must be hidden
            // by now without further waiting.
            QVERIFY(!box->isVisible());
        },
        [&] { dialogs.showMessage(text); });
}

void ApplicationTest::theWindowTakesTheKeyboardBackWhenABoxCloses_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("key");
    QTest::newRow("error box, Enter") << true << int(Qt::Key_Return);
    QTest::newRow("error box, Esc") << true << int(Qt::Key_Escape);
    QTest::newRow("message box, Enter") << false << int(Qt::Key_Return);
    QTest::newRow("message box, Esc") << false << int(Qt::Key_Escape);
}

// A window manager whose focus follows the mouse gives the keyboard to no window once a box
// closes; the next key typed would be lost. The box's window takes the focus back itself.
void ApplicationTest::theWindowTakesTheKeyboardBackWhenABoxCloses()
{
    QFETCH(bool, error);
    QFETCH(int, key);
    QWidget window;
    window.show();
    // The window must hold the keyboard before the box opens, or the check at the end would not
    // show that it was given back.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ModalDialogs dialogs(&window);
    whileBoxIsOpen([&](QMessageBox *box) { QTest::keyClick(box, Qt::Key(key)); },
                   [&] {
                       error ? dialogs.showError("Stream read error") : dialogs.showMessage("1");
                   });
    // The window system hands over activation in its own time, so the result is polled for.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

// lineStarts has one entry per expected line, each the beginning of that line, so its length is
// also the expected number of lines.
void ApplicationTest::onlyAWordTooLongForALineIsBroken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lineStarts");
    const QString ten = QStringLiteral("0123456789");
    QTest::newRow("a text that fits") << "Stream read error." << QStringList{"Stream"};
    // These 30 words make 329 characters, far wider than the line, and still come back as one
    // line: wrapping between words is left to whatever shows the text.
    QTest::newRow("words, none too long")
        << (ten + u' ').repeated(30).trimmed() << QStringList{ten};
    QTest::newRow("one long word") << ten.repeated(30) << QStringList{ten, ten, ten};
    // The opening quotation mark is narrower than a digit, so it shares the first piece with 119
    // digits. The next piece starts at digit 119, a 9, and the last at digit 239, again a 9, with
    // 61 digits and the closing words. The width is measured from the start of the word, so "A "
    // before it does not count.
    QTest::newRow("a long word between short ones")
        << "A '" + ten.repeated(30) + "' is bad" << QStringList{"A '0", "90", "90"};
    QTest::newRow("its own line breaks stay") << "first\nsecond" << QStringList{"first", "second"};
    // Splitting an empty text gives one empty line, not none, hence the single empty entry.
    QTest::newRow("empty") << "" << QStringList{""};
}

void ApplicationTest::onlyAWordTooLongForALineIsBroken()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lineStarts);
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // As wide as 120 digits: three lines of them for 300.
    const int width = metrics.horizontalAdvance(QString(120, u'0'));

    const QString broken = withLongWordsBroken(text, font, width);
    const QStringList lines = broken.split(u'\n');
    // Must come before the loop, which uses the line number as an index into lineStarts.
    QCOMPARE(lines.size(), lineStarts.size());
    for (int line = 0; line < lines.size(); ++line)
        QVERIFY2(lines[line].startsWith(lineStarts[line]), qPrintable(lines[line]));
    for (const QString &word : broken.split(QRegularExpression(QStringLiteral("\\s+"))))
        QVERIFY2(metrics.horizontalAdvance(word) <= width, qPrintable(word));
    // The text may have line breaks of its own, so they are taken out of both sides. remove()
    // edits in place, so it works on copies.
    QCOMPARE(QString(broken).remove(u'\n'), QString(text).remove(u'\n')); // only breaks added
}

// In the rows marked as errors, shown is the text with the closing period; the message row has no
// such addition.
void ApplicationTest::theBoxesShowEveryCharacterOfALongTextAtHalfTheScreensWidth_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("broken"); // whether line breaks had to be added
    const QString stake = QString(300, u'9');
    QTest::newRow("a stake of 300 digits")
        << true << "'" + stake + "' is not a valid integer value"
        << "'" + stake + "' is not a valid integer value." << true;
    const QString path = QStringLiteral("skins/").repeated(60) + "1.gif";
    QTest::newRow("a long path") << true << "Cannot open file \"" + path + "\". Permission denied"
                                 << "Cannot open file \"" + path + "\". Permission denied." << true;
    QTest::newRow("a long message") << false << QString(400, u'ж') << QString(400, u'ж') << true;
    // Long as a whole, but with no single word wider than the label, so wrapping at the spaces is
    // enough.
    const QString fits = "Cannot open file \"/home/player/games/tarvenna/skins/cars/1.gif\". "
                         "No such file or directory";
    QTest::newRow("words that fit, each on its own") << true << fits << fits + "." << false;
    // The tags must appear as characters; were the text read as rich text, they would vanish and
    // the digits turn bold.
    QTest::newRow("markup shown as written")
        << true << "'<b>" + stake + "</b>' is not a valid integer value"
        << "'<b>" + stake + "</b>' is not a valid integer value." << true;
}

void ApplicationTest::theBoxesShowEveryCharacterOfALongTextAtHalfTheScreensWidth()
{
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, broken);
#ifdef Q_OS_WIN
    if (!broken)
        QSKIP("Under Wine the box breaks this path before its closing period, short of the room "
              "the same font leaves it on Linux");
#endif
    ModalDialogs dialogs;
    whileBoxIsOpen(
        [&](QMessageBox *box) {
            const QRect screen = box->screen()->availableGeometry();
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(QString(label->text()).remove(u'\n'), shown);
            if (!broken)
                QCOMPARE(label->text(), shown);
            QCOMPARE(label->accessibleName(), shown); // a screen reader reads no added breaks
            QVERIFY(label->width() <= screen.width() / 2);
            QVERIFY(screen.contains(box->frameGeometry()));
            // Every word fits across the label, and the label is tall enough for all the lines.
            const int room = label->contentsRect().width();
            for (const QString &word : label->text().split(QRegularExpression("\\s+")))
                QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= room, qPrintable(word));
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        },
        [&] { error ? dialogs.showError(text) : dialogs.showMessage(text); });
}

#ifdef Q_OS_WIN
// Windows lists the modules a process has loaded where Linux lists the files it maps.
QByteArray loadedModules()
{
    QByteArray modules;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE)
        return modules;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more;
         more = Module32NextW(snapshot, &module))
        modules += QDir::fromNativeSeparators(QString::fromWCharArray(module.szExePath)).toUtf8() +
                   '\n';
    CloseHandle(snapshot);
    return modules;
}
#endif

int main(int argc, char *argv[])
{
    GameApplication app(argc, argv);
    QCoreApplication::sendPostedEvents(); // the icon, with no window on show
    ApplicationTest test;
#ifdef Q_OS_WIN
    test.memoryMapsAtStart = loadedModules();
#else
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly))
        test.memoryMapsAtStart = maps.readAll();
#endif
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
