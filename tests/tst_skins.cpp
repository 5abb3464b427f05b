// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/layout.h"
#include "game/skins.h"
#include "game/texts.h"
#include "platform/files/datafolders.h"
#include "support/gamesupport.h"
#include "support/gifbuilder.h"
#include "support/playerinput.h"
#include "support/skinfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace tarvenna;
using namespace tarvenna::support;

namespace {

// Types the skin's name into the selector, key by key, as a player would.
void typeSkin(TForm1 &form, const QString &name)
{
    typeOver(control<DropDownBox>(form, "ComboBox1")->lineEdit(), name);
}

// What the field looks like, for checking that a failed switch changed none of it.
struct FieldLook {
    QList<QSize> pictures;
    QList<QSize> runnerSizes;
    QList<int> frames; // the frame each runner has on show
    QList<bool> animated;
    QList<int> tops;
    QList<QColor> colours;
    int startLine;
    int finishLine;
    bool operator==(const FieldLook &) const = default;
};

FieldLook lookOf(const TForm1 &form)
{
    FieldLook look{{}, {}, {}, {}, {}, {}, control<QFrame>(form, "Panel2")->x(), control<QFrame>(form, "Panel1")->x()};
    for (int lane = 1; lane <= 6; ++lane) {
        const GifAnimator *animator = runner(form, lane);
        look.pictures << animator->picture().screenSize();
        look.runnerSizes << animator->size();
        look.frames << animator->currentFrame();
        look.animated << animator->animate();
        look.tops << animator->top();
        look.colours << strip(form, lane)->palette().color(QPalette::Window);
    }
    return look;
}

// Moves the game's time on and waits until lane 1's runner, shown on the window's own frame
// clock, has changed its frame: the runners are animating.
bool framesMoveOn(FakeGame &game)
{
    const int frame = runner(game.form, 1)->currentFrame();
    game.nowMs += 1000;
    return QTest::qWaitFor([&] { return runner(game.form, 1)->currentFrame() != frame; });
}

// A picture whose first frame is cut off before its end.
QByteArray cutInItsFirstFrame()
{
    return GifBuilder()
        .screen(4, 2, {{255, 255, 255}, {255, 0, 0}})
        .graphicControl(10, GifBuilder::restoreBackground, 0)
        .image(solidImage(QRect(0, 0, 4, 2), 1))
        .bytes()
        .chopped(2); // the frame's last data byte and the end of its data
}

enum class Damage { FolderGone, FileGone, Written };

const QString SwitchUnderAMemoryLimit = QStringLiteral("--switch-under-a-memory-limit");

// A 4096 × 4096 screen whose three pixel frames are each cleared to the background after showing:
// 192 MiB of composed frames, inside every limit on pictures, and a copy of the screen for each.
QByteArray framesThatNeedMemory()
{
    GifBuilder gif;
    gif.screen(4096, 4096, {{0, 0, 0}, {255, 0, 0}});
    for (int frame = 0; frame < 3; ++frame)
        gif.graphicControl(10, 2).image(solidImage(QRect(frame, 0, 1, 1), 1));
    return gif.trailer().bytes();
}

// Lowers this process's address space to what it uses now and headroom more, so that one more
// big allocation fails; false where that cannot be done.
bool limitAddressSpace(qint64 headroomBytes)
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(pages * sysconf(_SC_PAGESIZE) + headroomBytes);
    return pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
#else
    Q_UNUSED(headroomBytes);
    return false;
#endif
}

// Six opaque pictures of 1600 × 1600: a runner far taller than its lane, with controls above it.
QByteArray aBigOpaquePicture()
{
    return GifBuilder()
        .screen(1600, 1600, {{0, 0, 0}, {255, 0, 0}})
        .image(solidImage(QRect(0, 0, 1600, 1600), 1))
        .trailer()
        .bytes();
}

// When the child lowers its address space: before the switch, with room for one copy of the big
// screen, not two; or after it, with too little room for a thread's stack, before the window
// paints the new skin.
enum class LimitAt { Switch, Painting };

