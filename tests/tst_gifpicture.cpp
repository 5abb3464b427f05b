// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/gameerror.h"
#include "platform/pictures/gifpicture.h"
#include "support/gifbuilder.h"
#include "support/skinfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <optional>

using namespace tarvenna;
using namespace tarvenna::support;
using namespace Qt::StringLiterals;

namespace {

// Builds small GIFs byte by byte, decodes them and compares the composed frames, display times and
// error messages with expected values. GifBuilder chains assemble the bytes, GifPicture decodes
// them from memory or from a file, and the text helpers turn frames into strings such as "RGB|WBR"
// and exceptions into their messages. Most checks are table driven: a slot ending in _data
// supplies rows, and the slot of the same name fetches them and runs once a row. File tests use
// relative paths, so they depend on initTestCase having entered the temporary folder first. The
// enumerators double as positions in Colours, so their order and that of the table must change
// together.
enum Index : quint8 { red, green, blue, white };
const ColorTable Colours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// A row of a frame as letters, one a pixel: R, G, B, W for the colours above, "." for
// transparent, "?" for anything else. Tables of expected frames then read like pictures.
QString rowText(const QImage &image, int y)
{
    QString text;
    for (int x = 0; x < image.width(); ++x) {
        // QImage::pixel gives unpremultiplied 0xAARRGGBB whatever the image's own format, so a
        // fully transparent pixel reads as 0 and an opaque colour has FF on top. A
        // half-transparent red matches no case and shows as "?".
        switch (image.pixel(x, y)) {
        case 0:
            text += u'.';
            break;
        case 0xFFFF0000:
            text += u'R';
            break;
        case 0xFF00FF00:
            text += u'G';
            break;
        case 0xFF0000FF:
            text += u'B';
            break;
        case 0xFFFFFFFF:
            text += u'W';
            break;
        default:
            text += u'?';
            break;
        }
    }
    return text;
}

// All rows, separated by "|".
QString frameText(const QImage &image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y)
        rows << rowText(image, y);
    return rows.join(u'|');
}

// One string a frame, so comparing the list with an expected one checks the number of frames along
// with their pixels.
QStringList framesText(const GifPicture &picture)
{
    QStringList frames;
    for (const GifFrame &frame : picture.frames())
        frames << frameText(frame.image);
    return frames;
}

// The message of the GameError that the action throws.
template <typename Action>
QString errorFrom(Action &&action)
{
    // Just GameError is turned into text. Any other exception leaves this function, and Qt Test
    // reports it as a failure instead of a message that could match by chance.
    try {
        action();
    } catch (const GameError &error) {
        return error.message();
    }
    // Returned when the action finishes normally. A test that expects an error then fails on a
    // readable mismatch, and the text matches none of the messages expected here.
    return QStringLiteral("no error");
}

// The decoded picture is dropped; what counts is whether decoding throws and with which message.
QString decodeError(QByteArrayView bytes)
{
    return errorFrom([&] { GifPicture::decode(bytes); });
}

// A three-pixel-wide screen whose first frame is green all over and stays.
GifBuilder greenScreen(int width = 3, int height = 1)
{
    // The trailer is left to the caller, so further frames can be chained on, or the bytes taken
    // as they are to test a file that just stops. The control block says to leave the frame in
    // place, so what follows is drawn over green.
    GifBuilder gif;
    gif.screen(width, height, Colours)
        .graphicControl(0, GifBuilder::leaveInPlace)
        .image(solidImage(QRect(0, 0, width, height), green));
    return gif;
}

// A frame with no pixels: it shows the canvas as the previous frame's disposal left it.
const Image EmptyFrame{QRect(0, 0, 0, 0), {}};

// Builds one image record and repeats its bytes, which spares encoding the same pixel a thousand
// times. The mid(6) drops the six-byte signature that a fresh builder starts with, so that the
// record can be spliced in behind a real screen descriptor.
QByteArray framesOfOnePixel(int count)
{
    const QByteArray frame = GifBuilder().image(solidImage(QRect(0, 0, 1, 1), red)).bytes().mid(6);
    return GifBuilder().screen(1, 1, Colours).raw(frame.repeated(count)).trailer().bytes();
}

// One frame of 4096 × 4096 on a screen of one pixel: all decoding work, almost no memory.
GifBuilder hugeFrameOnAPixel()
{
    // Encoding 4096 × 4096 = 16,777,216 pixels is slow, so it is done once and kept. Callers get a
    // copy, and what they append leaves the kept builder as it was.
    static const GifBuilder gif =
        GifBuilder().screen(1, 1, Colours).image(solidImage(QRect(0, 0, 4096, 4096), red));
    return gif;
}

// The bytes of a picture as a file of the working folder, for the readers that take a path.
QString writePicture(const QString &path, const QByteArray &gif)
{
    // The file closes when this function returns, so the bytes are flushed before a reader opens
    // the path. The path comes back even if opening failed, which is why callers compare the
    // file's size with that of the bytes.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(gif);
    return path;
}

// A picture of one 1000 × 1000 frame, written to a file: its frame costs 4 MB composed and 1 MB
// decoded; drawn at another ratio than 1:1, a copy of 4 MB times the ratio's square as well.
QString writeMillionPixelPicture(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(GifBuilder()
                       .screen(1000, 1000, Colours)
                       .image(solidImage(QRect(0, 0, 1000, 1000), red))
                       .trailer()
                       .bytes());
    return path;
}

