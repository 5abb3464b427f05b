// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#include "platform/files/datafolders.h"
#include "platform/files/regularfile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tarvenna;
using namespace std::chrono_literals;

namespace {

// A desktop bus that goes as far into the handshake as its manner lets it, on a thread of its own,
// since trying it blocks: over a socket file, in the abstract socket space or over TCP.
class FakeBus : public QThread {
public:
    enum class Manner {
        Silent,                    // accepts, and never says a word
        Rejecting,                 // answers any authentication with a mechanism we lack
        SilentAfterAuthenticating, // lets us in, then never answers Hello
        HangingUpAfterAuthenticating,
        Welcoming, // the whole handshake, up to the reply to Hello
    };
    enum class Transport { Path, Abstract, Tcp };

    FakeBus(Manner manner, Transport transport, const QString &path)
        : manner_(manner), transport_(transport), path_(path)
    {
        start();
        while (!listening_ && !failed_)
            QThread::yieldCurrentThread();
    }
    ~FakeBus() override
    {
        stop_ = true;
        wait();
    }
    bool isListening() const { return listening_; }
    // As a D-Bus address entry.
    QString address() const
    {
        switch (transport_) {
        case Transport::Path:
            return "unix:path=" + escaped(path_);
        case Transport::Abstract:
            return "unix:abstract=" + escaped(path_);
        case Transport::Tcp:
            return QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(port_.load());
        }
        return {};
    }
    int connections() const { return connections_; }

private:
    static QString escaped(const QString &value)
    {
        return QString::fromLatin1(value.toUtf8().toPercentEncoding("/"));
    }

    void run() override
    {
        if (transport_ == Transport::Tcp) {
            QTcpServer server;
            if (server.listen(QHostAddress::LocalHost))
                port_ = server.serverPort();
            serve(server);
        } else {
            QLocalServer server;
            if (transport_ == Transport::Abstract)
                server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
            server.listen(path_);
            serve(server);
        }
    }

    template <typename Server>
    void serve(Server &server)
    {
        if (!server.isListening()) {
            failed_ = true;
            return;
        }
        listening_ = true;
        std::vector<QIODevice *> kept; // owned by the server; open until it goes
        while (!stop_) {
            if (!server.waitForNewConnection(20))
                continue;
            QIODevice *client = server.nextPendingConnection();
            ++connections_;
            if (answer(*client))
                kept.push_back(client);
        }
    }

    // Talks as the manner says; returns whether the connection is to be kept open unanswered.
    bool answer(QIODevice &client)
    {
        if (manner_ == Manner::Silent)
            return true;
        QByteArray received;
        const QDeadlineTimer patience(5000);
        const auto receive = [&] {
            client.waitForReadyRead(20);
            received += client.readAll();
            return !stop_ && !patience.hasExpired();
        };
        const auto send = [&](const QByteArray &bytes) {
            client.write(bytes);
            client.waitForBytesWritten(5000);
        };
        for (;;) {
            const qsizetype end = received.indexOf("\r\n");
            if (end < 0) {
                if (!receive())
                    return false;
                continue;
            }
            const QByteArray line = received.left(end);
            received.remove(0, end + 2);
            if (line.startsWith(QByteArray("\0AUTH", 5))) {
                // As a bus reads it: the zero byte, then the user's number in hexadecimal.
                static const QRegularExpression external(
                    QStringLiteral("^\\x{0}AUTH EXTERNAL ([0-9a-f]{2})+$"));
                send(!external.match(QString::fromLatin1(line)).hasMatch() ? "ERROR\r\n"
                     : manner_ == Manner::Rejecting                        ? "REJECTED EXTERNAL\r\n"
                                                    : "OK 0123456789abcdef0123456789abcdef\r\n");
                if (manner_ == Manner::HangingUpAfterAuthenticating)
                    return false;
            } else if (line == "BEGIN") {
                break;
            }
        }
        if (manner_ == Manner::SilentAfterAuthenticating)
            return true;
        while (received.size() < 16) // the Hello call's header
            if (!receive())
                return false;
        if (received.startsWith("l\1\0\1")) // a method call, little-endian
            send(helloReply());
        return false;
    }

