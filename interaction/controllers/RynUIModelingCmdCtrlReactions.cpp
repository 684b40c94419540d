// The reactions of the control-point modelling controller: the init event,
// the parameter changes and the keys. The handler builds no geometry: it
// sets the dialog's values, chooses the operator's action through
// "OperatorType" and asks for it to be applied by marking an undo step.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString ReactW(const char16_t* text) { return HevKrWString(text); }

// GetKeyState puts the pressed state in the high bit and the toggle state in the low bit, so the
// mask 0x8000 keeps just "held down". The answer belongs to the input message being handled, not
// to the physical key at this instant.
bool ReactShiftHeld() { return (GetKeyState(0x10 /* shift */) & 0x8000) != 0; }
bool ReactCtrlHeld() { return (GetKeyState(0x11 /* control */) & 0x8000) != 0; }

// Drag states of a 3D tool's change.
constexpr int kReactDragStart = 1;
constexpr int kReactDragContinue = 2;
constexpr int kReactDragEnd = 3;

// The scaling mode of the along-row law as the dialog offers it.
constexpr int kReactScalingMode = 6;
// More datums than this are confirmed by the user.
constexpr int kReactDatumsWithoutQuestion = 10;
// Answer of a Yes/No question.
constexpr int kReactYes = 3;
// Picked points closer than this count as one.
constexpr double kReactSamePoint = 0.001;

// Gives null for a missing group, an unknown name or a parameter that is not an array, so a caller
// needs a single test. The returned pointer holds no reference of its own.
HevKrParArray* ReactGroupArray(HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParArray*>(group->FindParameter(ReactW(name)).Get()) : nullptr;
}

// The plane of a frame or plane value.
KrxMatPlane ReactPlaneOf(HevKrParUIValue* value) {
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    return access.GetPlane();
}

void ReactWritePlane(HevKrParUIValue* value, const KrxMatPlane& plane) {
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.SetPlane(plane);
}

// The matrix of the plane's axes (x, y, normal) as columns.
Krx3x3Matrix ReactAxesOf(const KrxMatPlane& plane) {
    // The column order x, y, normal is shared by both matrices in ReactRotationBetween; changing
    // it for one of them alone would turn the result into a different rotation.
    Krx3DVector x, y, n;
    plane.GetAxes(x, y);
    plane.GetNormal(n);
    Krx3x3Matrix m;
    m.SetColumn1(x);
    m.SetColumn2(y);
    m.SetColumn3(n);
    return m;
}

// std::isfinite rejects infinities as well as NaN, so one bad coordinate is enough to fail the
// whole vector.
bool ReactIsFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool ReactIsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

bool ReactIsFinite(const Krx3x3Matrix& m) {
    Krx3DVector c1, c2, c3;
    m.GetColumns(c1, c2, c3);
    return ReactIsFinite(c1) && ReactIsFinite(c2) && ReactIsFinite(c3);
}

// The rotation that turns the axes of from onto those of to; the identity
// when from's axes are degenerate.
Krx3x3Matrix ReactRotationBetween(const KrxMatPlane& from, const KrxMatPlane& to) {
    // The result is the target axes times the inverse of the source axes. If the source plane lies
    // along the world axes, its inverse is the identity and the rotation is simply the matrix of
    // the target's axes.
    Krx3x3Matrix inverse;
    if (!ReactAxesOf(from).Invert(inverse)) {
        return Krx3x3Matrix();
    }
    Krx3x3Matrix rotation = ReactAxesOf(to);
    rotation *= inverse;
    return rotation;
}

Krx3DPoint ReactPointOf(HevKrParUIValue* value) {
    Krx3DPoint point;
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.GetPoint(point);
    return point;
}

void ReactWritePoint(HevKrParUIValue* value, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.SetPoint(point);
}

// The coordinate mode a letter chooses with Alt; -1 for any other key.
int ReactCoordinateModeOfKey(int character) {
    // Upper and lower case count the same. The values 14, 15 and 16 for X, Y and Z must stay
    // consecutive, because ApplyCoordinateMode derives the axis from them by subtraction.
    switch (std::toupper(character)) {
        case 'C': return 1;
        case 'X': return 14;
        case 'Y': return 15;
        case 'Z': return 16;
        case 'T': return 4;
        case 'N': return 2;
        case 'O': return 3;
        case 'M': return 5;
        case 'V': return 0;
        case 'L': return 9;
        case 'P': return 10;
        case 'R': return 8;
        default: return -1;
    }
}

}  // namespace

