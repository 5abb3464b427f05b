// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pictures/gifpicture.h"

#include "platform/files/gameerror.h"
#include "platform/files/regularfile.h"
#include "platform/pictures/picturememory.h"

#include <QDir>
#include <QFileInfo>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace tarvenna {

namespace {

// Limits on what a picture may ask of us. giflib allocates whatever a header asks for, so each
// limit is checked before the memory it guards is taken.
//
// A logical screen or frame wider or taller than this is refused; runner pictures are a few
// dozen pixels across.
constexpr int MaxSide = 4096;
// All frames together may cost at most this much memory. A frame costs its composed screen
// (4 bytes a pixel), one byte for each pixel it decodes and a fixed amount for its bookkeeping
// here and in giflib.
constexpr qint64 MaxDecodedBytes = qint64(256) << 20;
constexpr qint64 FrameBookkeepingBytes = 1024;
// All frames together may decode at most this many pixels, each frame its whole area whether or
// not it lies on the screen: the work bound, so that a small file of a few huge frames cannot
// stall the game. One frame of the largest side fits; runner pictures decode a few thousand.
constexpr qint64 MaxDecodedPixels = qint64(MaxSide) * MaxSide;
// A file larger than this is refused before it is read into memory at all. Runner pictures
// take a few kilobytes.
constexpr qint64 MaxFileBytes = qint64(64) << 20;
// A picture of more frames than this is refused however small they are: each frame costs its
// bookkeeping here, in giflib and in the drawn copy, and the real runners have ten at most.
constexpr int MaxFrames = 1000;

constexpr int MinDisplayMs = 50;
constexpr int MaxDisplayMs = 10000;
constexpr int SignatureLength = 6;

GameError streamReadError()
{
    return GameError(QStringLiteral("Stream read error"));
}

void checkSides(int width, int height)
{
    if (width > MaxSide || height > MaxSide)
        throw GameError(QStringLiteral("Picture too large: %1 × %2 exceeds %3 × %3")
                            .arg(width)
                            .arg(height)
                            .arg(MaxSide));
}

void checkFileSize(qint64 size)
{
    if (size > MaxFileBytes)
        throw GameError(QStringLiteral("Picture file too large: %1 bytes exceeds %2 MiB")
                            .arg(size)
                            .arg(MaxFileBytes >> 20));
}

QString fullPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A picture's own error from a load: its sentence, and on a line after it the file it is about.
GameError naming(const GameError &error, const QString &path)
{
    return GameError(QStringLiteral("%1\n\"%2\"").arg(error.message(), fullPath(path)));
}

// Memory for a frame could not be had, though every limit let the picture through.
GameError noMemoryLeft()
{
    return GameError(QStringLiteral("Picture too large: no memory left to decode it"));
}

GameError cannotOpen(const QString &path, QString reason)
{
    while (!reason.isEmpty() && (reason.back() == u'.' || reason.back().isSpace()))
        reason.chop(1);
    return GameError(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(path), reason));
}

// Passing a cap that the file's name belongs with: the load that meets it names the file.
struct CapPassed {
    enum Cap { Frames, SharedBudget, SharedPixels } cap;
    qint64 limit;
};

GameError capError(const CapPassed &passed, const QString &path)
{
    if (passed.cap == CapPassed::Frames) {
        const QString picture = path.isEmpty()
                                    ? QStringLiteral("Picture")
                                    : QStringLiteral("Picture \"%1\"").arg(fullPath(path));
        return GameError(
            QStringLiteral("%1 has more than %2 frames").arg(picture).arg(passed.limit));
    }
    const QString past = passed.cap == CapPassed::SharedBudget
                             ? QStringLiteral("%1 MiB").arg(passed.limit >> 20)
                             : QStringLiteral("%1 megapixels").arg(passed.limit >> 20);
    return GameError(QStringLiteral("Pictures too large together: \"%1\" takes them past %2")
                         .arg(fullPath(path), past));
}

