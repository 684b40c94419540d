// The dialog controller of the blend command: a surface blend between two
// edge chains, each on a support surface. The blend has a start end "A" and a
// finishing end "E"; side 1 is the first edge chain with its support, side 2
// the second, and the four corners are A1, A2, E1, E2. Boundary 1 closes the
// blend at the A end, boundary 2 at the E end.
//
// The controller gathers the blend operator's parameters into the dialog
// group "RynBlend", adds the values only the dialog needs, registers the
// selection inputs, translates between the dialog's and the operator's shape
// of several settings, places the 3D tools and reacts to every change. It
// builds no geometry: the operator does.
//
// Every group value is named through RynBlendName (RynUIBlendCtrlNames.h), so
// that a misspelt name does not compile and the tests can check that each
// name the controller uses resolves in the group.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class HevKrParArray;
class Krx3DPoint;
class Krx3DVector;
// The operator's corner and coupling records (kernel primitives); only
// passed through here, so that this header stays clear of the fillet
// operator's record of the same name.
class KrxCouplingData;
class KrxToolData;
class HevKrParameterVariantControl;
class HevKrParUISelInfo;
class HevKrTopObject;
class RynBlendOperator;

class RynUIBlendCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIBlendCtrl, HevKrUIControl)

    // The operator's parameter list and whether the command edits an
    // existing blend (it then keeps its own tolerances instead of the
    // global ones).
    RynUIBlendCtrl(HevKrParList* operatorList, bool editFlag);
    ~RynUIBlendCtrl() override;

    // Corners, in the order of the operator's corner records.
    enum Corner { kCornerA1 = 0, kCornerA2 = 1, kCornerE1 = 2, kCornerE2 = 3 };

    // The changes the dispatch collects while it runs the reactions of one
    // call; all false at entry.
    struct ChangeFlags {
        bool recomputeRequest = false;      // the geometry the operator works on changed
        bool toolLawChange = false;         // "TensionMode", "BlendMode1/2", "Boundary1/2Planar", "Boundary1/2"
        bool invertChange = false;          // "Invert1", "Invert2", "EdgeInvert"
        bool couplingModeChange = false;    // "CouplingMode"
        bool undoRedoToggle = false;        // "UndoRedoToggle"
        bool tensionToolMoved = false;      // a tension tool drag or a blend position choice
        bool initialising = false;          // code -1 without a parameter of that id
        bool edgeRedirected = false;        // a support pick taken over as the second edge
        bool manualCouplingChosen = false;  // "CouplingCombo" was 5 before the coupling reactions
        bool pageChange = false;            // the changed value is "TabPage"
    };

    // ---- the controller base's operations ----
    // A controller that creates a feature.
    int GetKindCode() override { return 4; }
    // modified: a value was modified (false for a dependency update and the
    // reset after undo or redo). code: a value's id, or -1 set-up, -2 Apply
    // or Preview, -3 OK.
    void OnParameterChanged(bool modified, int code) override;
    // Whether the selection defines a blend; sets the preview and OK states
    // (not published) and the offset and support-point controls.
    bool ValidateSelection() override;

    // ---- names ----
    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name of the group the controller reads or writes (RynBlendName).
    static const std::vector<const char16_t*>& GetGroupNames();
    // Names the controller uses only when the operator list offers them.
    static const std::vector<const char16_t*>& GetOptionalNames();
    // Every name of a "CouplingParArray" element the controller uses.
    static const std::vector<const char16_t*>& GetCouplingElementNames();

    // ---- tool colours and remembered factors ----
    // Tension tools in the global tool colour; each side's curvature tools
    // in (0, 255, 255) while its A and E factors agree within 0.001; the
    // remembered factors become the current ones; "ContToolAction1/2" red
    // while the reached continuity is below the requested one, else green.
    void RefreshToolColours();

    // ---- value mappings and dependent states ----
    // "CLCOn" and "CLCType" from "CLCMode".
    void ApplyClcMode();
    // "CLCMode" from "CLCOn" and "CLCType".
    void SyncClcMode();
    // "TrimBase" and "TrimBase2" from "GlobalTrim" and "TrimMode".
    void ApplyTrimMode();
    // "GlobalTrim" and "TrimMode" from "TrimBase" and "TrimBase2".
    void SyncTrimMode();
    // The four tension factors into the tension store (CLC off) or the
    // radius store (CLC on), and the matching captions.
    void StoreTensionFactors();
    // The four tension factors back from the matching store, and the
    // captions; CLC mode 7 reads the tension store.
    void RestoreTensionFactors();
    // Enabled states of "CLCType", "MinimumCrossRadius" and "TensionMode";
    // then ApplyClcMode.
    void UpdateClcDependencies();
    // "ManualCoupling" and "CouplingMode" from "CouplingCombo".
    void ApplyCouplingCombo();
    // Applies "Boundary1Planar" and "Boundary2Planar": boundary inputs,
    // captions, offset modes, boundary continuities and plane tools.
    void UpdatePlanarBoundaries();
    // The display switch of the two support inputs after a trim.
    void UpdateSupportHighlight(bool suppress);
    // Ends the interactive selection when the page has nothing left to
    // select (page 0 the edges and supports, page 5 the boundaries).
    void UpdateSelectionFocus(int page);
    // With a and b: the drag state back to 0; in every case an undo step.
    void FinishToolChange(bool a, bool b);
    // The offset controls after the selection check.
    void UpdateOffsetControls(bool side1Complete, bool side2Complete, bool supportsOnly);
    // Snap object and visibility of "Support1Point" and "Support2Point".
    void UpdateSupportPoints();

    // ---- tool geometry ----
    // Places one curvature tool at the point; hands back its direction.
    void PlaceCurvatureSupport(const char16_t* curvatureName, const Krx3DPoint& point, Krx3DVector& direction,
                               double size);
    // Turns one curvature tool to the named angle, keeping point and size.
    void RotateCurvatureSupport(const char16_t* tensionName, const char16_t* angleName,
                                const char16_t* curvatureName);
    // Sizes the four tension tools and places the four curvature tools.
    void UpdateTensionTools();
    // Lays one boundary plane through the two tension tools of that end.
    void AlignBoundaryPlane(bool startEnd);
    // Lays both boundary planes through four corner records (A1, A2, E1, E2).
    void InitBoundaryPlanes(const std::vector<KrxToolData>& records, bool force);
    // The two closing tools at the coupling record's points, snapping to the
    // two chains.
    void PlaceClosingSupports(const HevKrRefPtr<HevKrTopObject>& support1, const HevKrRefPtr<HevKrTopObject>& support2,
                              const KrxCouplingData& record);
    // Every coupling element's tools snap to the two chains.
    void BindCouplingSupports(const HevKrRefPtr<HevKrTopObject>& support1,
                              const HevKrRefPtr<HevKrTopObject>& support2);
    // side 0 or 1, end 0 (A) or 1 (E), placement 1 align, 2 orthogonal,
    // 3 tangent: moves the start or end parameter of one side.
    void SnapSideParameter(int side, int end, int placement);
    // Constrained mode of the tension tools, angles and curvature tools.
    void UpdateCurvatureToolModes();
    // Snap objects of the four tension tools.
    void BindTensionSnaps(const HevKrRefPtr<HevKrTopObject>& chain1, const HevKrRefPtr<HevKrTopObject>& chain2);
    // Places the corner tools from four corner records (A1, A2, E1, E2).
    void PlaceCornerTools(const std::vector<KrxToolData>& records);

    // ---- change dispatch ----
    // "ApproxOrder" and "OrderToolSupport" enabled while "OrderDefMode" is
    // -1 or 0.
    void UpdateOrderControls();

    // ---- state ----
    bool GetEditFlag() const { return m_editFlag; }
    // Remembered tension (false) or curvature (true) factor of a corner.
    double GetRememberedFactor(bool curvature, int corner) const {
        return curvature ? m_rememberedCurvature[corner] : m_rememberedTension[corner];
    }
    double GetTensionToolSize(int corner) const { return m_tensionToolSize[corner]; }
    int GetSavedParametrisation() const { return m_savedParametrisation; }
    // side 1 or 2; which 0 the side's continuity, 1 and 2 its continuities
    // to boundary 1 and 2: the designer's value that the controller keeps
    // aside while it holds the side at point continuity for want of a
    // support (or a closed side); -1 while it holds none.
    int GetHeldValue(int side, int which) const { return m_held[side == 1 ? 0 : 1][which]; }
    bool AreToolsPlaced() const { return m_toolsPlaced; }
    // side 1 or 2.
    bool IsSideFilled(int side) const { return side == 1 ? m_side1Filled : m_side2Filled; }
    bool IsBaseTrimmed(int side) const { return side == 1 ? m_base1Trimmed : m_base2Trimmed; }
    void SetBaseTrimmed(int side, bool trimmed) { (side == 1 ? m_base1Trimmed : m_base2Trimmed) = trimmed; }
    bool IsResultKnown() const { return m_resultKnown; }
    bool IsSideLocked(int side) const { return side == 1 ? m_side1Locked : m_side2Locked; }
    void SetSideLocked(int side, bool locked) { (side == 1 ? m_side1Locked : m_side2Locked) = locked; }
    bool DoSideEndsDiffer(int side) const { return side == 1 ? m_side1EndsDiffer : m_side2EndsDiffer; }
    bool GetResultOutdatedCopy() const { return m_resultOutdatedCopy; }
    int GetNearestEnd() const { return m_nearestEnd; }
    // The blend operator the reactions work on; null until the set-up found
    // one.
    RynBlendOperator* GetBlendOperator() const { return m_operatorCell.Get(); }
    void SetBlendOperator(RynBlendOperator* blendOperator);
    HevKrParameterVariantControl* GetVariantControl() const { return m_variantControl.Get(); }
    const HevKrWString& GetTensionRadiusTextA() const { return m_tensionRadiusTextA; }
    const HevKrWString& GetTensionRadiusTextE() const { return m_tensionRadiusTextE; }
    const HevKrWString& GetTensionTextA() const { return m_tensionTextA; }
    const HevKrWString& GetTensionTextE() const { return m_tensionTextE; }
    const HevKrWString& GetEdgeText() const { return m_edgeText; }
    const HevKrWString& GetContinuityText() const { return m_continuityText; }

    // ---- group access by name (a name the group lacks is passed over) ----
    HevKrParUIValue* FindValue(const char16_t* name) const;
    HevKrParUISelInfo* FindInput(const char16_t* name) const;
    bool Has(const char16_t* name) const;
    bool GetBool(const char16_t* name) const;
    int GetInt(const char16_t* name) const;
    double GetDouble(const char16_t* name) const;
    void SetBool(const char16_t* name, bool value);
    void SetInt(const char16_t* name, int value);
    void SetDouble(const char16_t* name, double value);
    void SetWString(const char16_t* name, const HevKrWString& value);
    // Without forcing: only real changes are published.
    void SetEnabled(const char16_t* name, bool enabled);
    void SetVisible(const char16_t* name, bool visible);
    // Publishes the value's attribute changes, then its modification.
    void PublishValue(const char16_t* name);
    static bool Is(const HevKrParBase* parameter, const char16_t* name);
    // The selection input holds at least one object.
    bool HoldsObjects(const char16_t* input) const;
    // The topology object of the input's first item; empty without one.
    HevKrRefPtr<HevKrTopObject> TopObjectOf(const char16_t* input) const;

