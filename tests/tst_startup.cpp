// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#include "platform/files/datafolders.h"
#include "platform/files/regularfile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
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

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace tarvenna;
using namespace std::chrono_literals;

namespace {

// A desktop bus that goes as far into the handshake as its manner lets it, on a thread of its own,
// since joining it blocks: over a socket file, in the abstract socket space, over TCP, or over TCP
// behind a nonce file.
class FakeBus : public QThread {
public:
    // How it takes the authentication.
    enum class Door {
        Silent,        // accepts, and never says a word
        External,      // lets us in as the user we are
        AnonymousOnly, // refuses EXTERNAL, lets us in anonymously
        Rejecting,     // refuses every way in
        DataForever,   // answers every line with DATA, which libdbus answers in turn
    };
    // What it does once it has let us in.
    enum class Hello {
        Unanswered,   // reads Hello and never answers it
        HangingUp,    // hangs up as soon as it has let us in
        Welcoming,    // the reply to Hello, with the connection's unique name
        OtherSerial,  // a reply to a call we never made, then nothing
        Error,        // an error for an answer
        WelcomesOnce, // welcomes the first connection, and leaves every later Hello unanswered
    };
    enum class Transport { Path, Abstract, Tcp, NonceTcp };

    FakeBus(Door door, Hello hello, Transport transport, const QString &path)
        : door_(door), hello_(hello), transport_(transport), path_(path)
    {
        if (transport_ == Transport::NonceTcp) {
            QFile nonce(path_ + ".nonce");
            if (nonce.open(QIODevice::WriteOnly) && nonce.write(Nonce) == Nonce.size())
                nonce_ = Nonce;
        }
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
        case Transport::NonceTcp:
            return QStringLiteral("nonce-tcp:host=127.0.0.1,port=%1,noncefile=%2")
                .arg(port_.load())
                .arg(escaped(path_ + ".nonce"));
        }
        return {};
    }
    quint16 port() const { return port_; }
    int connections() const { return connections_; }

private:
    static inline const QByteArray Nonce = "0123456789abcdef"; // as long as a nonce is

    // In a D-Bus address a comma starts the next key and a semicolon the next address, so such
    // bytes in a path must be written as %XX. The slash is left as it is: "/a,b c/silent" becomes
    // "/a%2Cb%20c/silent".
    static QString escaped(const QString &value)
    {
        return QString::fromLatin1(value.toUtf8().toPercentEncoding("/"));
    }