// A 10 × 10 picture whose one frame's pixel data ends at once: clear code, end of information.
// Its headers are sound; only decoding finds that it has no complete frame.
QByteArray aFrameWithoutItsPixels()
{
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    // After the separator come left, top, width and height as little-endian 16-bit values, here 0,
    // 0, 10 and 10, then the flags.
    QByteArray frame("\x2C\0\0\0\0\x0A\0\x0A\0\0", 10); // the whole screen, no local table
    // With code size 2 the codes start three bits wide, lowest bits first. 0x2C is 00101100 in
    // binary: the low three bits give 4, the clear code, and the next three give 5, end of
    // information. The final zero closes the chain of blocks.
    frame += QByteArray("\x02\x01\x2C\0", 4);           // code size 2; one block of one byte
    return GifBuilder().screen(10, 10, Colours).raw(frame).trailer().bytes();
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared,
// with initTestCase before the rest. A new test needs its slot here, and a table-driven one also
// needs a slot of the same name with _data at its end.
class TestGifPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void decodesTheScreenAndItsColours();
    void acceptsBothVersionsInEitherCase_data();
    void acceptsBothVersionsInEitherCase();

    void displayTimeIsDelayTimesTenWithinLimits_data();
    void displayTimeIsDelayTimesTenWithinLimits();
    void graphicControlTimesOnlyTheNextFrame();
    void aLoopCountIsSkippedLikeAnyOtherBlock_data();
    void aLoopCountIsSkippedLikeAnyOtherBlock();

    void disposalPreparesTheNextFrame_data();
    void disposalPreparesTheNextFrame();
    void transparentIndexShowsWhatLiesBeneath_data();
    void transparentIndexShowsWhatLiesBeneath();
    void interlacedRowsLandInPlace_data();
    void interlacedRowsLandInPlace();
    void localTableColoursItsFrameOnly();
    void framesAreClippedToTheScreen_data();
    void framesAreClippedToTheScreen();
    void indexPastTheTableShowsWhatLiesBeneath();
    void withoutAnyColourTableNothingIsDrawn();

    void unreadablePicturesGiveTheirError_data();
    void unreadablePicturesGiveTheirError();
    void picturesAtTheLimitsLoad_data();
    void picturesAtTheLimitsLoad();
    void bytesAboveTheFileLimitAreRefused();
    void damageAfterTheFirstFrameKeepsTheCompleteFrames_data();
    void damageAfterTheFirstFrameKeepsTheCompleteFrames();
    void theFirstFrameAloneIsRefusedAsTheWholeIs_data();
    void theFirstFrameAloneIsRefusedAsTheWholeIs();
    void theRestDecodedAfterTheFirstFrameIsTheWholePicture_data();
    void theRestDecodedAfterTheFirstFrameIsTheWholePicture();

    void loadReadsAFile();
    void loadOfAnEmptyFileIsAStreamReadError();
    void loadNamesTheFullPathOfAFileItCannotOpen_data();
    void loadNamesTheFullPathOfAFileItCannotOpen();
    void aSharedBudgetRefusesThePictureThatPassesIt_data();
    void aSharedBudgetRefusesThePictureThatPassesIt();
    void picturesPastTheirBudgetTogetherAreRefusedBeforeAnyIsDecoded();
    void picturesLoadedTogetherComeInTheirOrder();

private:
    // Declared before inFolder_, so it is destroyed after it: the temporary folder still exists
    // while inFolder_ is being torn down.
    QTemporaryDir folder_;
    std::optional<WorkingFolder> inFolder_; // files are written and loaded by relative path
};

void TestGifPicture::initTestCase()
{
    QVERIFY(folder_.isValid());
    // Constructed here and not with the class, so that the folder's validity is checked first. A
    // failure in initTestCase makes Qt Test skip the other tests, which keeps them from writing
    // their relative paths somewhere else.
    inFolder_.emplace(folder_.path());
    QVERIFY(inFolder_->entered());
}

// Indices are given row by row. The second row, white, blue, red, differs from the first, so
// swapped rows or a wrong row length would show in "RGB|WBR".
void TestGifPicture::decodesTheScreenAndItsColours()
{
    const QByteArray gif = GifBuilder()
                               .screen(3, 2, Colours)
                               .image({QRect(0, 0, 3, 2), {red, green, blue, white, blue, red}})
                               .trailer()
                               .bytes();
    const GifPicture picture = GifPicture::decode(gif);
    QCOMPARE(picture.screenSize(), QSize(3, 2));
    QCOMPARE(picture.frames().size(), size_t(1));
    QCOMPARE(picture.frames()[0].image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(frameText(picture.frames()[0].image), QStringLiteral("RGB|WBR"));
}

// The signature is matched without regard to case, even when the cases are mixed within it.
void TestGifPicture::acceptsBothVersionsInEitherCase_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("GIF87a") << QByteArray("GIF87a");
    QTest::newRow("GIF89a") << QByteArray("GIF89a");
    QTest::newRow("gif89a") << QByteArray("gif89a");
    QTest::newRow("Gif87A") << QByteArray("Gif87A");
}

void TestGifPicture::acceptsBothVersionsInEitherCase()
{
    QFETCH(QByteArray, signature);
    const QByteArray gif = GifBuilder(signature)
                               .screen(1, 1, Colours)
                               .image(solidImage(QRect(0, 0, 1, 1), blue))
                               .trailer()
                               .bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), QStringList{"B"});
}

