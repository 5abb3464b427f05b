// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#include "platform/files/datafolders.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <optional>

using namespace tarvenna;
using namespace std::chrono_literals;

namespace {

// A bus that answers whatever it is sent, on a thread of its own, since trying it blocks.
class AnsweringBus : public QThread {
public:
    explicit AnsweringBus(const QString &path) : path_(path)
    {
        start();
        while (!listening_ && !failed_)
            QThread::yieldCurrentThread();
    }
    ~AnsweringBus() override
    {
        stop_ = true;
        wait();
    }
    bool isListening() const { return listening_; }
    QString serverPath() const { return path_; }

private:
    void run() override
    {
        QLocalServer server;
        if (!server.listen(path_)) {
            failed_ = true;
            return;
        }
        listening_ = true;
        while (!stop_) {
            if (!server.waitForNewConnection(20))
                continue;
            QLocalSocket *client = server.nextPendingConnection();
            if (client->waitForReadyRead(5000))
                client->write("REJECTED EXTERNAL\r\n");
            client->waitForBytesWritten(5000);
        }
    }

    QString path_;
    std::atomic<bool> listening_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> stop_ = false;
};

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

    void qtsOwnTextsFollowTheLocale();

    void aBusThatNeverAnswersIsLeftOut_data();
    void aBusThatNeverAnswersIsLeftOut();

private:
    QTemporaryDir scratch_;
};

void StartupTest::init()
{
    QVERIFY(scratch_.isValid());
}

void StartupTest::cleanup()
{
    QDir(scratch_.path()).removeRecursively();
    QDir().mkpath(scratch_.path());
}

namespace {

QProcessEnvironment environmentOf(const QStringList &settings)
{
    QProcessEnvironment environment;
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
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
    const DataFolders folders =
        DataFolders::freedesktop("/work", environmentOf(environment), ownFolder);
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
    for (const QString &path : made + QStringList{"player"}) {
        const bool file = path.endsWith(".gif") || path.endsWith(".wav");
        QVERIFY(root.mkpath(file ? QFileInfo(path).path() : path));
        if (file)
            QVERIFY(QFile(root.filePath(path)).open(QIODevice::WriteOnly));
    }
    QProcessEnvironment settings = environmentOf(environment);
    for (const QString &key : settings.keys())
        settings.insert(key, settings.value(key).replace("@", root.path()));
    settings.insert("HOME", root.filePath("home"));
    settings.insert("XDG_DATA_DIRS", root.filePath("system"));

    const DataFolders folders = DataFolders::freedesktop(
        root.filePath("player"), settings,
        gameDataFolder(root.filePath(programFolder), "../share/tarvenna"));

    QCOMPARE(folders.locate(thing), root.filePath(expected));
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
    // %1 for the silent bus's socket, %2 the answering one's, %3 a silent one in the abstract space
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("leftOut");
    for (const QByteArray variable : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        const auto row = [&](const char *name, const char *address, bool leftOut) {
            QTest::addRow("%s: %s", variable.constData(), name) << variable << address << leftOut;
        };
        row("silent", "unix:path=%1", true);
        row("silent, with a guid", "unix:path=%1,guid=0123456789abcdef0123456789abcdef", true);
        row("silent, abstract", "unix:abstract=%3", true);
        row("answering", "unix:path=%2", false);
        row("gone, then silent", "unix:path=%1.gone;unix:path=%1", true);
        row("answering, then silent", "unix:path=%2;unix:path=%1", false);
        row("gone", "unix:path=%1.gone", false); // Qt gives up on it at once
        row("over TCP, then silent", "tcp:host=localhost,port=9;unix:path=%1", false);
    }
}

// A bus that accepts and never answers would keep Qt waiting without end before the window
// appears; the game starts without it instead. Only that bus's variable goes.
void StartupTest::aBusThatNeverAnswersIsLeftOut()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, address);
    QFETCH(bool, leftOut);
    const QString silentPath = scratch_.filePath(QStringLiteral("silent"));
    QLocalServer silent; // accepts, and never says a word
    QVERIFY(silent.listen(silentPath));
    QLocalServer silentAbstract;
    silentAbstract.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    const QString abstractName = silentPath + QStringLiteral(".abstract");
    QVERIFY(silentAbstract.listen(abstractName));
    AnsweringBus answering(scratch_.filePath(QStringLiteral("answering")));
    QVERIFY(answering.isListening());
    const QByteArray otherVariable =
        variable == "DBUS_SESSION_BUS_ADDRESS" ? "AT_SPI_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
    const QByteArray value = QString(address)
                                 .replace(QLatin1String("%1"), silentPath)
                                 .replace(QLatin1String("%2"), answering.serverPath())
                                 .replace(QLatin1String("%3"), abstractName)
                                 .toUtf8();
    const std::optional<QByteArray> saved[] = {savedVariable(variable), savedVariable(otherVariable)};
    qputenv(variable, value);
    qunsetenv(otherVariable);

    const QStringList result = leaveOutSilentBuses(200ms);
    const bool set = qEnvironmentVariableIsSet(variable.constData());
    restoreVariable(variable, saved[0]);
    restoreVariable(otherVariable, saved[1]);

    QCOMPARE(result, leftOut ? QStringList{QString::fromLatin1(variable)} : QStringList{});
    QCOMPARE(set, !leftOut);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