    void run() override
    {
        if (transport_ == Transport::Tcp || transport_ == Transport::NonceTcp) {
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
        if (!server.isListening() || (transport_ == Transport::NonceTcp && nonce_.isEmpty())) {
            failed_ = true;
            return;
        }
        listening_ = true;
        std::vector<QIODevice *> kept; // owned by the server; open until it goes
        while (!stop_) {
            if (!server.waitForNewConnection(20))
                continue;
            QIODevice *client = server.nextPendingConnection();
            if (answer(*client, ++connections_ == 1))
                kept.push_back(client);
        }
    }

    // Talks as the manner says; returns whether the connection is to be kept open unanswered.
    bool answer(QIODevice &client, bool first)
    {
        if (door_ == Door::Silent)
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
        if (transport_ == Transport::NonceTcp) {
            while (received.size() < nonce_.size())
                if (!receive())
                    return false;
            if (!received.startsWith(nonce_))
                return false;
            received.remove(0, nonce_.size());
        }
        for (;;) {
            const qsizetype end = received.indexOf("\r\n");
            if (end < 0) {
                if (!receive())
                    return false;
                continue;
            }
            const QByteArray line = received.left(end);
            received.remove(0, end + 2);
            if (door_ == Door::DataForever) {
                send("DATA\r\n");
            } else if (line.startsWith(QByteArray("\0AUTH", 5)) || line.startsWith("AUTH")) {
                // As a bus reads it: the zero byte first, then the user's number in hexadecimal.
                static const QRegularExpression external(
                    QStringLiteral("^\\x{0}AUTH EXTERNAL ([0-9a-f]{2})+$"));
                static const QRegularExpression anonymous(
                    QStringLiteral("^\\x{0}?AUTH ANONYMOUS( ([0-9a-f]{2})*)?$"));
                const QString text = QString::fromLatin1(line);
                const bool lettingIn = door_ == Door::External ? external.match(text).hasMatch()
                                       : door_ == Door::AnonymousOnly
                                           ? anonymous.match(text).hasMatch()
                                           : false;
                send(lettingIn                      ? "OK 0123456789abcdef0123456789abcdef\r\n"
                     : door_ == Door::AnonymousOnly ? "REJECTED ANONYMOUS\r\n"
                                                    : "REJECTED EXTERNAL\r\n");
                if (lettingIn && hello_ == Hello::HangingUp) {
                    client.close();
                    return false;
                }
            } else if (line == "NEGOTIATE_UNIX_FD") {
                send("ERROR\r\n"); // no descriptors passed here
            } else if (line == "BEGIN") {
                break;
            } else {
                send("ERROR\r\n");
            }
        }
        while (received.size() < 16) // the Hello call's header
            if (!receive())
                return false;
        if (!received.startsWith("l\1\0\1")) // a method call, little-endian, serial 1
            return false;
        switch (hello_) {
        case Hello::Welcoming:
            send(helloReply(1, false));
            return false;
        case Hello::WelcomesOnce:
            if (first)
                send(helloReply(1, false));
            return !first;
        case Hello::OtherSerial:
            send(helloReply(2, false));
            return true;
        case Hello::Error:
            send(helloReply(1, true));
            return false;
        case Hello::Unanswered:
        case Hello::HangingUp:
            return true;
        }
        return false;
    }

    // A reply to the call of that serial: Hello's, with the connection's unique name, or an
    // error with its name.
    static QByteArray helloReply(char replySerial, bool error)
    {
        if (error)
            return QByteArray("l\3\0\1"    // error
                              "\0\0\0\0"   // no body
                              "\x02\0\0\0" // serial
                              "\x30\0\0\0" // header fields' length
                              "\x05\x01u\0"
                              "\0\0\0\0" // reply serial, set below
                              "\x04\x01s\0"
                              "\x1f\0\0\0"
                              "org.freedesktop.DBus.Error.Nope", // its name, 31 letters
                              64)
                .replace(20, 1, QByteArray(1, replySerial));
        return QByteArray("l\2\0\1" // method return
                          "\x09\0\0\0"
                          "\x02\0\0\0" // body length, serial
                          "\x0f\0\0\0" // header fields' length
                          "\x05\x01u\0"
                          "\0\0\0\0" // reply serial, set below
                          "\x08\x01g\0"
                          "\x01s\0"
                          "\0" // signature "s", padding
                          "\x04\0\0\0"
                          ":1.1\0", // the name
                          41)
            .replace(20, 1, QByteArray(1, replySerial));
    }

    Door door_;
    Hello hello_;
    Transport transport_;
    QString path_;
    QByteArray nonce_;
    // Stays 0 for the local transports and until a TCP server listens.
    std::atomic<quint16> port_ = 0;
    std::atomic<int> connections_ = 0;
    std::atomic<bool> listening_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> stop_ = false;
};

// A local socket whose queue of connections waiting to be taken is full: a client's connection
// waits there until the bus takes one, which it never does.
class FullQueue {
public:
    explicit FullQueue(const QString &path) : path_(path)
    {
#ifdef Q_OS_UNIX
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (listener_ < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const auto *to = reinterpret_cast<const sockaddr *>(&address);
        if (bind(listener_, to, sizeof address) != 0 || listen(listener_, 0) != 0)
            return;
        while (!full_ && waiting_.size() < 64) {
            const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (client < 0)
                return;
            waiting_.push_back(client);
            full_ = ::connect(client, to, sizeof address) != 0 && errno == EAGAIN;
        }
#endif
    }
    ~FullQueue()
    {
#ifdef Q_OS_UNIX
        for (const int client : waiting_)
            close(client);
        if (listener_ >= 0)
            close(listener_);
#endif
    }
    FullQueue(const FullQueue &) = delete;
    FullQueue &operator=(const FullQueue &) = delete;

    bool isFull() const
    {
        return full_;
    }
    QString address() const
    {
        return "unix:path=" + QString::fromLatin1(path_.toUtf8().toPercentEncoding("/"));
    }

private:
    QString path_;
    int listener_ = -1;
    std::vector<int> waiting_;
    bool full_ = false;
};

// The fake buses a bus address names, each as {name}, and {name port} for its TCP port, made in
// the scratch folder; {full queue} names a FullQueue there, {scratch} the folder itself and
// {closed port} a TCP port nothing listens on.
class FakeBuses {
public:
    using Door = FakeBus::Door;
    using Hello = FakeBus::Hello;
    using Transport = FakeBus::Transport;

