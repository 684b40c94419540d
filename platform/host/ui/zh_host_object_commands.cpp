// Stands in for the host SDK: the host's commands that show, hide and select
// objects (see rhinoSdkCommandManager.h). Hiding clears the attributes'
// visible flag, as every other hiding in this system does, so the plug-ins'
// watchers hear of it as a change of visibility; each change of visibility
// is one undo step, selection is none.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_host_commands.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_pick.h"

namespace zh {
namespace hostcmd {

namespace {

const char* Plural(size_t n) { return n == 1 ? "" : "s"; }

// The objects a command works on: those selected, else those the person
// picks now (Enter ends the picking).
std::vector<const CRhinoObject*> ChosenObjects(const char16_t* prompt)
{
    // An empty answer covers both a cancelled pick and one that ended with nothing usable; callers
    // that need objects answer cancel for it.
    std::vector<const CRhinoObject*> out;
    CRhinoGetObject get;
    get.SetCommandPrompt(prompt);
    // Objects selected before the command started are taken as the answer, so nobody is asked
    // twice.
    get.EnablePreSelect(true);
    // At least one object is needed; a maximum of 0 keeps the picking open until Enter.
    if (get.GetObjects(1, 0) != CRhinoGet::object) return out;
    for (int i = 0; i < get.ObjectCount(); ++i) {
        const CRhinoObject* o = get.Object(i).Object();
        // Several picks can lead to the same object, for instance two parts of one B-rep. Each
        // object goes in once, in the order of picking, so that the counts printed later are
        // counts of objects.
        if (o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

// Shows or hides the objects (within the caller's undo step); answers how
// many changed.
size_t SetShown(CRhinoDoc& doc, const std::vector<const CRhinoObject*>& objects, bool show)
{
    // Counts only the changes the document accepted, so the result can be smaller than the list.
    // Null, deleted and already fitting entries are passed over without being counted.
    size_t changed = 0;
    for (const CRhinoObject* o : objects) {
        // An object needs work only when its hidden state equals the state asked for: hidden
        // (true) with show true, or shown (false) with show false. The other two pairs are already
        // as wanted and would only add empty changes to the undo step.
        if (!o || o->IsDeleted() || o->IsHidden() != show) continue;
        // The object is const here; the change is made on a copy of its attributes and handed to
        // the document, which is what puts it into the open undo record.
        ON_3dmObjectAttributes attributes = o->Attributes();
        attributes.SetVisible(show);
        // An object can be hidden through its mode as well as through the flag. Showing resets the
        // hidden mode to normal and leaves every other mode alone.
        if (show && attributes.Mode() == ON::hidden_object) attributes.SetMode(ON::normal_object);
        if (doc.ModifyObjectAttributes(CRhinoObjRef(o), attributes, true)) ++changed;
    }
    return changed;
}

// The same as one undo step named after the command.
size_t SetShownStep(CRhinoDoc& doc, const std::vector<const CRhinoObject*>& objects, bool show, const char16_t* step)
{
    // The number returned names the record to close. Nothing between the two calls returns early,
    // so a record opened here is closed here too. A caller that wants several changes in one step
    // opens its own record and calls SetShown directly, as HideSwap does.
    const unsigned int record = doc.BeginUndoRecordEx(step);
    const size_t changed = SetShown(doc, objects, show);
    doc.EndUndoRecord(record);
    return changed;
}

// Lists the objects that are hidden, or those that are not, leaving out deleted and locked ones in
// both cases. The answer is a snapshot: later changes of visibility do not alter it, which
// HideSwap relies on.
std::vector<const CRhinoObject*> LiveObjects(const CRhinoDoc& doc, bool hidden)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && !o->IsLocked() && o->IsHidden() == hidden) out.push_back(o);
    }
    return out;
}

// The objects each document's last Isolate hid, by the document's serial.
std::map<unsigned int, std::vector<ON_UUID>>& Isolated()
{
    // Built at first use and deliberately never deleted, so no destructor runs at exit while other
    // static objects might still reach for the map. It holds ids rather than pointers because it
    // outlives the command: an id whose object has gone simply matches nothing later.
    static auto* isolated = new std::map<unsigned int, std::vector<ON_UUID>>;
    return *isolated;
}

// Hides the selected or picked objects in one undo step. The number printed is of objects that
// really changed, so one that could not be changed is not reported as hidden.
class HideCommand : public HostCommand {
public:
    HideCommand() : HostCommand(u"Hide", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a19") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        const std::vector<const CRhinoObject*> chosen = ChosenObjects(u"Select objects to hide");
        if (chosen.empty()) return cancel;
        const size_t n = SetShownStep(*doc, chosen, false, u"Hide");
        RhinoApp().Print("%d object%s hidden.\n", static_cast<int>(n), Plural(n));
        doc->Redraw();
        return success;
    }
};

// Show: every hidden object comes back, selected alone.
class ShowCommand : public HostCommand {
public:
    ShowCommand() : HostCommand(u"Show", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a1a") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        const std::vector<const CRhinoObject*> hidden = LiveObjects(*doc, true);
        if (hidden.empty()) {
            Refuse("Show", "no object is hidden");
            return nothing;
        }
        // The old selection is dropped first, so that afterwards only the objects brought back are
        // selected.
        doc->UnselectAll();
        const size_t n = SetShownStep(*doc, hidden, true, u"Show");
        // Selecting comes after showing, since a hidden object cannot be selected. It stands
        // outside the undo step, which holds the changes of visibility alone.
        for (const CRhinoObject* o : hidden) o->Select(true);
        RhinoApp().Print("%d object%s shown.\n", static_cast<int>(n), Plural(n));
        doc->Redraw();
        return success;
    }
};

// HideSwap: the shown objects are hidden and the hidden ones shown, in one
// step; locked objects stay as they are.
class HideSwapCommand : public HostCommand {
public:
    HideSwapCommand() : HostCommand(u"HideSwap", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a1b") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        // Both lists must be taken before anything changes. Were the second one read after the
        // first change, the objects just switched would turn up in it and be switched straight
        // back.
        const std::vector<const CRhinoObject*> hidden = LiveObjects(*doc, true);
        const std::vector<const CRhinoObject*> shown = LiveObjects(*doc, false);
        if (hidden.empty() && shown.empty()) return nothing;
        doc->UnselectAll();
        // One record spans both SetShown calls, so a single undo reverses the whole swap; two
        // calls of SetShownStep would make two steps of it.
        const unsigned int record = doc->BeginUndoRecordEx(u"HideSwap");
        SetShown(*doc, shown, false);
        SetShown(*doc, hidden, true);
        doc->EndUndoRecord(record);
        RhinoApp().Print("%d object%s shown, %d object%s hidden.\n", static_cast<int>(hidden.size()),
                         Plural(hidden.size()), static_cast<int>(shown.size()), Plural(shown.size()));
        doc->Redraw();
        return success;
    }
};

// Isolate: every shown object but the chosen ones is hidden; Unisolate
// shows again what the document's last Isolate hid.
class IsolateCommand : public HostCommand {
public:
    IsolateCommand() : HostCommand(u"Isolate", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a1c") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        const std::vector<const CRhinoObject*> chosen = ChosenObjects(u"Select objects to isolate");
        if (chosen.empty()) return cancel;
        std::vector<const CRhinoObject*> others;
        // Only shown, unlocked objects are candidates. What was hidden before the command is not
        // in the list, so Unisolate will not bring it back either.
        for (const CRhinoObject* o : LiveObjects(*doc, false)) {
            if (std::find(chosen.begin(), chosen.end(), o) == chosen.end()) others.push_back(o);
        }
        const size_t n = SetShownStep(*doc, others, false, u"Isolate");
        // The list is replaced, not added to. With A, B, C and D shown, isolating A and B notes C
        // and D; isolating A next notes B alone, and Unisolate then shows B while C and D stay
        // hidden. Each document has its own entry, found by its serial number.
        std::vector<ON_UUID>& kept = Isolated()[doc->RuntimeSerialNumber()];
        kept.clear();
        for (const CRhinoObject* o : others) kept.push_back(o->ModelObjectId());
        RhinoApp().Print("%d object%s isolated, %d hidden.\n", static_cast<int>(chosen.size()), Plural(chosen.size()),
                         static_cast<int>(n));
        doc->Redraw();
        return success;
    }
};

// Works from the ids Isolate left for this document. An object comes back only if its id is noted
// and it is still hidden, unlocked and not deleted, so anything shown by other means in between is
// left out.
class UnisolateCommand : public HostCommand {
public:
    UnisolateCommand() : HostCommand(u"Unisolate", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a1d") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        std::vector<const CRhinoObject*> back;
        auto it = Isolated().find(doc->RuntimeSerialNumber());
        if (it != Isolated().end()) {
            for (const CRhinoObject* o : LiveObjects(*doc, true)) {
                if (std::find(it->second.begin(), it->second.end(), o->ModelObjectId()) != it->second.end()) {
                    back.push_back(o);
                }
            }
        }
        // This also covers a document without an entry: the list can only be filled when the entry
        // was found. Past this point the iterator is therefore valid, which the erase below needs.
        if (back.empty()) {
            Refuse("Unisolate", "no object hidden by Isolate is hidden now");
            return nothing;
        }
        const size_t n = SetShownStep(*doc, back, true, u"Unisolate");
        // The entry is used up: a second Unisolate is refused until another Isolate has run.
        Isolated().erase(it);
        RhinoApp().Print("%d object%s shown.\n", static_cast<int>(n), Plural(n));
        doc->Redraw();
        return success;
    }
};

// Adds every selectable object to the selection and keeps what was selected before. The count
// takes only objects for which Select answered above zero, and no undo step is opened.
class SelAllCommand : public HostCommand {
public:
    SelAllCommand() : HostCommand(u"SelAll", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a1e") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        int n = 0;
        for (const CRhinoObject* o : doc->ObjectTable()) {
            if (o->IsSelectable() && o->Select(true) > 0) ++n;
        }
        RhinoApp().Print("%d object%s selected.\n", n, Plural(static_cast<size_t>(n)));
        doc->Redraw();
        return success;
    }
};

// ---------------------------------------------------------------- fence

struct ScreenRect {
    // Needs x0 <= x1 and y0 <= y1, otherwise Holds is false for every point; SelFence sorts its
    // corners for this reason. The borders count as inside, so a rectangle of no width still holds
    // points on its line.
    double x0, y0, x1, y1;
    bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Whether the segment between two screen points meets the rectangle
// (Liang and Barsky's clipping of the segment's parameter range).
bool SegmentMeets(const ScreenRect& r, double ax, double ay, double bx, double by)
{
    // An end inside settles it at once. What remains are segments that cross the rectangle from
    // outside to outside, or miss it.
    if (r.Holds(ax, ay) || r.Holds(bx, by)) return true;
    // The part of the segment inside all borders tested so far runs from t0 to t1. Take the
    // rectangle 0,0 to 10,10 and the segment from (-5,5) to (15,5): the left border gives t0 = -5
    // / -20 = 0.25, the right one t1 = 15 / 20 = 0.75, and 0.25 <= 0.75 means it meets.
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    // One entry per border: left, right, low y, high y. A negative p means the segment runs inward
    // across that border, a positive one outward; q is the signed distance of the first point from
    // the border, negative when outside it.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - r.x0, r.x1 - ax, ay - r.y0, r.y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this border, so it lies wholly on one side: outside ends the
        // test, inside sets no limit. This also keeps the division below from dividing by zero,
        // even for a segment of no length.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        // The segment leaves one border before it enters another. From (-4,8) to (4,16) against
        // 0,0 to 10,10, the left border gives t0 = 0.5 and the high y border t1 = 0.25, so it
        // passes the corner outside.
        if (t0 > t1) return false;
    }
    return true;
}

// Tests geometry against the fence in screen coordinates, with each point projected through the
// viewport first. It holds the viewport by reference and so must not outlive it. A point that does
// not project never counts as touched.
struct FenceTest {
    const ON_Viewport& vp;
    ScreenRect rect;