// Brings the dialog's stored values into a consistent starting state, then places the tools, and
// works out the enabled states after the values they follow have been set. Matching mode goes
// straight to picking a surface, the other mode aligns the translation flags.
void RynUIModelingCmdCtrl::OnInitEvent() {
    HevKrParUI* group = Group();
    // The operator is fetched before the group is tested, so it is kept even when there is no
    // dialog group yet. For an operator of another type the cast gives null, the cell stays empty
    // and the next init event tries again.
    if (!OperatorCell()) {
        OperatorCell() = HevKrRefPtr<RynModelingCmdOperator>(dynamic_cast<RynModelingCmdOperator*>(GetBuildOperator()));
    }
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    // The scaling mode is never where a dialog starts.
    if (hold->GetInt(ReactW(u"MeshModeAlongDlg")) == kReactScalingMode) {
        // Both values are reset together, as the dialog value and the working value must agree.
        // This has to come before UpdateScaleCenterTool below, which would otherwise show the
        // centre for a mode that has just been left.
        hold->SetInt(ReactW(u"MeshModeAlongDlg"), 1);
        hold->SetInt(ReactW(u"MeshModeAlong"), 1);
    }
    const int coordinateMode = hold->GetInt(ReactW(u"MeshCoorModeDlg"));
    // The axis choices 14 to 16 exist in the dialog value alone; the working mode for them is 1,
    // as in ApplyCoordinateMode.
    if (coordinateMode >= 14 && coordinateMode <= 16) {
        hold->SetInt(ReactW(u"MeshCoorMode"), 1);
    }
    UpdateDynamicMatchingTools();
    UpdateScaleCenterTool();
    UpdateTransformationPlaneTool(false);
    if (HevKrParUIValue* direction = FindValue(u"Direction")) {
        HevKrRefPtr<HevKrParValue> held(direction);
        HevKrParValueAccess access(held);
        // The point is read first so that it can be written back unchanged; just the direction is
        // cleared to the zero vector.
        Krx3DPoint point;
        Krx3DVector vector;
        access.GetPointAndDirection(point, vector);
        access.SetAxis(point, Krx3DVector(0.0, 0.0, 0.0));
    }
    if (IsMatchingMode()) {
        // Index -1 stands for no current matching. The same pair of values, -1 and type 4, is set
        // again when code -2 arrives in OnParameterChanged.
        hold->SetInt(ReactW(u"CurrentMatching"), -1);
        hold->SetInt(ReactW(u"OperatorType"), 4);
        hold->needsApply = true;
        if (m_matchSurfaceInput) {
            m_matchSurfaceInput->RequestSelection(false);
        }
    } else {
        ApplyTranslationMode();
    }
    HevKrParArray* smoothing = ReactGroupArray(group, u"SmoothToolArray");
    HevKrParArray* split = ReactGroupArray(group, u"SplitToolArray");
    // The arrays are emptied as a pair: if either one is missing, the other keeps its elements
    // too.
    if (smoothing != nullptr && split != nullptr) {
        smoothing->RemoveElements(true, true);
        split->RemoveElements(true, true);
    }
    ApplyMatchDefaults();
    UpdateEnabledStates();
    hold->SetPreviewEnabled(true, false);
    hold->SetOkEnabled(true, false);
}

void RynUIModelingCmdCtrl::OnResetEvent() {
    // The picked datums are dropped in matching mode when control points are not being matched.
    // The group is tested before it is read, so the order of the conditions matters.
    if (IsMatchingMode() && Group() != nullptr && !Group()->GetBool(ReactW(u"MatchControlPoints")) && m_datumInput &&
        m_datumInput->GetBRepAccessCount() > 0) {
        m_datumInput->RemoveAllBRepAccesses();
    }
}

int RynUIModelingCmdCtrl::GetKindCode() { return IsMatchingMode() ? 0 : 3; }

