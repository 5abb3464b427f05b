// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sdlcueplayer.h"

#include "platform/files/regularfile.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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
// Cues kept converted, or remembered as refused, for playing again: the game has three.
constexpr std::size_t MaxKeptCues = 4;
// How long the player, once gone, waits for its sound thread to finish a cue.
constexpr auto FinishingPatience = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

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
    const qsizetype bytesPerSecond = qsizetype(spec.freq) * spec.channels *
                                     (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return std::chrono::milliseconds(bytes * 1000 / bytesPerSecond);
}

bool saneFormat(qint64 rate, int channels)
{
    return rate >= MinSampleRate && rate <= MaxSampleRate && channels >= 1 &&
           channels <= MaxChannels;
}

// The rate and channel count a WAV's format chunk declares, read before anything is decoded, so
// a cue no one means is refused before SDL decodes four times its size. Nothing when the file
// is no WAV or has no format chunk.
std::optional<std::pair<qint64, int>> declaredFormat(QByteArrayView bytes)
{
    constexpr qsizetype ChunkHeader = 8;
    constexpr qsizetype FormatFields = 8; // format tag, channels, sample rate
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;
    for (qsizetype at = 12; at + ChunkHeader <= bytes.size();) {
        const char *chunk = bytes.data() + at;
        const quint32 size = qFromLittleEndian<quint32>(chunk + 4);
        if (QByteArrayView(chunk, 4) == "fmt " && at + ChunkHeader + FormatFields <= bytes.size())
            return std::pair{qint64(qFromLittleEndian<quint32>(chunk + 12)),
                             int(qFromLittleEndian<quint16>(chunk + 10))};
        at += ChunkHeader + qsizetype(size) + qsizetype(size & 1); // chunks are padded to even
    }
    return std::nullopt;
}

// The WAV's samples converted to the device's format, cut at MaxCueSeconds. Nothing when the
// file is missing, no regular file, too large, no WAV, or declares more data than it holds.
std::optional<QByteArray> loadCue(const QString &path, const SDL_AudioSpec &device)
{
    const FileContents file = readRegularFile(path, MaxCueFileBytes);
    if (file.outcome != FileContents::Outcome::Read)
        return std::nullopt;
    const auto declared = declaredFormat(file.bytes);
    if (!declared || !saneFormat(declared->first, declared->second))
        return std::nullopt;

    SDL_AudioSpec wav{};
    Uint8 *rawSamples = nullptr;
    Uint32 rawLength = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.bytes.constData(), int(file.bytes.size())), 1, &wav,
                        &rawSamples, &rawLength))
        return std::nullopt;
    const std::unique_ptr<Uint8, SdlFree> samples(rawSamples);
    if (!saneFormat(wav.freq, wav.channels))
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

// A cue as the sound thread remembers it, for as long as its file keeps the size and time it had:
// converted, or refused, so a broken cue is not read and decoded again on every keystroke.
struct KeptCue {
    QString path;
    qint64 size;
    QDateTime modified;
    std::optional<QByteArray> samples; // none when refused
};

struct SdlCuePlayer::Audio {
    Audio(std::chrono::milliseconds idleAfter, std::chrono::milliseconds retryDelay,
          std::function<void()> alertSound, QObject *alertAt)
        : idleClose(idleAfter),
          retryAfter(retryDelay),
          alert(std::move(alertSound)),
          appName(QGuiApplication::applicationDisplayName().toUtf8()),
          alertContext(alertAt)
    {
    }

    void run();
    void take(const QString &path);
    bool openDevice();
    void tellNoDevice();
    void closeDevice();
    void stopAudio();
    void closeWhenQuiet();
    const KeptCue &cue(const QString &path);
    void ringAlert();

    const std::chrono::milliseconds idleClose;
    const std::chrono::milliseconds retryAfter;
    const std::function<void()> alert;
    const QByteArray appName;

    // Shared by the window's thread and the sound thread, under the mutex.
    std::mutex mutex;
    std::condition_variable changed; // a cue asked for, one finished with, or the player gone
    std::optional<QString> pending;
    bool busy = false;
    bool quit = false;
    QObject *alertContext; // none once the player is gone
    std::atomic<bool> deviceOpen = false;

    // The sound thread's own.
    std::optional<Clock::time_point> closeAt;
    std::optional<Clock::time_point> retryAt;
    bool subsystemStarted = false;
    bool toldNoDevice = false;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec deviceSpec{};
    std::vector<KeptCue> cues; // the newest last
};