    // Welcome: the reply to serial 1, with the connection's unique name.
    static QByteArray helloReply()
    {
        return QByteArray("l\2\0\1" // method return
                          "\x09\0\0\0"
                          "\x02\0\0\0" // body length, serial
                          "\x0f\0\0\0" // header fields' length
                          "\x05\x01u\0"
                          "\x01\0\0\0" // reply serial: 1
                          "\x08\x01g\0"
                          "\x01s\0"
                          "\0" // signature "s", padding
                          "\x04\0\0\0"
                          ":1.1\0", // the name
                          41);
    }

    Manner manner_;
    Transport transport_;
    QString path_;
    std::atomic<quint16> port_ = 0;
    std::atomic<int> connections_ = 0;
    std::atomic<bool> listening_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> stop_ = false;
};

} // namespace

Q_DECLARE_METATYPE(FakeBus::Transport)

namespace {

std::optional<QByteArray> savedVariable(const QByteArray &name)
{
    if (!qEnvironmentVariableIsSet(name.constData()))
        return std::nullopt;
    return qgetenv(name.constData());
}

void restoreVariable(const QByteArray &name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name.constData(), *value);
    else
        qunsetenv(name.constData());
}

} // namespace

// Where the game finds its skins and cues: laid out in a scratch folder as a player's folder, a
// home, system data folders, a build's game folder and an installed tree.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theSearchPathFollowsTheFreedesktopRules_data();
    void theSearchPathFollowsTheFreedesktopRules();
    void eachThingComesFromTheFirstFolderHoldingIt_data();
    void eachThingComesFromTheFirstFolderHoldingIt();

    void aPathIsSpelledBackAsTheSystemSpellsIt_data();
    void aPathIsSpelledBackAsTheSystemSpellsIt();
    void aWorkingFolderWhoseNameIsNotUtf8IsLookedIn();

    void qtsOwnTextsFollowTheLocale();

    void aBusThatNeverAnswersIsLeftOut_data();
    void aBusThatNeverAnswersIsLeftOut();
    void twoSilentBusesAreLeftOutTogether();
    void theWindowAppearsBesideABusThatFallsSilent_data();
    void theWindowAppearsBesideABusThatFallsSilent();

private:
    QTemporaryDir scratch_;
};

void StartupTest::init()
{
    QVERIFY(scratch_.isValid());
}

// By the system's own spelling of its path, as some names made here have no other.
void StartupTest::cleanup()
{
    const std::filesystem::path scratch(systemPath(scratch_.path()).toStdString());
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
    std::filesystem::create_directory(scratch, error);
}

namespace {

QHash<QString, QString> environmentOf(const QStringList &settings)
{
    QHash<QString, QString> environment;
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
}

std::function<QString(const QString &)> variablesOf(const QHash<QString, QString> &environment)
{
    return [environment](const QString &name) { return environment.value(name); };
}

// A file or folder under the system's own spelling of its path, for names Qt cannot spell:
// "x (fifo)" makes a FIFO, "x -> target" a link, "x (file)", "*.gif" and "*.wav" a file, any
// other a folder.
bool make(const QByteArray &path)
{
    namespace fs = std::filesystem;
    const auto native = [](const QByteArray &bytes) { return fs::path(bytes.toStdString()); };
    std::error_code error;
    if (path.endsWith(" (fifo)")) {
#ifdef Q_OS_UNIX
        const QByteArray fifo = path.chopped(7);
        fs::create_directories(native(fifo).parent_path(), error);
        return ::mkfifo(fifo.constData(), 0600) == 0;
#else
        return false;
#endif
    }
    if (const qsizetype arrow = path.indexOf(" -> "); arrow >= 0) {
        const fs::path link = native(path.left(arrow));
        fs::create_directories(link.parent_path(), error);
        fs::create_symlink(native(path.mid(arrow + 4)), link, error);
        return !error;
    }
    const bool file = path.endsWith(" (file)") || path.endsWith(".gif") || path.endsWith(".wav");
    const fs::path made = native(path.endsWith(" (file)") ? path.chopped(7) : path);
    fs::create_directories(file ? made.parent_path() : made, error);
    if (file)
        std::ofstream(made).put('x');
    return fs::exists(made, error);
}

} // namespace

