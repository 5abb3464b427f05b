// SPDX-License-Identifier: GPL-3.0-or-later
#include "syntheticgif.h"

#include <gif_lib.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// Ring pixels are taken modulo 255 and so stay within 0 to 254, which keeps this index for the
// disc alone.
constexpr int TransparentIndex = 255;
constexpr int DelayCentiseconds = 4;

int appendToBuffer(GifFileType *gif, const GifByteType *bytes, int count)
{
    // UserData is the pointer given to EGifOpen. giflib takes a returned count other than the one
    // it asked for as a failed write.
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), count);
    return count;
}

void check(int giflibResult, const char *what)
{
    if (giflibResult != GIF_OK)
        throw std::runtime_error(std::string("giflib could not write the ") + what);
}

struct MapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

// A smooth hue ramp, so neighbouring ring indices look alike, as in real artwork.
std::unique_ptr<ColorMapObject, MapDeleter> rampPalette()
{
    std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(256, nullptr));
    for (int index = 0; index < 256; ++index) {
        // The angle makes one full turn over the table, so the hue also runs smoothly where the
        // rings wrap from 254 to 0. Each channel stays between 0 and 254 and fits a byte.
        const double angle = index * 2 * M_PI / 255;
        map->Colors[index] = {GifByteType(127 + 127 * std::sin(angle)),
                              GifByteType(127 + 127 * std::sin(angle + 2.1)),
                              GifByteType(127 + 127 * std::sin(angle + 4.2))};
    }
    return map;
}

// The 11 counts the name without its closing null. In the second block, 1 marks the loop setting
// and the two zero bytes a repeat count of 0, which means endless.
void putLoopForever(GifFileType *gif)
{
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType endlessly[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "loop extension");
    check(EGifPutExtensionBlock(gif, 11, netscape), "loop extension");
    check(EGifPutExtensionBlock(gif, 3, endlessly), "loop extension");
    check(EGifPutExtensionTrailer(gif), "loop extension");
}

void putFrame(GifFileType *gif, int frame, int width, int height, int frames)
{
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, DelayCentiseconds, TransparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // The graphic control applies to the image that follows it, so it must be written before the
    // descriptor. The null colour map there makes the frame use the global palette.
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), "graphic control");
    check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), "image descriptor");

    const int ringCentreX = width / 2 + frame * 2;
    const int ringCentreY = height / 2;
    // The disc crosses the screen once: at width 400 with 60 frames its centre is at 0 in frame 0,
    // 200 in frame 30 and 393 in frame 59.
    const int discX = frame * width / frames;
    const int discY = height / 3;
    const int discRadius = 60;
    std::vector<GifPixelType> row(size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - ringCentreX, dy = y - ringCentreY;
            const int ex = x - discX, ey = y - discY;
            const bool inDisc = ex * ex + ey * ey < discRadius * discRadius;
            // At 400 × 300, the top left corner of frame 59 has dx -318 and dy -150: 123624 / 97
            // is 1274, and modulo 255 that gives 254.
            row[size_t(x)] = inDisc ? TransparentIndex : GifPixelType((dx * dx + dy * dy) / 97 % 255);
        }
        check(EGifPutLine(gif, row.data(), width), "pixels");
    }
}

} // namespace

QByteArray syntheticAnimation(int width, int height, int frames)
{
    QByteArray bytes;
    int error = E_GIF_SUCCEEDED;
    GifFileType *gif = EGifOpen(&bytes, appendToBuffer, &error);
    if (gif == nullptr)
        throw std::runtime_error("giflib could not start a GIF");
    // The version goes out with the screen descriptor, so it is set first; extensions need the
    // newer GIF89a.
    EGifSetGifVersion(gif, true);
    const auto palette = rampPalette();
    check(EGifPutScreenDesc(gif, width, height, 8, 0, palette.get()), "screen");
    putLoopForever(gif);
    for (int frame = 0; frame < frames; ++frame)
        putFrame(gif, frame, width, height, frames);
    // Closing writes the trailer and frees gif, so bytes is a complete file only after this.
    check(EGifCloseFile(gif, &error), "trailer");
    return bytes;
}

} // namespace bench
