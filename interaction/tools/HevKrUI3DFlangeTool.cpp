/*
 * Runs a 3D gauge that edits a position frame, an angle and a length together, each tied by name
 * to a setting. HandleDrag is the centre: it turns the drag of one handle into a new frame, angle
 * or length and then places what depends on it. Setting changes arrive through the OnSupport
 * methods, which store the value and call Relayout, and that runs the same layout with no dragged
 * handle. The layout works from m_positionFrame, m_angle, m_length and m_scale, and m_busy keeps
 * one layout from starting inside another. The constructor must make the handles before its first
 * layout, and after Disconnect the layout stops early.
 */
#include "interaction/tools/HevKrUI3DFlangeTool.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/handles/HevKrUI3DValueHandle.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

const double kHalfPi = 1.5707963267948966;
const double kPi = 3.141592653589793;

// A highlight state and its mode reach the handle's drawable.
void Highlight(HevKrUI3DHandle* handle, bool on, int mode) {
    // The handle members are null after Disconnect, so a null handle is skipped here rather than
    // at each caller, as is a handle without a drawable.
    if (handle == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    handle->GetRep(rep);
    if (rep) {
        rep->SetHighlight(on ? 1 : 0, mode);
    }
}

void ShowHandle(HevKrUI3DHandle* handle, bool visible) {
    if (handle != nullptr) {
        handle->Show(visible);
    }
}

}  // namespace

