// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/gameerror.h"
#include "platform/pictures/gifpicture.h"
#include "platform/files/regularfile.h"
#include "support/gifbuilder.h"

#include <QTemporaryDir>
#include <QtTest>

// A player's skin folder can hold any file: each bad picture here must give a clear error or a
// sound picture, never a crash, a hang or unbounded memory.

using namespace tarvenna;
using namespace tarvenna::support;
using namespace Qt::StringLiterals;

namespace {

// Greys spread evenly from black to white: greys(4) gives 0, 85, 170 and 255, and greys(16) goes
// up in steps of 17. The count must be at least 2, as the step divides by count - 1.
ColorTable greys(int count)
{
    ColorTable table;
    for (int grey = 0; grey < count; ++grey) {
        const auto level = quint8(grey * 255 / (count - 1));
        table.push_back({level, level, level});
    }
    return table;
}

// A busy pattern, so that the compressed data grows its code table and code width.
Image pattern(QRect rect, int seed)
{
    // The indices go in row by row and stay below 16, so each has an entry in greys(16). The seed
    // shifts the pattern, so that the frames of one animation differ.
    Image image{rect, {}};
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x)
            image.indices.push_back(quint8((x * 7 + y * 3 + seed + x * y % 5) % 16));
    }
    return image;
}

// A real animation with the features a skin may use, and the offset at which each frame's
// data ends.
struct Animation {
    QByteArray bytes;
    std::vector<qsizetype> frameEnds;
};

Animation realAnimation()
{
    GifBuilder gif;
    gif.screen(24, 16, greys(16)).loopCount(0).comment("made for the cut test");
    Animation animation;
    const auto addFrame = [&](Image image, int delay, int disposal, int transparent) {
        gif.graphicControl(delay, disposal, transparent).image(image);
        // The size just after a frame is added is the offset one past its last byte, so a cut at
        // exactly this offset still holds the whole frame.
        animation.frameEnds.push_back(gif.bytes().size());
    };
    addFrame(pattern(QRect(0, 0, 24, 16), 0), 10, GifBuilder::leaveInPlace, -1);
    // Eleven rows do not divide evenly among the interlace passes: rows 0 and 8, then 4, then 2, 6
    // and 10, then the five odd rows. The frame also sits inside the screen and brings a colour
    // table of its own, which takes the place of the screen's.
    Image interlaced = pattern(QRect(4, 2, 12, 11), 1);
    interlaced.interlaced = true;
    interlaced.localTable = greys(16);
    addFrame(interlaced, 3, GifBuilder::restoreBackground, 0);
    addFrame(pattern(QRect(10, 6, 14, 10), 2), 0, GifBuilder::restorePrevious, 5);
    addFrame(pattern(QRect(0, 0, 24, 16), 3), 5, GifBuilder::unspecified, -1);
    // The trailer comes after the last frame's end, so the longest cut holds all four frames and
    // lacks only the trailer.
    animation.bytes = gif.trailer().bytes();
    return animation;
}

QString screenText(QSize size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

// What decoding gives: the error's message, or the screen and each frame's display time
// after checking that every frame is whole.
QString outcome(QByteArrayView bytes)
{
    // Folding error and success into one string lets a table row expect either with a single
    // comparison. Only GameError becomes text; another exception leaves this function and fails
    // the test.
    try {
        const GifPicture picture = GifPicture::decode(bytes);
        QString text = screenText(picture.screenSize()) + u':';
        for (const GifFrame &frame : picture.frames()) {
            const bool composed = frame.image.format() == QImage::Format_ARGB32_Premultiplied ||
                                  frame.image.isNull(); // an empty screen has nothing to compose
            if (frame.image.size() != picture.screenSize() || !composed)
                return QStringLiteral("a frame of ") + screenText(frame.image.size());
            text += QStringLiteral(" %1 ms").arg(frame.displayMs);
        }
        return text;
    } catch (const GameError &error) {
        return error.message();
    }
}

QString loadError(const QString &path)
{
    try {
        GifPicture::load(path);
    } catch (const GameError &error) {
        return error.message();
    }
    // This text differs from each message the tests expect, so a load that wrongly succeeds fails
    // the comparison.
    return QStringLiteral("no error");
}

// A frame's descriptor at (0, 0), then the given code size and sub-blocks.
QByteArray rawFrame(int width, int height, const QByteArray &data)
{
    // Position and size are 16-bit little-endian fields, and the high bytes are fixed at zero
    // here, so width and height can be at most 255. The last zero before the data is the flags
    // byte: no local table and no interlacing. The _ba literal keeps its embedded zeros, where a
    // plain C string would end at the first.
    return ",\0\0\0\0"_ba + char(width) + '\0' + char(height) + '\0' + '\0' + data;
}

} // namespace

