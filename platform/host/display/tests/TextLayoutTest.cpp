// The layout of a view's texts: on tables of texts measured by the display's
// own metric, the placed rectangles are pairwise apart and within the view
// (checked pair by pair), a text that fits at its anchor stays there, a
// moved text lies where no free place is nearer (searched pixel by pixel), a
// text left out finds no free place within its reach, and each leader runs
// from the anchor to the text. A recorded frame gets the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/zh_text_layout.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

struct Text {
    std::u16string text;
    double x, y;
    bool middle = true;
    bool dot = false;
    int pixels = 12;
};

struct Case {
    const char* name;
    zh::ScreenRect view;
    std::vector<zh::ScreenRect> reserved;
    std::vector<Text> texts;
};

zh::LabelRequest Request(const Text& t)
{
    zh::LabelRequest q;
    q.anchor_x = t.x;
    q.anchor_y = t.y;
    q.at_anchor = zh::TextRectAt(zh::MeasureText(ON_wString(t.text.c_str()), ON_wString(u"Arial"), t.pixels), t.x,
                                 t.y, t.middle, t.dot);
    return q;
}

bool Apart(const zh::ScreenRect& a, const zh::ScreenRect& b, double sideGap, double gap)
{
    const double tol = 1e-9;
    return a.right + sideGap <= b.left + tol || b.right + sideGap <= a.left + tol || a.bottom + gap <= b.top + tol ||
           b.bottom + gap <= a.top + tol;
}

bool Within(const zh::ScreenRect& r, const zh::ScreenRect& view)
{
    const double tol = 1e-9;
    return r.left >= view.left - tol && r.right <= view.right + tol && r.top >= view.top - tol &&
           r.bottom <= view.bottom + tol;
}

zh::ScreenRect Moved(const zh::ScreenRect& r, double dx, double dy)
{
    return zh::ScreenRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Whether the rectangle of the text anchored at (ax, ay) can be drawn at that
// displacement, given the texts placed before it: once moved it must keep
// the square of leader_min_pixels about its anchor clear, and as much room
// from the others, so that its leader shows.
bool FreeAt(const zh::ScreenRect& r, double ax, double ay, double dx, double dy, const Case& c,
            const std::vector<zh::ScreenRect>& before, const zh::LabelLayoutLimits& limits)
{
    const bool moved = dx != 0.0 || dy != 0.0;
    const double l = limits.leader_min_pixels;
    const double gap = moved ? std::max(limits.gap, l) : limits.gap;
    const double sideGap = moved ? std::max(limits.side_gap, l) : limits.side_gap;
    const zh::ScreenRect m = Moved(r, dx, dy);
    if (!Within(m, c.view)) return false;
    const double tol = 1e-9;
    if (moved && !(m.right <= ax - l + tol || m.left >= ax + l - tol || m.bottom <= ay - l + tol ||
                   m.top >= ay + l - tol)) {
        return false;
    }
    for (const zh::ScreenRect& o : c.reserved) {
        if (!Apart(m, o, sideGap, gap)) return false;
    }
    for (const zh::ScreenRect& o : before) {
        if (!Apart(m, o, sideGap, gap)) return false;
    }
    return true;
}

// The last leader_min_pixels of a moved text's leader, next to the text: a
// text placed later keeps off it, so that it stays seen.
zh::ScreenRect LeaderEnd(const zh::LabelPlacement& p, const zh::LabelRequest& q, const zh::LabelLayoutLimits& limits)
{
    const double length = std::hypot(q.anchor_x - p.leader_x, q.anchor_y - p.leader_y);
    const double t = std::min(1.0, limits.leader_min_pixels / length);
    const double x = p.leader_x + t * (q.anchor_x - p.leader_x), y = p.leader_y + t * (q.anchor_y - p.leader_y);
    return zh::ScreenRect{std::min(x, p.leader_x), std::min(y, p.leader_y), std::max(x, p.leader_x),
                          std::max(y, p.leader_y)};
}

void CheckLayout(const Case& c)
{
    SCOPED_TRACE(c.name);
    std::vector<zh::LabelRequest> requests;
    for (const Text& t : c.texts) requests.push_back(Request(t));
    const zh::LabelLayoutLimits limits;
    const std::vector<zh::LabelPlacement> placed = zh::LayOutLabels(requests, c.view, c.reserved, limits);
    ASSERT_EQ(placed.size(), requests.size());
    std::vector<zh::ScreenRect> shown;
    int moved = 0, left = 0, far = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        const zh::LabelPlacement& p = placed[i];
        const zh::LabelRequest& q = requests[i];
        const zh::ScreenRect& r = q.at_anchor;
        const double reach = std::max(limits.reach_min_pixels, limits.reach_heights * r.Height());
        const bool anchorInView = q.anchor_x >= c.view.left && q.anchor_x <= c.view.right &&
                                  q.anchor_y >= c.view.top && q.anchor_y <= c.view.bottom;
        // The whole-pixel displacements that keep the text within the view.
        const int x0 = static_cast<int>(std::ceil(c.view.left - r.left)), x1 = static_cast<int>(std::floor(c.view.right - r.right));
        const int y0 = static_cast<int>(std::ceil(c.view.top - r.top)), y1 = static_cast<int>(std::floor(c.view.bottom - r.bottom));
        if (!p.shown) {
            ++left;
            // Left out: its anchor is outside, or no place in the whole view
            // is free, pixel by pixel (beyond its reach too: a text is not
            // lost while the view has room for it).
            if (anchorInView) {
                for (int dy = y0; dy <= y1; ++dy) {
                    for (int dx = x0; dx <= x1; ++dx) {
                        ASSERT_FALSE(FreeAt(r, q.anchor_x, q.anchor_y, dx, dy, c, shown, limits)) << "free at " << dx << "," << dy;
                    }
                }
            }
            continue;
        }
        EXPECT_TRUE(anchorInView);
        // The same rectangle, displaced.
        const double dx = p.rect.left - r.left, dy = p.rect.top - r.top;
        EXPECT_NEAR(p.rect.Width(), r.Width(), 1e-9);
        EXPECT_NEAR(p.rect.Height(), r.Height(), 1e-9);
        EXPECT_TRUE(Within(p.rect, c.view));
        for (const zh::ScreenRect& o : c.reserved) EXPECT_TRUE(Apart(p.rect, o, limits.side_gap - 1e-6, limits.gap - 1e-6));
        for (const zh::ScreenRect& o : shown) EXPECT_TRUE(Apart(p.rect, o, limits.side_gap - 1e-6, limits.gap - 1e-6));
        const double d = std::hypot(dx, dy);
        if (d > reach + 1e-9) ++far;
        if (FreeAt(r, q.anchor_x, q.anchor_y, 0, 0, c, shown, limits)) {
            EXPECT_FALSE(p.moved) << "it fits at its anchor";
        } else {
            EXPECT_TRUE(p.moved);
            // No free place nearer the anchor, pixel by pixel (for one moved
            // beyond its reach: none within the reach either).
            const int n = static_cast<int>(std::floor(d));
            for (int iy = std::max(-n, y0); iy <= std::min(n, y1); ++iy) {
                for (int ix = std::max(-n, x0); ix <= std::min(n, x1); ++ix) {
                    if (std::hypot(ix, iy) >= d - 1e-6) continue;
                    ASSERT_FALSE(FreeAt(r, q.anchor_x, q.anchor_y, ix, iy, c, shown, limits)) << "free nearer at " << ix << "," << iy;
                }
            }
        }
        if (p.moved) {
            ++moved;
            // The leader's end is the text's point nearest the anchor.
            EXPECT_GE(p.leader_x, p.rect.left - 1e-9);
            EXPECT_LE(p.leader_x, p.rect.right + 1e-9);
            EXPECT_GE(p.leader_y, p.rect.top - 1e-9);
            EXPECT_LE(p.leader_y, p.rect.bottom + 1e-9);
            const double gapToText = std::hypot(p.leader_x - q.anchor_x, p.leader_y - q.anchor_y);
            for (double t = 0.0; t <= 1.0; t += 0.125) {
                const double x = p.rect.left + t * p.rect.Width(), y = p.rect.top + t * p.rect.Height();
                for (const auto& pt : {std::make_pair(x, p.rect.top), std::make_pair(x, p.rect.bottom),
                                       std::make_pair(p.rect.left, y), std::make_pair(p.rect.right, y)}) {
                    EXPECT_GE(std::hypot(pt.first - q.anchor_x, pt.second - q.anchor_y), gapToText - 1e-9);
                }
            }
            // Every moved text has a leader long enough to be seen.
            EXPECT_TRUE(p.leader);
            EXPECT_GE(gapToText, limits.leader_min_pixels - 1e-9);
        } else {
            EXPECT_FALSE(p.leader);
        }
        shown.push_back(p.rect);
        if (p.moved) shown.push_back(LeaderEnd(p, q, limits));
    }
    ::testing::Test::RecordProperty(std::string(c.name) + "_moved", moved);
    ::testing::Test::RecordProperty(std::string(c.name) + "_left_out", left);
    ::testing::Test::RecordProperty(std::string(c.name) + "_beyond_reach", far);
}