    bool Point(const ON_3dPoint& p) const
    {
        double x = 0.0, y = 0.0;
        return ViewScreenPoint(vp, p, x, y) && rect.Holds(x, y);
    }
    // A curve as drawn: a polyline of samples on the screen.
    bool Curve(const ON_Curve& curve) const
    {
        // 400 steps make 401 points, both ends of the domain included. The straight pieces between
        // them are tested, not just the points, so a curve that crosses a narrow fence between two
        // samples is still found.
        constexpr int kSamples = 400;
        const ON_Interval d = curve.Domain();
        double px = 0.0, py = 0.0;
        bool previous = false;
        for (int i = 0; i <= kSamples; ++i) {
            double x = 0.0, y = 0.0;
            const bool ok = ViewScreenPoint(vp, curve.PointAt(d.ParameterAt(static_cast<double>(i) / kSamples)), x, y);
            // Two neighbouring samples are joined only if both projected. Where one did not, the
            // line is broken, so no false piece is drawn across the gap from stale coordinates.
            if (ok && previous && SegmentMeets(rect, px, py, x, y)) return true;
            // The first sample after a gap, or the very first, has no piece leading to it and is
            // tested as a point. Later samples are covered by SegmentMeets, which checks both
            // ends.
            if (ok && !previous && rect.Holds(x, y)) return true;
            previous = ok;
            px = x, py = y;
        }
        return false;
    }
};

// An object whose wires the fence touches: a piece of a curve or an edge,
// a point or a mesh vertex inside it.
bool Fenced(const FenceTest& fence, const CRhinoObject& object)
{
    // The kinds are tried in turn, and geometry that is none of them is not fenced. A mesh is
    // judged by its vertices alone, a B-rep by its edges; a fence lying wholly within a face
    // touches neither, which is why SelFence also calls FacesSeen.
    const ON_Geometry* g = object.Geometry();
    if (const ON_Curve* curve = ON_Curve::Cast(g)) return fence.Curve(*curve);
    if (const ON_Point* point = ON_Point::Cast(g)) return fence.Point(point->point);
    if (const ON_Mesh* mesh = ON_Mesh::Cast(g)) {
        for (int i = 0; i < mesh->VertexCount(); ++i) {
            if (fence.Point(ON_3dPoint(mesh->m_V[i]))) return true;
        }
        return false;
    }
    const ON_Brep* brep = ON_Brep::Cast(g);
    if (!brep) return false;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        if (fence.Curve(brep->m_E[ei])) return true;
    }
    return false;
}

// The breps seen through the rectangle: a click at each point of an 8 x 8
// grid over it picks what lies in front there.
std::vector<const CRhinoObject*> FacesSeen(const CRhinoView& view, const ScreenRect& r)
{
    std::vector<const CRhinoObject*> out;
    constexpr int kGrid = 8;
    // Both loops include kGrid itself, so 8 steps give 9 points each way, 81 picks with the
    // borders among them. From x0 = 100 to x1 = 180 the columns fall at 100, 110 and so on to 180.
    // In a small rectangle several points round to the same pixel; the search in out keeps
    // repeated hits from doubling an object.
    for (int i = 0; i <= kGrid; ++i) {
        for (int j = 0; j <= kGrid; ++j) {
            const int x = static_cast<int>(std::lround(r.x0 + (r.x1 - r.x0) * i / kGrid));
            const int y = static_cast<int>(std::lround(r.y0 + (r.y1 - r.y0) * j / kGrid));
            ViewPick pick;
            if (PickInView(view, x, y, pick) && pick.object && std::find(out.begin(), out.end(), pick.object) == out.end()) {
                out.push_back(pick.object);
            }
        }
    }
    return out;
}

// Joins two tests: what a click inside the fence would hit, and whose wires the fence touches. The
// first finds faces that fill the fence without an edge in it, the second thin things that fall
// between the grid points. The objects are gathered first and selected afterwards, in addition to
// the present selection.
class SelFenceCommand : public HostCommand {
public:
    SelFenceCommand() : HostCommand(u"SelFence", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a1f") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        CRhinoView* view = RhinoApp().ActiveView();
        if (!doc || !view) return nothing;
        ON_3dPoint corners[2];
        if (!ViewRectangle(u"First corner of the fence", corners)) return cancel;
        const ON_Viewport& vp = view->ActiveViewport().VP();
        double x[2] = {0.0, 0.0}, y[2] = {0.0, 0.0};
        for (int i = 0; i < 2; ++i) {
            // The corners come as points in space and are projected back to the screen, where all
            // tests take place. Without both of them there is no rectangle, so the command ends
            // before it selects anything.
            if (!ViewScreenPoint(vp, corners[i], x[i], y[i])) {
                Refuse("SelFence", "a corner is not in front of the camera; nothing was selected");
                return failure;
            }
        }
        // The corners may be given in any order; the minima and maxima bring them into the order
        // ScreenRect needs.
        const FenceTest fence{vp, {std::min(x[0], x[1]), std::min(y[0], y[1]), std::max(x[0], x[1]), std::max(y[0], y[1])}};
        std::vector<const CRhinoObject*> touched = FacesSeen(*view, fence.rect);
        for (const CRhinoObject* o : doc->ObjectTable()) {
            // Objects already found by the picks skip the costlier wire test and are not listed
            // twice.
            if (!o->IsSelectable() || std::find(touched.begin(), touched.end(), o) != touched.end()) continue;
            if (Fenced(fence, *o)) touched.push_back(o);
        }
        int n = 0;
        for (const CRhinoObject* o : touched) {
            if (o->Select(true) > 0) ++n;
        }
        RhinoApp().Print("%d object%s selected.\n", n, Plural(static_cast<size_t>(n)));
        doc->Redraw();
        return success;
    }
};

// ---------------------------------------------------------------- chain

// A piece a chain can hold: a curve object or an edge of a B-rep.
struct Link {
    // The object and curve pointers are borrowed from the document, the curve of an edge from its
    // B-rep. Links are valid only while those objects stay unchanged, so they are built afresh for
    // each run and not kept.
    const CRhinoObject* object = nullptr;
    ON_COMPONENT_INDEX component;  // unset for a curve object
    const ON_Curve* curve = nullptr;
};

// One end of a link: where it is, the direction leaving the link there and
// the curvature vector there.
struct LinkEnd {
    ON_3dPoint point;
    ON_3dVector out;
    ON_3dVector curvature;
};

// Evaluates one end of a curve so that ends can be compared whichever way their curves run: the
// direction is turned to point away from the curve at both ends. A line from (0,0) to (10,0) has
// out = (1,0) at its end and (-1,0) at its start.
LinkEnd EndOf(const ON_Curve& curve, bool atEnd)
{
    LinkEnd e;
    const double t = curve.Domain()[atEnd ? 1 : 0];
    ON_3dVector d1, d2;
    // The last argument picks the side to evaluate from: from below at the end of the domain, from
    // above at its start, so that the derivatives come from inside the curve.
    if (!curve.Ev2Der(t, e.point, d1, d2, atEnd ? -1 : 1)) {
        e.point = curve.PointAt(t);
        return e;
    }
    const double speed2 = d1 * d1;
    if (speed2 > 0.0) {
        const ON_3dVector tangent = d1 * (1.0 / std::sqrt(speed2));
        e.out = atEnd ? tangent : -tangent;
        // The part of the second derivative across the tangent, divided by the squared speed, does
        // not depend on the parametrization or on the curve's sense. For a circle of radius 2 with
        // d1 = (0,2) and d2 = (-2,0) it gives (-2,0) / 4 = (-0.5,0), whose length is 1 / radius.
        e.curvature = (d2 - (d2 * tangent) * tangent) * (1.0 / speed2);
    }
    return e;
}

// Each step asks for more than the one before: ends that meet, then directions that agree as well,
// then curvature too.
enum class Continuity { position, tangency, curvature };

// Starts from one picked curve or edge and selects what continues it. The options are read first,
// then the pick is matched to an entry of the list from Links, and Chain walks that list by index.
// Unless told otherwise, ends need only meet and the best continuation is taken without asking.
class SelChainCommand : public HostCommand {
public:
    SelChainCommand() : HostCommand(u"SelChain", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a20") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        Continuity continuity = Continuity::position;
        bool autoChain = true;
        if (!ReadOptions(continuity, autoChain)) return cancel;

        CRhinoGetObject get;
        get.SetCommandPrompt(u"Select the first curve or edge of the chain");
        get.SetGeometryFilter(CRhinoGetObject::curve_object | CRhinoGetObject::edge_filter);
        get.EnablePreSelect(false);
        if (get.GetObjects(1, 1) != CRhinoGet::object) return cancel;
        const CRhinoObjRef& first = get.Object(0);

        std::vector<Link> links = Links(*doc);
        int seed = -1;
        for (size_t i = 0; i < links.size(); ++i) {
            const ON_COMPONENT_INDEX ci = first.GeometryComponentIndex();
            // An edge matches when object and component index agree, a curve object only when the
            // pick names no component. Comparing the object alone would confuse the edges of one
            // B-rep.
            if (links[i].object == first.Object() && (links[i].component.IsSet() ? links[i].component == ci : !ci.IsSet())) {
                seed = static_cast<int>(i);
            }
        }
        if (seed < 0) {
            Refuse("SelChain", "the pick is neither a curve nor an edge");
            return failure;
        }
        const std::vector<int> chain = Chain(*doc, links, seed, continuity, autoChain);
        for (int i : chain) {
            const Link& l = links[static_cast<size_t>(i)];
            if (!l.component.IsSet()) {
                l.object->Select(true);
            } else {
                // An edge is selected as a part of its B-rep; selecting the object would take the
                // whole B-rep.
                l.object->SelectSubObject(l.component, true, true, true);
            }
        }
        RhinoApp().Print("%d curve%s or edge%s selected.\n", static_cast<int>(chain.size()), Plural(chain.size()),
                         Plural(chain.size()));
        doc->Redraw();
        return success;
    }

private:
    // "ChainContinuity=Position|Tangency|Curvature" and "AutoChain=Yes|No",
    // marks allowed, as long as the script gives such tokens.
    static bool ReadOptions(Continuity& continuity, bool& autoChain)
    {
        std::string token;
        // A token is looked at before it is taken. The first one without an equals sign stays in
        // the script for the pick that follows. If an option is given twice, the later one counts.
        while (zh::detail::PeekScriptToken(token) && token.find('=') != std::string::npos) {
            zh::detail::NextScriptToken(token);
            const size_t eq = token.find('=');
            const std::string name = token.substr(0, eq), value = token.substr(eq + 1);
            if (IsWord(name, u"ChainContinuity") && IsWord(value, u"Position")) {
                continuity = Continuity::position;
            } else if (IsWord(name, u"ChainContinuity") && IsWord(value, u"Tangency")) {
                continuity = Continuity::tangency;
            } else if (IsWord(name, u"ChainContinuity") && IsWord(value, u"Curvature")) {
                continuity = Continuity::curvature;
            } else if (IsWord(name, u"AutoChain") && (IsWord(value, u"Yes") || IsWord(value, u"No"))) {
                autoChain = IsWord(value, u"Yes");
            } else {
                Refuse("SelChain", "unknown option \"" + StripMarks(token).substr(0, 40) +
                                       "\"; ChainContinuity=Position|Tangency|Curvature, AutoChain=Yes|No");
                return false;
            }
        }
        return true;
    }

