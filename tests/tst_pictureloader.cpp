// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/gameerror.h"
#include "platform/pictures/pictureloader.h"
#include "support/gamesupport.h"
#include "support/gifbuilder.h"
#include "support/playerinput.h"
#include "support/skinfolder.h"

#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTest>
#include <memory>

using namespace tarvenna;
using namespace tarvenna::support;

namespace {

// Checks that skin pictures are loaded on a worker thread while the window keeps working, first on
// a bare PictureLoader and then through the game's skin selector. The helpers build GIF bytes in
// memory and write them over the skins' lane files; the window tests then type a skin name and
// wait in Qt's event loop for the result. Whether a skin was taken is read from the finish line's
// position, the runners' pictures, the selector's text and the recorded error dialogs. Pictures
// must be written before their skin is chosen, since the choice starts the load.
const ColorTable Colours = {{0, 0, 0}, {255, 0, 0}};

// Every pixel has colour index 1, the red entry of Colours.
QByteArray opaquePicture(int side)
{
    return GifBuilder()
        .screen(side, side, Colours)
        .image(solidImage(QRect(0, 0, side, side), 1))
        .trailer()
        .bytes();
}

// A whole-screen frame whose pixel data ends at once: its headers are sound, only decoding finds
// that it has no complete frame.
QByteArray aFrameWithoutItsPixels(int side)
{
    // The explicit length keeps the zero bytes: read as a C string, the literal would end after
    // its first byte.
    QByteArray frame("\x2C\0\0\0\0", 5);
    // GIF stores sizes low byte first: a side of 1100 (0x044C) becomes 4C 04.
    frame += char(side & 0xFF);
    frame += char(side >> 8);
    frame += char(side & 0xFF);
    frame += char(side >> 8);
    frame += '\0';                            // no local table, not interlaced
    // Code size 2 makes the first codes three bits wide, read from the low end: 0x2C is 00 101
    // 100, so 4 (clear) and then 5 (end). The last zero closes the data blocks and needs the
    // explicit length to be kept.
    frame += QByteArray("\x02\x01\x2C\0", 4); // code size 2; clear code, end of information
    return GifBuilder().screen(side, side, Colours).raw(frame).trailer().bytes();
}

// Six pictures of 1100 × 1100, 7.3 megapixels: far more than the real skins, within the budget.
constexpr int BigSide = 1100;

// With onlyLane 0 all six lane files are written; otherwise just that lane's, leaving the other
// files as they were. A failed open or a short write gives false.
bool writeSkin(const QString &folder, const QByteArray &picture, int onlyLane = 0)
{
    for (int lane = 1; lane <= 6; ++lane) {
        if (onlyLane != 0 && lane != onlyLane)
            continue;
        QFile file(skins::picturePath(folder, lane));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(picture) != picture.size())
            return false;
    }
    return true;
}

void chooseSkin(TForm1 &form, const QString &name)
{
    typeOver(control<DropDownBox>(form, "ComboBox1")->lineEdit(), name);
}

bool writeCars(const QByteArray &picture, int onlyLane = 0)
{
    return writeSkin(QStringLiteral("skins/cars"), picture, onlyLane);
}

// Tells which skin is on the field: the tests expect 635 with the standard skin and 620 with the
// cars, whatever the size of the pictures.
int finishLine(const TForm1 &form)
{
    return control<QFrame>(form, "Panel1")->x();
}

} // namespace

class PictureLoaderTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test recognises these two names and runs them around each test function instead of as
    // tests.
    void init();
    void cleanup();

    // The loader
    void theWorkRunsOffTheWindowsThreadAndItsEndComesBackOnIt();
    void loadsEndInTheOrderAskedWithTheirErrors();
    void aLoaderThatGoesDropsWhatItHadNotHandedBack();

    // A big skin through the window
    void aBigSkinIsDecodedWhileTheWindowGoesOn();
    void aBadFileAmongBigPicturesKeepsTheFieldAndNamesTheFile();
    void aSkinChosenWhileABigOneLoadsWins();

private:
    std::unique_ptr<SkinFolder> skins_;
};

void PictureLoaderTest::init()
{
    skins_ = std::make_unique<SkinFolder>();
    // A failure here makes Qt Test skip the test function.
    QVERIFY(skins_->isValid());
}

void PictureLoaderTest::cleanup()
{
    skins_.reset();
}

void PictureLoaderTest::theWorkRunsOffTheWindowsThreadAndItsEndComesBackOnIt()
{
    PictureLoader loader;
    QThread *workedOn = nullptr;
    QThread *endedOn = nullptr;
    QSize loaded;
    QVERIFY(loader.start(
        [&] {
            workedOn = QThread::currentThread();
            return std::vector<GifPicture>{GifPicture::decode(opaquePicture(3))};
        },
        [&](std::vector<GifPicture> pictures, std::exception_ptr error) {
            endedOn = QThread::currentThread();
            QVERIFY(!error);
            loaded = pictures.at(0).screenSize();
        }));
    // The wait runs the event loop, through which the end callback reaches this thread. The
    // callback sets endedOn before loaded, but both are set by the time the condition is looked at
    // again on the same thread.
    QTRY_VERIFY(endedOn != nullptr);
    QVERIFY(workedOn != nullptr);
    QVERIFY(workedOn != QThread::currentThread());
    QCOMPARE(endedOn, QThread::currentThread());
    QCOMPARE(loaded, QSize(3, 3));
}

