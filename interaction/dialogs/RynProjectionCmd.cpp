/*
 * Opens the projection dialog on an installed operator and gives it three sets of selection tools:
 * for the direction, the curves and the supports. The dialog attaches its controller, presents the
 * window and loads settings before it makes the tools, and finishes setup once they exist. It
 * keeps its own reference to each, which its getters expose and its destructor gives up.
 */
#include "interaction/dialogs/RynProjectionCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIProjectionCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

namespace {
constexpr const char* kPjDialogName = "ZorProjection";
constexpr const char* kPjMessageTable = "ZorProjectionDlgWnd";
constexpr const char16_t* kPjFeatureType = u"HevKrXProjection";
}  // namespace

RynProjectionCmd::RynProjectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynProjection"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // m_editedDefinition is set only if the install succeeds, so a failed takeover does not leave
    // the command tied to the feature.
    if (RynInstallFeatureOperator(*this, edited, kPjFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynProjectionDlg>(*this, edited, kPjDialogName, kPjMessageTable, factory);
}

RynProjectionCmd::~RynProjectionCmd() = default;

bool RynProjectionCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kPjFeatureType);
    messageKey = "HevKrProjection";
    return true;
}

RynProjectionDlg::RynProjectionDlg(const std::string& name, const std::string& messageTable,
                                   const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                   const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIProjectionCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Projection.svg", "CmdDlgProjection", 0x67);
    LoadSettings();
    // ---- the dialog's own tools, before the elements are connected ----
    m_geoSelection.Reset();
    // This pair receives the element container in its constructor and, unlike the two tools below,
    // is not passed to AddChild here.
    m_geoSelection = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(GetElements(), HevKrWString(u"Direction"), 0, true);
    const HevKrString table(messageTable.c_str());
    m_curveTool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectCurve"), HevKrWString(u"InputCurve"));
    m_curveTool->SetTexts(table, HevKrString("InputFrame.SelectCurve"));
    // The result is not tested, so m_curveTool stays set whether or not the container accepts the
    // tool; the support tool is treated alike.
    GetElements()->AddChild(m_curveTool.Get());
    m_supportTool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectSurface"), HevKrWString(u"Support"));
    m_supportTool->SetTexts(table, HevKrString("InputFrame.SelectSurface"));
    GetElements()->AddChild(m_supportTool.Get());
    FinishSetup();
}

RynProjectionDlg::~RynProjectionDlg() {
    // Same order as the members' own destruction would give, since they are declared curve,
    // support, geometry pair and C++ destroys them in reverse. Reordering the declarations would
    // not change this sequence.
    m_geoSelection.Reset();
    m_supportTool.Reset();
    m_curveTool.Reset();
}

RynUIProjectionCtrl* RynProjectionDlg::GetProjectionController() const {
    // Null when the controller is missing or of another kind, so callers need to check it.
    return dynamic_cast<RynUIProjectionCtrl*>(GetController());
}