HevKrUI3DFlangeTool::HevKrUI3DFlangeTool(HevKrUIList* parent, const HevKrString& name,
                                         const HevKrWString& positionName, const HevKrWString& angleName,
                                         const HevKrWString& lengthName, double size, bool positionHighlighting,
                                         bool frameHandlesShown, bool fixedGauge, bool lengthHandleShown,
                                         bool lengthValueShown, int lengthValueUnit, int lengthLabel)
    : HevKrUI3DTool(name, 10, 0),
      m_size(size),
      m_positionHighlighting(positionHighlighting),
      m_frameHandlesShown(frameHandlesShown),
      m_fixedGauge(fixedGauge),
      m_lengthHandleShown(lengthHandleShown),
      m_lengthValueShown(lengthValueShown),
      m_lengthValueUnit(lengthValueUnit),
      m_lengthLabel(lengthLabel),
      m_positionName(positionName),
      m_angleName(angleName),
      m_lengthName(lengthName) {
    if (parent != nullptr) {
        // Only the link: the tool's own SetParent would show handles that do
        // not exist yet; the constructor shows them once they are made.
        HevKrUIList::SetParent(parent);
    }
    const double s = m_size;
    const HevKrUI3DHandleAttrImpl attributes;
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    // The gauge drawables get a container of their own, so that one SetFrame on it in HandleDrag
    // moves and turns the lines, arcs and value texts together. Their coordinates below are
    // therefore relative to the turned frame.
    m_gaugeContainer = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    HevKrUI3DToolCont* gauge = m_gaugeContainer.Get();
    const HevKrWString none;

    // The gauge: three move lines and two arcs, each with its handle.
    auto moveHandle = [&](const char* handleName, HevKrUI3DMoveLineHandleRep* rep) {
        return HevKrMakeRef<HevKrUI3DHandle>(this, HevKrString(handleName), 13, rep, none, 1, false, false, true,
                                             false);
    };
    auto rotateHandle = [&](const char* handleName, HevKrUI3DRotateLineHandleRep* rep) {
        auto handle = HevKrMakeRef<HevKrUI3DHandle>(this, HevKrString(handleName), 13, rep, none, 3, false, false,
                                                    true, false);
        // Lets the arcs turn in steps; OnSupportDouble later hands both handles the step size of
        // the angle setting.
        handle->stepFilterOn = true;
        return handle;
    };
    // The line and arc reps are kept as members beside their handles because OnSupportDouble
    // reshapes them when the length changes.
    m_innerXRep = HevKrMakeRef<HevKrUI3DMoveLineHandleRep>(gauge, attributes, false, true);
    m_innerXRep->SetLine(Krx3DPoint(), Krx3DPoint(s, 0, 0));
    m_innerMoveX = moveHandle("InnerMoveXHandle", m_innerXRep.Get());
    m_innerYRep = HevKrMakeRef<HevKrUI3DMoveLineHandleRep>(gauge, attributes, false, true);
    m_innerYRep->SetLine(Krx3DPoint(), Krx3DPoint(0, s, 0));
    m_innerMoveY = moveHandle("InnerMoveYHandle", m_innerYRep.Get());
    m_outerYRep = HevKrMakeRef<HevKrUI3DMoveLineHandleRep>(gauge, attributes, false, fixedGauge);
    m_outerYRep->SetLine(Krx3DPoint(), Krx3DPoint(s, 0, 0));
    m_outerMoveY = moveHandle("OuterMoveYHandle", m_outerYRep.Get());
    m_outerArcRep = HevKrMakeRef<HevKrUI3DRotateLineHandleRep>(gauge, attributes, false, false);
    // A quarter circle about the gauge's Z axis from X to Y: with s = 10 it runs from (10, 0, 0)
    // to (0, 10, 0).
    m_outerArcRep->SetArc(Krx3DPoint(), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), s, 0.0, kHalfPi);
    m_outerRotate = rotateHandle("OuterRotateZHandle", m_outerArcRep.Get());
    m_innerArcRep = HevKrMakeRef<HevKrUI3DRotateLineHandleRep>(gauge, attributes, false, true);
    m_innerArcRep->SetArc(Krx3DPoint(), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), s, 0.0, kHalfPi);
    m_innerRotate = rotateHandle("InnerRotateZHandle", m_innerArcRep.Get());

    // The position marker, white, in the tool's own container.
    auto marker = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), attributes, 0, false);
    marker->SetColor(255, 255, 255);
    marker->MoveTo(Krx3DPoint(), 0.0, 0);
    marker->SetDirection(Krx3DVector(0, 0, -1));
    m_position = HevKrMakeRef<HevKrUI3DCouplingSupportHandle>(this, HevKrString("PositionHandle"), marker.Get(),
                                                              positionName);

    auto lengthRep = HevKrMakeRef<HevKrUI3DLengthHandleRep>(container.Get(), attributes, lengthLabel);
    lengthRep->SetSegment(Krx3DPoint(), Krx3DPoint(1, 0, 0));
    m_lengthHandle =
        HevKrMakeRef<HevKrUI3DLengthHandle>(this, HevKrString("LengthHandle"), lengthRep.Get(), none, false, false);

    auto angleText = HevKrMakeRef<HevKrUI3DTextHandleRep>(gauge, attributes, 0, 1, true, false);
    angleText->SetLabel(HevKrString("1.0"));
    // This place, like that of the length text below, holds only until the first layout moves the
    // text.
    angleText->SetPosition(Krx3DPoint(s, s, 0));
    m_angleValue =
        HevKrMakeRef<HevKrUI3DValueHandle>(this, HevKrString("AngleValueHandle"), angleText.Get(), angleName, 3);
    auto lengthText = HevKrMakeRef<HevKrUI3DTextHandleRep>(gauge, attributes, 0, 0, true, false);
    lengthText->SetLabel(HevKrString("1.0"));
    lengthText->SetPosition(Krx3DPoint(1, 0, 0));
    m_lengthValue = HevKrMakeRef<HevKrUI3DValueHandle>(this, HevKrString("LengthValueHandle"), lengthText.Get(),
                                                       lengthName, lengthValueUnit);

    // The two supports are made after the handles they stand for: ApplyToolAttr takes a match with
    // a support as proof that those handles exist.
    m_angleSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("ASupportAngle"), angleName,
                                                          HevKrUI3DSupportHandle::kDouble, -1, true);
    m_angleSupport->forwardToolAttr = true;
    m_lengthSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("ASupportLength"), lengthName,
                                                           HevKrUI3DSupportHandle::kDouble, -1, true);
    m_lengthSupport->forwardToolAttr = true;

    Highlight(m_angleValue.Get(), false, 1);
    Highlight(m_lengthValue.Get(), false, 1);
    if (!m_positionHighlighting) {
        Highlight(m_position.Get(), false, 1);
    }
    Highlight(m_innerMoveX.Get(), false, 1);
    Highlight(m_innerMoveY.Get(), false, 1);
    Highlight(m_outerMoveY.Get(), false, 1);
    // The position handle took its value before the gauge existed: the
    // layout starts from the position it holds.
    Krx3DAxis frame;
    m_position->GetStoredFrame(frame);
    int state = 0;
    // Passing the position handle makes its frame the new m_positionFrame without dragging that
    // handle again. The layout uses the move, rotate and value handles without a null check, so
    // this call has to come after all of them are made.
    HandleDrag(m_position.Get(), frame, state, 0);
    Show(IsVisible());
    ApplyCursorType();
}