    FakeBuses(const QString &address, const QTemporaryDir &scratch) : address_(address)
    {
        struct Kind {
            const char *name;
            Door door;
            Hello hello;
            Transport transport;
        };
        static const Kind kinds[] = {
            {"silent", Door::Silent, Hello::Unanswered, Transport::Path},
            {"silent abstract", Door::Silent, Hello::Unanswered, Transport::Abstract},
            {"silent tcp", Door::Silent, Hello::Unanswered, Transport::Tcp},
            {"silent nonce tcp", Door::Silent, Hello::Unanswered, Transport::NonceTcp},
            {"a,b c/silent", Door::Silent, Hello::Unanswered, Transport::Path},
            {"rejecting", Door::Rejecting, Hello::Welcoming, Transport::Path},
            {"data", Door::DataForever, Hello::Welcoming, Transport::Path},
            {"quiet", Door::External, Hello::Unanswered, Transport::Path},
            {"quiet abstract", Door::External, Hello::Unanswered, Transport::Abstract},
            {"quiet tcp", Door::External, Hello::Unanswered, Transport::Tcp},
            {"quiet nonce tcp", Door::External, Hello::Unanswered, Transport::NonceTcp},
            {"anonymous quiet", Door::AnonymousOnly, Hello::Unanswered, Transport::Path},
            {"other serial", Door::External, Hello::OtherSerial, Transport::Path},
            {"other serial tcp", Door::External, Hello::OtherSerial, Transport::Tcp},
            {"hanging up", Door::External, Hello::HangingUp, Transport::Path},
            {"error", Door::External, Hello::Error, Transport::Path},
            {"welcoming", Door::External, Hello::Welcoming, Transport::Path},
            {"welcoming abstract", Door::External, Hello::Welcoming, Transport::Abstract},
            {"welcoming tcp", Door::External, Hello::Welcoming, Transport::Tcp},
            {"welcoming nonce tcp", Door::External, Hello::Welcoming, Transport::NonceTcp},
            {"anonymous welcoming", Door::AnonymousOnly, Hello::Welcoming, Transport::Path},
            {"welcomes once", Door::External, Hello::WelcomesOnce, Transport::Path},
            {"welcomes once tcp", Door::External, Hello::WelcomesOnce, Transport::Tcp},
        };
        QDir(scratch.path()).mkdir(QStringLiteral("a,b c"));
        for (const Kind &kind : kinds) {
            const QString name = QString::fromUtf8(kind.name);
            if (address.contains('{' + name + '}') || address.contains('{' + name + " port}"))
                buses_[name] = std::make_unique<FakeBus>(kind.door, kind.hello, kind.transport,
                                                         scratch.filePath(name));
        }
        if (address.contains(QStringLiteral("{full queue}")))
            fullQueue_ = std::make_unique<FullQueue>(scratch.filePath(QStringLiteral("full")));
        for (const auto &[name, bus] : buses_)
            address_.replace('{' + name + '}', bus->address())
                .replace('{' + name + " port}", QString::number(bus->port()));
        if (fullQueue_)
            address_.replace(QStringLiteral("{full queue}"), fullQueue_->address());
        QTcpServer closed;
        if (closed.listen(QHostAddress::LocalHost))
            address_.replace(QStringLiteral("{closed port}"), QString::number(closed.serverPort()));
        address_.replace(QStringLiteral("{scratch}"),
                         QString::fromLatin1(scratch.path().toUtf8().toPercentEncoding("/")));
    }

