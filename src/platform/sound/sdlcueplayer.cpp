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
#include <system_error>
#include <utility>
#include <vector>

#ifndef SDL_MAIN_HANDLED // the Windows build defines it for every target
#define SDL_MAIN_HANDLED
#endif
#include <SDL.h>

namespace tarvenna {

// The SDL functions the sound thread calls. SDL and the libraries it brings (about 2 MiB and some
// milliseconds of the dynamic loader's time) are loaded when the first cue is played, not when
// the game starts: nothing before the first stake needs them.
#define TARVENNA_SDL_FUNCTIONS(X)                                                                  \
    X(SDL_GetError)                                                                                \
    X(SDL_SetHint)                                                                                 \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_TLSCleanup)                                                                              \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_QueueAudio)                                                                              \
    X(SDL_ClearQueuedAudio)                                                                        \
    X(SDL_GetQueuedAudioSize)                                                                      \
    X(SDL_RWFromConstMem)                                                                          \
    X(SDL_LoadWAV_RW)                                                                              \
    X(SDL_FreeWAV)                                                                                 \
    X(SDL_NewAudioStream)                                                                          \
    X(SDL_AudioStreamPut)                                                                          \
    X(SDL_AudioStreamFlush)                                                                        \
    X(SDL_AudioStreamAvailable)                                                                    \
    X(SDL_AudioStreamGet)                                                                          \
    X(SDL_FreeAudioStream)

struct SdlLibrary {
#define TARVENNA_SDL_POINTER(function) decltype(&::function) function = nullptr;
    TARVENNA_SDL_FUNCTIONS(TARVENNA_SDL_POINTER)
#undef TARVENNA_SDL_POINTER
};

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

using Clock = std::chrono::steady_clock;

// SDL's library, or why it could not be had. It stays loaded once loaded: SDL's own threads
// may outlive the device.
std::optional<SdlLibrary> loadSdl(QString &whyNot)
{
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("SDL2"));
#else
    QLibrary library(QStringLiteral("SDL2-2.0"), 0);
#endif
    library.setLoadHints(QLibrary::PreventUnloadHint);
    SdlLibrary sdl;
    bool complete = library.load();
