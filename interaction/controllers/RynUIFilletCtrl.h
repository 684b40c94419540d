// The dialog controller of both fillet commands (surface fillet, type 0;
// edge fillet, type 1). It gathers the fillet operator's parameters into the
// dialog group "RynFillet", adds the values only the dialog needs, registers
// the selection inputs and keeps values, ranges and enabled states consistent
// as the user changes them. It builds no geometry: the operator does.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class HevKrParArray;
class HevKrParameterVariantControl;
class RynFilletOperator;

class RynUIFilletCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIFilletCtrl, HevKrUIControl)

    // The operator's parameter list, 0 surface fillet or 1 edge fillet, and
    // whether the command edits an existing fillet (it then keeps its own
    // tolerances instead of the global ones).
    RynUIFilletCtrl(HevKrParList* operatorList, int filletType, bool editFlag);
    ~RynUIFilletCtrl() override;

    // A controller that creates a feature.
    int GetKindCode() override { return 4; }
    // idOrCode: a value's id, or -1 set-up, -2 Apply or Preview, -3 OK.
    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();

    // ---- what the reactions keep ----
    int GetFilletType() const { return m_filletType; }
    bool GetEditFlag() const { return m_editFlag; }
    // "Continuity" and "Continuity2" when last compared; -1 before.
    int GetPreviousContinuity(int side) const { return side == 0 ? m_previousContinuity[0] : m_previousContinuity[1]; }
    // "Radius", every tool's "FlangeToolLength" in array order, "Radius2",
    // as at the last snapshot.
    const std::vector<double>& GetRadiusList() const { return m_radiusList; }
    double GetMinimumRadius() const { return m_minimumRadius; }
    const HevKrWString& GetRadiusText() const { return m_radiusText; }
    const HevKrWString& GetLengthText() const { return m_lengthText; }
    HevKrParameterVariantControl* GetVariantControl() const { return m_variantControl.Get(); }
    bool IsResultSeen() const { return m_resultSeen; }
    bool ArePositionsKnown() const { return m_positionsKnown; }

    // Shifts every radius by the change of the one at index (0 "Radius",
    // then the tools, last "Radius2") from its snapshot value: the others
    // move by the same amount, none below the minimum radius. The snapshot
    // is taken again afterwards.
    void ShiftRadiiTogether(int changedIndex);
    // Reads the current radii into the radius list.
    void SnapshotRadii();
    // A pick that brought several objects into "Surface1" of the surface
    // fillet keeps the first there and moves the second into "Surface2"
    // when that is still empty.
    void SplitDoublePick();

    // Asks the operator for the six tool placements (side 1 and 2
    // inversion, begin, end, support 1 and 2) and places the tool values.
    void ComputeToolPositions(HevKrParBase* changed, bool initialised);
    // "DomainIndicator" follows the number of result domains.
    void UpdateDomainIndicator(bool present);

private:
    void BuildGroup(HevKrParList* operatorList);
    void ApplyInversion(HevKrParBase* changed);
    void ApplySpine(bool initialised, HevKrParBase* changed);
    // "Surface3" changed: its side arrow from the pick point and normal, and
    // the hold curves emptied.
    void ApplyThirdSurface();
    void ApplyToolArray(HevKrParBase* changed);
    void LinkToolArray(HevKrParArray* source);
    void Initialise();
    void ApplyRipRule();
    void RefreshRadiusText();
    void FollowTrimOptions();
    void FollowRepairOptions();
    void ApplyContinuityRules(HevKrParBase* changed);
    void ApplyFormRule();
    void ApplyEnabledStates(bool changed, bool initialised);
    void ApplyTrimRepairAndTolerances(bool changed, HevKrParBase* parameter);
    void ApplyFitting();
    bool Is(const HevKrParBase* parameter, const char16_t* name) const;
    bool HasTopObject(const char16_t* input) const;
    void SetEnabled(const char16_t* name, bool enabled);
    void SetVisible(const char16_t* name, bool visible);
    RynFilletOperator* FilletOperator() const;

    int m_previousContinuity[2] = {-1, -1};
    bool m_resultSeen = false;
    bool m_singleSpan = false;
    bool m_editFlag;
    std::vector<double> m_radiusList;
    double m_minimumRadius = 0.01;
    bool m_positionsKnown = false;
    bool m_noSeparateEnd = false;
    HevKrWString m_radiusText;
    HevKrWString m_lengthText;
    HevKrRefPtr<HevKrParameterVariantControl> m_variantControl;
    int m_filletType;
};