void PictureLoaderTest::loadsEndInTheOrderAskedWithTheirErrors()
{
    PictureLoader loader;
    QStringList ends;
    // Reduces each ending to one string, the number of pictures or the error's message, so a
    // single list shows both order and outcome.
    const auto record = [&](std::vector<GifPicture> pictures, std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
            ends << QString::number(pictures.size());
        } catch (const GameError &gameError) {
            ends << gameError.message();
        }
    };
    QVERIFY(loader.start(
        [] {
            return GifPicture::loadTogether({"missing.gif"}, PictureBudget({1 << 20, 1 << 20}));
        },
        record));
    // This work has nothing to read or decode, so it would come first if endings followed
    // completion rather than the order asked. It also shows that a failed load does not stop the
    // next.
    QVERIFY(loader.start([] { return std::vector<GifPicture>(2); }, record));
    QTRY_COMPARE(ends.size(), 2);
    QVERIFY2(ends[0].startsWith(QStringLiteral("Cannot open file \"")), qPrintable(ends[0]));
    QCOMPARE(ends[1], QStringLiteral("2"));
}

// The window that owned it is gone: nothing may reach it.
void PictureLoaderTest::aLoaderThatGoesDropsWhatItHadNotHandedBack()
{
    // Declared outside the block because the callback refers to it and the loader is destroyed
    // first.
    bool ended = false;
    {
        PictureLoader loader;
        QVERIFY(loader.start(
            [] { return std::vector<GifPicture>{GifPicture::decode(opaquePicture(500))}; },
            [&](std::vector<GifPicture>, std::exception_ptr) { ended = true; }));
    }
    // Delivers whatever is still queued for this thread; without it a late callback would go
    // unnoticed.
    QCoreApplication::processEvents();
    QVERIFY(!ended);
}

void PictureLoaderTest::aBigSkinIsDecodedWhileTheWindowGoesOn()
{
    QVERIFY(writeCars(opaquePicture(BigSide)));
    FakeGame game;
    chooseSkin(game.form, carsSkin());
    // The key is answered before the pictures are decoded: the field still shows its skin.
    QCOMPARE(finishLine(game.form), 635);
    QCOMPARE(runner(game.form, 1)->picture().screenSize(), QSize(55, 55));
    QCOMPARE(control<DropDownBox>(game.form, "ComboBox1")->currentText(), carsSkin());
    // Once the finish line has moved, the pictures are compared without waiting: all six must be
    // in place by then.
    QTRY_COMPARE(finishLine(game.form), 620);
    for (int lane = 1; lane <= 6; ++lane)
        QCOMPARE(runner(game.form, lane)->picture().screenSize(), QSize(BigSide, BigSide));
    QCOMPARE(game.dialogs.errors, QStringList());
}

void PictureLoaderTest::aBadFileAmongBigPicturesKeepsTheFieldAndNamesTheFile()
{
    QVERIFY(writeCars(opaquePicture(BigSide)));
    // Replaces lane 5 only, so the load meets good pictures both before and after the bad one.
    QVERIFY(writeCars(aFrameWithoutItsPixels(BigSide), 5));
    FakeGame game;
    // Addresses, not contents: they show that the runners still hold the very same frames after
    // the failure.
    const QList<const void *> framesBefore{runner(game.form, 1)->picture().frames().data(),
                                           runner(game.form, 6)->picture().frames().data()};
    chooseSkin(game.form, carsSkin());
    QTRY_COMPARE(game.dialogs.errors.size(), 1);
    QCOMPARE(game.dialogs.errors.front(),
             QStringLiteral("Stream read error\n\"%1\"")
                 .arg(QDir::toNativeSeparators(QFileInfo("skins/cars/5.gif").absoluteFilePath())));
    QCOMPARE(control<DropDownBox>(game.form, "ComboBox1")->currentText(), standardSkin());
    QCOMPARE(finishLine(game.form), 635);
    QCOMPARE(runner(game.form, 1)->picture().frames().data(), framesBefore[0]);
    QCOMPARE(runner(game.form, 6)->picture().frames().data(), framesBefore[1]);
}

// Sizes a runner takes, one by one.
class SizesTaken : public QObject {
public:
    explicit SizesTaken(QWidget *runner) { runner->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    // Only watches: the base class returns false, so the runner still receives the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent *>(event)->size();
        return QObject::eventFilter(watched, event);
    }
};

// The player picks the big cars and, while they load, a big standard skin: the cars come back
// first and are dropped, never shown over the choice that followed.
void PictureLoaderTest::aSkinChosenWhileABigOneLoadsWins()
{
    QVERIFY(writeCars(opaquePicture(BigSide)));
    // The sides differ, 1200 against 1100, so a runner's size tells which of the two skins it was
    // given.
    QVERIFY(writeSkin(skins::folderPath(skins::standard()), opaquePicture(BigSide + 100)));
    FakeGame game;
    game.form.show(); // a hidden runner is told of its size only when it shows
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    // Installed once the window is exposed, so the sizes set while it was being shown are not
    // counted.
    SizesTaken taken(runner(game.form, 1));
    chooseSkin(game.form, carsSkin());
    chooseSkin(game.form, standardSkin());
    // The whole list is compared: had the cars been shown even briefly, it would begin with 1100 ×
    // 1100 and never match.
    QTRY_COMPARE(taken.sizes, (QList<QSize>{QSize(BigSide + 100, BigSide + 100)}));
    QCOMPARE(finishLine(game.form), 635);
    QCOMPARE(game.dialogs.errors, QStringList());
}

QTEST_MAIN(PictureLoaderTest)
#include "tst_pictureloader.moc"
