// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/texts.h"
#include "platform/sound/cueplayer.h"
#include "support/cueplay.h"
#include "support/gamefakes.h"
#include "support/gamesupport.h"
#include "support/gifbuilder.h"
#include "support/payout.h"
#include "support/playerinput.h"
#include "support/residentmemory.h"
#include "support/skinfolder.h"
#include "support/wavbuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

// What a hostile player can put where the game reads its files or types its text, and what each
// must give: the alert for a cue, one error box for a skin picture, never a hang, a stall or
// gigabytes of memory; and the game then plays a normal race.

using namespace tarvenna;
using namespace tarvenna::support;
using namespace std::chrono_literals;

namespace {

const QString CarPicture = QStringLiteral("skins/cars/3.gif");

// Handling any row takes well under a second; the bound only tells a hang from the rest.
constexpr auto HangBound = 60s;
// Peak resident memory a row may add to what the window holds before it. The faults this
// guards against took from 845 MiB to 3 GiB; a skin at its cap takes 256 MiB.
constexpr qint64 MemoryCapKiB = 320 * 1024;
// The boxes' text limit.
constexpr int MaxBoxText = 500;

enum class Hostile {
    Fifo,
    Socket,
    LinkToZero,
    LinkToUrandom,
    Directory,
    DanglingLink,
    LinkLoop,
    Unreadable,
    WavAt1Hz,
    WavOf255Channels,
    WavDeclaring4GiB,
    WavOfAnHourAt8kHz, // 29 MB: over the cue file limit
    WavOfAnHourAt1kHz, // 3.6 MB: under it, so it is read and cut
    SixHugePictures,
    SixPicturesOfAHugeFrame,
    HugeFramesOnATinyScreen,
    TinyFrames,
};

// Ends the run when a row outlasts the bound: a hang would otherwise show only as ctest's
// timeout, naming no row.
class HangWatch {
public:
    explicit HangWatch(QByteArray row)
        : row_(std::move(row)), watcher_([this] {
              std::unique_lock lock(mutex_);
              if (!finished_.wait_for(lock, HangBound, [this] { return done_; })) {
                  std::fprintf(stderr, "HANG: %s still runs after %lld s\n", row_.constData(),
                               qlonglong(HangBound.count()));
                  std::abort();
              }
          })
    {
        clock_.start();
    }
    ~HangWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        watcher_.join();
    }
    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::milliseconds(clock_.elapsed());
    }

private:
    QByteArray row_;
    QElapsedTimer clock_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watcher_;
};

// Every game here plays on the real cue player, with these steps: lane 3 is the fastest.
const std::vector<int> HostileSteps{2, 4, 6, 6, 4, 2};

QString fullPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray shortCue()
{
    return wavFile({}, QByteArray(4410 * 4, '\x10')); // 100 ms of 44.1 kHz stereo
}

// A 4096 × 4096 screen of three frames: 192 MiB composed, a few pixels decoded.
QByteArray hugePicture()
{
    return framesOn(4096, QSize(1, 1), 3);
}

// One frame of 4096 × 4096 on a screen of 16 × 16: all work, almost no memory.
QByteArray aHugeFrame(int frames)
{
    static const QByteArray bytes = framesOn(16, QSize(4096, 4096), 1);
    return frames == 1 ? bytes : framesOn(16, QSize(4096, 4096), frames);
}