void StartupTest::theSearchPathFollowsTheFreedesktopRules_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("ownFolder");
    QTest::addColumn<QStringList>("expected"); // after the working folder, /work

    const QString own = "/opt/game";
    const QStringList system{"/usr/local/share/tarvenna", "/usr/share/tarvenna"};
    QTest::newRow("the defaults") << QStringList{"HOME=/home/p"} << own
                                  << QStringList{"/home/p/.local/share/tarvenna"} + system + QStringList{own};
    QTest::newRow("empty variables take the defaults")
        << QStringList{"HOME=/home/p", "XDG_DATA_HOME=", "XDG_DATA_DIRS="} << own
        << QStringList{"/home/p/.local/share/tarvenna"} + system + QStringList{own};
    QTest::newRow("the player's and the system's folders set")
        << QStringList{"HOME=/home/p", "XDG_DATA_HOME=/data/", "XDG_DATA_DIRS=/a:/b/c/"} << own
        << QStringList{"/data/tarvenna", "/a/tarvenna", "/b/c/tarvenna", own};
    QTest::newRow("relative folders are ignored")
        << QStringList{"HOME=/home/p", "XDG_DATA_HOME=data", "XDG_DATA_DIRS=share::/a"} << own
        << QStringList{"/a/tarvenna", own};
    QTest::newRow("no home") << QStringList{} << own << system + QStringList{own};
    QTest::newRow("the player's data folder is one folder, whatever its name")
        << QStringList{"HOME=/home/p", "XDG_DATA_HOME=/da:ta", "XDG_DATA_DIRS=/a"} << own
        << QStringList{"/da:ta/tarvenna", "/a/tarvenna", own};
    QTest::newRow("the installed folder among the system's, looked in once")
        << QStringList{"HOME=/home/p", "XDG_DATA_DIRS=/usr/share:/opt/share"}
        << "/usr/share/tarvenna"
        << QStringList{"/home/p/.local/share/tarvenna", "/usr/share/tarvenna",
                       "/opt/share/tarvenna"};
}

void StartupTest::theSearchPathFollowsTheFreedesktopRules()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, ownFolder);
    QFETCH(QStringList, expected);
    const DataFolders folders = DataFolders::freedesktop("/work",
                                                         variablesOf(environmentOf(environment)),
                                                         ownFolder);
    QCOMPARE(folders.searchPath(), QStringList{"/work"} + expected);
}