// The child's side: switches skins in the folder under the limit and prints the error box's text
// and whether the field kept its skin.
int switchUnderAMemoryLimit(const QString &folder, LimitAt at)
{
    FakeGame game({2, 2, 2, 2, 2, 2}, Cues::Recorded, filesIn(folder));
    game.form.show();
    if (!QTest::qWaitForWindowExposed(&game.form))
        return 2;
    const FieldLook before = lookOf(game.form);
    if (at == LimitAt::Switch && !limitAddressSpace(qint64(96) << 20))
        return 2;
    typeSkin(game.form, carsSkin());
    // Skins this big are decoded while the window goes on.
    const auto switched = [&] {
        return !game.dialogs.errors.isEmpty() || !(lookOf(game.form) == before);
    };
    if (!QTest::qWaitFor(switched, 30000))
        return 3;
    const bool kept = lookOf(game.form) == before;
    if (at == LimitAt::Painting) {
        if (!limitAddressSpace(qint64(4) << 20))
            return 2;
        game.form.repaint();
    }
    std::printf("%s\n%s\n", qPrintable(game.dialogs.errors.join(u'|')), kept ? "kept" : "changed");
    return 0;
}

} // namespace

class SkinsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everySkinOfTheTablePlaysFromTheBuiltGame_data();
    void everySkinOfTheTablePlaysFromTheBuiltGame();
    void theReadmeAndTheManualNameEverySkinAndCue_data();
    void theReadmeAndTheManualNameEverySkinAndCue();
    void eachSkinSetsItsRowOfTheTable_data();
    void eachSkinSetsItsRowOfTheTable();
    void standardAfterCarsSetsEveryTopToTwo();
    void partlyTypedNameChangesNothing();
    void theFirstLetterOfANameSwitchesTheSkin_data();
    void theFirstLetterOfANameSwitchesTheSkin();
    void switchDuringARaceChangesOnlyTheLook();
    void finishedRunnerShowsFrameZeroOfItsNewPictureStill();
    void failedSwitchLeavesTheFieldAsItWas_data();
    void failedSwitchLeavesTheFieldAsItWas();
    void aSwitchUnderAMemoryLimitEndsClearly_data();
    void aSwitchUnderAMemoryLimitEndsClearly();
    void aSkinIsReadWholeFromTheFirstDataFolderHoldingIt_data();
    void aSkinIsReadWholeFromTheFirstDataFolderHoldingIt();

private:
    std::unique_ptr<SkinFolder> skins_;
};

// Each test plays in a folder of its own with both skins: the standard runners, and as "cars"
// the same runners in reverse lane order, so a switch visibly changes every lane's picture.
void SkinsTest::init()
{
    skins_ = std::make_unique<SkinFolder>();
    QVERIFY(skins_->isValid());
}

void SkinsTest::cleanup()
{
    skins_.reset();
}

void SkinsTest::everySkinOfTheTablePlaysFromTheBuiltGame_data()
{
    QTest::addColumn<QString>("skin");
    for (const skins::Skin &skin : skins::table())
        QTest::newRow(qPrintable(skin.name)) << skin.name;
}

// Every row of the table against the pictures the build drew for it, in the game's own folder:
// each picture is there and loads, a switch opens no box, each runner shows in its strip and
// the name fits the selector under the window's fitted font.
void SkinsTest::everySkinOfTheTablePlaysFromTheBuiltGame()
{
    QFETCH(QString, skin);
    const skins::Skin *row = skins::find(skin);
    QVERIFY(row);
    const QString gameFolder = QStringLiteral(TARVENNA_GAME_DIR);
    const QString folder = QDir(gameFolder).filePath(skins::folderPath(*row));
    for (int lane = 1; lane <= layout::LaneCount; ++lane) {
        const QString picture = skins::picturePath(folder, lane);
        QVERIFY2(QFileInfo(picture).isFile(), qPrintable("not drawn: " + picture));
        QVERIFY_THROWS_NO_EXCEPTION(GifPicture::load(picture));
    }

    FakeGame game({2, 2, 2, 2, 2, 2}, Cues::Recorded, filesIn(gameFolder));
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    auto *selector = control<DropDownBox>(game.form, "ComboBox1");
    selector->setCurrentIndex(int(skins::names().indexOf(skin)));
    QVERIFY_THROWS_NO_EXCEPTION(game.form.ComboBox1Change());
    QVERIFY2(game.dialogs.errors.isEmpty(), qPrintable(game.dialogs.errors.join(u'\n')));
    QVERIFY(game.dialogs.messages.isEmpty());
    QCOMPARE(control<QFrame>(game.form, "Panel2")->x(), row->startLine);
    QCOMPARE(control<QFrame>(game.form, "Panel1")->x(), row->finishLine);

    for (int lane = 1; lane <= layout::LaneCount; ++lane) {
        const GifAnimator *runnerOf = runner(game.form, lane);
        QCOMPARE(runnerOf->parentWidget(), strip(game.form, lane));
        QVERIFY2(strip(game.form, lane)->rect().intersects(runnerOf->geometry()),
                 qPrintable(QString("lane %1's runner at %2, %3 lies outside its strip of %4 × %5")
                                .arg(lane)
                                .arg(runnerOf->x())
                                .arg(runnerOf->y())
                                .arg(strip(game.form, lane)->width())
                                .arg(strip(game.form, lane)->height())));
    }

    const QFontMetrics metrics(game.form.font());
    const QList<layout::TextSlot> rooms = layout::textSlots(skins::names());
    const auto slot = std::find_if(rooms.begin(), rooms.end(),
                                   [&](const layout::TextSlot &room) { return room.text == skin; });
    QVERIFY(slot != rooms.end());
    const QRect drawn = metrics.boundingRect(skin);
    QVERIFY2(drawn.width() <= slot->width && metrics.height() <= slot->height,
             qPrintable(QString("%1 × %2 in %3 × %4")
                            .arg(drawn.width())
                            .arg(metrics.height())
                            .arg(slot->width)
                            .arg(slot->height)));
    QLineEdit *edit = selector->lineEdit();
    QCOMPARE(edit->text(), skin);
    edit->end(false);
    QCOMPARE(edit->cursorPositionAt({edit->contentsRect().left() + 1, edit->height() / 2}), 0);
}

