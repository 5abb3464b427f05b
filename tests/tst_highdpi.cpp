// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gamesupport.h"

#include <QApplication>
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
    QVERIFY(control<QLabel>(game.form, "Label2")->geometry().right() < control<QLabel>(game.form, "Label1")->x());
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

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdpi.moc"
