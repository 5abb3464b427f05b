// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/datafolders.h"
#include "platform/sound/gamesound.h"
#include "platform/sound/sdlcueplayer.h"
#include "support/wavbuilder.h"

#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include <SDL.h>

using namespace std::chrono_literals;
using tarvenna::SdlCuePlayer;
using tarvenna::support::wavFile;

namespace {

// The cues are written in the format the player asks its device for, so SDL's disk driver
// writes our samples back unchanged and each one tells which cue it came from.
constexpr int Rate = 44100;
constexpr int Channels = 2;
constexpr qint16 Loud = 12000;
constexpr qint16 Quiet = 3000;
// Waits only run to the end when the player is broken.
constexpr int PatienceMs = 20000;

// A square wave of the given level as a 16-bit stereo WAV file.
void writeSquareWave(const QString &path, qint16 level, int milliseconds)
{
    QByteArray samples;
    QDataStream sampleStream(&samples, QIODevice::WriteOnly);
    sampleStream.setByteOrder(QDataStream::LittleEndian);
    const int frames = Rate * milliseconds / 1000;
    for (int frame = 0; frame < frames; ++frame) {
        const qint16 value = (frame / 50) % 2 == 0 ? level : qint16(-level);
        for (int channel = 0; channel < Channels; ++channel)
            sampleStream << value;
    }

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wavFile({Rate, Channels, 16}, samples));
}

// The player's line about a missing device, counted from any thread.
std::atomic<int> noDeviceLines = 0;
QtMessageHandler testLogger = nullptr;

void countNoDeviceLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("No sound device")))
        ++noDeviceLines;
    testLogger(type, context, message);
}

qsizetype sampleCount(int milliseconds)
{
    return qsizetype(Rate) * milliseconds / 1000 * Channels;
}

qsizetype countAtLevel(const QList<qint16> &samples, qint16 level)
{
    return std::count_if(samples.begin(), samples.end(),
                         [level](qint16 sample) { return qAbs(sample) == level; });
}

} // namespace

class CuePlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aCueReachesTheDeviceAsPlayed();
    void eachCueIsLookedForOnTheSoundThreadAtEveryCue();
    void theNextCueCutsOffTheOnePlaying();
    void anHourLongCueIsCutShortAndPlays();
    void anUnplayableCuePlaysNothing_data();
    void anUnplayableCuePlaysNothing();
    void withoutAnAudioDeviceCuesPlayNothing_data();
    void withoutAnAudioDeviceCuesPlayNothing();
    void aFailedOpenWaitsBeforeTryingAgain_data();
    void aFailedOpenWaitsBeforeTryingAgain();
    void aRefusedCueIsRememberedUntilItsFileChanges();
    void cuesCloseTogetherShareOneOpening_data();
    void cuesCloseTogetherShareOneOpening();
    void withoutASoundThreadCuesPlayNothing();
    void theWindowKeepsAnsweringWhileTheSoundServerHangs();
    void theDeviceClosesOnlyOnceTheCueHasPlayedOut();
    void playingACueLeavesTheQuitSignalsToTheGame();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    // What the disk driver has written so far.
    QList<qint16> deviceOutput() const;

    std::unique_ptr<QTemporaryDir> dir_;
};

void CuePlayerTest::initTestCase()
{
    testLogger = qInstallMessageHandler(countNoDeviceLines);
}

void CuePlayerTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Each test's player starts SDL's audio afresh, so these take effect for it.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path("device.raw")));
    qunsetenv("SDL_DISKAUDIODELAY");
}

