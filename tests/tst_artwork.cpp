// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the pictures and sound cues the art generator makes: the runners the window starts
// with, the skins and cues beside the program, and the icon. The files are read with giflib and
// SDL directly, so a fault in our own decoder cannot hide a fault in the files.

#include "game/skins.h"
#include "platform/sound/cues.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <SDL.h>
#include <gif_lib.h>

#include <algorithm>
#include <memory>

namespace {

const QString gameDir = QStringLiteral(TARVENNA_GAME_DIR);
const QString iconDir = QStringLiteral(TARVENNA_ICON_DIR);

struct GifCloser {
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

struct ByteReader {
    QByteArray bytes;
    qsizetype offset = 0;
};

int readBytes(GifFileType *gif, GifByteType *into, int length)
{
    auto *reader = static_cast<ByteReader *>(gif->UserData);
    const int count = int(qMin<qsizetype>(length, reader->bytes.size() - reader->offset));
    memcpy(into, reader->bytes.constData() + reader->offset, size_t(count));
    reader->offset += count;
    return count;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole file read by giflib, or null when giflib refuses it.
Gif slurp(const QByteArray &bytes)
{
    ByteReader reader{bytes};
    int error = 0;
    Gif gif(DGifOpen(&reader, readBytes, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK)
        return nullptr;
    gif->UserData = nullptr;
    return gif;
}

GraphicsControlBlock controlOf(const GifFileType *gif, int frame)
{
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(const_cast<GifFileType *>(gif), frame, &control);
    return control;
}

// The NETSCAPE2.0 loop count kept before the first image, or -1 when there is none.
int loopCountOf(const GifFileType *gif)
{
    const SavedImage &first = gif->SavedImages[0];
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock &block = first.ExtensionBlocks[i];
        const ExtensionBlock &data = first.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 && data.Bytes[0] == 1)
            return data.Bytes[1] | data.Bytes[2] << 8;
    }
    return -1;
}

QRgb tableColour(const GifFileType *gif, int index)
{
    const GifColorType &colour = gif->SColorMap->Colors[index];
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

// What a frame shows. Every frame restores the background after it, so each one starts from
// a clear screen.
QImage frameImage(const GifFileType *gif, int frame)
{
    QImage image(gif->SWidth, gif->SHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const SavedImage &saved = gif->SavedImages[frame];
    const GifImageDesc &desc = saved.ImageDesc;
    const int transparent = controlOf(gif, frame).TransparentColor;
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const int index = saved.RasterBits[y * desc.Width + x];
            if (index != transparent)
                image.setPixel(desc.Left + x, desc.Top + y, tableColour(gif, index));
        }
    }
    return image;
}

bool isNearWhite(QRgb colour)
{
    return std::min({qRed(colour), qGreen(colour), qBlue(colour)}) >= 200;
}

bool touchesTransparency(const QImage &image, int x, int y)
{
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint next = QPoint(x, y) + step;
        if (!image.rect().contains(next) || qAlpha(image.pixel(next)) == 0)
            return true;
    }
    return false;
}

struct Coverage {
    int opaque = 0;
    int commonest = 0; // pixels of the most used colour
    int colours = 0;
    int paleEdges = 0; // near-white pixels on the figure's outer edge: a halo
};

Coverage coverageOf(const QImage &image)
{
    Coverage coverage;
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++coverage.opaque;
            coverage.commonest = qMax(coverage.commonest, ++counts[pixel]);
            if (isNearWhite(pixel) && touchesTransparency(image, x, y))
                ++coverage.paleEdges;
        }
    }
    coverage.colours = int(counts.size());
    return coverage;
}