    // Whether every bus named listens, and the address names nothing else.
    bool areReady() const
    {
        return std::all_of(buses_.begin(), buses_.end(),
                           [](const auto &bus) { return bus.second->isListening(); }) &&
               (!fullQueue_ || fullQueue_->isFull()) && !address_.contains('{');
    }
    QString address() const { return address_; }
    // Connections the buses took, all together.
    int connections() const
    {
        int connections = 0;
        for (const auto &[name, bus] : buses_)
            connections += bus->connections();
        return connections;
    }

private:
    QString address_;
    std::map<QString, std::unique_ptr<FakeBus>> buses_;
    std::unique_ptr<FullQueue> fullQueue_;
};

#ifdef Q_OS_LINUX
// The programs this process started that still run, by name, as Linux lists each thread's
// children.
QStringList runningChildren()
{
    QStringList running;
    for (const QFileInfo &thread :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(thread.filePath() + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            QFile stat("/proc/" + child.trimmed() + "/stat");
            if (child.trimmed().isEmpty() || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ...": a child that ended and waits to be reaped is no longer
            // running.
            const QByteArray line = stat.readAll();
            const qsizetype nameEnd = line.lastIndexOf(')');
            if (nameEnd > 0 && line.mid(nameEnd + 2, 1) != "Z")
                running << QString::fromLocal8Bit(
                    line.mid(line.indexOf('(') + 1, nameEnd - line.indexOf('(') - 1));
        }
    }
    return running;
}
#endif

} // namespace

#ifdef Q_OS_UNIX
// A host name the resolver never answers for, as when the name server is out of reach: libdbus
// resolves a TCP bus's host on the thread that joins it, through getaddrinfo, which this test
// program takes the place of.
static constexpr char UnansweredHost[] = "unanswered.invalid";

extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints,
                           addrinfo **result)
{
    if (node && std::strcmp(node, UnansweredHost) == 0)
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    using Resolve = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto resolve = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return resolve(node, service, hints, result);
}
#endif

namespace {

// Keeps apart a variable that is not set and one set to nothing, which qgetenv() alone does not:
// both come back as empty bytes. restoreVariable() can then put back exactly what was there.
std::optional<QByteArray> savedVariable(const QByteArray &name)
{
    if (!qEnvironmentVariableIsSet(name.constData()))
        return std::nullopt;
    return qgetenv(name.constData());
}

// The other half of savedVariable(): no value means that the variable was not set, so it is
// removed rather than left empty.
void restoreVariable(const QByteArray &name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name.constData(), *value);
    else
        qunsetenv(name.constData());
}

// The game on a virtual display of its own, told of one bus, until its window is on the screen
// or patience runs out, and then for as long again as it is to be watched; then ended.
struct GameOnADisplay {
    GameOnADisplay(const QByteArray &variable, const QString &address, const QString &folder,
                   int patienceMs, int watchedMs = 0)
    {
        QProcess display;
        display.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                      {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!display.waitForReadyRead(30000)) // its number, once it takes clients
            return;
        QProcess game;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        // Set in this process by the start-up's own tests; the game is to set it itself.
        environment.remove(QStringLiteral("DBUS_FATAL_WARNINGS"));
        environment.insert(QString::fromLatin1(variable), address);
        environment.insert(QStringLiteral("DISPLAY"),
                           ':' + QString::fromLatin1(display.readLine().trimmed()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The X server's events as Qt reads them: an Expose is the window on the screen.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("qt.qpa.events.debug=true"));
        game.setProcessEnvironment(environment);
        game.setProcessChannelMode(QProcess::MergedChannels);
        game.setWorkingDirectory(folder);
        const QDeadlineTimer patience(patienceMs);
        game.start(QStringLiteral(TARVENNA_PROGRAM), QStringList{});
        while (!said.contains("XCB_EXPOSE") && game.waitForReadyRead(int(patience.remainingTime())))
            said += game.readAll();
        if (said.contains("XCB_EXPOSE"))
            game.waitForFinished(watchedMs);
        said += game.readAll();
        running = game.state() == QProcess::Running;
        game.kill();
        game.waitForFinished();
        display.kill();
        display.waitForFinished();
    }

    QByteArray said; // all it said
    bool running = false;
};

} // namespace

// Where the game finds its skins and cues: laid out in a scratch folder as a player's folder, a
// home, system data folders, a build's game folder and an installed tree.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each row of data, not just around each test, so a
    // row starts with an empty scratch folder.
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
    void theWindowAppearsBesideABusThatFallsSilentAfterTheStartUp();

private:
    // Made once with the test object, so its path stays the same from row to row; cleanup()
    // empties it by removing and remaking the folder.
    QTemporaryDir scratch_;
};

// A failure here keeps the row from running, so the tests can build paths in the folder without
// checking it again.
void StartupTest::init()
{
    QVERIFY(scratch_.isValid());
}

// By the system's own spelling of its path, as some names made here have no other.
void StartupTest::cleanup()
{
    const std::filesystem::path scratch(systemPath(scratch_.path()).toStdString());
    // The overloads that take an error code are used so that a failure does not throw out of a
    // slot called by Qt.
    std::error_code error;
    // Removes links themselves and not what they point to, which matters here: one row makes a
    // link to /dev/zero.
    std::filesystem::remove_all(scratch, error);
    // remove_all() took the folder away along with what was in it, and the next row expects it to
    // exist.
    std::filesystem::create_directory(scratch, error);
}

namespace {

// Splits at the first equals sign and keeps later ones in the value. "XDG_DATA_DIRS=" gives an
// entry with an empty value; of two settings of one name the last wins.
QHash<QString, QString> environmentOf(const QStringList &settings)
{
    QHash<QString, QString> environment;
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
}

// Stands in for the process's environment, so the search rules are tested without touching the
// real one. The hash is copied into the function, which may outlive the caller's, and a name that
// is not there gives a null string.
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
        // The suffix with its leading space is seven characters, here and for " (file)" below.
        const QByteArray fifo = path.chopped(7);
        // An error here is not looked at, since mkfifo() fails in its turn when the parent folder
        // is missing.
        fs::create_directories(native(fifo).parent_path(), error);
        return ::mkfifo(fifo.constData(), 0600) == 0;
#else
        return false;
#endif
    }
    // The target is stored as written and need not exist: "player/skins/cars -> gone" makes a
    // dangling link on purpose. Success is therefore told by the error code, as fs::exists()
    // follows links and would call this one absent.
    if (const qsizetype arrow = path.indexOf(" -> "); arrow >= 0) {
        const fs::path link = native(path.left(arrow));
        fs::create_directories(link.parent_path(), error);
        fs::create_symlink(native(path.mid(arrow + 4)), link, error);
        return !error;
    }
    // The end of the whole path decides, so "player/sound/beg.wav/1.gif" makes beg.wav a folder
    // with a file in it.
    const bool file = path.endsWith(" (file)") || path.endsWith(".gif") || path.endsWith(".wav");
    const fs::path made = native(path.endsWith(" (file)") ? path.chopped(7) : path);
    fs::create_directories(file ? made.parent_path() : made, error);
    // One byte is enough, as these tests look for files and do not read them. A stream that could
    // not be opened shows up in the check for existence below.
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
                                  << QStringList{"/home/p/.local/share/tarvenna"} + system +
                                         QStringList{own};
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
    // The folders named in these rows need not exist: the search path is compared as a list of
    // names, order included.
    const DataFolders folders = DataFolders::freedesktop("/work",
                                                         variablesOf(environmentOf(environment)),
                                                         ownFolder);
    QCOMPARE(folders.searchPath(), QStringList{"/work"} + expected);
}