void TestGifPicture::displayTimeIsDelayTimesTenWithinLimits_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("displayMs");
    // The delays of the embedded runners.
    QTest::newRow("10") << 10 << 100;
    // A delay counts hundredths of a second: 3 would be 30 ms and is raised to the least time, 50
    // ms. A delay of 5 gives exactly 50.
    QTest::newRow("3") << 3 << 50;
    QTest::newRow("1") << 1 << 50;
    QTest::newRow("5") << 5 << 50;
    QTest::newRow("0") << 0 << 50;
    // Around the limits.
    QTest::newRow("6, just above the least") << 6 << 60;
    QTest::newRow("999") << 999 << 9990;
    QTest::newRow("1000, the most") << 1000 << 10000;
    QTest::newRow("1001") << 1001 << 10000;
    QTest::newRow("65535, the largest stored") << 65535 << 10000;
    // Ten times this value does not fit an int, so the limit has to be applied before the
    // multiplication or in a wider type.
    QTest::newRow("beyond int's tenth") << std::numeric_limits<int>::max() << 10000;
    QTest::newRow("negative") << -1 << 50;
}

void TestGifPicture::displayTimeIsDelayTimesTenWithinLimits()
{
    QFETCH(int, delay);
    QFETCH(int, displayMs);
    // Calls the conversion directly, because a GIF stores its delay in 16 unsigned bits and could
    // not carry the negative row or the largest int.
    QCOMPARE(frameDisplayMs(delay), displayMs);
}

// The first control gives 20 × 10 = 200 ms. The second frame has no control of its own and must
// fall back to the 50 ms of a zero delay, not inherit 200. The third has 300 × 10 = 3000 ms.
void TestGifPicture::graphicControlTimesOnlyTheNextFrame()
{
    const QByteArray gif = GifBuilder()
                               .screen(1, 1, Colours)
                               .graphicControl(20)
                               .image(solidImage(QRect(0, 0, 1, 1), red))
                               .image(solidImage(QRect(0, 0, 1, 1), blue))
                               .graphicControl(300)
                               .image(solidImage(QRect(0, 0, 1, 1), red))
                               .trailer()
                               .bytes();
    const GifPicture picture = GifPicture::decode(gif);
    QCOMPARE(picture.frames().size(), size_t(3));
    QCOMPARE(picture.frames()[0].displayMs, 200);
    QCOMPARE(picture.frames()[1].displayMs, 50);
    QCOMPARE(picture.frames()[2].displayMs, 3000);
}

// The runners loop forever whatever a file asks, so its loop count is read past, never obeyed.
void TestGifPicture::aLoopCountIsSkippedLikeAnyOtherBlock_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<int>("frames");
    const Image frame = solidImage(QRect(0, 0, 1, 1), red);
    QTest::newRow("none stored")
        << GifBuilder().screen(1, 1, Colours).image(frame).trailer().bytes() << 1;
    for (int count : {0, 1000, 9999, 65535}) {
        QTest::addRow("%d", count)
            << GifBuilder().screen(1, 1, Colours).loopCount(count).image(frame).trailer().bytes()
            << 1;
    }
    // A loop block between two frames must not end the picture. There is no trailer here, so the
    // frames read up to the end of the data count as well.
    QTest::newRow("after the first frame")
        << GifBuilder().screen(1, 1, Colours).image(frame).loopCount(7).image(frame).bytes() << 2;
}

void TestGifPicture::aLoopCountIsSkippedLikeAnyOtherBlock()
{
    QFETCH(QByteArray, gif);
    QFETCH(int, frames);
    const GifPicture picture = GifPicture::decode(gif);
    QCOMPARE(picture.frames().size(), size_t(frames));
    // Checking the last frame's colour shows that reading resumed at the right byte after the loop
    // block; a wrong skip would lose the frame or garble it.
    QCOMPARE(picture.frames().back().image.pixelColor(0, 0), QColor(255, 0, 0));
}

// canvasAfter is what the third frame is drawn on, once the second has been disposed of. Methods 4
// to 7 fit the three-bit field but have no meaning in the format; they are treated like leaving
// the frame in place.
void TestGifPicture::disposalPreparesTheNextFrame_data()
{
    QTest::addColumn<int>("disposal");
    QTest::addColumn<QString>("canvasAfter");
    // A green screen; then red over two of its three pixels, disposed of by the method under test.
    QTest::newRow("0, unspecified: stays") << 0 << "RRG";
    QTest::newRow("1, leave in place: stays") << 1 << "RRG";
    QTest::newRow("2, to background: transparent") << 2 << "..G";
    QTest::newRow("3, to previous: green again") << 3 << "GGG";
    QTest::newRow("4, undefined: stays") << 4 << "RRG";
    QTest::newRow("7, undefined: stays") << 7 << "RRG";
}

void TestGifPicture::disposalPreparesTheNextFrame()
{
    QFETCH(int, disposal);
    QFETCH(QString, canvasAfter);
    const QByteArray gif = greenScreen()
                               .graphicControl(0, disposal)
                               .image(solidImage(QRect(0, 0, 2, 1), red))
                               .image(solidImage(QRect(2, 0, 1, 1), blue))
                               .trailer()
                               .bytes();
    // The third frame covers just the last pixel with blue, so the first two still show the result
    // of the disposal. For method 2, "..G" becomes "..B".
    QString canvasAndBlue = canvasAfter;
    canvasAndBlue[2] = u'B';
    QCOMPARE(framesText(GifPicture::decode(gif)), (QStringList{"GGG", "RRG", canvasAndBlue}));
}