#define TARVENNA_SDL_RESOLVE(function)                                                             \
    sdl.function = reinterpret_cast<decltype(sdl.function)>(library.resolve(#function));           \
    complete = complete && sdl.function;
    TARVENNA_SDL_FUNCTIONS(TARVENNA_SDL_RESOLVE)
#undef TARVENNA_SDL_RESOLVE
    if (!complete) {
        whyNot = library.errorString();
        return std::nullopt;
    }
    return sdl;
}

struct SdlFree {
    const SdlLibrary *sdl;
    void operator()(Uint8 *samples) const { sdl->SDL_FreeWAV(samples); }
    void operator()(SDL_AudioStream *stream) const { sdl->SDL_FreeAudioStream(stream); }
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
std::optional<QByteArray> loadCue(const SdlLibrary &sdl, const QString &path,
                                  const SDL_AudioSpec &device)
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
    if (!sdl.SDL_LoadWAV_RW(sdl.SDL_RWFromConstMem(file.bytes.constData(), int(file.bytes.size())),
                            1, &wav, &rawSamples, &rawLength))
        return std::nullopt;
    const std::unique_ptr<Uint8, SdlFree> samples(rawSamples, SdlFree{&sdl});
    if (!saneFormat(wav.freq, wav.channels))
        return std::nullopt;
    const Uint64 frameBytes = Uint64(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    const auto playedLength = Uint32(
        std::min<Uint64>(rawLength, Uint64(MaxCueSeconds) * Uint64(wav.freq) * frameBytes));

    const std::unique_ptr<SDL_AudioStream, SdlFree> stream(
        sdl.SDL_NewAudioStream(wav.format, wav.channels, wav.freq, device.format, device.channels,
                               device.freq),
        SdlFree{&sdl});
    if (!stream || sdl.SDL_AudioStreamPut(stream.get(), samples.get(), int(playedLength)) != 0 ||
        sdl.SDL_AudioStreamFlush(stream.get()) != 0)
        return std::nullopt;
    QByteArray converted(sdl.SDL_AudioStreamAvailable(stream.get()), Qt::Uninitialized);
    if (sdl.SDL_AudioStreamGet(stream.get(), converted.data(), int(converted.size())) !=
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
    bool startSdl();
    template <typename Call>
    auto askServer(Call call);
    bool playerGone();
    void tellNoDevice(const QString &reason);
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
    // A cue asked for, one finished with, a wait on the sound server begun, or the player gone.
    std::condition_variable changed;
    // The cue asked for and where it is looked for; a path of its own is found where it is.
    struct Pending {
        QString cue;
        Locate locate;
    };
    std::optional<Pending> pending;
    bool busy = false;
    bool quit = false;
    bool waitingOnServer = false;
    // Set when the player went while the sound thread waited on the sound server: from then on
    // the thread touches nothing but SDL and this, since the program may be ending around it.
    bool abandoned = false;
    bool toldNoDevice = false;
    QObject *alertContext; // none once the player is gone
    std::atomic<bool> deviceOpen = false;

    // The sound thread's own.
    std::optional<SdlLibrary> sdl; // loaded at the first cue
    std::optional<Clock::time_point> closeAt;
    std::optional<Clock::time_point> retryAt;
    bool subsystemStarted = false;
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
        const std::optional<Pending> cue = std::move(pending);
        pending.reset();
        busy = true;
        lock.unlock();
        if (cue)
            take(cue->locate ? cue->locate(cue->cue) : cue->cue);
        else if (closeAt && Clock::now() >= *closeAt)
            closeWhenQuiet();
        lock.lock();
        busy = false;
        changed.notify_all();
    }
    lock.unlock();
    stopAudio();
    // SDL keeps its error text for each thread; one it did not start must hand it back itself.
    if (sdl)
        sdl->SDL_TLSCleanup();
}

// Runs an SDL call that waits on the sound server, which may take half a minute to answer or
// never answer: the player, going meanwhile, leaves the thread to finish it on its own.
template <typename Call>
auto SdlCuePlayer::Audio::askServer(Call call)
{
    {
        const std::lock_guard lock(mutex);
        waitingOnServer = true;
        changed.notify_all();
    }
    const auto answer = call();
    const std::lock_guard lock(mutex);
    waitingOnServer = false;
    return answer;
}

bool SdlCuePlayer::Audio::playerGone()
{
    const std::lock_guard lock(mutex);
    return abandoned;
}

// Loads SDL at the first cue and starts its audio; says why not when it cannot.
bool SdlCuePlayer::Audio::startSdl()
{
    if (!sdl) {
        QString whyNot;
        sdl = loadSdl(whyNot);
        if (!sdl) {
            tellNoDevice(whyNot);
            return false;
        }
    }
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, appName.constData());
    // Starting audio starts SDL's events too, which would otherwise take over SIGINT and
    // SIGTERM and leave the game deaf to being asked to quit.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A WAV whose data falls short of what it declares, 4 GiB say, is refused, not played.
    sdl->SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    quietenAlsa();
    subsystemStarted = askServer([this] { return sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    if (!subsystemStarted)
        tellNoDevice(QString::fromUtf8(sdl->SDL_GetError()));
    return subsystemStarted && !playerGone();
}

bool SdlCuePlayer::Audio::openDevice()
{
    if (device != 0)
        return true;
    if (retryAt && Clock::now() < *retryAt)
        return false;
    if (subsystemStarted || startSdl()) {
        SDL_AudioSpec wanted{};
        wanted.freq = RequestedFrequency;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = RequestedChannels;
        wanted.samples = DeviceBufferFrames;
        SDL_AudioSpec obtained{};
        device = askServer([&] {
            return sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                                SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        });
        if (device != 0 && !playerGone()) {
            retryAt.reset();
            if (!sameFormat(obtained, deviceSpec))
                cues.clear();
            deviceSpec = obtained;
            deviceOpen = true;
            sdl->SDL_PauseAudioDevice(device, 0);
            return true;
        }
        if (device == 0)
            tellNoDevice(QString::fromUtf8(sdl->SDL_GetError()));
    }
    stopAudio();
    // Asking again at once would keep the sound thread waiting on the same broken server.
    retryAt = Clock::now() + retryAfter;
    return false;
}

// Said once, however often the device fails, and only while the player is there to say it.
void SdlCuePlayer::Audio::tellNoDevice(const QString &reason)
{
    const std::lock_guard lock(mutex);
    if (!abandoned && !std::exchange(toldNoDevice, true))
        qInfo("No sound device (%s): the cues stay silent", qUtf8Printable(reason));
}

void SdlCuePlayer::Audio::closeDevice()
{
    closeAt.reset();
    if (device != 0)
        sdl->SDL_CloseAudioDevice(device);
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
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted = false;
}

void SdlCuePlayer::Audio::closeWhenQuiet()
{
    if (device != 0 && sdl->SDL_GetQueuedAudioSize(device) > 0)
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
    return cues.emplace_back(KeptCue{path, size, modified, loadCue(*sdl, path, deviceSpec)});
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
    // still playing. The device stays open for idleClose after the cue has played out.
    sdl->SDL_ClearQueuedAudio(device);
    sdl->SDL_QueueAudio(device, samples->constData(), Uint32(samples->size()));
    closeAt = Clock::now() + playingTime(deviceSpec, samples->size()) + idleClose;
}

std::thread SdlCuePlayer::startThread(std::function<void()> run)
{
    return std::thread(std::move(run));
}

SdlCuePlayer::SdlCuePlayer(std::chrono::milliseconds idleClose, std::function<void()> alert,
                           std::chrono::milliseconds retryAfter, const ThreadStart &start)
    : audio_(std::make_shared<Audio>(idleClose, retryAfter,
                                     alert ? std::move(alert) : QApplication::beep, &alertContext_))
{
    // A process out of threads or address space plays silent, as one without a device does.
    try {
        thread_ = start([audio = audio_] { audio->run(); });
    } catch (const std::system_error &error) {
        audio_->tellNoDevice(QStringLiteral("no thread to play it on: %1")
                                 .arg(QString::fromLocal8Bit(error.what())));
    }
}

SdlCuePlayer::~SdlCuePlayer()
{
    if (!thread_.joinable())
        return;
    std::unique_lock lock(audio_->mutex);
    audio_->quit = true;
    audio_->alertContext = nullptr;
    audio_->changed.notify_all();
    // The sound thread finishes any cue it is taking up, unless it is waiting on the sound
    // server: then it is left to end on its own, holding its own share of the audio and touching
    // nothing else, so the program's end cannot pull anything from under it.
    audio_->changed.wait(lock, [this] { return !audio_->busy || audio_->waitingOnServer; });
    const bool abandoned = audio_->busy;
    audio_->abandoned = abandoned;
    lock.unlock();
    if (abandoned)
        thread_.detach();
    else
        thread_.join();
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

void SdlCuePlayer::play(const QString &path)
{
    findAndPlay(path, {});
}

void SdlCuePlayer::findAndPlay(const QString &cue, const Locate &locate)
{
    if (!thread_.joinable())
        return;
    const std::lock_guard lock(audio_->mutex);
    audio_->pending = Audio::Pending{cue, locate};
    audio_->changed.notify_all();
}

} // namespace tarvenna