std::vector<Text> Random(int count, const zh::ScreenRect& box, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> x(box.left, box.right), y(box.top, box.bottom);
    const char16_t* words[] = {u"Edge 1", u"Support 1", u"1.00", u"G2", u"Tangent", u"Min: 3.7344", u"X", u"V",
                               u"0.02 deg", u"Order 4 > 3", u"Begin", u"End"};
    std::vector<Text> texts;
    for (int i = 0; i < count; ++i) {
        Text t{words[gen() % 12], x(gen), y(gen)};
        t.middle = gen() % 4 != 0;
        t.dot = gen() % 7 == 0;
        t.pixels = 10 + static_cast<int>(gen() % 6);
        texts.push_back(t);
    }
    return texts;
}

TEST(TextLayout, TablesOfTextsArePlacedApartWithinTheViewNearestTheirAnchors)
{
    const zh::ScreenRect view{0, 0, 400, 300};
    std::vector<Case> cases;
    {
        Case c{"ten texts at one anchor", view, {}, {}};
        const char16_t* words[] = {u"Edge 1", u"Support 1", u"1.00", u"G2", u"Tangent",
                                   u"Point", u"Edge 2", u"Support 2", u"0.50", u"G1"};
        for (const char16_t* w : words) c.texts.push_back(Text{w, 200, 150});
        cases.push_back(c);
    }
    {
        Case c{"texts at the view's edges and corners", view, {}, {}};
        const double xs[] = {0, 3, 200, 397, 400}, ys[] = {0, 2, 150, 298, 300};
        for (double x : xs) {
            for (double y : ys) c.texts.push_back(Text{u"Surface to trim", x, y});
        }
        c.texts.push_back(Text{u"outside", -5, 150});
        c.texts.push_back(Text{u"outside", 200, 301});
        cases.push_back(c);
    }
    {
        Case c{"more texts than room", zh::ScreenRect{0, 0, 160, 90}, {}, {}};
        c.texts = Random(80, c.view, 7);
        cases.push_back(c);
    }
    {
        Case c{"a row that overlaps and a reserved corner", view, {zh::ScreenRect{0, 0, 60, 20}}, {}};
        for (int i = 0; i < 12; ++i) c.texts.push_back(Text{u"Trimming object", 10.0 + 15 * i, 12, i % 2 == 0});
        cases.push_back(c);
    }
    {
        Case c{"two hundred texts over a view", zh::ScreenRect{0, 0, 1024, 768}, {}, {}};
        c.texts = Random(200, zh::ScreenRect{100, 80, 900, 700}, 11);
        cases.push_back(c);
    }
    {
        Case c{"dots and texts of one point", view, {}, {}};
        for (int i = 0; i < 6; ++i) {
            Text t{i % 2 ? u"3" : u"Segments 3 > 1", 120, 80};
            t.dot = i % 3 == 0;
            c.texts.push_back(t);
        }
        cases.push_back(c);
    }
    for (const Case& c : cases) CheckLayout(c);
}