QList<qint16> CuePlayerTest::deviceOutput() const
{
    QFile file(path("device.raw"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<qint16> samples(bytes.size() / qsizetype(sizeof(qint16)));
    if (!samples.isEmpty())
        std::memcpy(samples.data(), bytes.constData(), size_t(samples.size()) * sizeof(qint16));
    return samples;
}

void CuePlayerTest::aCueReachesTheDeviceAsPlayed()
{
    writeSquareWave(path("loud.wav"), Loud, 300);
    SdlCuePlayer player;
    player.play(path("loud.wav"));

    QTRY_VERIFY_WITH_TIMEOUT(deviceOutput().contains(Loud), PatienceMs);
    QVERIFY(deviceOutput().contains(qint16(-Loud)));
}

// However long the search path, the window's thread looks in none of its folders for a cue: the
// sound thread does, at every cue, so a file the player adds while the game runs, in a folder
// before the game's own, plays from then on.
void CuePlayerTest::eachCueIsLookedForOnTheSoundThreadAtEveryCue()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows SDL's disk device, the stand-in device here, keeps its file from the next "
          "device until it has closed, so the next cue finds no device; a real device has no file");
#endif
    const QDir folders(dir_->path());
    QStringList searchPath;
    for (int folder = 0; folder < 100; ++folder)
        searchPath << folders.filePath(QStringLiteral("system%1").arg(folder));
    const QString players = searchPath[50];
    QVERIFY(folders.mkpath("own/sound"));
    const QString cue = tarvenna::cueFile(tarvenna::Cue::Stake).path;
    writeSquareWave(folders.filePath("own/" + cue), Quiet, 100);
    const tarvenna::DataFolders data(searchPath, folders.filePath("own"));
    std::atomic<int> onTheWindowsThread = 0, looked = 0;
    QThread *const windowThread = QThread::currentThread();
    SdlCuePlayer player;
    tarvenna::GameSound sound(player, [&](const QString &relative) {
        ++looked;
        if (QThread::currentThread() == windowThread)
            ++onTheWindowsThread;
        return data.locate(relative);
    });

    for (int stake = 0; stake < 3; ++stake)
        sound.play(tarvenna::Cue::Stake);
    QCOMPARE(onTheWindowsThread.load(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(player.isSettled(), PatienceMs);
    QVERIFY(looked >
            0); // the last cue at least: a cue asked for meanwhile takes an earlier's place
    QTRY_VERIFY_WITH_TIMEOUT(deviceOutput().contains(Quiet), PatienceMs);
    QCOMPARE(countAtLevel(deviceOutput(), Loud), 0);

    QVERIFY(QDir().mkpath(players + "/sound"));
    writeSquareWave(players + u'/' + cue, Loud, 100);
    sound.play(tarvenna::Cue::Stake);
    QTRY_VERIFY_WITH_TIMEOUT(deviceOutput().contains(Loud), PatienceMs);
    QCOMPARE(onTheWindowsThread.load(), 0);
}

void CuePlayerTest::theNextCueCutsOffTheOnePlaying()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows SDL's disk device, the stand-in device here, keeps its file from the next "
          "device until it has closed, so the next cue finds no device; a real device has no file");
#endif
    const int longCueMs = 10000;
    writeSquareWave(path("long.wav"), Loud, longCueMs);
    writeSquareWave(path("short.wav"), Quiet, 200);
    SdlCuePlayer player;

    player.play(path("long.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(deviceOutput().contains(Loud), PatienceMs);
    player.play(path("short.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(deviceOutput().contains(Quiet), PatienceMs);

    // Only what the device had already taken of the long cue may sound; had it not been cut
    // off, all of it would come before the short one.
    const QList<qint16> output = deviceOutput();
    const QList<qint16> afterShortCueStarts = output.mid(output.indexOf(Quiet));
    QCOMPARE(countAtLevel(afterShortCueStarts, Loud), 0);
    QVERIFY(countAtLevel(output, Loud) < sampleCount(longCueMs));
}

// An hour at 1 kHz fits the cue file limit; only its first 20 s are converted, so it starts at
// once instead of after converting an hour into hundreds of megabytes.
void CuePlayerTest::anHourLongCueIsCutShortAndPlays()
{
#ifdef Q_OS_WIN
    QSKIP("Under Wine SDL's disk device shows this cue only after some 24 s, past this case's "
          "patience; the cue player's cut itself is the same code as on Linux");
#endif
    constexpr int rate = 1000;
    QByteArray second(rate, '\x80');
    for (int sample = 0; sample < rate; ++sample)
        second[sample] = char((sample / 5) % 2 == 0 ? 0xC0 : 0x40); // a square wave of +/-64
    QFile file(path("hour.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wavFile({rate, 1, 8}, second.repeated(3600)));
    file.close();
    SdlCuePlayer player;

    player.play(path("hour.wav"));
    const auto loud = [this] {
        const QList<qint16> output = deviceOutput();
        return std::any_of(output.begin(), output.end(),
                           [](qint16 sample) { return qAbs(sample) > Quiet; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(loud(), PatienceMs);
}

void CuePlayerTest::anUnplayableCuePlaysNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");
    const QByteArray aSecond(Rate * Channels * 2, '\x10');
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not a WAV") << QByteArray("RIFF but no wave in here") << true;
    // Refused from the header: SDL never decodes them.
    QTest::newRow("999 Hz") << wavFile({999, 1, 16}, aSecond) << true;
    QTest::newRow("9 channels") << wavFile({Rate, 9, 16}, aSecond) << true;
    QTest::newRow("no format chunk") << QByteArray("RIFF\x04\0\0\0WAVEdata\0\0\0\0", 20) << true;
}

// Rings the system's alert instead, which the offscreen platform cannot show; what is checked
// is that the call neither throws nor sends anything to the device.
void CuePlayerTest::anUnplayableCuePlaysNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);
    if (exists) {
        QFile file(path("cue.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    int alerts = 0;
    SdlCuePlayer player(0ms, [&alerts] { ++alerts; });

    QVERIFY_THROWS_NO_EXCEPTION(player.play(path("cue.wav")));

    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, PatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isDeviceOpen(), PatienceMs);
    const QList<qint16> output = deviceOutput();
    QCOMPARE(output.size() - output.count(qint16(0)), 0);
}

void CuePlayerTest::withoutAnAudioDeviceCuesPlayNothing_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<bool>("deviceIsAFolder"); // for the disk driver: it cannot write there
    QTest::newRow("no driver") << QByteArray("no-such-driver") << false;
    QTest::newRow("a driver whose device cannot open") << QByteArray("disk") << true;
}

void CuePlayerTest::withoutAnAudioDeviceCuesPlayNothing()
{
    QFETCH(QByteArray, driver);
    QFETCH(bool, deviceIsAFolder);
    qputenv("SDL_AUDIODRIVER", driver);
    if (deviceIsAFolder)
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_->path()));
    writeSquareWave(path("loud.wav"), Loud, 100);
    SdlCuePlayer player;

    QVERIFY_THROWS_NO_EXCEPTION(player.play(path("loud.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isSettled(), PatienceMs);
    QVERIFY(!player.isDeviceOpen());
    // Nothing of SDL's audio stays running, so no driver thread wakes for a device never had.
    QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0));
    QVERIFY_THROWS_NO_EXCEPTION(player.play(path("loud.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isSettled(), PatienceMs);
}

void CuePlayerTest::aFailedOpenWaitsBeforeTryingAgain_data()
{
    QTest::addColumn<int>("retryAfterMs");
    QTest::addColumn<bool>("deviceComesBack");
    QTest::addColumn<bool>("opensAgain");
    QTest::newRow("retrying at once, the device back") << 0 << true << true;
    QTest::newRow("retrying at once, the device still broken") << 0 << false << false;
    QTest::newRow("backing off, the device back") << 3600000 << true << false;
}

// A sound server that failed is not asked again at once: with one that takes half a minute to
// fail, every cue would keep the sound thread waiting that long again. The player says once,
// however often it fails, that there is no device.
void CuePlayerTest::aFailedOpenWaitsBeforeTryingAgain()
{
    QFETCH(int, retryAfterMs);
    QFETCH(bool, deviceComesBack);
    QFETCH(bool, opensAgain);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_->path())); // a folder: cannot open
    writeSquareWave(path("loud.wav"), Loud, 100);
    noDeviceLines = 0;
    SdlCuePlayer player(5s, {}, std::chrono::milliseconds(retryAfterMs));
    player.play(path("loud.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(player.isSettled(), PatienceMs);
    QVERIFY(!player.isDeviceOpen());

    if (deviceComesBack)
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path("device.raw")));
    player.play(path("loud.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(player.isSettled(), PatienceMs);
    QCOMPARE(player.isDeviceOpen(), opensAgain);
    QCOMPARE(noDeviceLines.load(), 1);
}

// A cue refused is not read and decoded again on every keystroke; a new file of that name is.
void CuePlayerTest::aRefusedCueIsRememberedUntilItsFileChanges()
{
    const QByteArray samples = QByteArray(Rate * Channels * 2 / 10, '\x20'); // 100 ms
    const auto writeCue = [this, &samples](quint32 rate, const QDateTime &modified) {
        QFile file(path("cue.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(wavFile({rate, Channels, 16}, samples));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    int alerts = 0;
    SdlCuePlayer player(5s, [&alerts] { ++alerts; });

    writeCue(999, written);
    player.play(path("cue.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, PatienceMs);
    writeCue(Rate, written); // as large and as old as the refused one: taken for it
    player.play(path("cue.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 2, PatienceMs);
    writeCue(Rate, written.addSecs(1));
    player.play(path("cue.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(deviceOutput().contains(qint16(0x2020)), PatienceMs);
    QVERIFY(player.isSettled());
    QCoreApplication::processEvents();
    QCOMPARE(alerts, 2);
}

void CuePlayerTest::cuesCloseTogetherShareOneOpening_data()
{
    QTest::addColumn<int>("firstCueMs");
    QTest::addColumn<int>("idleCloseMs");
    QTest::addColumn<QByteArray>("deviceDelayMs"); // the disk device's pause between buffers
    QTest::addColumn<int>("silenceMs");            // of silence on the device before the next cue
    QTest::newRow("a race's cues") << 100 << 5000 << QByteArray() << 0;
    // The disk device, pausing 5 ms for each 23 ms of samples, plays the cue out at most 4.6 times
    // faster than it lasts: the idle time counted from the queueing would close it once 4.6 s of
    // silence had followed at most, while counted from the cue's end it stays open for 21 s.
    QTest::newRow("a cue longer than the idle time, the next once it has played out")
        << 20000 << 1000 << QByteArray("5") << 6000;
}

// A race's cues come seconds apart: the device stays open between them rather than being opened
// again for each, for the idle time after the one before has played out. The disk device starts
// its file afresh on every opening, so the first cue is still in it only if the device stayed open.
void CuePlayerTest::cuesCloseTogetherShareOneOpening()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows SDL's disk device, the stand-in device here, keeps its file from the next "
          "device until it has closed, so the next cue finds no device; a real device has no file");
#endif
    QFETCH(int, firstCueMs);
    QFETCH(int, idleCloseMs);
    QFETCH(QByteArray, deviceDelayMs);
    QFETCH(int, silenceMs);
    if (!deviceDelayMs.isEmpty())
        qputenv("SDL_DISKAUDIODELAY", deviceDelayMs);
    const int cueMs = 100;
    writeSquareWave(path("loud.wav"), Loud, firstCueMs);
    writeSquareWave(path("quiet.wav"), Quiet, cueMs);
    SdlCuePlayer player{std::chrono::milliseconds(idleCloseMs)};

    player.play(path("loud.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(countAtLevel(deviceOutput(), Loud), sampleCount(firstCueMs),
                              PatienceMs);
    const qint64 playedOutBytes = qint64(sampleCount(firstCueMs + silenceMs)) * 2;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path("device.raw")).size() >= playedOutBytes, PatienceMs);
    player.play(path("quiet.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(countAtLevel(deviceOutput(), Quiet), sampleCount(cueMs), PatienceMs);
    QCOMPARE(countAtLevel(deviceOutput(), Loud), sampleCount(firstCueMs));
}

// A process out of threads or address space cannot start the sound thread: the game plays on
// silent, as without a device, and says so once.
void CuePlayerTest::withoutASoundThreadCuesPlayNothing()
{
    writeSquareWave(path("loud.wav"), Loud, 100);
    noDeviceLines = 0;
    const auto noThread = [](const std::function<void()> &) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    {
        std::optional<SdlCuePlayer> player;
        QVERIFY_THROWS_NO_EXCEPTION(player.emplace(5s, std::function<void()>{}, 30s, noThread));
        QVERIFY_THROWS_NO_EXCEPTION(player->play(path("loud.wav")));
        QVERIFY(player->isSettled());
        QVERIFY(!player->isDeviceOpen());
    }
    QCOMPARE(noDeviceLines.load(), 1);
    QVERIFY(deviceOutput().isEmpty());
}

// Guards both ways: a device left open keeps SDL's thread waking for nothing, and one closed
// as soon as the queue is handed over would swallow the end of the cue.
void CuePlayerTest::theDeviceClosesOnlyOnceTheCueHasPlayedOut()
{
    const int cueMs = 100;
    writeSquareWave(path("loud.wav"), Loud, cueMs);
    SdlCuePlayer player(0ms);

    player.play(path("loud.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(player.isDeviceOpen(), PatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isDeviceOpen(), PatienceMs);
    QCOMPARE(countAtLevel(deviceOutput(), Loud), sampleCount(cueMs));
    // SDL's audio stops with the device, and with it any thread of its driver's.
    QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), Uint32(0));

    player.play(path("loud.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(player.isDeviceOpen(), PatienceMs);
}

// SDL's audio starts its events, which take any quit signal still at its default for a quit event
// that the game never reads: the game would then stay deaf to being asked to quit.
void CuePlayerTest::playingACueLeavesTheQuitSignalsToTheGame()
{
    writeSquareWave(path("loud.wav"), Loud, 100);
    std::map<int, void (*)(int)> testHandlers; // put back afterwards
    for (const int quitSignal : {SIGINT, SIGTERM})
        testHandlers[quitSignal] = std::signal(quitSignal, SIG_DFL);
    SdlCuePlayer player;
    player.play(path("loud.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(player.isDeviceOpen(), PatienceMs);

    for (const auto &[quitSignal, handler] : testHandlers)
        QVERIFY2(std::signal(quitSignal, handler) == SIG_DFL, "SDL took the signal over");
}

namespace {

const QString WindowBesideAHungServer = QStringLiteral("--window-beside-a-hung-server");
// The window's ticks that must pass while the sound thread is still waiting for the server.
constexpr int TicksWhileHung = 50;
// How long the child's end may take once it quits, its sound thread still waiting on the server.
constexpr int EndMs = 3000;

// The child's side: a window thread that plays a cue on each of its first ticks and counts its
// ticks, with the sound server hung. Prints what it saw: its ticks, and whether the sound thread
// was still busy with the cues when the last of them came.
int windowBesideAHungServer(const QString &cue)
{
    SdlCuePlayer player;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    tick.callOnTimeout([&] {
        if (++ticks <= 5)
            player.play(cue);
        if (ticks == TicksWhileHung) {
            std::printf("%d %s\n", ticks, player.isSettled() ? "settled" : "busy");
            std::fflush(stdout); // the moment the end begins, for the parent to time it
            QCoreApplication::quit();
        }
    });
    tick.start();
    QTimer::singleShot(PatienceMs, [] { QCoreApplication::exit(1); }); // a hang, caught
    return QCoreApplication::exec();
}

} // namespace

// A sound server that accepts and never answers keeps SDL waiting half a minute. The window's
// thread must go on answering meanwhile: a child process plays cues against such a server, and
// its timer must keep firing while SDL still waits. Its end must not wait on the stuck sound
// thread either: the child ends within seconds of quitting, not the half minute SDL waits. It
// runs in a process of its own, since no later test should share that thread.
void CuePlayerTest::theWindowKeepsAnsweringWhileTheSoundServerHangs()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no PulseAudio server to hang: its sound goes through WASAPI");
#endif
    QLocalServer server; // accepts, and never says a word
    QVERIFY(server.listen(path("pulse")));
    writeSquareWave(path("loud.wav"), Loud, 100);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SDL_AUDIODRIVER", "pulseaudio");
    environment.insert("PULSE_SERVER", "unix:" + path("pulse"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {WindowBesideAHungServer, path("loud.wav")});

    QVERIFY(child.waitForReadyRead(PatienceMs));
    QElapsedTimer ending;
    ending.start();
    // The end takes milliseconds once the child quits; seconds allow for a loaded machine.
    QVERIFY2(child.waitForFinished(EndMs), "the end waited on the sound server");
    qInfo("The child ended %lld ms after quitting", static_cast<long long>(ending.elapsed()));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray::number(TicksWhileHung) + " busy");
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == WindowBesideAHungServer)
        return windowBesideAHungServer(app.arguments().value(2));
    CuePlayerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cueplayer.moc"
