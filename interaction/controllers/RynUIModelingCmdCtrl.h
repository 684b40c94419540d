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
#include "kernel/primitives/Krx3DPoint.h"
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
    // Without report and without Ctrl: the joins among the datums give way
    // to their pieces, which are shown while the join results are hidden.
    // Otherwise, with report, selected feature results and objects of
    // several faces or edges are refused ("FeatureSelected", once) and taken
    // out of the input.
    void ShowJoinPieces(HevKrParUISelInfo* input, bool report);
    // The control point of any net nearest to the view line through the
    // point: its distance (1.0e30 without control points, nearest then
    // untouched); with mark a surface point gets its "NurbsSrfFixSel" flag.
    double FindNearestControlPoint(const Krx3DPoint& point, Krx3DPoint& nearest, bool mark);
    // The mean of the marked points of the surfaces that mark at least two
    // (only the first of them without all); false, centre untouched, when
    // none counts.
    bool ComputeMarkedCentre(bool all, Krx3DPoint& centre);
    // Marks the control points inside the window of the two corners on the
    // plane (bounds included), or, when none is inside, the rows and
    // columns whose net segments cross the window's sides; without add
    // every other mark is cleared.
    void SelectControlPointsInRectangle(const Krx3DPoint& first, const Krx3DPoint& second, const KrxMatPlane& plane,
                                        bool add);
    // One smoothing tool per net (none while "DisplaySmoothTools" is 0).
    void RebuildSmoothingTools();
    // One split tool per surface net.
    void RebuildSplitTools();
    // The first element whose named value changed (the array's marks then
    // cleared); -1 without array or change.
    static int FindElementIndex(HevKrParArray* array, const HevKrWString& name);
    // Ends a running morphing (or any, with force).
    void StopMorphing(bool force);
    // The smoothing tools at the middle of their surface or curve; a single
    // net is processed at once.
    void PlaceSmoothingTools();
    // The split tools placed (at their surface's middle with centre) and
    // shown as "SplitToggle" asks; resetToggle first sets it to 0.
    void UpdateSplitTools(bool centre, bool resetToggle);
    // The reaction to a changed split or smoothing value of the dialog
    // ("SplitToggle", "SplitSwitchUV", "SplitPosition", "SplitAction",
    // "SplitGetCenter", "SelectSplitCenter", "SplitAssemble",
    // "SplitCreateCurve", "DisplaySmoothTools", "SmoothSingleAction"); false
    // for any other name.
    bool OnSplitOrSmoothingChanged(const HevKrWString& name, HevKrParBase* parameter);
    // The control nets shown, or only the morphing target's while a
    // morphing runs.
    void UpdateNetVisibility();
    // The coordinate mode chosen in the dialog into the tools' values.
    void ApplyCoordinateMode(int mode);
    // "MeshStatic", "MeshDiscrete" and the static direction from
    // "MeshTranslationMode".
    void ApplyTranslationMode();
    // "TransformationPlane" at the centre of the marked control points
    // (moved there with force or when it was hidden), hidden without marks.
    void UpdateTransformationPlaneTool(bool force);
    // "ScaleCenter" shown at the datums' middle in the scaling mode.
    void UpdateScaleCenterTool();
    // The reaction to a value the user or a tool changed, by its name.
    void OnValueChanged(const HevKrWString& name, HevKrParBase* parameter);
    // The reaction to a value asking its dependants to update.
    void OnDependencyUpdate(const HevKrWString& name);
    // The datums picked: the joins opened, a large selection confirmed, the
    // tools rebuilt.
    void OnDatumsSelected();
    // A patch through the picked points ("SelectedPoints").
    void OnPatchPointsSelected();
    // The mirror plane of the net from a construction plane or the axes.
    void OnSymmetryChanged();
    // A move of "TransformationPlane" by the drag state.
    void OnTransformationPlaneMoved();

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

    // ---- reactions to the match inputs and the match sets
public:
    // A change of the match surface input: refused objects dropped, the
    // reference asked for next, or, with two objects in one pick, the
    // second (the first with Ctrl) taken as the reference.
    void OnMatchSurfaceChanged();
    // A change of the match reference input; a construction plane becomes
    // a large hidden plane surface the set is matched onto.
    void OnMatchReferenceChanged();
    // The reaction to a match-set value or action changed by the user or a
    // tool; false when the name is none of them.
    bool OnMatchValueChanged(const HevKrWString& name);
    // The reaction to the match array or the end of a transaction announced
    // as a dependency update; false for any other name.
    bool OnMatchDependencyUpdate(const HevKrWString& name);
    // The result object standing for a picked construction plane; null
    // when none is held.
    HevKrFeatureInfo* GetPlaneReference() const { return m_pendingFreeform.Get(); }

private:
    // Both match inputs filled: the current set (a new one when repeating
    // or when there is none) takes them; false when they are not both
    // filled or name the same object.
    bool FinishMatchInputs();
    // Two objects picked together: two curves get the pick points of the
    // ends that face each other; one of them moves to the reference.
    void SplitMatchPick();
    // The reference item on a construction plane replaced by a plane body;
    // false when the item lies on no construction plane.
    bool TakeConstructionPlaneReference();
    // The current set matches onto a plane: plane matching and inside on,
    // "Direction" along the plane's normal.
    void SetPlaneMatchingOptions(const KrxMatPlane& plane);
};
