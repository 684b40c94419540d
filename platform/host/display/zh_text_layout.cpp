// Stands in for the host's label placement (see the header).
#include "platform/host/display/zh_text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/host/display/rhinoSdkDisplayAttributes.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace zh {

namespace {

TextMeasure& InstalledMeasure()
{
    static TextMeasure measure;
    return measure;
}

bool& LayoutOn()
{
    static bool on = true;
    return on;
}

// Liberation Sans, the face "Arial" maps to, by its average advance and its
// ascent and descent per pixel of height.
TextExtent EstimateText(const ON_wString& text, int pixels)
{
    const double h = std::max(0, pixels);
    TextExtent e;
    e.advance = 0.55 * h * text.Length();
    e.ascent = 0.905 * h;
    e.descent = 0.212 * h;
    return e;
}

struct LaidOutText {
    ON_wString text;
    double x = 0.0;
    double y = 0.0;
    bool shown = false;
    ScreenRect rect;
    int group = 0;
    double leader_x = 0.0;
    double leader_y = 0.0;
    bool apart = true;
    bool handle = false;
};

std::map<const ON_Viewport*, std::vector<LaidOutText>>& LastFrames()
{
    static std::map<const ON_Viewport*, std::vector<LaidOutText>> frames;
    return frames;
}

std::map<const CRhinoView*, std::vector<ScreenRect>>& Reserved()
{
    static std::map<const CRhinoView*, std::vector<ScreenRect>> reserved;
    return reserved;
}

// Uniform buckets over the view of the rectangles placed so far.
class RectGrid {
public:
    // Empties the grid over the view; the cells keep their memory, so a
    // view laid out frame after frame allocates nothing new.
    void Reset(const ScreenRect& view, double cell)
    {
        m_view = view;
        m_cell = cell;
        m_nx = std::max(1, static_cast<int>(std::ceil(view.Width() / cell)));
        m_ny = std::max(1, static_cast<int>(std::ceil(view.Height() / cell)));
        const size_t count = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
        if (m_cells.size() < count) m_cells.resize(count);
        for (size_t i = 0; i < count; ++i) m_cells[i].clear();
        m_rects.clear();
        m_seen.clear();
        m_stamp = 0;
    }
    void Add(const ScreenRect& r)
    {
        const int index = static_cast<int>(m_rects.size());
        m_rects.push_back(r);
        m_seen.push_back(0);
        ForCells(r, [&](std::vector<int>& cell) { cell.push_back(index); });
    }
    // The rectangles reaching into the box, each once.
    void Query(const ScreenRect& box, std::vector<int>& out)
    {
        out.clear();
        ++m_stamp;
        ForCells(box, [&](std::vector<int>& cell) {
            for (int i : cell) {
                if (m_seen[static_cast<size_t>(i)] != m_stamp) {
                    m_seen[static_cast<size_t>(i)] = m_stamp;
                    out.push_back(i);
                }
            }
        });
    }
    const ScreenRect& Rect(int i) const { return m_rects[static_cast<size_t>(i)]; }

private:
    template <class F>
    void ForCells(const ScreenRect& r, F f)
    {
        const auto column = [&](double x) {
            return std::clamp(static_cast<int>(std::floor((x - m_view.left) / m_cell)), 0, m_nx - 1);
        };
        const auto row = [&](double y) {
            return std::clamp(static_cast<int>(std::floor((y - m_view.top) / m_cell)), 0, m_ny - 1);
        };
        const int c0 = column(r.left), c1 = column(r.right), r0 = row(r.top), r1 = row(r.bottom);
        for (int y = r0; y <= r1; ++y) {
            for (int x = c0; x <= c1; ++x) f(m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_nx) + x]);
        }
    }

    ScreenRect m_view;
    double m_cell;
    int m_nx = 1, m_ny = 1;
    std::vector<std::vector<int>> m_cells;
    std::vector<ScreenRect> m_rects;
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
};

ScreenRect Shifted(const ScreenRect& r, double dx, double dy)
{
    return ScreenRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The displacements (dx, dy) at which the rectangle r comes nearer than the
// gap to the obstacle o: an open box.
struct Forbidden {
    double x0, x1, y0, y1;
    bool Holds(double dx, double dy) const { return dx > x0 && dx < x1 && dy > y0 && dy < y1; }
};

Forbidden ForbiddenBox(const ScreenRect& r, const ScreenRect& o, double sideGap, double gap)
{
    return Forbidden{o.left - sideGap - r.right, o.right + sideGap - r.left, o.top - gap - r.bottom,
                     o.bottom + gap - r.top};
}

bool Inside(const ScreenRect& view, double x, double y)
{
    return x >= view.left && x <= view.right && y >= view.top && y <= view.bottom;
}

// The stretch [t0, t1] of the segment a + t (b - a), t in [0, 1], inside the
// rectangle; false when it misses it.
bool SegmentInRect(double ax, double ay, double bx, double by, const ScreenRect& r, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double d[2] = {bx - ax, by - ay};
    const double lo[2] = {r.left - ax, r.top - ay};
    const double hi[2] = {r.right - ax, r.bottom - ay};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0.0) {
            if (lo[k] > 0.0 || hi[k] < 0.0) return false;
            continue;
        }
        double e0 = lo[k] / d[k], e1 = hi[k] / d[k];
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 >= t1) return false;
    }
    return true;
}