// giflib only compares the signature's first three letters, and case-sensitively; we take the
// whole of it in either case.
void checkSignature(QByteArrayView bytes)
{
    if (bytes.size() < SignatureLength)
        throw streamReadError();
    const QByteArrayView signature = bytes.first(SignatureLength);
    if (signature.compare("GIF87a", Qt::CaseInsensitive) != 0 &&
        signature.compare("GIF89a", Qt::CaseInsensitive) != 0)
        throw GameError(QStringLiteral("Unknown GIF version"));
}

struct MemoryReader {
    QByteArrayView bytes;
    qsizetype position = 0;
};

// giflib's input function. It hands giflib "GIF" in capitals, which checkSignature() has
// already accepted in any case.
int readFromMemory(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *reader = static_cast<MemoryReader *>(gif->UserData);
    const qsizetype start = reader->position;
    const int length = int(std::min<qsizetype>(count, reader->bytes.size() - start));
    if (length > 0)
        std::memcpy(buffer, reader->bytes.data() + start, size_t(length));
    static constexpr char Capitals[] = "GIF";
    for (qsizetype at = start; at < start + length && at < 3; ++at)
        buffer[at - start] = GifByteType(Capitals[at]);
    reader->position += length;
    return length;
}

struct GifCloser {
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};

// Thrown when giflib cannot go on: damage ends the picture after its last complete frame.
struct DamagedData {};

void check(int giflibResult)
{
    if (giflibResult != GIF_OK)
        throw DamagedData{};
}

GraphicsControlBlock noGraphicControl()
{
    return {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
}

bool isKnownExtension(int label)
{
    return label == GRAPHICS_EXT_FUNC_CODE || label == COMMENT_EXT_FUNC_CODE ||
           label == PLAINTEXT_EXT_FUNC_CODE || label == APPLICATION_EXT_FUNC_CODE;
}

// A colour for every possible index. Indices past the table and the transparent index stay 0,
// which draws nothing: the canvas beneath shows through.
using Palette = std::array<QRgb, 256>;

Palette paletteFor(const ColorMapObject *table, int transparentIndex)
{
    Palette palette{};
    const int count = table != nullptr ? std::min(table->ColorCount, int(palette.size())) : 0;
    for (int index = 0; index < count; ++index) {
        const GifColorType &colour = table->Colors[index];
        palette[size_t(index)] = qRgb(colour.Red, colour.Green, colour.Blue);
    }
    if (transparentIndex >= 0 && transparentIndex < int(palette.size()))
        palette[size_t(transparentIndex)] = 0;
    return palette;
}

// Calls atRow(y) for each row of a frame in the order the file stores them: interlaced
// frames come in four passes.
template <typename RowAction>
void forEachStoredRow(int height, bool interlaced, RowAction &&atRow)
{
    struct Pass {
        int first;
        int step;
    };
    static constexpr Pass InterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass InOrder[] = {{0, 1}};
    const std::span<const Pass> passes = interlaced ? std::span<const Pass>(InterlacePasses)
                                                    : std::span<const Pass>(InOrder);
    for (const Pass &pass : passes) {
        for (int y = pass.first; y < height; y += pass.step)
            atRow(y);
    }
}

} // namespace

int frameDisplayMs(int delayCentiseconds)
{
    return int(std::clamp<qint64>(qint64(delayCentiseconds) * 10, MinDisplayMs, MaxDisplayMs));
}

// Reads a GIF record by record and composes each frame on its own copy of the logical screen; or,
// reading the headers alone, charges each frame's cost and skips its pixels undecoded.
class GifDecoder {
public:
    GifDecoder(QByteArrayView bytes, PictureBudget *budget) : reader_{bytes}, budget_(budget) {}

    // Charges every limit a decoding would, from the frames' headers, and tells how many frames
    // were charged. The frames before damage to the file's structure are charged; damage within a
    // frame's pixels only decoding finds.
    int chargeFromHeaders()
    {
        headersOnly_ = true;
        try {
            open();
            readRecords();
        } catch (const DamagedData &) {
            // The decoding tells what of the picture stands.
        }
        return framesCharged_;
    }