HevKrUI3DFlangeTool::~HevKrUI3DFlangeTool() = default;

// ---------------------------------------------------------------- frames

Krx3DAxis HevKrUI3DFlangeTool::TurnedFrame(const Krx3DAxis& frame, double angle) {
    // Turns X and Y about the frame's Z axis by minus the angle; origin and Z stay. At an angle of
    // pi/2, c is 0 and s is -1, so the new X is the old -Y and the new Y is the old X.
    // AngleOfFrame uses the matching sign, so the two must change together.
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    const double c = std::cos(-angle), s = std::sin(-angle);
    Krx3DAxis turned(frame);
    turned.SetAxes(x * c + y * s, y * c - x * s, z);
    return turned;
}

// The inverse of TurnedFrame: the signed angle that takes x to the dragged frame's X axis. AngleTo
// gives the size and the cross product, measured along the dragged Z, gives the sign. For a
// dragged X of -Y, (-Y) x X is +Z, so the angle stays pi/2; for a dragged X of +Y it becomes
// -pi/2. Parallel and opposite axes give a product of 0 and keep the sign they have.
double HevKrUI3DFlangeTool::AngleOfFrame(const Krx3DVector& x, const Krx3DAxis& dragged) {
    const Krx3DVector x2 = KrxXAxisOf(dragged);
    double angle = x.AngleTo(x2);
    if (x2.Cross(x).Dot(KrxZAxisOf(dragged)) < 0.0) {
        angle = -angle;
    }
    return angle;
}

// ---------------------------------------------------------------- bindings

void HevKrUI3DFlangeTool::BindScale(const HevKrWString& name) {
    // Binding again replaces the earlier support: the old one leaves the child list before another
    // with the same handle name is made. The setting name is kept because OnSupportDouble compares
    // against it and Clone binds the copy with it.
    m_scaleName = name;
    if (m_scaleSupport) {
        RemoveChild(m_scaleSupport.Get());
    }
    m_scaleSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AScale"), name,
                                                          HevKrUI3DSupportHandle::kDouble, -1, true);
}

void HevKrUI3DFlangeTool::BindCosAngle(const HevKrWString& name) {
    // Follows the same replace rule as BindScale, but for a bool setting, which OnSupportBool
    // passes on to the length handle.
    m_cosName = name;
    if (m_cosSupport) {
        RemoveChild(m_cosSupport.Get());
    }
    m_cosSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("ACosAngle"), name,
                                                        HevKrUI3DSupportHandle::kBool, -1, true);
}

void HevKrUI3DFlangeTool::AddOption(const HevKrString& messageTable, const HevKrWString& optionName) {
    // The option can be added once; a later call returns with the first table and name still in
    // place. Both are stored so that Clone can repeat the call.
    if (m_optionSupport || m_optionAction) {
        return;
    }
    m_optionTable = messageTable;
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    auto text = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, true, false);
    text->SetColor(192, 192, 192);
    text->SetMessageGroup(messageTable);
    text->SetPosition(Krx3DPoint(0, 0, 1));
    m_optionAction = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("TensionToolOptionAction"),
                                                         HevKrUI3DActionHandle::kToggle, text.Get(), HevKrWString(),
                                                         true, false);
    m_optionName = optionName;
    m_optionSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("TensionToolOptionSupport"), optionName,
                                                           HevKrUI3DSupportHandle::kInt, -1, false);
    // The new action handle has not been through Show yet, so it is brought in line with the
    // tool's visibility here.
    Show(IsVisible());
}