// Returns true when the key was acted on. Without Alt that is Y alone, in either case; with Alt it
// is a letter of the coordinate table, so Alt+Y chooses mode 15 instead. Any combination with Ctrl
// is refused.
bool RynUIModelingCmdCtrl::OnKeyPressed(int character, bool alt, bool ctrl) {
    HevKrParUI* group = Group();
    if (ctrl || group == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (!alt) {
        if (std::toupper(character) != 'Y') {
            return false;
        }
        Krx3DPoint model;
        {
            // The inner block ends the life of the view object before the search and the tool
            // update begin; the model point is what survives it.
            HevKrCurrentView view;
            int x = 0;
            int y = 0;
            view.GetCursorPosition(x, y);
            view.ScreenToWorld(Krx2DPoint(static_cast<double>(x), static_cast<double>(y)), model);
        }
        Krx3DPoint nearest;
        // The distance and the found point are not read here. The other searches in this
        // controller pass false as the last argument and write the point back into a tool instead.
        FindNearestControlPoint(model, nearest, true);
        UpdateTransformationPlaneTool(false);
        hold->PublishAttributeChanges();
        hold->PublishModify();
        return true;
    }
    const int mode = ReactCoordinateModeOfKey(character);
    if (mode < 0) {
        return false;
    }
    // The dialog value is set and the mode is applied by the same method that handles a change
    // made in the dialog. Alt+Y, for example, gives dialog mode 15, coordinate mode 1, model mode
    // 2 and static direction 1.
    hold->SetInt(ReactW(u"MeshCoorModeDlg"), mode);
    ApplyCoordinateMode(mode);
    hold->PublishModify();
    return true;
}

void RynUIModelingCmdCtrl::ApplyCoordinateMode(int mode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // The three axis modes share the coordinate mode 1 and differ by the
    // static direction.
    if (mode >= 14 && mode <= 16) {
        // X, Y and Z give the model modes 1, 2, 3 and the static directions 0, 1, 2. Mode 16, for
        // instance, becomes model mode 3 and direction 2.
        group->SetInt(ReactW(u"MeshCoorMode"), 1);
        group->SetInt(ReactW(u"MeshCoorModelMode"), mode - 13);
        group->SetInt(ReactW(u"MeshStaticDirXYZN"), mode - 14);
    } else if (mode == 3) {
        group->SetInt(ReactW(u"MeshCoorMode"), 3);
        group->SetInt(ReactW(u"MeshCoorModelMode"), 0);
        // Direction 3 goes with coordinate mode 3, the same pairing that ApplyTranslationMode
        // keeps. Like the axis modes, this branch leaves the translation mode alone.
        group->SetInt(ReactW(u"MeshStaticDirXYZN"), 3);
    } else {
        // These modes come without a static direction, so static and discrete movement are
        // switched off and the translation mode returns to 0. Leaving the flags on would keep a
        // static movement along a direction chosen for an earlier mode.
        group->SetInt(ReactW(u"MeshCoorMode"), mode);
        group->SetInt(ReactW(u"MeshCoorModelMode"), 0);
        group->SetBool(ReactW(u"MeshStatic"), false);
        group->SetBool(ReactW(u"MeshDiscrete"), false);
        group->SetInt(ReactW(u"MeshTranslationMode"), 0);
    }
}

// Turns the one translation mode into the two flags MeshStatic and MeshDiscrete, and makes sure
// that static movement has a direction to go with it.
void RynUIModelingCmdCtrl::ApplyTranslationMode() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const int mode = group->GetInt(ReactW(u"MeshTranslationMode"));
    if (mode == 2) {
        const int coordinateMode = group->GetInt(ReactW(u"MeshCoorModeDlg"));
        // An axis mode already names its direction: 15 gives 1 and stays selected. Any other mode
        // is moved to mode 3 with direction 3, so mode 5 ends as 3 in both the dialog value and
        // the working value.
        if (coordinateMode >= 14 && coordinateMode <= 16) {
            group->SetInt(ReactW(u"MeshStaticDirXYZN"), coordinateMode - 14);
        } else {
            group->SetInt(ReactW(u"MeshStaticDirXYZN"), 3);
            if (coordinateMode != 3) {
                group->SetInt(ReactW(u"MeshCoorModeDlg"), 3);
                group->SetInt(ReactW(u"MeshCoorMode"), 3);
            }
        }
    }
    // Deriving both flags from one number keeps them exclusive: mode 2 is static, mode 1 is
    // discrete, and any other value clears both.
    group->SetBool(ReactW(u"MeshStatic"), mode == 2);
    group->SetBool(ReactW(u"MeshDiscrete"), mode == 1);
}

// Shows the plane tool while a marked centre can be computed and hides it otherwise. Without
// force, a visible tool stays where the user left it and a hidden one is placed as it appears;
// with force it is moved to the centre in either case.
void RynUIModelingCmdCtrl::UpdateTransformationPlaneTool(bool force) {
    HevKrParUIValue* tool = FindValue(u"TransformationPlane");
    if (tool == nullptr) {
        return;
    }
    const bool shown = tool->IsVisible();
    const bool place = force || !shown;
    Krx3DPoint centre;
    if (ComputeMarkedCentre(place, centre)) {
        if (place) {
            // The plane is read, changed and written back so that just its origin moves and the
            // orientation of its axes is kept.
            KrxMatPlane plane = ReactPlaneOf(tool);
            plane.SetOrigin(centre);
            ReactWritePlane(tool, plane);
        }
        if (!shown) {
            tool->SetVisible(true);
        }
    } else {
        tool->SetVisible(false);
    }
}

void RynUIModelingCmdCtrl::UpdateScaleCenterTool() {
    HevKrParUI* group = Group();
    HevKrParUIValue* centre = m_scaleCentre.Get();
    if (group == nullptr || centre == nullptr || !m_datumInput) {
        return;
    }
    // The centre tool needs both the scaling mode and at least one datum. Its place comes from the
    // bounding box of the first datum alone; if that has no object or an empty box, the tool is
    // still shown, at the point it already had.
    if (group->GetInt(ReactW(u"MeshModeAlongDlg")) == kReactScalingMode && m_datumInput->GetBRepAccessCount() > 0) {
        Krx3DPoint middle;
        bool found = false;
        if (HevKrRefPtr<HevKrTopObject> object = m_datumInput->GetTopObject(0)) {
            Krx3DBox box;
            object->GetBoundingBox(box);
            if (!box.IsEmpty()) {
                box.GetCenter(middle);
                found = true;
            }
        }
        if (found) {
            ReactWritePoint(centre, middle);
        }
        if (centre->GetToolAttr<HevKrParUIToolAttr>() == nullptr) {
            centre->CreateToolAttr();
        }
        // The attributes are asked for again after the creation above, so a creation that yields
        // nothing merely leaves the colour unset.
        if (HevKrParUIToolAttr* attributes = centre->GetToolAttr<HevKrParUIToolAttr>()) {
            attributes->SetColor(0, 255, 255, false);
        }
        centre->SetVisible(true);
    } else {
        centre->SetVisible(false);
    }
}