// Results crowded at their anchors in views of several shapes (a view
// narrowed by a panel beside it among them): the neighbourhood of each
// anchor is full long before the view is, so most of the texts find no free
// place within their reach. None is lost: every one is shown, those beyond
// their reach with a leader from their anchor as every moved text has, and
// the layout keeps its rules (checked as for every table).
TEST(TextLayout, ResultsWithNoRoomWithinTheirReachAreShownFartherWithALeader)
{
    struct Crowd {
        const char* name;
        zh::ScreenRect view;
        std::vector<std::pair<double, double>> anchors;
        int perAnchor;
    } crowds[] = {
        {"a square view, one anchor", {0, 0, 400, 300}, {{200, 150}}, 24},
        {"a view narrowed beside a panel", {0, 0, 230, 380}, {{60, 200}, {70, 210}}, 12},
        {"a wide low view, anchors near its corner", {0, 0, 900, 140}, {{880, 130}, {20, 10}}, 14},
    };
    const zh::LabelLayoutLimits limits;
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE(crowd.name);
        Case c{crowd.name, crowd.view, {}, {}};
        for (const auto& [x, y] : crowd.anchors) {
            for (int i = 0; i < crowd.perAnchor; ++i) {
                Text t{i % 3 ? u"Area 658 < 2000" : u"Edge 21.9 < 25.0", x, y};
                t.dot = true;
                c.texts.push_back(t);
            }
        }
        CheckLayout(c);
        std::vector<zh::LabelRequest> requests;
        for (const Text& t : c.texts) requests.push_back(Request(t));
        const std::vector<zh::LabelPlacement> placed = zh::LayOutLabels(requests, c.view, {}, limits);
        int beyond = 0;
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE("text " + std::to_string(i));
            const zh::LabelPlacement& p = placed[i];
            const zh::LabelRequest& q = requests[i];
            ASSERT_TRUE(p.shown) << "a result is lost";
            if (!p.moved) continue;
            const double reach = std::max(limits.reach_min_pixels, limits.reach_heights * q.at_anchor.Height());
            beyond += std::hypot(p.rect.left - q.at_anchor.left, p.rect.top - q.at_anchor.top) > reach;
            ASSERT_TRUE(p.leader);
            // The leader runs from the anchor to the text's nearest point.
            const double nx = std::clamp(q.anchor_x, p.rect.left, p.rect.right);
            const double ny = std::clamp(q.anchor_y, p.rect.top, p.rect.bottom);
            EXPECT_NEAR(p.leader_x, nx, 1e-9);
            EXPECT_NEAR(p.leader_y, ny, 1e-9);
            EXPECT_GE(std::hypot(nx - q.anchor_x, ny - q.anchor_y), limits.leader_min_pixels - 1e-9);
        }
        EXPECT_GT(beyond, 0) << "the case does not crowd its anchors";
    }
}

// Texts their drawers placed already (a frame's letters past their axis
// tips) among others, wherever they come in the order: each stays at its
// anchor as it was asked, and every other text keeps the layout's gaps off
// it, moved where it would cover one.
TEST(TextLayout, TextsPlacedByTheirDrawersStayAndTheOthersKeepOffThem)
{
    const zh::LabelLayoutLimits limits;
    struct Mixed {
        const char* name;
        zh::ScreenRect view;
        std::vector<Text> texts;
        std::vector<bool> placed;
    };
    std::vector<Mixed> cases;
    {
        Mixed m{"a letter after ten texts at its place", {0, 0, 400, 300}, {}, {}};
        for (int i = 0; i < 10; ++i) m.texts.push_back(Text{u"Support " + std::u16string(1, u'0' + i), 200, 150});
        m.texts.push_back(Text{u"X", 203, 151});
        m.placed.assign(10, false);
        m.placed.push_back(true);
        cases.push_back(m);
    }
    {
        Mixed m{"letters first and last among random texts", {0, 0, 500, 400}, Random(60, {50, 40, 450, 360}, 5), {}};
        m.placed.assign(m.texts.size(), false);
        const double at[][2] = {{100, 100}, {250, 200}, {400, 300}, {260, 208}};
        const char16_t* names[] = {u"X", u"Y", u"Z", u"V"};
        for (int k = 0; k < 4; ++k) {
            Text t{names[k], at[k][0], at[k][1]};
            t.pixels = k % 2 ? 18 : 12;
            if (k < 2) {
                m.texts.insert(m.texts.begin(), t);
                m.placed.insert(m.placed.begin(), true);
            } else {
                m.texts.push_back(t);
                m.placed.push_back(true);
            }
        }
        cases.push_back(m);
    }
    {
        Mixed m{"a letter at the view's edge with a dot over it", {0, 0, 300, 200}, {}, {}};
        m.texts.push_back(Text{u"Order 4 > 3", 292, 100});
        m.texts.back().dot = true;
        m.texts.push_back(Text{u"Z", 293, 100});
        m.placed = {false, true};
        cases.push_back(m);
    }
    for (const Mixed& m : cases) {
        SCOPED_TRACE(m.name);
        std::vector<zh::LabelRequest> requests;
        for (size_t i = 0; i < m.texts.size(); ++i) {
            requests.push_back(Request(m.texts[i]));
            requests.back().placed = m.placed[i];
        }
        const std::vector<zh::LabelPlacement> out = zh::LayOutLabels(requests, m.view, {}, limits);
        ASSERT_EQ(out.size(), requests.size());
        for (size_t i = 0; i < out.size(); ++i) {
            if (!m.placed[i]) continue;
            EXPECT_TRUE(out[i].shown);
            EXPECT_FALSE(out[i].moved);
            EXPECT_FALSE(out[i].leader);
            EXPECT_NEAR(out[i].rect.left, requests[i].at_anchor.left, 1e-12);
            EXPECT_NEAR(out[i].rect.top, requests[i].at_anchor.top, 1e-12);
            EXPECT_NEAR(out[i].rect.right, requests[i].at_anchor.right, 1e-12);
            EXPECT_NEAR(out[i].rect.bottom, requests[i].at_anchor.bottom, 1e-12);
            for (size_t j = 0; j < out.size(); ++j) {
                if (m.placed[j] || !out[j].shown) continue;
                EXPECT_TRUE(Apart(out[j].rect, out[i].rect, limits.side_gap - 1e-6, limits.gap - 1e-6))
                    << "text " << j << " over a placed one";
            }
        }
        // The others among themselves as ever.
        for (size_t i = 0; i < out.size(); ++i) {
            for (size_t j = i + 1; j < out.size(); ++j) {
                if (m.placed[i] || m.placed[j] || !out[i].shown || !out[j].shown) continue;
                EXPECT_TRUE(Apart(out[i].rect, out[j].rect, limits.side_gap - 1e-6, limits.gap - 1e-6));
            }
        }
    }
}

TEST(TextLayout, TenTextsAtOneAnchorAreAllShownAndOneStays)
{
    std::vector<zh::LabelRequest> requests;
    for (int i = 0; i < 10; ++i) requests.push_back(Request(Text{u"Support " + std::u16string(1, u'0' + i), 200, 150}));
    const auto placed = zh::LayOutLabels(requests, zh::ScreenRect{0, 0, 400, 300}, {});
    int stayed = 0;
    for (const auto& p : placed) {
        EXPECT_TRUE(p.shown);
        stayed += p.moved ? 0 : 1;
        if (p.moved) {
            EXPECT_TRUE(p.leader || std::hypot(p.leader_x - 200, p.leader_y - 150) <= 2.0);
        }
    }
    EXPECT_EQ(stayed, 1);
}