void SkinsTest::theReadmeAndTheManualNameEverySkinAndCue_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("text");
    const QString readme = QStringLiteral("README.md"), manual = QStringLiteral("assets/tarvenna.6");
    for (const skins::Skin &skin : skins::table()) {
        QTest::addRow("README: %s", qPrintable(skin.name)) << readme << skin.name;
        QTest::addRow("README: %s", qPrintable(skins::folderPath(skin)))
            << readme << skins::folderPath(skin);
        QTest::addRow("manual: %s", qPrintable(skin.name)) << manual << skin.name;
    }
    for (const CueFile &cue : CueTable)
        QTest::addRow("README: %s", qPrintable(cue.path)) << readme << cue.path;
}

// What a player reads of the skins and the cues, they find in the game.
void SkinsTest::theReadmeAndTheManualNameEverySkinAndCue()
{
    QFETCH(QString, document);
    QFETCH(QString, text);
    QFile file(QStringLiteral(TARVENNA_SOURCE_DIR) + u'/' + document);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY2(QString::fromUtf8(file.readAll()).contains(text),
             qPrintable(document + " does not name " + text));
}

void SkinsTest::eachSkinSetsItsRowOfTheTable_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("reversedPictures");
    QTest::addColumn<int>("startLine");
    QTest::addColumn<int>("finishLine");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<QList<QColor>>("colours");

    const QPalette system = QApplication::palette();
    const QColor grey(128, 128, 128), silver(192, 192, 192);
    QTest::newRow("cars") << carsSkin() << true << 100 << 620 << QList<int>{30, 20, 30, 30, 30, 30}
                          << QList<QColor>{grey, silver, grey, silver, grey, silver};
    QTest::newRow("standard") << standardSkin() << false << 72 << 635
                              << QList<int>{2, 2, 2, 2, 2, 2}
                              << QList<QColor>{QColor(255, 255, 0),
                                               QColor(128, 0, 0),
                                               system.color(QPalette::Active, QPalette::Highlight),
                                               QColor(255, 0, 0), QColor(0, 255, 0),
                                               system.color(QPalette::Active, QPalette::Base)};
}

void SkinsTest::eachSkinSetsItsRowOfTheTable()
{
    QFETCH(QString, skin);
    QFETCH(bool, reversedPictures);
    QFETCH(int, startLine);
    QFETCH(int, finishLine);
    QFETCH(QList<int>, tops);
    QFETCH(QList<QColor>, colours);

    FakeGame game;
    typeSkin(game.form, skin);
    QVERIFY2(game.dialogs.errors.isEmpty(), qPrintable(game.dialogs.errors.join('\n')));
    QCOMPARE(control<QFrame>(game.form, "Panel2")->x(), startLine);
    QCOMPARE(control<QFrame>(game.form, "Panel1")->x(), finishLine);
    for (int lane = 1; lane <= 6; ++lane) {
        const int pictureLane = reversedPictures ? 7 - lane : lane;
        const QSize expected = GifPicture::load(":/runners/" + QString::number(pictureLane) + ".gif").screenSize();
        QCOMPARE(runner(game.form, lane)->picture().screenSize(), expected);
        QCOMPARE(runner(game.form, lane)->size(), expected);
        QCOMPARE(runner(game.form, lane)->top(), tops[lane - 1]);
        QCOMPARE(runner(game.form, lane)->left(), 0);
        QCOMPARE(strip(game.form, lane)->palette().color(QPalette::Window), colours[lane - 1]);
    }
}