// Receives two kinds of number: negative ones are control codes, the others are parameter ids. For
// a parameter, changed separates a new value, passed to OnValueChanged, from a dependency update,
// passed to OnDependencyUpdate.
void RynUIModelingCmdCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode < 0) {
        // Code -2 returns to a state without a current matching; code -3 ends plane matching and
        // morphing. Other negative codes have no effect.
        if (idOrCode == -2) {
            if (hold->GetBool(ReactW(u"MatchRepeatToggle"))) {
                hold->SetBool(ReactW(u"MatchRepeatToggle"), false);
                if (HevKrParUISelReq* request = GetSelectionRequest()) {
                    request->EndSelection();
                }
            }
            ResetDynamicFactors();
            hold->SetInt(ReactW(u"CurrentMatching"), -1);
            hold->SetInt(ReactW(u"OperatorType"), 4);
            // An undo step is marked just when repeated selection is on, so without it type 4 is
            // set but not yet applied.
            m_repeatArmed = hold->GetBool(ReactW(u"MatchRepeatSelection"));
            if (m_repeatArmed) {
                MarkUndoStep();
            }
        } else if (idOrCode == -3) {
            EndPlaneMatching();
            StopMorphing(false);
        }
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    hold->FindById(idOrCode, found, -1);
    // The common handler runs before the test for a missing parameter, so it is called with null
    // when the id is unknown.
    HandleCommonParameter(changed, found.Get());
    if (!found) {
        return;
    }
    const HevKrWString name = found->GetName();
    if (!changed) {
        OnDependencyUpdate(name);
        return;
    }
    OnValueChanged(name, found.Get());
}

void RynUIModelingCmdCtrl::OnDependencyUpdate(const HevKrWString& name) {
    HevKrParUI* group = Group();
    // The match inputs have the first say. A name they claim gets its enabled states refreshed and
    // skips the datum handling below.
    if (OnMatchDependencyUpdate(name)) {
        UpdateEnabledStates();
        return;
    }
    if (name != ReactW(u"SelectedDatums") || !m_datumInput) {
        return;
    }
    const int count = m_datumInput->GetBRepAccessCount();
    // The group is used without a test from here on: OnParameterChanged has already returned if
    // there is none.
    RynModelingCmdOperator* op = GetModelingOperator();
    // A morphing or global modelling that is on and has no target yet takes
    // the last datum (the patch it has just added): its object gives way to
    // its net, the other nets follow it.
    if (op != nullptr && count > 0 && op->GetMorphIndex() < 0 &&
        (group->GetBool(ReactW(u"RunMorphing")) || group->GetBool(ReactW(u"GlobalModelling")))) {
        const HevKrRefPtr<HevKrBRepAccess> last = m_datumInput->GetBRepAccess(count - 1);
        if (last && last->GetFeatureInfo() != nullptr) {
            HevKrFeatDispProperties(HevKrRefPtr<HevKrFeatureInfo>(last->GetFeatureInfo())).SetVisible(false);
        }
        // Datum indices start at 0, so with three datums the target is index 2. The condition
        // above asks for a negative morph index, which keeps a target that is already set from
        // being replaced by a later datum.
        op->SetMorphTarget(count - 1);
        if (group->GetInt(ReactW(u"SplitToggle")) != 0) {
            UpdateSplitTools(false, true);
        }
        group->SetBool(ReactW(u"CtrlPtMeshGlobal"), false);
        UpdateNetVisibility();
    }
    if (count > 0) {
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
    }
}

