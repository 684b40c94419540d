// zorhost's window code and the plug-in in this process playing
// testing/macros/labels.zhm on labels.zh3dm under xvfb-run: nine dialogs
// (blend, flange, trim, profile, connection check, deviation, data check,
// fillet, highlights) each taken as a whole-screen picture while it is open.
// Before each picture the test reads back what each view drew: the text
// records of its last frame, measured as the view paints them, and the
// view's name. No two drawn texts of one view overlap, every drawn text lies
// within its view, none is painted below the normal label height, and none
// is a message key (a word with a dot and no
// blank); the texts of one input of the blend, flange and fillet (a side,
// the curve, a surface) stay by their own anchors, apart from the other
// inputs' texts and leaders; no text that is not itself a handle covers a
// handle's marker or arrowhead. The same frames drawn with the layout off give
// the figures to compare. The pictures are compared with their goldens in testing/golden/.
// Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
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

// A text as the view asked for it: its string and its anchor in pixels.
struct ZlbAsked {
    QString text;
    double x, y;
};

// The plain texts of the view's last frame (no bitmaps, no laid-out text
// objects) whose anchors lie in the view: read with the layout off, where
// each stands at its anchor.
std::vector<ZlbAsked> ZlbAskedTexts(zorhost::ViewPanel& panel, int i)
{
    std::vector<ZlbAsked> asked;
    CRhinoView* view = panel.Controller(i).View();
    QWidget* widget = panel.ViewWidget(i);
    if (!view || !widget) return asked;
    const ON_Viewport& vp = view->ActiveViewport().VP();
    for (const zorhost::TextItem& t : panel.Controller(i).LastBatches().texts) {
        if (t.bitmap != nullptr || t.world_height > 0.0 || t.text.isEmpty()) continue;
        double x = t.at.x, y = t.at.y;
        if (!t.screen && !zorhost::ProjectToPixel(vp, widget->width(), widget->height(), t.at, x, y)) continue;
        if (x < 0 || y < 0 || x > widget->width() || y > widget->height()) continue;
        asked.push_back({t.text, x, y});
    }
    return asked;
}

