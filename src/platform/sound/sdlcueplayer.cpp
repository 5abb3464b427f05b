// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sdlcueplayer.h"

#include "platform/files/regularfile.h"

#include <QApplication>
#include <QByteArray>
#include <QLibrary>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace tarvenna {

namespace {

// What the device is asked for. A device that prefers another rate or channel count gets its
// own, and cues are converted to it once, when first played.
constexpr int RequestedFrequency = 44100;
constexpr Uint8 RequestedChannels = 2;
// About 23 ms at 44.1 kHz: how much of a cut-off cue can still sound after the next one starts.
constexpr Uint16 DeviceBufferFrames = 1024;

// Bounds on what a cue may ask of us; the game's own cues are WAVs of a few seconds and a few
// dozen kilobytes. A cue file larger than this is refused unread. 20 s of CD-quality stereo fit;
// SDL decodes a compressed WAV whole, to four times its size, before the cut below.
constexpr qint64 MaxCueFileBytes = qint64(4) << 20;
// A cue plays for at most this long: a longer one is cut here, before it is converted, so that
// converting it stays quick and a cue held ready for the device stays under 4 MiB at 48 kHz stereo.
constexpr Uint32 MaxCueSeconds = 20;
// Rates and channel counts outside these are no cue anyone means: a file that declares them is
// refused rather than converted into hours of samples.
constexpr int MinSampleRate = 1000;
constexpr int MaxSampleRate = 384000;
constexpr int MaxChannels = 8;
// Converted cues kept for playing again: the game has three.
constexpr std::size_t MaxKeptCues = 4;

struct SdlFree {
    void operator()(Uint8 *samples) const { SDL_FreeWAV(samples); }
    void operator()(SDL_AudioStream *stream) const { SDL_FreeAudioStream(stream); }
};

bool sameFormat(const SDL_AudioSpec &a, const SDL_AudioSpec &b)
{
    return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

std::chrono::milliseconds playingTime(const SDL_AudioSpec &spec, qsizetype bytes)
{
    const qsizetype bytesPerSecond =
        qsizetype(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return std::chrono::milliseconds(bytes * 1000 / bytesPerSecond);
}

bool saneFormat(const SDL_AudioSpec &wav)
{
    return wav.freq >= MinSampleRate && wav.freq <= MaxSampleRate && wav.channels >= 1 &&
           wav.channels <= MaxChannels;
}

// The WAV's samples converted to the device's format, cut at MaxCueSeconds. Nothing when the
// file is missing, no regular file, too large, no WAV, or declares more data than it holds.
std::optional<QByteArray> loadCue(const QString &path, const SDL_AudioSpec &device)
{
    const FileContents file = readRegularFile(path, MaxCueFileBytes);
    if (file.outcome != FileContents::Outcome::Read)
        return std::nullopt;

    SDL_AudioSpec wav{};
    Uint8 *rawSamples = nullptr;
    Uint32 rawLength = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.bytes.constData(), int(file.bytes.size())), 1, &wav,
                        &rawSamples, &rawLength))
        return std::nullopt;
    const std::unique_ptr<Uint8, SdlFree> samples(rawSamples);
    if (!saneFormat(wav))
        return std::nullopt;
    const Uint64 frameBytes = Uint64(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    const auto playedLength = Uint32(
        std::min<Uint64>(rawLength, Uint64(MaxCueSeconds) * Uint64(wav.freq) * frameBytes));

    const std::unique_ptr<SDL_AudioStream, SdlFree> stream(
        SDL_NewAudioStream(wav.format, wav.channels, wav.freq, device.format, device.channels,
                           device.freq));
    if (!stream || SDL_AudioStreamPut(stream.get(), samples.get(), int(playedLength)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0)
        return std::nullopt;
    QByteArray converted(SDL_AudioStreamAvailable(stream.get()), Qt::Uninitialized);
    if (SDL_AudioStreamGet(stream.get(), converted.data(), int(converted.size())) !=
        converted.size())
        return std::nullopt;
    return converted;
}

// alsa-lib writes each failure of SDL's probing to the terminal, eight lines a cue on a machine
// without a sound card. Its messages are dropped; the player says once that there is no device.
#ifdef Q_OS_LINUX
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}
#endif

void quietenAlsa()
{
#ifdef Q_OS_LINUX
    using SetErrorHandler = int (*)(decltype(&ignoreAlsaError));
    static QLibrary alsa(QStringLiteral("asound"), 2); // the library SDL loads, kept loaded
    if (const auto setHandler = reinterpret_cast<SetErrorHandler>(
            alsa.resolve("snd_lib_error_set_handler")))
        setHandler(ignoreAlsaError);
#endif
}

} // namespace

