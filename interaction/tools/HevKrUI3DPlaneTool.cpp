/*
 * Implements a frame manipulator whose handles move, turn and scale around one coordinate frame,
 * m_frame. Drags, the edit window, menus, the compass edit and view changes all pass through
 * HandleDrag, which runs the base step, checks the reference object, stores the frame and lets
 * FollowFrame carry the other handles along. Show works out from mode flags which handles appear,
 * and UpdateHandleStates from the locks which of them react, so code that changes such a flag
 * calls the matching method afterwards. Handle slots can be empty: BindScaling3D adds the scale
 * handles later, and Disconnect clears the array.
 */
#include "interaction/tools/HevKrUI3DPlaneTool.h"

#include <cmath>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/handles/HevKrUI3DMovePlaneHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"
#include "model/document/HevKrFeatureInfo.h"
#include "interaction/tools/HevKrUIDlgDirectionContext.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/tools/HevKrUIPlaneToolContext.h"
#include "interaction/tools/HevKrViewManip.h"
#include "model/features/HevKrGeoFeatFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

constexpr double kPlanePi = 3.14159265358979323846;

// Describes how MakeHandle builds one handle. The hostKind value is used for the general handles
// alone; the position handle and the letter handles are built without it.
struct PlaneHandleRow {
    const char* name;
    int kind;      // element kind
    int hostKind;  // 1 along a line, 2 in a plane, 3 about a line, 4 about a point
};

// Creation order of the handles.
const int kCreationOrder[] = {
    HevKrUI3DPlaneTool::kPlaneYZ, HevKrUI3DPlaneTool::kPlaneXZ, HevKrUI3DPlaneTool::kPlaneXY,
    HevKrUI3DPlaneTool::kMoveX,   HevKrUI3DPlaneTool::kMoveY,   HevKrUI3DPlaneTool::kMoveZ,
    HevKrUI3DPlaneTool::kMoveZNormalView, HevKrUI3DPlaneTool::kRotateX, HevKrUI3DPlaneTool::kRotateY,
    HevKrUI3DPlaneTool::kRotateZ, HevKrUI3DPlaneTool::kPosition, HevKrUI3DPlaneTool::kSphere,
    HevKrUI3DPlaneTool::kSetX,    HevKrUI3DPlaneTool::kSetY,    HevKrUI3DPlaneTool::kSetZ,
    HevKrUI3DPlaneTool::kSetC};

// MakeHandle reads kRows[index], so a row must stand at the place of its handle constant, and a
// new constant needs a row at the same place. The runs for X, Y and Z must stay consecutive too,
// because code adds an axis number to kMoveX, kSetX and kScaleX.
const PlaneHandleRow kRows[HevKrUI3DPlaneTool::kHandleCount] = {
    {"PositionHandle", 12, 2},       {"MoveXHandle", 13, 1},       {"MoveYHandle", 13, 1},
    {"MoveZHandle", 13, 1},          {"MoveZHandleNormalView", 13, 1}, {"RotateXHandle", 13, 3},
    {"RotateYHandle", 13, 3},        {"RotateZHandleX", 13, 3},    {"RotateSphereHandle", 16, 4},
    {"MovePlaneYZHandle", 46, 2},    {"MovePlaneXZHandle", 46, 2}, {"MovePlaneXYHandle", 46, 2},
    {"SetXHandle", 17, 1},           {"SetYHandle", 18, 1},        {"SetZHandle", 19, 1},
    {"SetCHandle", 47, 1},           {"ScaleXHandle", 13, 1},      {"ScaleYHandle", 13, 1},
    {"ScaleZHandle", 13, 1}};

// Unit axes, used as the local axes of the tool's container and, in DescribeDirection, as the
// world axes.
const Krx3DVector kAxes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};

// The axis vectors of a frame, by index.
void FrameAxes(const Krx3DAxis& frame, Krx3DVector axes[3]) { frame.GetAxes(axes[0], axes[1], axes[2]); }

Krx3DPoint FrameOrigin(const Krx3DAxis& frame) {
    Krx3DPoint o;
    frame.GetOrigin(o);
    return o;
}

Krx3DPoint Local(double x, double y, double z) { return Krx3DPoint(x, y, z); }

// The compass edit's three points (origin, X axis, Y axis), a plain value
// of the options' root.
HevKrRefPtr<HevKrParValue> PlaneToolCompassPoints(const HevKrGlobalOptions& options) {
    HevKrRefPtr<HevKrParValue> points;
    // Without a root list the result stays null, which the callers test before they use it.
    if (const HevKrRefPtr<HevKrParList> root = options.GetRootList()) {
        root->FindChildValue(HevKrWString(u"CompassEditPoints"), points);
    }
    return points;
}

// The frame axis a handle belongs to (its colour, its line, its turn), -1
// for the white ones.
int PlaneToolAxisOf(int index) {
    // A plane handle belongs to the axis it stands upright on: the YZ strip gives 0, the X axis.
    // Callers use the result as an index into three-element arrays, so -1 must be kept away from
    // those.
    switch (index) {
    case HevKrUI3DPlaneTool::kMoveX: case HevKrUI3DPlaneTool::kRotateX: case HevKrUI3DPlaneTool::kPlaneYZ:
    case HevKrUI3DPlaneTool::kScaleX:
        return 0;
    case HevKrUI3DPlaneTool::kMoveY: case HevKrUI3DPlaneTool::kRotateY: case HevKrUI3DPlaneTool::kPlaneXZ:
    case HevKrUI3DPlaneTool::kScaleY:
        return 1;
    case HevKrUI3DPlaneTool::kMoveZ: case HevKrUI3DPlaneTool::kMoveZNormalView: case HevKrUI3DPlaneTool::kRotateZ:
    case HevKrUI3DPlaneTool::kPlaneXY: case HevKrUI3DPlaneTool::kScaleZ:
        return 2;
    default:
        return -1;
    }
}

// Where a frame letter names its axis: the tip of the axis as drawn (the
// move line's end, reversed with the arrows); the view letter names the
// back of the Z axis. The drawable puts the letter past that point, seen
// from the frame's origin.
Krx3DPoint PlaneToolLetterPoint(int which, double arrowLength, double zStretch, double size, int arrowDirection) {
    // With an arrow length of 1, a size of 50 and direction -1, l is -50: the X letter goes to
    // (-50, 0, 0), and the view letter, on the other side, to (0, 0, 20).
    const double l = arrowLength * size * arrowDirection;
    switch (which) {
    case 0: return Local(l, 0, 0);
    case 1: return Local(0, l, 0);
    case 2: return Local(0, 0, l * zStretch);
    default: return Local(0, 0, -0.4 * size * arrowDirection);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

HevKrUI3DPlaneTool::HevKrUI3DPlaneTool(HevKrUIList* parent, const HevKrString& name,
                                       const HevKrWString& frameParameter, double size, bool screenFixed,
                                       bool geoSnapAllowed, bool eyeMode, bool positionOnly, int menuFlags,
                                       int displayVariant)
    : HevKrUI3DTool(name, 2, 0),
      m_size(size),
      m_screenFixed(screenFixed),
      m_geoSnapAllowed(geoSnapAllowed),
      m_eyeMode(eyeMode),
      m_positionOnly(positionOnly),
      m_displayVariant(displayVariant),
      m_menuFlags(menuFlags),
      m_frameParameter(frameParameter) {
    if (parent != nullptr) {
        // Only the link: the tool's own SetParent would show handles that do
        // not exist yet; the constructor shows them once they are made.
        HevKrUIList::SetParent(parent);
    }
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        // A finite, positive option value replaces the size passed in. This comes before
        // MakeHandles because the drawables are laid out with m_size.
        if (HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"GumballSize"))) {
            const double s = option->GetDouble();
            if (std::isfinite(s) && s > 0.0) {
                m_size = s;
            }
        }
    }
    // The container and the reference item are made before the handles: the drawables take the
    // container as parent, and later code uses both without a null check.
    m_ownContainer = HevKrMakeRef<HevKrUI3DToolCont>(0, false);
    m_referenceItem = HevKrMakeRef<HevKrBRepAccess>();
    MakeHandles();
    SetGeoSnap(m_geoSnapAllowed && !m_lockRotation && m_zAxisSwitch);
    if (HevKrUI3DMovePlaneHandle* position = GetPositionHandle()) {
        // The frame parameter's reference kind decides whether the tool keeps
        // its frame on a reference object.
        m_referenceKind = position->GetReferenceKind();
        m_frameKept = m_referenceKind != 0;
    }
    if (!m_positionOnly) {
        CreateContextMenu();
    }
    // This has to wait until the handles exist, because Show acts on the ones it finds in
    // m_handles and skips empty slots.
    Show(IsVisible());
    ApplyCursorType();
    SetViewTracking();
}

HevKrUI3DPlaneTool::~HevKrUI3DPlaneTool() { m_editWindow.Reset(); }

HevKrUI3DHandleAttrImpl HevKrUI3DPlaneTool::MakeAttributes(int axis) const {
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetLineWidth(m_lineWidth);
    // An axis outside 0 to 2, such as the -1 of PlaneToolAxisOf, falls through to white instead of
    // indexing m_colours.
    if (axis >= 0 && axis < 3) {
        attributes.SetColor(m_colours[axis][0], m_colours[axis][1], m_colours[axis][2]);
    } else {
        attributes.SetColor(255, 255, 255);
    }
    return attributes;
}

HevKrUI3DHandleRep* HevKrUI3DPlaneTool::GetHandleRep(int index) const {
    // A bad index or an empty slot gives null, and a dynamic_cast of null is null again, so the
    // placing methods can call this without a test of their own.
    if (index < 0 || index >= kHandleCount || !m_handles[index]) {
        return nullptr;
    }
    // The handle holds its drawable for as long as it lives.
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    m_handles[index]->GetRep(rep);
    return rep.Get();
}

void HevKrUI3DPlaneTool::PlaceMoveLine(int index, const Krx3DPoint& from, const Krx3DPoint& to) {
    if (auto* line = dynamic_cast<HevKrUI3DMoveLineHandleRep*>(GetHandleRep(index))) {
        line->SetLine(from, to);
    }
}