// A transparent pixel keeps what the canvas held. The canvas starts out transparent, so the first
// row gives ".R."; the second frame then puts green on the left and lets the red show through,
// "GR.". An index of -1 stands for no transparency, and white is drawn like any other colour.
void TestGifPicture::transparentIndexShowsWhatLiesBeneath_data()
{
    QTest::addColumn<int>("transparentIndex");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("white transparent") << int(white) << QStringList{".R.", "GR."};
    QTest::newRow("none transparent") << -1 << QStringList{"WRW", "GWW"};
}

void TestGifPicture::transparentIndexShowsWhatLiesBeneath()
{
    QFETCH(int, transparentIndex);
    QFETCH(QStringList, frames);
    const QByteArray gif = GifBuilder()
                               .screen(3, 1, Colours)
                               .graphicControl(0, GifBuilder::leaveInPlace, transparentIndex)
                               .image({QRect(0, 0, 3, 1), {white, red, white}})
                               .graphicControl(0, GifBuilder::leaveInPlace, transparentIndex)
                               .image({QRect(0, 0, 3, 1), {green, white, white}})
                               .trailer()
                               .bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), frames);
}

void TestGifPicture::interlacedRowsLandInPlace_data()
{
    QTest::addColumn<int>("height");
    // Heights at which some of the four passes are empty or end early.
    for (int height : {1, 2, 3, 4, 5, 8, 9, 17})
        QTest::addRow("%d rows", height) << height;
}

// An interlaced image stores rows 0, 8, 16 and so on first, then 4, 12, then 2, 6, 10, then the
// odd ones. At height 5 the passes hold row 0, row 4, row 2 and rows 1 and 3; at height 1 the last
// three are empty.
void TestGifPicture::interlacedRowsLandInPlace()
{
    QFETCH(int, height);
    Image image{QRect(0, 0, 2, height), {}, {}, true};
    QStringList expected;
    for (int y = 0; y < height; ++y) {
        // Rows cycle through RW, GB, BG and WR, so neighbours differ and a row put in its
        // neighbour's place is noticed. The letters in "RGBW" follow the order of the index
        // constants.
        const quint8 colour = quint8(y % 4);
        const quint8 opposite = quint8(3 - colour);
        image.indices.insert(image.indices.end(), {colour, opposite});
        expected << QString(QLatin1Char("RGBW"[colour])) + QLatin1Char("RGBW"[opposite]);
    }
    const QByteArray gif = GifBuilder().screen(2, height, Colours).image(image).trailer().bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), QStringList{expected.join(u'|')});
}

// The same indices, 0 and 1, are read through two tables: blue and white from the local one, then
// red and green from the global one. The second frame would repeat "BW" if the local table
// outlived its frame.
void TestGifPicture::localTableColoursItsFrameOnly()
{
    const ColorTable blueAndWhite{{0, 0, 255}, {255, 255, 255}};
    const QByteArray gif = GifBuilder()
                               .screen(2, 1, Colours)
                               .image({QRect(0, 0, 2, 1), {red, green}, blueAndWhite})
                               .image({QRect(0, 0, 2, 1), {red, green}})
                               .trailer()
                               .bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), (QStringList{"BW", "RG"}));
}

// Both drawing and disposal must stay within the screen. A frame at (2, 0) three pixels wide
// touches just the last pixel of the top row: "GGR" once drawn, "GG." once cleared. At 65000 with
// a size of 535 the far edges reach 65535, the largest 16-bit value.
void TestGifPicture::framesAreClippedToTheScreen_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("disposed");
    // A 3 x 2 green screen, then a red frame at rect disposed of to background.
    QTest::newRow("past the right edge") << QRect(2, 0, 3, 1) << "GGR|GGG"
                                         << "GG.|GGG";
    QTest::newRow("past the bottom edge") << QRect(0, 1, 2, 5) << "GGG|RRG"
                                          << "GGG|..G";
    QTest::newRow("past both") << QRect(1, 1, 9, 9) << "GGG|GRR"
                               << "GGG|G..";
    QTest::newRow("just outside") << QRect(3, 2, 2, 2) << "GGG|GGG"
                                  << "GGG|GGG";
    QTest::newRow("far outside") << QRect(65000, 65000, 535, 535) << "GGG|GGG"
                                 << "GGG|GGG";
}

void TestGifPicture::framesAreClippedToTheScreen()
{
    QFETCH(QRect, rect);
    QFETCH(QString, drawn);
    QFETCH(QString, disposed);
    // Disposal shows only when another frame follows, so EmptyFrame comes last: it draws nothing
    // and reveals the canvas after the red frame was cleared.
    const QByteArray gif = greenScreen(3, 2)
                               .graphicControl(0, GifBuilder::restoreBackground)
                               .image(solidImage(rect, red))
                               .image(EmptyFrame)
                               .trailer()
                               .bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), (QStringList{"GGG|GGG", drawn, disposed}));
}

void TestGifPicture::indexPastTheTableShowsWhatLiesBeneath()
{
    // Two colours, but eight-bit codes that can name 256.
    const ColorTable twoColours{{255, 0, 0}, {0, 255, 0}};
    // Indices 2 and 255 have no entry in a table of two colours and act as transparent instead of
    // failing the picture. In the second frame the first pixel keeps the red beneath it and the
    // third stays clear, giving "RR.G".
    const QByteArray gif = GifBuilder()
                               .screen(4, 1, twoColours)
                               .image({QRect(0, 0, 4, 1), {0, 1, 2, 255}, {}, false, 8})
                               .image({QRect(0, 0, 4, 1), {2, 0, 255, 1}, {}, false, 8})
                               .trailer()
                               .bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), (QStringList{"RG..", "RR.G"}));
}