void HevKrUI3DFlangeTool::AddOptionEntry(const HevKrString& text, int value) {
    // A negative value means "use the position in the list": a third entry added with -1 gets 2.
    // Values are not checked for duplicates. After an entry with value 1, a second one added with
    // -1 also gets 1, and OnSupportInt then shows the first text.
    if (value < 0) {
        value = static_cast<int>(m_optionTexts.size());
    }
    m_optionTexts.push_back(text);
    m_optionValues.push_back(value);
}

void HevKrUI3DFlangeTool::RefreshDrawables() {
    for (HevKrUI3DHandle* handle : {static_cast<HevKrUI3DHandle*>(m_position.Get()), m_innerMoveX.Get(),
                                    m_innerMoveY.Get(), m_outerMoveY.Get(), m_outerRotate.Get(), m_innerRotate.Get(),
                                    static_cast<HevKrUI3DHandle*>(m_lengthHandle.Get())}) {
        if (handle != nullptr) {
            handle->RequestRedraw();
        }
    }
}

HevKrParUIValue* HevKrUI3DFlangeTool::FindSetting(const HevKrWString& name) {
    // Null when no parameter has this name or when it is of another type. The pointer is borrowed,
    // since the reference that found it ends with this method, so callers use it at once and do
    // not store it.
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, GetItemIndex());
    return dynamic_cast<HevKrParUIValue*>(found.Get());
}

// ---------------------------------------------------------------- display

void HevKrUI3DFlangeTool::Show(bool visible) {
    HevKrUI3DTool::Show(visible);
    // A handle shows only while the tool is both visible and attached; the frame handles, the
    // length handle and the length value also need their own flag. The option action may be null,
    // which ShowHandle accepts.
    const bool a = visible && IsAttached();
    ShowHandle(m_position.Get(), a);
    for (HevKrUI3DHandle* handle : {m_innerMoveX.Get(), m_innerMoveY.Get(), m_outerMoveY.Get(), m_outerRotate.Get(),
                                    m_innerRotate.Get(), static_cast<HevKrUI3DHandle*>(m_angleValue.Get())}) {
        ShowHandle(handle, a && m_frameHandlesShown);
    }
    ShowHandle(m_lengthHandle.Get(), a && m_lengthHandleShown);
    ShowHandle(m_lengthValue.Get(), a && m_lengthValueShown);
    ShowHandle(m_optionAction.Get(), a);
    Redraw();
}

void HevKrUI3DFlangeTool::HighlightHandles(bool on) {
    // The state is remembered because OnSupportHighlight lights a handle only while the tool
    // itself is highlighted. The three move handles are left as they are, and the position handle
    // lights only if the tool was built with position highlighting.
    m_highlighted = on;
    Highlight(m_position.Get(), on && m_positionHighlighting, 1);
    for (HevKrUI3DHandle* handle :
         {m_outerRotate.Get(), m_innerRotate.Get(), static_cast<HevKrUI3DHandle*>(m_lengthHandle.Get()),
          static_cast<HevKrUI3DHandle*>(m_angleValue.Get()), static_cast<HevKrUI3DHandle*>(m_lengthValue.Get())}) {
        Highlight(handle, on, 1);
    }
    Redraw();
}

void HevKrUI3DFlangeTool::OnSupportHighlight(bool on, HevKrUI3DHandle* support) {
    if (support == nullptr) {
        return;
    }
    const bool state = on && m_highlighted;
    // A support counts as a match by identity or by name, so another handle object with the same
    // name lights the same group. The length is tested first, and a support that matches neither
    // changes nothing.
    if (support == m_lengthSupport.Get() || (m_lengthSupport && support->HasSameName(m_lengthSupport.Get()))) {
        Highlight(m_lengthHandle.Get(), state, 1);
        Highlight(m_lengthValue.Get(), state, 1);
    } else if (support == m_angleSupport.Get() || (m_angleSupport && support->HasSameName(m_angleSupport.Get()))) {
        Highlight(m_outerRotate.Get(), state, 1);
        Highlight(m_innerRotate.Get(), state, 1);
        Highlight(m_angleValue.Get(), state, 1);
    }
}

