// The dialog controller of the profile sweep (group "RynProfile"): one or two
// profiles moved along a spine held by up to two guides and their supports,
// with a moving frame, profile rotations, couplings between the two profiles
// and profile tools along the spine. It links the operator's values into its
// group, adds the values that only the dialog needs, registers six selection
// inputs and keeps the values, the inputs and the operator consistent.
//
// The prescriptions of the four command modes ("CommandMode" 1 to 4; 0 is the
// free mode) are a constant table of five rows. The operator's services are
// called on the build operator when it is the profile operator; without it
// those steps are skipped and only the dialog values follow.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrGeoSelControl;
class HevKrTopObject;
class RynProfileOperator;

// One row of the mode table: what a command mode lets the user fill and the
// frame settings it prescribes.
struct HevKrProfileModeInfo {
    virtual ~HevKrProfileModeInfo() = default;
    bool spineReplacesFirstGuide = true;
    bool secondProfile = false;
    bool firstCurve = false;
    bool firstCurveSupport = false;
    bool secondGuide = false;
    bool secondGuideSupport = false;
    bool trim = true;
    int scalingType = 1;
    int uType = 4;
    int uStrength = 2;
    int vType = 0;
    int vStrength = 0;
    int wType = 4;
    int wStrength = 1;
};

class RynUIProfileModeTable : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(RynUIProfileModeTable, HevKrBaseUnknown)
    RynUIProfileModeTable();
    ~RynUIProfileModeTable() override;

    static constexpr int kRowCount = 5;
    // The row of a mode 0 to 4 into out; false (out untouched) for any other
    // index.
    bool GetRow(int index, HevKrProfileModeInfo& out) const;

private:
    std::vector<HevKrProfileModeInfo> m_rows;
};

class RynUIProfileCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIProfileCtrl, HevKrUIControl)

    explicit RynUIProfileCtrl(HevKrParList* operatorList);
    ~RynUIProfileCtrl() override;

    // ---- slot overrides ----
    bool ValidateSelection() override;
    void OnInitEvent() override;
    void OnActionEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The operator values linked, in link order, and the dialog-only values.
    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetDialogNames();
    // Every name the controller reaches on its group, with the kind it uses.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
    // The "CommandMode" a value is taken as: itself within 0 to 4, else 0
    // (the free mode), so the table is never indexed past its rows.
    static int NormalisedCommandMode(int mode);
    // The moving-frame type of a set of plane types and strengths, and the
    // types and strengths of a moving-frame type (any other type: "Both").
    static int MovingFrameTypeOf(int uType, int uStrength, int wType, int wStrength);
    static void FrameOfMovingFrameType(int type, int& uType, int& uStrength, int& wType, int& wStrength);
    // The angle from the reference plane's X axis to the plane's X axis, its
    // sign by the plane's normal.
    static double SignedPlaneAngle(const KrxMatPlane& plane, const KrxMatPlane& reference);

    const RynUIProfileModeTable& GetModeTable() const { return *m_modeTable; }
    bool IsCommandModeActive() const { return m_commandModeActive; }
    bool IsEndRotationInUse() const { return m_endRotationInUse; }
    bool AreRotationsCoupled() const { return m_rotationsCoupled; }
    double GetRotationDifference() const { return m_rotationDifference; }
    KrxMatPlane& StartReferencePlane() { return m_startReference; }
    KrxMatPlane& EndReferencePlane() { return m_endReference; }

    // ---- command modes ----
    void ApplyCommandMode(bool changed);
    void ApplyModeRow(const HevKrProfileModeInfo& row, bool clear);

    // ---- guides, spine and supports ----
    bool UpdateImplicitSupport(const char16_t* curve, const char16_t* support, bool plane);
    void ClearImplicitIfEmpty(const char16_t* support, bool plane);
    void UpdateSecondGuideAvailability();
    void CopyFirstGuideToSpine(bool changed);
    void CopyGuideSupportToSpine(bool changed);
    void TakeSpineIntoFirstGuide();
    void ConvertImplicitSpineGuide();
    void UpdateGuideContinuity();
    void UpdateSecondGuideContinuity();
    void RefreshSnapState(bool publish);

    // ---- moving frame, planes and rotations ----
    void DeriveMovingFrameType(bool changed);
    void ApplyMovingFrameType();
    void UpdateProfilePlanes(bool publish, bool start, bool end);
    void UpdateSpinePlanes();
    void RotationsFromSpinePlanes(bool start);
    void EnableEndRotation();
    void UpdateRotationEnables();
    void PlaceSpineMarkers();
    void UpdateSpineDependents(const char16_t* spine);
    void PlaceOrderMarkers();
    void UpdateOrderEnables(bool mark);
    void UpdateDependentEnables();
    void SyncTolerances();
    void RefreshPlaneValues();
    void RefreshOriginTypes(bool publish);

    // ---- couplings and profile tools ----
    void DeleteAllProfileTools(bool changed);
    int FindChangedToolIndex(const char16_t* name) const;
    void InsertProfileTool(int index);
    void BindToolPositions(bool placeOnSpine);
    void BindCouplingSupports(const HevKrRefPtr<HevKrTopObject>& start, const HevKrRefPtr<HevKrTopObject>& end);
    void DropManualCoupling();
    void UpdateCouplingEnables();
    void MarkToolStep();
    void SwitchManualCoupling(bool on);
    void HandleCouplingEdit(int code);
    // The coupling edit code of a value name (0 for none).
    static int CouplingEditCode(const HevKrWString& name);

    // Publishes an undo step at once unless the group applies every change
    // itself.
    virtual void MarkUndoStepNow(const char* key = "Apply");

