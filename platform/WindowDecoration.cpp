#include "platform/WindowDecoration.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>

#include <dlfcn.h>
#define ORDWICK_HAS_XCB 1
#endif

namespace {

#ifdef ORDWICK_HAS_XCB

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr uint32_t hintsFunctions = 1u << 0;
constexpr uint32_t hintsDecorations = 1u << 1;
constexpr uint32_t functionMove = 1u << 2;
constexpr uint32_t decorBorder = 1u << 1;
constexpr uint32_t decorTitle = 1u << 3;

// libxcb is already loaded wherever the xcb platform runs; it is looked up there rather
// than linked, so the program needs nothing more under Wayland or offscreen.
template <typename Function> Function *xcbFunction(const char *name)
{
    static void *library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    return library ? reinterpret_cast<Function *>(::dlsym(library, name)) : nullptr;
}

void setMotifHints(QWindow *window)
{
    // Offscreen may answer as X11 too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !x11->connection())
        return;
    auto *internAtom = xcbFunction<decltype(xcb_intern_atom)>("xcb_intern_atom");
    auto *internAtomReply = xcbFunction<decltype(xcb_intern_atom_reply)>("xcb_intern_atom_reply");
    auto *changeProperty = xcbFunction<decltype(xcb_change_property)>("xcb_change_property");
    auto *flush = xcbFunction<decltype(xcb_flush)>("xcb_flush");
    if (!internAtom || !internAtomReply || !changeProperty || !flush)
        return;
    xcb_connection_t *connection = x11->connection();
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *reply =
        internAtomReply(connection, internAtom(connection, 0, sizeof name - 1, name), nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    ::free(reply);
    const uint32_t hints[5] = {hintsFunctions | hintsDecorations, functionMove,
                               decorBorder | decorTitle, 0, 0};
    changeProperty(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom, atom, 32,
                   5, hints);
    flush(connection);
}

#endif

// Puts the hints back each time the window is shown: Qt writes its own whenever it
// creates the native window or its flags change.
class TitleOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
#ifdef ORDWICK_HAS_XCB
        if (event->type() == QEvent::Show)
            setMotifHints(static_cast<QWidget *>(watched)->windowHandle());
#else
        Q_UNUSED(watched);
        Q_UNUSED(event);
#endif
        return false;
    }
};

} // namespace

void keepTitleOnly(QWidget *window)
{
    const Qt::WindowFlags type = window->windowType() == Qt::Dialog ? Qt::Dialog : Qt::Window;
    window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->installEventFilter(new TitleOnly(window));
}
