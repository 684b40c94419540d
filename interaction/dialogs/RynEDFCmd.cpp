/*
 * Runs the EDF import and export commands, which share one course through the helpers at the top.
 * A command first settles its operator and parameter list, then prepares that operator (progress
 * window or selection), sets the title, makes the dialog on the list cell, clears feature creation
 * in the dialog's group and connects. Each dialog makes its own controller and leaves the
 * remaining assembly to the common helper.
 */
#include "interaction/dialogs/RynEDFCmd.h"

#include "features/edf/operators/RynExportEDFOperator.h"
#include "features/edf/operators/RynImportEDFOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIEDFCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// The operator of the edited definition when it is of the tool's class,
// else a new one with a new parameter list; the command creates no feature.
template <class Operator>
void SetUpExchangeCommand(HevKrCommand& command, HevKrRefPtr<HevKrFeatureDefinition>& remembered) {
    // Both conditions must hold for a takeover. If a definition with an export operator is in edit
    // while the import starts, the class test fails, a new operator is made and the remembered
    // definition stays empty.
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (edited && HevKrIsA<Operator>(edited->GetOperator().Get())) {
        remembered = edited;
        op = edited->GetOperator();
        // The command shares the operator's own list here instead of copying it, so what the
        // dialog changes is changed in the taken-over operator's list too.
        command.ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
    } else {
        // The new list goes into the command's cell, which is the one the dialog is given later;
        // this has to happen before the dialog is constructed.
        auto made = HevKrMakeRef<Operator>();
        RynGiveNewParameterList(*made, command.ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    // Both branches end here with op set, so the command holds its operator before the constructor
    // goes on to fetch it with GetBuildOperator.
    command.SetBuildOperator(op);
    command.SetCreationMode(0);
}

// The group took the creation mode over from the linked list: 0 there too,
// so OK never makes a feature.
void NoFeatureInGroup(HevKrCommand& command) {
    command.SetCreationMode(0);
    // Works only after the dialog cell is filled: without a dialog, or without a group in it, the
    // group's value is silently left as it was.
    if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog())) {
        if (HevKrParUI* group = dialog->GetGroup()) {
            group->SetInt(HevKrWString(u"CreateFeature"), 0);
        }
    }
}

// Controller, group, message table, presenter and stored settings, in the
// order of every dialog definition. Answers whether a Qt dialog was made.
bool AssembleExchangeDialog(HevKrUIDialogModel& dialog, const HevKrRefPtr<HevKrUIControl>& controller,
                            const std::string& messageTable, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                            const char* qtDialog, const char* icon, int buttons) {
    // The controller goes in first, and the dialog's group is then the controller's own parameter
    // list, so both work on the same values.
    dialog.SetController(controller);
    dialog.SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    RynDialogDescription description;
    description.dialogName = dialog.GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf(icon);
    description.title = dialog.GetTitle();
    // The bits choose the buttons: the import passes 0x03 for OK and Cancel, the export 0x07,
    // where the added 0x04 is Apply.
    description.buttonFlags = buttons;
    // The answer is kept rather than returned at once, because the settings must still be loaded,
    // with or without a Qt dialog. FinishSetup is left to the calling constructor, after it has
    // stored this answer.
    const bool made = RynCreatePresenter(dialog, factory, qtDialog, description);
    dialog.LoadSettings();
    return made;
}

}  // namespace

// ---------------------------------------------------------------- import

RynImportEDFCmd::RynImportEDFCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynImportEDF"), false) {
    SetUpExchangeCommand<RynImportEDFOperator>(*this, m_editedDefinition);
    // A long import shows the progress window (with Cancel) of the user
    // interface, or its lines in the command history while a macro runs.
    if (auto* importer = dynamic_cast<RynImportEDFOperator*>(GetBuildOperator())) {
        // The lambda captures nothing, so it stays valid in the operator even after this command
        // is gone. It is set for a new operator and a taken-over one alike.
        importer->SetProgressWindowMaker([] { return CreateProgressWindow(); });
    }
    // The remembered definition is empty when a new operator was made, and the title is then set
    // without an object.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(m_editedDefinition.Get()), "ZorImportEDFDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynImportEDFDlg>("ZorImportEDF", "ZorImportEDFDlgWnd", GetTitle(),
                                                 &ParameterListCell(), IsEditMode(), factory, this);
    // Has to follow the creation of the dialog, whose group it changes, and comes before Connect.
    NoFeatureInGroup(*this);
    Connect();
}

RynImportEDFCmd::~RynImportEDFCmd() = default;

bool RynImportEDFCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXImportEDF");
    messageKey = "HevKrXImportEDF";
    return true;
}

RynImportEDFDlg::RynImportEDFDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                 HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                 const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // A null cell is allowed and leads to a controller made with a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIImportEDFCtrl>(operatorList);
    m_hasQtDialog = AssembleExchangeDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), messageTable, factory,
                                           "CmdDlgImportEDF", "ImportEDF.svg", kButtons);
    FinishSetup();
}

RynImportEDFDlg::~RynImportEDFDlg() = default;

// Gives a borrowed pointer, null if the controller is of another class.
RynUIImportEDFCtrl* RynImportEDFDlg::GetImportController() const {
    return dynamic_cast<RynUIImportEDFCtrl*>(GetController());
}

// ---------------------------------------------------------------- export

RynExportEDFCmd::RynExportEDFCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynExportEDF"), false) {
    SetUpExchangeCommand<RynExportEDFOperator>(*this, m_editedDefinition);
    // What was selected as the command starts is what it writes, whatever
    // happens to the selection while the dialog is open.
    if (auto* exporter = dynamic_cast<RynExportEDFOperator*>(GetBuildOperator())) {
        // Done before the dialog is made, and for a taken-over operator as well, so editing a
        // stored export takes the selection of that moment.
        exporter->TakeSelection();
    }
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(m_editedDefinition.Get()), "ZorExportEDFDlgWnd", "Command");
    // The dialog gets the address of the cell, not the list itself, and reads it in its
    // constructor; the setup above must therefore be complete.
    DialogCell() = HevKrMakeRef<RynExportEDFDlg>("ZorExportEDF", "ZorExportEDFDlgWnd", GetTitle(),
                                                 &ParameterListCell(), IsEditMode(), factory, this);
    NoFeatureInGroup(*this);
    Connect();
}

RynExportEDFCmd::~RynExportEDFCmd() = default;

bool RynExportEDFCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXExportEDF");
    messageKey = "HevKrXExportEDF";
    return true;
}

RynExportEDFDlg::RynExportEDFDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                 HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                 const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // The list is looked up once, here; putting another list into the cell later does not change
    // what this constructor gave the controller.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIExportEDFCtrl>(operatorList);
    m_hasQtDialog = AssembleExchangeDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), messageTable, factory,
                                           "CmdDlgExportEDF", "ExportEDF.svg", kButtons);
    FinishSetup();
}

RynExportEDFDlg::~RynExportEDFDlg() = default;

RynUIExportEDFCtrl* RynExportEDFDlg::GetExportController() const {
    return dynamic_cast<RynUIExportEDFCtrl*>(GetController());
}