void HevKrUI3DPlaneTool::PlaceLetters() {
    for (int which = 0; which < 4; ++which) {
        auto* text = dynamic_cast<HevKrUI3DTextHandleRep*>(GetHandleRep(kSetX + which));
        if (text == nullptr) {
            continue;
        }
        Krx3DPoint from, to;
        // The letter follows the end of the move line as it is now, so PlaceLetters must run after
        // the lines have been placed. The fourth letter names no move line and takes the computed
        // point, as does a letter whose line is missing.
        if (which < 3 && GetMoveLine(kMoveX + which, from, to)) {
            text->SetPosition(to);
        } else {
            text->SetPosition(PlaneToolLetterPoint(which, m_arrowLength, m_zStretch, m_size, m_arrowDirection));
        }
    }
}

void HevKrUI3DPlaneTool::PlaceScaleLine(int axis) {
    if (auto* line = dynamic_cast<HevKrUI3DLengthHandleRep*>(GetHandleRep(kScaleX + axis))) {
        // The line's length is the scale factor itself, not multiplied by m_size: a factor of 2 on
        // the X axis draws from (0, 0, 0) to (2, 0, 0).
        line->SetSegment(Krx3DPoint(), Krx3DPoint() + kAxes[axis] * m_scale[axis]);
    }
}

bool HevKrUI3DPlaneTool::GetMoveLine(int index, Krx3DPoint& from, Krx3DPoint& to) const {
    // Both line drawables are tried, so the method also serves the scale handles. On false, from
    // and to are left as the caller had them.
    HevKrUI3DHandleRep* rep = GetHandleRep(index);
    if (auto* line = dynamic_cast<HevKrUI3DMoveLineHandleRep*>(rep)) {
        from = line->GetStart();
        to = line->GetEnd();
        return true;
    }
    if (auto* length = dynamic_cast<HevKrUI3DLengthHandleRep*>(rep)) {
        from = length->GetStart();
        to = length->GetEnd();
        return true;
    }
    return false;
}

bool HevKrUI3DPlaneTool::GetRotateArc(int index, Krx3DVector& axis, Krx3DVector& start, double& radius) const {
    auto* arc = dynamic_cast<HevKrUI3DRotateLineHandleRep*>(GetHandleRep(index));
    if (arc == nullptr) {
        return false;
    }
    axis = arc->GetNormal();
    start = arc->GetStartDirection();
    radius = arc->GetRadius();
    return true;
}

// The drawable of each handle, placed in the tool's frame (pixel-scaled in
// the tool's own container, but for the origin marker).
HevKrRefPtr<HevKrUI3DHandleRep> HevKrUI3DPlaneTool::MakeHandleRep(int index) {
    const double s = m_size;
    const int axis = PlaneToolAxisOf(index);
    const HevKrUI3DHandleAttrImpl attributes = MakeAttributes(axis);
    HevKrUI3DToolCont* own = m_ownContainer.Get();
    switch (index) {
    case kPosition: {
        // The marker is put into the tool's base container, not m_ownContainer, so it does not
        // take part in that container's scaling.
        HevKrRefPtr<HevKrUI3DToolCont> base;
        GetContainer(base);
        auto marker = HevKrMakeRef<HevKrUI3DMovePlaneHandleRep>(base.Get(), attributes, false, false, true);
        marker->SetDirection(Krx3DVector(0, 0, -1));
        return marker;
    }
    case kMoveX: case kMoveY: case kMoveZ: case kMoveZNormalView:
        // The line has no end points yet; MakeHandles sets them once the handle exists.
        return HevKrMakeRef<HevKrUI3DMoveLineHandleRep>(own, attributes, false, true);
    case kRotateX: case kRotateY: case kRotateZ: {
        auto arc = HevKrMakeRef<HevKrUI3DRotateLineHandleRep>(own, attributes, false, true);
        // The quarter arc starts on the next axis in cyclic order: the turn about X starts at Y,
        // and the turn about Z starts at X, since (2 + 1) % 3 is 0. UpdateHandleLayout measures
        // the turned angle from that same axis, so the two must stay in step.
        arc->SetArc(Krx3DPoint(), kAxes[axis], kAxes[(axis + 1) % 3], m_axisLength * s, 0.0, 0.5 * kPlanePi);
        return arc;
    }
    case kPlaneYZ: case kPlaneXZ: case kPlaneXY: {
        // The two other axes, in the order of the world axes.
        const Krx3DVector a = kAxes[axis == 0 ? 1 : 0];
        // For axis 0 the pair is Y and Z, for axis 1 it is X and Z, and for axis 2 it is X and Y.
        const Krx3DVector b = kAxes[axis == 2 ? 1 : 2];
        auto strip = HevKrMakeRef<HevKrUI3DMoveXYZPlaneHandleRep>(own, attributes, true, false);
        // The strip starts a little way off the origin: with a size of 100 it sits at 8 along both
        // axes and is given the size 32.
        strip->SetPosition(Krx3DPoint() + (a + b) * (0.08 * s));
        strip->SetAxisA(a);
        strip->SetAxisB(b);
        strip->SetSize(0.32 * s);
        strip->Rebuild();
        return strip;
    }
    case kSphere: {
        m_sphereCentre = Local(0, 0, m_axisLength * m_zStretch * s);
        auto sphere = HevKrMakeRef<HevKrUI3DRotateSphereHandleRep>(own, attributes, false);
        sphere->SetPosition(m_sphereCentre);
        return sphere;
    }
    case kSetX: case kSetY: case kSetZ: case kSetC: {
        static const char* const texts[] = {"X", "Y", "Z", "V"};
        const int which = index - kSetX;
        const Krx3DPoint at = PlaneToolLetterPoint(which, m_arrowLength, m_zStretch, s, m_arrowDirection);
        auto text = HevKrMakeRef<HevKrUI3DTextHandleRep>(own, attributes, 0, 1, true, false);
        text->SetName(HevKrString("HevPlaneTool"));
        text->SetPosition(at);
        // The letter reads clear of its axis: past the tip, seen from the
        // frame's origin.
        text->SetBeyond(Local(0, 0, 0));
        text->SetLabel(HevKrString(texts[which]));
        return text;
    }
    case kScaleX: case kScaleY: case kScaleZ: {
        auto line = HevKrMakeRef<HevKrUI3DLengthHandleRep>(own, attributes, -3, true);
        line->SetSegment(Krx3DPoint(), Krx3DPoint() + kAxes[axis] * m_scale[axis]);
        return line;
    }
    default:
        return HevKrRefPtr<HevKrUI3DHandleRep>();
    }
}

void HevKrUI3DPlaneTool::MakeHandle(int index) {
    const PlaneHandleRow& row = kRows[index];
    const HevKrRefPtr<HevKrUI3DHandleRep> rep = MakeHandleRep(index);
    if (index == kPosition) {
        // The position handle must be of this type, because GetPositionHandle casts the slot with
        // static_cast. It is also the handle that is given the frame parameter, which is why edits
        // made elsewhere are passed on to it.
        auto position =
            HevKrMakeRef<HevKrUI3DMovePlaneHandle>(this, HevKrString(row.name), rep.Get(), m_frameParameter, false);
        // Every handle of the plane tool is made without a 3D cursor.
        position->SetCursorAllowed(false);
        m_handles[index] = position;
    } else if (index >= kSetX && index <= kSetC) {
        // The frame handles: a pick turns the frame (or the view) by the
        // keys held; they carry no parameter.
        m_handles[index] = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString(row.name), row.kind, rep.Get(),
                                                               HevKrWString(), false, false);
    } else {
        m_handles[index] = HevKrMakeRef<HevKrUI3DHandle>(this, HevKrString(row.name), row.kind, rep.Get(),
                                                         HevKrWString(), row.hostKind, false, false, false, false);
    }
}

void HevKrUI3DPlaneTool::MakeHandles() {
    const double s = m_size;
    const int n = m_arrowDirection;
    // The creation order leaves out the three scale handles, so their slots stay empty until
    // BindScaling3D fills them.
    for (int index : kCreationOrder) {
        MakeHandle(index);
    }
    PlaceMoveLine(kMoveX, Krx3DPoint(), Local(m_arrowLength * s * n, 0, 0));
    PlaceMoveLine(kMoveY, Krx3DPoint(), Local(0, m_arrowLength * s * n, 0));
    PlaceMoveLine(kMoveZ, Krx3DPoint(), Local(0, 0, m_arrowLength * m_zStretch * s * n));
    // Seen along Z, the Z arrow shrinks to a point, so this handle is drawn across the XY plane
    // instead. With -0.7 of the arrow length on both axes, the line is about 0.99 of an arrow
    // long.
    PlaceMoveLine(kMoveZNormalView, Krx3DPoint(), Local(-0.7 * m_arrowLength * s, -0.7 * m_arrowLength * s, 0));
    // The letters read the ends of the lines just placed, so this call follows them.
    PlaceLetters();
    // One degree, in radians.
    m_handles[kRotateZ]->SetHandleValue(kPlanePi / 180.0);
    m_handles[kSetC]->clickToTool = true;
    if (!m_positionOnly) {
        m_handles[kSphere]->geoDirMode = 2;
    }
    // With no dragged handle, FollowFrame gives the frame to every handle made above, so their
    // drag directions and planes are set before the first drag.
    FollowFrame(nullptr, m_frame);
}

// ---------------------------------------------------------------------------
// Access

HevKrUI3DHandle* HevKrUI3DPlaneTool::GetHandle(int index) const {
    return index >= 0 && index < kHandleCount ? m_handles[index].Get() : nullptr;
}

HevKrUI3DMovePlaneHandle* HevKrUI3DPlaneTool::GetPositionHandle() const {
    return static_cast<HevKrUI3DMovePlaneHandle*>(m_handles[kPosition].Get());
}

void HevKrUI3DPlaneTool::GetScaleFactors(double& x, double& y, double& z) const {
    x = m_scale[0];
    y = m_scale[1];
    z = m_scale[2];
}

bool HevKrUI3DPlaneTool::IsScaleHandle(const HevKrUI3DHandle* handle) const {
    // An unknown or null handle has index -1 and gives false. The range test needs the three scale
    // constants to be consecutive.
    const int index = IndexOf(handle);
    return index >= kScaleX && index <= kScaleZ;
}

// ---------------------------------------------------------------------------
// Visibility and activity