QByteArray tinyFrames(int count)
{
    const QByteArray frame = GifBuilder().image(solidImage(QRect(0, 0, 1, 1), 1)).bytes().mid(6);
    return GifBuilder()
        .screen(1, 1, {{0, 0, 0}, {255, 0, 0}})
        .raw(frame.repeated(count))
        .trailer()
        .bytes();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool makeFifo(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// A bound socket's file stays after the socket is closed; opening it fails.
bool makeSocket(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int socketFile = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(socketFile, reinterpret_cast<const sockaddr *>(&address),
                              sizeof address) == 0;
    ::close(socketFile);
    return bound;
#else
    Q_UNUSED(path);
    return false;
#endif
}

#ifdef Q_OS_WIN
// Windows has no permission bits that keep a file from its owner: a file another program holds
// open for itself alone is what the game cannot read there. Held until the row's end.
HANDLE heldAlone = INVALID_HANDLE_VALUE;

bool holdAlone(const QString &path)
{
    heldAlone = CreateFileW(qUtf16Printable(QDir::toNativeSeparators(path)), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return heldAlone != INVALID_HANDLE_VALUE;
}

void letGo()
{
    if (heldAlone != INVALID_HANDLE_VALUE)
        CloseHandle(heldAlone);
    heldAlone = INVALID_HANDLE_VALUE;
}
#endif

// Puts the hostile thing where the game reads path.
bool plant(Hostile hostile, const QString &path)
{
    QFile::remove(path);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    switch (hostile) {
    case Hostile::Fifo:
        return makeFifo(path);
    case Hostile::Socket:
        return makeSocket(path);
    case Hostile::LinkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Hostile::LinkToUrandom:
        return QFile::link(QStringLiteral("/dev/urandom"), path);
    case Hostile::Directory:
        return QDir().mkpath(path);
    case Hostile::DanglingLink:
        return QFile::link(absolute + ".gone", path);
    case Hostile::LinkLoop:
        return QFile::link(absolute, path);
    case Hostile::Unreadable:
#ifdef Q_OS_WIN
        return write(path, shortCue()) && holdAlone(path);
#else
        return write(path, shortCue()) && QFile::setPermissions(path, {}); // never read
#endif
    case Hostile::WavAt1Hz: // 5000 samples, asking to be hours long at the device's rate
        return write(path, wavFile({1, 1, 16}, QByteArray(10000, '\x20')));
    case Hostile::WavOf255Channels:
        return write(path, wavFile({44100, 255, 16}, QByteArray(255 * 2 * 100, '\x20')));
    case Hostile::WavDeclaring4GiB:
        return write(path, wavFile({44100, 2, 16, 0xFFFFFFFF}, QByteArray(4000, '\x20')));
    case Hostile::WavOfAnHourAt8kHz:
        return write(path, wavFile({8000, 1, 8}, QByteArray(8000 * 3600, '\x90')));
    case Hostile::WavOfAnHourAt1kHz:
        return write(path, wavFile({1000, 1, 8}, QByteArray(1000 * 3600, '\x90')));
    case Hostile::SixHugePictures:
        for (int lane = 1; lane <= 6; ++lane) {
            if (!write(QStringLiteral("skins/cars/%1.gif").arg(lane), hugePicture()))
                return false;
        }
        return true;
    case Hostile::SixPicturesOfAHugeFrame:
        for (int lane = 1; lane <= 6; ++lane) {
            if (!write(QStringLiteral("skins/cars/%1.gif").arg(lane), aHugeFrame(1)))
                return false;
        }
        return true;
    case Hostile::HugeFramesOnATinyScreen:
        return write(path, aHugeFrame(3));
    case Hostile::TinyFrames:
        return write(path, tinyFrames(250'000));
    }
    return false;
}

// A short sound for every cue beside the skins of the working folder.
bool addCues()
{
    for (const CueFile &cue : CueTable) {
        if (!QDir().mkpath(QFileInfo(cue.path).path()) || !write(cue.path, shortCue()))
            return false;
    }
    return true;
}

void stake(FakeGame &game, int lane, const QString &stake)
{
    typeOver(stakeBox(game.form, lane)->lineEdit(), stake);
}

void pressStart(FakeGame &game)
{
    QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
}

// Lets the sound thread take up every cue asked for so far, and its alerts ring.
void settleCues(FakeGame &game)
{
    QTRY_VERIFY_WITH_TIMEOUT(game.player->isSettled(),
                             int(std::chrono::milliseconds(HangBound).count()));
    QCoreApplication::processEvents();
}

// Plays the cue or opens the picture that the path names, as a player makes the game do. The
// cues sounded on the way to the cue are good ones: they ring no alert.
void makeTheGameRead(FakeGame &game, const QString &path)
{
    const auto cue = std::find_if(CueTable.begin(), CueTable.end(),
                                  [&](const CueFile &row) { return row.path == path; });
    if (cue == CueTable.end()) {
        QTest::keyClick(control<DropDownBox>(game.form, "ComboBox1"), Qt::Key_Down);
        return;
    }
    playTheCue(game, cue->purpose, [&](Cue played) {
        settleCues(game);
        if (played != cue->purpose) {
            QVERIFY2(game.alerts == 0, cueFile(played).what);
            game.alerts = 0;
        }
    });
}

// Finishes any race on, then plays one with 100 more on lane 3, the fastest, and checks its
// places and what each stake on show at START pays; the credits grow, so races can follow one
// another without end.
void playANormalRace(FakeGame &game)
{
    TForm1 &form = game.form;
    runTicks(game, 1000);
    if (control<QToolButton>(form, "start")->text() == texts::BetsCaption)
        pressStart(game);
    stake(game, 3, "100");
    QList<qint64> stakes;
    for (int lane = 1; lane <= 6; ++lane)
        stakes << stakeBox(form, lane)->currentText().toLongLong(); // "no stake" reads 0
    const qint64 creditsBefore = control<QLabel>(form, "Label1")->text().toLongLong();
    pressStart(game);
    QVERIFY(control<QTimer>(form, "Timer1")->isActive());
    runTicks(game, 1000);
    QVERIFY2(!control<QTimer>(form, "Timer1")->isActive(), "the race never ended");
    QStringList places;
    qint64 winnings = 0;
    for (int lane = 1; lane <= 6; ++lane) {
        places << place(form, lane);
        winnings += expectedPayout(places.last(), stakes[lane - 1]);
    }
    places.sort();
    QCOMPARE(places, (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(control<QLabel>(form, "Label1")->text().toLongLong(), creditsBefore + winnings);
}

qint64 peakGrowthKiB(qint64 residentBefore)
{
    return peakResidentKiB() - residentBefore;
}

} // namespace

class HostileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hostileFilesGiveTheirAlertOrErrorAndTheGameGoesOn_data();
    void hostileFilesGiveTheirAlertOrErrorAndTheGameGoesOn();
    void aHugePasteKeepsEachKeystrokeQuick_data();
    void aHugePasteKeepsEachKeystrokeQuick();
    void memoryOfASkinSwitchedAwayFromIsGivenBack();
    void racesSkinSwitchesAndCuesKeepTheMemoryFlat();

private:
    std::unique_ptr<SkinFolder> folder_; // both skins and the cues: the working folder
};

void HostileTest::init()
{
    folder_ = std::make_unique<SkinFolder>();
    QVERIFY(folder_->isValid());
    QVERIFY(addCues());
}

void HostileTest::cleanup()
{
#ifdef Q_OS_WIN
    letGo();
#endif
    folder_.reset();
}

void HostileTest::hostileFilesGiveTheirAlertOrErrorAndTheGameGoesOn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Hostile>("hostile");
    // "alert", "plays", or the error box's text with %1 for the file's full path.
    QTest::addColumn<QString>("outcome");

    const QString cannotOpen = QStringLiteral("Cannot open file \"%1\". ");
    const QString notRegular = cannotOpen + "Not a regular file";
    const struct {
        const char *name;
        Hostile hostile;
        QString pictureError;
    } anyFile[] = {
        {"FIFO", Hostile::Fifo, notRegular},
        {"socket", Hostile::Socket, cannotOpen + systemReason(ENXIO)},
        {"link to /dev/zero", Hostile::LinkToZero, notRegular},
        {"link to /dev/urandom", Hostile::LinkToUrandom, notRegular},
        {"directory", Hostile::Directory, cannotOpen + systemReason(EISDIR)},
        {"dangling link", Hostile::DanglingLink, cannotOpen + systemReason(ENOENT)},
        {"link loop", Hostile::LinkLoop, cannotOpen + systemReason(ELOOP)},
        {"unreadable", Hostile::Unreadable, cannotOpen + systemReason(EACCES)},
    };
    const struct {
        const char *name;
        Hostile hostile;
        const char *outcome;
    } wavs[] = {
        {"WAV at 1 Hz", Hostile::WavAt1Hz, "alert"},
        {"WAV of 255 channels", Hostile::WavOf255Channels, "alert"},
        {"WAV declaring 4 GiB", Hostile::WavDeclaring4GiB, "alert"},
        {"WAV of an hour at 8 kHz", Hostile::WavOfAnHourAt8kHz, "alert"},
        {"WAV of an hour at 1 kHz, cut", Hostile::WavOfAnHourAt1kHz, "plays"},
    };
    for (const CueFile &cue : CueTable) {
        for (const auto &file : anyFile)
            QTest::addRow("%s: %s", qPrintable(cue.path), file.name)
                << cue.path << file.hostile << "alert";
        for (const auto &wav : wavs)
            QTest::addRow("%s: %s", qPrintable(cue.path), wav.name)
                << cue.path << wav.hostile << wav.outcome;
    }
    for (const auto &file : anyFile) {
        QTest::addRow("%s: %s", qPrintable(CarPicture), file.name)
            << CarPicture << file.hostile << file.pictureError;
    }
    // The first of them fits the cap on its own; the second takes the skin past it.
    QTest::newRow("skins/cars: six pictures of 4096 × 4096")
        << "skins/cars/2.gif" << Hostile::SixHugePictures
        << "Pictures too large together: \"%1\" takes them past 256 MiB";
    // Decoding work: one such picture fits the skin's pixels, the second takes it past them; three
    // such frames in the first lane's picture are more than a picture may decode.
    QTest::newRow("skins/cars: six frames of 4096 × 4096 on tiny screens")
        << "skins/cars/2.gif" << Hostile::SixPicturesOfAHugeFrame
        << "Pictures too large together: \"%1\" takes them past 16 megapixels";
    QTest::newRow("skins/cars/1.gif: three frames of 4096 × 4096 on a 16 × 16 screen")
        << "skins/cars/1.gif" << Hostile::HugeFramesOnATinyScreen
        << "Picture too large: its frames decode more than 16 megapixels\n\"%1\"";
    QTest::addRow("%s: 250,000 frames", qPrintable(CarPicture))
        << CarPicture << Hostile::TinyFrames << "Picture \"%1\" has more than 1000 frames";
}

void HostileTest::hostileFilesGiveTheirAlertOrErrorAndTheGameGoesOn()
{
    QFETCH(QString, path);
    QFETCH(Hostile, hostile);
    QFETCH(QString, outcome);
#ifdef Q_OS_WIN
    if (hostile == Hostile::Fifo || hostile == Hostile::Socket)
        QSKIP("Windows has no FIFOs, and no socket that lies in a folder as a file");
    if (hostile == Hostile::LinkToZero || hostile == Hostile::LinkToUrandom ||
        hostile == Hostile::DanglingLink || hostile == Hostile::LinkLoop)
        QSKIP("Windows has no /dev, and its links are shortcut files, opened as any other");
#endif
    QVERIFY(plant(hostile, path));
    if (hostile == Hostile::Unreadable && QFile(path).open(QIODevice::ReadOnly))
        QSKIP("This user reads files without read permission (root): no way to show it here");

    FakeGame game(HostileSteps, Cues::Played);
    QList<const void *> framesBefore;
    for (int lane = 1; lane <= 6; ++lane)
        framesBefore << runner(game.form, lane)->picture().frames().data();
    resetPeak();
    const qint64 residentBefore = residentKiB();
    {
        HangWatch watch(QTest::currentDataTag());
        makeTheGameRead(game, path);
        QVERIFY2(watch.elapsed() < HangBound, "the row was handled only after the hang bound");
    }
    if (residentMemoryMeasurable()) {
        QVERIFY2(peakGrowthKiB(residentBefore) < MemoryCapKiB,
                 qPrintable(
                     QStringLiteral("the peak grew by %1 KiB").arg(peakGrowthKiB(residentBefore))));
    }

    if (outcome == "alert" || outcome == "plays") {
        QCOMPARE(game.alerts, outcome == "alert" ? 1 : 0);
        QCOMPARE(game.dialogs.errors, QStringList());
    } else {
        QCOMPARE(game.dialogs.errors, QStringList{outcome.arg(fullPath(path))});
        // The field keeps its pictures, and the selector shows its skin again...
        QCOMPARE(control<DropDownBox>(game.form, "ComboBox1")->currentText(), standardSkin());
        QCOMPARE(control<QFrame>(game.form, "Panel1")->x(), 635);
        for (int lane = 1; lane <= 6; ++lane)
            QCOMPARE(runner(game.form, lane)->picture().frames().data(), framesBefore[lane - 1]);
        // ...so that once the file is mended the same key switches at once.
#ifdef Q_OS_WIN
        letGo(); // the program that held it has let it go
#endif
        QVERIFY(QDir("skins/cars").removeRecursively());
        QVERIFY(SkinFolder::fill(folder_->path()));
        QTest::keyClick(control<DropDownBox>(game.form, "ComboBox1"), Qt::Key_Down);
        QCOMPARE(control<QFrame>(game.form, "Panel1")->x(), 620);
        QCOMPARE(game.dialogs.errors.size(), 1);
    }
    playANormalRace(game);
}

void HostileTest::aHugePasteKeepsEachKeystrokeQuick_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QChar>("character");
    QTest::newRow("stake box") << "cbox1" << QChar(u'7');
    QTest::newRow("skin selector") << "ComboBox1" << QChar(u'М');
}

void HostileTest::aHugePasteKeepsEachKeystrokeQuick()
{
    QFETCH(QString, box);
    QFETCH(QChar, character);
    FakeGame game(HostileSteps, Cues::Played);
    QLineEdit *edit = control<QComboBox>(game.form, box)->lineEdit();
    QApplication::clipboard()->setText(QString(100'000, character));

    resetPeak();
    const qint64 residentBefore = residentKiB();
    {
        HangWatch watch(QTest::currentDataTag());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, QString(character));
        QVERIFY2(watch.elapsed() < HangBound, "the keys were handled only after the hang bound");
    }
    if (residentMemoryMeasurable())
        QVERIFY(peakGrowthKiB(residentBefore) < MemoryCapKiB);
    QCOMPARE(edit->text(), QString(MaxBoxText, character));
    QCOMPARE(game.dialogs.errors, QStringList());
    if (box.startsWith(u"cbox"))
        typeOver(edit, "50"); // a stake START takes
    playANormalRace(game);
}

// A skin within the caps that takes some hundred MiB: switching back to the standard skin must
// give that memory back, not keep it for the rest of the run.
void HostileTest::memoryOfASkinSwitchedAwayFromIsGivenBack()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no /proc; the one Wine shows belongs to its Linux side, whose resident "
          "memory does not follow what the Windows heap frees");
#endif
    if (!residentMemoryMeasurable())
        QSKIP("Resident memory cannot be measured here");
    GifBuilder picture;
    picture.screen(1024, 1024, {{0, 0, 0}, {255, 0, 0}});
    const QByteArray frame =
        GifBuilder().image(solidImage(QRect(0, 0, 1024, 1024), 1)).bytes().mid(6);
    picture.raw(frame.repeated(2)).trailer();
    for (int lane = 1; lane <= 6; ++lane)
        QVERIFY(write(QStringLiteral("skins/cars/%1.gif").arg(lane), picture.bytes()));

    FakeGame game(HostileSteps, Cues::Played);
    const qint64 before = residentKiB();
    QTest::keyClick(control<DropDownBox>(game.form, "ComboBox1"), Qt::Key_Down);
    // A skin this big is decoded while the window goes on.
    QTRY_COMPARE_WITH_TIMEOUT(control<QFrame>(game.form, "Panel1")->x(), 620,
                              int(std::chrono::milliseconds(HangBound).count()));
    const qint64 withBigSkin = residentKiB();
    QTest::keyClick(control<DropDownBox>(game.form, "ComboBox1"), Qt::Key_Up);
    QCOMPARE(control<QFrame>(game.form, "Panel1")->x(), 635);
    const qint64 after = residentKiB();
    qInfo("resident: %lld KiB, with the big skin %lld KiB, back on the standard skin %lld KiB",
          before, withBigSkin, after);
    // The six pictures hold 48 MiB of frames, each frame once.
    QVERIFY2(withBigSkin - after > 40 * 1024,
             qPrintable(QStringLiteral("%1 KiB given back").arg(withBigSkin - after)));
    QVERIFY2(after - before < 16 * 1024,
             qPrintable(QStringLiteral("%1 KiB kept").arg(after - before)));
    // Back within a tenth of where the game began, whatever the suite's rows before left.
    QVERIFY2(after * 10 <= before * 11,
             qPrintable(QStringLiteral("%1 KiB kept").arg(after - before)));
    QCOMPARE(game.dialogs.errors, QStringList());
}

// A short round in the suite. By hand, TARVENNA_SOAK_SECONDS=600 QTEST_FUNCTION_TIMEOUT=900000
// make it a ten-minute run; it prints its resident memory and open files at the start and the
// end. Every switch reads six pictures and every race three cues: a file left open on any read
// shows in the count.
void HostileTest::racesSkinSwitchesAndCuesKeepTheMemoryFlat()
{
    const qint64 soakMs = qEnvironmentVariableIntValue("TARVENNA_SOAK_SECONDS") * qint64(1000);
    constexpr int WarmUpRounds = 3;
    constexpr int SuiteRounds = 12;
    FakeGame game(HostileSteps, Cues::Played);
    QElapsedTimer clock;
    clock.start();
    qint64 warm = 0;
    qsizetype warmFiles = 0;
    qint64 highest = 0;
    int round = 0;
    for (; round < SuiteRounds || clock.elapsed() < soakMs; ++round) {
        QTest::keyClick(control<DropDownBox>(game.form, "ComboBox1"), round % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
        playANormalRace(game);             // the stake, start and first-finisher cues
        QCoreApplication::processEvents(); // the cue player's idle timer
        if (round == WarmUpRounds) {
            warm = residentKiB();
            warmFiles = openFileCount();
        }
        highest = std::max(highest, residentKiB());
    }
    const qint64 end = residentKiB();
    const qsizetype endFiles = openFileCount();
    qInfo("%d rounds in %lld s: resident %lld KiB after round %d, at most %lld KiB, %lld KiB at "
          "the end; %lld files open after round %d, %lld at the end",
          round, clock.elapsed() / 1000, warm, WarmUpRounds, highest, end, qlonglong(warmFiles),
          WarmUpRounds, qlonglong(endFiles));
    QCOMPARE(game.dialogs.errors, QStringList());
#ifdef Q_OS_WIN
    QSKIP("The rounds played; but Windows has no /proc, and the one Wine shows is its Linux "
          "side's, whose memory and files come and go with Wine's own work");
#endif
    if (residentMemoryMeasurable())
        QVERIFY2(end - warm < 4096, qPrintable(QStringLiteral("grew by %1 KiB").arg(end - warm)));
    if (openFilesCountable())
        QCOMPARE(endFiles, warmFiles);
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
