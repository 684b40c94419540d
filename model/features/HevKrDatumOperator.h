// Datum operator: the build operator of commands that edit host objects
// directly (freeform datums) instead of building a parametric feature. It has
// no parameter template, builds only an empty body, and records which host
// objects the command created or changed, with their earlier topology, so
// that a cancelled command can be undone object by object by the feature
// representation. It also creates and deletes freeform objects under their
// own undo records.
//
// A new operator is enabled with datum state 0 and cannot execute until the
// command sets a non-zero state.
#pragma once

#include "model/features/HevKrBuildOperator.h"

#include <cstdint>
#include <utility>
#include <vector>

class HevKrFeatureInfo;
class HevKrModifiedDatum;
class HevKrTopObject;

class HevKrDatumOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(HevKrDatumOperator, HevKrBuildOperator)

    using DatumList = std::vector<HevKrRefPtr<HevKrModifiedDatum>>;

    HevKrDatumOperator();
    ~HevKrDatumOperator() override;
    HevKrDatumOperator(const HevKrDatumOperator&) = delete;
    HevKrDatumOperator& operator=(const HevKrDatumOperator&) = delete;

    // ---- build operator operations

    // No parameter template: the cell is emptied.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds an empty body as the current result: 0, or 3 when no body was
    // made. 0 without building while CanExecute answers false.
    int Execute(int mode) override;
    // Nothing to rebuild from a recovered transaction: 0.
    int ExecuteInMode2() override;
    // A datum operator works on the objects themselves: nothing is required.
    bool HasRequiredInputs() override;
    bool IsDatum() const override;
    // Enabled and a non-zero datum state.
    bool CanExecute() override;
    // Saves the topology as a new host object under the undo record "Create
    // Freeform", records it as an added datum and answers its reference
    // (null when the save failed).
    HevKrRefPtr<HevKrFeatureInfo> CreateFreeform(const HevKrRefPtr<HevKrTopObject>& topology);
    // The build operator's form: a datum operator always saves under its own
    // undo record and records the new object, whatever withoutUndo says, so
    // that a cancelled command can delete it again.
    void CreateFreeform(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrRefPtr<HevKrTopObject>& object,
                        bool withoutUndo) override;

    // ---- datum operations

    // A non-zero answer skips the datum steps of a build in that mode.
    virtual int CheckBuildMode(int mode);
    // Stores the state; a non-zero state also enables the operator.
    virtual void SetDatumState(int state);
    // Clears the quick-analysis display of the current group; the flags do
    // not change what happens.
    virtual void UpdateQuickAnalysis(bool first, bool second);
    // Works out the new geometry of the objects the operator changes, before
    // GetModifiedDatums hands it out (the mode is the transaction's); 0. The
    // base changes nothing.
    virtual int ComputeDatums(int mode);
    // Appends the datums whose new geometry must be saved before a build;
    // none here.
    virtual void GetModifiedDatums(DatumList& out);
    // Hook for subclasses; does nothing.
    virtual void OnDatumHook();

    // Applies modification records: an added object (kind 1) with a new
    // reference becomes a datum without earlier topology; a replaced object
    // (kind 3) moves the datum that denotes the old object to the new one,
    // or becomes a new datum holding the old object's topology. Other
    // records are ignored.
    void RecordModifications(const HevKrModificationList& records);
    // The same, with the shapes the objects had before the changes were
    // saved: a replaced object no longer gives its topology, so the caller
    // that saved the change hands the earlier shape in.
    using ShapeList = std::vector<std::pair<HevKrRefPtr<HevKrFeatureInfo>, HevKrRefPtr<HevKrTopObject>>>;
    void RecordModifications(const HevKrModificationList& records, const ShapeList& earlierShapes);
    // Appends the datums in recording order (nothing when out is the
    // operator's own list).
    void GetFreeforms(DatumList& out) const;
    const DatumList& GetFreeforms() const { return m_modifiedDatums; }
    // Deletes the referenced object under the undo record "Delete Freeform";
    // answers whether the save succeeded.
    bool DeleteFreeform(const HevKrRefPtr<HevKrFeatureInfo>& reference);

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    std::int32_t GetDatumState() const { return m_datumState; }

private:
    bool m_enabled = true;
    std::int32_t m_datumState = 0;
    DatumList m_modifiedDatums;
};
