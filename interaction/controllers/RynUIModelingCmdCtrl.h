// The dialog controller of control-point modelling (mode 7) and matching
// (mode 8), the two commands that share the dialog definition
// "RynModelingCmdDlg". It gathers the control-point modelling operator's
// values into the group "RynModelingCmd", adds the values only the dialog
// needs (the control-net tool settings, the defaults of a new match set),
// prepares the selection inputs and the arrays that carry the 3D tools, and
// keeps the list of match sets: the elements of the dialog copy of
// "MatchingParArray", one per matching, the current one reached through the
// group by name.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrFeatureDefinition;
class HevKrFeatureInfo;
class HevKrGeoSelControl;
class HevKrParArray;
class HevKrParameterVariantControl;
class HevKrParUISelInfo;
class HevKrParUIValue;
class RynModelingCmdOperator;

class RynUIModelingCmdCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIModelingCmdCtrl, HevKrUIControl)

    // The modes the dialog definition passes.
    static constexpr int kModellingMode = 7;
    static constexpr int kMatchingMode = 8;

    // Builds the group over the operator's list; mode 7 or 8.
    RynUIModelingCmdCtrl(HevKrParList* operatorList, int modeCode);
    // Restores the join features first (see RestoreJoinFeatures).
    ~RynUIModelingCmdCtrl() override;

    // ---- construction and enabled states
    // Each value of the rule table enabled exactly when its condition holds.
    void UpdateEnabledStates();

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name the controller looks up in the group that comes from the
    // operator's list (directly or as a member of a match set).
    static const std::vector<const char16_t*>& GetLookedUpOperatorNames();
    // The sixteen members of a match set the controller reads and writes.
    const std::vector<HevKrWString>& GetMatchMemberNames() const { return m_matchMemberNames; }

    int GetModeCode() const { return m_modeCode; }
    bool IsMatchingMode() const { return m_modeCode == kMatchingMode; }
    const KrxMatPlane& GetTransformationStartPlane() const { return m_transformationStartPlane; }
    bool IsTransformationByShift() const { return m_transformationByShift; }
    bool IsRepeatArmed() const { return m_repeatArmed; }
    int GetCurrentMatchSet() const { return m_currentMatchSet; }
    int GetMatchNameCounter() const { return m_matchNameCounter; }
    HevKrParArray* GetMatchArray() const { return m_matchArray.Get(); }
    HevKrParUISelInfo* GetDatumInput() const { return m_datumInput.Get(); }
    HevKrParUISelInfo* GetPointInput() const { return m_pointInput.Get(); }
    HevKrParUISelInfo* GetRegionInput() const { return m_regionInput.Get(); }
    HevKrParUISelInfo* GetSplitCentreInput() const { return m_splitCentreInput.Get(); }
    HevKrParUISelInfo* GetMatchSurfaceInput() const { return m_matchSurfaceInput.Get(); }
    HevKrParUISelInfo* GetMatchReferenceInput() const { return m_matchReferenceInput.Get(); }
    HevKrParUIValue* GetScaleCentre() const { return m_scaleCentre.Get(); }
    HevKrGeoSelControl* GetDirectionControl() const { return m_directionControl.Get(); }
    HevKrParameterVariantControl* GetVariantControl() const { return m_variantControl.Get(); }
    // The operator the init event took over; null before.
    RynModelingCmdOperator* GetModelingOperator() const;

    // ---- match sets
    // Adds a set (from the defaults when it is the first, else copying the
    // previous set's options) and makes it current; continuity -1: none.
    void NewMatchSet(int continuity);
    // The prefix "MatchingNamePrefix" and the next number (1 for the first).
    HevKrWString MakeMatchSetName();
    // Removes set index; an index out of range removes nothing, also when
    // it is the only set.
    void DeleteMatchSet(int index);
    void ClearMatchSetInputs(int index);
    // The defaults of a new set into the current set.
    void ApplyMatchDefaults();
    // The set "ExplicitMatching" names becomes current (index 0 when it
    // names none), its values shown in the dialog.
    void SyncCurrentMatchSet();
    // A set for every pair of selected datums that touch and are not
    // matched yet.
    void FindImplicitMatchings();
    void FillDatumsFromMatchInputs(bool force);
    void EndRepeatToggle();
    void ResetDynamicFactors();
    void EndPlaneMatching();
    void StoreCurrentMatchInputs();
    void LoadCurrentMatchSet();
    void UpdateMatchEdgeIndex(HevKrParUISelInfo* input, const HevKrWString& edgeName);
    void UpdateMatchNameList();
    void RefreshMatchSets();
    void UpdatePartlyTools();
    void UpdateEdgeSupportTools();
    void UpdateDynamicMatchingTools();
    int GetMatchSetCount() const;
    void SetPendingFreeform(const HevKrRefPtr<HevKrFeatureInfo>& freeform);
    HevKrFeatureInfo* GetPendingFreeform() const { return m_pendingFreeform.Get(); }

    // ---- datums, control points, tool arrays and reactions
    void OnInitEvent() override;
    void OnResetEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    bool OnKeyPressed(int character, bool alt, bool ctrl) override;
    int GetKindCode() override;
    // Shows the join results again (and, with hidePieces, hides their
    // pieces), then empties the join feature list.
    void RestoreJoinFeatures(bool hidePieces);
    const std::vector<HevKrRefPtr<HevKrFeatureDefinition>>& GetJoinFeatures() const { return m_joinFeatures; }