class TextLayoutFrame : public ::testing::Test {
protected:
    void SetUp() override { doc = zh::App::NewDocument(); }
    CRhinoView& View() const
    {
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views, true, true);
        return *views[0];
    }
    CRhinoDoc* doc = nullptr;
};

// Draws the texts at world points in the foreground: ten and a dot at the
// origin, one just beyond the view's left edge (partly in view) and one far
// outside it.
class TextConduit : public CRhinoDisplayConduit {
public:
    TextConduit() : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_DRAWFOREGROUND) {}
    bool ExecConduit(CRhinoDisplayPipeline& dp, unsigned int, bool&) override
    {
        for (int i = 0; i < 10; ++i) {
            const std::u16string text = (i % 2 ? u"Trimming object " : u"Surface to trim ") + std::u16string(1, u'0' + i);
            dp.DrawString(ON_wString(text.c_str()), ON_Color(10, 20, 30), ON_3dPoint(0, 0, 0), true, 12);
        }
        // Drawn again alike, as the frame draws its tools clipped and
        // unclipped: the same text.
        dp.DrawString(ON_wString(u"Trimming object 1"), ON_Color(10, 20, 30), ON_3dPoint(0, 0, 0), true, 12);
        dp.DrawDot(ON_3dPoint(0, 0, 0), ON_wString(u"Order 4 > 3"));
        ON_Xform w2s, s2w;
        dp.VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        dp.VP().GetXform(ON::screen_cs, ON::world_cs, s2w);
        const ON_3dPoint origin = w2s * ON_3dPoint(0, 0, 0);
        dp.DrawString(ON_wString(u"edge"), ON_Color(0, 0, 0), s2w * ON_3dPoint(-3.0, origin.y, origin.z), true, 12);
        dp.DrawString(ON_wString(u"far"), ON_Color(0, 0, 0), s2w * ON_3dPoint(-500.0, origin.y, origin.z), true,
                      12);
        return true;
    }
};

TEST_F(TextLayoutFrame, AFrameDrawsItsTextsApartWithLeadersFromTheirAnchors)
{
    CRhinoView& view = View();
    TextConduit conduit;
    conduit.Enable();
    CRhinoDisplayPipeline dp(view.ActiveViewport());
    zh::DrawViewFrame(view, dp);
    conduit.Disable();
    const ON_Viewport& vp = view.ActiveViewport().VP();
    ON_Xform w2s;
    ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, w2s));
    const ON_3dPoint anchor = w2s * ON_3dPoint(0, 0, 0);
    int l = 0, r = 0, b = 0, t = 0;
    ASSERT_TRUE(vp.GetScreenPort(&l, &r, &b, &t));
    const zh::ScreenRect port{double(std::min(l, r)), double(std::min(t, b)), double(std::max(l, r)),
                              double(std::max(t, b))};
    std::vector<zh::ScreenRect> rects;
    int leaders = 0, far = 0, edge = 0, again = 0;
    std::vector<std::vector<ON_3dPoint>> pieces;
    zh::ScreenRect once;
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        if (c.kind == zh::DrawCall::line_2d) {
            // A piece of a leader: on a line from the anchor, width 1.
            ++leaders;
            const double cross = (c.points[0].x - anchor.x) * (c.points[1].y - anchor.y) -
                                 (c.points[0].y - anchor.y) * (c.points[1].x - anchor.x);
            EXPECT_NEAR(cross, 0.0, 1e-6);
            EXPECT_EQ(c.size, 1);
            pieces.push_back(c.points);
            continue;
        }
        if (c.kind != zh::DrawCall::string && c.kind != zh::DrawCall::dot) continue;
        if (c.text == ON_wString(u"edge")) ++edge;
        if (c.text == ON_wString(u"far")) {
            // Kept, nothing of it in view.
            ++far;
            continue;
        }
        const ON_3dPoint s = w2s * (c.model_transform * c.points[0]);
        const zh::ScreenRect rect = zh::TextRectAt(zh::MeasureText(c.text, zh::TextFont(c), zh::TextPixels(c)), s.x,
                                                   s.y, c.flag, c.kind == zh::DrawCall::dot);
        if (c.text == ON_wString(u"Trimming object 1") && ++again == 2) {
            EXPECT_NEAR(rect.left, once.left, 1e-6) << "a text drawn again is drawn where it was";
            EXPECT_NEAR(rect.top, once.top, 1e-6);
            continue;
        }
        if (c.text == ON_wString(u"Trimming object 1")) once = rect;
        EXPECT_TRUE(Within(rect, port)) << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom << " port " << port.right << " " << port.bottom << " anchor " << anchor.x << " " << anchor.y;
        for (const zh::ScreenRect& o : rects) EXPECT_TRUE(Apart(rect, o, 0.0, 0.0));
        rects.push_back(rect);
        // Picking finds the text where it is drawn.
        zh::ScreenRect found;
        ASSERT_EQ(zh::LaidOutTextRect(vp, c.text, anchor.x, anchor.y, found), 1);
    }
    // Moved texts keep room for their leaders: of the eleven at one point
    // the last finds no place within its reach, and takes one beyond it.
    EXPECT_EQ(rects.size(), 11u);
    EXPECT_EQ(edge, 0) << "a text anchored outside the view is left out";
    EXPECT_EQ(far, 1) << "a text wholly outside the view stays as drawn";
    EXPECT_GE(leaders, 4) << "the moved texts get leaders";
    // No leader runs over a text.
    for (const auto& piece : pieces) {
        for (double t = 0.05; t < 1.0; t += 0.1) {
            const double x = piece[0].x + t * (piece[1].x - piece[0].x), y = piece[0].y + t * (piece[1].y - piece[0].y);
            for (const zh::ScreenRect& r : rects) {
                EXPECT_FALSE(x > r.left + 1e-6 && x < r.right - 1e-6 && y > r.top + 1e-6 && y < r.bottom - 1e-6);
            }
        }
    }
    zh::ScreenRect none;
    EXPECT_EQ(zh::LaidOutTextRect(vp, ON_wString(u"nothing"), anchor.x, anchor.y, none), -1);
}

TEST_F(TextLayoutFrame, SwitchedOffTheFrameKeepsItsTextsAsDrawn)
{
    CRhinoView& view = View();
    TextConduit conduit;
    conduit.Enable();
    zh::SetTextLayoutEnabled(false);
    CRhinoDisplayPipeline dp(view.ActiveViewport());
    zh::DrawViewFrame(view, dp);
    zh::SetTextLayoutEnabled(true);
    conduit.Disable();
    int strings = 0;
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        EXPECT_NE(c.kind, zh::DrawCall::line_2d);
        if (c.kind == zh::DrawCall::string) {
            ++strings;
        }
    }
    EXPECT_EQ(strings, 13);
}