// With neither a global nor a local table there is no colour for any index. The frame is still
// kept, with its pixels transparent, and no error is raised.
void TestGifPicture::withoutAnyColourTableNothingIsDrawn()
{
    const QByteArray gif =
        GifBuilder().screen(2, 1).image({QRect(0, 0, 2, 1), {0, 1}}).trailer().bytes();
    QCOMPARE(framesText(GifPicture::decode(gif)), QStringList{".."});
}

void TestGifPicture::unreadablePicturesGiveTheirError_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<QString>("error");
    const QString streamReadError = QStringLiteral("Stream read error");
    const Image frame = solidImage(QRect(0, 0, 2, 2), red);
    // Builder calls append to the object they are called on, so the rows below start from a copy,
    // GifBuilder(screenOnly), and this one keeps just the screen.
    const GifBuilder screenOnly = GifBuilder().screen(2, 2, Colours);
    const QByteArray screen = screenOnly.bytes();
    const QByteArray whole = GifBuilder(screenOnly).image(frame).trailer().bytes();
    const QByteArray descriptorStart = screen + ',';

    QTest::newRow("empty file") << QByteArray() << streamReadError;
    QTest::newRow("signature cut short") << QByteArray("GIF8") << streamReadError;
    // Nine bytes are the six of the signature and three of the seven that make up the screen
    // descriptor.
    QTest::newRow("cut in the screen descriptor") << screen.left(9) << streamReadError;
    QTest::newRow("cut in the colour table") << screen.left(screen.size() - 1) << streamReadError;
    QTest::newRow("cut in the frame descriptor")
        << (descriptorStart + "\0\0\0"_ba) << streamReadError;
    // The last three bytes are the end of the frame's codes, the empty block that closes them, and
    // the trailer. This row loses all three; the next keeps the codes but not the closing block,
    // and the frame still does not count as complete.
    QTest::newRow("cut in the frame's data") << whole.left(whole.size() - 3) << streamReadError;
    QTest::newRow("cut after the frame's last code")
        << whole.left(whole.size() - 2) << streamReadError;
    QTest::newRow("trailer before any frame")
        << GifBuilder(screenOnly).trailer().bytes() << streamReadError;
    QTest::newRow("unknown record") << (screen + '\x01') << streamReadError;
    // Code size 2: clear (4), then 7, a code the table does not hold yet.
    QTest::newRow("code past the table")
        << (descriptorStart + "\0\0\0\0\2\0\2\0\0\2\1\x3C\0;"_ba) << streamReadError;

    // The signature is six bytes long, so mid(6) keeps the screen and swaps the version. The data
    // after it is sound, and the error can come from the signature alone.
    QTest::newRow("version 90a") << (QByteArray("GIF90a") + screen.mid(6)) << "Unknown GIF version";
    QTest::newRow("version 87b") << (QByteArray("GIF87b") + screen.mid(6)) << "Unknown GIF version";
    QTest::newRow("not a GIF") << QByteArray("\x89PNG\r\n\x1a\n") << "Unknown GIF version";

    // The label alone decides, whatever data follows. 0x2C is also the byte that starts an image,
    // but after an extension introducer it must be read as a label; 0xF8 and 0xFA lie on either
    // side of 0xF9, the graphic control.
    for (int label : {0x00, 0x0A, 0x2C, 0xF8, 0xFA}) {
        QTest::addRow("extension %02X", label)
            << GifBuilder(screenOnly).extension(label, {"data"}).image(frame).bytes()
            << QString::asprintf("Unrecognized extension block: %02X", label);
    }
    // An unknown extension refuses the whole picture even after a complete frame, unlike the
    // damage in damageAfterTheFirstFrameKeepsTheCompleteFrames_data, which merely ends the frames.
    QTest::newRow("unknown extension after the first frame")
        << GifBuilder(screenOnly).image(frame).extension(0xAB, {}).image(frame).bytes()
        << "Unrecognized extension block: AB";
    // The data stops right after the label, yet the error names the label: it is judged before the
    // blocks behind it are read.
    QTest::newRow("unknown extension cut short")
        << (screen + "\x21\xAB") << "Unrecognized extension block: AB";

    const QString tooLarge = QStringLiteral("Picture too large: %1 × %2 exceeds 4096 × 4096");
    QTest::newRow("screen 4097 wide")
        << GifBuilder().screen(4097, 1).bytes() << tooLarge.arg(4097).arg(1);
    QTest::newRow("screen 65535 × 65535")
        << GifBuilder().screen(65535, 65535).bytes() << tooLarge.arg(65535).arg(65535);
    // The height bytes 01 10 are little-endian for 0x1001 = 4097, with a width of 1. No pixel data
    // follows the code size, so the size must be refused from the descriptor, before a missing
    // block turns into a read error.
    QTest::newRow("frame 4097 tall")
        << (GifBuilder().screen(1, 1, Colours).bytes() + ",\0\0\0\0\1\0\x01\x10\0\2"_ba)
        << tooLarge.arg(1).arg(4097);
    // Each frame on a 4096 x 4096 screen costs its 64 MiB copy of the screen: the fourth
    // goes past 256 MiB.
    GifBuilder fourLargeFrames;
    // EmptyFrame has no pixels, so these frames add nothing to the decoding work and the memory
    // bound is the one that trips. 4096 × 4096 pixels of four bytes are 64 MiB a frame; three such
    // frames load in picturesAtTheLimitsLoad.
    fourLargeFrames.screen(4096, 4096);
    for (int frameNumber = 0; frameNumber < 4; ++frameNumber)
        fourLargeFrames.image(EmptyFrame);
    QTest::newRow("frames above 256 MiB")
        << fourLargeFrames.bytes() << "Picture too large: its frames need more than 256 MiB";
    QTest::newRow("1001 frames") << framesOfOnePixel(1001) << "Picture has more than 1000 frames";
    // The work bound counts each frame's whole area, though only a pixel of it is on the screen;
    // the frame past it is refused from its header, before it is decoded.
    QTest::newRow("frames decoding past 16 megapixels")
        << hugeFrameOnAPixel().image(solidImage(QRect(0, 0, 1, 1), red)).bytes()
        << "Picture too large: its frames decode more than 16 megapixels";
}