// The pieces of a leader from a to b that pass over no other text: a line
// drawn across a text would cut through its letters. The texts are those of
// the grid, own being the leader's own.
void LeaderPieces(double ax, double ay, double bx, double by, RectGrid& texts, int own, double minPixels,
                  std::vector<int>& near, std::vector<std::pair<double, double>>& pieces)
{
    static std::vector<std::pair<double, double>> covered;
    covered.clear();
    pieces.clear();
    const ScreenRect box{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    texts.Query(box, near);
    for (const int i : near) {
        const ScreenRect& r = texts.Rect(i);
        if (i == own || r.right < box.left || r.left > box.right || r.bottom < box.top || r.top > box.bottom) continue;
        double t0, t1;
        if (SegmentInRect(ax, ay, bx, by, r, t0, t1)) covered.emplace_back(t0, t1);
    }
    std::sort(covered.begin(), covered.end());
    const double length = std::hypot(bx - ax, by - ay);
    double from = 0.0;
    const auto keep = [&](double a, double b) {
        // Shorter than a pixel it is no line.
        if ((b - a) * length >= 1.0) pieces.emplace_back(a, b);
    };
    for (const auto& c : covered) {
        if (c.first > from) keep(from, c.first);
        from = std::max(from, c.second);
    }
    if (from < 1.0) keep(from, 1.0);
    // Broken off so far that too little of it shows, or not reaching its
    // text, it would tie the text to nothing: it is drawn whole then.
    double shown = 0.0;
    for (const auto& p : pieces) shown += (p.second - p.first) * length;
    if (shown < minPixels - 1e-6 || pieces.empty() || pieces.back().second < 1.0 - 1e-9) pieces.assign(1, {0.0, 1.0});
}

// The nearest displacement (dx, dy) within the radius that keeps the
// rectangle within [x0, x1] x [y0, y1] and out of every forbidden box (open
// boxes: a place on a box's edge is free); false when there is none.
//
// The nearest free place lies on a horizontal line through the anchor or
// through an edge of a box or of the limits (it is the anchor itself, the
// foot of the anchor on an edge, or a corner). Along each such line the
// boxes that cross it block open stretches, and the free place nearest the
// anchor's column is found among their ends; the lines are taken nearest
// first, and none farther than the best place found can do better. The
// boxes are taken from left to right, so that a line's stretches come merged
// in order and the walk stops at the first one past the anchor's column.
bool Nearest(std::vector<Forbidden>& boxes, double x0, double x1, double y0, double y1, double radius,
             std::vector<double>& ys, double& dx, double& dy)
{
    if (x0 > x1 || y0 > y1) return false;
    ys.assign({0.0, y0, y1});
    for (const Forbidden& f : boxes) {
        ys.push_back(f.y0);
        ys.push_back(f.y1);
    }
    ys.erase(std::remove_if(ys.begin(), ys.end(), [&](double y) { return y < y0 || y > y1 || std::abs(y) > radius; }),
             ys.end());
    std::sort(ys.begin(), ys.end(), [](double a, double b) {
        return std::abs(a) < std::abs(b) || (std::abs(a) == std::abs(b) && a < b);
    });
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(boxes.begin(), boxes.end(), [](const Forbidden& a, const Forbidden& b) { return a.x0 < b.x0; });
    const double c = std::clamp(0.0, x0, x1);
    double best = radius;
    bool found = false;
    for (const double y : ys) {
        if (std::abs(y) > best || (found && std::abs(y) == best)) break;
        // The merged stretch [s, e] of this line that the boxes crossing it
        // block (touching ends stay free), grown while the next box overlaps
        // it; one that holds the anchor's column inside blocks it.
        double s = 0.0, e = 0.0;
        bool open = false, blocks = false, decided = false;
        for (const Forbidden& f : boxes) {
            if (!(f.y0 < y && y < f.y1)) continue;
            if (open && f.x0 < e) {
                e = std::max(e, f.x1);
                continue;
            }
            if (open && s < c && c < e) {
                blocks = decided = true;
                break;
            }
            // Every later stretch starts at or past the column.
            if (f.x0 >= c) {
                decided = true;
                break;
            }
            s = f.x0;
            e = f.x1;
            open = true;
        }
        if (!decided) blocks = open && s < c && c < e;
        double x = c;
        if (blocks) {
            const bool left = s >= x0, right = e <= x1;
            if (left && right) {
                x = std::abs(s) <= std::abs(e) ? s : e;
            } else if (left) {
                x = s;
            } else if (right) {
                x = e;
            } else {
                continue;
            }
        }
        const double d = std::sqrt(x * x + y * y);
        if (d < best || (!found && d <= best)) {
            best = d;
            dx = x;
            dy = y;
            found = true;
        }
    }
    return found;
}

// Relative luminance of a colour (sRGB), 0 black to 1 white.
double Luminance(const ON_Color& c)
{
    const auto channel = [](int v) {
        const double x = std::clamp(v, 0, 255) / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

// The ratio of the lighter to the darker luminance, 1 to 21.
double ContrastRatio(const ON_Color& a, const ON_Color& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A thin line must stand out against what it is drawn on: the text's colour
// where it does (the leader then reads as the text's), otherwise black or
// white, whichever stands out more.
ON_Color LeaderColor(const ON_Color& text, const ON_Color& background)
{
    constexpr double kLineContrast = 3.0;
    if (ContrastRatio(text, background) >= kLineContrast) return text;
    const ON_Color black(0, 0, 0), white(255, 255, 255);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// What keeps the texts of one input of a command together: the anchors of
// every group, and the leaders and rectangles of the grouped texts placed
// so far.
class GroupRoom {
public:
    void Reset(const std::vector<LabelRequest>& requests)
    {
        m_anchors.clear();
        m_placed.clear();
        for (const LabelRequest& q : requests) {
            if (q.group != 0 && std::isfinite(q.anchor_x) && std::isfinite(q.anchor_y)) {
                m_anchors.push_back(Anchor{q.anchor_x, q.anchor_y, q.group});
            }
        }
    }
    bool Empty() const { return m_anchors.empty(); }
    // Whether a text of the group, drawn in r with its leader from its
    // anchor (ax, ay) to (lx, ly), stays with its own input: nearer an
    // anchor of its own group than any other group's, over no leader of
    // another group's text, its leader over no text of another group.
    bool Keeps(int group, const ScreenRect& r, double ax, double ay, double lx, double ly) const
    {
        if (group == 0) return true;
        double own = std::numeric_limits<double>::infinity();
        for (const Anchor& a : m_anchors) {
            if (a.group == group) own = std::min(own, DistanceToRect(r, a.x, a.y));
        }
        for (const Anchor& a : m_anchors) {
            if (a.group != group && !(DistanceToRect(r, a.x, a.y) > own + 0.5)) return false;
        }
        const bool leader = std::hypot(lx - ax, ly - ay) > 1e-9;
        for (const Placed& p : m_placed) {
            if (p.group == group) continue;
            if (p.leader && SegmentMeetsRect(p.ax, p.ay, p.lx, p.ly, r)) return false;
            if (leader && SegmentMeetsRect(ax, ay, lx, ly, p.rect)) return false;
        }
        return true;
    }
    void Add(int group, const ScreenRect& r, double ax, double ay, double lx, double ly)
    {
        if (group == 0) return;
        m_placed.push_back(Placed{group, r, ax, ay, lx, ly, std::hypot(lx - ax, ly - ay) > 1e-9});
    }

private:
    struct Anchor {
        double x, y;
        int group;
    };
    struct Placed {
        int group;
        ScreenRect rect;
        double ax, ay, lx, ly;
        bool leader;
    };
    std::vector<Anchor> m_anchors;
    std::vector<Placed> m_placed;
};

}  // namespace

double DistanceToRect(const ScreenRect& r, double x, double y)
{
    const double dx = std::max({r.left - x, 0.0, x - r.right});
    const double dy = std::max({r.top - y, 0.0, y - r.bottom});
    return std::hypot(dx, dy);
}

bool SegmentMeetsRect(double ax, double ay, double bx, double by, const ScreenRect& r)
{
    // A segment that only touches the rectangle's edge does not meet it.
    const ScreenRect inner{r.left + 1e-6, r.top + 1e-6, r.right - 1e-6, r.bottom - 1e-6};
    if (!(inner.left < inner.right && inner.top < inner.bottom)) return false;
    double t0, t1;
    return SegmentInRect(ax, ay, bx, by, inner, t0, t1);
}

void SetTextMeasure(TextMeasure measure)
{
    InstalledMeasure() = std::move(measure);
}

TextExtent MeasureText(const ON_wString& text, const ON_wString& font, int pixels)
{
    const TextMeasure& m = InstalledMeasure();
    return m ? m(text, font, pixels) : EstimateText(text, pixels);
}

int DrawnTextPixels(double asked)
{
    const double whole = std::isfinite(asked) ? std::trunc(asked) : 0.0;
    return whole < kNormalTextPixels ? kNormalTextPixels : static_cast<int>(std::min(whole, 4096.0));
}

int TextPixels(const DrawCall& call)
{
    if (call.kind == DrawCall::dot || call.kind == DrawCall::dot_2d) return kNormalTextPixels;
    return DrawnTextPixels(call.size);
}

ON_wString TextFont(const DrawCall& call)
{
    if (call.kind == DrawCall::string_2d && call.font.Length() > 0) return call.font;
    return ON_wString(u"Arial");
}

ScreenRect TextRectAt(const TextExtent& e, double x, double y, bool middle, bool dot)
{
    ScreenRect r;
    if (middle || dot) {
        const double half = 0.5 * (e.ascent + e.descent);
        r = ScreenRect{x - 0.5 * e.advance, y - half, x + 0.5 * e.advance, y + half};
    } else {
        r = ScreenRect{x, y - e.ascent, x + e.advance, y + e.descent};
    }
    if (dot) {
        r.left -= 4.0;
        r.right += 4.0;
        r.top -= 2.0;
        r.bottom += 2.0;
    }
    return r;
}

std::vector<LabelPlacement> LayOutLabels(const std::vector<LabelRequest>& requests, const ScreenRect& view,
                                         const std::vector<ScreenRect>& reserved, const LabelLayoutLimits& limits,
                                         const std::vector<ScreenRect>& marks)
{
    std::vector<LabelPlacement> out(requests.size());
    if (!(view.Width() > 0.0 && view.Height() > 0.0)) return out;
    const double gap = std::max(0.0, limits.gap);
    const double sideGap = std::max(0.0, limits.side_gap);
    static RectGrid grid;
    grid.Reset(view, 32.0);
    for (const ScreenRect& r : reserved) grid.Add(r);
    static GroupRoom groups;
    groups.Reset(requests);
    // Texts their drawers placed stay where they stand; the others keep off
    // them, whatever their order.
    for (size_t i = 0; i < requests.size(); ++i) {
        const LabelRequest& q = requests[i];
        if (!q.placed || !(q.at_anchor.Width() > 0.0 && q.at_anchor.Height() > 0.0)) continue;
        out[i].shown = true;
        out[i].rect = q.at_anchor;
        grid.Add(q.at_anchor);
        groups.Add(q.group, q.at_anchor, q.anchor_x, q.anchor_y, q.anchor_x, q.anchor_y);
    }
    // Beyond its reach a text looks anywhere in the view: a text that names
    // a result is not lost because its neighbourhood is full; its leader
    // ties it to its anchor however far it goes.
    const double anywhere = std::hypot(view.Width(), view.Height()) + 1.0;
    std::vector<int> near;
    std::vector<Forbidden> boxes;
    std::vector<double> ys;
    // The texts that are handles first, in their order, by the texts alone:
    // a press finds each where the texts around it leave it, whatever marks
    // the frame draws; then the marks join the obstacles, and the other
    // texts keep off them and off the handles' texts.
    static std::vector<size_t> order;
    order.clear();
    for (size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].handle) order.push_back(i);
    }
    const size_t handles = order.size();
    for (size_t i = 0; i < requests.size(); ++i) {
        if (!requests[i].handle) order.push_back(i);
    }
    for (size_t n = 0; n < order.size(); ++n) {
        if (n == handles) {
            for (const ScreenRect& m : marks) grid.Add(m);
        }
        const size_t i = order[n];
        const LabelRequest& q = requests[i];
        const ScreenRect& r = q.at_anchor;
        LabelPlacement& p = out[i];
        if (q.placed) continue;
        if (!(r.Width() > 0.0 && r.Height() > 0.0) || !Inside(view, q.anchor_x, q.anchor_y)) continue;
        // The displacements that keep the rectangle within the view.
        const double ax0 = view.left - r.left, ax1 = view.right - r.right;
        const double ay0 = view.top - r.top, ay1 = view.bottom - r.bottom;
        if (ax0 > ax1 || ay0 > ay1) continue;  // larger than the view
        const double reach = std::max(limits.reach_min_pixels, limits.reach_heights * r.Height());
        double dx = 0.0, dy = 0.0;
        bool found = false;
        // Near places first, with the few obstacles near the anchor; the
        // whole reach only when none is free there, and the whole view only
        // when none is free within the reach. A place within a radius
        // depends only on the obstacles within it, so the nearest is found
        // either way.
        // A moved text needs a leader that is seen: it keeps the square of
        // leader_min_pixels about its anchor clear, and as much room from
        // every other text, so that the end of its leader next to it never
        // runs over another. The anchor itself, where the text fits, is
        // taken at the plain gaps; a text that does not fit there is placed
        // again by the moved text's rule.
        const double clear = std::max(0.0, limits.leader_min_pixels);
        const ScreenRect anchorBox{q.anchor_x, q.anchor_y, q.anchor_x, q.anchor_y};
        for (int attempt = 0; attempt < 2; ++attempt) {
            const double sg = attempt == 0 ? sideGap : std::max(sideGap, clear);
            const double g = attempt == 0 ? gap : std::max(gap, clear);
            bool any = false;
            for (const double radius : {std::min(reach, 2.0 * r.Height()), reach, std::max(reach, anywhere)}) {
                const ScreenRect around{r.left - radius - sg, r.top - radius - g, r.right + radius + sg,
                                        r.bottom + radius + g};
                grid.Query(around, near);
                boxes.clear();
                for (int k : near) {
                    const Forbidden f = ForbiddenBox(r, grid.Rect(k), sg, g);
                    // Only obstacles that can be met within the radius matter.
                    if (f.x1 > -radius && f.x0 < radius && f.y1 > -radius && f.y0 < radius) boxes.push_back(f);
                }
                if (attempt == 1) boxes.push_back(ForbiddenBox(r, anchorBox, clear, clear));
                if (Nearest(boxes, ax0, ax1, ay0, ay1, radius, ys, dx, dy)) {
                    any = true;
                    break;
                }
            }
            // Nothing free at the plain gaps: nothing by the stricter rule.
            if (!any) break;
            if (attempt == 1 || (dx == 0.0 && dy == 0.0)) {
                found = true;
                break;
            }
        }
        if (!found) continue;
        // A text of an input that the nearest free place would part from its
        // input (nearer another input's anchor, over another input's
        // leader) takes the nearest free place that keeps it with its own,
        // searched within its reach and then in the whole view; where there
        // is none it stays where it was put, and says so.
        if (q.group != 0 && !groups.Empty()) {
            const auto leaderEnd = [&](const ScreenRect& at, double& lx, double& ly) {
                lx = std::clamp(q.anchor_x, at.left, at.right);
                ly = std::clamp(q.anchor_y, at.top, at.bottom);
            };
            double lx, ly;
            ScreenRect at = Shifted(r, dx, dy);
            leaderEnd(at, lx, ly);
            if (!groups.Keeps(q.group, at, q.anchor_x, q.anchor_y, lx, ly)) {
                const double sg = std::max(sideGap, clear), g = std::max(gap, clear);
                bool kept = false;
                double best = std::numeric_limits<double>::infinity(), bx = 0.0, by = 0.0;
                // Within its reach in steps of two pixels first; where that
                // has no such place, anywhere in the view in steps of four.
                for (int pass = 0; pass < 2 && !kept; ++pass) {
                    const double radius = pass == 0 ? std::max(reach, 4.0 * r.Height()) : anywhere;
                    const double step = pass == 0 ? 2.0 : 4.0;
                    const ScreenRect around{r.left - radius - sg, r.top - radius - g, r.right + radius + sg,
                                            r.bottom + radius + g};
                    grid.Query(around, near);
                    const int rings = static_cast<int>(radius / step);
                    for (int ring = 0; ring <= rings && ring * step < best; ++ring) {
                        // The candidates of a ring lie no nearer than its
                        // inner radius: once that passes the best found, none
                        // wins.
                        for (int iy = -ring; iy <= ring; ++iy) {
                            const int ixStep = std::abs(iy) == ring ? 1 : 2 * ring;
                            for (int ix = -ring; ix <= ring; ix += std::max(1, ixStep)) {
                                const double cx = ix * step, cy = iy * step;
                                const double d = std::hypot(cx, cy);
                                if (d >= best || cx < ax0 || cx > ax1 || cy < ay0 || cy > ay1) continue;
                                const ScreenRect c = Shifted(r, cx, cy);
                                const bool atAnchor = cx == 0.0 && cy == 0.0;
                                const double cs = atAnchor ? sideGap : sg, cg = atAnchor ? gap : g;
                                bool free = atAnchor || !ForbiddenBox(r, anchorBox, clear, clear).Holds(cx, cy);
                                for (size_t k = 0; free && k < near.size(); ++k) {
                                    free = !ForbiddenBox(r, grid.Rect(near[k]), cs, cg).Holds(cx, cy);
                                }
                                if (!free) continue;
                                double cx2, cy2;
                                leaderEnd(c, cx2, cy2);
                                if (!groups.Keeps(q.group, c, q.anchor_x, q.anchor_y, cx2, cy2)) continue;
                                best = d;
                                bx = cx;
                                by = cy;
                                kept = true;
                            }
                        }
                    }
                }
                if (kept) {
                    dx = bx;
                    dy = by;
                }
                p.apart = kept;
            }
        }
        p.shown = true;
        p.moved = dx != 0.0 || dy != 0.0;
        p.rect = Shifted(r, dx, dy);
        grid.Add(p.rect);
        {
            const double lx = p.moved ? std::clamp(q.anchor_x, p.rect.left, p.rect.right) : q.anchor_x;
            const double ly = p.moved ? std::clamp(q.anchor_y, p.rect.top, p.rect.bottom) : q.anchor_y;
            groups.Add(q.group, p.rect, q.anchor_x, q.anchor_y, lx, ly);
        }
        if (p.moved) {
            p.leader_x = std::clamp(q.anchor_x, p.rect.left, p.rect.right);
            p.leader_y = std::clamp(q.anchor_y, p.rect.top, p.rect.bottom);
            p.leader = true;
            // The leader's end next to the text stays free of later texts.
            const double length = std::hypot(p.leader_x - q.anchor_x, p.leader_y - q.anchor_y);
            if (length > 0.0) {
                const double t = std::min(1.0, clear / length);
                const double ex = p.leader_x + t * (q.anchor_x - p.leader_x);
                const double ey = p.leader_y + t * (q.anchor_y - p.leader_y);
                grid.Add(ScreenRect{std::min(ex, p.leader_x), std::min(ey, p.leader_y), std::max(ex, p.leader_x),
                                    std::max(ey, p.leader_y)});
            }
        }
    }
    return out;
}

void SetViewReservedTextRects(const CRhinoView& view, std::vector<ScreenRect> rects)
{
    if (rects.empty()) {
        Reserved().erase(&view);
    } else {
        Reserved()[&view] = std::move(rects);
    }
}

void SetTextLayoutEnabled(bool on)
{
    LayoutOn() = on;
}

bool TextLayoutEnabled()
{
    return LayoutOn();
}

void LayOutFrameTexts(const CRhinoView* view, CRhinoDisplayPipeline& pipeline)
{
    const ON_Viewport& vp = pipeline.VP();
    if (!LayoutOn()) {
        LastFrames().erase(&vp);
        return;
    }
    std::vector<DrawCall>& calls = pipeline.m_calls;
    ON_Xform toScreen, toWorld, toClip;
    int pl = 0, pr = 0, pb = 0, pt = 0;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen) || !vp.GetXform(ON::screen_cs, ON::world_cs, toWorld) ||
        !vp.GetXform(ON::world_cs, ON::clip_cs, toClip) || !vp.GetScreenPort(&pl, &pr, &pb, &pt)) {
        return;
    }
    // Strings asked for below the normal label height would be unreadable.
    for (DrawCall& c : calls) {
        if ((c.kind == DrawCall::string || c.kind == DrawCall::string_2d) && c.size < kNormalTextPixels) {
            c.size = DrawnTextPixels(c.size);
        }
    }
    static const CDisplayPipelineAttributes defaults;
    const ON_Color background =
        pipeline.DisplayAttrs() != nullptr ? pipeline.DisplayAttrs()->m_SolidColor : defaults.m_SolidColor;
    const ScreenRect screen{static_cast<double>(std::min(pl, pr)), static_cast<double>(std::min(pt, pb)),
                            static_cast<double>(std::max(pl, pr)), static_cast<double>(std::max(pt, pb))};
    if (!(screen.Width() > 0.0 && screen.Height() > 0.0)) return;
    struct Item {
        size_t call;
        double depth;
    };
    std::vector<Item> items;
    std::vector<LabelRequest> requests;
    // A frame draws the same few labels many times (each tool twice): the
    // few measured last are looked up before the metric is asked.
    struct Measured {
        const DrawCall* call;
        int pixels;
        TextExtent extent;
    };
    std::vector<Measured> recent;
    const auto measured = [&](const DrawCall& c) {
        const int pixels = TextPixels(c);
        const bool named = c.kind == DrawCall::string_2d && c.font.Length() > 0;
        for (const Measured& m : recent) {
            const DrawCall& d = *m.call;
            const bool dNamed = d.kind == DrawCall::string_2d && d.font.Length() > 0;
            if (m.pixels == pixels && named == dNamed && (!named || d.font == c.font) && d.text == c.text) {
                return m.extent;
            }
        }
        const TextExtent e = MeasureText(c.text, TextFont(c), pixels);
        if (recent.size() < 32) recent.push_back(Measured{&c, pixels, e});
        return e;
    };
    // Texts in screen coordinates first: they are placed by the program,
    // where it wants them.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < calls.size(); ++i) {
            const DrawCall& c = calls[i];
            const bool flat = c.kind == DrawCall::string_2d || c.kind == DrawCall::dot_2d;
            const bool world = c.kind == DrawCall::string || c.kind == DrawCall::dot;
            if ((pass == 0 ? !flat : !world) || c.points.empty() || c.text.Length() == 0) continue;
            double x = c.points[0].x, y = c.points[0].y, depth = 0.0;
            if (world) {
                const ON_3dPoint p = c.model_transform * c.points[0];
                const double* w = toClip.m_xform[3];
                const double cw = w[0] * p.x + w[1] * p.y + w[2] * p.z + w[3];
                const double* z = toClip.m_xform[2];
                const double cz = z[0] * p.x + z[1] * p.y + z[2] * p.z + z[3];
                const ON_3dPoint s = toScreen * p;
                x = s.x;
                y = s.y;
                depth = s.z;
                // Behind the eye the views draw nothing of it: left out.
                if (!(cw > 1e-9) || cz + cw < 0.0) x = y = std::nan("");
            }
            const bool dot = c.kind == DrawCall::dot || c.kind == DrawCall::dot_2d;
            const TextExtent e = measured(c);
            LabelRequest q;
            q.anchor_x = x;
            q.anchor_y = y;
            q.at_anchor = TextRectAt(e, x, y, c.flag, dot);
            q.placed = c.placed && std::isfinite(x) && std::isfinite(y);
            q.group = c.text_group;
            q.handle = c.handle;
            // Wholly outside the view nothing of it shows: it stays as
            // drawn, taking no room.
            if (q.at_anchor.right <= screen.left || q.at_anchor.left >= screen.right ||
                q.at_anchor.bottom <= screen.top || q.at_anchor.top >= screen.bottom) {
                continue;
            }
            requests.push_back(q);
            items.push_back(Item{i, depth});
        }
    }
    std::vector<ScreenRect> reserved;
    if (view != nullptr) {
        auto it = Reserved().find(view);
        if (it != Reserved().end()) reserved = it->second;
    }
    // Handle markers and arrowheads are small polygons: the texts that are
    // not handles themselves keep off them (a large polygon, a plane's
    // face, is ground that texts may lie on).
    std::vector<ScreenRect> marks;
    for (const DrawCall& c : calls) {
        if (c.kind != DrawCall::polygon || c.points.size() < 3) continue;
        ScreenRect box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        bool seen = true;
        for (const ON_3dPoint& point : c.points) {
            const ON_3dPoint p = c.model_transform * point;
            const double* w = toClip.m_xform[3];
            if (!(w[0] * p.x + w[1] * p.y + w[2] * p.z + w[3] > 1e-9)) {
                seen = false;
                break;
            }
            const ON_3dPoint sp = toScreen * p;
            box.left = std::min(box.left, sp.x);
            box.right = std::max(box.right, sp.x);
            box.top = std::min(box.top, sp.y);
            box.bottom = std::max(box.bottom, sp.y);
        }
        if (!seen || !(box.Width() <= kHandleMarkPixels && box.Height() <= kHandleMarkPixels)) continue;
        if (box.right < screen.left || box.left > screen.right || box.bottom < screen.top || box.top > screen.bottom) {
            continue;
        }
        marks.push_back(box);
    }
    const std::vector<ScreenRect>& obstacles = reserved;
    // The frame draws its tools twice, clipped and then unclipped: a text
    // drawn again where it was drawn, alike, is the same text and follows
    // the first's place.
    std::vector<LabelRequest> distinct;
    std::vector<size_t> distinctIndex(requests.size());
    {
        // Keyed by a hash of the text and its place; a hit is compared in
        // full, so that two texts alike by chance stay two.
        std::unordered_map<std::uint64_t, size_t> seen;
        seen.reserve(requests.size());
        const auto same = [&](size_t a, size_t b) {
            const LabelRequest& p = requests[a];
            const LabelRequest& q = requests[b];
            const DrawCall& c = calls[items[a].call];
            const DrawCall& d = calls[items[b].call];
            return c.text == d.text && c.flag == d.flag && c.placed == d.placed && c.text_group == d.text_group &&
                   c.handle == d.handle &&
                   std::abs(p.anchor_x - q.anchor_x) < 5e-4 &&
                   std::abs(p.anchor_y - q.anchor_y) < 5e-4 && std::abs(p.at_anchor.Width() - q.at_anchor.Width()) < 5e-4 &&
                   std::abs(p.at_anchor.Height() - q.at_anchor.Height()) < 5e-4;
        };
        std::vector<size_t> firstOf;  // distinct index -> its request
        for (size_t k = 0; k < requests.size(); ++k) {
            const DrawCall& c = calls[items[k].call];
            const LabelRequest& q = requests[k];
            const bool finite = std::isfinite(q.anchor_x) && std::isfinite(q.anchor_y);
            std::uint64_t h = 1469598103934665603ull;
            const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
            for (int i = 0; i < c.text.Length(); ++i) mix(static_cast<std::uint64_t>(c.text.Array()[i]));
            if (finite) {
                mix(static_cast<std::uint64_t>(std::llround(q.anchor_x * 1e3)));
                mix(static_cast<std::uint64_t>(std::llround(q.anchor_y * 1e3)));
            }
            mix(c.flag ? 1u : 0u);
            auto it = finite ? seen.find(h) : seen.end();
            if (it != seen.end() && same(firstOf[it->second], k)) {
                distinctIndex[k] = it->second;
                continue;
            }
            distinctIndex[k] = distinct.size();
            if (finite && it == seen.end()) seen.emplace(h, distinct.size());
            firstOf.push_back(k);
            distinct.push_back(q);
        }
    }
    const std::vector<LabelPlacement> laidOut = LayOutLabels(distinct, screen, obstacles, LabelLayoutLimits(), marks);
    std::vector<LabelPlacement> placed(requests.size());
    for (size_t k = 0; k < requests.size(); ++k) placed[k] = laidOut[distinctIndex[k]];

    // Viewports come and go (a test's, a closed view's): the placements of
    // the others are dropped once many are kept.
    if (LastFrames().size() > 64 && LastFrames().count(&vp) == 0) LastFrames().clear();
    std::vector<LaidOutText>& kept = LastFrames()[&vp];
    kept.clear();
    // What happens to each call: 0 kept, 1 moved, 2 dropped.
    std::vector<int> fate(calls.size(), 0);
    std::vector<size_t> placement(calls.size(), 0);
    bool changed = false;
    for (size_t k = 0; k < items.size(); ++k) {
        const LabelPlacement& p = placed[k];
        const size_t i = items[k].call;
        kept.push_back(LaidOutText{calls[i].text, requests[k].anchor_x, requests[k].anchor_y, p.shown, p.rect,
                                   requests[k].group, p.leader ? p.leader_x : requests[k].anchor_x,
                                   p.leader ? p.leader_y : requests[k].anchor_y, p.apart, requests[k].handle});
        placement[i] = k;
        if (!p.shown) {
            fate[i] = 2;
            changed = true;
        } else if (p.moved) {
            fate[i] = 1;
            changed = true;
        }
    }
    if (!changed) return;
    // Every text the view shows, for the leaders to pass by.
    static RectGrid shownTexts;
    shownTexts.Reset(screen, 32.0);
    for (const ScreenRect& r : reserved) shownTexts.Add(r);
    std::vector<int> shownIndex(items.size(), -1);
    int shownCount = static_cast<int>(reserved.size());
    for (size_t k = 0; k < items.size(); ++k) {
        if (!placed[k].shown) continue;
        shownIndex[k] = shownCount++;
        shownTexts.Add(placed[k].rect);
    }
    std::vector<int> near;
    std::vector<DrawCall> laid;
    laid.reserve(calls.size() + items.size());
    std::vector<std::pair<double, double>> pieces;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (fate[i] == 2) continue;
        if (fate[i] == 0) {
            laid.push_back(std::move(calls[i]));
            continue;
        }
        const size_t k = placement[i];
        const LabelPlacement& p = placed[k];
        const LabelRequest& q = requests[k];
        DrawCall& c = calls[i];
        const double dx = p.rect.left - q.at_anchor.left, dy = p.rect.top - q.at_anchor.top;
        if (p.leader) {
            const double ax = q.anchor_x, ay = q.anchor_y, bx = p.leader_x, by = p.leader_y;
            LeaderPieces(ax, ay, bx, by, shownTexts, shownIndex[k], LabelLayoutLimits().leader_min_pixels, near, pieces);
            for (const auto& piece : pieces) {
                DrawCall leader;
                leader.kind = DrawCall::line_2d;
                leader.points = {ON_3dPoint(ax + piece.first * (bx - ax), ay + piece.first * (by - ay), 0.0),
                                 ON_3dPoint(ax + piece.second * (bx - ax), ay + piece.second * (by - ay), 0.0)};
                leader.color = LeaderColor(c.color, background);
                leader.size = 1;
                leader.channel = c.channel;
                leader.depth_mode = c.depth_mode;
                laid.push_back(std::move(leader));
            }
        }
        if (c.kind == DrawCall::string || c.kind == DrawCall::dot) {
            const ON_3dPoint world = toWorld * ON_3dPoint(q.anchor_x + dx, q.anchor_y + dy, items[k].depth);
            ON_Xform back = c.model_transform;
            if (!back.IsIdentity() && back.Invert()) {
                c.points[0] = back * world;
            } else {
                c.points[0] = world;
            }
        } else {
            c.points[0].x += dx;
            c.points[0].y += dy;
        }
        laid.push_back(std::move(c));
    }
    calls = std::move(laid);
}

int LaidOutTextRect(const ON_Viewport& viewport, const ON_wString& text, double anchor_x, double anchor_y,
                    ScreenRect& rect)
{
    auto it = LastFrames().find(&viewport);
    if (it == LastFrames().end()) return -1;
    for (const LaidOutText& t : it->second) {
        if (std::abs(t.x - anchor_x) <= 0.5 && std::abs(t.y - anchor_y) <= 0.5 && t.text == text) {
            if (!t.shown) return 0;
            rect = t.rect;
            return 1;
        }
    }
    return -1;
}

std::vector<LaidOutLabel> LaidOutLabels(const ON_Viewport& viewport)
{
    std::vector<LaidOutLabel> labels;
    auto it = LastFrames().find(&viewport);
    if (it == LastFrames().end()) return labels;
    for (const LaidOutText& t : it->second) {
        labels.push_back(
            LaidOutLabel{t.text, t.x, t.y, t.group, t.shown, t.rect, t.leader_x, t.leader_y, t.apart, t.handle});
    }
    return labels;
}

}  // namespace zh