void HevKrUI3DFlangeTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) {
    if (attributes == nullptr) {
        return;
    }
    int r = 0, g = 0, b = 0;
    attributes->GetColor(r, g, b);
    // Colours go by identity alone. A match with a non-null support means Disconnect has not reset
    // it, and Disconnect drops the handles before the supports, so a caller outside that method
    // finds the handles used here still set.
    if (handle != nullptr && handle == m_lengthSupport.Get()) {
        m_lengthHandle->SetRepColor(r, g, b);
        m_lengthValue->SetRepColor(r, g, b);
    } else if (handle != nullptr && handle == m_angleSupport.Get()) {
        m_outerRotate->SetRepColor(r, g, b);
        m_innerRotate->SetRepColor(r, g, b);
        m_angleValue->SetRepColor(r, g, b);
    }
    // The reduced display hides the frame handles.
    const bool reduced = attributes->IsOrientationFixed();
    // Equal flags mean the display is out of step: handles shown although reduced, or hidden
    // although not reduced. The attribute thus overrides the choice given to the constructor, and
    // Show runs only on a real change.
    if (m_frameHandlesShown == reduced) {
        m_frameHandlesShown = !reduced;
        Show(IsVisible());
    }
}

void HevKrUI3DFlangeTool::Redraw() {
    HevKrUI3DTool::Redraw();
    if (m_gaugeContainer) {
        m_gaugeContainer->Redraw();
    }
}

void HevKrUI3DFlangeTool::OnHandleEditState(HevKrUI3DHandle*, const HevKrUIEditState&) {}

void HevKrUI3DFlangeTool::SetSpecialVertexSnapping(bool) {
    if (m_position) {
        m_position->ApplySnapMode();
    }
}

// ---------------------------------------------------------------- lifecycle

void HevKrUI3DFlangeTool::Disconnect() {
    // Empties the handle members so that later calls find nulls: Show and the highlighting skip
    // them, and HandleDrag stops once it sees that the length handle is gone. This can happen
    // while HandleDrag is still running, which is why that method checks again after writing a
    // value.
    m_position.Reset();
    m_innerMoveX.Reset();
    m_innerMoveY.Reset();
    m_outerMoveY.Reset();
    m_outerRotate.Reset();
    m_innerRotate.Reset();
    m_lengthHandle.Reset();
    m_angleValue.Reset();
    m_lengthValue.Reset();
    m_angleSupport.Reset();
    m_lengthSupport.Reset();
    HevKrUI3DTool::Disconnect();
}

void HevKrUI3DFlangeTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The copy goes to the same parent and takes m_frameHandlesShown as ApplyToolAttr last left
    // it. The scale, the cosine flag and the option are no constructor arguments, so they are
    // bound again, and the tool's state is copied after that, when the copy's handles exist.
    auto clone = HevKrMakeRef<HevKrUI3DFlangeTool>(
        GetParent(), GetName(), m_positionName, m_angleName, m_lengthName, m_size, m_positionHighlighting,
        m_frameHandlesShown, m_fixedGauge, m_lengthHandleShown, m_lengthValueShown, m_lengthValueUnit, m_lengthLabel);
    if (m_scaleName.GetLength() > 0) {
        clone->BindScale(m_scaleName);
    }
    if (m_cosName.GetLength() > 0) {
        clone->BindCosAngle(m_cosName);
    }
    if (m_optionSupport && m_optionAction) {
        clone->AddOption(m_optionTable, m_optionName);
        const size_t n = std::min(m_optionTexts.size(), m_optionValues.size());
        for (size_t i = 0; i < n; ++i) {
            // Stored values are never negative, because AddOptionEntry replaces those, so each
            // value reaches the copy unchanged.
            clone->AddOptionEntry(m_optionTexts[i], m_optionValues[i]);
        }
    }
    CopyStateTo(clone.Get());
    out = clone;
}