// The contrast of two colours by their relative luminance (sRGB).
double ZlbContrast(const ON_Color& a, const ON_Color& b)
{
    const auto lum = [](const ON_Color& c) {
        double sum = 0.0;
        const double w[3] = {0.2126, 0.7152, 0.0722};
        const int v[3] = {c.Red(), c.Green(), c.Blue()};
        for (int k = 0; k < 3; ++k) {
            const double x = v[k] / 255.0;
            sum += w[k] * (x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text the view asked for is drawn (none is lost while the view has
// room), and each drawn off its anchor has a leader in the view's screen
// lines: pieces on the segment from the anchor to the text's nearest point,
// the last reaching the text, at least 4 pixels of it drawn, each standing
// out 3:1 against the view's background.
void ZlbCheckLeaders(zorhost::ViewPanel& panel, int i, const std::vector<ZlbAsked>& asked, const std::string& where,
                     ZlbRun& run, int& moved)
{
    CRhinoView* view = panel.Controller(i).View();
    if (!view) return;
    const ON_Viewport& vp = view->ActiveViewport().VP();
    const zorhost::FrameBatches& frame = panel.Controller(i).LastBatches();
    for (const ZlbAsked& a : asked) {
        const ON_wString text(reinterpret_cast<const char16_t*>(a.text.utf16()));
        zh::ScreenRect rect;
        const int found = zh::LaidOutTextRect(vp, text, a.x, a.y, rect);
        if (found == 0) {
            run.faults.push_back(where + ": \"" + a.text.toStdString() + "\" is left out");
            continue;
        }
        if (found < 0) continue;  // not a text the layout placed (it stays as drawn)
        const double nx = std::clamp(a.x, rect.left, rect.right), ny = std::clamp(a.y, rect.top, rect.bottom);
        const double gap = std::hypot(nx - a.x, ny - a.y);
        if (gap < 1e-6) continue;
        ++moved;
        double drawn = 0.0;
        bool reaches = false, seen = true;
        for (const zorhost::DrawRange& r : frame.ranges) {
            if (r.type != zorhost::DrawRange::lines || !r.screen) continue;
            for (int k = r.first; k + 1 < r.first + r.count; k += 2) {
                const zorhost::ColorVertex& p = frame.line_vertices[static_cast<size_t>(k)];
                const zorhost::ColorVertex& q = frame.line_vertices[static_cast<size_t>(k + 1)];
                const double c0 = (nx - a.x) * (p.y - a.y) - (ny - a.y) * (p.x - a.x);
                const double c1 = (nx - a.x) * (q.y - a.y) - (ny - a.y) * (q.x - a.x);
                const double t0 = ((p.x - a.x) * (nx - a.x) + (p.y - a.y) * (ny - a.y)) / (gap * gap);
                const double t1 = ((q.x - a.x) * (nx - a.x) + (q.y - a.y) * (ny - a.y)) / (gap * gap);
                // Float vertices: a hundredth of a pixel off the line.
                if (std::abs(c0) > 0.01 * gap || std::abs(c1) > 0.01 * gap || std::min(t0, t1) < -0.01 / gap ||
                    std::max(t0, t1) > 1.0 + 0.01 / gap) {
                    continue;
                }
                drawn += std::hypot(q.x - p.x, q.y - p.y);
                reaches = reaches || std::hypot(q.x - nx, q.y - ny) < 0.01 || std::hypot(p.x - nx, p.y - ny) < 0.01;
                seen = seen && ZlbContrast(ON_Color(p.r, p.g, p.b), frame.background) >= 3.0;
            }
        }
        if (!reaches || drawn < 4.0 - 0.01 || !seen) {
            run.faults.push_back(where + ": \"" + a.text.toStdString() + "\" is drawn off its anchor without a seen leader");
        }
    }
}

// The texts of one input of a command stay together: for every two shown
// texts of different inputs neither lies over the other's leader, and each
// is nearer an anchor of its own input than any anchor of another input.
// Answers the pairs (or texts) that do not, described in which; texts for
// which the layout found no such place in the view (an anchor of another
// input crowding their own) are named in crowded instead.
int ZlbInputsApart(const std::vector<zh::LaidOutLabel>& labels, std::string* which, std::string* crowded)
{
    int faults = 0;
    const auto name = [](const zh::LaidOutLabel& l) {
        return QString::fromUtf16(l.text.Array(), l.text.Length()).toStdString();
    };
    for (size_t a = 0; a < labels.size(); ++a) {
        const zh::LaidOutLabel& p = labels[a];
        if (!p.shown || p.group == 0) continue;
        bool again = false;
        for (size_t b = 0; b < a; ++b) {
            again = again || (labels[b].text == p.text && std::abs(labels[b].anchor_x - p.anchor_x) < 1e-6 &&
                              std::abs(labels[b].anchor_y - p.anchor_y) < 1e-6);
        }
        if (again) continue;  // drawn clipped and unclipped: one text
        if (!p.apart) {
            if (crowded) *crowded += " \"" + name(p) + "\"";
            continue;
        }
        double own = 1e300, other = 1e300;
        for (const zh::LaidOutLabel& q : labels) {
            if (q.group == 0) continue;
            const double d = zh::DistanceToRect(p.rect, q.anchor_x, q.anchor_y);
            (q.group == p.group ? own : other) = std::min(q.group == p.group ? own : other, d);
        }
        if (!(own < other)) {
            ++faults;
            if (which) *which += " \"" + name(p) + "\" is nearer another input's anchor;";
        }
        for (size_t b = 0; b < labels.size(); ++b) {
            const zh::LaidOutLabel& q = labels[b];
            if (b == a || !q.shown || q.group == 0 || q.group == p.group || !q.apart) continue;
            if (zh::SegmentMeetsRect(q.anchor_x, q.anchor_y, q.leader_x, q.leader_y, p.rect)) {
                ++faults;
                if (which) *which += " \"" + name(p) + "\" lies on the leader of \"" + name(q) + "\";";
            }
        }
    }
    return faults;
}

// The view's frame recorded again as it draws now: no text that is not
// itself a handle (a press on it picks a handle) covers a handle's marker or
// arrowhead (a polygon of the frame at most zh::kHandleMarkPixels across on
// the screen). Counts the marks and the texts that are handles.
void ZlbCheckMarks(zorhost::ViewPanel& panel, int i, const std::string& where, ZlbRun& run, int& marks,
                   int& handleTexts)
{
    CRhinoView* view = panel.Controller(i).View();
    if (!view) return;
    CRhinoDisplayPipeline pipeline(view->ActiveViewport());
    zh::DrawViewFrame(*view, pipeline);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_Xform w2s;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, w2s)) return;
    // What lies wholly outside the view shows nothing.
    QWidget* widget = panel.ViewWidget(i);
    if (!widget) return;
    const zh::ScreenRect port{0.0, 0.0, static_cast<double>(widget->width()), static_cast<double>(widget->height())};
    std::vector<zh::ScreenRect> boxes;
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        if (c.kind != zh::DrawCall::polygon || c.points.size() < 3) continue;
        zh::ScreenRect b{1e300, 1e300, -1e300, -1e300};
        for (const ON_3dPoint& p : c.points) {
            const ON_3dPoint s = w2s * (c.model_transform * p);
            b = zh::ScreenRect{std::min(b.left, s.x), std::min(b.top, s.y), std::max(b.right, s.x),
                               std::max(b.bottom, s.y)};
        }
        if (b.Width() <= zh::kHandleMarkPixels && b.Height() <= zh::kHandleMarkPixels && ZlbOverlap(b, port)) {
            boxes.push_back(b);
        }
    }
    marks += static_cast<int>(boxes.size());
    std::set<std::string> named;
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        const bool world = c.kind == zh::DrawCall::string || c.kind == zh::DrawCall::dot;
        const bool flat = c.kind == zh::DrawCall::string_2d || c.kind == zh::DrawCall::dot_2d;
        if ((!world && !flat) || c.points.empty() || c.text.Length() == 0) continue;
        const std::string text = QString::fromUtf16(c.text.Array(), c.text.Length()).toStdString();
        if (c.handle) {
            ++handleTexts;
            continue;
        }
        const ON_3dPoint s = world ? w2s * (c.model_transform * c.points[0]) : c.points[0];
        const bool dot = c.kind == zh::DrawCall::dot || c.kind == zh::DrawCall::dot_2d;
        const zh::ScreenRect r =
            zh::TextRectAt(zh::MeasureText(c.text, zh::TextFont(c), zh::TextPixels(c)), s.x, s.y, c.flag, dot);
        if (!ZlbOverlap(r, port)) continue;
        for (const zh::ScreenRect& b : boxes) {
            if (!ZlbOverlap(r, b) || !named.insert(text).second) continue;
            run.faults.push_back(where + ": \"" + text + "\" covers a handle's mark at " +
                                 std::to_string(static_cast<int>(b.left)) + "," + std::to_string(static_cast<int>(b.top)));
        }
    }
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
    std::vector<ZlbAsked> asked[4];
    for (int i = 0; i < 4; ++i) {
        before += ZlbOverlappingPairs(ZlbDrawnTexts(*panel, i), nullptr);
        asked[i] = ZlbAskedTexts(*panel, i);
    }
    zh::SetTextLayoutEnabled(true);
    panel->GrabViews();
    int after = 0, texts = 0, moved = 0, inputFaults = 0, marks = 0, handleTexts = 0;
    std::string crowdedTexts;
    std::set<int> inputs;  // the inputs the views' texts belong to
    for (int i = 0; i < 4; ++i) {
        const std::vector<ZlbDrawn> drawn = ZlbDrawnTexts(*panel, i);
        QWidget* widget = panel->ViewWidget(i);
        const std::string where = shot + ", view " + std::to_string(i);
        ZlbCheckLeaders(*panel, i, asked[i], where, run, moved);
        ZlbCheckMarks(*panel, i, where, run, marks, handleTexts);
        {
            std::string apart, crowded;
            const std::vector<zh::LaidOutLabel> labels =
                zh::LaidOutLabels(panel->Controller(i).View()->ActiveViewport().VP());
            for (const zh::LaidOutLabel& l : labels) {
                if (l.group != 0) inputs.insert(l.group);
            }
            const int faults = ZlbInputsApart(labels, &apart, &crowded);
            inputFaults += faults;
            if (faults > 0) run.faults.push_back(where + ": the texts of two inputs mix:" + apart);
            if (!crowded.empty()) crowdedTexts += " view " + std::to_string(i) + ":" + crowded;
        }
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
    // The blend's two sides, the flange's curve and support, the fillet's
    // two surfaces (and its radius and start texts): each an input.
    if ((shot == "labels-blend" || shot == "labels-flange" || shot == "labels-fillet") && inputs.size() < 2) {
        run.faults.push_back(shot + ": the texts name " + std::to_string(inputs.size()) + " inputs, not two or more");
    }
    run.figures += shot + ": " + std::to_string(texts) + " texts, overlapping pairs " + std::to_string(before) +
                   " with the layout off, " + std::to_string(after) + " laid out, " + std::to_string(moved) +
                   " moved with leaders, " + std::to_string(inputFaults) + " texts apart from their input, " +
                   std::to_string(marks) + " marks drawn, " + std::to_string(handleTexts) + " texts drawn as handles" +
                   (crowdedTexts.empty() ? std::string() : ", no room by their input:" + crowdedTexts) + "\n";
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