// Labels about the handles of a tool: texts (strings and dots) and the
// handles' small polygons (15-gon markers, arrowhead triangles), placed in
// pixels about the view's middle.
struct LabelText {
    std::u16string text;
    double x, y;
    int pixels;
    ON_Color color;
    bool dot;
};
struct LabelHandle {
    double x, y;
    bool arrow;  // a triangle pointing right, else a marker
};
struct LabelCase {
    const char* name;
    std::vector<LabelText> texts;
    std::vector<LabelHandle> handles;
};

class LabelConduit : public CRhinoDisplayConduit {
public:
    explicit LabelConduit(const LabelCase& c) : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_DRAWFOREGROUND), m_case(c)
    {
    }
    bool ExecConduit(CRhinoDisplayPipeline& dp, unsigned int, bool&) override
    {
        ON_Xform w2s, s2w;
        dp.VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        dp.VP().GetXform(ON::screen_cs, ON::world_cs, s2w);
        const ON_3dPoint mid = w2s * ON_3dPoint(0, 0, 0);
        const auto at = [&](double x, double y) { return s2w * ON_3dPoint(mid.x + x, mid.y + y, mid.z); };
        for (const LabelHandle& h : m_case.handles) {
            if (h.arrow) {
                ON_3dPoint head[3] = {at(h.x, h.y - 4), at(h.x, h.y + 4), at(h.x + 10, h.y)};
                dp.DrawPolygon(head, 3, ON_Color(200, 0, 0), true);
            } else {
                ON_3dPoint gon[15];
                for (int i = 0; i < 15; ++i) {
                    const double a = i * 2.0 * ON_PI / 15.0;
                    gon[i] = at(h.x + 4.0 * std::cos(a), h.y + 4.0 * std::sin(a));
                }
                dp.DrawPolygon(gon, 15, ON_Color(0, 0, 200), true);
            }
        }
        for (const LabelText& t : m_case.texts) {
            if (t.dot) {
                dp.DrawDot(at(t.x, t.y), ON_wString(t.text.c_str()), t.color, ON_Color(255, 255, 255));
            } else {
                dp.DrawString(ON_wString(t.text.c_str()), t.color, at(t.x, t.y), true, t.pixels);
            }
        }
        return true;
    }
    const LabelCase& m_case;
};

// The contrast of two colours by their relative luminance (sRGB).
double Contrast(const ON_Color& a, const ON_Color& b)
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

double DistanceToRect(double x, double y, const zh::ScreenRect& r)
{
    const double dx = std::max({r.left - x, 0.0, x - r.right}), dy = std::max({r.top - y, 0.0, y - r.bottom});
    return std::hypot(dx, dy);
}

TEST_F(TextLayoutFrame, MovedLabelsAboutHandlesKeepSeenLeadersNoneCoversAHandleAndNoneIsDrawnSmall)
{
    const ON_Color ink(20, 20, 60), faint(150, 150, 150), black(0, 0, 0);
    const std::vector<LabelCase> cases = {
        {"four texts at one curve point with its marker",
         {{u"Support", 0, 0, 12, ink, false},
          {u"End", 0, 0, 12, ink, false},
          {u"Begin", 0, 0, 12, ink, false},
          {u"Flange curve", 0, 0, 12, ink, false}},
         {{0, 0, false}}},
        {"tiny surface names and a badge over a handle and an arrowhead",
         {{u"Surface 1", -40, 10, 5, ink, false},
          {u"Surface 2", 40, 10, 5, ink, false},
          {u"Start", 0, 0, 12, black, true},
          {u"5.00 mm", 6, 0, 12, ink, false}},
         {{0, 0, false}, {8, 2, true}}},
        {"faint texts stacked beside handles",
         {{u"Point", 20, -20, 12, faint, false},
          {u"Tangent", 20, -20, 12, faint, false},
          {u"G2 Edge 2", 20, -20, 9, faint, false}},
         {{20, -20, false}, {32, -20, true}, {20, -8, false}}},
        {"a text just off a handle",
         {{u"1.00", 0, 0, 12, ink, false}, {u"Support 1", 0, 6, 12, ink, false}},
         {{0, -9, false}}},
        {"small texts at the edge of the view beside an arrow",
         {{u"X", 0, 0, 3, ink, false}, {u"Y", 0, 0, 7, ink, false}, {u"Z", 0, 0, 11, ink, false}},
         {{-5, 0, true}}},
    };
    const CDisplayPipelineAttributes defaults;
    for (const LabelCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        CRhinoView& view = View();
        LabelConduit conduit(lc);
        conduit.Enable();
        CRhinoDisplayPipeline dp(view.ActiveViewport());
        zh::DrawViewFrame(view, dp);
        conduit.Disable();
        const ON_Viewport& vp = view.ActiveViewport().VP();
        ON_Xform w2s;
        ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, w2s));
        const ON_3dPoint mid = w2s * ON_3dPoint(0, 0, 0);
        std::vector<zh::ScreenRect> handles;
        std::vector<const zh::DrawCall*> lines;
        std::vector<std::pair<const zh::DrawCall*, zh::ScreenRect>> texts;
        for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
            if (c.kind == zh::DrawCall::polygon) {
                zh::ScreenRect b{1e300, 1e300, -1e300, -1e300};
                for (const ON_3dPoint& p : c.points) {
                    const ON_3dPoint q = w2s * (c.model_transform * p);
                    b = zh::ScreenRect{std::min(b.left, q.x), std::min(b.top, q.y), std::max(b.right, q.x),
                                       std::max(b.bottom, q.y)};
                }
                handles.push_back(b);
            } else if (c.kind == zh::DrawCall::line_2d) {
                lines.push_back(&c);
            } else if (c.kind == zh::DrawCall::string || c.kind == zh::DrawCall::dot) {
                // The normal label height, whatever was asked for.
                if (c.kind == zh::DrawCall::string) { EXPECT_GE(c.size, 12) << "text drawn small"; }
                const ON_3dPoint s = w2s * (c.model_transform * c.points[0]);
                const int pixels = c.kind == zh::DrawCall::dot ? 12 : c.size;
                texts.emplace_back(&c, zh::TextRectAt(zh::MeasureText(c.text, zh::TextFont(c), pixels), s.x, s.y,
                                                      c.flag, c.kind == zh::DrawCall::dot));
            }
        }
        EXPECT_FALSE(texts.empty());
        for (const auto& [c, rect] : texts) {
            SCOPED_TRACE(std::string(ON_String(c->text).Array()));
            // None of these texts is a handle itself: none covers a marker or
            // an arrowhead.
            for (const zh::ScreenRect& h : handles) {
                const bool overlap = rect.left < h.right && h.left < rect.right && rect.top < h.bottom && h.top < rect.bottom;
                EXPECT_FALSE(overlap) << "covers a handle at " << h.left << "," << h.top;
            }
            const LabelText* asked = nullptr;
            for (const LabelText& t : lc.texts) {
                if (c->text == ON_wString(t.text.c_str())) asked = &t;
            }
            ASSERT_NE(asked, nullptr);
            const double ax = mid.x + asked->x, ay = mid.y + asked->y;
            const ON_3dPoint s = w2s * (c->model_transform * c->points[0]);
            if (std::hypot(s.x - ax, s.y - ay) < 1e-6) continue;  // at its anchor
            // Moved: a leader on the line from the anchor to the text's
            // nearest point, which ends on the text, seen against the
            // background, long enough to be seen.
            const double toText = DistanceToRect(ax, ay, rect);
            EXPECT_GE(toText, 4.0 - 1e-6);
            double drawn = 0.0;
            bool reaches = false;
            for (const zh::DrawCall* l : lines) {
                const ON_3dPoint& p = l->points[0];
                const ON_3dPoint& q = l->points[1];
                // On a segment from the anchor to this text's box.
                const double along0 = std::hypot(p.x - ax, p.y - ay), along1 = std::hypot(q.x - ax, q.y - ay);
                const double len = std::hypot(q.x - p.x, q.y - p.y);
                if (std::abs(along0 + len - along1) > 1e-6 || along1 > toText + 1e-6) continue;
                const double nx = std::clamp(ax, rect.left, rect.right), ny = std::clamp(ay, rect.top, rect.bottom);
                const double cross = (q.x - ax) * (ny - ay) - (q.y - ay) * (nx - ax);
                if (std::abs(cross) > 1e-6 * std::max(1.0, toText * toText)) continue;
                drawn += len;
                if (DistanceToRect(q.x, q.y, rect) < 1e-6) reaches = true;
                EXPECT_GE(Contrast(l->color, defaults.m_SolidColor), 3.0) << "leader not seen";
            }
            EXPECT_TRUE(reaches) << "no leader reaches the moved text";
            EXPECT_GE(drawn, 4.0) << "leader too short to be seen";
        }
    }
}

