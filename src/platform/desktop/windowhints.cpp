// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/windowhints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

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

// Some window managers force a size of their own whatever the hints say (twm resizes on request
// from anyone); the fixed size is asked for again, so nothing beyond the window's area shows.
void keepFixedSize(QWidget *window)
{
    const QSize fixed = window->maximumSize();
    if (window->minimumSize() != fixed || window->size() == fixed)
        return;
    QMetaObject::invokeMethod(
        window, [window, fixed] { window->resize(fixed); }, Qt::QueuedConnection);
}

// Qt writes its own hints when it makes the native window; ours replace them as the window is
// shown, which comes after that and before the window manager maps it.
class FixedSizeHints final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show)
            writeFixedSizeHints(window);
        else if (event->type() == QEvent::Resize)
            keepFixedSize(window);
        return false;
    }
};

} // namespace

void forbidResizing(QWidget *window)
{
    window->installEventFilter(new FixedSizeHints(window));
}

} // namespace tarvenna