// Checks what every picture of the game shares: GIF89a with one global table whose background
// colour is white, and frames without tables of their own that are cleared to that background
// and show it as transparent.
void verifyPictureConventions(const QByteArray &bytes, const GifFileType *gif)
{
    QCOMPARE(bytes.left(6), QByteArray("GIF89a"));
    QVERIFY(gif->SColorMap);
    QCOMPARE(tableColour(gif, gif->SBackGroundColor), qRgb(255, 255, 255));
    for (int frame = 0; frame < gif->ImageCount; ++frame) {
        QVERIFY2(!gif->SavedImages[frame].ImageDesc.ColorMap, qPrintable(QString::number(frame)));
        const GraphicsControlBlock control = controlOf(gif, frame);
        QCOMPARE(control.DisposalMode, DISPOSE_BACKGROUND);
        QCOMPARE(control.TransparentColor, gif->SBackGroundColor);
    }
}

// Each frame differs from the next, including the last from the first, so the figure keeps
// moving as the animation loops.
void verifyEveryFrameMoves(const GifFileType *gif)
{
    for (int frame = 0; frame < gif->ImageCount; ++frame) {
        const int next = (frame + 1) % gif->ImageCount;
        QVERIFY2(frameImage(gif, frame) != frameImage(gif, next),
                 qPrintable(QString("frames %1 and %2 are the same").arg(frame).arg(next)));
    }
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void runnersHaveTheWindowsTiming_data();
    void runnersHaveTheWindowsTiming();
    void runnersAreMovingCartoonsWithoutHalo_data();
    void runnersAreMovingCartoonsWithoutHalo();
    void defaultSkinShowsTheEmbeddedRunners();
    void carsAnimateAndFitTheNarrowestLane_data();
    void carsAnimateAndFitTheNarrowestLane();
    void carsDifferFromEachOther();
    void soundCuesArePlayablePcm_data();
    void soundCuesArePlayablePcm();
    void iconIsARedCarWithAlpha();
    void desktopIconsAreDrawnToFillEverySize_data();
    void desktopIconsAreDrawnToFillEverySize();
    void svgIconsAreDrawnAsTheirKindWants_data();
    void svgIconsAreDrawnAsTheirKindWants();

private:
    static void addRunnerRows();
};

void ArtworkTest::addRunnerRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("loopCount");
    QTest::newRow("lane 1, man") << ":/runners/1.gif" << QSize(55, 55) << 4 << 10 << 0;
    QTest::newRow("lane 2, creature") << ":/runners/2.gif" << QSize(55, 55) << 6 << 10 << 0;
    QTest::newRow("lane 3, armoured figure") << ":/runners/3.gif" << QSize(57, 50) << 10 << 3 << 9999;
    QTest::newRow("lane 4, bat") << ":/runners/4.gif" << QSize(55, 55) << 10 << 1 << 0;
    QTest::newRow("lane 5, lizard") << ":/runners/5.gif" << QSize(70, 42) << 10 << 5 << 1000;
    QTest::newRow("lane 6, hare") << ":/runners/6.gif" << QSize(68, 55) << 8 << 0 << 0;
}

void ArtworkTest::runnersHaveTheWindowsTiming_data()
{
    addRunnerRows();
}

// The window's layout counts on these screens, and the frame timing on these delays.
void ArtworkTest::runnersHaveTheWindowsTiming()
{
    QFETCH(QString, path);
    QFETCH(QSize, screen);
    QFETCH(int, frames);
    QFETCH(int, delay);
    QFETCH(int, loopCount);

    const QByteArray bytes = contents(path);
    const Gif gif = slurp(bytes);
    QVERIFY(gif);
    verifyPictureConventions(bytes, gif.get());
    QCOMPARE(QSize(gif->SWidth, gif->SHeight), screen);
    QCOMPARE(gif->ImageCount, frames);
    QCOMPARE(loopCountOf(gif.get()), loopCount);
    for (int frame = 0; frame < frames; ++frame)
        QCOMPARE(controlOf(gif.get(), frame).DelayTime, delay);
}

void ArtworkTest::runnersAreMovingCartoonsWithoutHalo_data()
{
    addRunnerRows();
}

