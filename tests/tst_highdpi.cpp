// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/skins.h"
#include "game/texts.h"
#include "platform/pictures/gifpicture.h"
#include "support/gamesupport.h"
#include "support/gifbuilder.h"
#include "support/skinfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTest>

using namespace tarvenna;
using namespace tarvenna::support;

// The whole window on a screen of twice the usual density: it keeps its layout in logical pixels
// and draws with twice the device pixels, and the runners stay crisp rather than blurred.
class HighDpiTest : public QObject {
    Q_OBJECT
private slots:
    void windowScalesAsAWhole();
    void runnersAreDrawnCrispAtTwiceTheDensity();
    void theSkinBudgetCountsEachFramesDrawnCopy_data();
    void theSkinBudgetCountsEachFramesDrawnCopy();
};

void HighDpiTest::windowScalesAsAWhole()
{
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    QCOMPARE(game.form.devicePixelRatioF(), 2.0);
    QCOMPARE(game.form.size(), QSize(771, 434));
    const QImage shot = game.form.grab().toImage();
    QCOMPARE(shot.size(), QSize(1542, 868));
    QVERIFY(control<QLabel>(game.form, "Label2")->geometry().right() <
            control<QLabel>(game.form, "Label1")->x());
    // The finish line is three logical pixels, six device pixels: light, red, dark.
    QCOMPARE(shot.pixelColor(2 * 636, 2 * 120), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(2 * 636 + 1, 2 * 120), QColor(Qt::red));
}

void HighDpiTest::runnersAreDrawnCrispAtTwiceTheDensity()
{
    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    GifAnimator *runner = support::runner(game.form, 1);
    const QImage frame = runner->picture().frames().at(std::size_t(runner->currentFrame())).image;
    const QColor lane = runner->parentWidget()->palette().color(QPalette::Window);

    QSet<QRgb> allowed{lane.rgb()};
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(frame.pixel(x, y)) == 255)
                allowed.insert(frame.pixel(x, y));

    // Smooth scaling would blend neighbours into colours the picture does not have.
    const QImage shot = runner->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), runner->size() * 2);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            QVERIFY2(allowed.contains(shot.pixel(x, y)),
                     qPrintable(QStringLiteral("blended colour at %1,%2").arg(x).arg(y)));
}

void HighDpiTest::theSkinBudgetCountsEachFramesDrawnCopy_data()
{
    QTest::addColumn<int>("screenSide"); // of each of the six cars
    QTest::addColumn<int>("frames");     // each, of a pixel
    QTest::addColumn<bool>("taken");

    // A frame is composed on its screen at 4 bytes a pixel and drawn at twice the density, four
    // times that again, against the skin's 256 MiB.
    QTest::newRow("1024 × 1024, a frame: 24 MiB, 120 MiB with the drawn copies")
        << 1024 << 1 << true;
    QTest::newRow("2048 × 2048, two frames: 192 MiB, 960 MiB with the drawn copies")
        << 2048 << 2 << false;
}

void HighDpiTest::theSkinBudgetCountsEachFramesDrawnCopy()
{
    QFETCH(int, screenSide);
    QFETCH(int, frames);
    QFETCH(bool, taken);
    SkinFolder folder;
    QVERIFY(folder.isValid());
    for (int lane = 1; lane <= 6; ++lane) {
        QFile car(QStringLiteral("skins/cars/%1.gif").arg(lane));
        QVERIFY(car.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(car.write(framesOn(screenSide, QSize(1, 1), frames)) > 0);
    }
    // Drawn at 1:1, where the drawn copy is the composed frame itself, either set of cars fits.
    PictureBudget flat(skins::SkinBudget, 1.0);
    for (int lane = 1; lane <= 6; ++lane)
        GifPicture::load(QStringLiteral("skins/cars/%1.gif").arg(lane), &flat);

    FakeGame game;
    game.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.form));
    auto *skins = control<QComboBox>(game.form, "ComboBox1");
    QTest::keyClick(skins, Qt::Key_Down);

    QCOMPARE(skins->currentText(), taken ? carsSkin() : standardSkin());
    QCOMPARE(game.dialogs.errors.size(), taken ? 0 : 1);
    if (!taken)
        QVERIFY2(game.dialogs.errors.first().startsWith("Pictures too large together"),
                 qPrintable(game.dialogs.errors.first()));
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdpi.moc"