void HevKrUI3DPlaneTool::ShowHandle(int index, bool on) {
    if (m_handles[index]) {
        m_handles[index]->Show(on);
    }
}

void HevKrUI3DPlaneTool::Show(bool visible) {
    // The wish is recorded even where the conditions below keep the handles hidden. Code that
    // changes a mode flag can therefore call Show(IsVisible()) to work out the visibility again.
    SetVisibleFlag(visible);
    // Everything below builds on this flag, so a custom plane or a detached tool hides all the
    // handles. The d3 flag adds the Z axis switch for the parts a flat tool does without.
    const bool common = visible && m_handlesOn && !m_customPlane && IsAttached();
    const bool d3 = common && m_zAxisSwitch;
    const bool freeTool = !m_positionOnly;
    // While another handle is dragged, the scale handles disappear. During a scale drag
    // m_dragScale is set as well, so they stay.
    const bool scaleHidden = m_anyDrag && !m_dragScale;
    const bool gumball = m_gumballMode;
    ShowHandle(kMoveZ, d3 && gumball);
    // This handle joins kMoveZ only while the view looks along Z, where the normal Z arrow cannot
    // be dragged sensibly.
    ShowHandle(kMoveZNormalView, d3 && gumball && m_parallel[2]);
    ShowHandle(kRotateX, d3 && freeTool && gumball);
    ShowHandle(kRotateY, d3 && freeTool && gumball);
    ShowHandle(kSphere, d3 && freeTool && gumball);
    // A letter shows with the axis it names (the view letter with the Z
    // axis, whose back it names).
    ShowHandle(kSetZ, d3 && freeTool && gumball);
    ShowHandle(kSetC, d3 && freeTool && gumball && !m_anyDrag);
    ShowHandle(kPosition, common);
    ShowHandle(kMoveX, common && freeTool);
    ShowHandle(kMoveY, common && freeTool);
    // A strip is hidden when it would be seen edge on: when the view runs along one of its own
    // axes or its upright axis lies in the screen. Looking along Z hides the YZ and XZ strips and
    // leaves the XY strip.
    ShowHandle(kPlaneYZ, d3 && freeTool && gumball && !m_parallel[1] && !m_parallel[2] && !m_inScreen[0]);
    ShowHandle(kPlaneXZ, d3 && freeTool && gumball && !m_parallel[0] && !m_parallel[2] && !m_inScreen[1]);
    ShowHandle(kPlaneXY, d3 && freeTool && gumball && !m_parallel[0] && !m_parallel[1] && !m_inScreen[2]);
    ShowHandle(kRotateZ, common && freeTool && gumball);
    ShowHandle(kSetX, common && freeTool);
    ShowHandle(kSetY, common && freeTool);
    ShowHandle(kScaleX, common && freeTool && !scaleHidden);
    ShowHandle(kScaleY, common && freeTool && !scaleHidden);
    ShowHandle(kScaleZ, d3 && !scaleHidden);
    Redraw();
}