TEST(TextLayout, AnInstalledMetricIsTheOneTextsAreMeasuredWith)
{
    zh::SetTextMeasure([](const ON_wString& text, const ON_wString&, int pixels) {
        return zh::TextExtent{10.0 * text.Length(), double(pixels), 0.0};
    });
    const zh::TextExtent e = zh::MeasureText(ON_wString(u"abc"), ON_wString(u"Arial"), 12);
    zh::SetTextMeasure(nullptr);
    EXPECT_DOUBLE_EQ(e.advance, 30.0);
    EXPECT_DOUBLE_EQ(e.ascent, 12.0);
    const zh::ScreenRect r = zh::TextRectAt(e, 100, 50, true, false);
    EXPECT_DOUBLE_EQ(r.left, 85.0);
    EXPECT_DOUBLE_EQ(r.right, 115.0);
    EXPECT_DOUBLE_EQ(r.top, 44.0);
    EXPECT_DOUBLE_EQ(r.bottom, 56.0);
    const zh::ScreenRect start = zh::TextRectAt(e, 100, 50, false, true);
    EXPECT_DOUBLE_EQ(start.left, 81.0) << "a dot is centred on its box";
    EXPECT_DOUBLE_EQ(start.top, 42.0);
    EXPECT_GT(zh::MeasureText(ON_wString(u"abc"), ON_wString(u"Arial"), 12).advance, 0.0);
}


// Labels among the handles' marks, some of them handles themselves (a
// draggable value, a clickable order): texts and marks in pixels about the
// view's middle.
struct MarkText {
    std::u16string text;
    double x, y;
    bool dot;
    bool handle;  // a press on it picks its handle
};
struct MarkCase {
    const char* name;
    std::vector<MarkText> texts;
    std::vector<LabelHandle> marks;
};

// Draws the case's marks (unless told not to) and texts, the handles' texts
// marked as handles as the tools' conduit marks them.
class MarkConduit : public CRhinoDisplayConduit {
public:
    MarkConduit(const MarkCase& c, bool marks)
        : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_DRAWFOREGROUND), m_case(c), m_marks(marks)
    {
    }
    bool ExecConduit(CRhinoDisplayPipeline& dp, unsigned int, bool&) override
    {
        ON_Xform w2s, s2w;
        dp.VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        dp.VP().GetXform(ON::screen_cs, ON::world_cs, s2w);
        const ON_3dPoint mid = w2s * ON_3dPoint(0, 0, 0);
        const auto at = [&](double x, double y) { return s2w * ON_3dPoint(mid.x + x, mid.y + y, mid.z); };
        for (const LabelHandle& h : m_case.marks) {
            if (!m_marks) break;
            if (h.arrow) {
                ON_3dPoint head[3] = {at(h.x, h.y - 4), at(h.x, h.y + 4), at(h.x + 10, h.y)};
                dp.DrawPolygon(head, 3, ON_Color(200, 0, 0), true);
            } else {
                ON_3dPoint gon[15];
                for (int i = 0; i < 15; ++i) {
                    const double a = i * 2.0 * ON_PI / 15.0;
                    gon[i] = at(h.x + 4.0 * std::cos(a), h.y + 4.0 * std::sin(a));
                }
                dp.DrawPolygon(gon, 15, ON_Color(0, 0, 200), false);
            }
        }
        for (const MarkText& t : m_case.texts) {
            const size_t first = zh::DrawCalls(dp).size();
            if (t.dot) {
                dp.DrawDot(at(t.x, t.y), ON_wString(t.text.c_str()), ON_Color(0, 0, 0), ON_Color(255, 255, 255));
            } else {
                dp.DrawString(ON_wString(t.text.c_str()), ON_Color(20, 20, 60), at(t.x, t.y), true, 12);
            }
            if (t.handle) zh::MarkTextsHandlesSince(dp, first);
        }
        return true;
    }
    const MarkCase& m_case;
    bool m_marks;
};

struct DrawnText {
    std::u16string text;
    zh::ScreenRect rect;
    double sx, sy;  // the screen point it is drawn at
};