private:
    void BuildGroup(HevKrParList* operatorList);
    void SetUpSelectionInputs();
    void SetRangesAndAttributes();
    // The dialog's copy of the operator's coupling array, whose prototype
    // and elements hold dialog values (the support points with topology
    // attributes).
    void LinkCouplingArray(HevKrParArray* source);
    // The value follows the global option of that name.
    void BindOption(const char16_t* name, const char16_t* option);
    // Minimum, maximum and step; NaN leaves one as it is.
    void SetLimits(const char16_t* name, double minimum, double maximum, double step);
    void SetStorage(const char16_t* name, int flags);

    // ---- reactions, run by OnParameterChanged in its order ----
    void ReactUndoRedoToggle(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactPageFocus(HevKrParBase* parameter);
    void ReactPlanarBoundaries(HevKrParBase* parameter);
    void ReactSegmentation(HevKrParBase* parameter);
    void ReactTensionAngleCurvature(HevKrParBase* parameter);
    void ReactClcAndTrim(HevKrParBase* parameter);
    void ReactOffsetsAndSupportPoints(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactInputs(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactCouplingModeAndTensionDrags(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactCouplingTools(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactCouplingCombo(bool modified, HevKrParBase* parameter, ChangeFlags& flags);
    void ReactBlendPositions(bool modified, HevKrParBase* parameter, ChangeFlags& flags);
    void ReactLinksTolerancesContinuityTools(HevKrParBase* parameter);
    void ReactContinuityConsequences(bool modified, HevKrParBase* parameter, ChangeFlags& flags);
    void ReactOvercrowningAndContinuities(HevKrParBase* parameter);
    void ReactCommandState(HevKrParBase* parameter);
    void ReactBoundaryOffsetMode(HevKrParBase* parameter);
    void ReactOvercrowningChecked(HevKrParBase* parameter);
    void ReactDependencyUpdate(HevKrParBase* parameter);
    // Parts of the reactions above, each in the file of its subject.
    void ReactTensionToolDrag(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactContinuityTool(HevKrParBase* parameter);
    void ReactCurvatureToolSwitch(HevKrParBase* parameter);
    void UpdateToolVisibilityForChains();
    void ReactBoundaryInput(HevKrParBase* parameter, ChangeFlags& flags);
    void ReactBoundaryContinuities(HevKrParBase* parameter);
    void ReactBoundaryLinks(HevKrParBase* parameter);
    // The "CouplingParArray" element a coupling tool of that code edited:
    // the first with a changed value for the tools that name an element,
    // else (and for the others) the middle one; 0 for an empty array.
    int EditedCouplingIndex(int code);
    // side 0 or 1: the side's A and E tension tools to the point, their
    // curvature tools beside them.
    void MoveCornerToolsToClosing(int side, const Krx3DPoint& point);
    // side 0 or 1: its boundary continuities 0, and its continuity too.
    void ZeroSideContinuity(int side, bool withContinuity);
    // side 0 or 1: as ZeroSideContinuity for a side that lacks its support
    // (or is closed), the designer's values kept aside the first time.
    void HoldSideAtPoint(int side, bool withContinuity);
    // side 0 or 1: the kept values back, once the side has its support.
    void ReleaseHeldSide(int side);
    // side 0 or 1: the designer set one of the side's values himself.
    void ForgetHeldSide(int side);
    // The reactions' tests call them one by one.
    friend class RynUIBlendCtrlReactionsProbe;
    // The tool recompute (asks the operator for the corner records).
    void RecomputeTools(bool modified, HevKrParBase* parameter, ChangeFlags& flags);
    // The refresh after every modification and at initialisation.
    void FinalRefresh(HevKrParBase* parameter);

    // Corner order A1, A2, E1, E2 in every array.
    double m_rememberedTension[4] = {1.0, 1.0, 1.0, 1.0};
    double m_rememberedCurvature[4] = {1.0, 1.0, 1.0, 1.0};
    double m_tensionToolSize[4] = {0.0, 0.0, 0.0, 0.0};
    int m_savedParametrisation = -1;
    // The designer's continuity and boundary continuities of a side held at
    // point continuity ([side][which] as GetHeldValue, -1 none): given back
    // when the side gets its support, and what the settings keep as the
    // designer's choice.
    int m_held[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    bool m_toolsPlaced = false;
    bool m_side1Filled = true;
    bool m_side2Filled = true;
    bool m_base1Trimmed = false;
    bool m_base2Trimmed = false;
    bool m_resultKnown = false;
    bool m_side1Locked = false;
    bool m_side2Locked = false;
    bool m_side1EndsDiffer = false;
    bool m_side2EndsDiffer = false;
    bool m_resultOutdatedCopy = false;
    int m_nearestEnd = -1;
    // A tool recompute is running (its own publications come back as
    // dependency updates and must not start another).
    bool m_recomputing = false;
    // The values looked up once: tension factors, curvature factors,
    // tension tools and angles (A1, A2, E1, E2 each), the two support
    // points, the two extend switches and the two extend values.
    HevKrRefPtr<HevKrParUIValue> m_tensionFactor[4];
    HevKrRefPtr<HevKrParUIValue> m_curvatureFactor[4];
    HevKrRefPtr<HevKrParUIValue> m_tensionSupport[4];
    HevKrRefPtr<HevKrParUIValue> m_angle[4];
    HevKrRefPtr<HevKrParUIValue> m_supportPoint[2];
    HevKrRefPtr<HevKrParUIValue> m_edgeExtend[2];
    HevKrRefPtr<HevKrParUIValue> m_edgeExtendValue[2];
    HevKrRefPtr<RynBlendOperator> m_operatorCell;
    HevKrWString m_tensionRadiusTextA;
    HevKrWString m_tensionRadiusTextE;
    HevKrWString m_tensionTextA;
    HevKrWString m_tensionTextE;
    HevKrWString m_edgeText;
    HevKrWString m_continuityText;
    HevKrRefPtr<HevKrParameterVariantControl> m_variantControl;
    bool m_editFlag;
};