void StartupTest::eachThingComesFromTheFirstFolderHoldingIt_data()
{
    QTest::addColumn<QStringList>("made"); // in the scratch folder; *.gif and *.wav are files
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("environment"); // @ stands for the scratch folder
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("expected"); // in the scratch folder

    // The player starts the game in "player"; the home is "home", the system's data "system".
    QStringList installed{"usr/bin", "usr/share/tarvenna/skins/Default/1.gif",
                          "usr/share/tarvenna/sound/beg.wav"};
    for (int lane = 1; lane <= 6; ++lane)
        installed << QStringLiteral("usr/share/tarvenna/skins/cars/%1.gif").arg(lane);
    const QStringList build{"build/game/skins/Default/1.gif", "build/game/sound/beg.wav"};
    const QStringList none;
    const QString cars = "skins/cars", cue = "sound/beg.wav";

    QTest::newRow("installed, started elsewhere")
        << installed << "usr/bin" << none << cars << "usr/share/tarvenna/skins/cars";
    QTest::newRow("installed, the cue")
        << installed << "usr/bin" << none << cue << "usr/share/tarvenna/sound/beg.wav";
    QTest::newRow("the build's game folder, started elsewhere")
        << build << "build/game" << none << "skins/Default"
        << "build/game/skins/Default";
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
        << installed +
               QStringList{"player/skins/cars/1.gif", "home/.local/share/tarvenna/skins/cars/1.gif"}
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
    QTest::newRow("a skin folder holding none of the skin's pictures")
        << installed + QStringList{"player/skins/cars/runner.gif", "player/skins/cars/beg.wav"}
        << "usr/bin" << none << cars << "usr/share/tarvenna/skins/cars";
    QTest::newRow("a skin folder holding one of its pictures is the player's skin")
        << installed + QStringList{"player/skins/cars/runner.gif", "player/skins/cars/3.gif"}
        << "usr/bin" << none << cars << "player/skins/cars";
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
#ifdef Q_OS_WIN
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    if (row.contains("(fifo)") || row.contains(" -> "))
        QSKIP("Windows has no FIFOs, and its links are shortcut files that Windows opens as files");
    if (row.contains("not UTF-8"))
        QSKIP("Windows names files in UTF-16 text, never in bytes that are not text");
#endif
    QFETCH(QStringList, made);
    QFETCH(QString, programFolder);
    QFETCH(QStringList, environment);
#ifdef Q_OS_WIN
    if (row.contains("system data folder") || !environment.filter("XDG_DATA_DIRS=").isEmpty())
        QSKIP("XDG_DATA_DIRS is a Linux list; on Windows the game looks in %APPDATA% instead");
#endif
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
    // The last name lies beyond the 16-bit range, so a QString holds it as a surrogate pair.
    QTest::newRow("UTF-8") << QByteArray("/home/\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0/\xf0\x9f\x90\x8e");
    QTest::newRow("Latin-1") << QByteArray("/home/caf\xe9");
    // The literal is split because a hexadecimal escape takes as many digits as follow, and the b
    // would be read as part of it.
    QTest::newRow("a lone continuation byte") << QByteArray("/a\x80"
                                                            "b");
    QTest::newRow("a sequence cut short") << QByteArray("/a\xe2\x82");
    // A lax decoder would read C0 AF as a slash and so change which folder the path names.
    QTest::newRow("an overlong slash") << QByteArray("/a\xc0\xaf"
                                                     "b");
    // ED B3 A9 works out to the code DCE9, a lone surrogate, which valid UTF-8 may not hold. It
    // has to come back as these three bytes.
    QTest::newRow("a surrogate spelled in UTF-8") << QByteArray("/a\xed\xb3\xa9");
    // F4 90 80 80 works out to 110000, one past the last code point, 10FFFF.
    QTest::newRow("past Unicode") << QByteArray("/a\xf4\x90\x80\x80");
    QTest::newRow("UTF-8 beside bytes") << QByteArray("/\xff\xd0\xb8\xfe/\xf0\x9f\x90\x8e\xe9");
}