void StartupTest::eachThingComesFromTheFirstFolderHoldingIt_data()
{
    QTest::addColumn<QStringList>("made");        // in the scratch folder; *.gif and *.wav are files
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("environment"); // @ stands for the scratch folder
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("expected");        // in the scratch folder

    // The player starts the game in "player"; the home is "home", the system's data "system".
    const QStringList installed{"usr/bin", "usr/share/tarvenna/skins/Default/1.gif",
                                "usr/share/tarvenna/skins/cars/1.gif",
                                "usr/share/tarvenna/sound/beg.wav"};
    const QStringList build{"build/game/skins/Default/1.gif", "build/game/sound/beg.wav"};
    const QStringList none;
    const QString cars = "skins/cars", cue = "sound/beg.wav";

    QTest::newRow("installed, started elsewhere")
        << installed << "usr/bin" << none << cars << "usr/share/tarvenna/skins/cars";
    QTest::newRow("installed, the cue") << installed << "usr/bin" << none << cue
                                        << "usr/share/tarvenna/sound/beg.wav";
    QTest::newRow("the build's game folder, started elsewhere")
        << build << "build/game" << none << "skins/Default" << "build/game/skins/Default";
    QTest::newRow("the player's own cars in the working folder")
        << installed + QStringList{"player/skins/cars/1.gif"} << "usr/bin" << none << cars
        << "player/skins/cars";
    QTest::newRow("the player's own cue in the working folder")
        << installed + QStringList{"player/sound/beg.wav"} << "usr/bin" << none << cue
        << "player/sound/beg.wav";
    QTest::newRow("a sound folder alone does not hide the skins")
        << installed + QStringList{"player/sound/beg.wav"} << "usr/bin" << none << cars
        << "usr/share/tarvenna/skins/cars";
    QTest::newRow("a skins folder alone does not hide the cues")
        << installed + QStringList{"player/skins/cars/1.gif"} << "usr/bin" << none << cue
        << "usr/share/tarvenna/sound/beg.wav";
    QTest::newRow("a cue from the first folder holding its file, not its folder")
        << installed + QStringList{"player/sound/aplod.wav"} << "usr/bin" << none << cue
        << "usr/share/tarvenna/sound/beg.wav";
    QTest::newRow("a skin in ~/.local/share/tarvenna")
        << installed + QStringList{"home/.local/share/tarvenna/skins/cars/1.gif"} << "usr/bin"
        << none << cars << "home/.local/share/tarvenna/skins/cars";
    QTest::newRow("a skin in XDG_DATA_HOME")
        << installed + QStringList{"data/tarvenna/skins/cars/1.gif",
                                   "home/.local/share/tarvenna/skins/cars/1.gif"}
        << "usr/bin" << QStringList{"XDG_DATA_HOME=@/data"} << cars << "data/tarvenna/skins/cars";
    QTest::newRow("a cue in a system data folder")
        << installed + QStringList{"system/tarvenna/sound/beg.wav"} << "usr/bin" << none << cue
        << "system/tarvenna/sound/beg.wav";
    QTest::newRow("in both places, the working folder first")
        << installed + QStringList{"player/skins/cars/1.gif",
                                   "home/.local/share/tarvenna/skins/cars/1.gif"}
        << "usr/bin" << none << cars << "player/skins/cars";
    QTest::newRow("in both places, the player's data before the system's")
        << installed + QStringList{"home/.local/share/tarvenna/sound/beg.wav",
                                   "system/tarvenna/sound/beg.wav"}
        << "usr/bin" << none << cue << "home/.local/share/tarvenna/sound/beg.wav";
    QTest::newRow("a skin is taken whole, however few its pictures")
        << installed + QStringList{"home/.local/share/tarvenna/skins/cars/6.gif"} << "usr/bin"
        << none << cars << "home/.local/share/tarvenna/skins/cars";
    QTest::newRow("a skin in a data home with a colon in its name")
        << installed + QStringList{"da:ta/tarvenna/skins/cars/1.gif"} << "usr/bin"
        << QStringList{"XDG_DATA_HOME=@/da:ta"} << cars << "da:ta/tarvenna/skins/cars";
    // What an uninstall leaves in /usr/local, the skins' folders emptied, hides no skin of the
    // package's: "Машинки" once failed on the missing /usr/local/share/tarvenna/skins/cars/1.gif.
    QTest::newRow("an uninstall's emptied skin folders")
        << installed + QStringList{"local/tarvenna/skins/cars", "local/tarvenna/skins/Default",
                                   "local/tarvenna/sound"}
        << "usr/bin" << QStringList{"XDG_DATA_DIRS=@/local:@/usr/share"} << cars
        << "usr/share/tarvenna/skins/cars";
    QTest::newRow("a skin folder holding nothing but folders")
        << installed + QStringList{"player/skins/cars/old/1.gif"} << "usr/bin" << none << cars
        << "usr/share/tarvenna/skins/cars";
    // What a player leaves by that name that is not a folder hides no skin: the search goes on.
    for (const char *other : {"player/skins/cars (fifo)", "player/skins/cars -> /dev/zero",
                              "player/skins/cars (file)", "player/skins/cars -> gone"})
        QTest::addRow("not a folder: %s", other)
            << installed + QStringList{QString::fromUtf8(other)} << "usr/bin" << none << cars
            << "usr/share/tarvenna/skins/cars";
    // Nor does anything by a cue's name that is not a file hide the game's cue.
    for (const char *other : {"player/sound/beg.wav/1.gif", "player/sound/beg.wav (fifo)"})
        QTest::addRow("not a file: %s", other)
            << installed + QStringList{QString::fromUtf8(other)} << "usr/bin" << none << cue
            << "usr/share/tarvenna/sound/beg.wav";
    // Names that are not UTF-8, spelled as the game spells them (see pathFromSystem).
    const QString notUtf8 = pathFromSystem("caf\xe9 \xff");
    QTest::newRow("a skin in a data home whose name is not UTF-8")
        << installed + QStringList{notUtf8 + "/tarvenna/skins/cars/1.gif"} << "usr/bin"
        << QStringList{"XDG_DATA_HOME=@/" + notUtf8} << cars << notUtf8 + "/tarvenna/skins/cars";
    QTest::newRow("a cue in a system data folder whose name is not UTF-8")
        << installed + QStringList{notUtf8 + "/tarvenna/sound/beg.wav"} << "usr/bin"
        << QStringList{"XDG_DATA_DIRS=@/" + notUtf8} << cue << notUtf8 + "/tarvenna/sound/beg.wav";
    QTest::newRow("nowhere: where it belongs in the installed folder")
        << QStringList{"usr/bin", "player"} << "usr/bin" << none << cars
        << "usr/share/tarvenna/skins/cars";
    QTest::newRow("nowhere: where it belongs in the build's folder")
        << QStringList{"build/game/sound/bdz.wav", "player"} << "build/game" << none << cue
        << "build/game/sound/beg.wav";
}

