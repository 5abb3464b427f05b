// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes GIF files record by record for test fixtures, so a test shows exactly the bytes that
// matter to it. Pixel data is compressed by giflib's own encoder; everything around it is
// written here byte by byte, and raw() adds any bytes at all for files that must be broken.
//
//   const QByteArray gif = GifBuilder()
//       .screen(2, 1, {{255, 0, 0}, {0, 0, 255}})
//       .graphicControl(10, GifBuilder::restoreBackground, 1)
//       .image({QRect(0, 0, 2, 1), {0, 1}})
//       .trailer()
//       .bytes();
//
// A builder is a value: copy one to write several files that share their beginning.

#include <QByteArray>
#include <QRect>
#include <QtGlobal>

#include <gif_lib.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tarvenna::support {

struct Rgb {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
};

// A colour table; written padded with black to the next size a GIF can declare (2 to 256).
using ColorTable = std::vector<Rgb>;

// One image record.
struct Image {
    QRect rect;                  // position and size on the logical screen
    std::vector<quint8> indices; // rect.width() * rect.height() colour indices, top row first
    ColorTable localTable = {};  // empty: the image uses the global table
    bool interlaced = false;     // rows are then stored in the four interlace passes
    int codeSize = 0;            // LZW minimum code size 2..8; 0 takes it from the colour table
};

// An image of one colour index all over.
inline Image solidImage(QRect rect, quint8 index)
{
    return {rect, std::vector<quint8>(size_t(rect.width()) * size_t(rect.height()), index)};
}

class GifBuilder {
public:
    enum Disposal { unspecified = 0, leaveInPlace = 1, restoreBackground = 2, restorePrevious = 3 };

    explicit GifBuilder(const QByteArray &signature = "GIF89a") { bytes_ += signature; }

    GifBuilder &screen(int width, int height, const ColorTable &globalTable = {},
                       int backgroundIndex = 0)
    {
        globalTableBits_ = globalTable.empty() ? 8 : tableBits(globalTable);
        word(width);
        word(height);
        const int hasTable = globalTable.empty() ? 0 : 0x80;
        const int colourResolution = 0x70;
        byte(hasTable | colourResolution | sizeField(globalTable));
        byte(backgroundIndex);
        byte(0); // pixel aspect ratio: not given
        table(globalTable);
        return *this;
    }

    // transparentIndex -1: no transparent colour.
    GifBuilder &graphicControl(int delayCentiseconds, int disposal = 0, int transparentIndex = -1)
    {
        const int hasTransparency = transparentIndex >= 0 ? 1 : 0;
        bytes_ += "\x21\xF9\x04";
        byte((disposal & 7) << 2 | hasTransparency);
        word(delayCentiseconds);
        byte(std::max(transparentIndex, 0));
        byte(0);
        return *this;
    }

    // The NETSCAPE2.0 application extension; 0 means forever.
    GifBuilder &loopCount(int count)
    {
        QByteArray loop("\x01", 1);
        loop += char(count & 0xFF);
        loop += char(count >> 8 & 0xFF);
        return extension(APPLICATION_EXT_FUNC_CODE, {"NETSCAPE2.0", loop});
    }

    GifBuilder &comment(const QByteArray &text)
    {
        return extension(COMMENT_EXT_FUNC_CODE, {text});
    }

    // Any extension, with its data sub-blocks (each at most 255 bytes) and the terminator.
    GifBuilder &extension(int label, std::initializer_list<QByteArray> subBlocks)
    {
        byte(ExtensionIntroducer);
        byte(label);
        for (const QByteArray &block : subBlocks) {
            byte(int(block.size()));
            bytes_ += block;
        }
        byte(0);
        return *this;
    }

    GifBuilder &image(const Image &image)
    {
        byte(ImageSeparator);
        word(image.rect.x());
        word(image.rect.y());
        word(image.rect.width());
        word(image.rect.height());
        const int hasTable = image.localTable.empty() ? 0 : 0x80;
        const int interlaced = image.interlaced ? 0x40 : 0;
        byte(hasTable | interlaced | sizeField(image.localTable));
        table(image.localTable);
        bytes_ += imageData(image);
        return *this;
    }

    GifBuilder &trailer()
    {
        byte(Trailer);
        return *this;
    }