class TestBadPictures : public QObject {
    Q_OBJECT

private slots:
    void everyCutOfARealAnimationGivesAnErrorOrItsCompleteFrames();
    void badPicturesGiveAClearErrorOrASoundPicture_data();
    void badPicturesGiveAClearErrorOrASoundPicture();
    void aFileOf100MBIsRefusedBeforeItIsRead();
    void aDirectoryWhereAFileShouldBeCannotBeOpened();
    void theFileReaderReadsUpToItsLimitAndNoMore_data();
    void theFileReaderReadsUpToItsLimitAndNoMore();
};

void TestBadPictures::everyCutOfARealAnimationGivesAnErrorOrItsCompleteFrames()
{
    const Animation animation = realAnimation();
    const GifPicture whole = GifPicture::decode(animation.bytes);
    QCOMPARE(whole.frames().size(), animation.frameEnds.size());

    for (qsizetype cut = 0; cut < animation.bytes.size(); ++cut) {
        const QByteArrayView bytes = QByteArrayView(animation.bytes).first(cut);
        const auto completeFrames = size_t(std::count_if(
            animation.frameEnds.begin(), animation.frameEnds.end(),
            [cut](qsizetype end) { return end <= cut; }));
        if (completeFrames == 0) {
            QCOMPARE(outcome(bytes), QStringLiteral("Stream read error"));
            continue;
        }
        // decode() is called directly rather than through outcome(), so an error here is not
        // turned into text: once one frame is complete, the broken rest must be dropped without an
        // error.
        const GifPicture picture = GifPicture::decode(bytes);
        QCOMPARE(picture.frames().size(), completeFrames);
        for (size_t frame = 0; frame < completeFrames; ++frame) {
            QCOMPARE(picture.frames()[frame].image, whole.frames()[frame].image);
            QCOMPARE(picture.frames()[frame].displayMs, whole.frames()[frame].displayMs);
        }
    }
}