void TestGifPicture::unreadablePicturesGiveTheirError()
{
    QFETCH(QByteArray, gif);
    QFETCH(QString, error);
    QCOMPARE(decodeError(gif), error);
}

// The accepted side of the bounds tested in unreadablePicturesGiveTheirError_data: three large
// frames against four, 1000 frames against 1001, 4096 against 4097, and exactly 16 megapixels
// against one pixel more. A bound that moves has to move in both tables.
void TestGifPicture::picturesAtTheLimitsLoad_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<int>("frames");
    GifBuilder threeLargeFrames;
    threeLargeFrames.screen(4096, 4096);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber)
        threeLargeFrames.image(EmptyFrame);
    QTest::newRow("screen 4096 × 4096, frames for 192 MiB") << threeLargeFrames.bytes() << 3;
    QTest::newRow("frame 4096 wide")
        << GifBuilder().screen(1, 1, Colours).image(solidImage(QRect(0, 0, 4096, 1), red)).bytes()
        << 1;
    QTest::newRow("1000 frames") << framesOfOnePixel(1000) << 1000;
    QTest::newRow("frame 4096 × 4096 on a 1 × 1 screen, 16 megapixels")
        << hugeFrameOnAPixel().trailer().bytes() << 1;
}

void TestGifPicture::picturesAtTheLimitsLoad()
{
    QFETCH(QByteArray, gif);
    QFETCH(int, frames);
    QCOMPARE(GifPicture::decode(gif).frames().size(), size_t(frames));
}

void TestGifPicture::bytesAboveTheFileLimitAreRefused()
{
    const QByteArray screen = GifBuilder().screen(1, 1, Colours).bytes();
    // Pads the data with trailer bytes to exactly 64 MiB, 67,108,864 bytes. That size passes the
    // file limit, so the error is the one for a trailer before any frame; one byte more and the
    // size itself is refused.
    const QByteArray limit = screen.leftJustified(64 << 20, ';');
    QCOMPARE(decodeError(limit), QStringLiteral("Stream read error"));
    QCOMPARE(decodeError(limit + ';'),
             QStringLiteral("Picture file too large: 67108865 bytes exceeds 64 MiB"));
}

// Once a frame is complete, a break in what follows ends the picture there and costs no error. The
// rows place the break in the control block, the descriptor, the pixel data and the record byte.
void TestGifPicture::damageAfterTheFirstFrameKeepsTheCompleteFrames_data()
{
    QTest::addColumn<QByteArray>("gif");
    const GifBuilder first = greenScreen();
    const QByteArray oneFrame = first.bytes();
    const GifBuilder withControl = GifBuilder(first).graphicControl(10);
    const QByteArray secondControl = withControl.bytes();
    const QByteArray twoFrames =
        GifBuilder(withControl).image(solidImage(QRect(0, 0, 3, 1), red)).trailer().bytes();

    QTest::newRow("no trailer") << oneFrame;
    QTest::newRow("cut in the next graphic control")
        << secondControl.left(secondControl.size() - 3);
    // The length of secondControl marks where the second image record begins. Four bytes more keep
    // its separator and three of the nine descriptor bytes.
    QTest::newRow("cut in the next frame's descriptor") << twoFrames.left(secondControl.size() + 4);
    QTest::newRow("cut in the next frame's data") << twoFrames.left(twoFrames.size() - 3);
    QTest::newRow("next frame's code past the table")
        << (secondControl + ",\0\0\0\0\3\0\1\0\0\2\1\x3C\0"_ba);
    // The descriptor is sound, but the code size of 12 is more than the eight bits a colour index
    // can have, so the frame fails before its codes are read.
    QTest::newRow("next frame's code size 12")
        << (secondControl + ",\0\0\0\0\3\0\1\0\0\x0C\1\x3C\0"_ba);
    QTest::newRow("unknown record next") << (oneFrame + '\x01');
}

void TestGifPicture::damageAfterTheFirstFrameKeepsTheCompleteFrames()
{
    QFETCH(QByteArray, gif);
    QCOMPARE(framesText(GifPicture::decode(gif)), QStringList{"GGG"});
}

// Every header is read before the first frame is shown: what a whole load refuses, loading the
// first frame alone refuses with the same error, however far into the file it lies.
void TestGifPicture::theFirstFrameAloneIsRefusedAsTheWholeIs_data()
{
    // Shares the rows of the whole-picture test, so an error added there is also checked for
    // loading the first frame alone.
    unreadablePicturesGiveTheirError_data();
}

