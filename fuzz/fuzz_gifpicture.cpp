// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes any bytes as a picture, then reads every pixel of every frame, so that the sanitizers
// see all that the decoder wrote.

#include "platform/files/gameerror.h"
#include "platform/pictures/gifpicture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tarvenna;
    try {
        const GifPicture picture = GifPicture::decode(QByteArrayView(data, qsizetype(size)));
        QRgb mix = 0;
        for (const GifFrame &frame : picture.frames()) {
            // Every frame is the whole screen.
            if (frame.image.size() != picture.screenSize())
                std::abort();
            for (int y = 0; y < frame.image.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(frame.image.constScanLine(y));
                for (int x = 0; x < frame.image.width(); ++x)
                    mix ^= line[x];
            }
        }
        volatile QRgb keep = mix;
        (void)keep;
    } catch (const GameError &) {
        // A clear error is a sound answer to bad bytes.
    }
    return 0;
}