// A runner is a figure of several colours that leaves most of its screen clear, keeps moving,
// and has no pale fringe that would show as a white halo on the coloured lanes.
void ArtworkTest::runnersAreMovingCartoonsWithoutHalo()
{
    QFETCH(QString, path);
    const Gif gif = slurp(contents(path));
    QVERIFY(gif);
    verifyEveryFrameMoves(gif.get());
    for (int frame = 0; frame < gif->ImageCount; ++frame) {
        const QImage image = frameImage(gif.get(), frame);
        const Coverage coverage = coverageOf(image);
        const int screen = image.width() * image.height();
        QVERIFY2(coverage.opaque > screen / 10, qPrintable(QString::number(coverage.opaque)));
        QVERIFY2(coverage.opaque < screen * 2 / 3, qPrintable(QString::number(coverage.opaque)));
        QVERIFY2(coverage.colours >= 4, qPrintable(QString::number(coverage.colours)));
        QVERIFY2(coverage.commonest < coverage.opaque * 2 / 3, qPrintable(QString::number(coverage.commonest)));
        QCOMPARE(coverage.paleEdges, 0);
    }
}

void ArtworkTest::defaultSkinShowsTheEmbeddedRunners()
{
    const QString standard = gameDir + u'/' +
                             tarvenna::skins::folderPath(tarvenna::skins::standard());
    for (int lane = 1; lane <= 6; ++lane) {
        const QByteArray embedded = contents(tarvenna::skins::picturePath(":/runners", lane));
        QVERIFY(!embedded.isEmpty());
        QCOMPARE(contents(tarvenna::skins::picturePath(standard, lane)), embedded);
    }
}

void ArtworkTest::carsAnimateAndFitTheNarrowestLane_data()
{
    QTest::addColumn<int>("lane");
    for (int lane = 1; lane <= 6; ++lane)
        QTest::addRow("lane %d", lane) << lane;
}

// Cars stand at Top 30; lane 4, only 54 pixels high, clips anything taller than 24.
void ArtworkTest::carsAnimateAndFitTheNarrowestLane()
{
    QFETCH(int, lane);
    const QByteArray bytes = contents(gameDir + "/skins/cars/" + QString::number(lane) + ".gif");
    const Gif gif = slurp(bytes);
    QVERIFY(gif);
    verifyPictureConventions(bytes, gif.get());
    QVERIFY(gif->SHeight <= 24);
    QVERIFY(gif->ImageCount >= 2);
    verifyEveryFrameMoves(gif.get());
    const Coverage coverage = coverageOf(frameImage(gif.get(), 0));
    QVERIFY(coverage.colours >= 4);
    QCOMPARE(coverage.paleEdges, 0);
}

void ArtworkTest::carsDifferFromEachOther()
{
    QList<QImage> cars;
    for (int lane = 1; lane <= 6; ++lane) {
        const Gif gif = slurp(contents(gameDir + "/skins/cars/" + QString::number(lane) + ".gif"));
        QVERIFY(gif);
        const QImage car = frameImage(gif.get(), 0);
        QVERIFY2(!cars.contains(car), qPrintable(QString("car %1 repeats another").arg(lane)));
        cars.append(car);
    }
}

void ArtworkTest::soundCuesArePlayablePcm_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");
    for (const tarvenna::CueFile &cue : tarvenna::CueTable)
        QTest::newRow(cue.what) << cue.path << cue.shortest << cue.longest;
}

// Any player plays 16-bit mono PCM; a cue must be audible and as long as its moment allows.
void ArtworkTest::soundCuesArePlayablePcm()
{
    QFETCH(QString, path);
    QFETCH(double, shortest);
    QFETCH(double, longest);

    SDL_AudioSpec spec{};
    Uint8 *buffer = nullptr;
    Uint32 length = 0;
    const QByteArray file = QFile::encodeName(gameDir + u'/' + path);
    QVERIFY2(SDL_LoadWAV(file.constData(), &spec, &buffer, &length), SDL_GetError());
    const std::unique_ptr<Uint8, void (*)(Uint8 *)> samples(buffer, SDL_FreeWAV);

    QCOMPARE(spec.format, AUDIO_S16LSB);
    QCOMPARE(spec.channels, Uint8(1));
    QVERIFY(spec.freq == 22050 || spec.freq == 44100);
    const double seconds = double(length) / 2 / spec.freq;
    QVERIFY2(seconds > shortest && seconds < longest, qPrintable(QString::number(seconds)));
    int loudest = 0;
    for (Uint32 i = 0; i + 1 < length; i += 2)
        loudest = qMax(loudest, qAbs(int(qint16(buffer[i] | buffer[i + 1] << 8))));
    QVERIFY2(loudest > 32767 / 4, qPrintable(QString::number(loudest)));
}

