/*
 * Draws the handles' points, arrows, arcs, lines and texts through the host's display pipeline and
 * answers picks against them. Drawables are owned by a free list or by containers found by id, and
 * the current selection decides which of the two AddObject, ReplaceObject and GetObject work on.
 * ExecConduit draws everything in two channels: the first also records what was drawn in a room
 * shared by all conduits, the second places the axis letters in that room. Recording has to follow
 * drawing, because it reads the positions the drawables were last drawn at. Picks compare hits by
 * a score passed in and out, smaller being better.
 */
#include "host/services/HevKrUI3DDisplayRHN.h"

#include <algorithm>
#include <cmath>

#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "topology/HevKrONConversions.h"

namespace {

bool IsKind(const HevKrUI3DBaseObjectRHN& d, const std::vector<int>& kinds) {
    const int k = d.GetKind();
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

// Pixels between the pick line and the item, with the item's nearest point;
// the viewport is the active view's (null: two pixels per unit).
double PixelDistance(HevKrUI3DBaseObjectRHN& item, const Krx3DLine& pickLine,
                     const HevKrUI3DScreen::PixelScale& scale, Krx3DPoint& q) {
    // q gets a point on the pick line first, so it is set before PickDistance receives it. The
    // scale is read after that call, at the item's own point, because in perspective the pixels
    // per unit change with depth.
    pickLine.PointAt(0.0, q);
    const double world = item.PickDistance(pickLine, q);
    return world * scale.At(q);
}

}  // namespace

// ---------------------------------------------------------------- containers

void HevKrUI3DContRepRHN::SetId(int id) {
    // A negative id is ignored, since SelectContainer and AddObject take a negative current id to
    // mean the free objects.
    if (id < 0) {
        return;
    }
    m_id = id;
    if (m_conduit != nullptr) {
        // The conduit's binary search relies on the ids it gave out itself. Any id set on a
        // registered container, even the same one again, switches FindContainer to the search from
        // the front until Clear.
        m_conduit->m_idsInOrder = false;
    }
}

int HevKrUI3DContRepRHN::AddItem(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable) {
    if (drawable) {
        m_items.push_back(std::move(drawable));
    }
    // The index holds until an earlier item is removed. For a null drawable nothing is added and
    // this is the index of the last item already there, or -1 in an empty container.
    return GetCount() - 1;
}

// Later items move down by one, so indices above the removed one that a caller has kept must be
// lowered. An index out of range does nothing.
void HevKrUI3DContRepRHN::RemoveItem(int index) {
    if (index >= 0 && index < GetCount()) {
        m_items.erase(m_items.begin() + index);
    }
}

// The old drawable is destroyed and the new one takes over its index, so the other items' indices
// stay valid, unlike a RemoveItem followed by AddItem. Pointers got from GetItem for this index
// dangle afterwards.
void HevKrUI3DContRepRHN::ReplaceItem(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable) {
    if (!drawable) {
        return;
    }
    if (index >= 0 && index < GetCount()) {
        m_items[static_cast<size_t>(index)] = std::move(drawable);
    }
    // else the new drawable goes with the pointer
}

// The container keeps ownership; the pointer is good until the item is removed or replaced.
HevKrUI3DBaseObjectRHN* HevKrUI3DContRepRHN::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

void HevKrUI3DContRepRHN::SetItemVisible(int index, bool visible) {
    if (HevKrUI3DBaseObjectRHN* item = GetItem(index)) {
        item->SetVisible(visible);
    }
}

// Category -1 tries all kinds; 0 to 4 restrict the pick to points, texts, arrows, arcs or lines.
// The tolerance t is in pixels. closest and s are in and out: s must come in holding the best
// score so far, or a large number for a first pick. The result says that something lay within t,
// which can be true while closest and s stay as they were because the earlier score was better.
bool HevKrUI3DContRepRHN::Pick(int category, const Krx3DLine& pickLine, double t, Krx3DPoint& closest,
                               double& s) {
    if (!m_pickable) {
        return false;
    }
    const bool points = category == -1 || category == 0;
    const bool texts = category == -1 || category == 1;
    const bool arrows = category == -1 || category == 2;
    const bool arcs = category == -1 || category == 3;
    const bool lines = category == -1 || category == 4;
    bool hit = false;
    Krx3DPoint q;
    const CRhinoView* view = RhinoApp().ActiveView();
    const HevKrUI3DScreen::PixelScale scale(view != nullptr ? &view->ActiveViewport().VP() : nullptr);

    // The kind of every item, read once: the passes below look at every item
    // again, and a drawable is only visited for its distance.
    std::vector<int> itemKinds(m_items.size(), -1);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]) {
            itemKinds[i] = m_items[i]->GetKind();
        }
    }

    // Texts go first and, unlike the later passes, all of them are visited, so the best one wins
    // rather than the first. A text within tolerance sets hit, which then keeps every later pass
    // from running in this container.
    for (size_t i = 0; i < m_items.size(); ++i) {
        HevKrUI3DBaseObjectRHN* item = m_items[i].get();
        if (item == nullptr) {
            continue;
        }
        if (itemKinds[i] == kUI3DKindContainer) {
            if (texts && static_cast<HevKrUI3DContRepRHN&>(*item).Pick(1, pickLine, t, closest, s)) {
                hit = true;
            }
        } else if (texts && (itemKinds[i] == kUI3DKindTextLine || itemKinds[i] == kUI3DKindText)) {
            const double d = PixelDistance(*item, pickLine, scale, q);
            if (d < t) {
                hit = true;
                if (s > 11.0 * d) {
                    closest = q;
                    // With t = 5, a text 1 pixel away needs s above 11 and scores 2.5 + 10 = 12.5.
                    // A second text at 0.5 pixels passes, as 12.5 > 5.5, and lowers the score to
                    // 7.5.
                    s = 0.5 * t + 10.0 * d;
                }
            }
        }
    }

    // The later passes stop at the first item within tolerance.
    struct Pass {
        bool on;
        int category;
        int kinds[2];  // -1: none
        double factor;  // score = 2 t + factor d; 0: the distance itself
        // Inner containers are asked for the pass's category (they run all
        // its passes); the rulers' pass comes after the lines' in the same
        // category, so it leaves them out.
        bool inner;
    };
    // A ruler's main line comes after the lines (a measurement's lines lie
    // along it).
    const Pass passes[] = {{points, 0, {kUI3DKindPoint, kUI3DKindPointLine}, 0.0, true},
                           {arrows, 2, {kUI3DKindArrow, -1}, 100.0, true},
                           {arcs, 3, {kUI3DKindArc, -1}, 100.0, true},
                           {lines, 4, {kUI3DKindLine, kUI3DKindWorkPlane}, 500.0, true},
                           {lines, 4, {kUI3DKindRuler, -1}, 500.0, false}};
    for (const Pass& pass : passes) {
        // The test of hit in the loop condition ends this pass and all following ones at once, so
        // the order of the table is the priority: a point within tolerance hides an arrow that is
        // nearer to the pick line.
        for (size_t i = 0; i < m_items.size() && !hit; ++i) {
            HevKrUI3DBaseObjectRHN* item = m_items[i].get();
            if (item == nullptr || !pass.on) {
                continue;
            }
            if (itemKinds[i] == kUI3DKindContainer) {
                if (pass.inner) {
                    // The inner container works on the same closest and s, so its hit competes
                    // with scores from outside. One that is not pickable answers false and the
                    // loop goes on.
                    hit = static_cast<HevKrUI3DContRepRHN*>(item)->Pick(pass.category, pickLine, t, closest, s);
                }
                continue;
            }
            if (itemKinds[i] < 0 || (itemKinds[i] != pass.kinds[0] && itemKinds[i] != pass.kinds[1])) {
                continue;
            }
            const double d = PixelDistance(*item, pickLine, scale, q);
            if (!(d < t)) {
                continue;
            }
            hit = true;
            if (pass.factor == 0.0) {
                if (d < s) {
                    closest = q;
                    s = d;
                }
            } else if (s > 102.0 * d) {
                closest = q;
                s = 2.0 * t + pass.factor * d;
            }
        }
    }
    return hit;
}

