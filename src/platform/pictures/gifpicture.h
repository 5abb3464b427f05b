// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvenna {

// One composed frame: the whole logical screen as it looks while the frame is on show.
struct GifFrame {
    QImage image; // ARGB32_Premultiplied, logical-screen sized; transparent where nothing is drawn
    int displayMs = 50;
    // Every pixel fully opaque: the same memory then reads as RGB32, which is drawn by a copy
    // rather than blended.
    bool opaque = false;
};

// How long a frame with the given GIF delay (1/100 s) stays on show.
int frameDisplayMs(int delayCentiseconds);

// What a set of pictures shown together, such as a skin's six runners, may cost between them:
// their composed frames, a drawn copy of each where one is made and the decoding in memory, and the
// pixels their frames decode (each frame's whole area, on the screen or off it) in work. Each load
// charges it frame by frame from the frame's header, so the picture that would pass it is refused
// before that frame is decoded.
//
// The two limits come named, so that they cannot be given the wrong way round unseen.
struct PictureLimits {
    qint64 bytes;  // memory
    qint64 pixels; // decoded pixels: the work
};

class PictureBudget {
public:
    // Frames are drawn at drawnPixelRatio. At 1:1 a frame is drawn from the composed frame's own
    // memory; at any other ratio from a scaled copy of its own, the ratio's square times the
    // screen.
    explicit PictureBudget(PictureLimits limits, qreal drawnPixelRatio = 1.0)
        : limit_(limits.bytes),
          pixelLimit_(limits.pixels),
          drawnCopyScale_(drawnPixelRatio == 1.0 ? 0.0 : drawnPixelRatio * drawnPixelRatio)
    {
    }

    // Charges a frame composed on a screen of screenBytes that costs frameBytes in all; false
    // once the pictures have spent more than the memory limit.
    bool chargeMemory(qint64 frameBytes, qint64 screenBytes)
    {
        spent_ += frameBytes + qint64(qreal(screenBytes) * drawnCopyScale_);
        return spent_ <= limit_;
    }
    // Charges a frame's decoded pixels; false once the pictures decode more than the pixel limit.
    bool chargePixels(qint64 pixels)
    {
        pixelsSpent_ += pixels;
        return pixelsSpent_ <= pixelLimit_;
    }
    qint64 limit() const { return limit_; }
    qint64 pixelLimit() const { return pixelLimit_; }
    qint64 spent() const { return spent_; }
    qint64 pixelsSpent() const { return pixelsSpent_; }

private:
    qint64 limit_;
    qint64 pixelLimit_;
    qreal drawnCopyScale_;
    qint64 spent_ = 0;
    qint64 pixelsSpent_ = 0;
};

// A decoded, fully composed GIF animation. Frames are composed once, here, so showing one
// later costs nothing but a blit.
class GifPicture {
public:
    GifPicture() = default;

    // Reads and decodes the file; throws GameError with the file-open text, or with the picture's
    // own sentence (format, size, memory) and the file's full path on a line after it, or naming
    // the file when it has too many frames or would take the budget past a limit.
    static GifPicture load(const QString &path, PictureBudget *budget = nullptr);
    // Loads pictures shown together, such as a skin's six runners, all or none, on budget: first
    // every file is read and its frames charged from their headers alone, without decoding a
    // pixel, so that a set past a limit is refused before any of it is decoded; then each is
    // decoded. Throws as load() does, naming the file.
    static std::vector<GifPicture> loadTogether(const QStringList &paths, PictureBudget budget);
    // That first step alone: charges budget with what the pictures will cost together, read from
    // their headers; throws as load() does, naming the file, when they pass a limit.
    static void chargeTogether(const QStringList &paths, PictureBudget &budget);
    // Decodes bytes already in memory; throws GameError with the picture's sentence. A picture
    // that decodes has at least one frame: damage after the first frame drops only the frames
    // it touches.
    static GifPicture decode(QByteArrayView bytes);
    // Reads the file and checks every frame's header as load() does, throwing as it does, but
    // decodes the first frame alone: the one a picture is first shown with. decodeRest() decodes
    // the others.
    static GifPicture loadFirstFrame(const QString &path);
    // Frames after the first are still to be decoded.
    bool hasFramesToCome() const { return !bytesToCome_.isEmpty(); }
    // Decodes them and adds them in place: frames() keeps its memory. Damage or a lack of memory
    // ends the picture after its last complete frame, as damage does in load().
    void decodeRest();

    bool isEmpty() const { return frames_.empty(); }
    // The logical screen; 0 x 0 when the file gives it no area.
    QSize screenSize() const { return screenSize_; }
    const std::vector<GifFrame> &frames() const { return frames_; }

private:
    static GifPicture decode(QByteArrayView bytes, PictureBudget *budget);

    QSize screenSize_;
    std::vector<GifFrame> frames_;
    QByteArray bytesToCome_; // the file, while frames after the first are still to be decoded

    friend class GifDecoder;
};

} // namespace tarvenna