// Every name the system gives is opened again by the same name, text or not: the folders the
// game is started in or told of are read through this spelling.
void StartupTest::aPathIsSpelledBackAsTheSystemSpellsIt()
{
    QFETCH(QByteArray, path);
#ifdef Q_OS_WIN
    if (QTest::currentDataTag() != QByteArrayLiteral("ASCII"))
        QSKIP("Windows spells names in UTF-16 text, not in bytes that may not be text");
#endif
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
    // Built from bytes, since the single byte E9 is not valid UTF-8 and would be lost in an
    // ordinary QString.
    const QByteArray folder = systemPath(scratch_.path()) + "/caf\xe9";
    QVERIFY(make(folder + "/skins/cars/1.gif"));
    // The working folder belongs to the whole process, so it is put back before the first
    // comparison. A failure returns early and would leave the later tests in a folder that
    // cleanup() removes.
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
    // Read before the translations go in. The last comparison shows it was the English source
    // text, so the Russian one can only have come from the installation.
    const QString english = QLineEdit::tr("&Undo");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const bool installed = installQtTranslations(*qApp);
    // The default locale is put back before the result is checked, so a failure does not leave
    // Russian set for the tests that follow.
    QLocale::setDefault(QLocale::system());
    QVERIFY2(installed, "no Qt translations for Russian: is qt6-translations-l10n installed?");
    QCOMPARE(QLineEdit::tr("&Undo"), QStringLiteral("&Отменить действие"));
    QCOMPARE(english, QStringLiteral("&Undo"));
}

void StartupTest::aBusThatNeverAnswersIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("variable");
    // As FakeBuses reads it.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("leftOut");
    for (const QByteArray variable : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        const auto row = [&](const char *name, const char *address, bool leftOut) {
            QTest::addRow("%s: %s", variable.constData(), name) << variable << address << leftOut;
        };
        // Where libdbus would wait on the bus, for ever or for 25 s.
        row("silent", "{silent}", true);
        row("silent, with a guid", "{silent},guid=0123456789abcdef0123456789abcdef", true);
        row("silent, abstract", "{silent abstract}", true);
        row("silent, over TCP", "{silent tcp}", true);
        row("silent, over TCP with a nonce", "{silent nonce tcp}", true);
        row("silent, in a folder whose name is escaped", "{a,b c/silent}", true);
        row("silent, its queue of connections full", "{full queue}", true);
        row("over TCP, by a name the resolver never answers for",
            "tcp:host=unanswered.invalid,port=1", true);
        row("through a program that never says a word", "unixexec:path=/bin/sleep,argv1=60", true);
        row("gone, then silent", "unix:path={scratch}/gone;{silent}", true);
        row("gone over TCP, then silent", "tcp:host=127.0.0.1,port={closed port};{silent}", true);
        row("over TCP with a nonce it cannot read, then silent",
            "nonce-tcp:host=127.0.0.1,port=1;{silent}", true);
        row("of a kind libdbus does not know, then silent", "nosuch:;{silent}", true);
        row("answers every line with DATA", "{data}", true);
        row("lets in, then silent", "{quiet}", true);
        row("lets in, then silent, abstract", "{quiet abstract}", true);
        row("lets in, then silent, over TCP", "{quiet tcp}", true);
        row("lets in, then silent, over TCP by name and family",
            "tcp:host=localhost,port={quiet tcp port},family=ipv4", true);
        row("lets in, then silent, over TCP with a nonce", "{quiet nonce tcp}", true);
        row("lets in only anonymously, then silent", "{anonymous quiet}", true);
        row("answers Hello as another call", "{other serial}", true);
        row("answers Hello as another call, over TCP", "{other serial tcp}", true);
        row("gone, then lets in and falls silent", "unix:path={scratch}/gone;{quiet}", true);
        // Where libdbus joins the bus, or gives up on it at once, and so does Qt.
        row("welcoming", "{welcoming}", false);
        row("welcoming, abstract", "{welcoming abstract}", false);
        row("welcoming, over TCP", "{welcoming tcp}", false);
        row("welcoming, over TCP with a nonce", "{welcoming nonce tcp}", false);
        row("welcoming only anonymously", "{anonymous welcoming}", false);
        row("welcoming, then lets in and falls silent", "{welcoming};{quiet}", false);
        row("answers Hello with an error", "{error}", false);
        row("answering with other ways in", "{rejecting}", false);
        row("answering, then silent", "{rejecting};{silent}", false);
        row("lets in, then hangs up", "{hanging up}", false);
        row("gone", "unix:path={scratch}/gone", false);
        row("gone over TCP", "tcp:host=127.0.0.1,port={closed port}", false);
        row("through a program that ends at once", "unixexec:path=/bin/true", false);
        row("autolaunched, with no display", "autolaunch:", false);
        // Address forms only a bus listens on, or that are not of this system.
        row("a folder to listen in", "unix:dir={scratch}", false);
        row("a temporary folder to listen in", "unix:tmpdir={scratch}", false);
        row("the runtime folder to listen in", "unix:runtime=yes", false);
        row("handed over by systemd", "systemd:", false);
        row("from launchd", "launchd:env=DBUS_LAUNCHD_SESSION_BUS_SOCKET", false);
        row("empty", "", false);
    }
}

// A bus that libdbus would wait on, for ever or for 25 s, would keep Qt waiting before the window
// appears, and the accessibility bridge aborts when it gives up; the game starts without it
// instead, within its patience. Only that bus's variable goes, and no program started to reach it
// outlives the try.
void StartupTest::aBusThatNeverAnswersIsLeftOut()
{
#ifdef Q_OS_WIN
    QSKIP("No desktop buses on Windows");
#endif
    QFETCH(QByteArray, variable);
    QFETCH(QString, address);
    QFETCH(bool, leftOut);
    const FakeBuses buses(address, scratch_);
    QVERIFY2(buses.areReady(), qPrintable(buses.address()));
    const QByteArray otherVariable = variable == "DBUS_SESSION_BUS_ADDRESS"
                                         ? "AT_SPI_BUS_ADDRESS"
                                         : "DBUS_SESSION_BUS_ADDRESS";
    const std::optional<QByteArray> saved[] = {savedVariable(variable),
                                               savedVariable(otherVariable),
                                               savedVariable("DISPLAY")};
    qputenv(variable, buses.address().toUtf8());
    qunsetenv(otherVariable);
    qunsetenv("DISPLAY"); // for autolaunch:

    // A bus that answers does so at once; one that does not is given a fraction of a second.
    QElapsedTimer clock;
    clock.start();
    const QStringList result = leaveOutSilentBuses(leftOut ? 200ms : 10s);
    const qint64 elapsedMs = clock.elapsed();
    const bool set = qEnvironmentVariableIsSet(variable.constData());
    restoreVariable(variable, saved[0]);
    restoreVariable(otherVariable, saved[1]);
    restoreVariable("DISPLAY", saved[2]);

    QCOMPARE(result, leftOut ? QStringList{QString::fromLatin1(variable)} : QStringList{});
    QCOMPARE(set, !leftOut);
    QVERIFY2(elapsedMs < 1000, qPrintable(QString::number(elapsedMs) + " ms"));
#ifdef Q_OS_LINUX
    QTRY_COMPARE_WITH_TIMEOUT(runningChildren(), QStringList{}, 5000);
#endif
}