void TestBadPictures::badPicturesGiveAClearErrorOrASoundPicture_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<QString>("outcome");
    const GifBuilder screen = GifBuilder().screen(2, 2, greys(4));
    const auto withFrame = [&](const QByteArray &frame) {
        return GifBuilder(screen).raw(frame).trailer().bytes();
    };
    // mid(6) drops the first six bytes, the length of a GIF's signature and version, so that only
    // the image block is left to splice in after another file's screen.
    const QByteArray goodFrame =
        GifBuilder().image(solidImage(QRect(0, 0, 2, 2), 1)).bytes().mid(6);

    // GIF allows minimum code sizes 2 to 8; giflib refuses above 8.
    QTest::newRow("code size 0") << withFrame(rawFrame(2, 2, "\0\1\x0A\0"_ba))
                                 << "Stream read error";
    QTest::newRow("code size 9") << withFrame(rawFrame(2, 2, "\x09\1\0\0"_ba))
                                 << "Stream read error";
    QTest::newRow("code size 255") << withFrame(rawFrame(2, 2, "\xFF\1\0\0"_ba))
                                   << "Stream read error";
    // The bad frame comes second, so the first is kept and only its 50 ms is reported.
    QTest::newRow("code size 9 in a later frame")
        << withFrame(goodFrame + rawFrame(2, 2, "\x09\1\0\0"_ba)) << "2 × 2: 50 ms";

    // Code size 2, so the table holds codes up to 5 after a clear. Right after a clear, code 7
    // cannot be read; after a pixel, giflib takes it for the code about to be made.
    QTest::newRow("code past the table after a clear")
        << withFrame(rawFrame(2, 2, "\2\1\x3C\0"_ba)) << "Stream read error";
    // Codes are 3 bits wide, lowest bits first: 0x3C gives 4, the clear code, then 7.
    QTest::newRow("code past the table after a clear, later frame")
        << withFrame(goodFrame + rawFrame(2, 2, "\2\1\x3C\0"_ba)) << "2 × 2: 50 ms";
    // The two bytes C4 01 form 0x01C4, which reads as 4 (clear), 0 (a pixel) and 7.
    QTest::newRow("code past the table after a pixel")
        << withFrame(rawFrame(2, 2, "\2\2\xC4\x01\0"_ba)) << "2 × 2: 50 ms";

    QTest::newRow("zero-size frame") << withFrame(rawFrame(0, 0, "\2\0"_ba)) << "2 × 2: 50 ms";
    QTest::newRow("zero-wide frame") << withFrame(rawFrame(0, 5, "\2\0"_ba)) << "2 × 2: 50 ms";
    // The frame is the single pixel at 65534, its far edge being 65535, the largest a 16-bit field
    // holds. None of it meets the 2 × 2 screen, yet the frame counts.
    QTest::newRow("frame outside the screen")
        << GifBuilder(screen).image(solidImage(QRect(65534, 65534, 1, 1), 1)).trailer().bytes()
        << "2 × 2: 50 ms";

    QTest::newRow("screen 65535 × 65535")
        << GifBuilder().screen(65535, 65535).image(solidImage(QRect(0, 0, 1, 1), 0)).bytes()
        << "Picture too large: 65535 × 65535 exceeds 4096 × 4096";
    // Written out by hand because rawFrame() cannot give a side above 255. The screen is only 2 ×
    // 2, so this shows that the limit holds for a frame's own size too.
    QTest::newRow("frame 65535 × 65535")
        << withFrame(",\0\0\0\0\xFF\xFF\xFF\xFF\0\2\0"_ba)
        << "Picture too large: 65535 × 65535 exceeds 4096 × 4096";
    QTest::newRow("screen 0 × 0")
        << GifBuilder().screen(0, 0).image(solidImage(QRect(0, 0, 1, 1), 0)).bytes()
        << "0 × 0: 50 ms";
    // One side of zero makes the whole screen empty: it is reported as 0 × 0 and the 2056 is
    // dropped.
    QTest::newRow("screen 2056 × 0")
        << GifBuilder().screen(2056, 0).image(solidImage(QRect(0, 0, 1, 1), 0)).bytes()
        << "0 × 0: 50 ms";

    // The table has entries 0 to 3, so 4 is the first index past its end and 255 the farthest a
    // byte can reach.
    QTest::newRow("colour indices past the table")
        << GifBuilder(screen).image({QRect(0, 0, 2, 2), {4, 99, 200, 255}, {}, false, 8}).bytes()
        << "2 × 2: 50 ms";
    QTest::newRow("no colour table at all")
        << GifBuilder().screen(2, 2).image(solidImage(QRect(0, 0, 2, 2), 0)).trailer().bytes()
        << "2 × 2: 50 ms";

    // Inputs the fuzzer found, kept as they were found.
    QTest::newRow("fuzzed: screen 2056 × 0, frames of no area")
        << QByteArray::fromBase64(
               "R0lGODlhCAgAAPAAAAAA////ACEBDAAAAAAIAAgE+AgBACwEdWV4dAAh/wtBV0lNRVhUUzEu"
               "MAMBBQAAIfkEBQcAAQAsAAAAAAAAAAAAAgAsBgAGAAQABABACAkAAwgcSLBggIAALAAAAAgD"
               "AAMAgQAA/1VVqqqqVf//AAQHEAQwSPgIAQAs")
        << "0 × 0: 50 ms 50 ms";

    // A graphic control with no data must leave the frame as if it had none: the same 50 ms as the
    // rows without one.
    QTest::newRow("graphic control without data")
        << withFrame(GifBuilder().extension(0xF9, {}).bytes().mid(6) + goodFrame) << "2 × 2: 50 ms";
    // A graphic control block holds four bytes by the standard; these are one short, one long and
    // the longest a sub-block can be. If the filler were taken as a delay, 0x6464 would be 25700
    // hundredths of a second, nowhere near 50 ms.
    for (int length : {3, 5, 255}) {
        QTest::addRow("graphic control %d bytes long", length)
            << withFrame(GifBuilder().extension(0xF9, {QByteArray(length, '\x64')}).bytes().mid(6) +
                         goodFrame)
            << "2 × 2: 50 ms";
    }
}

