// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/application.h"

#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace tarvenna {

namespace {

// Read as the PNG it is, with the reader Qt has built in. A reader left to find the format
// itself first asks every image plugin installed whether it reads PNG, and so loads them all,
// with the libraries they bring (JPEG, SVG...), at every start.
QIcon gameIcon()
{
    QImageReader reader(QStringLiteral(":/icon/tarvenna.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

// Watches every object's events until a window's first paint, then goes.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(std::function<QIcon()> makeIcon)
        : QObject(QCoreApplication::instance()), makeIcon_(std::move(makeIcon))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QMetaObject::invokeMethod(this, &IconAfterFirstPaint::atFirstTurn, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            QMetaObject::invokeMethod(this, &IconAfterFirstPaint::giveIcon, Qt::QueuedConnection);
        return false;
    }

private:
    // A window started minimised is not painted until it is restored: its icon, shown meanwhile
    // in the task bar, comes a moment later all the same.
    void atFirstTurn()
    {
        if (windowOnShow())
            QTimer::singleShot(std::chrono::seconds(1), this, &IconAfterFirstPaint::giveIcon);
        else
            giveIcon();
    }

    static bool windowOnShow()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](const QWidget *window) { return window->isVisible(); });
    }

    void giveIcon()
    {
        if (given_)
            return;
        given_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QApplication::setWindowIcon(makeIcon_());
        deleteLater();
    }

    std::function<QIcon()> makeIcon_;
    bool given_ = false;
};

} // namespace

void giveWindowIconAfterFirstPaint(std::function<QIcon()> makeIcon)
{
    new IconAfterFirstPaint(std::move(makeIcon));
}

QString applicationTitleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
    return name.left(1).toUpper() + name.mid(1).toLower();
}

GameApplication::GameApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Set as the application name, not the display name: Qt appends a display name to every
    // window title on some desktops, and the window's caption must read exactly as designed.
    // applicationDisplayName() still returns it for the boxes.
    setApplicationName(applicationTitleFor(arguments().value(0)));
    giveWindowIconAfterFirstPaint(gameIcon);
}

} // namespace tarvenna
