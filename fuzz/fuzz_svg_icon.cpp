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
#include "fuzz/FuzzQtSupport.h"

// The icons come from the files given here, not from the resources.
void EnsureOrvaneResources() {}

using OrvaneFuzzQt::Require;

// The font library keeps what it reads on first use for the whole process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OrvaneFuzzQt::EnsureApp<QApplication>("fuzz_svg_icon", true);
    const std::string path = OrvaneFuzzQt::ScratchFolder("fuzz_svg_icon") + "/icon.svg";
    OrvaneFuzzQt::WriteFile(path, reinterpret_cast<const char*>(data), size);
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
