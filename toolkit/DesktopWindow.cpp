#include "DesktopWindow.h"

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#if TUMBLET_X11
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#endif

namespace {

// _MOTIF_WM_HINTS, as window managers read it.
constexpr std::uint32_t kHintFunctions = 1;
// The two hint flags say which of the fields after them count: functions, decorations or both.
constexpr std::uint32_t kHintDecorations = 2;
// Function bits and decoration bits are numbered separately: 8 means minimize among the functions
// but the title among the decorations.
constexpr std::uint32_t kFunctionMove = 4;
constexpr std::uint32_t kFunctionMinimize = 8;
constexpr std::uint32_t kFunctionMaximize = 16;
constexpr std::uint32_t kFunctionClose = 32;
constexpr std::uint32_t kDecorationBorder = 2;
constexpr std::uint32_t kDecorationTitle = 8;
constexpr std::uint32_t kDecorationMenu = 16;
constexpr std::uint32_t kDecorationMinimize = 32;
constexpr std::uint32_t kDecorationMaximize = 64;

// The window manager's answers, by kind of window (its window flags).
QHash<int, QMargins>& KnownFrames() {
    // Filled by Frame with each answer received, and read there only when a later request gets
    // none.
    static QHash<int, QMargins> frames;
    return frames;
}

QMargins FrameKnownToQt(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    // QRect's right and bottom lie one pixel inside the true edge, but they do so in both
    // rectangles, so the differences are exact. All four are zero while Qt knows no frame.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

#if TUMBLET_X11

// XCB allocates replies with malloc and leaves them to the caller to free. An empty pointer means
// that the request failed.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The connection that Qt uses, with the atoms this file needs.
struct X11 {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t motifHints = 0;
    xcb_atom_t frameExtents = 0;
    xcb_atom_t requestFrameExtents = 0;
    xcb_atom_t wmIconName = XCB_ATOM_WM_ICON_NAME;
    xcb_atom_t wmProtocols = 0;
    xcb_atom_t wmDeleteWindow = 0;
    bool answersFrameRequests = false; // the window manager lists _NET_REQUEST_FRAME_EXTENTS
};

// Waits for the server's answer. The 0 asks it to create an unknown atom, so a missing name is no
// error and XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

const X11* Connection() {
    auto* native = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (native == nullptr || native->connection() == nullptr)
        return nullptr;
    static X11 x11;
    if (x11.connection != native->connection()) {
        x11 = X11();
        x11.connection = native->connection();
        x11.root = xcb_setup_roots_iterator(xcb_get_setup(x11.connection)).data->root;
        x11.motifHints = Intern(x11.connection, "_MOTIF_WM_HINTS");
        x11.frameExtents = Intern(x11.connection, "_NET_FRAME_EXTENTS");
        x11.requestFrameExtents = Intern(x11.connection, "_NET_REQUEST_FRAME_EXTENTS");
        x11.wmProtocols = Intern(x11.connection, "WM_PROTOCOLS");
        x11.wmDeleteWindow = Intern(x11.connection, "WM_DELETE_WINDOW");
        const xcb_atom_t supported = Intern(x11.connection, "_NET_SUPPORTED");
        const Reply<xcb_get_property_reply_t> list(
            xcb_get_property_reply(x11.connection,
                                   xcb_get_property(x11.connection, 0, x11.root, supported, XCB_ATOM_ATOM, 0, 4096),
                                   nullptr),
            &std::free);
        if (list && list->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
            const int count = xcb_get_property_value_length(list.get()) / 4;
            x11.answersFrameRequests = std::find(atoms, atoms + count, x11.requestFrameExtents) != atoms + count;
        }
    }
    return &x11;
}

std::optional<QMargins> FrameExtentsOf(const X11& x11, xcb_window_t window) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x11.connection,
                               xcb_get_property(x11.connection, 0, window, x11.frameExtents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    // Accepts only four 32-bit values, 4 * 4 = 16 bytes. A window without the property fails this
    // check too.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
}

// Asks the window manager which frame it will give the window, before the window is mapped. It
// answers by setting _NET_FRAME_EXTENTS on the window, normally within a few milliseconds.
std::optional<QMargins> AskFrameExtents(const X11& x11, xcb_window_t window) {
    if (const auto known = FrameExtentsOf(x11, window))
        return known;
    // Without this test, a window manager that ignores such requests would cost the full wait
    // below for each window.
    if (!x11.answersFrameRequests)
        return std::nullopt;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = x11.requestFrameExtents;
    // The message goes to the root window with the substructure masks because that is where a
    // window manager listens. The window concerned is named inside the event.
    xcb_send_event(x11.connection, 0, x11.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(x11.connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // Blocks the calling thread for about 200 ms at worst, and checks the property at least once.
    do {
        if (const auto extents = FrameExtentsOf(x11, window))
            return extents;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

#endif

} // namespace

namespace DesktopWindow {

// With a system menu, minimize and close, the functions are 4 + 8 + 32 = 44, the decorations 2 + 8
// + 16 + 32 = 58 and the flags 1 + 2 = 3. Resizing is withheld simply by not being listed.
std::array<std::uint32_t, 5> MotifHints(const TitleBar& bar) {
    // A fixed window: it can be moved, never resized, and shows no resize handles.
    std::uint32_t functions = kFunctionMove;
    std::uint32_t decorations = kDecorationBorder | kDecorationTitle;
    if (bar.systemMenu)
        decorations |= kDecorationMenu;
    if (bar.minimize) {
        functions |= kFunctionMinimize;
        decorations |= kDecorationMinimize;
    }
    if (bar.maximize) {
        functions |= kFunctionMaximize;
        decorations |= kDecorationMaximize;
    }
    if (bar.close)
        functions |= kFunctionClose; // the close box has no decoration bit of its own
    return {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
}

void Describe(QWidget* window, const TitleBar& bar) {
#if TUMBLET_X11
    const X11* x11 = Connection();
    if (x11 == nullptr)
        return;
    // winId creates the native window if there is none, so a later MoveFrameTo takes its second
    // path.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::array<std::uint32_t, 5> hints = MotifHints(bar);
    // The property's type is its own atom, hence motifHints twice.
    xcb_change_property(x11->connection, XCB_PROP_MODE_REPLACE, id, x11->motifHints, x11->motifHints, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    // Qt sets only the newer _NET_WM_ICON_NAME; older task bars read this one.
    const QByteArray iconName = window->windowIconText().toLatin1();
    // An empty text leaves the property untouched. STRING properties hold Latin-1, which is why
    // the text is converted.
    if (!iconName.isEmpty())
        xcb_change_property(x11->connection, XCB_PROP_MODE_REPLACE, id, x11->wmIconName, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(iconName.size()), iconName.constData());
    // No reply is awaited here, so the requests could otherwise linger in XCB's output buffer.
    xcb_flush(x11->connection);
#else
    (void)window;
    (void)bar;
#endif
}

// Tries Qt's own figures first, then the window manager, then the last answer for a window with
// the same flags. On X11 this may create the native window and wait for the reply.
QMargins Frame(QWidget* window) {
    const QMargins known = FrameKnownToQt(window);
    if (!known.isNull())
        return known;
#if TUMBLET_X11
    if (const X11* x11 = Connection()) {
        const int kind = static_cast<int>(window->windowFlags());
        if (const auto asked = AskFrameExtents(*x11, static_cast<xcb_window_t>(window->winId()))) {
            KnownFrames().insert(kind, *asked);
            return *asked;
        }
        // Gives zero margins if no window with these flags ever got an answer.
        return KnownFrames().value(kind);
    }
#endif
    return known;
}

void MoveFrameTo(QWidget* window, QPoint position) {
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // Before the window exists natively, Qt takes a top-level position as the frame's.
        window->move(position);
        return;
    }
    // Afterwards move() places the client area, offset by the frame as far as Qt knows it yet.
    const QMargins frame = Frame(window);
    const QMargins known = FrameKnownToQt(window);
    // Adds only the part of the frame that Qt is missing. If Qt knows none and the frame is 4 left
    // and 24 top, position (100, 50) becomes (104, 74); once Qt knows the frame, the correction is
    // zero.
    window->move(position + QPoint(frame.left() - known.left(), frame.top() - known.top()));
}

void PlaceOnScreen(QWidget* window, int share) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // This is the whole screen, with no space deducted for panels or task bars.
    const QRect area = screen->geometry();
    const QMargins frame = Frame(window);
    const QSize outer = window->size().grownBy(frame);
    // On a screen 1080 high, an outer height of 480 leaves 600 free; share 3 puts 200 above and
    // 400 below. A window larger than the screen starts at the screen's edge, so its title bar
    // stays in view. The share must not be 0, as it is a divisor.
    MoveFrameTo(window, QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                               area.top() + std::max(0, (area.height() - outer.height()) / share)));
}

bool IsCloseRequest(const QByteArray& eventType, void* message) {
#if TUMBLET_X11
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const X11* x11 = Connection();
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    return x11 != nullptr && client->format == 32 && client->type == x11->wmProtocols &&
           client->data.data32[0] == x11->wmDeleteWindow;
#else
    // Elsewhere the system itself keeps a blocked window from being closed.
    (void)eventType;
    (void)message;
    return false;
#endif
}

void Activate(QWidget* window) {
    const auto catchUp = [window] {
        if (QApplication::activeWindow() == nullptr && window->windowHandle() != nullptr &&
            QGuiApplication::focusWindow() == window->windowHandle())
            QApplication::setActiveWindow(window);
    };
    if (!window->isActiveWindow())
        window->activateWindow();
    catchUp();
    QTimer::singleShot(0, window, catchUp);
}

} // namespace DesktopWindow