    // Gathers every candidate of the document: whole curves and each edge of each B-rep,
    // selectable objects only. The position in this list is the link's identity in Chain, and its
    // order decides between equally good continuations.
    static std::vector<Link> Links(const CRhinoDoc& doc)
    {
        std::vector<Link> out;
        for (const CRhinoObject* o : doc.ObjectTable()) {
            if (!o->IsSelectable()) continue;
            if (const ON_Curve* curve = ON_Curve::Cast(o->Geometry())) {
                out.push_back({o, ON_COMPONENT_INDEX(), curve});
            } else if (const ON_Brep* brep = ON_Brep::Cast(o->Geometry())) {
                for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
                    out.push_back({o, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, ei), &brep->m_E[ei]});
                }
            }
        }
        return out;
    }

    // The angle between the directions through a joint, 0 for a smooth one:
    // leaving one link and entering the next; infinity where the ends do not
    // meet or the continuity asked for does not hold.
    static double JointAngle(const LinkEnd& a, const LinkEnd& b, double tolerance, double angleTolerance,
                             Continuity continuity)
    {
        constexpr double kNone = std::numeric_limits<double>::infinity();
        if (a.point.DistanceTo(b.point) > tolerance) return kNone;
        const double la = a.out.Length(), lb = b.out.Length();
        // Where an end has no usable direction, no angle can be measured. Meeting is then enough
        // for position, with angle 0, while the stricter kinds reject the joint.
        if (!(la > 0.0) || !(lb > 0.0)) return continuity == Continuity::position ? 0.0 : kNone;
        // Both directions point away from their links, so in a smooth joint they are opposite,
        // hence the minus: (1,0) and (-1,0) give c = 1 and angle 0, (1,0) and (0,-1) give 90
        // degrees. The clamp matters because rounding can push c just past 1, where acos yields
        // NaN and Chain would drop a perfectly smooth joint.
        const double c = std::max(-1.0, std::min(1.0, -(a.out * b.out) / (la * lb)));
        const double angle = std::acos(c);
        if (continuity != Continuity::position && angle > angleTolerance) return kNone;
        if (continuity == Continuity::curvature) {
            const double k = std::max(a.curvature.Length(), b.curvature.Length());
            // The curvature vectors may differ by one percent of the larger; the small constant
            // lets two straight links pass, where k is 0. A line meeting an arc of radius 2
            // differs by 0.5 against an allowed 0.005 and is rejected.
            if ((a.curvature - b.curvature).Length() > 0.01 * k + 1e-9) return kNone;
        }
        return angle;
    }