struct SdlCuePlayer::Audio {
    Audio(std::chrono::milliseconds idleAfter, std::function<void()> alertSound)
        : idleClose(idleAfter), alert(std::move(alertSound))
    {
        closeTimer.setSingleShot(true);
        closeTimer.setTimerType(Qt::VeryCoarseTimer);
        closeTimer.callOnTimeout([this] { closeWhenQuiet(); });
    }
    ~Audio() { stopAudio(); }

    void play(const QString &path);
    bool openDevice();
    void tellNoDevice();
    void closeDevice();
    void stopAudio();
    void closeWhenQuiet();
    const QByteArray *cue(const QString &path);

    std::chrono::milliseconds idleClose;
    std::function<void()> alert;
    QTimer closeTimer;
    bool subsystemStarted = false;
    bool toldNoDevice = false;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec deviceSpec{};
    // Cues already converted to deviceSpec, by path, the newest last: the game plays the same
    // three again and again.
    std::vector<std::pair<QString, QByteArray>> cues;
};

bool SdlCuePlayer::Audio::openDevice()
{
    if (device != 0)
        return true;
    if (!subsystemStarted) {
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME,
                    qUtf8Printable(QGuiApplication::applicationDisplayName()));
        // Starting audio starts SDL's events too, which would otherwise take over SIGINT and
        // SIGTERM and leave the game deaf to being asked to quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A WAV whose data falls short of what it declares, 4 GiB say, is refused, not played.
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        quietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            tellNoDevice();
            return false;
        }
        subsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = RequestedFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = RequestedChannels;
    wanted.samples = DeviceBufferFrames;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        tellNoDevice();
        stopAudio();
        return false;
    }
    if (!sameFormat(obtained, deviceSpec))
        cues.clear();
    deviceSpec = obtained;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlCuePlayer::Audio::tellNoDevice()
{
    if (!std::exchange(toldNoDevice, true))
        qInfo("No sound device (%s): the cues stay silent", SDL_GetError());
}

void SdlCuePlayer::Audio::closeDevice()
{
    closeTimer.stop();
    if (device != 0)
        SDL_CloseAudioDevice(device);
    device = 0;
}

// Audio stops altogether, not just the device, when the device goes idle or cannot be had: some
// of SDL's drivers keep a thread of their own waking ten times a second to look for new devices,
// even while the game sits minimised.
void SdlCuePlayer::Audio::stopAudio()
{
    closeDevice();
    if (subsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted = false;
}

void SdlCuePlayer::Audio::closeWhenQuiet()
{
    if (device != 0 && SDL_GetQueuedAudioSize(device) > 0)
        closeTimer.start(idleClose);
    else
        stopAudio();
}

const QByteArray *SdlCuePlayer::Audio::cue(const QString &path)
{
    const auto known = std::find_if(cues.begin(), cues.end(),
                                    [&](const auto &cue) { return cue.first == path; });
    if (known != cues.end())
        return &known->second;
    std::optional<QByteArray> loaded = loadCue(path, deviceSpec);
    if (!loaded)
        return nullptr;
    if (cues.size() == MaxKeptCues)
        cues.erase(cues.begin());
    return &cues.emplace_back(path, std::move(*loaded)).second;
}

void SdlCuePlayer::Audio::play(const QString &path)
{
    if (!openDevice())
        return;
    const QByteArray *samples = cue(path);
    if (!samples) {
        alert();
        closeTimer.start(idleClose);
        return;
    }
    // Queued samples play on SDL's own thread; clearing the queue first is what cuts off a cue
    // still playing.
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, samples->constData(), Uint32(samples->size()));
    closeTimer.start(playingTime(deviceSpec, samples->size()) + idleClose);
}

SdlCuePlayer::SdlCuePlayer(std::chrono::milliseconds idleClose, std::function<void()> alert)
    : audio_(std::make_unique<Audio>(idleClose, alert ? std::move(alert) : QApplication::beep))
{
}

SdlCuePlayer::~SdlCuePlayer() = default;

bool SdlCuePlayer::isDeviceOpen() const
{
    return audio_->device != 0;
}

void SdlCuePlayer::play(const QString &relativePath)
{
    audio_->play(relativePath);
}

} // namespace tarvenna