void SkinsTest::standardAfterCarsSetsEveryTopToTwo()
{
    FakeGame game;
    typeSkin(game.form, carsSkin());
    typeSkin(game.form, standardSkin());
    FieldLook standard = lookOf(game.form);
    QCOMPARE(standard.tops, (QList<int>{2, 2, 2, 2, 2, 2})); // not the start-up tops
    QCOMPARE(standard.startLine, 72);
    QCOMPARE(standard.finishLine, 635);
    QCOMPARE(standard.colours[0], QColor(255, 255, 0));
    QVERIFY(game.dialogs.errors.isEmpty());
}

void SkinsTest::partlyTypedNameChangesNothing()
{
    FakeGame game;
    const FieldLook before = lookOf(game.form);
    typeSkin(game.form, QStringLiteral("Маш"));
    QCOMPARE(lookOf(game.form), before);
    typeOver(control<DropDownBox>(game.form, "ComboBox1")->lineEdit(), QStringLiteral("Машинкиx"));
    QCOMPARE(lookOf(game.form).startLine, 100); // "Машинки" switched on the way...
    QCOMPARE(control<DropDownBox>(game.form, "ComboBox1")->currentText(), QStringLiteral("Машинкиx")); // ...then no more
    QVERIFY(game.dialogs.errors.isEmpty());
}

void SkinsTest::theFirstLetterOfANameSwitchesTheSkin_data()
{
    QTest::addColumn<QString>("letter");
    QTest::newRow("upper case") << carsSkin().left(1);
    QTest::newRow("lower case") << carsSkin().left(1).toLower();
}

// The letter completes to the name, and the skin switches at that keystroke, not at the last
// letter of the name.
void SkinsTest::theFirstLetterOfANameSwitchesTheSkin()
{
    QFETCH(QString, letter);
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.form));
    QComboBox *skins = control<DropDownBox>(game.form, "ComboBox1");
    QTRY_VERIFY(skins->hasFocus());

    typeText(skins, letter); // over the selector's text, selected as the window opens
    QCOMPARE(skins->currentText(), carsSkin());
    QCOMPARE(skins->lineEdit()->selectedText(), carsSkin().mid(1));
    QCOMPARE(control<QFrame>(game.form, "Panel2")->x(), 100);

    typeOver(skins->lineEdit(), standardSkin().left(1));
    QCOMPARE(skins->currentText(), standardSkin());
    QCOMPARE(control<QFrame>(game.form, "Panel2")->x(), 72);
    QVERIFY2(game.dialogs.errors.isEmpty(), qPrintable(game.dialogs.errors.join('\n')));
}

void SkinsTest::switchDuringARaceChangesOnlyTheLook()
{
    FakeGame plain({6, 4, 2, 6, 4, 2});
    FakeGame switched({6, 4, 2, 6, 4, 2});
    for (FakeGame *game : {&plain, &switched}) {
        control<QToolButton>(game->form, "start")->setEnabled(true);
        QTest::mouseClick(control<QToolButton>(game->form, "start"), Qt::LeftButton);
        runTicks(*game, 60);
    }
    QList<int> lefts;
    for (int lane = 1; lane <= 6; ++lane)
        lefts << runner(switched.form, lane)->left();

    typeSkin(switched.form, carsSkin());
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(runner(switched.form, lane)->left(), lefts[lane - 1]);
        QVERIFY(runner(switched.form, lane)->animate());
    }
    QCOMPARE(control<QFrame>(switched.form, "Panel1")->x(), 620);

    runTicks(plain, 1000);
    runTicks(switched, 1000);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(place(switched.form, lane), place(plain.form, lane));
        QCOMPARE(timeLabel(switched.form, lane)->text(), timeLabel(plain.form, lane)->text());
        QCOMPARE(runner(switched.form, lane)->left(), runner(plain.form, lane)->left());
    }
}