void TestBadPictures::badPicturesGiveAClearErrorOrASoundPicture()
{
    QFETCH(QByteArray, gif);
    QFETCH(QString, outcome);
    // The fetched variable hides the function of the same name, so :: is needed to reach it.
    QCOMPARE(::outcome(gif), outcome);
}

void TestBadPictures::aFileOf100MBIsRefusedBeforeItIsRead()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("huge.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(realAnimation().bytes);
    QVERIFY(file.resize(100'000'000));
    file.close();
    QCOMPARE(loadError(file.fileName()),
             QStringLiteral("Picture file too large: 100000000 bytes exceeds 64 MiB\n\"%1\"")
                 .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
}

void TestBadPictures::aDirectoryWhereAFileShouldBeCannotBeOpened()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("1.gif"));
    const QString path = folder.filePath("1.gif");
    const QString message = loadError(path);
    const QString start =
        QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path));
    QVERIFY2(message.startsWith(start) && message.size() > start.size(), qPrintable(message));
}

void TestBadPictures::theFileReaderReadsUpToItsLimitAndNoMore_data()
{
    QTest::addColumn<QString>("path"); // empty: a file of fileBytes written for the row
    QTest::addColumn<qint64>("fileBytes");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("read");

    QTest::newRow("exactly the limit") << QString() << qint64(100) << qint64(100) << true;
    QTest::newRow("one byte over the limit") << QString() << qint64(101) << qint64(100) << false;
    // 65537 bytes, one more than 64 KiB: a reader that takes 64 KiB at a time has to come back for
    // the last byte and still accept the file.
    QTest::newRow("exactly a limit past the first read")
        << QString() << qint64(64 * 1024 + 1) << qint64(64 * 1024 + 1) << true;
    // Reports a size of 0 and holds kilobytes: only reading tells.
    QTest::newRow("larger than it reports")
        << "/proc/self/maps" << qint64(0) << qint64(100) << false;
}

void TestBadPictures::theFileReaderReadsUpToItsLimitAndNoMore()
{
    QFETCH(QString, path);
    QFETCH(qint64, fileBytes);
    QFETCH(qint64, limit);
    QFETCH(bool, read);
    QTemporaryDir folder;
    QByteArray contents;
    if (path.isEmpty()) {
        QVERIFY(folder.isValid());
        path = folder.filePath("file");
        contents = QByteArray(fileBytes, 'g');
        // This file closes at the end of the block, which flushes it before the reader opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), fileBytes);
    } else if (!QFile::exists(path)) {
        QSKIP("No such file on this system");
    }

    const FileContents file = readRegularFile(path, limit);

    if (read) {
        QCOMPARE(file.outcome, FileContents::Outcome::Read);
        QCOMPARE(file.bytes, contents);
    } else {
        QCOMPARE(file.outcome, FileContents::Outcome::TooLarge);
        // For a file that reports 0 bytes, this holds only if the size given back comes from what
        // was read.
        QVERIFY2(file.size > limit, qPrintable(QString::number(file.size)));
        QVERIFY(file.bytes.isEmpty());
    }
}

// Runs with a QCoreApplication only: QImage needs no display.
QTEST_GUILESS_MAIN(TestBadPictures)
#include "tst_badpictures.moc"
