// The build operator of every analysis and manager tool. Instead of building
// one result object it keeps one analysis result (HevKrAnalysisResult) per
// analysed object and lets the results follow the document: results are
// created for added objects, updated for replaced ones, dropped for deleted
// ones and shown or hidden with their objects.
//
// It carries the analysis's visibility (bool parameter "FeatureVisible"),
// its colour (the parameter named by GetColorParameterName with "IndColor"),
// the symmetry plane and mode of the mirrored display, and two events that
// tell its owner (the analysis definition) about colour and visibility
// changes. The concrete analyses fill the hooks this class leaves empty:
// CreateParameterList, CreateResult, UpdateResult, UpdateDisplay, ...
//
// User-interface thread only.
#pragma once

#include "framework/HevKrColor.h"
#include "framework/HevKrEvent.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/features/HevKrBuildOperator.h"

#include <cstdint>
#include <vector>

class HevKrChangeAttributeEvent;
class HevKrChangeObjectsEvent;
class HevKrLayerEvent;
class HevKrBRepAccess;
class CRhinoObject;

class HevKrAnalysisOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(HevKrAnalysisOperator, HevKrBuildOperator)

    // The colour of the analysis changed.
    HEVKR_DECLARE_PLAIN_EVENT_NAMED(ColorChangeEvent, HevKrEvent, "HevKrAnalysisOperator::ColorChangeEvent")
    // The visibility of the analysis changed.
    HEVKR_DECLARE_PLAIN_EVENT_NAMED(VisibleChangeEvent, HevKrEvent, "HevKrAnalysisOperator::VisibleChangeEvent")

    using ResultRef = HevKrRefPtr<HevKrAnalysisResult>;
    using ResultList = std::vector<ResultRef>;

    // Accepts visibility records (kind 4): the results follow the objects'
    // visibility.
    HevKrAnalysisOperator();
    ~HevKrAnalysisOperator() override;

    // ---- overrides of the build operator

    // Forwards unchanged to ComputeResults.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    // With all objects of a kind: true as soon as a record's old or new
    // object has the object kind; otherwise the base behaviour.
    bool IsListAffected(const HevKrParList* list, const HevKrModificationList& records) override;
    // With all objects of a kind, also every record whose old or new object
    // has the object kind is appended (once) to applied; true when the base
    // answers true or something was appended.
    bool ApplyListModificationInfo(HevKrParList* list, const HevKrModificationList& records,
                                   HevKrModificationList* applied) override;
    // ApplyListModificationInfo on the operator's own list.
    bool ApplyModificationInfoToInputs(const HevKrModificationList& records, HevKrModificationList* applied) override;
    // The base's handling, and an item that a deletion takes out of an
    // input is kept aside: when its object comes back (an undo of the
    // deletion, a redo of the command that made it) the item is put back
    // where it was, so that the analysis covers the object again and keeps
    // it in the stored model.
    bool ApplyModificationInfo(HevKrFeatureInput* input, const HevKrModificationList& records,
                               HevKrModificationList* applied) override;
    // Whether items came back into the inputs since last asked (the
    // analysis is then computed again as a whole); clears the mark.
    bool TakeInputsRestored() {
        const bool restored = m_inputsRestored;
        m_inputsRestored = false;
        return restored;
    }

    // ---- operations of the analyses

    // Base part of a computation (subclasses call it first): publishes
    // VisibleChangeEvent when "FeatureVisible" changed since last seen;
    // 0 when visible, else the results are cleared and 1.
    virtual int ComputeResults(int mode);
    // Lets the results follow the records (added, deleted, replaced,
    // visibility), then UpdateDisplay; answers 0.
    virtual int ApplyChanges(int mode, const HevKrModificationList& records);
    // Empties the results.
    virtual void ClearResults();
    // Whether the analysis applies to the object; here: the all-objects-of-
    // a-kind flag (subclasses also accept the objects of their inputs).
    virtual bool AcceptsObject(const HevKrFeatureInfo* object);
    // Empty; subclasses read their "InputAll" parameter into the
    // all-objects-of-a-kind flag.
    virtual void UpdateInputMode();
    // Whether the records of the event concern the inputs (IsListAffected on
    // the own list).
    virtual bool TouchesInputs(const HevKrChangeAttributeEvent& event);
    // A layer's visibility changed: with all objects of a kind, the results
    // of the layer's objects follow it.
    virtual void OnLayerEvent(const HevKrLayerEvent& event);
    virtual bool TouchesInputs(const HevKrChangeObjectsEvent& event);
    // The name of the colour parameter; empty here.
    virtual HevKrWString GetColorParameterName();
    // The visibility of the object's result; the given one here.
    virtual bool GetResultVisibility(const HevKrFeatureInfo* object, bool visible);
    // Called after the results changed; empty here.
    virtual void UpdateDisplay();
    // A new result for the object; null here.
    virtual ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject);
    // The result follows its replaced object; nothing here.
    virtual void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject);

    // ---- visibility and colour

    // The bool parameter "FeatureVisible"; true when the list has none.
    bool IsVisible() const;
    // Writes "FeatureVisible" and lets the list publish the change.
    void SetVisible(bool visible);
    // Components 0 to 2 of the colour parameter; black without one.
    HevKrColor GetColor();
    // With a colour parameter and "IndColor" in the list: writes the
    // components, sets "IndColor", lets the list publish, then UpdateDisplay.
    void SetColor(const HevKrColor& color);
    void PublishColorChange();

    // ---- symmetry

    void SetSymmetryMode(std::uint8_t mode) { m_symmetryMode = mode; }
    std::uint8_t GetSymmetryMode() const { return m_symmetryMode; }
    void SetSymmetryPlane(const KrxMatPlane& plane);
    const KrxMatPlane& GetSymmetryPlane() const { return m_symmetryPlane; }

    // ---- results

    const ResultList& GetResults() const { return m_results; }
    void AddResult(const ResultRef& result);
    // The first result whose object has the object's runtime serial number
    // (bySecond false), else the first whose second object has it (bySecond
    // true); null when none.
    ResultRef FindResult(const HevKrFeatureInfo* object, bool& bySecond) const;
    // Every result matching as in FindResult, in list order; bySecond tells
    // how the last match matched.
    ResultList FindResults(const HevKrFeatureInfo* object, bool& bySecond) const;
    // Removes every result whose object or second object is the object (for
    // a whole object, also a component of it).
    void RemoveResultsOf(const HevKrFeatureInfo* object);
    // A reference to the object; with the component index of the result's
    // stored object (second object when second is set) when their component
    // numbers differ.
    HevKrRefPtr<HevKrFeatureInfo> MakeResultReference(const HevKrAnalysisResult* result,
                                                      const HevKrFeatureInfo* object, bool second) const;
    // The object is visible, or it is the result of a join or curve-join
    // feature one of whose inputs is visible.
    static bool IsVisibleOrJoinInputVisible(const HevKrFeatureInfo* object);

    // ---- flags of the all-objects-of-a-kind mode

    bool IsAllObjectsOfKind() const { return m_allObjectsOfKind; }
    void SetAllObjectsOfKind(bool on) { m_allObjectsOfKind = on; }
    bool IsAcceptReplacements() const { return m_acceptReplacements; }
    void SetAcceptReplacements(bool on) { m_acceptReplacements = on; }
    // 0 point, 1 curve, 2 surface-like; -1 any.
    int GetObjectKind() const { return m_objectKind; }
    void SetObjectKind(int kind) { m_objectKind = kind; }
    // Whether the object exists and is of the object kind (any kind for -1).
    bool HasObjectKind(const HevKrFeatureInfo* object) const;

private:
    bool RecordHasObjectKind(const HevKrModificationInfo& record) const;

    ResultList m_results;
    bool m_allObjectsOfKind = false;
    bool m_acceptReplacements = false;
    int m_objectKind = -1;
    bool m_visible = true;
    std::uint8_t m_symmetryMode = 0;
    KrxMatPlane m_symmetryPlane;
    // Set while the base walks nested lists, so that the kind records are
    // appended once per call.
    bool m_inNestedApply = false;
    // Items taken out of an input by the deletion of their object, with
    // the input's name and their place in it.
    struct DeletedItem {
        HevKrWString input;
        int index = 0;
        HevKrRefPtr<HevKrBRepAccess> item;
        const CRhinoObject* object = nullptr;
    };
    std::vector<DeletedItem> m_deletedItems;
    bool m_inputsRestored = false;
};