// Both at once: two buses that never answer cost the game one wait, not two.
void StartupTest::twoSilentBusesAreLeftOutTogether()
{
#ifdef Q_OS_WIN
    QSKIP("No desktop buses on Windows");
#endif
    const FakeBuses session(QStringLiteral("{quiet}"), scratch_);
    const FakeBuses accessibility(QStringLiteral("{silent tcp}"), scratch_);
    QVERIFY(session.areReady() && accessibility.areReady());
    const std::optional<QByteArray> saved[] = {savedVariable("DBUS_SESSION_BUS_ADDRESS"),
                                               savedVariable("AT_SPI_BUS_ADDRESS")};
    qputenv("DBUS_SESSION_BUS_ADDRESS", session.address().toUtf8());
    qputenv("AT_SPI_BUS_ADDRESS", accessibility.address().toUtf8());

    QElapsedTimer clock;
    clock.start();
    const QStringList result = leaveOutSilentBuses(1s);
    const qint64 elapsedMs = clock.elapsed();
    const bool set = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
                     qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
    restoreVariable("DBUS_SESSION_BUS_ADDRESS", saved[0]);
    restoreVariable("AT_SPI_BUS_ADDRESS", saved[1]);

    QCOMPARE(result, (QStringList{"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}));
    QVERIFY(!set);
    QVERIFY2(elapsedMs >= 1000 && elapsedMs < 1800, qPrintable(QString::number(elapsedMs) + " ms"));
}

void StartupTest::theWindowAppearsBesideABusThatFallsSilent_data()
{
    QTest::addColumn<QByteArray>("variable");
    // As FakeBuses reads it.
    QTest::addColumn<QString>("address");
    for (const QByteArray variable : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        const auto row = [&](const char *name, const char *address) {
            QTest::addRow("%s: %s", variable.constData(), name) << variable << address;
        };
        row("lets in, then silent", "{quiet}");
        row("lets in, then silent, over TCP", "{quiet tcp}");
        row("answers every line with DATA", "{data}");
        row("answers Hello as another call", "{other serial}");
        row("silent, over TCP with a nonce", "{silent nonce tcp}");
        row("through a program that never says a word", "unixexec:path=/bin/sleep,argv1=60");
    }
}

// The game itself on a display of its own, told of a bus that libdbus would wait on: it would hold
// the window back for 25 s or for ever, and the accessibility bridge then aborts. The window
// appears within a few seconds, and the game never comes back to that bus, so nothing is left to
// wait on it.
void StartupTest::theWindowAppearsBesideABusThatFallsSilent()
{
#ifdef Q_OS_WIN
    QSKIP("No desktop buses on Windows");
#endif
    QFETCH(QByteArray, variable);
    QFETCH(QString, address);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("No Xvfb for the game's window (scripts/deps.sh installs it)");
    const FakeBuses buses(address, scratch_);
    QVERIFY(buses.areReady());

    // Well past the second the game waits, well short of the 25 s libdbus would.
    const GameOnADisplay game(variable, buses.address(), scratch_.path(), 10000);

    QVERIFY2(game.said.contains("XCB_EXPOSE"), game.said.right(2000).constData());
    QVERIFY(game.running);
    QVERIFY2(game.said.contains("No answer within 1000 ms from the bus named in " + variable),
             game.said.left(2000).constData());
    if (!address.startsWith(QStringLiteral("unixexec:")))
        QCOMPARE(buses.connections(), 1); // the start-up's try, and never again
}

// An accessibility bus that lets the start-up's try in and then leaves Qt's Hello unanswered
// cannot be told by trying it once: Qt waits its 25 s, and its accessibility bridge then drops
// the connection unclosed, which libdbus would abort the game for. The window appears all the
// same once Qt gives up, and the game goes on.
void StartupTest::theWindowAppearsBesideABusThatFallsSilentAfterTheStartUp()
{
#ifdef Q_OS_WIN
    QSKIP("No desktop buses on Windows");
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("No Xvfb for the game's window (scripts/deps.sh installs it)");
    const FakeBuses buses(QStringLiteral("{welcomes once}"), scratch_);
    QVERIFY(buses.areReady());

    const GameOnADisplay game("AT_SPI_BUS_ADDRESS", buses.address(), scratch_.path(), 60000, 3000);

    QVERIFY2(game.said.contains("XCB_EXPOSE"), game.said.right(2000).constData());
    QVERIFY2(game.running, game.said.right(2000).constData());
    QVERIFY(!game.said.contains("No answer within"));
    QCOMPARE(buses.connections(), 2); // the start-up's, then Qt's
}

// Makes a QApplication before the test object, which the tests of Qt's texts need for its
// translators.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