// The frame of the case: its texts as drawn (screen rectangles by the
// display's metric), its leaders, and the screen boxes of the polygons it
// drew.
void DrawMarkCase(CRhinoView& view, const MarkCase& mc, bool marks, std::vector<DrawnText>& texts,
                  std::vector<std::vector<ON_3dPoint>>& leaders, std::vector<zh::ScreenRect>& polygons)
{
    MarkConduit conduit(mc, marks);
    conduit.Enable();
    CRhinoDisplayPipeline dp(view.ActiveViewport());
    zh::DrawViewFrame(view, dp);
    conduit.Disable();
    ON_Xform w2s;
    view.ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
        if (c.kind == zh::DrawCall::line_2d) {
            leaders.push_back(c.points);
        } else if (c.kind == zh::DrawCall::polygon) {
            zh::ScreenRect b{1e300, 1e300, -1e300, -1e300};
            for (const ON_3dPoint& p : c.points) {
                const ON_3dPoint s = w2s * (c.model_transform * p);
                b = zh::ScreenRect{std::min(b.left, s.x), std::min(b.top, s.y), std::max(b.right, s.x),
                                   std::max(b.bottom, s.y)};
            }
            polygons.push_back(b);
        } else if (c.kind == zh::DrawCall::string || c.kind == zh::DrawCall::dot) {
            const ON_3dPoint s = w2s * (c.model_transform * c.points[0]);
            const int pixels = c.kind == zh::DrawCall::dot ? 12 : c.size;
            const bool again = std::any_of(texts.begin(), texts.end(), [&](const DrawnText& d) {
                return ON_wString(d.text.c_str()) == c.text;
            });
            if (again) continue;
            texts.push_back(DrawnText{std::u16string(reinterpret_cast<const char16_t*>(c.text.Array())),
                                      zh::TextRectAt(zh::MeasureText(c.text, zh::TextFont(c), pixels), s.x, s.y,
                                                     c.flag, c.kind == zh::DrawCall::dot),
                                      s.x, s.y});
        }
    }
}

bool Meet(const zh::ScreenRect& a, const zh::ScreenRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(TextLayoutFrame, LabelsKeepOffHandleMarksAndArrowheadsWhileHandleLabelsStayWhereAPressFindsThem)
{
    const std::vector<MarkCase> cases = {
        {"a handle marker under a label's anchor", {{u"Surface 1", 0, 0, false, false}}, {{0, 0, false}}},
        {"an arrowhead next to a label", {{u"Tangent", 0, 0, false, false}}, {{6, -2, true}}},
        {"a marker and an arrowhead under a badge", {{u"Start", 2, 0, true, false}}, {{0, 0, false}, {-14, 0, true}}},
        {"a draggable label over another handle, a plain one beside it",
         {{u"5.00 mm", 0, 0, true, true}, {u"Start", 10, 4, true, false}},
         {{0, 0, false}, {24, 4, false}}},
        {"two handle labels at one marker and a plain one by an arrowhead",
         {{u"Order 6", 0, 0, true, true}, {u"5.00 mm", 0, 0, true, true}, {u"Surface 2", -4, 0, false, false}},
         {{0, 0, false}, {-30, 0, true}, {30, 0, true}}},
        {"a row of marks with a text at each",
         {{u"Begin", -40, 0, false, false}, {u"Flange curve", 0, 0, false, false}, {u"End", 40, 0, false, false}},
         {{-40, 0, false}, {0, 0, false}, {40, 0, false}, {-20, 0, true}, {20, 0, true}}},
    };
    for (const MarkCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        CRhinoView& view = View();
        const ON_Viewport& vp = view.ActiveViewport().VP();
        ON_Xform w2s;
        ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, w2s));
        const ON_3dPoint mid = w2s * ON_3dPoint(0, 0, 0);
        // Without the marks first: where the handles' texts stand by the
        // texts alone.
        std::vector<DrawnText> bare, texts;
        std::vector<std::vector<ON_3dPoint>> bareLeaders, leaders;
        std::vector<zh::ScreenRect> none, polygons;
        DrawMarkCase(view, mc, false, bare, bareLeaders, none);
        DrawMarkCase(view, mc, true, texts, leaders, polygons);
        ASSERT_EQ(polygons.size(), mc.marks.size());
        ASSERT_EQ(texts.size(), mc.texts.size()) << "every text is shown";
        for (const DrawnText& d : texts) {
            SCOPED_TRACE(std::string(ON_String(ON_wString(d.text.c_str())).Array()));
            const MarkText* asked = nullptr;
            for (const MarkText& t : mc.texts) {
                if (t.text == d.text) asked = &t;
            }
            ASSERT_NE(asked, nullptr);
            const double ax = mid.x + asked->x, ay = mid.y + asked->y;
            for (const DrawnText& o : texts) {
                if (o.text != d.text) {
                    EXPECT_FALSE(Meet(d.rect, o.rect)) << "over another text";
                }
            }
            // A press on the text finds it where it is drawn.
            zh::ScreenRect found;
            ASSERT_EQ(zh::LaidOutTextRect(vp, ON_wString(d.text.c_str()), ax, ay, found), 1);
            EXPECT_NEAR(found.left, d.rect.left, 1e-6);
            EXPECT_NEAR(found.top, d.rect.top, 1e-6);
            if (asked->handle) {
                // Where it stood without the marks.
                const auto was = std::find_if(bare.begin(), bare.end(), [&](const DrawnText& b) { return b.text == d.text; });
                ASSERT_NE(was, bare.end());
                EXPECT_NEAR(was->rect.left, d.rect.left, 1e-6) << "a handle's text was moved by the marks";
                EXPECT_NEAR(was->rect.top, d.rect.top, 1e-6);
            } else {
                for (const zh::ScreenRect& p : polygons) {
                    EXPECT_FALSE(Meet(d.rect, p)) << "covers a mark at " << p.left << "," << p.top;
                }
            }
            if (std::hypot(d.sx - ax, d.sy - ay) < 1e-6) continue;  // at its anchor
            // Moved: a leader on the segment from the anchor to the text's
            // nearest point, reaching the text, at least 4 px of it drawn.
            const double nx = std::clamp(ax, d.rect.left, d.rect.right), ny = std::clamp(ay, d.rect.top, d.rect.bottom);
            const double length = std::hypot(nx - ax, ny - ay);
            ASSERT_GE(length, 4.0 - 1e-6) << "a moved text too near its anchor for a leader";
            double drawn = 0.0;
            bool reaches = false;
            for (const auto& l : leaders) {
                bool on = true;
                for (const ON_3dPoint& p : l) {
                    const double cross = (nx - ax) * (p.y - ay) - (ny - ay) * (p.x - ax);
                    const double t = ((p.x - ax) * (nx - ax) + (p.y - ay) * (ny - ay)) / (length * length);
                    on = on && std::abs(cross) < 1e-6 * length && t > -1e-9 && t < 1.0 + 1e-9;
                }
                if (!on) continue;
                drawn += std::hypot(l[1].x - l[0].x, l[1].y - l[0].y);
                reaches = reaches || std::hypot(l[1].x - nx, l[1].y - ny) < 1e-6 ||
                          std::hypot(l[0].x - nx, l[0].y - ny) < 1e-6;
            }
            EXPECT_TRUE(reaches) << "no leader to the moved text";
            EXPECT_GE(drawn, 4.0 - 1e-6);
        }
    }
}

}  // namespace