protected:
    // The cell of the operator the init event fills.
    HevKrRefPtr<RynModelingCmdOperator>& OperatorCell() { return *m_operatorCell; }
    // The group's value, selection input or array of that name; null when
    // missing.
    HevKrParUIValue* FindValue(const char16_t* name) const;
    HevKrParUISelInfo* FindInput(const char16_t* name) const;
    // The element of the match array, null for an index out of range.
    HevKrParList* MatchSet(int index) const;

    std::unique_ptr<HevKrRefPtr<RynModelingCmdOperator>> m_operatorCell;
    int m_modeCode;
    KrxMatPlane m_transformationStartPlane;
    bool m_transformationByShift = false;
    int m_currentMatchSet = 0;
    int m_matchNameCounter = 0;
    bool m_repeatArmed = false;
    HevKrRefPtr<HevKrParUISelInfo> m_datumInput;
    HevKrRefPtr<HevKrParUISelInfo> m_pointInput;
    HevKrRefPtr<HevKrParUISelInfo> m_regionInput;
    HevKrRefPtr<HevKrParUISelInfo> m_splitCentreInput;
    HevKrRefPtr<HevKrParUIValue> m_scaleCentre;
    HevKrRefPtr<HevKrParUISelInfo> m_matchSurfaceInput;
    HevKrRefPtr<HevKrParUISelInfo> m_matchReferenceInput;
    HevKrRefPtr<HevKrParArray> m_matchArray;
    HevKrRefPtr<HevKrParUIValue> m_matchNameList;
    HevKrRefPtr<HevKrParUIValue> m_explicitMatching;
    HevKrRefPtr<HevKrParUIValue> m_matchCreationToggle;
    HevKrRefPtr<HevKrParUIValue> m_matchDeleteToggle;
    HevKrRefPtr<HevKrParUIValue> m_matchRepeatToggle;
    HevKrRefPtr<HevKrParUIValue> m_matchPartlyToolPos1;
    HevKrRefPtr<HevKrParUIValue> m_matchPartlyToolPos2;
    HevKrRefPtr<HevKrParUIValue> m_matchEdgeSupport1;
    HevKrRefPtr<HevKrParUIValue> m_matchEdgeSupport2;
    HevKrRefPtr<HevKrParUIValue> m_dynamicMatchingSupport1;
    HevKrRefPtr<HevKrParUIValue> m_dynamicMatchingSupport2;
    HevKrRefPtr<HevKrFeatureInfo> m_pendingFreeform;
    std::vector<HevKrWString> m_matchMemberNames;
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> m_joinFeatures;
    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
    HevKrRefPtr<HevKrParameterVariantControl> m_variantControl;

private:
    void BuildGroup(HevKrParList* operatorList);
    void CreateToolValues();
    void CreateMatchDefaults(HevKrParList* operatorList);
    void SetUpSelectionInputs();
    void StoreMatchValues();
};