// Finds the reaction by parameter name, and the first branch that fits wins. Two of the
// conditions, OnMatchValueChanged and OnSplitOrSmoothingChanged, do their own work and return true
// for a name they handled, so moving a branch across them can change who handles it. The enabled
// states are refreshed at the end whichever branch ran.
void RynUIModelingCmdCtrl::OnValueChanged(const HevKrWString& name, HevKrParBase* parameter) {
    HevKrParUI* group = Group();
    const int dragState = GetChangeMode();
    auto is = [&name](const char16_t* text) { return name == ReactW(text); };
    auto getInt = [group](const char16_t* text) { return group->GetInt(ReactW(text)); };
    auto getBool = [group](const char16_t* text) { return group->GetBool(ReactW(text)); };
    auto setInt = [group](const char16_t* text, int value) { group->SetInt(ReactW(text), value); };
    auto setBool = [group](const char16_t* text, bool value) { group->SetBool(ReactW(text), value); };
    auto endSelection = [this] {
        if (HevKrParUISelReq* request = GetSelectionRequest()) {
            request->EndSelection();
        }
    };

    if (is(u"NurbsSrfCtrlPoints") || is(u"NurbsCrvCtrlPoints")) {
        if (dragState == kReactDragStart) {
            // The tools are brought up to date once as the drag begins; the smoothing tools wait
            // for its end, so neither is redone at every step.
            if (getInt(u"SplitToggle") != 0) {
                UpdateSplitTools(false, true);
            }
            UpdateTransformationPlaneTool(false);
        } else if (dragState == kReactDragEnd) {
            if (getInt(u"DisplaySmoothTools") != 0) {
                PlaceSmoothingTools();
            }
        }
        if (getInt(u"MeshModeAlongDlg") == kReactScalingMode && dragState == kReactDragContinue) {
            // Ctrl and Shift are read at every step, so the user can switch 3D scaling on and off
            // in the middle of a drag. The start of a drag still goes to the plain edit, type 2,
            // below.
            setBool(u"Scale3D", ReactCtrlHeld() && ReactShiftHeld());
            setInt(u"OperatorType", 32);
        } else if (getInt(u"MeshModeAlongDlg") == kReactScalingMode && dragState == kReactDragEnd) {
            // The release ends the scaling where its last step left it: a
            // plain edit would put the bare drag (one point moved, the rest
            // where the drag started) over the scaled net. The mode stays as
            // the drag had it, whichever key was let go first.
            setInt(u"OperatorType", 32);
        } else {
            setInt(u"OperatorType", 2);
        }
        // The operator type must be set by now, since the step applies the action chosen at that
        // moment.
        MarkUndoStep();
    } else if (is(u"MeshCoorModeDlg")) {
        ApplyCoordinateMode(getInt(u"MeshCoorModeDlg"));
    } else if (is(u"MeshTranslationMode")) {
        ApplyTranslationMode();
    } else if (is(u"MeshModeAlongDlg")) {
        const int along = getInt(u"MeshModeAlongDlg");
        // The scaling choice is not passed on as an along-row law: dialog value 6 becomes 0, which
        // then clears the across law as well. Dialog value 2 is passed on as 2 and leaves the
        // across law alone.
        setInt(u"MeshModeAlong", along == kReactScalingMode ? 0 : along);
        if (getInt(u"MeshModeAlong") == 0) {
            setInt(u"MeshModeAcross", 0);
        }
        UpdateScaleCenterTool();
    } else if (is(u"MeshModeAcross")) {
        // An across law needs an along law, so a missing one is raised to 1. Since scaling keeps
        // the working value at 0, choosing an across law also leaves the scaling mode.
        if (getInt(u"MeshModeAcross") != 0 && getInt(u"MeshModeAlong") == 0) {
            setInt(u"MeshModeAlongDlg", 1);
            setInt(u"MeshModeAlong", 1);
        }
    } else if (is(u"StaticInvert")) {
        group->SetDouble(ReactW(u"MeshStaticVal"), -group->GetDouble(ReactW(u"MeshStaticVal")));
    } else if (is(u"ModelingCmdTabPage")) {
        if (getInt(u"ModelingCmdTabPage") == 4) {
            // Page 4 needs both a surface and a reference, and an input that does not exist counts
            // as empty. The surface is asked for first; the reference is requested when the
            // surface is there. Preview and OK are disabled while either is empty.
            const bool surfaceEmpty = !m_matchSurfaceInput || m_matchSurfaceInput->GetBRepAccessCount() == 0;
            const bool referenceEmpty = !m_matchReferenceInput || m_matchReferenceInput->GetBRepAccessCount() == 0;
            if (surfaceEmpty || referenceEmpty) {
                if (surfaceEmpty) {
                    if (m_matchSurfaceInput) {
                        m_matchSurfaceInput->RequestSelection(false);
                    }
                } else {
                    EndPlaneMatching();
                    if (m_matchReferenceInput) {
                        m_matchReferenceInput->RequestSelection(false);
                    }
                }
                group->SetPreviewEnabled(false, false);
                group->SetOkEnabled(false, false);
            }
            setInt(u"Create4PtPatch", 0);
        } else {
            // Leaving the page ends the pending selection and gives back the buttons that page 4
            // may have disabled.
            endSelection();
            group->SetPreviewEnabled(true, false);
            group->SetOkEnabled(true, false);
        }
    } else if (is(u"SelectedDatums")) {
        OnDatumsSelected();
    } else if (OnMatchValueChanged(name)) {
        // The match inputs and the match sets.
    } else if (is(u"TransformationPlane")) {
        OnTransformationPlaneMoved();
    } else if (is(u"ProjectOnCompass")) {
        setInt(u"OperatorType", 31);
        MarkUndoStep("RunTransformation");
    } else if (is(u"ScaleCenter")) {
        // Snapping waits for the release, so the tool follows the mouse freely during the drag. A
        // returned distance of 1.0e30 or more is taken as no point found, and the centre then
        // stays where it was dropped.
        if (dragState == kReactDragEnd && m_scaleCentre) {
            Krx3DPoint nearest;
            if (FindNearestControlPoint(ReactPointOf(m_scaleCentre.Get()), nearest, false) < 1.0e30) {
                ReactWritePoint(m_scaleCentre.Get(), nearest);
            }
        }
    } else if (is(u"Create4PtPatch")) {
        const int value = getInt(u"Create4PtPatch");
        if (value != 0 && m_pointInput) {
            // Value 3 asks for 4 points, any other non-zero value for 16. The count is passed
            // twice, and the remaining settings are read from the input and handed back so that
            // they do not change.
            const int count = value == 3 ? 4 : 16;
            m_pointInput->SetSelectionMode(count, count, m_pointInput->GetCountReportFlag(),
                                           m_pointInput->GetSelectionKind(), m_pointInput->IsAssembleMultiple(),
                                           m_pointInput->IsMultiplePick());
            m_pointInput->RequestSelection(false);
        }
    } else if (is(u"SelectedPoints")) {
        OnPatchPointsSelected();
    } else if (OnSplitOrSmoothingChanged(name, parameter)) {
        // A value of the split or smoothing tools.
    } else if (is(u"NurbsBezierModelling")) {
        if (RynModelingCmdOperator* op = GetModelingOperator()) {
            op->RebuildControlPointArrays();
        }
    } else if (is(u"CtrlPtMeshGlobal")) {
        StopMorphing(false);
    } else if (is(u"OvercrowningValue") || is(u"OvercrowningType")) {
        // Type 1 gives the value in hundredths.
        const double value = group->GetDouble(ReactW(u"OvercrowningValue"));
        // Runs for a change of the value or of the type, so the length follows both. A value of 5
        // gives 0.05 with type 1 and 5 with any other type.
        group->SetDouble(ReactW(u"OvercrowningLength"), getInt(u"OvercrowningType") == 1 ? value / 100.0 : value);
    } else if (is(u"CtrlPtMeshFixAreaEnabled")) {
        if (getBool(u"CtrlPtMeshFixAreaEnabled")) {
            // Switching the area on starts it in mode 1 and visible. Switching it off hides it but
            // leaves the mode as it was, and mode changes are ignored until it is on again.
            setInt(u"FixAreaMode", 1);
            setBool(u"FixAreaVisible", true);
        } else {
            setBool(u"FixAreaVisible", false);
        }
    } else if (is(u"FixAreaMode")) {
        if (getBool(u"CtrlPtMeshFixAreaEnabled")) {
            setBool(u"FixAreaVisible", getInt(u"FixAreaMode") == 1);
        }
    } else if (is(u"RunMorphing")) {
        if (getBool(u"RunMorphing")) {
            setInt(u"OperatorType", 22);
            MarkUndoStep();
        } else {
            StopMorphing(true);
        }
    } else if (is(u"LocSecurityCheck")) {
        // The check is copied into the global option of the same purpose; if the options or that
        // entry are missing, nothing is written.
        if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
            if (HevKrRefPtr<HevKrParUIValue> option = options->GetOption(ReactW(u"GlobSecurityCheck"))) {
                option->SetBool(getBool(u"LocSecurityCheck"));
            }
        }
    } else if (is(u"Mirror")) {
        if (m_datumInput && m_datumInput->GetBRepAccessCount() > 0) {
            setInt(u"OperatorType", 38);
            MarkUndoStep();
        }
    } else if (is(u"MeshSymmetryPlaneXYZ")) {
        if (HevKrParUISelInfo* plane = FindInput(u"SymmetryPlane")) {
            // Choosing one of the main planes discards the picked plane, which OnSymmetryChanged
            // would otherwise prefer.
            plane->RemoveAllBRepAccesses();
        }
    } else if ((is(u"MeshSymmetry") && getBool(u"MeshSymmetry")) || is(u"SymmetryPlane")) {
        // Reached when symmetry is switched on or a plane is picked. Switching symmetry off
        // matches no branch and just refreshes the enabled states.
        OnSymmetryChanged();
    } else if (is(u"SelectRegion")) {
        if (m_regionInput) {
            // Old picks are cleared first, because the reaction to SelectedRegion takes picks 0
            // and 1 as the corners of the rectangle.
            m_regionInput->RemoveAllBRepAccesses();
            m_regionInput->RequestSelection(false);
        }
    } else if (is(u"SelectedRegion")) {
        if (m_regionInput && m_regionInput->GetBRepAccessCount() >= 2) {
            Krx3DPoint first;
            Krx3DPoint second;
            bool control = false;
            bool shift = false;
            m_regionInput->GetPickPoint(first, 0);
            m_regionInput->GetPickPoint(second, 1, &control, &shift);
            KrxMatPlane viewPlane;
            {
                HevKrCurrentView view;
                view.GetViewPlane(viewPlane);
            }
            // The second pick's add flag: picked with Ctrl or Shift.
            SelectControlPointsInRectangle(first, second, viewPlane, control || shift);
            // The set of marked points may have changed, so the tool is forced to the new centre
            // even if it is already visible.
            UpdateTransformationPlaneTool(true);
        }
        endSelection();
    } else if (is(u"DisplayDeviation")) {
        if (getBool(u"DisplayDeviation")) {
            setInt(u"OperatorType", 2);
            MarkUndoStep();
        } else if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->RemoveGroup(container->GetCurrentGroup(), false, false);
            container->NotifyModified();
        }
    } else if (is(u"UseVariants")) {
        ApplyMatchDefaults();
    }
    (void)parameter;
    UpdateEnabledStates();
}

