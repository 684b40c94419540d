// Writes the picture of a window on the X display into a PNG file and then
// asks the window to close, as a window manager's close button does
// (WM_DELETE_WINDOW). scripts/run.sh uses it for the help viewer's run
// without a display: the viewer takes no options, so its picture is taken
// from outside.
//
//   orvane_window_shot <window id> <file.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane_window_shot <window id> <file.png>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    bool ok = false;
    const WId window = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
    if (!ok || QGuiApplication::primaryScreen() == nullptr) {
        std::fprintf(stderr, "orvane_window_shot: no window %s\n", argv[1]);
        return 1;
    }
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    const bool saved = !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2]), "PNG");

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = Atom(connection, "WM_PROTOCOLS");
        message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return saved ? 0 : 1;
}
