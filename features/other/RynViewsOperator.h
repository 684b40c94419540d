// The operator behind the named-views dialog. It builds nothing: it declares
// the dialog's parameters ("ZorViews") and carries out the dialog's actions
// on the view manager, which owns the named views and their cameras, and on
// the host's active view.
//
// Rows ("ExplicitObject", "WorkingObject") index the entry cache that
// GetViewNames fills; a row outside it designates view id 0, on which every
// manager operation finds nothing and answers false.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "model/document/HevKrViewOperator.h"
#include "model/features/HevKrBuildOperator.h"

class RynViewsOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynViewsOperator, HevKrBuildOperator)

    struct Entry {
        int id = 0;
        HevKrWString name;
        bool active = false;
    };

    // Registers the template once.
    RynViewsOperator();
    ~RynViewsOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing: 0.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    int GetExplicitViewId() const;
    int GetWorkingViewId() const;

    // With refresh the cache is reloaded from the manager; an empty cache
    // leaves the output as it was, otherwise it gets one name per view.
    void GetViewNames(std::vector<HevKrWString>& names, bool refresh);
    int GetActiveViewIndex() const;
    // A new view "View.n", made the only active one, with the active view's
    // camera; true when created.
    bool CreateView();
    // The view becomes the only active one (also without a camera); true
    // when its camera was given to the active host view.
    bool RestoreView(int id);
    // The explicit view stores the active host view's camera.
    void UpdateExplicitView();
    bool RenameExplicitView(const HevKrWString& name);
    bool DeleteExplicitView();
    bool IsExplicitViewActive() const;
    bool GetViewCamera(int id, HevKrViewCamera& camera) const;

    // As the display lists': the active host view's camera given and read.
    static bool ApplyCamera(const HevKrViewCamera& camera);
    static bool CaptureCamera(HevKrViewCamera& camera);

    const std::vector<Entry>& GetEntryCache() const { return m_entries; }

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

private:
    int RowId(const char16_t* rowName) const;

    std::vector<Entry> m_entries;
};
