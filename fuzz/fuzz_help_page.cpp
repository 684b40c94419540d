// Fuzz target: what the help window reads. The first byte chooses: even, the
// rest is a help page (its anchors with their paragraphs' texts, and the page
// with the image sizes taken out); odd, the rest is a help collection file,
// opened read-only as the window opens it, whose pages are read the same way.
//
// The seeds are the project's own pages and collection (see run.sh).
#include <unistd.h>

#include <QCoreApplication>
#include <QHelpEngineCore>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qtui/app/OrvaneHelpWindow.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void EnsureApp() {
    static QCoreApplication* app = [] {
        static int argc = 1;
        static char name[] = "fuzz_help_page";
        static char* argv[] = {name, nullptr};
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
}

std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_help_page_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void CheckPage(const QByteArray& page) {
    const OrvaneHelpWindow::AnchorMap anchors = OrvaneHelpWindow::scanAnchors(page);
    Require(OrvaneHelpWindow::scanAnchors(page) == anchors, "a page scanned differently twice");
    Require(anchors.size() <= page.count("<a name=\""), "more anchors than the page names");
    qsizetype texts = 0;
    for (auto it = anchors.constBegin(); it != anchors.constEnd(); ++it) {
        texts += it.value().size();
    }
    // Anchors before one paragraph share its text; distinct paragraphs do
    // not overlap: the texts hold at most a page per anchor.
    Require(texts <= static_cast<qsizetype>(anchors.size() + 1) * page.size(), "anchor texts larger than the page");
    const QByteArray stripped = HelpBrowser::stripImageSizes(page);
    Require(stripped.size() <= page.size() || page.contains("<img"), "stripping image sizes grew the page");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    EnsureApp();
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if ((data[0] & 1) == 0) {
        CheckPage(rest);
        return 0;
    }
    const std::string path = Folder() + "/collection.qhc";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(rest.constData(), rest.size());
    }
    {
        QHelpEngineCore engine(QString::fromStdString(path));
        engine.setProperty("_q_readonly", true);
        engine.setAutoSaveFilter(false);
        if (engine.setupData()) {
            int pages = 0;
            for (const QString& ns : engine.registeredDocumentations()) {
                for (const QUrl& url : engine.files(ns, QStringList(), QStringLiteral("html"))) {
                    if (++pages > 8) break;
                    CheckPage(engine.fileData(url));
                }
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
