// The dialog controller of the material editor: the document's render
// materials as a list with one current material (the selected row), and four
// actions: assign the current material to picked surfaces or meshes, replace
// a material everywhere it is used by the current one (the material of one
// picked object), delete the current material, and add a material from a
// material file chosen in a file dialog that previews each file. Assign and
// replace take two steps: the button starts the pick, the finished pick does
// the work, and the pick is emptied for the next time.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "interaction/controllers/RynUIManagerListSupport.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

class HevKrParUISelInfo;
class HevKrParUIValue;
class RynMaterialEditorOperator;

class RynUIMaterialEditorCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIMaterialEditorCtrl, HevKrUIControl)
    explicit RynUIMaterialEditorCtrl(HevKrParList* operatorList);
    ~RynUIMaterialEditorCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // The current material (the first when none is), the names re-read and
    // "ExplicitObject" on the current row.
    void RefreshMaterials();
    // The names into "MaterialNameList" (re-read from the document when
    // reload), "ExplicitObject" the current row, the table toggle flipped.
    void RefreshMaterialNames(bool reload);

    // The file dialog's preview of a material file: its thumbnail and a
    // small table of its name and factors. Only names ending in ".rmtl"
    // (lower case) get one.
    class IconService : public HevKrFilePreviewServiceInterface {
    public:
        ~IconService() override = default;
        void GetPreview(const HevKrWString& path, HevKrFilePreview& preview) override;
    };

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The values the controller reaches by name, with their kinds.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void addExtMaterial();
    // Starts the input's pick unless it holds objects already.
    void StartPick(HevKrParUISelInfo* input);
    // Ends the running pick and switches the views to draw object materials.
    void PrepareMaterialChange();
    RynMaterialEditorOperator* Operator() const;

    // The row actions are enabled exactly when a row is selected.
    void UpdateActionStates();

    // The name column is "MaterialNameList", the table toggle
    // "MaterialTableModification"; the actions are the operator's values.
    RynUIManagerListSupport m_list{{u"MaterialNameList", u"MaterialTableModification"}};
    HevKrRefPtr<HevKrParUIValue> m_icons;
    HevKrRefPtr<HevKrParUISelInfo> m_assignInput;
    HevKrRefPtr<HevKrParUISelInfo> m_replaceInput;
};
