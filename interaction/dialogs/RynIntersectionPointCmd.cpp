/*
 * Starts an intersection point edit or creation in one go: constructing the command installs an
 * operator, then opens the dialog on that operator's parameters. The dialog's constructor in turn
 * attaches its controller, presents itself through the factory, and builds its 3D tools from one
 * static table of rows. The order of those rows is shared state in effect, since callers fetch a
 * tool by its row number.
 */
#include "interaction/dialogs/RynIntersectionPointCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIIntersectionPointCtrl.h"
#include "interaction/dialogs/RynDialogTools.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kIntersectionPointDialogName = "ZorIntersectionPoint";
constexpr const char* kIntersectionPointMessageTable = "ZorIntersectionPointDlgWnd";
constexpr const char16_t* kIntersectionPointFeatureType = u"HevKrIntersectionPoint";
}  // namespace

RynIntersectionPointCmd::RynIntersectionPointCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynIntersectionPoint"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The edited definition is stored in the command just when the helper reports true; the dialog
    // call below gets `edited` either way.
    if (RynInstallFeatureOperator(*this, edited, kIntersectionPointFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynIntersectionPointDlg>(*this, edited, kIntersectionPointDialogName,
                                                  kIntersectionPointMessageTable, factory);
}

RynIntersectionPointCmd::~RynIntersectionPointCmd() = default;

bool RynIntersectionPointCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kIntersectionPointFeatureType);
    messageKey = "HevKrIntersectionPoint";
    return true;
}

// ---------------------------------------------------------------- dialog

const std::vector<RynBuilderElement>& RynIntersectionPointDlg::GetBuilderElements() {
    // Built once, on the first call. The row number is the index for GetTool: 0 and 1 are the
    // inversion tools, 2 the curve, 3 the reference, so a row put in between shifts the later
    // ones.
    static const std::vector<RynBuilderElement> rows = {
        {"HevKrUI3DActionTool", "InversionTool1", {u"Invert1", u"Offset1"},
         "arrow shown; size 10.0; highlighted; options 0, 1, 10.0, 1"},
        {"HevKrUI3DActionTool", "InversionTool2", {u"Invert2", u"Offset2"},
         "arrow shown; size 10.0; highlighted; options 0, 1, 10.0, 1"},
        {"HevKrUI3DSelectionTool", "SelectionCurve", {u"Curve"}, "label SelectionCurve"},
        {"HevKrUI3DSelectionTool", "SelectionReference", {u"Reference"}, "label SelectionReference"},
    };
    return rows;
}

RynIntersectionPointDlg::RynIntersectionPointDlg(const std::string& name, const std::string& messageTable,
                                                 const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                                 bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                                 HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIIntersectionPointCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "IntersectionPoint.svg",
                                            "CmdDlgIntersectionPoint", 0x67);
    // The tools join the dialog's elements before the settings are loaded and the setup is
    // finished.
    m_tools = RynMakeDialogTools(*GetElements(), GetBuilderElements(), messageTable);
    LoadSettings();
    FinishSetup();
}

// A vector's own destructor promises no element order, hence the loop from the back: the reference
// tool goes first, InversionTool1 last.
RynIntersectionPointDlg::~RynIntersectionPointDlg() {
    // Released in the reverse order of their making.
    while (!m_tools.empty()) m_tools.pop_back();
}

RynUIIntersectionPointCtrl* RynIntersectionPointDlg::GetIntersectionPointController() const {
    return dynamic_cast<RynUIIntersectionPointCtrl*>(GetController());
}

// The sign is tested before the cast, as -1 would turn into a huge size_t. With four tools, index
// 3 gives the reference tool and 4 gives null. The dialog keeps its reference; the caller gets a
// plain pointer.
HevKrUIBase* RynIntersectionPointDlg::GetTool(int index) const {
    return index >= 0 && index < static_cast<int>(m_tools.size()) ? m_tools[static_cast<size_t>(index)].Get() : nullptr;
}
