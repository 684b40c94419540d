// Fuzz target: an SVG icon file of the user interface. Any bytes are taken as
// the ".svg" file's content; the icon is drawn as the interface draws it:
// normal and greyed, at the sizes of the menus and tool bars, and painted
// into a button's square.
//
// The seeds are the project's own icons (see run.sh).
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qtui/app/ZorSvgIcon.h"

// The icons come from the files given here, not from the resources.
void EnsureOrvaneResources() {}

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void EnsureApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_svg_icon";
        static char* argv[] = {name, nullptr};
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QApplication(argc, argv);
    }();
    (void)app;
}

std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_svg_icon_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

}  // namespace

// The font library keeps what it reads on first use for the whole process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnsureApp();
    const std::string path = Folder() + "/icon.svg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZorSvgIcon icon;
    icon.addFile(QString::fromStdString(path));
    const QIcon& qicon = icon;
    // Normal and greyed, at the menus' and the tool bars' sizes.
    const struct {
        QIcon::Mode mode;
        int edge;
    } draws[] = {{QIcon::Normal, 16}, {QIcon::Disabled, 24}};
    for (const auto& d : draws) {
        const QPixmap pixmap = qicon.pixmap(QSize(d.edge, d.edge), d.mode);
        Require(pixmap.isNull() || (pixmap.width() <= d.edge * 4 && pixmap.height() <= d.edge * 4),
                "an icon drawn far larger than asked");
    }
    QImage target(32, 32, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    qicon.paint(&painter, QRect(0, 0, 32, 32));
    return 0;
}
