// Writes the picture of a window on the X display into a PNG file and then
// asks the window to close, as a window manager's close button does
// (WM_DELETE_WINDOW). scripts/run.sh uses it for the help viewer's run
// without a display: the viewer takes no options, so its picture is taken
// from outside.
//
//   orvane_window_shot <window id or title> <file.png> [<process id>]
//
// A title names the first mapped top-level window of that title (WM_NAME),
// of the given process when one is given (_NET_WM_PID), waited for up to 20
// seconds. The close is asked again until the window is gone (at most ten
// seconds): a program still setting up may miss the first request.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QByteArray Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    QByteArray value;
    if (reply != nullptr) {
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return value;
}

bool Exists(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool exists = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return exists;
}

// The first mapped child of the root window whose WM_NAME is the title (and
// whose _NET_WM_PID is the process, when one is given).
xcb_window_t FindByTitle(xcb_connection_t* connection, const QByteArray& title, quint32 pid) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree == nullptr) return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        if (!Exists(connection, children[i]) || Property(connection, children[i], XCB_ATOM_WM_NAME) != title) continue;
        if (pid != 0) {
            const QByteArray owner = Property(connection, children[i], Atom(connection, "_NET_WM_PID"));
            if (owner.size() != 4 || *reinterpret_cast<const quint32*>(owner.constData()) != pid) continue;
        }
        found = children[i];
    }
    std::free(tree);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: orvane_window_shot <window id or title> <file.png> [<process id>]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0 || QGuiApplication::primaryScreen() == nullptr) {
        std::fprintf(stderr, "orvane_window_shot: no display\n");
        return 1;
    }
    bool ok = false;
    WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
    if (!ok) {
        window = XCB_WINDOW_NONE;
        for (int attempt = 0; attempt < 100 && window == XCB_WINDOW_NONE; ++attempt) {
            window = FindByTitle(connection, QByteArray(argv[1]), argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0);
            if (window == XCB_WINDOW_NONE) QThread::msleep(200);
        }
        // Mapped is not yet painted: the first page needs a moment.
        QThread::msleep(1000);
    }
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "orvane_window_shot: no window %s\n", argv[1]);
        xcb_disconnect(connection);
        return 1;
    }
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    const bool saved = !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2]), "PNG");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    for (int attempt = 0; attempt < 20 && Exists(connection, static_cast<xcb_window_t>(window)); ++attempt) {
        xcb_send_event(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        QThread::msleep(500);
    }
    xcb_disconnect(connection);
    return saved ? 0 : 1;
}