void HevKrUI3DPlaneTool::SetGumballMode(bool on) {
    m_gumballMode = on;
    // The menu goes with the mode, and Show then hides the handles that need it.
    if (!on && m_contextFrame) {
        RemoveContextMenu();
    }
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::SetHandlesOn(bool on) {
    m_handlesOn = on;
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::SetCustomPlaneMode(bool on) {
    m_customPlane = on;
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::HighlightHandles(bool active) {
    m_handlesActive = active;
    UpdateHandleStates();
    Redraw();
}

void HevKrUI3DPlaneTool::SetHandleValue(double value) {
    if (m_handles[kRotateZ]) {
        m_handles[kRotateZ]->SetHandleValue(value);
    }
}

void HevKrUI3DPlaneTool::UpdateHandleStates() {
    const bool a = m_handlesActive;
    // The tilt lock holds the direction of Z. The turn about Z leaves that direction alone, so
    // kRotateZ is decided further down without m_tiltLock.
    const bool turnLocked = m_lockRotation || m_tiltLock || m_turnRestriction;
    const bool moveLocked = m_lockAllMoves || m_moveRestriction;
    auto set = [this](int index, bool active) {
        if (m_handles[index]) {
            m_handles[index]->SetEnabledState(active, true);
        }
    };
    for (int i : {kRotateX, kRotateY, kSphere, kSetX, kSetY, kSetZ, kSetC}) {
        set(i, a && !turnLocked);
    }
    set(kRotateZ, a && !m_lockRotation && !m_turnRestriction);
    for (int i : {kPlaneYZ, kPlaneXZ, kPlaneXY, kMoveZ, kMoveZNormalView}) {
        set(i, a && !moveLocked && !m_lockZ);
    }
    set(kPosition, a && !moveLocked && !m_lockX && !m_lockY && !m_lockZ);
    set(kMoveX, a && !moveLocked && !m_lockX);
    set(kMoveY, a && !moveLocked && !m_lockY);
    // Scaling changes the factors and leaves the frame where it is, so the move and turn locks do
    // not count here.
    for (int i : {kScaleX, kScaleY, kScaleZ}) {
        set(i, a);
    }
    if (m_editWindow) {
        m_editWindow->SetEnabled(!turnLocked);
        // This can only lift a freeze. Setting one is left to ApplyToolAttr, SetActive and
        // CheckSelection.
        if (!m_tiltLock && !m_turnRestriction && !m_moveRestriction) {
            m_editWindow->SetFrozen(false);
        }
    }
    if (m_directionContext) {
        m_directionContext->SetEntriesEnabled(!m_lockRotation);
    }
    if (m_contextFrame) {
        m_contextFrame->SetOrientationEnabled(!turnLocked);
        if (!m_restricted && !m_moveRestriction && !m_turnRestriction) {
            m_contextFrame->SetFreezeState(false);
        }
    }
    // Snapping could turn the frame, so it needs free rotation besides permission and the Z axis.
    SetGeoSnap(m_geoSnapAllowed && !m_lockRotation && m_zAxisSwitch && !m_tiltLock && !m_turnRestriction);
    Redraw();
}

void HevKrUI3DPlaneTool::Redraw() {
    HevKrUI3DTool::Redraw();
    // The container is used unchecked; the constructor makes it before the first redraw, and
    // Disconnect leaves it in place.
    m_ownContainer->Redraw();
}

void HevKrUI3DPlaneTool::RefreshHandleDrawables() {
    for (int i : {kPosition, kMoveX, kMoveY, kMoveZ, kScaleX, kScaleY, kScaleZ, kRotateX, kRotateY, kRotateZ, kSphere,
                  kSetX, kSetY, kSetZ, kSetC}) {
        if (m_handles[i]) {
            m_handles[i]->RequestRedraw();
        }
    }
}

void HevKrUI3DPlaneTool::SetZAxisSwitch(bool on) {
    m_zAxisSwitch = on;
    // Without its Z axis the tool offers no plane menu. Show then hides the handles that depend on
    // m_zAxisSwitch, and the X and Y letters are disabled below though they stay visible.
    if (!on) {
        RemoveContextMenu();
    }
    Show(IsVisible());
    for (int i : {kSetX, kSetY}) {
        if (m_handles[i]) {
            m_handles[i]->SetEnabledState(on, false);
        }
    }
    if (m_geoSnapAllowed) {
        SetGeoSnap(on && !m_lockRotation);
    }
}

// ---------------------------------------------------------------------------
// Drags

void HevKrUI3DPlaneTool::FollowFrame(HevKrUI3DHandle* dragged, const Krx3DAxis& frame) {
    Krx3DVector axes[3];
    FrameAxes(frame, axes);
    const Krx3DPoint o = FrameOrigin(frame);
    for (int i = 0; i < kHandleCount; ++i) {
        HevKrUI3DHandle* h = m_handles[i].Get();
        // The dragged handle supplied the frame and is not moved again. Passing null for it moves
        // every handle there is.
        if (h == nullptr || h == dragged) {
            continue;
        }
        // Moving the handle is not enough: the line, plane or point that guides its next drag is
        // given in world coordinates and must be renewed with the frame.
        h->DragTo(frame);
        switch (i) {
        case kMoveX: h->SetDragDirection(axes[0]); break;
        case kMoveY: h->SetDragDirection(axes[1]); break;
        case kMoveZ: case kMoveZNormalView: h->SetDragDirection(axes[2]); break;
        // The plane passes through the new origin: after a move to (0, 0, 5) with unturned axes,
        // the XY strip drags in the plane z = 5 instead of z = 0.
        case kPlaneYZ: h->SetDragPlane(KrxMatPlane(o, axes[1], axes[2])); break;
        case kPlaneXZ: h->SetDragPlane(KrxMatPlane(o, axes[0], axes[2])); break;
        case kPlaneXY: h->SetDragPlane(KrxMatPlane(o, axes[0], axes[1])); break;
        case kRotateX: h->SetDragLine(Krx3DLine(o, axes[0])); break;
        case kRotateY: h->SetDragLine(Krx3DLine(o, axes[1])); break;
        case kRotateZ: h->SetDragLine(Krx3DLine(o, axes[2])); break;
        case kSphere: h->SetDragPoint(o); break;
        case kScaleX: h->SetDragDirection(axes[0]); break;
        case kScaleY: h->SetDragDirection(axes[1]); break;
        case kScaleZ: h->SetDragDirection(axes[2]); break;
        default: break;
        }
    }
}

void HevKrUI3DPlaneTool::UpdateViewFlags() {
    Krx3DAxis view;
    HevKrCurrentView().GetViewAxis(view);
    Krx3DVector v;
    view.GetZAxis(v);
    Krx3DVector a[3];
    FrameAxes(m_frame, a);
    for (int i = 0; i < 3; ++i) {
        // Both limits come to about 5.7 degrees: the first marks an axis that nearly points along
        // the view, the second one that nearly lies in the screen.
        m_parallel[i] = a[i].LineAngleTo(v) < 0.1;
        m_inScreen[i] = std::fabs(a[i].Dot(v)) < 0.1;
    }
    // Show reads m_parallel and m_inScreen, so it has to follow the loop.
    Show(IsVisible());
    const double s = m_size;
    const int n = m_arrowDirection;
    const bool edgeOn = std::fabs(a[2].Dot(v)) < 0.001;
    // When one of the other axes faces the viewer or the frame is seen edge on, the move line is
    // pushed out from the origin. With a size of 100 and direction 1 it then runs from 80 to 160
    // instead of from 0 to 80.
    const double hx = (a[2].LineAngleTo(v) < 0.001 || a[1].LineAngleTo(v) < 0.001 || edgeOn) ? 0.8 : 0.0;
    const double hy = (a[2].LineAngleTo(v) < 0.001 || a[0].LineAngleTo(v) < 0.001 || edgeOn) ? 0.8 : 0.0;
    PlaceMoveLine(kMoveX, Local(s * hx, 0, 0), Local(s * (0.8 + hx) * n, 0, 0));
    PlaceMoveLine(kMoveY, Local(0, s * hy, 0), Local(0, s * (0.8 + hy) * n, 0));
    // The lines have just moved, and the letters take their places from the line ends.
    PlaceLetters();
}

void HevKrUI3DPlaneTool::NormalViewMove(HevKrUI3DHandle* handle, Krx3DAxis& frame, int state) {
    HevKrUI3DHandle* normalView = m_handles[kMoveZNormalView].Get();
    if (normalView == nullptr) {
        return;
    }
    // In every other view, or when another handle is dragged, the special motion does not apply. A
    // drag of this handle then gets its Z line back in place of the screen plane set by an earlier
    // drag.
    if (handle != normalView || !m_parallel[2]) {
        // Back to its line along Z.
        Krx3DVector z;
        m_frame.GetZAxis(z);
        if (handle == normalView) {
            normalView->SetDragDirection(z);
        }
        return;
    }
    // Seen along Z the line gives no motion: the handle follows the cursor
    // in the screen plane (its pointer point lies on the cursor's line) and
    // the vertical motion moves the frame along Z, 0.1 per pixel.
    Krx3DVector z;
    m_frame.GetZAxis(z);
    normalView->SetDragPlane(KrxMatPlane(FrameOrigin(frame), z));
    HevKrCurrentView view;
    Krx3DPoint pointer;
    normalView->GetPointerPoint(pointer);
    // The start stores the screen position and the frame that the later steps measure from, and
    // returns the frame unmoved.
    if (state == 1) {
        view.WorldToScreen(pointer, m_normalViewStart);
        m_normalViewFrame = m_frame;
        frame = m_frame;
        return;
    }
    // The end step adds no motion of its own: the frame stays where the last move step left it.
    if (state == 3) {
        frame = m_frame;
        return;
    }
    Krx2DPoint now;
    view.WorldToScreen(pointer, now);
    // If the pointer's screen Y goes from 300 to 280, d is 20 and the frame moves 2.0 along the
    // kept Z axis.
    const double d = m_normalViewStart.GetY() - now.GetY();
    frame = m_frame;
    if (std::fabs(d) > 0.001 && std::isfinite(d)) {
        Krx3DVector keptZ;
        m_normalViewFrame.GetZAxis(keptZ);
        // The move is counted from the frame at the start of the drag, not from the last step, so
        // rounding does not add up over a long drag.
        frame = m_normalViewFrame;
        frame.SetOrigin(FrameOrigin(m_normalViewFrame) + keptZ * (0.1 * d));
    }
}

bool HevKrUI3DPlaneTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // Holds a reference for the length of the call, so the tool survives even if something called
    // below drops the last other one.
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    // State 1 starts a drag, 2 moves it and 3 ends it. Code that sets a frame without a drag
    // passes a null handle and state 0, which skips the steps tied to a start.
    if (state == 1) {
        m_untouched = false;
    }
    if (m_viewDependent) {
        UpdateViewLocalFrame();
    }
    // This may replace the frame, so it runs before the base step filters it and before anything
    // is stored.
    NormalViewMove(handle, frame, state);
    UpdateViewFlags();
    HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    if (state == 1) {
        // Taken after the base step, whose filters may have changed the frame, so the measures
        // shown during the drag count from the filtered start.
        m_dragStartFrame = frame;
    }
    if (m_handles[kScaleX] && m_handles[kScaleY] && m_handles[kScaleZ] && IsScaleHandle(handle)) {
        // If writing the factors or putting the handle back leads to this method again, the guard
        // ends that inner call at once, before it can change the factors a second time.
        if (m_scaleGuard) {
            return true;
        }
        m_scaleGuard = true;
        const int axis = IndexOf(handle) - kScaleX;
        // The filters ran in the base step above.
        if (state == 1) {
            m_scaleStart[axis] = m_scale[axis];
            m_scaleDragOrigin = FrameOrigin(frame);
        } else if (state == 2) {
            // The handle's length: the factor at the start plus the way
            // dragged along its axis, never below 0. The end step keeps the
            // last length (the handle is back on the frame by then).
            Krx3DVector a[3];
            FrameAxes(m_frame, a);
            // The dot product keeps only the part of the way that runs along the axis. From a
            // start factor of 2, dragging 1.5 outwards gives 3.5, and dragging 3 back gives -1,
            // which the next line turns into 0.
            const double length = m_scaleStart[axis] + (FrameOrigin(frame) - m_scaleDragOrigin).Dot(a[axis]);
            m_scale[axis] = std::isfinite(length) && length > 0.0 ? length : 0.0;
        }
        PlaceScaleLine(axis);
        if (m_scalingSupport) {
            // The point carries all three factors, although only one of them changed.
            m_scalingSupport->WritePoint(Krx3DPoint(m_scale[0], m_scale[1], m_scale[2]), state, modifiers);
        }
        // The frame stays: the scale handle goes back onto it.
        handle->DragTo(m_frame);
        m_scaleGuard = false;
        return true;
    }
    // This may clear m_onReference, so it must run before the direction context is told below
    // whether the frame is still on its reference.
    ReferenceCheck(frame);
    if (m_editWindow) {
        m_editWindow->SetAxis(frame);
    }
    if (m_directionContext) {
        m_directionContext->SetAxis(frame, m_customPlane, !m_onReference);
    }
    if (m_contextFrame) {
        m_contextFrame->SetPlane(frame, m_customPlane, true);
    }
    if (!m_datumFactory) {
        m_datumFactory = HevKrMakeRef<HevKrUI3DGeoFactory>(nullptr, m_handles[kPosition].Get());
        if (m_contextFrame) {
            m_contextFrame->SetImplicitPlaneEnabled(m_datumFactory->IsAvailable());
        }
    }
    // Stored only now, because NormalViewMove and the scale branch above need the frame from
    // before this step.
    m_frame = frame;
    FollowFrame(handle, frame);
    // The drawables are laid out in local coordinates, so moving the container's frame carries
    // them along without new geometry.
    m_ownContainer->SetFrame(m_frame);
    HevKrRefPtr<HevKrUI3DToolCont> base;
    GetContainer(base);
    base->SetBounds(FrameOrigin(frame), 1.0, 10000.0 * m_size);
    m_ownContainer->SetBounds(FrameOrigin(frame), 1.0, 10000.0 * m_size);
    return true;
}

int HevKrUI3DPlaneTool::IndexOf(const HevKrUI3DHandle* handle) const {
    // A null handle ends the loop before it starts; otherwise it would match the first empty slot.
    for (int i = 0; handle != nullptr && i < kHandleCount; ++i) {
        if (m_handles[i].Get() == handle) {
            return i;
        }
    }
    return -1;
}

// The drag flags, and the read-out of the drag on the dragged handle's
// drawable: the way moved from the drag's start, or the angle turned.
void HevKrUI3DPlaneTool::UpdateHandleLayout(HevKrUI3DHandle* handle, int state, int modifiers) {
    (void)modifiers;
    if (handle == nullptr) {
        return;
    }
    const bool dragging = state == 1 || state == 2;
    // The flags are cleared together first, so at most one drag flag is set below. An end state
    // stores false into the flag it selects, which leaves all of them off.
    m_dragX = m_dragY = m_dragZ = m_dragPlane = m_dragRotation = m_dragScale = false;
    const int index = IndexOf(handle);
    const int axis = PlaneToolAxisOf(index);
    bool* flag = nullptr;
    switch (index) {
    case kScaleX: case kScaleY: case kScaleZ: flag = &m_dragScale; break;
    case kMoveX: flag = &m_dragX; break;
    case kMoveY: flag = &m_dragY; break;
    case kMoveZ: case kMoveZNormalView: flag = &m_dragZ; break;
    case kPlaneYZ: case kPlaneXZ: case kPlaneXY: flag = &m_dragPlane; break;
    case kRotateX: case kRotateY: case kRotateZ: case kSphere: flag = &m_dragRotation; break;
    default: break;
    }
    // The position handle, the letters and a handle not in the array have no flag of their own.
    if (flag != nullptr) {
        *flag = dragging;
    }
    Krx3DPoint start;
    // HandleDrag has already moved the container, so the start point is seen from the new frame.
    // Apart from the container's scaling, a frame moved 5 along X finds its start at (-5, 0, 0),
    // and the way to the local origin reads 5.
    m_ownContainer->WorldToLocal(FrameOrigin(m_dragStartFrame), start);
    HevKrUI3DHandleRep* rep = GetHandleRep(index);
    if (auto* line = dynamic_cast<HevKrUI3DMoveLineHandleRep*>(rep)) {
        line->ShowMeasure(start, Krx3DPoint(), dragging);
    } else if (auto* strip = dynamic_cast<HevKrUI3DMoveXYZPlaneHandleRep*>(rep)) {
        strip->ShowMeasure(start, Krx3DPoint(), dragging);
    } else if (auto* arc = dynamic_cast<HevKrUI3DRotateLineHandleRep*>(rep)) {
        // The start direction of the arc as it was at the drag's start,
        // against where it is now.
        Krx3DVector startAxes[3], before;
        FrameAxes(m_dragStartFrame, startAxes);
        // The axis chosen is the one MakeHandleRep starts the arc on. For the turn about Z it is
        // X, so the angle runs from the old X axis to the new one.
        m_ownContainer->WorldVectorToLocal(startAxes[(axis + 1) % 3], before);
        arc->ShowAngle(Krx3DPoint(), before, kAxes[(axis + 1) % 3], dragging);
    } else if (auto* length = dynamic_cast<HevKrUI3DLengthHandleRep*>(rep)) {
        if (state == 1) {
            length->SetMeasureReference(Krx3DPoint());
        }
        length->ShowMeasure(Krx3DPoint(), Krx3DPoint() + kAxes[axis] * m_scale[axis], dragging);
    }
    // Must be set before Show, which combines it with m_dragScale to hide the scale handles.
    m_anyDrag = dragging;
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    HevKrUI3DHandle* position = m_handles[kPosition].Get();
    // A null handle, used for edits that come from a window or a menu, takes this branch as well,
    // so these edits reach the position handle too. Its own edits are not sent back to it.
    if (handle != position && position != nullptr) {
        HevKrUIEditState record = edit;
        // Cleared in the copy because the position handle holds the frame parameter, and a value
        // written by another handle says nothing about that one.
        record.valueWritten = false;
        position->NotifyEditState(record);
    }
    m_untouched = false;
}

void HevKrUI3DPlaneTool::ShowSnapMarker(const Krx3DPoint& point, const Krx3DVector& direction) {
    Krx3DPoint local;
    Krx3DVector localDirection;
    m_ownContainer->WorldToLocal(point, local);
    m_ownContainer->WorldVectorToLocal(direction, localDirection);
}

// ---------------------------------------------------------------------------
// Settings

HevKrRefPtr<HevKrUI3DSupportHandle> HevKrUI3DPlaneTool::MakeSupport(const char* setting, const HevKrWString& name,
                                                                   int kind) {
    return HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString(setting), name, kind, -1, true);
}

// This and the other Bind methods keep the setting's name next to its support: the OnSupport
// methods recognise a report by name, and Clone binds the copy to the same names.
void HevKrUI3DPlaneTool::BindZAxisSwitch(const HevKrWString& name) {
    m_zAxisName = name;
    m_zAxisSupport = MakeSupport("AZAxisSwitch", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindZInvert(const HevKrWString& name) {
    m_zInvertName = name;
    m_zInvertSupport = MakeSupport("AZInvert", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindGeoDim(const HevKrWString& name) {
    m_geoDimName = name;
    m_geoDimSupport = MakeSupport("AGeoDim", name, HevKrUI3DSupportHandle::kInt);
}

void HevKrUI3DPlaneTool::BindViewDependent(const HevKrWString& name) {
    m_viewDependentName = name;
    m_viewDependentSupport = MakeSupport("AViewDependent", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindLightManipEnable(const HevKrWString& name) {
    m_lightManipName = name;
    m_lightManipSupport = MakeSupport("ALightManipEnable", name, HevKrUI3DSupportHandle::kBool);
}

void HevKrUI3DPlaneTool::BindCustomOptions(const HevKrWString& name) {
    m_customName = name;
    m_customSupport = MakeSupport("ACustomOptions", name, HevKrUI3DSupportHandle::kInt);
}

void HevKrUI3DPlaneTool::BindScaling3D(const HevKrWString& name) {
    m_scalingName = name;
    m_scalingBound = true;
    m_scalingSupport = MakeSupport("AScaling3D", name, HevKrUI3DSupportHandle::kPoint);
    // The move arrows turn to the negative side, which leaves the positive side to the scale
    // lines. With a size of 100 and an arrow length of 1, the X arrow now ends at -100.
    // MakeHandles has already run, so the lines are placed again here.
    m_arrowDirection = -1;
    const double s = m_size;
    PlaceMoveLine(kMoveX, Krx3DPoint(), Local(-m_arrowLength * s, 0, 0));
    PlaceMoveLine(kMoveY, Krx3DPoint(), Local(0, -m_arrowLength * s, 0));
    PlaceMoveLine(kMoveZ, Krx3DPoint(), Local(0, 0, -m_arrowLength * m_zStretch * s));
    PlaceLetters();
    for (int axis = 0; axis < 3; ++axis) {
        const int index = kScaleX + axis;
        // A second binding keeps the scale handles that exist already.
        if (m_handles[index]) {
            continue;
        }
        MakeHandle(index);
        // FollowFrame ran before this handle existed, so it gets its frame and drag direction here
        // instead of waiting for the next frame change.
        m_handles[index]->DragTo(m_frame);
        Krx3DVector a[3];
        FrameAxes(m_frame, a);
        m_handles[index]->SetDragDirection(a[axis]);
    }
    Show(IsVisible());
}

void HevKrUI3DPlaneTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    HevKrUI3DTool::OnSupportBool(name, value, index);
    // The supports are made for index -1, so a report with another index belongs to a list element
    // and not to this tool's setting.
    if (index != -1) {
        return;
    }
    if (m_zAxisSupport && name == m_zAxisName) {
        SetZAxisSwitch(value);
        Redraw();
    } else if (m_zInvertSupport && name == m_zInvertName) {
        SetInvert(value, true);
    } else if (m_viewDependentSupport && name == m_viewDependentName) {
        // An unchanged value is ignored, so a write from OnPlaneModify that is reported back here
        // does not start the tracking again.
        if (value != m_viewDependent) {
            m_viewDependent = value;
            if (m_directionContext) {
                m_directionContext->SetVDep(value);
            }
            SetViewTracking();
            Redraw();
        }
    } else if (m_lightManipSupport && name == m_lightManipName) {
        if (value != m_lightManip) {
            m_lightManip = value;
            if (m_directionContext) {
                m_directionContext->SetLightManip(value);
            }
        }
    }
}

void HevKrUI3DPlaneTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    if (index != -1) {
        return;
    }
    if (m_geoDimSupport && name == m_geoDimName) {
        SetGeoDim(value, true);
    } else if (m_customSupport && name == m_customName) {
        if (m_directionContext) {
            m_directionContext->SetCustomIndex(value);
        }
        // Any value but m_noCustom stands for a custom plane, for which Show hides the handles.
        m_customPlane = value != m_noCustom;
        Show(IsVisible());
        Redraw();
    }
}

void HevKrUI3DPlaneTool::OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index) {
    HevKrUI3DTool::OnSupportPoint(name, point, index);
    if (index != -1 || !m_scalingSupport || name != m_scalingName) {
        return;
    }
    if (!m_handles[kScaleX] || !m_handles[kScaleY] || !m_handles[kScaleZ]) {
        return;
    }
    const double f[3] = {point.GetX(), point.GetY(), point.GetZ()};
    for (int axis = 0; axis < 3; ++axis) {
        // The same lower limit as in a scale drag: (2, -1, NaN) is taken as 2, 0, 0. The test for
        // finite values also turns an infinite factor into 0, which the comparison alone would let
        // through.
        m_scale[axis] = std::isfinite(f[axis]) && f[axis] > 0.0 ? f[axis] : 0.0;
        PlaceScaleLine(axis);
    }
    Redraw();
}

void HevKrUI3DPlaneTool::SetGeoDim(int dimension, bool redraw) {
    if (dimension != m_geoDim) {
        // Stored before the handle is told, so m_geoDim also holds a value that the handle does
        // not accept.
        m_geoDim = dimension;
        // The handle takes only its snap states (-1 to 2); others stay here.
        if (m_handles[kPosition]) {
            m_handles[kPosition]->SetSnapState(dimension);
        }
    }
    if (redraw) {
        Redraw();
    }
}

void HevKrUI3DPlaneTool::SetInvert(bool invert, bool redraw) {
    if (invert != m_zInvert) {
        m_zInvert = invert;
        if (HevKrUI3DMovePlaneHandle* position = GetPositionHandle()) {
            position->UpdateRepState(false);
        }
    }
    if (redraw) {
        Redraw();
    }
}

void HevKrUI3DPlaneTool::DescribeDirection(const Krx3DAxis& frame, HevKrString& text) const {
    // One hundredth of a degree, in radians.
    constexpr double kTight = 0.00017453292519943296;
    Krx3DVector z;
    frame.GetZAxis(z);
    // This text stays when no direction matches. The world axes are tested before the compass, so
    // a compass whose Z is the world Z still gives "ZDir".
    text = HevKrString("W");
    if (z.AngleTo(kAxes[0]) <= kTight) {
        text = HevKrString("XDir");
    } else if (z.AngleTo(kAxes[1]) <= kTight) {
        text = HevKrString("YDir");
    } else if (z.AngleTo(kAxes[2]) <= kTight) {
        text = HevKrString("ZDir");
    } else {
        Krx3DAxis compass;
        HevKrCurrentCompass().GetAxis(compass);
        Krx3DVector cz;
        compass.GetZAxis(cz);
        if (z.AngleTo(cz) <= kTight) {
            text = HevKrString("CDir");
        }
    }
}

// ---------------------------------------------------------------------------
// Tool attributes

void HevKrUI3DPlaneTool::DetachReference() {
    if (m_handles[kPosition]) {
        m_handles[kPosition]->TouchParameter();
    }
    // With the item emptied, the next SyncSelection finds no reference object and clears the
    // selection as well.
    m_referenceItem->SetFeatureInfo(nullptr);
}

void HevKrUI3DPlaneTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) {
    (void)handle;
    if (attributes == nullptr) {
        return;
    }
    if (attributes->IsPositionFixed()) {
        // The single axis locks keep their earlier values in this branch; m_lockAllMoves blocks
        // the moves by itself.
        m_lockAllMoves = true;
    } else {
        m_lockAllMoves = false;
        m_lockX = attributes->IsXFixed();
        m_lockY = attributes->IsYFixed();
        m_lockZ = attributes->IsZFixed();
    }
    m_lockRotation = attributes->IsOrientationFixed();
    SetGeoSnap(m_lockRotation ? false : (m_geoSnapAllowed && m_zAxisSwitch));
    if (attributes->IsGeometrySnapping() != m_geoSnapAllowed) {
        m_geoSnapAllowed = attributes->IsGeometrySnapping();
        SetGeoSnap(m_geoSnapAllowed && !m_lockRotation && m_zAxisSwitch);
    }
    // A frame that can neither turn nor move cannot follow an object or be edited, so its
    // reference and its edit window are given up.
    if (m_lockRotation && ((m_lockX && m_lockY && m_lockZ) || m_lockAllMoves)) {
        DetachReference();
        if (m_editWindow) {
            m_editWindow->Close();
        }
    }
    const int r = attributes->GetPlaneToolMode();
    // Mode 1 blocks moves, 2 blocks turns and 3 both. Another value than 0 to 3 sets m_restricted
    // alone, which freezes the windows without blocking a handle.
    m_restricted = r != 0;
    m_moveRestriction = r == 1 || r == 3;
    m_turnRestriction = r == 2 || r == 3;
    if (m_editWindow) {
        m_editWindow->SetFrozen(m_restricted);
    }
    if (m_directionContext) {
        m_directionContext->SetGrid(m_restricted);
    }
    if (m_contextFrame) {
        m_contextFrame->SetFreezeState(m_restricted);
    }
    // Runs last because it reads the locks and restrictions set above. In modes 1 to 3 at least
    // one restriction is set, so it does not lift the freeze just given to the windows.
    UpdateHandleStates();
    Redraw();
}

// ---------------------------------------------------------------------------
// Clone and disconnect

void HevKrUI3DPlaneTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The constructor reads the size option again, so a valid option value wins over the m_size
    // passed here.
    auto clone = HevKrMakeRef<HevKrUI3DPlaneTool>(GetParent(), GetName(), m_frameParameter, m_size, m_screenFixed,
                                                 m_geoSnapAllowed, m_eyeMode, m_positionOnly, m_menuFlags, 0);
    // Binding by name gives the copy its own supports for the same settings; the supports
    // themselves are not shared. A setting the source never bound stays unbound in the copy.
    if (m_zAxisSupport) {
        clone->BindZAxisSwitch(m_zAxisName);
    }
    if (m_zInvertSupport) {
        clone->BindZInvert(m_zInvertName);
    }
    if (m_geoDimSupport) {
        clone->BindGeoDim(m_geoDimName);
    }
    if (m_viewDependentSupport) {
        clone->BindViewDependent(m_viewDependentName);
    }
    if (m_lightManipSupport) {
        clone->BindLightManipEnable(m_lightManipName);
    }
    if (m_customSupport) {
        clone->BindCustomOptions(m_customName);
    }
    // A clone has the scale handles only when the source has them.
    if (m_scalingBound) {
        clone->BindScaling3D(m_scalingName);
    }
    // Applied after the bindings, so that the Show inside it also covers scale handles made by
    // BindScaling3D.
    clone->SetZAxisSwitch(m_zAxisSwitch);
    clone->Redraw();
    out = clone;
}

void HevKrUI3DPlaneTool::Disconnect() {
    // Keeps the tool alive until the end, since letting go of handles and subscriptions may drop
    // references to it.
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    for (auto& handle : m_handles) {
        if (handle) {
            // The handle is disconnected before its slot is emptied, as Reset may destroy it.
            // Methods called later find empty slots and skip them.
            handle->Disconnect();
            handle.Reset();
        }
    }
    for (auto* support : {&m_viewDependentSupport, &m_lightManipSupport, &m_customSupport, &m_onEditSupport}) {
        if (*support) {
            (*support)->Disconnect();
            support->Reset();
        }
    }
    if (m_viewManip) {
        // The tool's own subscription goes first, while the pointer to the publisher is still
        // held.
        Unsubscribe(m_viewManip.Get());
        m_viewManip->UnsubscribeAndRelease();
        m_viewManip.Reset();
    }
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        Unsubscribe(options.Get());
    }
    if (m_editWindow) {
        Unsubscribe(m_editWindow.Get());
    }
    if (m_contextFrame) {
        m_contextFrame->Disconnect();
    }
    HevKrUIList::Disconnect();
}

// ---------------------------------------------------------------------------
// Context menu and direction context

void HevKrUI3DPlaneTool::CreateContextMenu() {
    if (!m_contextMenu) {
        // The tool's own menu, which it hands to its handles: a right click
        // on any of them opens it.
        HevKrUI3DTool::GetContextMenu(m_contextMenu, HevKrString("ContextMenu"));
    }
    // Bit 0 of m_menuFlags is passed on as a true or false option of the menu frame.
    m_contextFrame = HevKrMakeRef<HevKrUIPlaneToolContext>(m_contextMenu.Get(), HevKrString("PlaneToolContextFrame"),
                                                          0, (m_menuFlags & 1) != 0);
    m_contextMenu->AddFrame(m_contextFrame.Get());
    HevKrUIPlaneToolContext* f = m_contextFrame.Get();
    // The edit window and the direction context report to some of the same handlers. OnPlaneModify
    // therefore looks at the sender to know where to read the new frame.
    Subscribe(f, HevKrUI3DPlaneModifyEvent(), &HevKrUI3DPlaneTool::OnPlaneModify, 0);
    Subscribe(f, HevKrUI3DPlaneFreezeEvent(), &HevKrUI3DPlaneTool::OnPlaneFreeze, 0);
    Subscribe(f, HevKrUI3DPlaneCreateEvent(), &HevKrUI3DPlaneTool::OnPlaneCreate, 0);
    Subscribe(f, HevKrUI3DAxisCreateEvent(), &HevKrUI3DPlaneTool::OnAxisCreate, 0);
    Subscribe(f, HevKrUI3DAxisSystemCreateEvent(), &HevKrUI3DPlaneTool::OnAxisSystemCreate, 0);
    Subscribe(f, HevKrUI3DPointCreateEvent(), &HevKrUI3DPlaneTool::OnPointCreate, 0);
}

void HevKrUI3DPlaneTool::RemoveContextMenu() {
    if (!m_contextMenu) {
        return;
    }
    if (m_contextFrame) {
        // The frame is still needed for this call and for ending its subscriptions, so its
        // reference is dropped at the very end.
        m_contextMenu->ClearIfOnlyFrame(m_contextFrame.Get());
        Unsubscribe(m_contextFrame.Get());
    }
    // A menu that still holds other entries is kept; only an empty one is disconnected and
    // forgotten.
    if (m_contextMenu->IsEmpty()) {
        m_contextMenu->Disconnect();
        m_contextMenu.Reset();
        DropContextMenu();
    }
    m_contextFrame.Reset();
}

void HevKrUI3DPlaneTool::AttachDirectionContext(HevKrUIDlgDirectionContext* d) {
    // Attaching the same context again does nothing, which avoids subscribing to its events twice.
    if (d == nullptr || d == m_directionContext.Get()) {
        return;
    }
    m_directionContext = HevKrRefPtr<HevKrUIDlgDirectionContext>(d);
    d->SetAxis(m_frame, m_customPlane, true);
    d->SetGrid(m_restricted);
    Subscribe(d, HevKrUI3DPlaneFreezeEvent(), &HevKrUI3DPlaneTool::OnPlaneFreeze, 0);
    Subscribe(d, HevKrUI3DPlaneModifyEvent(), &HevKrUI3DPlaneTool::OnPlaneModify, 0);
    Subscribe(d, HevKrUI3DPlaneCustomEvent(), &HevKrUI3DPlaneTool::OnPlaneCustom, 0);
    Subscribe(d, HevKrUI3DPlaneCreateEvent(), &HevKrUI3DPlaneTool::OnPlaneCreate, 0);
    Subscribe(d, HevKrUI3DAxisCreateEvent(), &HevKrUI3DPlaneTool::OnAxisCreate, 0);
}

void HevKrUI3DPlaneTool::SetNoCustomIndex(int index) {
    // OnSupportInt and OnPlaneCustom compare with this value to tell whether a custom plane is
    // chosen.
    m_noCustom = index;
    if (m_directionContext) {
        m_directionContext->SetNoCustomIndex(index);
        if ((m_directionContext->GetEntryFlags() & HevKrUIDlgDirectionContext::kCustomGroup) != 0) {
            const auto& entries = m_directionContext->GetEntries();
            if (!entries.empty()) {
                // The last entry is expected to be the radio group when the custom group flag is
                // set; the cast skips an entry of another type.
                if (auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entries.back()->element.Get())) {
                    radio->AddValue(index);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Events

void HevKrUI3DPlaneTool::OnPlaneModify(HevKrUI3DPlaneModifyEvent&, HevKrEventSender& sender, int) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    // The sender decides where the frame is read from. One that matches none of the three sources
    // ends the method with nothing changed.
    HevKrEventSubscriber* publisher = sender.Get();
    Krx3DAxis frame = m_frame;
    bool customChanged = false, viewChanged = false, lightChanged = false;
    if (m_editWindow && publisher == m_editWindow.Get()) {
        m_editWindow->GetAxis(frame);
    } else if (m_contextFrame && publisher == m_contextFrame.Get()) {
        // The return value says whether a custom plane is chosen, while the frame comes back
        // through the argument.
        const bool n = m_contextFrame->GetPlane(frame);
        if (n != m_customPlane) {
            m_customPlane = n;
            Show(IsVisible());
            customChanged = true;
        }
    } else if (m_directionContext && publisher == m_directionContext.Get()) {
        const bool n = m_directionContext->GetAxis(frame);
        const int k = m_directionContext->GetAxisKind();
        if (n != m_customPlane) {
            m_customPlane = n;
            Show(IsVisible());
            customChanged = true;
        }
        const bool v = m_directionContext->IsVDep();
        if (v != m_viewDependent) {
            m_viewDependent = v;
            SetViewTracking();
            viewChanged = true;
        }
        const bool l = m_directionContext->IsLightManipActive();
        if (l != m_lightManip) {
            m_lightManip = l;
            lightChanged = true;
        }
        // Kind 0 takes the frame off its reference object. The locks that came with the object are
        // cleared before UpdateHandleStates reads them, and SetActive with sync set then empties
        // the selection.
        if (k == 0) {
            DetachReference();
            m_restricted = m_tiltLock = m_moveRestriction = m_turnRestriction = false;
            UpdateHandleStates();
            m_onReference = false;
            SetActive(false, m_referenceName, frame, true, false);
        }
    } else {
        return;
    }
    int state = 0;
    // The frame goes through the same path as a drag, so the handles, windows and reference check
    // follow it. State 0 leaves the drag start untouched.
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    OnHandleEditState(nullptr, HevKrUIEditState());
    // Only values changed by this event are written. The members already hold the new values, so a
    // report that comes back through OnSupportBool finds no difference and stops there.
    if (viewChanged && m_viewDependentSupport) {
        m_viewDependentSupport->WriteBool(m_viewDependent, 0, 0);
    }
    if (lightChanged && m_lightManipSupport) {
        m_lightManipSupport->WriteBool(m_lightManip, 0, 0);
    }
    // Leaving the custom plane resets the setting here. Choosing one brings its own index and is
    // written in OnPlaneCustom.
    if (customChanged && !m_customPlane && m_customSupport) {
        m_customSupport->WriteInt(m_noCustom, 0, 0);
    }
}

void HevKrUI3DPlaneTool::OnPlaneCustom(HevKrUI3DPlaneCustomEvent& event, HevKrEventSender&, int) {
    if (!m_directionContext) {
        return;
    }
    // With m_noCustom at 0, an event value of 2 switches to a custom plane and hides the handles,
    // and a value of 0 brings them back.
    m_customPlane = event.value != m_noCustom;
    Show(IsVisible());
    if (m_customSupport) {
        m_customSupport->WriteInt(event.value, 0, 0);
    }
}

void HevKrUI3DPlaneTool::OnPlaneFreeze(HevKrUI3DPlaneFreezeEvent& event, HevKrEventSender&, int) {
    SetFrozen(event.flag);
}

void HevKrUI3DPlaneTool::SetFrozen(bool frozen) {
    // Starting from a cleared set means that unfreezing needs no code of its own, and that a new
    // kind of reference does not inherit the old one's locks.
    m_restricted = m_tiltLock = m_moveRestriction = m_turnRestriction = false;
    if (frozen && !m_positionOnly) {
        HevKrUI3DMovePlaneHandle* position = GetPositionHandle();
        const int kind = position != nullptr ? position->GetReferenceKind() : 0;
        // The locks mirror HasToolFrameChanged: kinds 4 to 6 fix the direction of Z, and kind 8
        // fixes the origin and, unless m_fixedGeometry is set, the axes. Other kinds set
        // m_restricted without a lock. A change to these ranges belongs in both places.
        if (kind >= 4 && kind <= 6) {
            m_tiltLock = true;
        } else if (kind == 8) {
            m_moveRestriction = true;
            m_turnRestriction = !m_fixedGeometry;
        }
        m_restricted = true;
        if (position != nullptr) {
            position->SetUnfrozen(false);
        }
    }
    UpdateHandleStates();
}

void HevKrUI3DPlaneTool::OnPlaneCreate(HevKrUI3DPlaneCreateEvent& event, HevKrEventSender&, int) {
    if (event.flag) {
        // A new construction plane of the current document from the frame
        // (none without a document with a host side).
        HevKrGeoFeatFactory factory(HevKrPartDocument::GetCurrent());
        factory.CreatePlaneFromAxis(m_frame);
    }
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnAxisCreate(HevKrUI3DAxisCreateEvent&, HevKrEventSender&, int) {
    // With onReference, sync and force all false, SetActive changes neither the freeze state nor
    // the selection and just redraws.
    SetActive(false, m_referenceName, m_frame, false, false);
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnAxisSystemCreate(HevKrUI3DAxisSystemCreateEvent&, HevKrEventSender&, int) {
    SetActive(false, m_referenceName, m_frame, false, false);
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnPointCreate(HevKrUI3DPointCreateEvent&, HevKrEventSender&, int) {
    SetActive(false, m_referenceName, m_frame, false, false);
    if (m_handles[kPosition]) {
        m_handles[kPosition]->NotifyEditState(HevKrUIEditState());
    }
}

bool HevKrUI3DPlaneTool::HasToolFrameChanged(const Krx3DAxis& frame) {
    constexpr double kTight = 0.00017453292519943296;
    // Without a kept frame there is nothing to compare with, and a frame that has already left its
    // reference cannot leave it again.
    if (!m_frameKept || !m_onReference) {
        return false;
    }
    Krx3DVector a[3], b[3];
    FrameAxes(frame, a);
    FrameAxes(m_referenceFrame, b);
    bool detached = false;
    if (m_referenceKind >= 4 && m_referenceKind <= 6) {
        // For these kinds only the Z direction ties the frame to its object, so it may slide and
        // turn about Z and stay on the reference.
        detached = std::fabs(a[2].AngleTo(b[2])) > kTight;
    } else if (m_referenceKind == 8 && !m_fixedGeometry) {
        // For kind 8 a shift of more than 0.001 or a turn of X or Z by more than a hundredth of a
        // degree leaves the reference. Y needs no test, since it follows from the other two.
        detached = (FrameOrigin(frame) - FrameOrigin(m_referenceFrame)).Length() > 0.001 ||
                   std::fabs(a[2].AngleTo(b[2])) > kTight || std::fabs(a[0].AngleTo(b[0])) > kTight;
    }
    // Despite its question-like name, the method changes state: the departure is reported once,
    // and later calls return false until KeepToolFrame sets the flag again.
    if (detached) {
        m_onReference = false;
    }
    return detached;
}

bool HevKrUI3DPlaneTool::ReferenceCheck(const Krx3DAxis& frame) {
    const bool detached = HasToolFrameChanged(frame);
    // Emptied before either branch, so a detached frame is left without a name.
    m_referenceName = HevKrWString();
    bool sync = false;
    if (detached) {
        DetachReference();
        sync = true;
    } else if (HevKrUI3DMovePlaneHandle* position = GetPositionHandle()) {
        bool fixedGeometry = m_fixedGeometry;
        position->GetReferenceName(m_referenceName, fixedGeometry);
        HevKrRefPtr<HevKrFeatureInfo> object;
        sync = position->GetReferenceInfo(object);
        // The item takes the new object only when the handle could supply one; otherwise it keeps
        // its old content and the selection is not synchronised.
        if (sync) {
            m_referenceItem->SetFeatureInfo(object.Get());
        }
    }
    // Passes m_onReference as it stands after HasToolFrameChanged, which may just have cleared it.
    SetActive(m_onReference, m_referenceName, frame, sync, false);
    return detached;
}

void HevKrUI3DPlaneTool::SetActive(bool onReference, const HevKrWString& name, const Krx3DAxis& frame, bool sync,
                                   bool force) {
    (void)name, (void)frame;
    // Without force this only sets a freeze, and only while the user has not touched the tool:
    // m_untouched is cleared by the start of a drag and by an edit. Lifting a freeze here needs
    // force with onReference false.
    if ((m_untouched || force) && (onReference || force)) {
        if (m_editWindow) {
            m_editWindow->SetFrozen(onReference);
        }
        if (m_contextFrame) {
            m_contextFrame->SetFreezeState(onReference);
        }
    }
    if (sync) {
        SyncSelection(onReference);
    }
    Redraw();
}

HevKrParUISelInfo* HevKrUI3DPlaneTool::FindSelection(HevKrRefPtr<HevKrParBase>& found) {
    // The selection is found by a naming rule: a frame parameter called "Plane" has its selection
    // in "Plane_Sel".
    HevKrWString name = m_frameParameter;
    name.Append(HevKrWString(u"_Sel"));
    FindParameter(name, found, -1);
    // The result is a bare pointer into what found holds, so the caller must keep found for as
    // long as it uses the pointer. It is null when the parameter is missing or of another type.
    return dynamic_cast<HevKrParUISelInfo*>(found.Get());
}

namespace {

// The object of a selection's first item, its replacement first.
HevKrFeatureInfo* PlaneToolFirstObject(HevKrParUISelInfo& selection) {
    if (selection.GetBRepAccessCount() < 1) {
        return nullptr;
    }
    const HevKrRefPtr<HevKrBRepAccess> first = selection.GetBRepAccess(0);
    if (!first) {
        return nullptr;
    }
    HevKrFeatureInfo* replacement = first->GetReplacementInfo();
    return replacement != nullptr ? replacement : first->GetFeatureInfo();
}

bool PlaneToolSameObject(HevKrFeatureInfo* a, HevKrFeatureInfo* b) {
    // Two different pointers can stand for one object, hence the second test; two nulls count as
    // equal.
    return a == b || (a != nullptr && b != nullptr && a->IsSameObject(b));
}

}  // namespace

// The selection shows the object the frame sits on, and nothing once it
// left it.
void HevKrUI3DPlaneTool::SyncSelection(bool onReference) {
    HevKrRefPtr<HevKrParBase> found;
    HevKrParUISelInfo* selection = FindSelection(found);
    if (selection == nullptr) {
        return;
    }
    HevKrFeatureInfo* reference = m_referenceItem->GetFeatureInfo();
    if (!onReference || reference == nullptr) {
        selection->RemoveAllBRepAccesses();
        return;
    }
    // Holds the object while the entries are removed, in case the selection had the last reference
    // to it.
    const HevKrRefPtr<HevKrFeatureInfo> keepReference(reference);
    // A selection that already shows the object is left alone, which saves a needless change and
    // the notices that come with it.
    if (!PlaneToolSameObject(PlaneToolFirstObject(*selection), reference)) {
        selection->RemoveAllBRepAccesses();
        selection->AddBRepAccess(m_referenceItem.Get());
    }
}

void HevKrUI3DPlaneTool::KeepToolFrame(const Krx3DAxis& frame) {
    if (m_frameKept) {
        // HasToolFrameChanged measures later frames against this one, so it must be the frame
        // exactly as it sits on the object.
        m_referenceFrame = frame;
        m_onReference = true;
    }
}

void HevKrUI3DPlaneTool::RouteParModify(HevKrParBase* parameter) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    // The base step comes first, so the selection is examined after the change has been handled
    // there.
    HevKrUI3DTool::RouteParModify(parameter);
    CheckSelection(parameter);
}

// An object picked into the frame's selection: the frame snaps onto it.
void HevKrUI3DPlaneTool::CheckSelection(HevKrParBase* parameter) {
    HevKrRefPtr<HevKrParBase> found;
    HevKrParUISelInfo* selection = FindSelection(found);
    // The modified parameter must be the selection itself, compared by id, and the selection must
    // be active; other parameters end here.
    if (parameter == nullptr || selection == nullptr || !selection->HasSameId(parameter) || !selection->IsActive()) {
        return;
    }
    HevKrFeatureInfo* picked = PlaneToolFirstObject(*selection);
    if (picked == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrFeatureInfo> object(picked);
    // An object the frame already sits on needs no snap. This also stops the round when
    // SyncSelection puts the current object into the selection and the change is reported here.
    if (PlaneToolSameObject(picked, m_referenceItem->GetFeatureInfo())) {
        return;
    }
    HevKrUI3DMovePlaneHandle* position = GetPositionHandle();
    if (position == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DHandle> keepPosition(position);
    // A custom plane would keep the handles hidden, so picking an object ends that mode first.
    m_customPlane = false;
    Show(IsVisible());
    Krx3DAxis frame = m_frame;
    const bool taken = position->SetReference(picked, false);
    if (taken) {
        // The item, the kept frame and m_onReference are all set before HandleDrag. Its reference
        // check then compares the frame with itself and does not take the snap for a departure.
        m_referenceItem->SetFeatureInfo(picked);
        position->GetAxis(frame);
        KeepToolFrame(frame);
        int state = 0;
        HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
        // Set after HandleDrag, whose reference check clears the name and fills it anew.
        m_referenceName = picked->GetDisplayName().text;
        // Frozen directly, since SetActive below skips the freeze once the tool has been touched.
        if (m_editWindow) {
            m_editWindow->SetFrozen(true);
        }
        if (m_contextFrame) {
            m_contextFrame->SetFreezeState(true);
        }
    }
    SetActive(taken, m_referenceName, frame, true, false);
    position->SetReference(picked, true);
}

void HevKrUI3DPlaneTool::ForwardSelection(HevKrEvent& event) {
    // The event is passed on as a general dialog selection with the same value; events of another
    // type are ignored.
    if (auto* select = dynamic_cast<HevKrUI3DPlaneSelectEvent*>(&event)) {
        HevKrUIDlgSelectEvent post;
        PostEvent(post, select->value);
    }
}

// ---------------------------------------------------------------------------
// Clicks: the edit-plane window, the compass edit

void HevKrUI3DPlaneTool::OnHandleClick(HevKrUI3DHandle* handle) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    // Only the position marker and the view letter react to a click here.
    if (handle == nullptr || (handle != m_handles[kPosition].Get() && handle != m_handles[kSetC].Get())) {
        return;
    }
    const int modifiers = HevKrUI3DHandle::GetGlobalModifiers();
    // With bit 0 or bit 1 of the modifiers set, the click starts the compass edit; without them it
    // opens the edit window. If both bits are set, bit 0 wins and the edit type is 1.
    if ((modifiers & 3) != 0) {
        const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
        // A tool with all moves or its rotation locked does not start the edit, since the result
        // would be a new frame.
        if (!options || m_lockAllMoves || m_lockRotation) {
            return;
        }
        if (!m_onEditSupport) {
            m_onEditSupport = MakeSupport("AOnEdit", HevKrWString(u"CompassEdit"), HevKrUI3DSupportHandle::kBool);
        }
        if (!m_onEditSupport) {
            return;
        }
        if (HevKrRefPtr<HevKrParUIValue> type = options->GetOption(HevKrWString(u"CompassEditType"))) {
            type->SetInt((modifiers & 1) != 0 ? 1 : 2);
        }
        if (HevKrRefPtr<HevKrParValue> points = PlaneToolCompassPoints(*options)) {
            Krx3DVector x, y, z;
            m_frame.GetAxes(x, y, z);
            HevKrParValueAccess access(points);
            // The second and third points are the axis vectors laid off from the world origin, not
            // from the frame's. A frame at (10, 0, 0) with unturned axes gives (10, 0, 0), (1, 0,
            // 0) and (0, 1, 0), and OnCompassEdited reads them back in the same way.
            access.SetPoints({FrameOrigin(m_frame), Krx3DPoint() + x, Krx3DPoint() + y});
        }
        // Subscribed before the setting is written, so an answer that comes during the write is
        // not missed.
        Subscribe(options.Get(), HevKrUI3DPlaneEditEvent(), &HevKrUI3DPlaneTool::OnCompassEdited, 0);
        m_onEditSupport->WriteBool(true, 0, 0);
        return;
    }
    // The previous window is unsubscribed while its pointer is still at hand, since the next
    // assignment replaces it.
    if (m_editWindow) {
        Unsubscribe(m_editWindow.Get());
    }
    m_editWindow = HevKrMakeRef<HevKrUIDlgEditPlaneToolWindow>();
    if (m_handles[kPosition]) {
        // The position handle is asked for its frame so that the window opens with the handle's
        // present state.
        m_handles[kPosition]->GetAxis(m_frame);
    }
    m_editWindow->SetAxis(m_frame);
    Subscribe(m_editWindow.Get(), HevKrUI3DPlaneModifyEvent(), &HevKrUI3DPlaneTool::OnPlaneModify, 0);
    m_editWindow->BeginEdit();
    // Subscribed after BeginEdit, so an invalidate event raised while the window opens does not
    // close it.
    Subscribe(m_editWindow.Get(), HevKrInvalidateEvent(), &HevKrUI3DPlaneTool::OnEditWindowClosed, 0);
}

void HevKrUI3DPlaneTool::OnCompassEdited(HevKrUI3DPlaneEditEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return;
    }
    HevKrRefPtr<HevKrParValue> points = PlaneToolCompassPoints(*options);
    if (!points) {
        return;
    }
    HevKrParValueAccess access(points);
    access.Refresh();
    std::vector<Krx3DPoint> p;
    // The frame needs exactly an origin and two axis points; with any other number the tool stays
    // as it is.
    if (access.GetPoints(p) != 3 || p.size() != 3) {
        return;
    }
    Krx3DAxis frame;
    if (m_handles[kPosition]) {
        m_handles[kPosition]->GetAxis(frame);
    }
    // Taking away the zero point turns a stored point into a vector, the reverse of what
    // OnHandleClick wrote.
    const Krx3DVector a = p[1] - Krx3DPoint();
    const Krx3DVector b = p[2] - Krx3DPoint();
    // Axes that span no plane would leave a frame of zero or NaN axes.
    const double spanned = a.Cross(b).Length();
    // The negated comparison also catches NaN, which is not greater than 0. The sum checks the
    // three coordinates at once: one that is NaN or infinite makes the sum so too.
    if (!(spanned > 0.0) || !std::isfinite(spanned) || !std::isfinite(p[0].GetX() + p[0].GetY() + p[0].GetZ())) {
        return;
    }
    frame.SetOrigin(p[0]);
    // The third axis is the cross product of the first two: (1, 0, 0) and (0, 1, 0) give (0, 0,
    // 1), so the frame stays right-handed.
    frame.SetAxes(a, b, a.Cross(b));
    int state = 0;
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    HevKrUIEditState record;
    record.modifiers = 1;
    // Follows HandleDrag, because the position handle should pass on the frame after it has been
    // set.
    OnHandleEditState(nullptr, record);
}

void HevKrUI3DPlaneTool::OnEditWindowClosed(HevKrInvalidateEvent&, HevKrEventSender&, int) {
    if (!m_editWindow) {
        return;
    }
    // A reference of its own keeps the window alive while it closes. The tool unsubscribes first,
    // so events raised by closing do not lead back here.
    const HevKrRefPtr<HevKrUIDlgEditPlaneToolWindow> window = m_editWindow;
    Unsubscribe(window.Get());
    window->Close();
}

// ---------------------------------------------------------------------------
// View dependence

void HevKrUI3DPlaneTool::SetViewTracking() {
    if (m_viewDependent) {
        UpdateViewLocalFrame();
    }
    // The view is watched even when the tool does not depend on it, because OnViewChanged also
    // updates the handles that are shown or hidden by view direction.
    if (!m_viewManip) {
        m_viewManip = HevKrMakeRef<HevKrViewManip>();
    }
    m_viewManip->SetHold(true);
    // This method runs again whenever view dependence changes, so the old subscriptions are
    // removed first and do not pile up.
    UnsubscribeEvent(m_viewManip.Get(), HevKrUIViewerDestroyedEvent());
    UnsubscribeEvent(m_viewManip.Get(), HevKrUIViewChangeEvent());
    Subscribe(m_viewManip.Get(), HevKrUIViewerDestroyedEvent(), &HevKrUI3DPlaneTool::OnViewerDestroyed, 0);
    Subscribe(m_viewManip.Get(), HevKrUIViewChangeEvent(), &HevKrUI3DPlaneTool::OnViewChanged, 0);
}

void HevKrUI3DPlaneTool::UpdateViewLocalFrame() { HevKrCurrentView().WorldAxisToView(m_frame, m_viewFrame); }

void HevKrUI3DPlaneTool::OnViewChanged(HevKrUIViewChangeEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DPlaneTool> keep(this);
    HevKrCurrentView view;
    Krx3DAxis viewAxis;
    view.GetViewAxis(viewAxis);
    Krx3DVector a[3], b[3];
    FrameAxes(viewAxis, a);
    FrameAxes(m_viewFrame, b);
    if (std::fabs(a[0].AngleTo(b[0])) > 0.01 || std::fabs(a[1].AngleTo(b[1])) > 0.01 ||
        std::fabs(a[2].AngleTo(b[2])) > 0.01) {
        UpdateViewFlags();
        UpdateViewLocalFrame();
    }
    if (!m_viewDependent) {
        return;
    }
    KrxMatPlane plane;
    view.GetViewPlane(plane);
    Krx3DVector n;
    plane.GetNormal(n);
    // Only a turned view goes on: panning or zooming leaves the plane's normal as it was. A view
    // from the opposite side is still parallel, so the sign of the dot product tells the two
    // apart.
    if (!n.IsParallelTo(m_referenceDirection) || n.Dot(m_referenceDirection) < 0.0) {
        m_referenceDirection = n;
        Krx3DAxis f;
        view.ViewAxisToWorld(m_viewFrame, f);
        DetachReference();
        m_restricted = m_tiltLock = m_moveRestriction = m_turnRestriction = false;
        UpdateHandleStates();
        // Cleared before HandleDrag, so the reference check inside it has no departure left to
        // detect.
        m_onReference = false;
        SetActive(false, m_referenceName, f, true, false);
        int state = 0;
        HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), f, state, 0);
        OnHandleEditState(nullptr, HevKrUIEditState());
    }
}

void HevKrUI3DPlaneTool::OnViewerDestroyed(HevKrUIViewerDestroyedEvent&, HevKrEventSender&, int) {
    if (!m_viewDependent) {
        return;
    }
    // Only the tool's own flag changes; the bound setting is not written. The view object is
    // released as well, and SetViewTracking makes a new one when it is next called.
    m_viewDependent = false;
    if (m_viewManip) {
        Unsubscribe(m_viewManip.Get());
        m_viewManip->UnsubscribeAndRelease();
        m_viewManip.Reset();
    }
}