    // From the seed both ways, end to end: at each free end the link that
    // continues it best; where several continue it and no automatic choice
    // is asked for, the chain stops there (the real host would ask).
    static std::vector<int> Chain(const CRhinoDoc& doc, const std::vector<Link>& links, int seed,
                                  Continuity continuity, bool autoChain)
    {
        const double tolerance = std::max(doc.ModelAbsoluteTolerance(), 1e-9);
        const double angleTolerance = doc.ModelAngleToleranceRadians();
        std::vector<bool> used(links.size(), false);
        // Links taken are marked so that none is taken twice. This ends the walk: each round uses
        // up one link, and a closed loop stops when it comes back to the seed, leaving nothing for
        // the second side.
        used[static_cast<size_t>(seed)] = true;
        std::vector<int> chain{seed};
        for (int side = 0; side < 2; ++side) {
            // Side 0 walks on from the seed's start, side 1 from its end. The result holds the
            // seed, then the links of the first walk, then those of the second, so it is not in
            // order from end to end.
            LinkEnd free = EndOf(*links[static_cast<size_t>(seed)].curve, side == 1);
            for (;;) {
                int best = -1, candidates = 0;
                bool bestAtEnd = false;
                double bestAngle = std::numeric_limits<double>::infinity();
                for (size_t i = 0; i < links.size(); ++i) {
                    if (used[i]) continue;
                    for (int end = 0; end < 2; ++end) {
                        const double angle =
                            JointAngle(free, EndOf(*links[i].curve, end == 1), tolerance, angleTolerance, continuity);
                        if (!std::isfinite(angle)) continue;
                        ++candidates;
                        // The smallest angle wins, and being strict, the comparison keeps the
                        // earlier link on a tie.
                        if (angle < bestAngle) {
                            bestAngle = angle;
                            best = static_cast<int>(i);
                            bestAtEnd = end == 1;
                        }
                    }
                }
                // At the corner of a box two further edges meet the picked one, both at 90
                // degrees. With AutoChain=Yes the walk goes on along one of them; with No it stops
                // there, and only the picked edge is selected.
                if (best < 0 || (!autoChain && candidates > 1)) break;
                used[static_cast<size_t>(best)] = true;
                chain.push_back(best);
                // The chain goes on from the other end of the link taken.
                free = EndOf(*links[static_cast<size_t>(best)].curve, !bestAtEnd);
            }
        }
        return chain;
    }
};

}  // namespace

// The commands are built on the first call, in this order, and live until the program ends;
// further calls build nothing. A new command of this file needs its own static here.
void EnsureObjectCommands()
{
    static HideCommand hide;
    static ShowCommand show;
    static HideSwapCommand hideSwap;
    static IsolateCommand isolate;
    static UnisolateCommand unisolate;
    static SelAllCommand selAll;
    static SelFenceCommand selFence;
    static SelChainCommand selChain;
}

}  // namespace hostcmd
}  // namespace zh