// ---------------------------------------------------------------- layout

bool HevKrUI3DFlangeTool::IsRotateHandle(const HevKrUI3DHandle* handle) const {
    return handle != nullptr && (handle == m_outerRotate.Get() || handle == m_innerRotate.Get());
}

// The two places use different coordinates. The length value sits in the gauge, 8 beyond the
// scaled length on X: length 20 at scale 1 gives x = 28, and length -20 gives -12. The option sits
// in the tool's own container, so it starts from m_lastOrigin and goes 0.67 of the scaled length
// along the length handle's X axis, 13.4 in the first case. m_lastOrigin must therefore be current
// before this is called.
void HevKrUI3DFlangeTool::PlaceLengthValueAndOption() {
    if (m_lengthValue) {
        m_lengthValue->PlaceAt(Krx3DPoint(m_length * m_scale + 8.0, 0, 0));
    }
    if (m_optionAction && m_lengthHandle) {
        Krx3DAxis frame;
        m_lengthHandle->GetAxis(frame);
        m_optionAction->PlaceWithArrow(m_lastOrigin + KrxXAxisOf(frame) * (0.67 * m_length * m_scale),
                                       Krx3DVector(1, 0, 0), 0.0, 0.3);
    }
}

void HevKrUI3DFlangeTool::PlaceAngleLabel() {
    if (m_fixedGauge || !m_angleValue) {
        return;
    }
    // The label goes to the corner of the quadrant the gauge is drawn in: with m_size 10, a length
    // of -5 puts it at (-10, -10, 0) and a length of 0 or more at (10, 10, 0). A fixed gauge does
    // not change quadrant and returns above.
    const double c = m_length < 0.0 ? -m_size : m_size;
    m_angleValue->PlaceAt(Krx3DPoint(c, c, 0));
}

void HevKrUI3DFlangeTool::Relayout() {
    // A copy is passed because HandleDrag takes the frame by reference and may write to it. With
    // no dragged handle, no handle is left out of the layout. During a running layout HandleDrag
    // returns at once, and only the redraw happens.
    Krx3DAxis frame = m_positionFrame;
    int state = 0;
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    Redraw();
}

