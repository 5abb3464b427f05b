// SPDX-License-Identifier: GPL-3.0-or-later
#include "gifwriter.h"

#include "palette.h"

#include <QSaveFile>
#include <gif_lib.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace artgen {
namespace {

// Encodes an Animation as a GIF with giflib, streaming the bytes into a QSaveFile so that the
// target path is replaced only once everything has been written. The blocks go out in a fixed
// order: screen descriptor with the palette, loop extension, then a control block and pixel rows
// for each frame. GifEncoder owns the giflib handle and turns its error codes into exceptions;
// giflib hands its output to a callback that finds the file through UserData.
int writeToFile(GifFileType *gif, const GifByteType *bytes, int length)
{
    auto *file = static_cast<QSaveFile *>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char *>(bytes), length));
}

class GifEncoder {
public:
    explicit GifEncoder(QSaveFile &file)
    {
        int error = 0;
        gif_ = EGifOpen(&file, writeToFile, &error);
        if (!gif_)
            throw std::runtime_error(GifErrorString(error));
        // Must come before putScreen, because writing the screen descriptor also writes the
        // version into the header.
        EGifSetGifVersion(gif_, true);
    }
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;
    // Finds a live handle only when an exception unwinds past finish(); the close result is
    // dropped because a destructor must not throw.
    ~GifEncoder()
    {
        if (gif_)
            EGifCloseFile(gif_, nullptr);
    }

    void check(int result) const
    {
        if (result == GIF_ERROR)
            throw std::runtime_error(GifErrorString(gif_->Error));
    }

    // Closing can fail like any other step, so its result is reported. The handle is cleared
    // before the throw, or the destructor would close it a second time.
    void finish()
    {
        int error = 0;
        const int result = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        if (result == GIF_ERROR)
            throw std::runtime_error(GifErrorString(error));
    }

    GifFileType *get() const { return gif_; }

private:
    GifFileType *gif_ = nullptr;
};

void putScreen(const GifEncoder &encoder, QSize screen)
{
    const QList<QRgb> &palette = gifPalette();
    std::vector<GifColorType> colours;
    for (QRgb rgb : palette)
        colours.push_back({GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))});
    // GifMakeMapObject accepts only a power of two as the count, which the 32 inks satisfy; adding
    // a single ink would yield no map.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> map(
        GifMakeMapObject(int(colours.size()), colours.data()), GifFreeMapObject);
    encoder.check(EGifPutScreenDesc(encoder.get(), screen.width(), screen.height(), 8,
                                    transparentIndex, map.get()));
}

void putLoopCount(const GifEncoder &encoder, int loopCount)
{
    static const char application[] = "NETSCAPE2.0";
    // The count is stored low byte first: 9999 is 0x270f and becomes 15, 39.
    const GifByteType loop[] = {1, GifByteType(loopCount & 0xff), GifByteType(loopCount >> 8)};
    encoder.check(EGifPutExtensionLeader(encoder.get(), APPLICATION_EXT_FUNC_CODE));
    // The length 11 leaves out the string's terminating null.
    encoder.check(EGifPutExtensionBlock(encoder.get(), 11, application));
    encoder.check(EGifPutExtensionBlock(encoder.get(), sizeof loop, loop));
    encoder.check(EGifPutExtensionTrailer(encoder.get()));
}

void putFrame(const GifEncoder &encoder, const QImage &drawing, int delayCentiseconds)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor = transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    encoder.check(EGifPutExtension(encoder.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension));

    QImage indexed = toPaletteImage(drawing);
    encoder.check(EGifPutImageDesc(encoder.get(), 0, 0, indexed.width(), indexed.height(), false,
                                   nullptr));
    // QImage pads rows to four bytes, so a 55-pixel row occupies 56; passing the width keeps the
    // padding out.
    for (int y = 0; y < indexed.height(); ++y)
        encoder.check(EGifPutLine(encoder.get(), indexed.scanLine(y), indexed.width()));
}

void writeGifFile(QSaveFile &file, const Animation &animation)
{
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    GifEncoder encoder(file);
    putScreen(encoder, animation.screen);
    putLoopCount(encoder, animation.loopCount);
    for (const QImage &frame : animation.frames) {
        if (frame.size() != animation.screen)
            throw std::logic_error("a frame must cover the logical screen");
        putFrame(encoder, frame, animation.delayCentiseconds);
    }
    // The encoder must finish before the commit, since closing still writes to the file.
    encoder.finish();
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

void writeGif(const QString &path, const Animation &animation)
{
    QSaveFile file(path);
    try {
        writeGifFile(file, animation);
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(path.toStdString() + ": " + error.what());
    }
}

} // namespace artgen
