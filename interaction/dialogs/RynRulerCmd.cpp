/*
 * Runs a viewport ruler as a command without a window. The command makes an operator and its
 * parameter list, then builds the dialog on that list; the dialog creates the controller and the
 * ruler tool and subscribes to the tool's two events. Hiding the ruler stores its axis type and
 * publishes a cancel, while the position event flips the flag for picking an origin. The parameter
 * "Ruler3DType" links the sessions: it is read into the tool at the start and written back on
 * hide.
 */
#include "interaction/dialogs/RynRulerCmd.h"

#include "features/other/RynRulerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIRulerCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString RrW(const char16_t* text) { return HevKrWString(text); }

constexpr const char* kRulerTable = "HevKrEditRulerTool";

}  // namespace

RynRulerCmd::RynRulerCmd() : HevKrAnalysisCommand(HevKrWString(u"RynRuler"), false) {
    // A new operator every time: nothing edited is taken over.
    auto op = HevKrMakeRef<RynRulerOperator>();
    SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    // Has to precede the dialog, whose constructor takes the list pointer out of this cell once.
    RynGiveNewParameterList(*op, ParameterListCell());
    SetTitleFromText(kRulerTable, "Command");
    DialogCell() = HevKrMakeRef<RynRulerDlg>(kRulerTable, kRulerTable, GetTitle(), &ParameterListCell(), IsEditMode());
    Connect();
}

RynRulerCmd::~RynRulerCmd() = default;

// Calls HevKrCommand directly, stepping over the analysis command's End, and passes the flag on
// unchanged.
void RynRulerCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynRulerDlg::RynRulerDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                         HevKrRefPtr<HevKrParList>* listCell, bool editMode)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIRulerCtrl>(operatorList);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    // No window: the ruler tool is the whole dialog.
    m_ruler = HevKrMakeRef<HevKrUI3DRulerTool>(GetElements(), HevKrString("RulerTool"), RrW(u"RulerToolParameter"));
    GetElements()->AddChild(m_ruler.Get());
    // A starting value only: ApplyStoredType below sets the mode again, to 0 or 1.
    m_ruler->SetCoorMode(1);
    m_ruler->SetPosition(Krx3DPoint(0, 0, 0));
    m_ruler->Show(true);
    Subscribe(m_ruler.Get(), HevKrUI3DRulerHideEvent(), &RynRulerDlg::OnRulerHide, 0);
    Subscribe(m_ruler.Get(), HevKrUI3DRulerPositionEvent(), &RynRulerDlg::OnRulerPosition, 0);
    ApplyStoredType();
    LoadSettings();
    // The type written by the last hide is what the user left the ruler in:
    // the ruler starts in it, not in the type the list had before loading.
    ApplyStoredType();
    FinishSetup();
}

RynRulerDlg::~RynRulerDlg() {
    // The ruler is unsubscribed before its reference is dropped, so a ruler still held elsewhere
    // is not left tied to a dialog that is going away.
    if (m_ruler) {
        Unsubscribe(m_ruler.Get());
    }
    m_ruler.Reset();
}

RynUIRulerCtrl* RynRulerDlg::GetRulerController() const { return dynamic_cast<RynUIRulerCtrl*>(GetController()); }

void RynRulerDlg::ApplyStoredType() {
    HevKrParUI* group = GetGroup();
    // A missing group or parameter counts as false and gives mode 0. The order of the tests keeps
    // GetBool from being called for a parameter the group lacks.
    const bool model = group != nullptr && group->FindParameter(RrW(u"Ruler3DType")) && group->GetBool(RrW(u"Ruler3DType"));
    m_ruler->SetCoorMode(model ? 1 : 0);
}

void RynRulerDlg::OnRulerHide(HevKrUI3DRulerHideEvent& /*event*/, HevKrEventSender& /*sender*/, int /*code*/) {
    // The cancel may end the command, which lets the dialog go.
    HevKrRefPtr<RynRulerDlg> hold(this);
    // A reference of its own, because the ruler is still used after the cancel, when m_ruler may
    // already have been reset.
    HevKrRefPtr<HevKrUI3DRulerTool> ruler = m_ruler;
    if (HevKrParUI* group = GetGroup()) {
        HevKrRefPtr<HevKrParUI> holdGroup(group);
        if (group->FindParameter(RrW(u"Ruler3DType"))) {
            // The reverse of ApplyStoredType: mode 1 is stored as true, any other mode or a null
            // ruler as false.
            group->SetBool(RrW(u"Ruler3DType"), ruler && ruler->GetCoorMode() == 1);
        }
        // Written before the cancel is published, since the command may be over once that call
        // returns.
        HevKrParSettings::WriteOnce(group);
    }
    Publish(HevKrUICancelEvent(), 0);
    if (ruler) {
        Unsubscribe(ruler.Get());
        ruler->Show(false);
    }
}

void RynRulerDlg::OnRulerPosition(HevKrEvent& event, HevKrEventSender& /*sender*/, int /*code*/) {
    if (!HevKrIsA<HevKrUI3DRulerPositionEvent>(&event)) {
        return;
    }
    HevKrParUI* group = GetGroup();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> holdGroup(group);
    HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(RrW(u"SelectRulerOrigin"));
    if (!parameter) {
        return;
    }
    // The flag is a toggle: the first event turns false into true, the next one turns it back. It
    // has to change before UpdateDepFromUI reports the parameter, so that listeners read the new
    // value.
    group->SetBool(RrW(u"SelectRulerOrigin"), !group->GetBool(RrW(u"SelectRulerOrigin")));
    GetElements()->UpdateDepFromUI(parameter.Get(), 0, 0, false, -1);
}