// Works in two halves: the branches on the dragged handle settle the frame, angle and length, and
// the rest places the handles from them. The frame is read and written: drags that must not move
// the gauge set it back to m_positionFrame. A length drag returns early, since it moves neither
// the frame nor the angle.
bool HevKrUI3DFlangeTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // A layout reported back by a handle the layout itself moves, and a
    // frame without a point (a degenerate view), change nothing.
    if (m_busy || !KrxIsFinite(frame)) {
        return true;
    }
    if (handle != nullptr && handle == m_position.Get()) {
        m_positionFrame = frame;
    }
    m_busy = true;
    // Writing a value below can lead to the tool being released, so this reference keeps it alive
    // until the method returns.
    const HevKrRefPtr<HevKrUIBase> keep(this);
    const bool rotating = IsRotateHandle(handle);
    if (rotating) {
        if (state == 1) {
            StartFilters(frame);
        }
        ApplyFilters(handle->GetFilterHandle(), frame, state, modifiers);
        // The angle is read after the filters, so it follows the stepped or held frame and not the
        // raw drag. The frame is then set back, because turning an arc must not move or turn the
        // position.
        const double angle = AngleOfFrame(KrxXAxisOf(m_positionFrame), frame);
        frame = m_positionFrame;
        // An angle that is not finite is dropped, and the layout goes on with the previous one.
        if (std::isfinite(angle)) {
            m_angle = angle;
            if (m_angleSupport) {
                m_angleSupport->WriteDouble(m_angle, state, modifiers);
            }
            if (m_lengthHandle) {
                m_lengthHandle->SetAngle(m_angle);
            }
        }
    } else if (handle != nullptr && handle == m_lengthHandle.Get()) {
        if (state == 1) {
            StartFilters(frame);
        }
        ApplyFilters(handle->GetFilterHandle(), frame, state, modifiers);
        // The length comes from the handle after the filters have run, not from the frame. It must
        // be stored before the two placing calls, which use m_length for the distance and for the
        // quadrant.
        m_length = m_lengthHandle->GetLength();
        PlaceLengthValueAndOption();
        PlaceAngleLabel();
        if (m_lengthSupport) {
            // m_busy is still set during this write, so a Relayout that it sets off does no second
            // layout.
            m_lengthSupport->WriteDouble(m_length, state, modifiers);
        }
        m_busy = false;
        return true;
    } else if (handle != nullptr && handle == m_angleValue.Get()) {
        // A typed value changes only the number, so the gauge stays at its stored position and is
        // laid out again from there.
        frame = m_positionFrame;
        m_angle = m_angleValue->GetValue();
    } else if (handle != nullptr && handle == m_lengthValue.Get()) {
        frame = m_positionFrame;
        m_length = m_lengthValue->GetValue();
    } else if (handle != nullptr && (handle == m_angleSupport.Get() || handle == m_lengthSupport.Get() ||
                                     handle == m_optionAction.Get())) {
        frame = m_positionFrame;
    }
    // The tool may have been disconnected by a commit above.
    if (!m_lengthHandle) {
        m_busy = false;
        return true;
    }

    m_positionFrame = frame;
    const Krx3DAxis turned = TurnedFrame(frame, m_angle);
    // The arcs skip the base drag step; their filters and their value write are done above.
    if (!rotating) {
        HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    }
    Krx3DAxis gaugeFrame = turned;
    m_gaugeContainer->SetFrame(gaugeFrame);

    const Krx3DVector gx = KrxXAxisOf(turned), gy = KrxYAxisOf(turned), gz = KrxZAxisOf(turned);
    const Krx3DPoint go = KrxOriginOf(turned);
    // From here on each handle follows the new frame except the dragged one, which supplied it.
    if (handle != m_position.Get()) {
        m_position->DragTo(frame);
    }
    if (handle != m_innerMoveX.Get()) {
        m_innerMoveX->DragTo(turned);
        m_innerMoveX->SetDragDirection(gx);
    }
    for (HevKrUI3DHandle* move : {m_innerMoveY.Get(), m_outerMoveY.Get()}) {
        if (handle != move) {
            move->DragTo(turned);
            move->SetDragDirection(gy);
        }
    }
    // While one arc is dragged, neither arc handle is moved nor given a new turning line.
    if (!rotating) {
        for (HevKrUI3DHandle* rotate : {m_outerRotate.Get(), m_innerRotate.Get()}) {
            rotate->DragTo(turned);
            rotate->SetDragLine(Krx3DLine(go, gz));
        }
    }
    if (handle != m_angleValue.Get()) {
        // This place lasts only for a fixed gauge. Otherwise PlaceAngleLabel below moves the label
        // to the full corner, from 9 to 10 on X and Y when m_size is 10.
        m_angleValue->PlaceAt(Krx3DPoint(0.9 * m_size, 0.9 * m_size, 0));
    }
    // The length handle returned above, so it always follows here, and the
    // length value, the option and the angle label are placed after it.
    m_lengthHandle->SetAxis(turned);
    // Set before PlaceLengthValueAndOption, which measures the option's place from this origin.
    m_lastOrigin = KrxOriginOf(frame);
    m_lengthHandle->SetLine(m_lastOrigin, gx, m_scale);
    m_lengthHandle->SetAngle(m_angle);
    m_lengthHandle->SetDragDirection(gx);
    PlaceLengthValueAndOption();
    PlaceAngleLabel();
    m_busy = false;
    return true;
}

// ---------------------------------------------------------------- settings

