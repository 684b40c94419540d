// The operator behind the display-lists dialog. It builds nothing: it
// declares the dialog's parameters ("ZorDisplayLists") and carries out the
// dialog's actions on the display-list manager, which owns the lists, and on
// the host's active view, whose camera a list can store and restore.
//
// Rows ("ExplicitObject", "WorkingObject") index the entry cache that
// GetListEntries fills; a row outside it designates list id 0, on which
// every manager operation finds nothing and changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrString.h"
#include "model/document/HevKrViewOperator.h"
#include "model/features/HevKrBuildOperator.h"

class CRhinoView;
class HevKrFeatureInfo;

class RynDisplayListsOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynDisplayListsOperator, HevKrBuildOperator)

    // One row of the dialog's table, as the manager had it at the last
    // refreshing GetListEntries.
    struct Entry {
        int id = 0;
        HevKrWString name;
        bool visible = false;
        bool active = false;
    };

    // Registers the template once.
    RynDisplayListsOperator();
    ~RynDisplayListsOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing: 0.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // ---- rows
    int GetExplicitListId() const;
    int GetWorkingListId() const;

    // ---- services of the dialog controller

    // With refresh the cache is reloaded from the manager. An empty cache
    // answers -1 and leaves both outputs as they were; otherwise they are
    // resized to the cache and filled, and the last active row is answered
    // (-1 when none).
    int GetListEntries(std::vector<HevKrWString>& names, std::vector<std::uint8_t>& visible, bool refresh);
    int GetActiveListIndex() const;
    // A new list "List.n" holding the document's state, made the only active
    // (and a visible) one, with the active view's camera stored; true when
    // created.
    bool CreateList();
    bool DeleteExplicitList();
    bool RenameExplicitList(const HevKrWString& name);
    // The explicit list records the document's state and the active view's
    // camera again; false when there is no such list.
    bool UpdateExplicitList();
    // Every visible object of the document goes into the explicit list.
    bool AddAllObjectsToExplicitList();
    void CopySelectionToList();
    void MoveSelectionToList();
    bool SetExplicitListVisible(bool visible);
    bool SetWorkingListVisible(bool visible);
    // Applies the list's visibility to the document and, unless keepView,
    // restores its camera (RestoreListView).
    void ShowList(int id, bool keepView);
    // The list becomes the only visible and the active one, its camera
    // restored; whether any visible flag changed.
    bool ShowOnlyList(int id);
    // With the list visible, "AddView" on and a camera stored: the active
    // view takes that camera. Otherwise nothing.
    void RestoreListView(int id);
    bool IsExplicitListActive() const;
    bool GetListView(int id, HevKrViewCamera& camera) const;

    const std::vector<Entry>& GetEntryCache() const { return m_entries; }

    // ---- the active view's camera (shared with the named views)

    // The active host view; null when the host has none.
    static CRhinoView* ActiveView();
    // Gives the camera to the active view, which keeps its screen port, and
    // redraws the document. Refused whole (false, the view unchanged) without
    // an active view or when the camera cannot be applied.
    static bool ApplyCamera(const HevKrViewCamera& camera);
    // The active view's camera; false, with the record untouched, without an
    // active view.
    static bool CaptureCamera(HevKrViewCamera& camera);

    // The template's own parameters after the standard entries.
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

private:
    int RowId(const char16_t* rowName) const;
    void StoreActiveCamera(int id);
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> SelectedObjects(const char16_t* inputName) const;

    std::vector<Entry> m_entries;
};