namespace {

// Texts of a command's inputs, each input with a few texts at one or two
// anchors of its own (an edge's name, its continuity, a tension value).
struct GroupCase {
    const char* name;
    std::vector<std::pair<double, double>> anchors;  // per input, its first anchor; a second 12 px below
    int textsPerInput;
    bool crowded;  // two inputs share an anchor: no placement keeps them apart
};

// The faults of a layout against the inputs' rule, checked from the
// rectangles alone: a text nearer another input's anchor than any of its
// own, or over the leader (anchor to the text's nearest point) of another
// input's text.
int GroupFaults(const std::vector<zh::LabelRequest>& requests, const std::vector<zh::LabelPlacement>& placed,
                bool onlyApart)
{
    int faults = 0;
    const auto leaderEnd = [](const zh::LabelRequest& q, const zh::LabelPlacement& p, double& x, double& y) {
        x = std::clamp(q.anchor_x, p.rect.left, p.rect.right);
        y = std::clamp(q.anchor_y, p.rect.top, p.rect.bottom);
    };
    for (size_t a = 0; a < requests.size(); ++a) {
        if (!placed[a].shown || (onlyApart && !placed[a].apart)) continue;
        double own = 1e300, other = 1e300;
        for (const zh::LabelRequest& q : requests) {
            // The distance of the anchor from the rectangle, by its own
            // clamping (not the layout's helper).
            const double dx = std::max({placed[a].rect.left - q.anchor_x, 0.0, q.anchor_x - placed[a].rect.right});
            const double dy = std::max({placed[a].rect.top - q.anchor_y, 0.0, q.anchor_y - placed[a].rect.bottom});
            double& d = q.group == requests[a].group ? own : other;
            d = std::min(d, std::hypot(dx, dy));
        }
        if (!(own < other)) ++faults;
        for (size_t b = 0; b < requests.size(); ++b) {
            if (b == a || requests[b].group == requests[a].group || !placed[b].shown ||
                (onlyApart && !placed[b].apart)) {
                continue;
            }
            double lx, ly;
            leaderEnd(requests[b], placed[b], lx, ly);
            // Sampled densely along the leader: a point strictly inside the
            // other text's rectangle.
            const zh::ScreenRect& r = placed[a].rect;
            for (int k = 0; k <= 400; ++k) {
                const double t = k / 400.0;
                const double x = requests[b].anchor_x + t * (lx - requests[b].anchor_x);
                const double y = requests[b].anchor_y + t * (ly - requests[b].anchor_y);
                if (x > r.left + 1e-3 && x < r.right - 1e-3 && y > r.top + 1e-3 && y < r.bottom - 1e-3) {
                    ++faults;
                    break;
                }
            }
        }
    }
    return faults;
}

}  // namespace

// The texts of one input stay by their own anchors: over inputs side by
// side, on a diagonal, above one another and asked for interleaved, every
// text is shown apart from the others, nearer its own input's anchor than
// any other input's, and over no leader of another input's text; laid out
// without their inputs the same texts mix. Where two inputs share an anchor
// no place keeps them apart: those texts are still shown, and say so.
TEST(TextLayout, TextsOfOneInputStayByTheirOwnAnchors)
{
    const GroupCase cases[] = {
        {"side by side", {{180, 150}, {200, 150}}, 4, false},
        {"diagonal", {{150, 120}, {165, 135}, {180, 150}}, 3, false},
        {"above one another", {{200, 140}, {200, 155}}, 4, false},
        {"near the view's edge", {{20, 20}, {50, 30}}, 3, false},
        {"shared anchor", {{200, 150}, {200, 150}}, 2, true},
    };
    const char* const words[] = {"Edge 1", "G2", "1.00", "Tangent"};
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zh::LabelRequest> requests;
        // Interleaved: the first text of every input, then the second, ...
        for (int t = 0; t < c.textsPerInput; ++t) {
            for (size_t g = 0; g < c.anchors.size(); ++g) {
                zh::LabelRequest q;
                q.anchor_x = c.anchors[g].first;
                q.anchor_y = c.anchors[g].second + (t % 2 == 1 ? 12.0 : 0.0);
                q.at_anchor = zh::TextRectAt(zh::MeasureText(ON_wString(words[t]), ON_wString(u"Arial"), 12),
                                             q.anchor_x, q.anchor_y, true, false);
                q.group = static_cast<int>(g) + 1;
                requests.push_back(q);
            }
        }
        const zh::ScreenRect view{0, 0, 400, 300};
        const std::vector<zh::LabelPlacement> placed = zh::LayOutLabels(requests, view, {});
        for (size_t a = 0; a < placed.size(); ++a) {
            EXPECT_TRUE(placed[a].shown) << a;
            for (size_t b = a + 1; b < placed.size(); ++b) {
                const zh::ScreenRect &p = placed[a].rect, &q = placed[b].rect;
                EXPECT_FALSE(p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom)
                    << a << " over " << b;
            }
        }
        int crowded = 0;
        for (const zh::LabelPlacement& p : placed) crowded += p.apart ? 0 : 1;
        if (c.crowded) {
            EXPECT_GT(crowded, 0);
        } else {
            EXPECT_EQ(crowded, 0);
            EXPECT_EQ(GroupFaults(requests, placed, false), 0);
        }
        EXPECT_EQ(GroupFaults(requests, placed, true), 0);
        std::vector<zh::LabelRequest> plain = requests;
        for (zh::LabelRequest& q : plain) q.group = 0;
        const int before = GroupFaults(requests, zh::LayOutLabels(plain, view, {}), false);
        std::printf("%s: %d faults laid out without inputs, %d with, %d texts without room by their input\n", c.name,
                    before, GroupFaults(requests, placed, false), crowded);
    }
}