void SkinsTest::finishedRunnerShowsFrameZeroOfItsNewPictureStill()
{
    FakeGame game({6, 2, 2, 2, 2, 2});
    control<QToolButton>(game.form, "start")->setEnabled(true);
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
    runTicks(game, 105);
    QVERIFY(!runner(game.form, 1)->animate());

    typeSkin(game.form, carsSkin());
    QVERIFY(!runner(game.form, 1)->animate());
    QCOMPARE(runner(game.form, 1)->currentFrame(), 0);
    QCOMPARE(runner(game.form, 1)->left(), 630);
    QVERIFY(runner(game.form, 2)->animate());
}

void SkinsTest::failedSwitchLeavesTheFieldAsItWas_data()
{
    QTest::addColumn<QString>("brokenFile"); // the first file the switch cannot take
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("contents"); // what is written, for Damage::Written
    QTest::addColumn<QString>("error");

    const QString cannotOpen = QStringLiteral("Cannot open file \"%1\". ");
    QTest::newRow("cars folder missing")
        << "skins/cars/1.gif" << Damage::FolderGone << QByteArray() << cannotOpen;
    QTest::newRow("lane 6 missing")
        << "skins/cars/6.gif" << Damage::FileGone << QByteArray() << cannotOpen;
    QTest::newRow("lane 4 not a picture") << "skins/cars/4.gif" << Damage::Written
                                          << QByteArray("GIF12a garbage") << "Unknown GIF version\n\"%1\"";
    QTest::newRow("lane 5 not a GIF version")
        << "skins/cars/5.gif" << Damage::Written << QByteArray("GIF90a and then nothing")
        << "Unknown GIF version\n\"%1\"";
    QTest::newRow("lane 4 empty") << "skins/cars/4.gif" << Damage::Written << QByteArray()
                                  << "Stream read error\n\"%1\"";
    QTest::newRow("lane 2 cut short in its first frame")
        << "skins/cars/2.gif" << Damage::Written << cutInItsFirstFrame() << "Stream read error\n\"%1\"";
}

// The runners keep their pictures and go on animating from the frame they had on show.
void SkinsTest::failedSwitchLeavesTheFieldAsItWas()
{
    QFETCH(QString, brokenFile);
    QFETCH(Damage, damage);
    QFETCH(QByteArray, contents);
    QFETCH(QString, error);

    if (damage == Damage::FolderGone) {
        QVERIFY(QDir("skins/cars").removeRecursively());
    } else if (damage == Damage::FileGone) {
        QVERIFY(QFile::remove(brokenFile));
    } else {
        QFile file(brokenFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(contents), contents.size());
    }
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    QVERIFY(framesMoveOn(game));
    const FieldLook before = lookOf(game.form);
    QList<const void *> frames;
    for (int lane = 1; lane <= 6; ++lane)
        frames << runner(game.form, lane)->picture().frames().data();

    typeSkin(game.form, carsSkin());

    QCOMPARE(game.dialogs.errors.size(), 1);
    const QString path = QDir::toNativeSeparators(
        QDir(skins_->path()).absoluteFilePath(brokenFile));
    const QString expected = error.contains(u"%1") ? error.arg(path) : error;
    QVERIFY2(game.dialogs.errors.first().startsWith(expected),
             qPrintable(game.dialogs.errors.first()));
    QCOMPARE(lookOf(game.form), before);
    for (int lane = 1; lane <= 6; ++lane) {
        QCOMPARE(runner(game.form, lane)->picture().frames().data(), frames[lane - 1]);
        QVERIFY(!runner(game.form, lane)->picture().isEmpty());
    }
    QVERIFY(framesMoveOn(game));
}

// Memory that runs out while a picture is composed makes that picture too large, like any other
// limit, and the switch fails whole; the game goes on. Run in a child process whose address
// space is lowered just before the switch.
void SkinsTest::aSwitchUnderAMemoryLimitEndsClearly_data()
{
    QTest::addColumn<QList<int>>("lanes"); // whose pictures are written
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<LimitAt>("limitAt");
    QTest::addColumn<QString>("outcome"); // with %1 for the last written file's full path

    QTest::newRow("a picture memory cannot hold is too large")
        << QList<int>{4} << framesThatNeedMemory() << LimitAt::Switch
        << QStringLiteral("Picture too large: no memory left to decode it\n\"%1\"\nkept\n");
    // Qt's raster engine shares a large drawing over a clip of several rectangles out among
    // threads and waits for them; one that cannot be made must not hold the window for ever.
    QTest::newRow("big runners paint where no thread can be made")
        << QList<int>{1, 2, 3, 4, 5, 6} << aBigOpaquePicture() << LimitAt::Painting
        << QStringLiteral("\nchanged\n");
}

