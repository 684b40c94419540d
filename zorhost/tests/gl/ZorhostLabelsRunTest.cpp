// zorhost's window code and the plug-in in this process playing
// testing/macros/labels.zhm on labels.zh3dm under xvfb-run: nine dialogs
// (blend, flange, trim, profile, connection check, deviation, data check,
// fillet, highlights) each taken as a whole-screen picture while it is open.
// Before each picture the test reads back what each view drew: the text
// records of its last frame, measured as the view paints them, and the
// view's name. No two drawn texts of one view overlap, every drawn text lies
// within its view, none is painted below the normal label height, and none
// is a message key (a word with a dot and no
// blank). The same frames drawn with the layout off give the figures to
// compare. The pictures are compared with their goldens in testing/golden/.
// Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/display/zh_text_layout.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/views/RasterReplay.h"
#include "zorhost/views/ViewPanel.h"

namespace {

const char* const kZlbShots[] = {"labels-blend",    "labels-flange",   "labels-trim",
                                 "labels-profile",  "labels-connection", "labels-deviation",
                                 "labels-datacheck", "labels-fillet",  "labels-highlights"};

struct ZlbRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    int shots = 0;
};

// A word with a dot and no blank: a message key shown in place of its text.
bool ZlbIsKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)+$"));
    return key.match(text.trimmed()).hasMatch();
}

struct ZlbDrawn {
    QString text;
    zh::ScreenRect rect;
};

// The texts the view painted in its last frame, each once (a tool drawn
// clipped and unclipped paints one text twice in one place), and its name.
std::vector<ZlbDrawn> ZlbDrawnTexts(zorhost::ViewPanel& panel, int i)
{
    std::vector<ZlbDrawn> drawn;
    zorhost::ViewController& controller = panel.Controller(i);
    CRhinoView* view = controller.View();
    QWidget* widget = panel.ViewWidget(i);
    if (!view || !widget) return drawn;
    const ON_wString& name = view->ActiveViewport().Name();
    const QString label = QString::fromUtf16(name.Array(), name.Length());
    drawn.push_back({label, zh::TextRectAt(zorhost::MeasureViewText(label, QStringLiteral("Liberation Sans"), 12),
                                           6.0, 16.0, false, false)});
    for (const zorhost::TextItem& t : controller.LastBatches().texts) {
        zh::ScreenRect r;
        if (!zorhost::PaintedTextRect(t, view->ActiveViewport().VP(), widget->width(), widget->height(), r)) continue;
        // Wholly outside the view nothing of it shows.
        if (r.right <= 0 || r.left >= widget->width() || r.bottom <= 0 || r.top >= widget->height()) continue;
        bool again = false;
        for (const ZlbDrawn& d : drawn) {
            again = again || (d.text == t.text && std::abs(d.rect.left - r.left) < 1e-6 &&
                              std::abs(d.rect.top - r.top) < 1e-6);
        }
        if (!again) drawn.push_back({t.text, r});
    }
    return drawn;
}

bool ZlbOverlap(const zh::ScreenRect& a, const zh::ScreenRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int ZlbOverlappingPairs(const std::vector<ZlbDrawn>& drawn, std::string* which)
{
    int pairs = 0;
    for (size_t a = 0; a < drawn.size(); ++a) {
        for (size_t b = a + 1; b < drawn.size(); ++b) {
            if (!ZlbOverlap(drawn[a].rect, drawn[b].rect)) continue;
            ++pairs;
            if (which) *which += " \"" + drawn[a].text.toStdString() + "\"/\"" + drawn[b].text.toStdString() + "\"";
        }
    }
    return pairs;
}

// Reads the four views before the picture of that name: with the layout off
// (the figure to compare), then as drawn.
void ZlbReadViews(zorhost::MainWindow& window, const std::string& shot, ZlbRun& run)
{
    QWidget* area = window.ViewArea();
    auto* panel = qobject_cast<zorhost::ViewPanel*>(area);
    if (!panel && area) panel = area->findChild<zorhost::ViewPanel*>();
    if (!panel) {
        run.faults.push_back(shot + ": no view panel");
        return;
    }
    ++run.shots;
    zh::SetTextLayoutEnabled(false);
    panel->GrabViews();
    int before = 0;
    for (int i = 0; i < 4; ++i) before += ZlbOverlappingPairs(ZlbDrawnTexts(*panel, i), nullptr);
    zh::SetTextLayoutEnabled(true);
    panel->GrabViews();
    int after = 0, texts = 0;
    for (int i = 0; i < 4; ++i) {
        const std::vector<ZlbDrawn> drawn = ZlbDrawnTexts(*panel, i);
        QWidget* widget = panel->ViewWidget(i);
        const std::string where = shot + ", view " + std::to_string(i);
        std::string which;
        after += ZlbOverlappingPairs(drawn, &which);
        texts += static_cast<int>(drawn.size());
        if (!which.empty()) run.faults.push_back(where + ": texts overlap:" + which);
        // No plain text is painted below the views' normal label height.
        for (const zorhost::TextItem& t : panel->Controller(i).LastBatches().texts) {
            if (t.bitmap != nullptr || t.world_height > 0.0 || t.text.isEmpty()) continue;
            if (t.height < zh::kNormalTextPixels) {
                run.faults.push_back(where + ": \"" + t.text.toStdString() + "\" is painted " +
                                     std::to_string(t.height) + " px high");
            }
        }
        for (const ZlbDrawn& d : drawn) {
            if (ZlbIsKey(d.text)) run.faults.push_back(where + ": a key is drawn: \"" + d.text.toStdString() + "\"");
            if (d.rect.left < -0.5 || d.rect.top < -0.5 || d.rect.right > widget->width() + 0.5 ||
                d.rect.bottom > widget->height() + 0.5) {
                run.faults.push_back(where + ": \"" + d.text.toStdString() + "\" runs out of the view");
            }
        }
    }
    run.figures += shot + ": " + std::to_string(texts) + " texts, overlapping pairs " + std::to_string(before) +
                   " with the layout off, " + std::to_string(after) + " laid out\n";
}

ZlbRun ZlbRunTheMacro(const QString& folder)
{
    ZlbRun run;
    const zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "labels.zh3dm", ZH_LABELS_MACRO);
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    // Each item is heard before it runs: at a screenshot the dialog shows.
    zh::SetMacroItemListener([&run, &host](const zh::InputItem& item) {
        const std::string text = zh::WriteMacroItem(item);
        static const std::string prefix = "screenshot ";
        if (text.rfind(prefix, 0) != 0 || !host->Window()) return;
        ZlbReadViews(*host->Window(), text.substr(prefix.size(), text.find(' ', prefix.size()) - prefix.size()), run);
    });
    run.exitCode = host->Exec();
    zh::SetMacroItemListener(nullptr);
    host->Shutdown();
    return run;
}

TEST(ZorhostLabelsRun, NoTwoTextsOfAViewOverlapAndNoneIsAKeyInNineDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, ""));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--labels", "labels.zh3dm"));
    ZlbRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZlbRunTheMacro, run));
    EXPECT_EQ(run.shots, 9);
    std::printf("%s", run.figures.c_str());
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    for (const char* shot : kZlbShots) {
        SCOPED_TRACE(shot);
        const QImage image = QImage(folder + "/shots/" + shot + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << "no picture " << shot;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, shot));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