    GifPicture decodeFirstFrame()
    {
        firstFrameOnly_ = true;
        return decode();
    }

    // Decodes the frames after the first of a picture whose first frame is decoded already, from
    // the same bytes, and adds them to it. Its headers have all passed already, so what can stop
    // the decoding is damage within the pixels or a lack of memory: the frames complete by then
    // stand.
    void decodeAfterFirstFrame(GifPicture &picture)
    {
        firstFrame_ = &picture.frames_.front();
        try {
            open();
            readRecords();
        } catch (const DamagedData &) {
        } catch (const std::bad_alloc &) {
        } catch (const GameError &) {
            // No memory left for a frame's screen.
        }
        for (std::size_t frame = 1; frame < picture_.frames_.size(); ++frame)
            picture.frames_.push_back(std::move(picture_.frames_[frame]));
    }

    GifPicture decode()
    {
        try {
            open();
            readRecords();
        } catch (const DamagedData &) {
            // The frames complete so far stand.
        } catch (const std::bad_alloc &) {
            throw noMemoryLeft();
        }
        if (picture_.frames_.empty())
            throw streamReadError();
        return std::move(picture_);
    }

private:
    void open()
    {
        int error = D_GIF_SUCCEEDED;
        gif_.reset(DGifOpen(&reader_, readFromMemory, &error));
        if (!gif_)
            throw DamagedData{};
        checkSides(gif_->SWidth, gif_->SHeight);
        // A screen without area can show nothing: such a picture is 0 x 0.
        const QSize screen(gif_->SWidth, gif_->SHeight);
        picture_.screenSize_ = screen.isEmpty() ? QSize(0, 0) : screen;
        pendingClear_ = screenRect();
    }