void RynUIModelingCmdCtrl::OnDatumsSelected() {
    HevKrParUI* group = Group();
    StopMorphing(false);
    group->SetBool(ReactW(u"MeshSymmetry"), false);
    if (m_datumInput) {
        ShowJoinPieces(m_datumInput.Get(), false);
        m_datumInput->EndSelection();
        const int count = m_datumInput->GetBRepAccessCount();
        // The question is asked from 11 datums upwards; 10 pass without it. Any answer but Yes
        // empties the input, and the updates below then run on no datums, which hides the scale
        // centre.
        if (count > kReactDatumsWithoutQuestion && AskQuestion("ContinueQuestion", 0, count, false) != kReactYes) {
            m_datumInput->RemoveAllBRepAccesses();
        }
    }
    if (group->GetBool(ReactW(u"GetMatchings"))) {
        FindImplicitMatchings();
    }
    UpdateDynamicMatchingTools();
    RebuildSmoothingTools();
    UpdateSplitTools(false, true);
    UpdateScaleCenterTool();
    UpdateTransformationPlaneTool(false);
    group->SetPreviewEnabled(true, false);
    group->SetOkEnabled(true, false);
}

// Turns the picked points into a flat list of coordinates for the operator. Bad and repeated picks
// are dropped first, so the number of points left, not the number of picks, decides how the patch
// is completed.
void RynUIModelingCmdCtrl::OnPatchPointsSelected() {
    HevKrParUI* group = Group();
    std::vector<Krx3DPoint> points;
    if (m_pointInput) {
        for (int i = 0; i < m_pointInput->GetBRepAccessCount(); ++i) {
            Krx3DPoint p;
            if (!m_pointInput->GetPickPoint(p, i) || !std::isfinite(p[0]) || !std::isfinite(p[1]) ||
                !std::isfinite(p[2])) {
                continue;
            }
            bool known = false;
            for (const Krx3DPoint& q : points) {
                // Each point is compared with all those kept so far. Picks at x = 0 and x = 0.0005
                // with equal y and z leave the first alone, so four picks can shrink to three or
                // two.
                known = known || (p - q).Length() < kReactSamePoint;
            }
            if (!known) {
                points.push_back(p);
            }
        }
    }
    HevKrParUIValue* data = FindValue(u"SelectedPointData");
    // With fewer than two distinct points no step is marked, but the clean-up at the end of the
    // method still runs.
    if (data != nullptr && points.size() >= 2) {
        const int mode = group->GetInt(ReactW(u"Create4PtPatch"));
        if (mode == 3) {
            if (points.size() == 2) {
                // Opposite corners of a quadrilateral with a side along X.
                const Krx3DPoint first = points[0];
                const Krx3DPoint second = points[1];
                // The side along X is as long as the X distance of the corners. From (0,0,0) and
                // (4,3,0), d is 4 and the corners become (0,0,0), (4,0,0), (4,3,0), (0,3,0), in
                // order around the outline.
                const double d = (second - first).Dot(Krx3DVector(1.0, 0.0, 0.0));
                const Krx3DVector along(d, 0.0, 0.0);
                points = {first, first + along, second, second - along};
            } else if (points.size() == 3) {
                // Completes a parallelogram: (0,0,0), (4,0,0), (4,3,0) give the fourth corner
                // (0,3,0). Four points are taken as picked.
                points.push_back(points[0] + (points[2] - points[1]));
            }
            group->SetInt(ReactW(u"OperatorType"), 17);
        } else {
            group->SetInt(ReactW(u"OperatorType"), mode == 5 ? 29 : 20);
        }
        std::vector<double> numbers;
        // Three numbers per point in the order x, y, z, so four points give 12. The list is stored
        // before the undo step that applies the action.
        numbers.reserve(points.size() * 3);
        for (const Krx3DPoint& p : points) {
            numbers.push_back(p[0]);
            numbers.push_back(p[1]);
            numbers.push_back(p[2]);
        }
        data->SetDoubles(numbers);
        MarkUndoStep();
    }
    // Done after the mode has been read above. Clearing the mode and the picks makes the next
    // patch start from nothing.
    group->SetInt(ReactW(u"Create4PtPatch"), 0);
    if (m_pointInput) {
        m_pointInput->RemoveAllBRepAccesses();
    }
    if (HevKrParUISelReq* request = GetSelectionRequest()) {
        request->EndSelection();
    }
}