void SkinsTest::aSwitchUnderAMemoryLimitEndsClearly()
{
#ifndef Q_OS_LINUX
    QSKIP("The address space is limited through Linux's /proc here");
#endif
    QFETCH(QList<int>, lanes);
    QFETCH(QByteArray, picture);
    QFETCH(LimitAt, limitAt);
    QFETCH(QString, outcome);
    QFile file;
    for (int lane : lanes) {
        file.setFileName(QStringLiteral("skins/cars/%1.gif").arg(lane));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(picture);
        file.close();
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Under AddressSanitizer an allocation past the limit must fail as it does elsewhere, not
    // abort the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":allocator_may_return_null=1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {SwitchUnderAMemoryLimit, skins_->path(),
                 QString::number(int(limitAt))});

    const bool finished = child.waitForFinished(60000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(finished, "the child hangs");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             outcome.contains(u"%1") ? outcome.arg(path) : outcome);
}

void SkinsTest::aSkinIsReadWholeFromTheFirstDataFolderHoldingIt_data()
{
    QTest::addColumn<QStringList>("playersCars"); // the pictures of the player's own cars
    QTest::addColumn<bool>("ownCars");            // whether the game's own folder has cars
    QTest::addColumn<QString>("read");            // the folder whose cars show, or none
    QTest::addColumn<QString>("error");           // the file the error box names, or none

    const QStringList all{"1.gif", "2.gif", "3.gif", "4.gif", "5.gif", "6.gif"};
    QTest::newRow("the game's own") << QStringList{} << true << "own" << "";
    QTest::newRow("the player's, before the game's own") << all << true << "player" << "";
    QTest::newRow("the player's alone") << all << false << "player" << "";
    QTest::newRow("the player's without lane 4: never mixed with the game's own")
        << QStringList{"1.gif", "2.gif", "3.gif", "5.gif", "6.gif"} << true << ""
        << "player/skins/cars/4.gif";
    QTest::newRow("nowhere: named in the game's own folder")
        << QStringList{} << false << "" << "own/skins/cars/1.gif";
}

// The player's cars are the standard runners, the game's own cars the runners in reverse lane
// order, so lane 1's picture tells which folder the switch read.
void SkinsTest::aSkinIsReadWholeFromTheFirstDataFolderHoldingIt()
{
    QFETCH(QStringList, playersCars);
    QFETCH(bool, ownCars);
    QFETCH(QString, read);
    QFETCH(QString, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir folders(root.path());
    QVERIFY(SkinFolder::fill(folders.filePath("own")));
    if (!ownCars)
        QVERIFY(QDir(folders.filePath("own/skins/cars")).removeRecursively());
    QVERIFY(folders.mkpath(playersCars.isEmpty() ? "player" : "player/skins/cars"));
    for (const QString &picture : playersCars)
        QVERIFY(QFile::copy(":/runners/" + picture, folders.filePath("player/skins/cars/" + picture)));
    const DataFolders data({folders.filePath("player")}, folders.filePath("own"));
    FakeGame game({2, 2, 2, 2, 2, 2}, Cues::Recorded,
                  [&data](const QString &path) { return data.locate(path); });
    const FieldLook before = lookOf(game.form);

    typeSkin(game.form, carsSkin());

    if (error.isEmpty()) {
        QVERIFY2(game.dialogs.errors.isEmpty(), qPrintable(game.dialogs.errors.join("; ")));
        const QSize lane1 = read == "player" ? QSize(55, 55) : QSize(68, 55);
        QCOMPARE(runner(game.form, 1)->picture().screenSize(), lane1);
    } else {
        QCOMPARE(game.dialogs.errors.size(), 1);
        QVERIFY2(game.dialogs.errors.first().contains(
                     QDir::toNativeSeparators(folders.filePath(error))),
                 qPrintable(game.dialogs.errors.first()));
        QCOMPARE(lookOf(game.form), before);
    }
    // The cues are looked for the same way.
    typeOver(stakeBox(game.form, 1)->lineEdit(), "5");
    QCOMPARE(game.cues.played.last(), folders.filePath("own/" + cueFile(Cue::Stake).path));
}


int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == SwitchUnderAMemoryLimit)
        return switchUnderAMemoryLimit(app.arguments().value(2),
                                       LimitAt(app.arguments().value(3).toInt()));
    SkinsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_skins.moc"
