// The steps the simple feature commands and their dialog definitions share:
// taking over the edited feature's operator (or asking the feature creator
// for a new one), titling the command and making its dialog definition, and
// on the dialog side attaching the controller over the operator's list and
// creating the presenter (a Qt form from the factory, else the headless
// window).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynCreatedFeatureOperator.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

// The edited definition's operator when it is of featureType (its config
// reset, so the edit starts afresh), else a new one from the feature
// creator, becomes the command's operator and gives the command its
// parameter list. True when the edited operator was taken over (the caller
// then edits that definition).
inline bool RynInstallFeatureOperator(HevKrCommand& command, const HevKrRefPtr<HevKrFeatureDefinition>& edited,
                                      const char16_t* featureType) {
    RynCreatedFeatureOperator made = RynTakeOverOrCreateFeatureOperator(edited, featureType);
    if (made.takenOver) made.op->GetConfig().Reset();
    if (made.op) {
        command.ParameterListCell() = HevKrRefPtr<HevKrParList>(made.op->GetParameterList());
        command.SetBuildOperator(made.op);
    }
    return made.takenOver;
}

// Titles the command from the edited definition (or the message table's
// "Command" text), makes its dialog definition over the command's list and
// connects the command.
template <class Dialog>
void RynOpenFeatureDialog(HevKrCommand& command, const HevKrRefPtr<HevKrFeatureDefinition>& edited,
                          const char* dialogName, const char* messageTable,
                          const std::shared_ptr<HevKrUiDlgFactory>& factory) {
    command.SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), messageTable, "Command");
    command.DialogCell() = HevKrMakeRef<Dialog>(dialogName, messageTable, command.GetTitle(),
                                                &command.ParameterListCell(), command.IsEditMode(), factory, &command);
    command.Connect();
}

// A controller of class Controller over the operator's list in listCell
// (none when the cell is missing) becomes the dialog's controller; its
// parameters are the dialog's group and its texts come from messageTable.
template <class Controller>
HevKrRefPtr<Controller> RynAttachDialogController(HevKrUIDialogModel& dialog, HevKrRefPtr<HevKrParList>* listCell,
                                                  const std::string& messageTable) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<Controller>(operatorList);
    dialog.SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    dialog.SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    return controller;
}

// Creates the dialog's presenter from its name, messageTable, the icon file,
// its title and the button flags, on the Qt form formName when the factory
// makes one. Answers whether it did.
inline bool RynPresentFeatureDialog(HevKrUIDialogModel& dialog, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                    const std::string& messageTable, const char* iconFile, const char* formName,
                                    int buttonFlags) {
    RynDialogDescription description;
    description.dialogName = dialog.GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf(iconFile);
    description.title = dialog.GetTitle();
    description.buttonFlags = buttonFlags;
    return RynCreatePresenter(dialog, factory, formName, description);
}

// A result cannot take its inputs' place yet: with free-form results (the
// creation mode 2) the trim and the extrapolation would add their result
// beside inputs left in view. Such a result is kept as a feature instead,
// its inputs hidden behind it, until the replacing of inputs comes.
inline void RynKeepFreeformResultAsFeature(HevKrUIDialogModel& dialog, HevKrRefPtr<HevKrParList>* listCell) {
    const HevKrWString createFeature(u"CreateFeature");
    if (HevKrParUI* group = dialog.GetGroup()) {
        if (group->GetInt(createFeature) == 2) group->SetInt(createFeature, 3);
    }
    if (HevKrParList* list = listCell != nullptr ? listCell->Get() : nullptr) {
        if (list->GetInt(createFeature) == 2) list->SetInt(createFeature, 3);
    }
}
