// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and composing a whole animation three ways, on the same bytes in the same run:
//   Ours        GifPicture::decode: every frame composed, in the format the control draws;
//   QtReader    QImageReader reading every frame (Qt's GIF plugin composes them too);
//   GiflibSlurp giflib's DGifSlurp: the raw colour indices of each frame, nothing composed.
// Each keeps every frame it made until the whole animation is read, as a picture that is to be
// shown again and again must. Throughput counts the GIF file's bytes.

#include "syntheticgif.h"

#include "platform/pictures/gifpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

struct Input {
    const char *name;
    std::vector<QByteArray> files;
    int frames = 0; // over all files, as our decoder counts them
};

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + path.toStdString());
    return file.readAll();
}

int decodeOurs(const QByteArray &bytes)
{
    const tarvenna::GifPicture picture = tarvenna::GifPicture::decode(bytes);
    benchmark::DoNotOptimize(picture.frames().back().image.constBits());
    return int(picture.frames().size());
}

int decodeWithQtReader(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<QImage> frames;
    while (reader.canRead()) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.push_back(std::move(frame));
    }
    benchmark::DoNotOptimize(frames.back().constBits());
    return int(frames.size());
}

struct MemoryReader {
    const QByteArray *bytes;
    qsizetype position = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *reader = static_cast<MemoryReader *>(gif->UserData);
    const int length = int(std::min<qsizetype>(count, reader->bytes->size() - reader->position));
    std::memcpy(buffer, reader->bytes->constData() + reader->position, size_t(length));
    reader->position += length;
    return length;
}

int decodeWithGiflibSlurp(const QByteArray &bytes)
{
    MemoryReader reader{&bytes};
    int error = D_GIF_SUCCEEDED;
    GifFileType *gif = DGifOpen(&reader, readFromMemory, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK)
        throw std::runtime_error("giflib could not read a benchmark picture");
    const int frames = gif->ImageCount;
    benchmark::DoNotOptimize(gif->SavedImages[frames - 1].RasterBits);
    DGifCloseFile(gif, &error);
    return frames;
}

using Decoder = std::function<int(const QByteArray &)>;

void decodeAll(benchmark::State &state, const Input &input, const Decoder &decoder)
{
    qint64 bytesPerPass = 0;
    for (const QByteArray &file : input.files)
        bytesPerPass += file.size();
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (const QByteArray &file : input.files)
            frames += decoder(file);
    }
    if (frames != input.frames)
        state.SkipWithError("this decoder saw a different number of frames");
    state.SetBytesProcessed(state.iterations() * bytesPerPass);
    state.counters["frames/s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

Input runners()
{
    Input input{"runners", {}, 0};
    for (int lane = 1; lane <= 6; ++lane)
        input.files.push_back(readResource(QStringLiteral(":/runners/%1.gif").arg(lane)));
    return input;
}

Input synthetic()
{
    return {"synthetic400x300x60", {bench::syntheticAnimation()}, 0};
}

} // namespace

// Called from main once the application object exists, since Qt's reader needs its plugins.
void registerPictureBenchmarks()
{
    static std::vector<Input> inputs = {runners(), synthetic()};
    const std::pair<const char *, Decoder> decoders[] = {
        {"Ours", decodeOurs}, {"QtReader", decodeWithQtReader}, {"GiflibSlurp", decodeWithGiflibSlurp}};
    for (Input &input : inputs) {
        for (const QByteArray &file : input.files)
            input.frames += decodeOurs(file);
        for (const auto &[name, decoder] : decoders) {
            benchmark::RegisterBenchmark(
                (std::string("Decode/") + name + "/" + input.name).c_str(),
                [&input, decoder = decoder](benchmark::State &state) { decodeAll(state, input, decoder); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
}