    void readRecords()
    {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            check(DGifGetRecordType(gif_.get(), &type));
            if (type == TERMINATE_RECORD_TYPE)
                return;
            if (type == IMAGE_DESC_RECORD_TYPE) {
                readFrame();
                if (firstFrameOnly_ && !picture_.frames_.empty())
                    return;
            } else {
                readExtension();
            }
        }
    }

    void readExtension()
    {
        int label = -1;
        GifByteType *block = nullptr;
        const int result = DGifGetExtension(gif_.get(), &label, &block);
        if (label >= 0 && !isKnownExtension(label))
            throw GameError(QString::asprintf("Unrecognized extension block: %.2X", label));
        check(result);
        if (label == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
            // A block of the wrong length is ignored: the frame keeps the default control.
            DGifExtensionToGCB(block[0], block + 1, &control_);
        }
        while (block != nullptr)
            check(DGifGetExtensionNext(gif_.get(), &block));
    }

    void readFrame()
    {
        check(DGifGetImageDesc(gif_.get()));
        const GifImageDesc &frame = gif_->Image;
        checkSides(frame.Width, frame.Height);
        chargeFrame(frame);
        if (headersOnly_) {
            skipImageData();
            return;
        }
        if (firstFrame_ && picture_.frames_.empty()) {
            // Decoded already: only what it leaves for the next frame is wanted.
            skipImageData();
            picture_.frames_.push_back(*firstFrame_);
        } else {
            // The frame's own copy of the screen: what the frames before it left, with it on top.
            QImage image = startingImage();
            drawFrame(image, frame);
            picture_.frames_.push_back(
                {image, frameDisplayMs(control_.DelayTime), isOpaque(image)});
        }
        dispose(picture_.frames_.back().image,
                QRect(frame.Left, frame.Top, frame.Width, frame.Height));
        control_ = noGraphicControl();
    }

    QRect screenRect() const { return QRect(QPoint(0, 0), picture_.screenSize_); }

    // What the frame is drawn on. A screen cleared all over is made afresh, not copied.
    QImage startingImage() const
    {
        QImage image = transparentScreen(picture_.screenSize_);
        if (!picture_.screenSize_.isEmpty() && image.isNull())
            throw noMemoryLeft();
        // What the frames before left, unless it was cleared all over.
        if (!image.isNull() && pendingClear_ != screenRect()) {
            std::memcpy(image.bits(), base_.constBits(), size_t(base_.sizeInBytes()));
            clear(image, pendingClear_);
        }
        return image;
    }

    void chargeFrame(const GifImageDesc &frame)
    {
        const QSize screen = picture_.screenSize_;
        const qint64 screenBytes = qint64(screen.width()) * screen.height() * 4;
        const qint64 frameBytes = screenBytes + qint64(frame.Width) * frame.Height +
                                  FrameBookkeepingBytes;
        const qint64 framePixels = qint64(frame.Width) * frame.Height;
        decodedBytes_ += frameBytes;
        decodedPixels_ += framePixels;
        if (decodedBytes_ > MaxDecodedBytes)
            throw GameError(QStringLiteral("Picture too large: its frames need more than %1 MiB")
                                .arg(MaxDecodedBytes >> 20));
        if (decodedPixels_ > MaxDecodedPixels)
            throw GameError(
                QStringLiteral("Picture too large: its frames decode more than %1 megapixels")
                    .arg(MaxDecodedPixels >> 20));
        if (++framesCharged_ > MaxFrames)
            throw CapPassed{CapPassed::Frames, MaxFrames};
        if (budget_ && !budget_->chargeMemory(frameBytes, screenBytes))
            throw CapPassed{CapPassed::SharedBudget, budget_->limit()};
        if (budget_ && !budget_->chargePixels(framePixels))
            throw CapPassed{CapPassed::SharedPixels, budget_->pixelLimit()};
    }

    void drawFrame(QImage &image, const GifImageDesc &frame)
    {
        if (frame.Width == 0 || frame.Height == 0) {
            skipImageData();
            return;
        }
        const ColorMapObject *table = frame.ColorMap != nullptr ? frame.ColorMap : gif_->SColorMap;
        const Palette palette = paletteFor(table, control_.TransparentColor);
        // One call for the whole frame: giflib decodes faster than row by row.
        indices_.resize(size_t(frame.Width) * size_t(frame.Height));
        check(DGifGetLine(gif_.get(), indices_.data(), int(indices_.size())));
        const GifPixelType *storedRow = indices_.data();
        forEachStoredRow(frame.Height, frame.Interlace, [&](int y) {
            drawRow(image, palette, {storedRow, size_t(frame.Width)}, frame.Left, frame.Top + y);
            storedRow += frame.Width;
        });
    }

    // A frame without pixels still carries its (empty) compressed data.
    void skipImageData()
    {
        int codeSize = 0;
        GifByteType *block = nullptr;
        check(DGifGetCode(gif_.get(), &codeSize, &block));
        while (block != nullptr)
            check(DGifGetCodeNext(gif_.get(), &block));
    }

    // Draws a row of colour indices at row y of the image, clipped to the screen.
    static void drawRow(QImage &image, const Palette &palette, std::span<const GifPixelType> row,
                        int left, int y)
    {
        const int end = std::min(left + int(row.size()), image.width());
        if (y >= image.height() || left >= end)
            return;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // A select rather than a branch: transparent runs come and go too often to predict.
        for (int x = left; x < end; ++x) {
            const QRgb colour = palette[row[size_t(x - left)]];
            line[x] = colour != 0 ? colour : line[x];
        }
    }

    // Sets what the next frame is drawn on, as this frame's disposal method asks. Clearing
    // waits for the next frame, so that each frame costs one copy of the screen.
    void dispose(const QImage &image, QRect frameRect)
    {
        switch (control_.DisposalMode) {
        case DISPOSE_BACKGROUND:
            // The background is transparent: the runner is drawn over its lane.
            base_ = image;
            pendingClear_ = frameRect & screenRect();
            break;
        case DISPOSE_PREVIOUS: // the next frame is drawn on what this one was
            break;
        default: // unspecified, do not dispose, and the undefined methods 4 to 7
            base_ = image;
            pendingClear_ = QRect();
            break;
        }
    }

    // Stops at the first pixel that is not fully opaque, which a runner on a transparent
    // background has in its first row.
    static bool isOpaque(const QImage &image)
    {
        if (image.isNull())
            return false;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            if (!std::all_of(line, line + image.width(),
                             [](QRgb pixel) { return qAlpha(pixel) == 255; }))
                return false;
        }
        return true;
    }

    static void clear(QImage &image, QRect rect)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            std::fill(line + rect.left(), line + rect.right() + 1, QRgb(0));
        }
    }

    MemoryReader reader_;
    PictureBudget *budget_;
    std::unique_ptr<GifFileType, GifCloser> gif_;
    GifPicture picture_;
    // The screen as the last frame's disposal left it, but for pendingClear_, which is still
    // to be cleared to the transparent background.
    QImage base_;
    QRect pendingClear_;
    GraphicsControlBlock control_ = noGraphicControl();
    std::vector<GifPixelType> indices_; // the frame being decoded
    qint64 decodedBytes_ = 0;
    qint64 decodedPixels_ = 0;
    int framesCharged_ = 0;
    bool headersOnly_ = false;
    bool firstFrameOnly_ = false;
    const GifFrame *firstFrame_ = nullptr; // given, when the frames after it are decoded
};

