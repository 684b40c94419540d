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
#include "fuzz/FuzzQtSupport.h"

namespace {

using OrvaneFuzzQt::Require;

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
    OrvaneFuzzQt::EnsureApp<QCoreApplication>("fuzz_help_page", true);
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if ((data[0] & 1) == 0) {
        CheckPage(rest);
        return 0;
    }
    const std::string path = OrvaneFuzzQt::ScratchFolder("fuzz_help_page") + "/collection.qhc";
    OrvaneFuzzQt::WriteFile(path, rest.constData(), static_cast<std::size_t>(rest.size()));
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