void HevKrUI3DFlangeTool::OnSupportDouble(const HevKrWString& name, double value, int index) {
    HevKrUI3DTool::OnSupportDouble(name, value, index);
    // A value that is not finite would spread through the frames and places of the layout, so it
    // is ignored after the base has seen it.
    if (!std::isfinite(value)) {
        return;
    }
    if (name == m_angleName) {
        m_angle = value;
        if (HevKrParUIValue* setting = FindSetting(m_angleName)) {
            // What the arc handles take as their value is the step of the angle setting, not the
            // angle itself.
            for (HevKrUI3DHandle* rotate : {m_outerRotate.Get(), m_innerRotate.Get()}) {
                if (rotate != nullptr) {
                    rotate->SetHandleValue(setting->GetStepSize());
                }
            }
        }
        Relayout();
    }
    if (name == m_lengthName) {
        // Negative lengths are allowed only when the setting is found and its minimum is below 0.
        bool allowNegative = false;
        if (HevKrParUIValue* setting = FindSetting(m_lengthName)) {
            allowNegative = setting->GetMinimum() < 0.0;
            if (m_lengthHandle) {
                m_lengthHandle->SetHandleValue(setting->GetStepSize());
            }
        }
        // A fixed gauge keeps the shapes from the constructor. Otherwise the gauge flips with the
        // sign of the length, zero counting as positive. For a value of -5 and m_size 10, c is
        // -10, r is 5 and the arcs run from -pi to -pi/2, the quadrant opposite the usual one. The
        // outer arc and outer line follow the value; the inner ones keep m_size.
        if (!m_fixedGauge && m_outerArcRep) {
            const bool positive = value >= 0.0;
            const double c = positive ? m_size : -m_size;
            const double r = positive ? value : -value;
            const double a0 = positive ? 0.0 : -kPi;
            const double a1 = positive ? kHalfPi : -kHalfPi;
            m_outerArcRep->SetArc(Krx3DPoint(), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), r, a0, a1);
            m_innerArcRep->SetArc(Krx3DPoint(), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), m_size, a0, a1);
            m_innerXRep->SetLine(Krx3DPoint(), Krx3DPoint(c, 0, 0));
            m_innerYRep->SetLine(Krx3DPoint(), Krx3DPoint(0, c, 0));
            m_outerYRep->SetLine(Krx3DPoint(), Krx3DPoint(0, value, 0));
        }
        // Stored before Relayout, which reads m_length to place the length value, the option and
        // the angle label.
        m_length = value;
        if (m_lengthHandle) {
            m_lengthHandle->ShowValue(m_length, allowNegative);
        }
        Relayout();
    }
    if (m_scaleName.GetLength() > 0 && name == m_scaleName) {
        m_scale = value;
        Relayout();
    }
}

void HevKrUI3DFlangeTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    HevKrUI3DTool::OnSupportBool(name, value, index);
    if (m_cosName.GetLength() == 0 || !(name == m_cosName) || !m_lengthHandle) {
        return;
    }
    // The flag is read from the bound setting and not from the value argument, so without that
    // setting nothing changes. The layout runs again only when the length handle answers true.
    if (HevKrParUIValue* setting = FindSetting(m_cosName)) {
        if (m_lengthHandle->SetUseAngleFactor(setting->GetBool())) {
            Relayout();
        }
    }
}

void HevKrUI3DFlangeTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    if (m_optionName.GetLength() > 0 && name == m_optionName && m_optionAction) {
        // Looks for the first entry with this value and shows its text. With the values 0, 5, 9 a
        // setting of 5 shows the second text; a value that is not listed leaves the label as it
        // was.
        size_t i = 0;
        while (i < m_optionValues.size() && m_optionValues[i] != value) {
            ++i;
        }
        if (i < m_optionValues.size() && i < m_optionTexts.size()) {
            m_optionAction->CallRepSetLabel(m_optionTexts[i]);
        }
    }
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    container->Redraw();
}

void HevKrUI3DFlangeTool::SetTextGroup(int group) {
    HevKrUI3DTool::SetTextGroup(group);
    // The gauge container is separate from the tool's own, so it has to be given the group as
    // well, or its texts would keep the old one.
    if (m_gaugeContainer) {
        m_gaugeContainer->SetTextGroup(group);
    }
}