void RynUIModelingCmdCtrl::OnSymmetryChanged() {
    HevKrParUI* group = Group();
    HevKrParUISelInfo* plane = FindInput(u"SymmetryPlane");
    HevKrParUIValue* explicitAxis = FindValue(u"MeshSymmetryExplicit");
    bool taken = false;
    if (plane != nullptr && plane->GetBRepAccessCount() > 0) {
        KrxMatPlane cplane;
        // A negative index means that no plane could be taken from the pick. The fallback below
        // then applies, although the selection is ended in either case.
        if (plane->GetCPlaneIndex(cplane) >= 0 && explicitAxis != nullptr) {
            Krx3DPoint origin;
            Krx3DVector normal;
            cplane.GetOrigin(origin);
            cplane.GetNormal(normal);
            {
                HevKrRefPtr<HevKrParValue> held(explicitAxis);
                HevKrParValueAccess access(held);
                access.SetAxis(origin, normal);
            }
            explicitAxis->SetModifiedFlag(true);
            explicitAxis->PublishModify();
            // Picking a plane is enough to turn symmetry on; the user need not tick it separately.
            group->SetBool(ReactW(u"MeshSymmetry"), true);
            taken = true;
        }
        if (HevKrParUISelReq* request = GetSelectionRequest()) {
            request->EndSelection();
        }
    }
    // Without a usable picked plane, the main-plane choice is marked as modified and published
    // again, so that it counts as the current one.
    if (!taken) {
        if (HevKrParUIValue* axes = FindValue(u"MeshSymmetryPlaneXYZ")) {
            axes->SetModifiedFlag(true);
            axes->PublishModify();
        }
    }
}

