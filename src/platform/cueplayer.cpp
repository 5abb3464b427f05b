#include "cueplayer.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTimer>
#include <map>
#include <optional>

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace tarvenna {

namespace {

// What the device is asked for. A device that prefers another rate or channel count gets its
// own, and cues are converted to it once, when first played.
constexpr int kRequestedFrequency = 44100;
constexpr Uint8 kRequestedChannels = 2;
// About 23 ms at 44.1 kHz: how much of a cut-off cue can still sound after the next one starts.
constexpr Uint16 kDeviceBufferFrames = 1024;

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

// Reads the WAV through Qt, so paths in any script work the same on every system, and
// converts its samples to the device's format. Nothing when the file is missing or no WAV.
std::optional<QByteArray> loadCue(const QString &path, const SDL_AudioSpec &device)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();

    SDL_AudioSpec wav{};
    Uint8 *rawSamples = nullptr;
    Uint32 rawLength = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1, &wav,
                        &rawSamples, &rawLength))
        return std::nullopt;
    const std::unique_ptr<Uint8, SdlFree> samples(rawSamples);

    const std::unique_ptr<SDL_AudioStream, SdlFree> stream(
        SDL_NewAudioStream(wav.format, wav.channels, wav.freq, device.format, device.channels,
                           device.freq));
    if (!stream || SDL_AudioStreamPut(stream.get(), samples.get(), int(rawLength)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0)
        return std::nullopt;
    QByteArray converted(SDL_AudioStreamAvailable(stream.get()), Qt::Uninitialized);
    if (SDL_AudioStreamGet(stream.get(), converted.data(), int(converted.size())) !=
        converted.size())
        return std::nullopt;
    return converted;
}

} // namespace

struct SdlCuePlayer::Audio {
    explicit Audio(std::chrono::milliseconds idleClose) : idleClose(idleClose)
    {
        closeTimer.setSingleShot(true);
        closeTimer.setTimerType(Qt::VeryCoarseTimer);
        closeTimer.callOnTimeout([this] { closeWhenQuiet(); });
    }
    ~Audio() { stopAudio(); }

    bool openDevice();
    void closeDevice();
    void stopAudio();
    void closeWhenQuiet();
    const QByteArray *cue(const QString &path);

    std::chrono::milliseconds idleClose;
    QTimer closeTimer;
    bool subsystemStarted = false;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec deviceSpec{};
    // Cues already converted to deviceSpec, by path: the game plays the same three again and again.
    std::map<QString, QByteArray> cues;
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        subsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRequestedFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kRequestedChannels;
    wanted.samples = kDeviceBufferFrames;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        stopAudio();
        return false;
    }
    if (!sameFormat(obtained, deviceSpec))
        cues.clear();
    deviceSpec = obtained;
    SDL_PauseAudioDevice(device, 0);
    return true;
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
    if (const auto known = cues.find(path); known != cues.end())
        return &known->second;
    std::optional<QByteArray> loaded = loadCue(path, deviceSpec);
    if (!loaded)
        return nullptr;
    return &cues.emplace(path, std::move(*loaded)).first->second;
}

SdlCuePlayer::SdlCuePlayer(std::chrono::milliseconds idleClose)
    : audio_(std::make_unique<Audio>(idleClose))
{
}

SdlCuePlayer::~SdlCuePlayer() = default;

bool SdlCuePlayer::isDeviceOpen() const
{
    return audio_->device != 0;
}

void SdlCuePlayer::play(const QString &relativePath)
{
    if (!audio_->openDevice())
        return;
    const QByteArray *samples = audio_->cue(relativePath);
    if (!samples) {
        QApplication::beep();
        audio_->closeTimer.start(audio_->idleClose);
        return;
    }
    // Queued samples play on SDL's own thread; clearing the queue first is what cuts off a cue
    // still playing.
    SDL_ClearQueuedAudio(audio_->device);
    SDL_QueueAudio(audio_->device, samples->constData(), Uint32(samples->size()));
    audio_->closeTimer.start(playingTime(audio_->deviceSpec, samples->size()) + audio_->idleClose);
}

} // namespace tarvenna
