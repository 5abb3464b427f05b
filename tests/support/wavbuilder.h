// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes PCM WAV files for test fixtures, with whatever their header declares: a test shows
// exactly the rate, channel count or data length it is about.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QtGlobal>
#include <optional>

namespace tarvenna::support {

struct WavFormat {
    quint32 rate = 44100;
    quint16 channels = 2;
    quint16 bitsPerSample = 16;
    std::optional<quint32> declaredDataBytes = {}; // what the data chunk claims; none: the truth
};

inline QByteArray wavFile(const WavFormat &format, const QByteArray &samples)
{
    QByteArray file;
    QDataStream wav(&file, QIODevice::WriteOnly);
    wav.setByteOrder(QDataStream::LittleEndian);
    const auto frameBytes = quint16(format.channels * format.bitsPerSample / 8);
    const quint32 dataBytes = format.declaredDataBytes.value_or(quint32(samples.size()));
    wav.writeRawData("RIFF", 4);
    wav << quint32(36 + quint64(dataBytes));
    wav.writeRawData("WAVEfmt ", 8);
    wav << quint32(16) << quint16(1) << format.channels << format.rate
        << quint32(format.rate * frameBytes) << frameBytes << format.bitsPerSample;
    wav.writeRawData("data", 4);
    wav << dataBytes;
    wav.writeRawData(samples.constData(), int(samples.size()));
    return file;
}

} // namespace tarvenna::support