namespace {

// Reads the file and hands its bytes on; what goes wrong is told with the file's name.
template <typename ReadBytes>
auto readNamingTheFile(const QString &path, ReadBytes &&read)
{
    FileContents file = readRegularFile(path, MaxFileBytes);
    if (file.outcome == FileContents::Outcome::CannotOpen)
        throw cannotOpen(path, file.reason);
    try {
        checkFileSize(file.size);
        return read(std::as_const(file.bytes));
    } catch (const CapPassed &passed) {
        throw capError(passed, path);
    } catch (const GameError &error) {
        throw naming(error, path);
    }
}

} // namespace

GifPicture GifPicture::load(const QString &path, PictureBudget *budget)
{
    return readNamingTheFile(path, [&](QByteArrayView bytes) { return decode(bytes, budget); });
}

std::vector<GifPicture> GifPicture::loadTogether(const QStringList &paths, PictureBudget budget)
{
    PictureBudget fromHeaders = budget;
    chargeTogether(paths, fromHeaders);
    std::vector<GifPicture> pictures;
    pictures.reserve(size_t(paths.size()));
    for (const QString &path : paths)
        pictures.push_back(load(path, &budget));
    return pictures;
}

void GifPicture::chargeTogether(const QStringList &paths, PictureBudget &budget)
{
    for (const QString &path : paths) {
        readNamingTheFile(path, [&](QByteArrayView bytes) {
            checkSignature(bytes);
            GifDecoder(bytes, &budget).chargeFromHeaders();
        });
    }
}

GifPicture GifPicture::loadFirstFrame(const QString &path)
{
    return readNamingTheFile(path, [&](const QByteArray &bytes) {
        checkSignature(bytes);
        GifPicture picture = GifDecoder(bytes, nullptr).decodeFirstFrame();
        const int frames = GifDecoder(bytes, nullptr).chargeFromHeaders();
        if (frames > 1) {
            picture.frames_.reserve(std::size_t(frames)); // so that the rest come in place
            picture.bytesToCome_ = bytes;
        }
        return picture;
    });
}

void GifPicture::decodeRest()
{
    if (!hasFramesToCome())
        return;
    const QByteArray bytes = std::exchange(bytesToCome_, {});
    GifDecoder(bytes, nullptr).decodeAfterFirstFrame(*this);
}

GifPicture GifPicture::decode(QByteArrayView bytes)
{
    try {
        return decode(bytes, nullptr);
    } catch (const CapPassed &passed) {
        throw capError(passed, {});
    }
}

GifPicture GifPicture::decode(QByteArrayView bytes, PictureBudget *budget)
{
    checkFileSize(bytes.size());
    checkSignature(bytes);
    return GifDecoder(bytes, budget).decode();
}

} // namespace tarvenna
