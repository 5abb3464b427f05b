// SPDX-License-Identifier: GPL-3.0-or-later
#include "sounds.h"

#include <QDataStream>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace artgen {
namespace {

// Synthesises a cue's sound from sine waves or filtered noise and saves it as a WAV file. writeCue
// picks the recipe for the cue; the recipe mixes short generated sounds into a Track at their
// start times, scales the sum to a chosen peak and hands the samples to writeWav. Scaling comes
// after the mixing because overlapping sounds can add up past 1, which writeWav would clip. The
// generators, the mixer and the file header share this one rate, so pitch and length hold if it
// changes.
constexpr int sampleRate = 22050;
constexpr double pi = std::numbers::pi;

// Sample values from -1 to 1 at sampleRate.
class Track {
public:
    explicit Track(double seconds) : samples_(std::size_t(seconds * sampleRate), 0.0f) {}

    // Mixes by addition, so sounds may overlap. The start is cut down to a whole sample (0.35 s
    // lands on sample 7717) and must not be negative. What runs past the track's end is dropped,
    // as the length is fixed at construction.
    void add(double atSeconds, const std::vector<float> &sound)
    {
        const auto first = std::size_t(atSeconds * sampleRate);
        for (std::size_t i = 0; i < sound.size() && first + i < samples_.size(); ++i)
            samples_[first + i] += sound[i];
    }

    void normalise(float peak)
    {
        float loudest = 0;
        for (float sample : samples_)
            loudest = std::max(loudest, std::abs(sample));
        // A silent track stays as it is, since scaling it would divide by zero.
        if (loudest > 0)
            for (float &sample : samples_)
                sample *= peak / loudest;
    }

    const std::vector<float> &samples() const { return samples_; }

private:
    std::vector<float> samples_;
};

// A beep with a few harmonics, faded in and out over a few milliseconds so that it does not
// click.
std::vector<float> beep(double seconds, double frequency)
{
    std::vector<float> sound(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = double(i) / sampleRate;
        // The smallest value wins: a rise over 5 ms, full level, then a fall over the last 10 ms.
        const double fade = std::min({1.0, t / 0.005, (seconds - t) / 0.01});
        const double wave = std::sin(2 * pi * frequency * t) + 0.3 * std::sin(4 * pi * frequency * t) +
                            0.15 * std::sin(6 * pi * frequency * t);
        // 1.45 is the sum of the weights, 1 + 0.3 + 0.15, which keeps the wave within -1 to 1.
        sound[i] = float(fade * wave / 1.45);
    }
    return sound;
}

// A struck bell: a ringing partial and a fainter, faster-dying overtone above it.
std::vector<float> bell(double seconds, double frequency, double ring)
{
    std::vector<float> sound(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double strike = std::min(1.0, t / 0.002);
        // Nothing fades the end, so the ring must be short beside the length: with a ring of 0.07
        // this partial is down to about 3% after 0.25 s.
        const double tone = std::sin(2 * pi * frequency * t) * std::exp(-t / ring) +
                            0.4 * std::sin(2 * pi * 2.76 * frequency * t) * std::exp(-t / (ring / 2));
        sound[i] = float(strike * tone / 1.4);
    }
    return sound;
}

// One hand clap: a burst of noise, band-passed around the clapper's own pitch, dying within a
// few milliseconds.
std::vector<float> clap(QRandomGenerator &random, double pitch, double level)
{
    const double w0 = 2 * pi * pitch / sampleRate;
    const double alpha = std::sin(w0) / (2 * 1.2);
    const double a0 = 1 + alpha;
    // Dividing by a0 here spares it in the loop. This band-pass has no x1 coefficient, hence no x1
    // term in the sum below.
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    std::vector<float> sound(std::size_t(0.04 * sampleRate));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double x = (2 * random.generateDouble() - 1) * std::min(1.0, t / 0.001) * std::exp(-t / 0.008);
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move on first, or x2 and y2 would receive the new sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sound[i] = float(level * y);
    }
    return sound;
}

std::vector<float> startSignal()
{
    Track track(1.6);
    for (double at : {0.0, 0.35, 0.7})
        track.add(at, beep(0.14, 660));
    track.add(1.05, beep(0.5, 990));
    track.normalise(0.7f);
    return track.samples();
}

// A crowd of clappers, each at its own pitch and pace, joining within the first moments and
// dropping out one by one towards the end. Seeded, so every build makes the same file.
std::vector<float> applause()
{
    constexpr double seconds = 2.6;
    QRandomGenerator random(1977);
    Track track(seconds);
    for (int clapper = 0; clapper < 36; ++clapper) {
        const double pitch = 800 + 1500 * random.generateDouble();
        const double pace = 0.2 + 0.12 * random.generateDouble();
        const double stops = 1.4 + 1.1 * random.generateDouble();
        const double level = 0.4 + 0.6 * random.generateDouble();
        // Claps swell at the start: one at 0.03 s gets 0.3 of the clapper's level, one from 0.24 s
        // on all of it. The noise comes from the same generator as the timing, so an added or
        // reordered draw changes everything after it.
        for (double at = pace * random.generateDouble(); at < stops; at += pace * (0.85 + 0.3 * random.generateDouble()))
            track.add(at, clap(random, pitch, level * std::min(1.0, 0.2 + at / 0.3)));
    }
    track.normalise(0.85f);
    return track.samples();
}

std::vector<float> stakeChime()
{
    Track track(0.32);
    track.add(0, bell(0.32, 1568, 0.06));
    // Ends at 0.07 + 0.25 = 0.32 s, exactly the track's length.
    track.add(0.07, bell(0.25, 2093, 0.07));
    track.normalise(0.6f);
    return track.samples();
}

void writeWav(const QString &path, const std::vector<float> &samples)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto dataBytes = quint32(samples.size() * sizeof(qint16));
    out.writeRawData("RIFF", 4);
    // Counts what follows this field besides the samples: 4 bytes for WAVE, 24 for the format
    // chunk, 8 for the data chunk's header.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // PCM, one channel, 16 bits.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (float sample : samples)
        out << qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
    // The target file is replaced only by commit, so a failed write leaves an earlier file intact.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw std::runtime_error(path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace

void writeCue(const QString &path, tarvenna::Cue cue)
{
    switch (cue) {
    case tarvenna::Cue::Stake:
        return writeWav(path, stakeChime());
    case tarvenna::Cue::Start:
        return writeWav(path, startSignal());
    case tarvenna::Cue::FirstFinisher:
        return writeWav(path, applause());
    }
    // Reached only by a value outside the cases above.
    throw std::runtime_error("no sound made for the cue at " + path.toStdString());
}

} // namespace artgen