void TestGifPicture::theFirstFrameAloneIsRefusedAsTheWholeIs()
{
    QFETCH(QByteArray, gif);
    QFETCH(QString, error);
    const QString path = writePicture(QStringLiteral("refused.gif"), gif);
    QCOMPARE(QFileInfo(path).size(), qint64(gif.size()));
    const QString refused = errorFrom([&] { GifPicture::load(path); });
    // Just the first word is compared, since loading from a file can add to the message, such as
    // the path after "Stream read error". It is enough to tell a refusal from the "no error" of a
    // picture that loaded.
    QVERIFY2(refused.startsWith(error.section(u' ', 0, 0)), qPrintable(refused));
    QCOMPARE(errorFrom([&] { GifPicture::loadFirstFrame(path); }), refused);
}

void TestGifPicture::theRestDecodedAfterTheFirstFrameIsTheWholePicture_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<QStringList>("frames");
    // Each frame disposed of by the method: the first frame's disposal is what the rest start on.
    const QList<QStringList> disposed{{"GGG", "RRG", "RRB"},
                                      {"GGG", "RRG", "RRB"},
                                      {"GGG", "RR.", "..B"},
                                      {"GGG", "RR.", "..B"}};
    // The method is also the index into the list above, so the two must keep the same order. With
    // method 2 the green frame is cleared before red is drawn, giving "RR.", and red is cleared
    // before blue, giving "..B". Method 3 ends the same way, because the canvas before the first
    // frame was empty.
    for (int disposal : {0, 1, 2, 3}) {
        QTest::addRow("disposed of by method %d", disposal)
            << GifBuilder()
                   .screen(3, 1, Colours)
                   .graphicControl(30, disposal)
                   .image(solidImage(QRect(0, 0, 3, 1), green))
                   .graphicControl(5, disposal)
                   .image(solidImage(QRect(0, 0, 2, 1), red))
                   .graphicControl(0)
                   .image(solidImage(QRect(2, 0, 1, 1), blue))
                   .trailer()
                   .bytes()
            << disposed[disposal];
    }
    QTest::newRow("one frame: none to come")
        << greenScreen().trailer().bytes() << QStringList{"GGG"};
    const QByteArray twoFrames = greenScreen()
                                     .graphicControl(10)
                                     .image(solidImage(QRect(0, 0, 3, 1), red))
                                     .trailer()
                                     .bytes();
    QTest::newRow("two frames") << twoFrames << QStringList{"GGG", "RRR"};
    QTest::newRow("damage in the second frame's data")
        << twoFrames.left(twoFrames.size() - 3) << QStringList{"GGG"};
    QTest::newRow("a code past the table in the second frame")
        << (greenScreen().graphicControl(10).bytes() + ",\0\0\0\0\3\0\1\0\0\2\1\x3C\0"_ba)
        << QStringList{"GGG"};
}

// The frames after the first come in place, as a whole load gives them: composed on what the
// first left, timed and judged opaque alike; damage ends them where it does in a whole load.
void TestGifPicture::theRestDecodedAfterTheFirstFrameIsTheWholePicture()
{
    QFETCH(QByteArray, gif);
    QFETCH(QStringList, frames);
    const QString path = writePicture(QStringLiteral("first.gif"), gif);
    QCOMPARE(QFileInfo(path).size(), qint64(gif.size()));
    // The whole load is checked against the table first, so it can serve below as the reference
    // for times and opacity, which the table does not hold.
    const GifPicture whole = GifPicture::load(path);
    QCOMPARE(framesText(whole), frames);

    GifPicture picture = GifPicture::loadFirstFrame(path);
    QCOMPARE(framesText(picture), frames.mid(0, 1));
    // Remembered to check that decodeRest adds frames without moving those already there. Code
    // holding a pointer to the first frame can then go on using it, so the storage has to be large
    // enough from the start.
    const GifFrame *memory = picture.frames().data();
    picture.decodeRest();

    QCOMPARE(framesText(picture), frames);
    QVERIFY(!picture.hasFramesToCome());
    QCOMPARE(picture.frames().data(), memory);
    QCOMPARE(picture.screenSize(), whole.screenSize());
    // Both pictures already matched the same list of frames, so they have equally many and the
    // index is valid in each.
    for (std::size_t frame = 0; frame < whole.frames().size(); ++frame) {
        QCOMPARE(picture.frames()[frame].displayMs, whole.frames()[frame].displayMs);
        QCOMPARE(picture.frames()[frame].opaque, whole.frames()[frame].opaque);
    }
}

