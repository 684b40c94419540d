/*
 * Runs the fill command and builds its dialog, with a continuity tool and a context menu for each
 * of four sides. The command's constructor first installs an operator, which fills the parameter
 * list cell, and then opens the dialog over that cell. The dialog sets up its controller and
 * window, loads the settings and makes the menus and then the tools. Menu and tool of a side meet
 * only through parameter names that end in the side's number, so both act on the same value.
 */
#include "interaction/dialogs/RynFillCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIFillCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "framework/HevKrTranslator.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"

#include <string>

namespace {
constexpr const char* kFillDialogName = "ZorFill";
constexpr const char* kFillMessageTable = "ZorFillDlgWnd";
constexpr const char16_t* kFillFeatureType = u"HevKrXHFill";
// A radio value or option value that stands for its position.
constexpr int kFillNextIndex = -99999;

// Appends the side number to the base: "Continuity" and 3 give "Continuity3". The number is not
// checked; the loops below pass 1 to 4.
HevKrWString FillSideName(const char* base, int side) {
    const std::string name = std::string(base) + std::to_string(side);
    return HevKrWString(HevKrString(name.c_str()));
}
}  // namespace

RynFillCmd::RynFillCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"RynFill"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The definition is remembered only if its operator was taken over. An edited definition of
    // another type leaves the command with a new operator and no definition to edit.
    if (RynInstallFeatureOperator(*this, edited, kFillFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynFillDlg>(*this, edited, kFillDialogName, kFillMessageTable, factory);
}

RynFillCmd::~RynFillCmd() = default;

bool RynFillCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kFillFeatureType);
    messageKey = "HevKrFill";
    return true;
}

RynFillDlg::RynFillDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    // The controller also needs the edit flag, which RynAttachDialogController does not pass on,
    // so its steps are written out here.
    auto controller = HevKrMakeRef<RynUIFillCtrl>(operatorList, editMode);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "SurfaceCreation.svg", "CmdDlgFill", 0x67);
    LoadSettings();
    // ---- one context menu and one continuity tool per side ----
    // The menus have no parent: each lives through the tool of its side,
    // each tool as a child of the dialog.
    HevKrRefPtr<HevKrUIContextMenu> menus[4];
    for (int side = 1; side <= 4; ++side) {
        auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("Context"));
        menu->SetMessageTable(HevKrString(messageTable.c_str()));
        menu->AddRadioGroup(HevKrString("Continuity"), FillSideName("Continuity", side));
        // The values follow from position, so G0, G1 and G2 must stand in the same order here and
        // in the tool loop below. A different order in one of them would make menu and tool mean
        // different continuities by the same number.
        for (const char* choice : {"G0", "G1", "G2"}) {
            menu->AddRadioKeyChoice(HevKrString(choice), kFillNextIndex);
        }
        menu->AddSeparator();
        menu->AddCommandEntry(HevKrString("Remove"), FillSideName("RemoveCurve", side));
        // Sides count from 1 and slots from 0, so side 4 lies in slot 3.
        menus[side - 1] = menu;
    }
    for (int side = 1; side <= 4; ++side) {
        const std::string name = "Tool" + std::to_string(side);
        auto tool = HevKrMakeRef<HevKrUI3DActionOptionTool>(HevKrString(name.c_str()),
                                                            FillSideName("ContinuityAction", side),
                                                            FillSideName("Continuity", side),
                                                            FillSideName("ContinuitySupport", side), true);
        int index = 0;
        for (const char* choice : {"G0", "G1", "G2"}) {
            HevKrString label;
            // The tool is given finished text, so the label is translated here, while the menu
            // gets the bare key and a message table.
            TranslateText(label, RynFillDlg::StaticTypeDescriptor(), choice, nullptr, -1);
            tool->AddOption(index++, label, kFillNextIndex);
        }
        tool->SetContextMenu(menus[side - 1].Get());
        GetElements()->AddChild(tool.Get());
    }
    FinishSetup();
}

RynFillDlg::~RynFillDlg() = default;

// Null when the controller is missing or not a RynUIFillCtrl.
RynUIFillCtrl* RynFillDlg::GetFillController() const { return dynamic_cast<RynUIFillCtrl*>(GetController()); }