void StartupTest::eachThingComesFromTheFirstFolderHoldingIt()
{
    QFETCH(QStringList, made);
    QFETCH(QString, programFolder);
    QFETCH(QStringList, environment);
    QFETCH(QString, thing);
    QFETCH(QString, expected);
    const QDir root(scratch_.path());
    for (const QString &path : made + QStringList{"player"})
        QVERIFY2(make(systemPath(root.filePath(path))), qPrintable(path));
    QHash<QString, QString> settings = environmentOf(environment);
    for (const QString &key : settings.keys())
        settings.insert(key, settings.value(key).replace("@", root.path()));
    settings.insert("HOME", root.filePath("home"));
    if (!settings.contains("XDG_DATA_DIRS"))
        settings.insert("XDG_DATA_DIRS", root.filePath("system"));

    const DataFolders folders = DataFolders::freedesktop(
        root.filePath("player"), variablesOf(settings),
        gameDataFolder(root.filePath(programFolder), "../share/tarvenna"));

    QCOMPARE(folders.locate(thing), root.filePath(expected));
}

void StartupTest::aPathIsSpelledBackAsTheSystemSpellsIt_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("ASCII") << QByteArray("/usr/share/tarvenna");
    QTest::newRow("UTF-8") << QByteArray("/home/\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0/\xf0\x9f\x90\x8e");
    QTest::newRow("Latin-1") << QByteArray("/home/caf\xe9");
    QTest::newRow("a lone continuation byte") << QByteArray("/a\x80"
                                                            "b");
    QTest::newRow("a sequence cut short") << QByteArray("/a\xe2\x82");
    QTest::newRow("an overlong slash") << QByteArray("/a\xc0\xaf"
                                                     "b");
    QTest::newRow("a surrogate spelled in UTF-8") << QByteArray("/a\xed\xb3\xa9");
    QTest::newRow("past Unicode") << QByteArray("/a\xf4\x90\x80\x80");
    QTest::newRow("UTF-8 beside bytes") << QByteArray("/\xff\xd0\xb8\xfe/\xf0\x9f\x90\x8e\xe9");
}

// Every name the system gives is opened again by the same name, text or not: the folders the
// game is started in or told of are read through this spelling.
void StartupTest::aPathIsSpelledBackAsTheSystemSpellsIt()
{
    QFETCH(QByteArray, path);
    const QString spelled = pathFromSystem(path);
    QCOMPARE(systemPath(spelled), path);
    if (QUtf8StringView(path).isValidUtf8())
        QCOMPARE(spelled, QString::fromUtf8(path));
    else
        QVERIFY(spelled != QString::fromUtf8(path)); // where Qt's own spelling loses the name
    qputenv("TARVENNA_TEST_FOLDER", path);
    const QString read = pathVariable("TARVENNA_TEST_FOLDER");
    qunsetenv("TARVENNA_TEST_FOLDER");
    QCOMPARE(read, spelled);
}

void StartupTest::aWorkingFolderWhoseNameIsNotUtf8IsLookedIn()
{
#ifndef Q_OS_UNIX
    QSKIP("Names of folders are text there");
#else
    const QByteArray folder = systemPath(scratch_.path()) + "/caf\xe9";
    QVERIFY(make(folder + "/skins/cars/1.gif"));
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(folder.toStdString());
    const QString working = workingFolder();
    std::filesystem::current_path(started);
    QCOMPARE(systemPath(working), folder);
    const DataFolders folders({working}, scratch_.filePath("own"));
    QCOMPARE(systemPath(folders.locate("skins/cars")), folder + "/skins/cars");
#endif
}

// Qt's texts, such as a text box's context menu, follow the locale once the game installs Qt's
// translations (Debian's qt6-translations-l10n); without them they stay English.
void StartupTest::qtsOwnTextsFollowTheLocale()
{
    const QString english = QLineEdit::tr("&Undo");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const bool installed = installQtTranslations(*qApp);
    QLocale::setDefault(QLocale::system());
    QVERIFY2(installed, "no Qt translations for Russian: is qt6-translations-l10n installed?");
    QCOMPARE(QLineEdit::tr("&Undo"), QStringLiteral("&Отменить действие"));
    QCOMPARE(english, QStringLiteral("&Undo"));
}

void StartupTest::aBusThatNeverAnswersIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("variable");
    // {name} stands for the address of the fake bus of that name, {scratch} for the scratch
    // folder, {closed port} for a TCP port nothing listens on.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("leftOut");
    for (const QByteArray variable : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        const auto row = [&](const char *name, const char *address, bool leftOut) {
            QTest::addRow("%s: %s", variable.constData(), name) << variable << address << leftOut;
        };
        row("silent", "{silent}", true);
        row("silent, with a guid", "{silent},guid=0123456789abcdef0123456789abcdef", true);
        row("silent, abstract", "{silent abstract}", true);
        row("silent, over TCP", "{silent tcp}", true);
        row("silent, in a folder whose name is escaped", "unix:path={scratch}/a%2cb%20c/silent",
            true);
        row("answering with other ways in", "{rejecting}", false);
        row("gone, then silent", "unix:path={scratch}/gone;{silent}", true);
        row("answering, then silent", "{rejecting};{silent}", false);
        row("gone", "unix:path={scratch}/gone", false); // Qt gives up on it at once
        row("gone over TCP, then silent", "tcp:host=127.0.0.1,port={closed port};{silent}", true);
        row("over another transport, then silent", "nonce-tcp:host=127.0.0.1,port=1;{silent}",
            false);
        row("lets in, then silent", "{quiet}", true);
        row("lets in, then silent, abstract", "{quiet abstract}", true);
        row("lets in, then silent, over TCP", "{quiet tcp}", true);
        row("lets in, then silent, over TCP by name and family",
            "tcp:host=localhost,port={quiet tcp port},family=ipv4", true);
        row("lets in, then hangs up", "{hanging up}", true);
        row("welcoming", "{welcoming}", false);
        row("welcoming, abstract", "{welcoming abstract}", false);
        row("welcoming, over TCP", "{welcoming tcp}", false);
        row("welcoming, then lets in and falls silent", "{welcoming};{quiet}", false);
        row("gone, then lets in and falls silent", "unix:path={scratch}/gone;{quiet}", true);
    }
}

// A bus that accepts and never answers, or lets us in and never answers Hello, would keep Qt
// waiting before the window appears, and the accessibility bridge aborts when it gives up; the
// game starts without it instead. Only that bus's variable goes.
void StartupTest::aBusThatNeverAnswersIsLeftOut()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, address);
    QFETCH(bool, leftOut);
    using Manner = FakeBus::Manner;
    using Transport = FakeBus::Transport;
    QVERIFY(QDir(scratch_.path()).mkdir(QStringLiteral("a,b c")));
    const auto path = [this](const char *name) {
        return scratch_.filePath(QString::fromUtf8(name));
    };
    std::map<QString, std::unique_ptr<FakeBus>> buses;
    const auto bus = [&](const char *name, Manner manner, Transport transport) {
        buses[QString::fromUtf8(name)] = std::make_unique<FakeBus>(manner, transport, path(name));
    };
    bus("silent", Manner::Silent, Transport::Path);
    bus("silent abstract", Manner::Silent, Transport::Abstract);
    bus("silent tcp", Manner::Silent, Transport::Tcp);
    bus("a,b c/silent", Manner::Silent, Transport::Path);
    bus("rejecting", Manner::Rejecting, Transport::Path);
    bus("quiet", Manner::SilentAfterAuthenticating, Transport::Path);
    bus("quiet abstract", Manner::SilentAfterAuthenticating, Transport::Abstract);
    bus("quiet tcp", Manner::SilentAfterAuthenticating, Transport::Tcp);
    bus("hanging up", Manner::HangingUpAfterAuthenticating, Transport::Path);
    bus("welcoming", Manner::Welcoming, Transport::Path);
    bus("welcoming abstract", Manner::Welcoming, Transport::Abstract);
    bus("welcoming tcp", Manner::Welcoming, Transport::Tcp);
    for (const auto &[name, fake] : buses) {
        QVERIFY2(fake->isListening(), qPrintable(name));
        address.replace('{' + name + '}', fake->address());
    }
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    const QString quietPort = buses.at("quiet tcp")->address().section('=', -1);
    address.replace("{closed port}", closedPort)
        .replace("{quiet tcp port}", quietPort)
        .replace("{scratch}", scratch_.path().toUtf8().toPercentEncoding("/"));
    const QByteArray otherVariable = variable == "DBUS_SESSION_BUS_ADDRESS"
                                         ? "AT_SPI_BUS_ADDRESS"
                                         : "DBUS_SESSION_BUS_ADDRESS";
    const std::optional<QByteArray> saved[] = {savedVariable(variable), savedVariable(otherVariable)};
    qputenv(variable, address.toUtf8());
    qunsetenv(otherVariable);

    // A bus that answers does so at once; one that does not is given a fraction of a second.
    const QStringList result = leaveOutSilentBuses(leftOut ? 200ms : 10s);
    const bool set = qEnvironmentVariableIsSet(variable.constData());
    restoreVariable(variable, saved[0]);
    restoreVariable(otherVariable, saved[1]);

    QCOMPARE(result, leftOut ? QStringList{QString::fromLatin1(variable)} : QStringList{});
    QCOMPARE(set, !leftOut);
}