void TestGifPicture::loadReadsAFile()
{
    QFile file(QStringLiteral("runner.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(greenScreen().trailer().bytes());
    // Closing flushes the buffered bytes; without it, load could open the file by name and find it
    // still empty.
    file.close();
    QCOMPARE(framesText(GifPicture::load(file.fileName())), QStringList{"GGG"});
}

void TestGifPicture::loadOfAnEmptyFileIsAStreamReadError()
{
    QFile file(QStringLiteral("empty.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening for writing creates the file and closing leaves it at zero bytes. It can be opened
    // for reading, so the error is about its content, followed on a second line by the full path
    // in quotes.
    file.close();
    QCOMPARE(errorFrom([&] { GifPicture::load(file.fileName()); }),
             QStringLiteral("Stream read error\n\"%1\"")
                 .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
}

void TestGifPicture::loadNamesTheFullPathOfAFileItCannotOpen_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << "missing.gif";
    QTest::newRow("in a missing folder") << "skins/missing/1.gif";
    QTest::newRow("absolute") << folder_.filePath("absent.gif");
}

void TestGifPicture::loadNamesTheFullPathOfAFileItCannotOpen()
{
    QFETCH(QString, path);
    const QString message = errorFrom([&] { GifPicture::load(path); });
    // A relative path is completed from the working folder, while an absolute one comes through
    // absoluteFilePath as it is, so the same expression serves all the rows.
    const QString fullPath = QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
    const QString start = QStringLiteral("Cannot open file \"%1\". ").arg(fullPath);
    QVERIFY2(message.startsWith(start), qPrintable(message));
    // The system's reason follows, without its trailing dots and blanks.
    const QString reason = message.mid(start.size());
    // The reason's wording depends on the system and its language, so just its presence and its
    // ending are checked. This test must come first, because back() may not be called on an empty
    // string.
    QVERIFY2(!reason.isEmpty(), qPrintable(message));
    QVERIFY2(!reason.endsWith(u'.') && !reason.back().isSpace(), qPrintable(message));
}

void TestGifPicture::aSharedBudgetRefusesThePictureThatPassesIt_data()
{
    QTest::addColumn<qreal>("pixelRatio");
    QTest::addColumn<int>("picturesLoaded");
    // 8 MiB: room for one such picture drawn at 1:1, not for two, nor for one drawn at 2:1.
    QTest::newRow("drawn at 1:1") << 1.0 << 1;
    QTest::newRow("drawn at 2:1") << 2.0 << 0;
}

// At 1:1 a picture costs 4 MB composed and 1 MB decoded. One fits into 8 MiB, about 8.4 MB, and
// two at 10 MB do not. At 2:1 the scaled copy adds 4 MB × 4 = 16 MB, so the first is refused
// already. Two million pixels in all stay well below the pixel bound, which leaves bytes as the
// limit that trips.
void TestGifPicture::aSharedBudgetRefusesThePictureThatPassesIt()
{
    QFETCH(qreal, pixelRatio);
    QFETCH(int, picturesLoaded);
    PictureBudget budget({.bytes = qint64(8) << 20, .pixels = qint64(8) << 20}, pixelRatio);
    const QStringList paths{writeMillionPixelPicture("first.gif"),
                            writeMillionPixelPicture("second.gif")};
    int loaded = 0;
    const QString error = errorFrom([&] {
        for (const QString &path : paths) {
            // The same budget goes into both calls, so the second picture is charged on top of the
            // first.
            GifPicture::load(path, &budget);
            ++loaded;
        }
    });
    // The counter rises after a load returns, so it is also the index of the refused picture. This
    // check must precede paths[loaded]: had both loaded, the index would be 2, past the end of the
    // list.
    QCOMPARE(loaded, picturesLoaded);
    const QString fullPath = QDir::toNativeSeparators(
        QDir::current().absoluteFilePath(paths[loaded]));
    QCOMPARE(error, QStringLiteral("Pictures too large together: \"%1\" takes them past 8 MiB")
                        .arg(fullPath));
}

// The first picture would fail its decoding; the third takes the set past the budget. Refused
// from the headers, the set names the third: had the first been decoded, its error would show.
void TestGifPicture::picturesPastTheirBudgetTogetherAreRefusedBeforeAnyIsDecoded()
{
    QFile damaged(QStringLiteral("damaged.gif"));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(aFrameWithoutItsPixels());
    damaged.close();
    // Confirms that the damaged file does fail when decoded. Without this, the check below could
    // pass simply because the first picture was sound.
    QCOMPARE(errorFrom([] { GifPicture::decode(aFrameWithoutItsPixels()); }),
             QStringLiteral("Stream read error"));
    const QStringList paths{damaged.fileName(), writeMillionPixelPicture("second.gif"),
                            writeMillionPixelPicture("third.gif")};
    const QString error = errorFrom([&] {
        GifPicture::loadTogether(paths, PictureBudget(
                                            {.bytes = qint64(8) << 20, .pixels = qint64(8) << 20}));
    });
    // The 10 × 10 picture costs almost nothing and the second about 5 MB, so the set passes 8 MiB
    // at the third, whose path the message must carry.
    QCOMPARE(error, QStringLiteral("Pictures too large together: \"%1\" takes them past 8 MiB")
                        .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(paths[2]))));
}

void TestGifPicture::picturesLoadedTogetherComeInTheirOrder()
{
    QFile small(QStringLiteral("small.gif"));
    QVERIFY(small.open(QIODevice::WriteOnly | QIODevice::Truncate));
    small.write(
        GifBuilder().screen(3, 2, Colours).image(solidImage({0, 0, 3, 2}, red)).trailer().bytes());
    small.close();
    // The large picture is listed first and the small one second, so a result ordered by size or
    // by when decoding finished could come out reversed. Together they need little more than 5 MB
    // and fit the budget.
    const std::vector<GifPicture> pictures = GifPicture::loadTogether(
        {writeMillionPixelPicture("big.gif"), small.fileName()},
        PictureBudget({.bytes = qint64(8) << 20, .pixels = qint64(8) << 20}));
    QCOMPARE(pictures.size(), size_t(2));
    QCOMPARE(pictures[0].screenSize(), QSize(1000, 1000));
    QCOMPARE(pictures[1].screenSize(), QSize(3, 2));
    // Red covers the whole 3 × 2 screen with no transparent index, so no pixel is see-through and
    // the frame counts as opaque.
    QVERIFY(pictures[1].frames().front().opaque);
}

// Runs the tests with a QCoreApplication: QImage needs no GUI application, so no display is
// required. The moc output is included after it because the class with Q_OBJECT is declared in
// this source and not in a header.
QTEST_GUILESS_MAIN(TestGifPicture)
#include "tst_gifpicture.moc"