// ---------------------------------------------------------------- drawing

namespace {

using DrawableList = std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>>;

// A frame's letter: a text set past its axis tip.
bool IsLetter(const HevKrUI3DBaseObjectRHN& item) {
    // The kind is tested first because the cast is valid for that kind alone.
    return item.GetKind() == kUI3DKindTextLine && static_cast<const HevKrUI3DFixedPointTxtLineRHN&>(item).beyond;
}

// A text a press picks: one of a handle's representation that is active
// (an inactive one is not picked).
bool IsHandleText(const HevKrUI3DBaseObjectRHN& item, bool handle) {
    const int kind = item.GetKind();
    if (!handle || (kind != kUI3DKindTextLine && kind != kUI3DKindText)) {
        return false;
    }
    const HevKrUI3DHandleAttrImpl* source = item.GetAttributes();
    // A text without attributes has nothing that could make it inactive, so it counts as active.
    return source == nullptr || source->IsActive();
}

// handle: the list is a handle's (HevKrUI3DContRepRHN::IsHandle), or lies in
// one.
void DrawListPasses(CRhinoDisplayPipeline& pipeline, const DrawableList& list, bool skipLetters, bool handle) {
    // Drawn in this order, so that markers lie over lines and texts over both. The order holds
    // within one list: inner containers are drawn completely before the first pass of the list
    // that holds them.
    static const std::vector<int> kPassKinds[3] = {
        {kUI3DKindLine, kUI3DKindArc, kUI3DKindPolyline, kUI3DKindCurve},
        {kUI3DKindPoint, kUI3DKindPointLine, kUI3DKindArrow, kUI3DKindLight},
        {kUI3DKindRuler, kUI3DKindTextLine, kUI3DKindText, kUI3DKindWorkPlane, kUI3DKindCompass}};
    for (const auto& item : list) {
        // A hidden container is skipped with everything in it, whatever the visibility of its
        // items.
        if (item && item->IsVisible() && item->GetKind() == kUI3DKindContainer) {
            const auto& inner = static_cast<HevKrUI3DContRepRHN&>(*item);
            DrawListPasses(pipeline, inner.GetItems(), skipLetters, handle || inner.IsHandle());
        }
    }
    for (const auto& kinds : kPassKinds) {
        for (const auto& item : list) {
            if (item && item->IsVisible() && IsKind(*item, kinds) && !(skipLetters && IsLetter(*item))) {
                // One drawable may issue several draw calls, so the count before drawing is kept
                // and all calls from there on are marked.
                const size_t first = zh::DrawCalls(pipeline).size();
                HevKrUI3DDrawObject(pipeline, *item);
                if (IsHandleText(*item, handle)) {
                    zh::MarkTextsHandlesSince(pipeline, first);
                }
            }
        }
    }
}

// The pointers are borrowed from the lists and serve for the current draw; the lists must not
// change while they are in use. Hidden containers are skipped whole, as in DrawListPasses.
void CollectLetters(const DrawableList& list, std::vector<HevKrUI3DFixedPointTxtLineRHN*>& letters) {
    for (const auto& item : list) {
        if (!item || !item->IsVisible()) {
            continue;
        }
        if (item->GetKind() == kUI3DKindContainer) {
            CollectLetters(static_cast<HevKrUI3DContRepRHN&>(*item).GetItems(), letters);
        } else if (IsLetter(*item)) {
            letters.push_back(static_cast<HevKrUI3DFixedPointTxtLineRHN*>(item.get()));
        }
    }
}

bool Screen(const ON_Viewport& vp, const Krx3DPoint& p, double& x, double& y) {
    return HevKrUI3DScreen::WorldToScreen(vp, p, nullptr, x, y);
}

void AddSegments(const ON_Viewport& vp, const std::vector<Krx3DPoint>& points, bool closed,
                 HevKrUI3DLetterRoom& room) {
    const size_t n = points.size();
    // Four points give three segments when open; when closed a fourth runs from the last back to
    // the first, which is what the modulo is for. No points give no segments in either case.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        HevKrUI3DLetterRoom::Segment s{};
        if (Screen(vp, points[i], s.x0, s.y0) && Screen(vp, points[(i + 1) % n], s.x1, s.y1)) {
            room.segments.push_back(s);
        }
    }
}