void StartupTest::twoSilentBusesAreLeftOutTogether()
{
    const FakeBus session(FakeBus::Manner::SilentAfterAuthenticating, FakeBus::Transport::Path,
                          scratch_.filePath(QStringLiteral("session")));
    const FakeBus accessibility(FakeBus::Manner::Silent, FakeBus::Transport::Tcp, {});
    QVERIFY(session.isListening() && accessibility.isListening());
    const std::optional<QByteArray> saved[] = {savedVariable("DBUS_SESSION_BUS_ADDRESS"),
                                               savedVariable("AT_SPI_BUS_ADDRESS")};
    qputenv("DBUS_SESSION_BUS_ADDRESS", session.address().toUtf8());
    qputenv("AT_SPI_BUS_ADDRESS", accessibility.address().toUtf8());

    const QStringList result = leaveOutSilentBuses(200ms);
    const bool set = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
                     qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
    restoreVariable("DBUS_SESSION_BUS_ADDRESS", saved[0]);
    restoreVariable("AT_SPI_BUS_ADDRESS", saved[1]);

    QCOMPARE(result, (QStringList{"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}));
    QVERIFY(!set);
}

void StartupTest::theWindowAppearsBesideABusThatFallsSilent_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<FakeBus::Transport>("transport");
    for (const QByteArray variable : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        QTest::addRow("%s, local", variable.constData()) << variable << FakeBus::Transport::Path;
        QTest::addRow("%s, TCP", variable.constData()) << variable << FakeBus::Transport::Tcp;
    }
}

// The game itself on a display of its own, told of a bus that lets it in and never answers
// Hello: libdbus would hold the window back for 25 s, and the accessibility bridge then aborts.
// The window appears, and the game never comes back to that bus, so nothing is left to wait on it.
void StartupTest::theWindowAppearsBesideABusThatFallsSilent()
{
    QFETCH(QByteArray, variable);
    QFETCH(FakeBus::Transport, transport);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("No Xvfb for the game's window (scripts/deps.sh installs it)");
    QProcess display;
    display.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QVERIFY(display.waitForReadyRead(30000)); // its number, once it takes clients
    const QString displayName = ':' + QString::fromLatin1(display.readLine().trimmed());
    const FakeBus bus(FakeBus::Manner::SilentAfterAuthenticating, transport,
                      scratch_.filePath(QStringLiteral("bus")));
    QVERIFY(bus.isListening());

    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.insert(QString::fromLatin1(variable), bus.address());
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The X server's events as Qt reads them: an Expose is the window on the screen.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.qpa.events.debug=true"));
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.setWorkingDirectory(scratch_.path());
    game.start(QStringLiteral(TARVENNA_PROGRAM), QStringList{});
    QByteArray said;
    while (!said.contains("XCB_EXPOSE") && game.waitForReadyRead(20000))
        said += game.readAll();
    const bool running = game.state() == QProcess::Running;
    game.kill();
    game.waitForFinished();
    display.kill();
    display.waitForFinished();

    QVERIFY2(said.contains("XCB_EXPOSE"), said.right(2000).constData());
    QVERIFY(running);
    QVERIFY2(said.contains("No answer within 1000 ms from the bus named in " + variable),
             said.left(2000).constData());
    QCOMPARE(bus.connections(), 1); // the start-up's try, and never again
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
