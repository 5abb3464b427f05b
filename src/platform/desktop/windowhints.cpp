// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/windowhints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#if TARVENNA_XCB && QT_CONFIG(xcb)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace tarvenna {

namespace {

#if TARVENNA_XCB && QT_CONFIG(xcb)

// The Motif window manager hints, as window managers read them from the _MOTIF_WM_HINTS property.
struct MotifHints {
    enum : std::uint32_t { Functions = 1, Decorations = 2 };
    enum : std::uint32_t { Move = 4, Minimize = 8, Close = 32 };                    // functions
    enum : std::uint32_t { Border = 2, Title = 8, Menu = 16, MinimizeButton = 32 }; // decorations
    std::uint32_t flags = Functions | Decorations;
    std::uint32_t functions = Move | Minimize | Close;
    std::uint32_t decorations = Border | Title | Menu | MinimizeButton;
    std::int32_t inputMode = 0;
    std::uint32_t status = 0;
};

void writeFixedSizeHints(QWidget *window)
{
    // Not on X11, the fixed size says it all. The offscreen platform also answers as X11 at
    // times, with no connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != u"xcb" || !connection)
        return;
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    if (!atom)
        return;
    const MotifHints hints;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atom->atom, atom->atom, 32, sizeof hints / 4, &hints);
    xcb_flush(connection);
    std::free(atom);
}

#else

void writeFixedSizeHints(QWidget *) {}

#endif

constexpr Qt::WindowStates SizedByTheCompositor = Qt::WindowMaximized | Qt::WindowFullScreen;

bool fixedSize(const QWidget *window)
{
    return window->minimumSize() == window->maximumSize();
}

// Whether a Wayland compositor may size the window as maximised (see allowTheMaximisedSize).
bool sizedByTheCompositor(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->maximumSize() != window->maximumSize();
}

// Some window managers force a size of their own whatever the hints say (twm resizes on request
// from anyone); the fixed size is asked for again, so nothing beyond the window's area shows.
void keepFixedSize(QWidget *window)
{
    const QSize fixed = window->maximumSize();
    if (!fixedSize(window) || window->size() == fixed)
        return;
    QMetaObject::invokeMethod(
        window,
        [window, fixed] {
            if (!sizedByTheCompositor(window))
                window->resize(fixed);
        },
        Qt::QueuedConnection);
}

// Under Wayland, Qt's own title bar (a compositor such as weston draws none) offers to maximise a
// window whatever its flags and size say, and the compositor then holds the window to the size
// it configures for a maximised one: a window that kept its own was cut off with a protocol
// error, and the game with it. So from the request on the window may take that size, for as long
// as the compositor holds it (the field stays as it was, in the corner), and once the compositor
// has applied the state, the window asks to be as it was: Qt asks that only of an applied state.
// A full screen the compositor allows at any smaller size: the window keeps its size, and asks
// the same.
bool fixedOnWayland(const QWidget *window)
{
    return QGuiApplication::platformName() == u"wayland" && fixedSize(window);
}

void allowTheMaximisedSize(QWidget *window)
{
    if (fixedOnWayland(window) && (window->windowHandle()->windowStates() & Qt::WindowMaximized))
        window->windowHandle()->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void answerTheAppliedState(QWidget *window)
{
    if (!fixedOnWayland(window))
        return;
    QWindow *handle = window->windowHandle();
    if (!(handle->windowStates() & SizedByTheCompositor)) {
        handle->setMaximumSize(window->maximumSize());
        return;
    }
    QMetaObject::invokeMethod(
        window, [window] { window->setWindowState(window->windowState() & ~SizedByTheCompositor); },
        Qt::QueuedConnection);
}

// Qt writes its own hints when it makes the native window; ours replace them as the window is
// shown, which comes after that and before the window manager maps it.
class FixedSizeHints final : public QObject {
public:
    explicit FixedSizeHints(QWidget *window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == handle_) {
            // The compositor's state, as applied; the widget hears of it only when it differs
            // from what the widget asked for.
            if (event->type() == QEvent::WindowStateChange && event->spontaneous())
                answerTheAppliedState(window_);
            return false;
        }
        if (event->type() == QEvent::Show) {
            writeFixedSizeHints(window_);
            watchTheNativeWindow();
        } else if (event->type() == QEvent::Resize) {
            keepFixedSize(window_);
        }
        return false;
    }

private:
    // A state asked for goes out at once, before the compositor's answer: the window is ready for
    // its size by then.
    void watchTheNativeWindow()
    {
        if (handle_ == window_->windowHandle())
            return;
        handle_ = window_->windowHandle();
        handle_->installEventFilter(this);
        connect(handle_, &QWindow::windowStateChanged, this,
                [this] { allowTheMaximisedSize(window_); });
    }

    QWidget *window_;
    QWindow *handle_ = nullptr;
};

QPoint placeFrame(QWidget *window, Placement place)
{
    const QPoint corner = place(window->frameGeometry().size(),
                                window->screen()->availableGeometry());
    window->move(corner);
    return corner;
}

// Places the window once more as soon as its frame is larger than the window: Qt moves a window
// by its frame's corner, and knew no frame when it first placed it. Only where the window
// manager put the frame's corner where it was asked: one that places windows its own way, or
// lets the player place them, keeps its place.
class FramePlacement final : public QObject {
public:
    FramePlacement(QWidget *window, Placement place, QPoint asked)
        : QObject(window), place_(place), asked_(asked)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        const bool framed = window->frameGeometry().size() != window->size();
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && framed) {
            window->removeEventFilter(this);
            deleteLater();
            if (window->frameGeometry().topLeft() == asked_)
                placeFrame(window, place_);
        }
        return false;
    }

private:
    Placement place_;
    QPoint asked_;
};

} // namespace

void forbidResizing(QWidget *window)
{
    window->installEventFilter(new FixedSizeHints(window));
}

void placeByFrame(QWidget *window, Placement place)
{
    const QPoint asked = placeFrame(window, place);
    window->installEventFilter(new FramePlacement(window, place, asked));
}

} // namespace tarvenna
