/*
 * Runs the curve offset command and builds the dialog definition it drives. The command's
 * constructor installs an operator, keeps the edited definition if the helper reports it as taken
 * over, then opens the dialog. The dialog's constructor works in a fixed order: controller,
 * window, settings, tools, and FinishSetup last. Its tools hang in the dialog's element list and
 * are also held in m_tools, so GetTool can reach them by index.
 */
#include "interaction/dialogs/RynCrvOffsetCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUICrvOffsetCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

namespace {
constexpr const char* kCoDialogName = "ZorCrvOffset";
constexpr const char* kCoMessageTable = "ZorCrvOffsetDlgWnd";
// Must match the names used to look the feature up: it goes to the operator helper and comes back
// from GetFeatureTypeNames.
constexpr const char16_t* kCoFeatureType = u"RynXCrvOffset";
}  // namespace

RynCrvOffsetCmd::RynCrvOffsetCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynXCrvOffset"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // When the helper answers false, m_editedDefinition is left untouched, yet the dialog below
    // still receives the edited definition.
    if (RynInstallFeatureOperator(*this, edited, kCoFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynCrvOffsetDlg>(*this, edited, kCoDialogName, kCoMessageTable, factory);
}

RynCrvOffsetCmd::~RynCrvOffsetCmd() = default;

bool RynCrvOffsetCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kCoFeatureType);
    messageKey = "HevKrCrvOffset";
    return true;
}

RynCrvOffsetDlg::RynCrvOffsetDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                 HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                 const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUICrvOffsetCtrl>(*this, listCell, messageTable);
    // The answer says whether a Qt dialog stands behind the definition; the tools below are made
    // either way.
    m_hasQtDialog =
        RynPresentFeatureDialog(*this, factory, messageTable, "CrvOffset.svg", "CmdDlgOffsetCurve", 0x67);
    LoadSettings();
    // ---- the dialog's own tools, before the elements are connected ----
    m_geoSelection.Reset();
    // Bound to the element list but kept in its own member, not in m_tools, so GetTool does not
    // return it.
    m_geoSelection = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(GetElements(), HevKrWString(u"InputDirection"), 0, true);
    const HevKrString table(messageTable.c_str());
    // One row for each selection tool: its element name, the operator input it fills and the key
    // of its text in the message table.
    const struct {
        const char* name;
        const char16_t* input;
        const char* label;
    } selections[4] = {{"SelectionCurve", u"InputCurve", "SelectionCurveTool"},
                       {"SelectionSupport", u"Support", "SelectionSupportTool"},
                       {"SelectionPoint1", u"ReferencePoint1", "SelectionPoint1Tool"},
                       {"SelectionPoint2", u"ReferencePoint2", "SelectionPoint2Tool"}};
    // Runs on through both loops: the selections take cells 0 to 3 and the offsets 4 and 5. The
    // rows of the two tables together must not exceed kToolCount, because the writes are not
    // checked.
    int cell = 0;
    for (const auto& row : selections) {
        auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(row.name), HevKrWString(row.input));
        tool->SetTexts(table, HevKrString(row.label));
        GetElements()->AddChild(tool.Get());
        m_tools[cell++] = tool;
    }
    // One row for each end of the interval: the offset's value and the position of its handle.
    // Swapping the two names in a row would bind the handle to the wrong value.
    const struct {
        const char* name;
        const char16_t* value;
        const char16_t* position;
    } offsets[2] = {{"OffsetTool1", u"OffsetValue1", u"OffsetPos1Tool"},
                    {"OffsetTool2", u"OffsetValue2", u"OffsetPos2Tool"}};
    for (const auto& row : offsets) {
        // Both invert handles switch the one side value.
        auto tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString(row.name), HevKrWString(row.value),
                                                       HevKrWString(row.position), HevKrWString(u"OtherSide"), 0, true,
                                                       false, false, true, true);
        GetElements()->AddChild(tool.Get());
        m_tools[cell++] = tool;
    }
    // Comes after the last AddChild, so that the element list is complete when the setup is
    // closed.
    FinishSetup();
}

RynCrvOffsetDlg::~RynCrvOffsetDlg() {
    // Explicit, because the members' own destruction runs against the order of declaration and
    // would release m_tools before m_geoSelection.
    m_geoSelection.Reset();
    for (int i = kToolCount - 1; i >= 0; --i) m_tools[i].Reset();
}

RynUICrvOffsetCtrl* RynCrvOffsetDlg::GetCrvOffsetController() const {
    // Null when no controller is set or when it is of another class.
    return dynamic_cast<RynUICrvOffsetCtrl*>(GetController());
}

HevKrUIBase* RynCrvOffsetDlg::GetTool(int index) const {
    // An index outside 0 to 5, such as -1 or 6, gives null instead of reading past the array.
    return index >= 0 && index < kToolCount ? m_tools[index].Get() : nullptr;
}
