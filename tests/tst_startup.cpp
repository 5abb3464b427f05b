// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#include "support/skinfolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace tarvenna;
using tarvenna::support::WorkingFolder;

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

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