void AddBox(const ON_Viewport& vp, const std::vector<Krx3DPoint>& points, double grow, HevKrUI3DLetterRoom& room) {
    // The box starts inside out, so the first point sets all four sides.
    zh::ScreenRect box{1e300, 1e300, -1e300, -1e300};
    for (const Krx3DPoint& p : points) {
        double x = 0, y = 0;
        if (!Screen(vp, p, x, y)) {
            // If one point cannot be projected the whole box is dropped, as a box around the
            // remaining points would have the wrong extent.
            return;
        }
        box.left = std::min(box.left, x - grow), box.right = std::max(box.right, x + grow);
        box.top = std::min(box.top, y - grow), box.bottom = std::max(box.bottom, y + grow);
    }
    // Without points the box would still be inside out and must not be added.
    if (!points.empty()) {
        room.blocked.push_back(box);
    }
}

bool NearTip(const HevKrUI3DLetterRoom& room, double x, double y) {
    for (const HevKrUI3DLetterRoom::Tip& t : room.tips) {
        // Half a pixel of slack, since the tip and the line's end are projected from points
        // computed separately.
        if (std::hypot(t.x - x, t.y - y) <= 0.5) {
            return true;
        }
    }
    return false;
}

// A marker's disc as drawn (its radius is set at the view's target, so seen
// in perspective nearer or farther it is larger or smaller on the screen).
void AddMarker(const ON_Viewport& vp, const Krx3DPoint& at, HevKrUI3DLetterRoom& room) {
    const double r = 1.9 * HevKrUI3DScreen::TwoPixelSize(vp);
    Krx3DVector x, y, z;
    HevKrUI3DScreen::CameraAxes(vp, x, y, z);
    // The four points lie on the disc's rim along the camera's axes and are projected one by one,
    // so the box gets the size the disc has at its own depth. One pixel is added around it.
    AddBox(vp, {at + x * r, at - x * r, at + y * r, at - y * r}, 1.0, room);
}

