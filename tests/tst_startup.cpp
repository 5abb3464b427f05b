// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#include "support/skinfolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <optional>

using namespace tarvenna;
using tarvenna::support::WorkingFolder;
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

// Where the game settles at start-up: laid out in a scratch folder as a player's folder, a build's
// game folder and an installed tree, with the test's own working directory put back after each.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theGameSettlesWhereItsDataIs_data();
    void theGameSettlesWhereItsDataIs();

    void qtsOwnTextsFollowTheLocale();

    void aBusThatNeverAnswersIsLeftOut_data();
    void aBusThatNeverAnswersIsLeftOut();

private:
    void makeFolder(const QString &relative);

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

void StartupTest::makeFolder(const QString &relative)
{
    QVERIFY(QDir(scratch_.path()).mkpath(relative));
}

void StartupTest::theGameSettlesWhereItsDataIs_data()
{
    QTest::addColumn<QStringList>("folders"); // made in the scratch folder
    QTest::addColumn<QString>("startedIn");   // the working directory at start-up
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("expected");

    const QStringList installed{"player", "usr/bin", "usr/share/tarvenna/skins/cars",
                                "usr/share/tarvenna/sound"};
    QTest::newRow("installed, started elsewhere") << installed << "player"
                                                  << "usr/bin"
                                                  << "usr/share/tarvenna";
    QTest::newRow("player's own skins beside the player")
        << (installed + QStringList{"player/skins/cars"}) << "player"
        << "usr/bin"
        << "player";
    QTest::newRow("player's own sounds beside the player")
        << (installed + QStringList{"player/sound"}) << "player"
        << "usr/bin"
        << "player";
    QTest::newRow("data beside the program and in the tree: beside the program first")
        << (installed + QStringList{"usr/bin/sound"}) << "player"
        << "usr/bin"
        << "usr/bin";
    QTest::newRow("the build's game folder, started elsewhere")
        << QStringList{"player", "build/game/skins/Default", "build/game/sound"} << "player"
        << "build/game"
        << "build/game";
    QTest::newRow("no data anywhere: stays") << QStringList{"player", "usr/bin"} << "player"
                                             << "usr/bin"
                                             << "player";
}

void StartupTest::theGameSettlesWhereItsDataIs()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, startedIn);
    QFETCH(QString, programFolder);
    QFETCH(QString, expected);
    for (const QString &folder : folders)
        makeFolder(folder);
    const QDir root(scratch_.path());
    const WorkingFolder started(root.filePath(startedIn)); // and back to the test's own after
    QVERIFY(started.entered());

    const QString settled = settleInDataFolder(root.filePath(programFolder), "../share/tarvenna");

    const QString wanted = QDir(root.filePath(expected)).canonicalPath();
    QCOMPARE(settled, wanted);
    QCOMPARE(QDir::current().canonicalPath(), wanted);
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
