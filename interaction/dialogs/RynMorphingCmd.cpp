/*
 * Runs the morphing command and builds its dialog. The command installs a build operator, opens
 * the dialog and later passes requests about its inputs on to that operator. It looks the operator
 * up anew for each request and answers false when there is none of the morphing class. The dialog
 * attaches its controller and presenter, loads the settings and then places four point tools and
 * four selection tools, each named after the attribute it uses.
 */
#include "interaction/dialogs/RynMorphingCmd.h"

#include "features/other/RynMorphingOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIMorphingCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "model/features/HevKrBuildOperator.h"

namespace {
constexpr const char* kMorphingDialogName = "ZorMorphing";
constexpr const char* kMorphingMessageTable = "ZorMorphingDlgWnd";
constexpr const char16_t* kMorphingFeatureType = u"HevKrMorphing";

RynMorphingOperator* MorphingOperatorOf(const HevKrCommand& command) {
    return dynamic_cast<RynMorphingOperator*>(command.GetBuildOperator());
}
}  // namespace

RynMorphingCmd::RynMorphingCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynMorphing"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The edited definition is remembered only when the operator could be installed for it. The
    // dialog is opened in either case, and after this step.
    if (RynInstallFeatureOperator(*this, edited, kMorphingFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynMorphingDlg>(*this, edited, kMorphingDialogName, kMorphingMessageTable, factory);
}

RynMorphingCmd::~RynMorphingCmd() = default;

bool RynMorphingCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kMorphingFeatureType);
    messageKey = "HevKrMorphing";
    return true;
}

bool RynMorphingCmd::RemovesInput() const {
    RynMorphingOperator* op = MorphingOperatorOf(*this);
    if (op == nullptr) return false;
    // The extra reference keeps the operator alive until the call returns, even if the command
    // lets go of it meanwhile.
    HevKrRefPtr<HevKrBuildOperator> held(op);
    return op->RemovesInput();
}

bool RynMorphingCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    RynMorphingOperator* op = MorphingOperatorOf(*this);
    if (op == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(op);
    // The lambda captures a plain pointer, so `held` must stay in scope until ReplaceInputsThrough
    // has returned.
    return ReplaceInputsThrough([op] { op->ReplaceInputObjects(); }, beginUndo, endUndo);
}

// ---------------------------------------------------------------- dialog

namespace {
const char16_t* const kMorphingPoints[4] = {u"GeoPoint1", u"GeoPoint2", u"GuidePoint1", u"GuidePoint2"};
const char16_t* const kMorphingSelections[4] = {u"AnaGeometry", u"RefGeometry", u"AnaGeoGuide", u"RefGeoGuide"};

// Cuts each character down to one byte, which is right for the plain ASCII names in the two tables
// above. Other text would be damaged: 0x0141 would become 0x41, the letter A.
HevKrString Narrow(const char16_t* text) {
    std::string narrow;
    for (const char16_t* c = text; *c != 0; ++c) narrow.push_back(static_cast<char>(*c));
    return HevKrString(narrow.c_str());
}
}  // namespace

RynMorphingDlg::RynMorphingDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIMorphingCtrl>(*this, listCell, messageTable);
    // OK, Cancel, Apply, the creation-mode switch and the remove-morphing
    // button.
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Morphing.svg", "CmdDlgMorphing", 0x67);
    LoadSettings();
    Build();
    FinishSetup();
}

// The table order is the index order of the getters: index 2 gives "GuidePoint1" as a point and
// "AnaGeoGuide" as a selection.
void RynMorphingDlg::Build() {
    for (int i = 0; i < 4; ++i) {
        m_points[i] = HevKrMakeRef<HevKrUI3DPosTool>(GetElements(), Narrow(kMorphingPoints[i]),
                                                     HevKrWString(kMorphingPoints[i]));
    }
    for (int i = 0; i < 4; ++i) {
        const HevKrString label = Narrow(kMorphingSelections[i]);
        m_selections[i] = HevKrMakeRef<HevKrUI3DSelectionTool>(label, HevKrWString(kMorphingSelections[i]));
        m_selections[i]->SetTexts(HevKrString("ZorMorphingDlgWnd"), label);
        // The selection tools take no parent when made, unlike the points, so they are attached
        // here.
        GetElements()->AddChild(m_selections[i].Get());
    }
}

// Releases in the reverse order of Build: selections before points, each from index 3 down.
RynMorphingDlg::~RynMorphingDlg() {
    for (int i = 3; i >= 0; --i) m_selections[i].Reset();
    for (int i = 3; i >= 0; --i) m_points[i].Reset();
}

RynUIMorphingCtrl* RynMorphingDlg::GetMorphingController() const {
    return dynamic_cast<RynUIMorphingCtrl*>(GetController());
}

// An index outside 0 to 3, such as -1 or 4, gives null instead of reading past the array.
HevKrUI3DPosTool* RynMorphingDlg::GetPointTool(int index) const {
    return index >= 0 && index < 4 ? m_points[index].Get() : nullptr;
}

HevKrUI3DSelectionTool* RynMorphingDlg::GetSelectionTool(int index) const {
    return index >= 0 && index < 4 ? m_selections[index].Get() : nullptr;
}