// What the letters keep clear of: arrowheads and shafts, handle markers,
// arcs, the frames' axes (the lines that end at a letter's tip) and the
// other texts, as drawn in this frame.
void GatherRoom(const ON_Viewport& vp, const DrawableList& list, HevKrUI3DLetterRoom& room) {
    // The tips must already be in the room, because the case for lines tests against them. Kinds
    // without a case, such as rulers and curves, do not block letters.
    for (const auto& item : list) {
        if (!item || !item->IsVisible()) {
            continue;
        }
        switch (item->GetKind()) {
        case kUI3DKindContainer:
            GatherRoom(vp, static_cast<HevKrUI3DContRepRHN&>(*item).GetItems(), room);
            break;
        case kUI3DKindArrow: {
            const auto& arrow = static_cast<const HevKrUI3DFixedArrowRHN&>(*item);
            AddBox(vp, arrow.lastHead, 1.0, room);
            // The shaft's two ends are read by index, so a shorter list is passed over.
            if (arrow.lastShaft.size() >= 2) {
                AddSegments(vp, {arrow.lastShaft[0], arrow.lastShaft[1]}, false, room);
            }
            break;
        }
        case kUI3DKindPoint:
            AddMarker(vp, static_cast<const HevKrUI3DPointRHN&>(*item).lastDrawn, room);
            break;
        case kUI3DKindPointLine:
            AddMarker(vp, static_cast<const HevKrUI3DFixedPointLineRHN&>(*item).lastEnd, room);
            break;
        case kUI3DKindArc:
            AddSegments(vp, static_cast<const HevKrUI3DFixedArcRHN&>(*item).lastPolyline, false, room);
            break;
        case kUI3DKindLine: {
            const auto& line = static_cast<const HevKrUI3DFixedLineRHN&>(*item);
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // Other lines are left out: a letter may lie over them, and blocking every line would
            // leave it little room.
            if (Screen(vp, line.lastStart, x0, y0) && Screen(vp, line.lastEnd, x1, y1) &&
                (NearTip(room, x0, y0) || NearTip(room, x1, y1))) {
                room.segments.push_back({x0, y0, x1, y1});
            }
            break;
        }
        case kUI3DKindTextLine: {
            const auto& text = static_cast<const HevKrUI3DFixedPointTxtLineRHN&>(*item);
            double x = 0, y = 0, l = 0, r = 0, t = 0, b = 0;
            // Letters are excluded because they are the very texts to be placed; their place is
            // not settled until the last channel.
            if (!text.beyond && Screen(vp, text.lastText, x, y) &&
                HevKrUI3DScreen::MeasureString(vp, text.text, text.height, text.dotMode, x, y, l, r, t, b)) {
                room.AddText({l, t, r, b});
            }
            break;
        }
        case kUI3DKindText: {
            const auto& text = static_cast<const HevKrUI3DFixedPointTxtRHN&>(*item);
            double x = 0, y = 0, l = 0, r = 0, t = 0, b = 0;
            if (Screen(vp, text.lastText, x, y) && HevKrUI3DScreen::MeasureString(vp, text.text, text.height, false, x, y, l, r, t, b)) {
                room.AddText({l, t, r, b});
            }
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace

// Draws a list outside any conduit. Letters are drawn along with the other texts here, as no later
// step places them, and texts are marked as handles just inside inner containers that are handles.
void HevKrUI3DDrawList(CRhinoDisplayPipeline& pipeline,
                       const std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>>& list) {
    DrawListPasses(pipeline, list, false, false);
}

// ---------------------------------------------------------------- conduit

HevKrUI3DDisplayRHN::HevKrUI3DDisplayRHN() : CRhinoDisplayConduit(kChannelMask), m_axisXform(AxisToONXform(m_axis)) {}

HevKrUI3DDisplayRHN::~HevKrUI3DDisplayRHN() {
    m_free.clear();
    m_containers.clear();
    Disable();
}

bool HevKrUI3DDisplayRHN::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    switch (channel) {
    case SC_SETUPLIGHTING:
        // The host's light set-up comes with its lights implementation; the
        // stand-in keeps the mode's lights.
        break;
    case SC_POSTDRAWOBJECTS:
        // The first drawing is cut by the clipping planes like the model; the foreground drawing
        // below turns them off, so handles in a clipped region still show.
        pipeline.EnableClippingPlanes(true);
        if (m_visible) {
            DrawEverything(pipeline, false);
        }
        break;
    case SC_DRAWFOREGROUND:
        pipeline.EnableClippingPlanes(false);
        if (m_visible) {
            DrawEverything(pipeline, true);
        }
        break;
    default:
        break;
    }
    return true;
}

namespace {

// The room of the frame being drawn, shared by every conduit (each tool
// container has its own): all of them gather into it in the frame's first
// channel, and the letters are placed in it in the last, so that a letter
// keeps clear of the other tools' handles too.
struct SharedLetterRoom {
    // Compared with the current pipeline to detect a change, and not used to reach the pipeline.
    const CRhinoDisplayPipeline* pipeline = nullptr;
    // True once letters were placed, which marks the room as used up for the next frame.
    bool placing = false;
    HevKrUI3DLetterRoom room;
};

SharedLetterRoom& TheLetterRoom() {
    static SharedLetterRoom shared;
    return shared;
}

}  // namespace

// The frames' letters come last: each is set past its axis tip clear of
// what every tool drew in the frame and of the letters set before it.
void HevKrUI3DDisplayRHN::DrawEverything(CRhinoDisplayPipeline& pipeline, bool placeLetters) {
    // The texts drawn here carry the input they belong to.
    struct GroupTexts {
        CRhinoDisplayPipeline& pipeline;
        size_t first;
        int group;
        // A destructor, so that the texts are tagged on the early return of the first channel as
        // well as after the letters. Group 0 means that the texts belong to no input.
        ~GroupTexts() {
            if (group != 0) {
                zh::SetTextGroupSince(pipeline, first, group);
            }
        }
    } groupTexts{pipeline, zh::DrawCalls(pipeline).size(), m_textGroup};
    // Letters are held back in both channels and drawn at the end of the second one alone;
    // otherwise each would also appear at an unplaced position.
    DrawListPasses(pipeline, m_free, true, false);
    for (const auto& container : m_containers) {
        DrawListPasses(pipeline, container->GetItems(), true, container->IsHandle());
    }
    std::vector<HevKrUI3DFixedPointTxtLineRHN*> letters;
    CollectLetters(m_free, letters);
    for (const auto& container : m_containers) {
        CollectLetters(container->GetItems(), letters);
    }
    const ON_Viewport& vp = pipeline.VP();
    SharedLetterRoom& shared = TheLetterRoom();
    // A new frame: the first channel after a frame's letters were placed,
    // or a pipeline the room was not gathered in.
    const bool fresh = shared.pipeline != &pipeline || (!placeLetters && shared.placing);
    if (fresh) {
        shared.room = HevKrUI3DLetterRoom();
        int pl = 0, pr = 0, pb = 0, pt = 0;
        if (vp.GetScreenPort(&pl, &pr, &pb, &pt)) {
            // Top and bottom may come in either order, so the smaller and the larger value are
            // sorted out here. Without a port the view is made practically unbounded and does not
            // restrict the letters.
            shared.room.view = {static_cast<double>(std::min(pl, pr)), static_cast<double>(std::min(pb, pt)),
                                static_cast<double>(std::max(pl, pr)), static_cast<double>(std::max(pb, pt))};
        } else {
            shared.room.view = {-1e300, -1e300, 1e300, 1e300};
        }
    }
    shared.pipeline = &pipeline;
    shared.placing = placeLetters;
    HevKrUI3DLetterRoom& room = shared.room;
    // Normally the first channel gathers. A pipeline met for the first time in the last channel
    // has an empty room, so this conduit gathers there too before placing.
    if (!placeLetters || fresh) {
        // The tips come before GatherRoom, which recognises the frames' axes by them.
        for (HevKrUI3DFixedPointTxtLineRHN* letter : letters) {
            Krx3DPoint point, base;
            letter->PointAndBase(vp, point, base);
            HevKrUI3DLetterRoom::Tip tip{};
            if (Screen(vp, point, tip.x, tip.y) && Screen(vp, base, tip.bx, tip.by)) {
                room.tips.push_back(tip);
            }
        }
        GatherRoom(vp, m_free, room);
        for (const auto& container : m_containers) {
            GatherRoom(vp, container->GetItems(), room);
        }
    }
    if (!placeLetters) {
        return;
    }
    for (HevKrUI3DFixedPointTxtLineRHN* letter : letters) {
        letter->room = &room;
        HevKrUI3DDrawObject(pipeline, *letter);
        // The room is lent for this one draw; a later draw through HevKrUI3DDrawList must not find
        // it still set.
        letter->room = nullptr;
    }
}

int HevKrUI3DDisplayRHN::CreateContainer() { return AddContainer(std::make_unique<HevKrUI3DContRepRHN>()); }

// Takes ownership and makes the new container current, so that following AddObject calls fill it.
// Null gives -1 and leaves the selection alone. Ids grow by one and are not given out again before
// Clear.
int HevKrUI3DDisplayRHN::AddContainer(std::unique_ptr<HevKrUI3DContRepRHN> container) {
    if (!container) {
        return -1;
    }
    ++m_counter;
    // The link to the conduit is cut while the id is set, because SetId on a linked container
    // would end the binary search for good.
    container->m_conduit = nullptr;
    container->SetId(m_counter);
    container->m_conduit = this;
    m_containers.push_back(std::move(container));
    m_givenIds.push_back(m_counter);
    m_current = m_counter;
    return m_counter;
}

void HevKrUI3DDisplayRHN::RemoveContainer(int id) {
    for (auto it = m_containers.begin(); it != m_containers.end(); ++it) {
        if ((*it)->GetId() == id) {
            // m_givenIds runs parallel to m_containers, so the entry is erased by position, not by
            // value: the container may carry another id by now. It goes first, while the iterator
            // is still valid. If the container was current, AddObject returns -1 until another is
            // selected.
            m_givenIds.erase(m_givenIds.begin() + (it - m_containers.begin()));
            m_containers.erase(it);
            return;
        }
    }
}

void HevKrUI3DDisplayRHN::ClearContainer(int id) {
    if (HevKrUI3DContRepRHN* container = FindContainer(id)) {
        container->ClearItems();
    }
}

// 0 means that the container exists, even when the index is out of range and nothing was removed;
// -1 means that there is no such container.
int HevKrUI3DDisplayRHN::RemoveContainerItem(int id, int index) {
    HevKrUI3DContRepRHN* container = FindContainer(id);
    if (container == nullptr) {
        return -1;
    }
    container->RemoveItem(index);
    return 0;
}

void HevKrUI3DDisplayRHN::SelectContainer(int id) {
    if (id < 0) {
        m_current = id;  // back to the free objects
    } else if (FindContainer(id) != nullptr) {
        // An unknown id keeps the former selection.
        m_current = id;
    }
}

HevKrUI3DContRepRHN* HevKrUI3DDisplayRHN::FindContainer(int id) const {
    // Every handle's pick asks for its container on every mouse move. While
    // the ids are the ones given here (growing along the array), a binary
    // search over the given ids finds the container; after a registered
    // container was given another id, the array is searched from the front.
    if (m_idsInOrder) {
        // The given ids stay sorted because the counter grows and erasing keeps the order. With
        // ids 0, 1 and 3 left, looking for 3 yields position 2, which is also the container's
        // position; looking for 2 stops at 3 and gives null.
        const auto at = std::lower_bound(m_givenIds.begin(), m_givenIds.end(), id);
        return at != m_givenIds.end() && *at == id ? m_containers[static_cast<size_t>(at - m_givenIds.begin())].get()
                                                   : nullptr;
    }
    // Ids set from outside may repeat; the container registered first then wins.
    for (const auto& container : m_containers) {
        if (container->GetId() == id) {
            return container.get();
        }
    }
    return nullptr;
}

std::vector<int> HevKrUI3DDisplayRHN::GetContainerIds() const {
    std::vector<int> ids;
    for (const auto& container : m_containers) {
        ids.push_back(container->GetId());
    }
    return ids;
}

// The index returned counts within the current container or the free list, so it is meaningful
// just with the same selection. The drawable takes the conduit's axis here, which an item added
// through the container's own AddItem does not.
int HevKrUI3DDisplayRHN::AddObject(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable) {
    if (!drawable) {
        return -1;
    }
    Enable();
    drawable->SetAxis(m_axis);
    if (m_current < 0) {
        m_free.push_back(std::move(drawable));
        return static_cast<int>(m_free.size()) - 1;
    }
    HevKrUI3DContRepRHN* container = FindContainer(m_current);
    if (container == nullptr) {
        return -1;  // the drawable goes with the pointer
    }
    return container->AddItem(std::move(drawable));
}

void HevKrUI3DDisplayRHN::ReplaceObject(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable) {
    if (!drawable) {
        return;
    }
    drawable->SetAxis(m_axis);
    if (m_current < 0) {
        if (index >= 0 && index < static_cast<int>(m_free.size())) {
            m_free[static_cast<size_t>(index)] = std::move(drawable);
        }
    } else if (HevKrUI3DContRepRHN* container = FindContainer(m_current)) {
        container->ReplaceItem(index, std::move(drawable));
    }
    Enable();
}

HevKrUI3DBaseObjectRHN* HevKrUI3DDisplayRHN::GetObject(int index) const {
    if (m_current < 0) {
        return index >= 0 && index < static_cast<int>(m_free.size()) ? m_free[static_cast<size_t>(index)].get()
                                                                      : nullptr;
    }
    HevKrUI3DContRepRHN* container = FindContainer(m_current);
    return container != nullptr ? container->GetItem(index) : nullptr;
}

void HevKrUI3DDisplayRHN::SetObjectVisible(int index, bool visible) {
    if (m_current < 0) {
        for (const auto& object : m_free) {
            object->SetVisible(visible);
        }
    } else if (HevKrUI3DContRepRHN* container = FindContainer(m_current)) {
        container->SetItemVisible(index, visible);
    }
    // Hiding leaves the conduit enabled, as other objects may still have to be drawn.
    if (visible) {
        Enable();
    }
}

void HevKrUI3DDisplayRHN::SetVisible(bool visible) {
    // The flag is needed beside Enable and Disable: adding or replacing an object enables a hidden
    // conduit again, and the flag then still keeps it from drawing and picking.
    m_visible = visible;
    if (visible) {
        Enable();
    } else {
        Disable();
    }
}

void HevKrUI3DDisplayRHN::SetAttributes(HevKrUI3DHandleAttrImpl* attributes) {
    if (attributes == nullptr) {
        return;
    }
    // Visibility is taken over through the flag alone, without enabling or disabling the conduit.
    // Objects added later do not receive these attributes.
    m_visible = attributes->IsVisible();
    for (const auto& object : m_free) {
        object->SetAttributes(attributes);
    }
    for (const auto& container : m_containers) {
        for (const auto& item : container->GetItems()) {
            item->SetAttributes(attributes);
        }
    }
}

void HevKrUI3DDisplayRHN::SetAxis(const Krx3DAxis& axis) {
    // Kept for objects added later, and the matrix is renewed with it so that the two always
    // describe the same axis.
    m_axis = axis;
    m_axisXform = AxisToONXform(axis);
    for (const auto& object : m_free) {
        object->SetAxis(axis);
    }
    for (const auto& container : m_containers) {
        for (const auto& item : container->GetItems()) {
            item->SetAxis(axis);
        }
    }
}

// Picks in one container, over all kinds; free objects are not reached. Carrying score and closest
// from one container to the next leaves the best hit of all in them.
bool HevKrUI3DDisplayRHN::Pick(int containerId, const Krx3DLine& pickLine, double tolerance, Krx3DPoint& closest,
                               double& score) {
    if (!m_visible) {
        return false;
    }
    HevKrUI3DContRepRHN* container = FindContainer(containerId);
    return container != nullptr && container->Pick(-1, pickLine, tolerance, closest, score);
}

void HevKrUI3DDisplayRHN::Clear() {
    m_free.clear();
    m_containers.clear();
    m_givenIds.clear();
    // With no containers left the order holds trivially, so the binary search can be used again.
    m_idsInOrder = true;
    Disable();
    m_current = -1;
    // The next container gets id 0, so ids kept from before Clear must be dropped: they may now
    // name a different container.
    m_counter = -1;
}

void HevKrUI3DDisplayRHN::RequestRedraw() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

Krx3DPoint HevKrUI3DDisplayRHN::ScreenPosition(const Krx3DPoint& position, bool pixelScaled, bool screenAnchored,
                                               const Krx3DPoint& offset) const {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        // Without a view there is no scale to work with, so the position comes back unchanged and
        // without the offset.
        return position;
    }
    const ON_Viewport copy = view->ActiveViewport().VP();
    return HevKrUI3DScreen::PlacePoint(position, copy, pixelScaled, screenAnchored, offset);
}