    // Escape hatch for files that no encoder would write.
    GifBuilder &raw(const QByteArray &bytes)
    {
        bytes_ += bytes;
        return *this;
    }

    const QByteArray &bytes() const { return bytes_; }

private:
    static constexpr int ExtensionIntroducer = 0x21;
    static constexpr int ImageSeparator = 0x2C;
    static constexpr int Trailer = 0x3B;

    void byte(int value) { bytes_ += char(value & 0xFF); }
    void word(int value)
    {
        byte(value);
        byte(value >> 8);
    }

    // Bits per index of a table: a table of 2^bits entries holds it.
    static int tableBits(const ColorTable &table)
    {
        int bits = 1;
        while ((size_t(1) << bits) < table.size())
            ++bits;
        return bits;
    }
    static int sizeField(const ColorTable &table)
    {
        return table.empty() ? 0 : tableBits(table) - 1;
    }

    void table(const ColorTable &table)
    {
        if (table.empty())
            return;
        ColorTable padded = table;
        padded.resize(size_t(1) << tableBits(table));
        for (const Rgb &colour : padded) {
            byte(colour.red);
            byte(colour.green);
            byte(colour.blue);
        }
    }

    int codeSizeFor(const Image &image) const
    {
        if (image.codeSize != 0)
            return image.codeSize;
        const int bits = image.localTable.empty() ? globalTableBits_ : tableBits(image.localTable);
        return std::max(bits, 2);
    }

    QByteArray imageData(const Image &image) const
    {
        const int codeSize = codeSizeFor(image);
        if (image.indices.empty()) // nothing to compress: the code size and the terminator
            return QByteArray(1, char(codeSize)) + QByteArray(1, '\0');
        if (image.indices.size() != size_t(image.rect.width()) * size_t(image.rect.height()))
            qFatal("gifbuilder: an image needs width * height indices");
        return compressed(rowsAsStored(image), image.rect.size(), codeSize);
    }

    static std::vector<quint8> rowsAsStored(const Image &image)
    {
        if (!image.interlaced)
            return image.indices;
        const int width = image.rect.width();
        const int height = image.rect.height();
        std::vector<quint8> stored;
        stored.reserve(image.indices.size());
        const struct { int first, step; } passes[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        for (const auto &pass : passes) {
            for (int y = pass.first; y < height; y += pass.step) {
                const auto row = image.indices.begin() + ptrdiff_t(y) * width;
                stored.insert(stored.end(), row, row + width);
            }
        }
        return stored;
    }

    static int appendOutput(GifFileType *gif, const GifByteType *data, int length)
    {
        static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data),
                                                         length);
        return length;
    }

    // giflib only writes whole files: let it write one with a single image and keep what
    // follows that image's 10-byte descriptor: the code size, the sub-blocks and their end.
    static QByteArray compressed(std::vector<quint8> stored, QSize size, int codeSize)
    {
        QByteArray file;
        int error = 0;
        GifFileType *gif = EGifOpen(&file, appendOutput, &error);
        ColorMapObject *table = GifMakeMapObject(1 << codeSize, nullptr);
        if (gif == nullptr || table == nullptr)
            qFatal("gifbuilder: giflib could not start an encoder");
        EGifPutScreenDesc(gif, size.width(), size.height(), codeSize, 0, table);
        const qsizetype descriptorStart = file.size();
        EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr);
        EGifPutLine(gif, stored.data(), int(stored.size()));
        const qsizetype dataEnd = file.size();
        EGifCloseFile(gif, &error);
        GifFreeMapObject(table);
        const qsizetype dataStart = descriptorStart + 10;
        return file.mid(dataStart, dataEnd - dataStart);
    }

    QByteArray bytes_;
    int globalTableBits_ = 8;
};

// Frames of one colour and the given size, each at the screen's corner, on a square screen of
// the given side: costly to hold or to decode as the sizes say, in a few kilobytes.
inline QByteArray framesOn(int screenSide, QSize frameSize, int frames)
{
    GifBuilder gif;
    gif.screen(screenSide, screenSide, {{0, 0, 0}, {255, 0, 0}});
    const QByteArray frame =
        GifBuilder().image(solidImage(QRect(QPoint(0, 0), frameSize), 1)).bytes().mid(6);
    return gif.raw(frame.repeated(frames)).trailer().bytes();
}

} // namespace tarvenna::support