void ArtworkTest::iconIsARedCarWithAlpha()
{
    const QImage icon(":/icon/tarvenna.png");
    QCOMPARE(icon.size(), QSize(128, 128));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    int opaque = 0;
    int red = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb pixel = icon.pixel(x, y);
            opaque += qAlpha(pixel) == 255;
            red += qAlpha(pixel) == 255 && qRed(pixel) > 150 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
        }
    }
    QVERIFY2(red > opaque / 3, qPrintable(QString("%1 of %2").arg(red).arg(opaque)));
}

void ArtworkTest::desktopIconsAreDrawnToFillEverySize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString("%1 px").arg(size))) << size;
}

// Each size is drawn, not scaled from one picture: the car spans nearly the whole width, with a
// dark outline and its body in solid red even at 16 pixels, where a scaled-down car is a smear.
void ArtworkTest::desktopIconsAreDrawnToFillEverySize()
{
    QFETCH(int, size);
    const QImage icon(iconDir + QString("/%1.png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    int left = size, right = -1, solidRed = 0, dark = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qAlpha(pixel) < 128)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            solidRed += qAlpha(pixel) == 255 && qRed(pixel) > 150 && qGreen(pixel) < 80;
            dark += qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
        }
    }
    QVERIFY2(right - left + 1 >= size * 9 / 10,
             qPrintable(QString("%1 to %2").arg(left).arg(right)));
    QVERIFY2(solidRed >= size * size / 8, qPrintable(QString::number(solidRed)));
    QVERIFY2(dark >= size, qPrintable(QString::number(dark)));
}

void ArtworkTest::svgIconsAreDrawnAsTheirKindWants_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pixels");  // the size it is drawn at unless told otherwise
    QTest::addColumn<int>("colours"); // how many fills it has
    QTest::addColumn<bool>("outlined");
    // Drawn in the same colours as the PNGs, outlined.
    QTest::newRow("scalable") << "scalable.svg" << 256 << 5 << true;
    // One colour on a 16-pixel square, no outline: the desktop tints it to match the text.
    QTest::newRow("symbolic") << "symbolic.svg" << 16 << 1 << false;
}

// Each SVG icon is well-formed, sized in pixels on a square, and drawn in paths alone, the
// shapes that every SVG reader takes and that a desktop's tint reaches.
void ArtworkTest::svgIconsAreDrawnAsTheirKindWants()
{
    QFETCH(QString, file);
    QFETCH(int, pixels);
    QFETCH(int, colours);
    QFETCH(bool, outlined);
    QFile svg(iconDir + u'/' + file);
    QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(svg.fileName()));
    QXmlStreamReader xml(&svg);
    QSet<QString> fills;
    bool stroked = false;
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"svg") {
            QCOMPARE(attributes.value("width").toInt(), pixels);
            QCOMPARE(attributes.value("height").toInt(), pixels);
            const QStringList box = attributes.value("viewBox").toString().split(u' ');
            QVERIFY2(box.size() == 4 && box[2] == box[3], qPrintable(box.join(u' ')));
        } else {
            QVERIFY2(xml.name() == u"path" || xml.name() == u"g",
                     qPrintable(xml.name().toString()));
            paths += xml.name() == u"path";
        }
        if (attributes.hasAttribute("fill"))
            fills << attributes.value("fill").toString();
        stroked = stroked || attributes.hasAttribute("stroke");
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(paths > 0);
    QCOMPARE(fills.size(), colours);
    QCOMPARE(stroked, outlined);
}

QTEST_GUILESS_MAIN(ArtworkTest)
#include "tst_artwork.moc"
