// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows forms of what the Linux suites check with Linux's own files: the player's skins in
// %APPDATA%, a read-only file, a path longer than Windows' old limit, a folder where a picture
// should be, and paths in the boxes as Windows writes them.
#include "platform/desktop/systemconventions.h"
#include "platform/files/gameerror.h"
#include "platform/files/regularfile.h"
#include "platform/pictures/gifpicture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace tarvenna;

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class WindowsFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(scratch_.isValid()); }

    void thePlayersSkinsAreInTheRoamingApplicationData();
    void aReadOnlyFileIsRead();
    void aPathLongerThanTheOldLimitIsRead();
    void aFolderForAPictureIsCalledAFolder();

private:
    QTemporaryDir scratch_;
};

// The working folder first, then %APPDATA%\tarvenna, the player's own, and the game's own last.
void WindowsFilesTest::thePlayersSkinsAreInTheRoamingApplicationData()
{
    const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    QVERIFY2(!appData.isEmpty(), "Windows names the roaming application data in APPDATA");
    const QString players = QDir::cleanPath(appData + QStringLiteral("/tarvenna"));
    const QString working = scratch_.filePath(QStringLiteral("working"));
    const QString own = scratch_.filePath(QStringLiteral("own"));
    const DataFolders folders = gameDataFolders(working, own);
    QCOMPARE(folders.searchPath(), (QStringList{working, players, own}));

    QVERIFY(write(own + QStringLiteral("/skins/cars/1.gif"), "x"));
    QVERIFY(write(players + QStringLiteral("/skins/cars/1.gif"), "x"));
    const bool found = folders.locate(QStringLiteral("skins/cars")) == players + "/skins/cars";
    QDir(players).removeRecursively();
    QVERIFY(found);
    QCOMPARE(folders.locate(QStringLiteral("skins/cars")), own + QStringLiteral("/skins/cars"));
}

// A file marked read-only, as a player's copied skin often is, is read as any other.
void WindowsFilesTest::aReadOnlyFileIsRead()
{
    const QString path = scratch_.filePath(QStringLiteral("read-only.gif"));
    QVERIFY(write(path, "GIF89a"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    QVERIFY(!QFileInfo(path).isWritable());
    const FileContents contents = readRegularFile(path, 1024);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(contents.outcome, FileContents::Outcome::Read);
    QCOMPARE(contents.bytes, QByteArray("GIF89a"));
}

// Past MAX_PATH (260), where programs that keep to the old limit fail.
void WindowsFilesTest::aPathLongerThanTheOldLimitIsRead()
{
    QString path = scratch_.path();
    while (path.size() < 300)
        path += QStringLiteral("/a folder with a long name");
    path += QStringLiteral("/1.gif");
    QVERIFY(write(path, "GIF89a"));
    const FileContents contents = readRegularFile(path, 1024);
    QCOMPARE(contents.outcome, FileContents::Outcome::Read);
    QCOMPARE(contents.bytes, QByteArray("GIF89a"));
}

// Windows refuses to open a folder at all; the box still says it is one, naming it with
// Windows' backslashes.
void WindowsFilesTest::aFolderForAPictureIsCalledAFolder()
{
    const QString folder = scratch_.filePath(QStringLiteral("skins/cars/1.gif"));
    QVERIFY(QDir().mkpath(folder));
    const FileContents contents = readRegularFile(folder, 1024);
    QCOMPARE(contents.outcome, FileContents::Outcome::CannotOpen);
    QCOMPARE(contents.reason, QString::fromLocal8Bit(std::strerror(EISDIR)));
    try {
        GifPicture::load(folder);
        QFAIL("a folder was read as a picture");
    } catch (const GameError &error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot open file \"%1\". %2")
                                      .arg(QDir::toNativeSeparators(folder), contents.reason));
        QVERIFY(error.message().contains(u'\\'));
        QVERIFY(!error.message().contains(u'/'));
    }
}

QTEST_MAIN(WindowsFilesTest)
#include "tst_windowsfiles.moc"