protected:
    // The build operator when it is the profile operator; null otherwise.
    RynProfileOperator* ProfileOperator() const;
    // The modifier keys as the controller reads them.
    virtual bool IsCtrlKeyDown() const;
    virtual bool IsShiftKeyDown() const;

private:
    void BuildGroup(HevKrParList* operatorList);
    void RegisterInputs();
    HevKrParUIValue* Value(const char16_t* name) const;
    HevKrParUISelInfo* Input(const char16_t* name) const;
    bool Holds(const char16_t* input) const;
    HevKrRefPtr<HevKrTopObject> TopOf(const char16_t* input) const;
    bool GetBool(const char16_t* name) const;
    int GetInt(const char16_t* name) const;
    double GetDouble(const char16_t* name) const;
    void SetBool(const char16_t* name, bool value);
    void SetInt(const char16_t* name, int value);
    void SetDouble(const char16_t* name, double value);
    void Enable(const char16_t* name, bool enabled);
    void Show(const char16_t* name, bool visible);
    void EmptyInput(const char16_t* name);
    void RefreshCurves(bool profiles, bool guides);
    void UpdateSnapState(bool publish);
    void ClearArrayChanges(const char16_t* array);
    void TakeStep(const char16_t* plane, const char16_t* rotation);
    bool IsDragEnd() const { return GetChangeMode() == 3; }
    void UndoAtDragEnd();
    void UndoWhenComplete();
    // The change rules; false when the name has none (coupling edits follow
    // only then or after a rule that allows them).
    void Dispatch(bool f, HevKrParBase* p, bool& skipCouplingEdit);

    KrxMatPlane m_startReference;
    KrxMatPlane m_endReference;
    double m_rotationDifference = 0.0;
    bool m_endRotationInUse = false;
    bool m_rotationsCoupled = true;
    bool m_lastCtrlState = false;
    bool m_toolStepArmed = false;
    bool m_commandModeActive = false;
    bool m_spineReplacesFirstGuide = false;
    bool m_inInit = false;
    RynUIProfileModeTable* m_modeTable;
    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
};