// Moves the control points along with the plane, or, when the drag began with Shift, moves the
// plane alone. With Ctrl held the plane also moves by itself and nothing is recorded.
void RynUIModelingCmdCtrl::OnTransformationPlaneMoved() {
    HevKrParUIValue* tool = FindValue(u"TransformationPlane");
    if (tool == nullptr || ReactCtrlHeld()) {
        return;
    }
    const int dragState = GetChangeMode();
    if (dragState == kReactDragStart) {
        // Shift is sampled as the drag starts and kept for its whole length, so pressing or
        // releasing it midway does not switch between the two behaviours.
        m_transformationByShift = ReactShiftHeld();
    }
    if (!m_transformationByShift) {
        const KrxMatPlane current = ReactPlaneOf(tool);
        if (dragState == kReactDragStart) {
            // The first event just records where the plane stands and opens the transformation;
            // there is no motion to apply yet.
            m_transformationStartPlane = current;
            MarkUndoStep("StartTransformation");
            return;
        }
        // The rigid motion since the previous step carries the start plane
        // onto the current one: R maps the start axes onto the current axes
        // and turns about the current origin.
        if (RynModelingCmdOperator* op = GetModelingOperator()) {
            Krx3DPoint from, to;
            m_transformationStartPlane.GetOrigin(from);
            current.GetOrigin(to);
            // The translation is the difference to the last recorded plane, not to the beginning
            // of the drag. Origins at x = 0, 10 and 25 give steps of 10 and 15.
            Krx3DVector translation = to - from;
            Krx3x3Matrix rotation = ReactRotationBetween(m_transformationStartPlane, current);
            // A plane that is not a number moves nothing rather than
            // spreading the values into the control points.
            if (!ReactIsFinite(translation) || !ReactIsFinite(rotation)) {
                translation = Krx3DVector(0.0, 0.0, 0.0);
                rotation = Krx3x3Matrix();
            }
            // The centre of rotation is checked separately and falls back to the world origin,
            // where the identity rotation set above makes its position irrelevant.
            op->SetTransformation(translation, rotation, ReactIsFinite(to) ? to : Krx3DPoint(0.0, 0.0, 0.0));
        }
        Group()->SetInt(ReactW(u"OperatorType"), 31);
        MarkUndoStep("RunTransformation");
        // Recording the plane after every step keeps the steps incremental. Without it the second
        // step in the example would carry 25 instead of 15 and repeat the first 10.
        m_transformationStartPlane = current;
        return;
    }
    // Snapping needs Shift still held on release; letting it go earlier leaves the plane where it
    // was dropped. As with the scale centre, 1.0e30 marks a search without result, and the axes of
    // the plane are kept.
    if (dragState == kReactDragEnd && ReactShiftHeld()) {
        KrxMatPlane plane = ReactPlaneOf(tool);
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        Krx3DPoint nearest;
        if (FindNearestControlPoint(origin, nearest, false) < 1.0e30) {
            plane.SetOrigin(nearest);
            ReactWritePlane(tool, plane);
        }
    }
}
