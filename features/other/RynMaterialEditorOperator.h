// The model behind the material editor: it declares the editor's values
// ("ZorMaterialEditor") and hands every action to the document's material
// manager, which keeps the current material and changes the document. It
// keeps a cache of the material names; positions in it are the material
// indices the other operations take. Its build does nothing.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "model/features/HevKrAnalysisOperator.h"

class RynMaterialEditorOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynMaterialEditorOperator, HevKrAnalysisOperator)

    RynMaterialEditorOperator();
    ~RynMaterialEditorOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    int Execute(int mode) override;
    HevKrWString GetFeatureType() const override;

    // With refresh, the cache is re-read first; names becomes its copy.
    void GetMaterialNames(std::vector<HevKrWString>& names, bool refresh);
    // The cache from the manager, "ExplicitObject" the current index and
    // "MaterialTableModification" inverted.
    void RefreshMaterialTable();
    // The manager's current index (0 made current when none is and there are
    // materials); -1 without materials.
    int GetCurrentMaterialIndex();
    // False, nothing changed, for an index outside the table.
    bool SetCurrentMaterial(int index);
    // Adds the file's material and makes it current. False, nothing changed,
    // without a host document.
    bool AddExternalMaterial(const HevKrWString& path);
    // The objects of "SelectMaterialReference" get the current material in
    // one undo record "Assign Material" (also for no object).
    void AssignToSelection();
    // Every object using the material of the first object of
    // "SelectMaterialReplaceReference" gets the current material.
    void ReplaceBySelection();
    // Removes the current material; its users fall back to the defaults.
    void DeleteCurrentMaterial();
    void GetMaterialFolder(HevKrWString& folder) const;
    void GetSearchFolders(std::vector<HevKrWString>& folders) const;

    const std::vector<HevKrWString>& GetNameCache() const { return m_names; }

private:
    std::vector<HevKrWString> m_names;
};