// The sound thread: takes up each cue asked for and closes the device once it has gone idle.
void SdlCuePlayer::Audio::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        const auto woken = [this] { return quit || pending; };
        if (closeAt)
            changed.wait_until(lock, *closeAt, woken);
        else
            changed.wait(lock, woken);
        if (quit)
            break;
        const bool hasCue = pending.has_value();
        const QString path = pending.value_or(QString());
        pending.reset();
        busy = true;
        lock.unlock();
        if (hasCue)
            take(path);
        else if (closeAt && Clock::now() >= *closeAt)
            closeWhenQuiet();
        lock.lock();
        busy = false;
        changed.notify_all();
    }
    lock.unlock();
    stopAudio();
    // SDL keeps its error text for each thread; one it did not start must hand it back itself.
    SDL_TLSCleanup();
}

bool SdlCuePlayer::Audio::openDevice()
{
    if (device != 0)
        return true;
    if (retryAt && Clock::now() < *retryAt)
        return false;
    if (!subsystemStarted) {
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, appName.constData());
        // Starting audio starts SDL's events too, which would otherwise take over SIGINT and
        // SIGTERM and leave the game deaf to being asked to quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A WAV whose data falls short of what it declares, 4 GiB say, is refused, not played.
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        quietenAlsa();
        // A sound server that accepts and never answers keeps this waiting for half a minute.
        subsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = RequestedFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = RequestedChannels;
    wanted.samples = DeviceBufferFrames;
    SDL_AudioSpec obtained{};
    if (subsystemStarted)
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                         SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        tellNoDevice();
        stopAudio();
        // Asking again at once would keep the sound thread waiting on the same broken server.
        retryAt = Clock::now() + retryAfter;
        return false;
    }
    retryAt.reset();
    if (!sameFormat(obtained, deviceSpec))
        cues.clear();
    deviceSpec = obtained;
    deviceOpen = true;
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
    closeAt.reset();
    if (device != 0)
        SDL_CloseAudioDevice(device);
    device = 0;
    deviceOpen = false;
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
        closeAt = Clock::now() + idleClose;
    else
        stopAudio();
}

const KeptCue &SdlCuePlayer::Audio::cue(const QString &path)
{
    const QFileInfo file(path);
    const qint64 size = file.size();
    const QDateTime modified = file.lastModified();
    const auto known = std::find_if(cues.begin(), cues.end(), [&](const KeptCue &cue) {
        return cue.path == path && cue.size == size && cue.modified == modified;
    });
    if (known != cues.end())
        return *known;
    std::erase_if(cues, [&](const KeptCue &cue) { return cue.path == path; });
    if (cues.size() == MaxKeptCues)
        cues.erase(cues.begin());
    return cues.emplace_back(KeptCue{path, size, modified, loadCue(path, deviceSpec)});
}

void SdlCuePlayer::Audio::ringAlert()
{
    const std::lock_guard lock(mutex);
    if (alertContext)
        QMetaObject::invokeMethod(alertContext, alert, Qt::QueuedConnection);
}

void SdlCuePlayer::Audio::take(const QString &path)
{
    if (!openDevice())
        return;
    const std::optional<QByteArray> &samples = cue(path).samples;
    if (!samples) {
        ringAlert();
        closeAt = Clock::now() + idleClose;
        return;
    }
    // Queued samples play on SDL's own thread; clearing the queue first is what cuts off a cue
    // still playing.
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, samples->constData(), Uint32(samples->size()));
    closeAt = Clock::now() + playingTime(deviceSpec, samples->size()) + idleClose;
}

SdlCuePlayer::SdlCuePlayer(std::chrono::milliseconds idleClose, std::function<void()> alert,
                           std::chrono::milliseconds retryAfter)
    : audio_(std::make_shared<Audio>(idleClose, retryAfter,
                                     alert ? std::move(alert) : QApplication::beep,
                                     &alertContext_)),
      thread_([audio = audio_] { audio->run(); })
{
}

SdlCuePlayer::~SdlCuePlayer()
{
    std::unique_lock lock(audio_->mutex);
    audio_->quit = true;
    audio_->alertContext = nullptr;
    audio_->changed.notify_all();
    const bool finished = audio_->changed.wait_for(lock, FinishingPatience,
                                                   [this] { return !audio_->busy; });
    lock.unlock();
    // A sound thread still waiting on the sound server holds its own share of the audio and
    // stops it when the server answers, or goes with the process.
    if (finished)
        thread_.join();
    else
        thread_.detach();
}

bool SdlCuePlayer::isDeviceOpen() const
{
    return audio_->deviceOpen;
}

bool SdlCuePlayer::isSettled() const
{
    const std::lock_guard lock(audio_->mutex);
    return !audio_->pending && !audio_->busy;
}

void SdlCuePlayer::play(const QString &relativePath)
{
    const std::lock_guard lock(audio_->mutex);
    audio_->pending = relativePath;
    audio_->changed.notify_all();
}

} // namespace tarvenna
