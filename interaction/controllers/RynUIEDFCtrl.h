// The dialog controllers of the EDF import and export tools. Their one piece
// of logic is the file name: the dialog-only "SelectFileAction" (bound to the
// dialog's "..." button) lets the user choose a file through the installed
// file-dialog factory, the chosen path goes into "FileName", and preview and
// OK are enabled exactly while "FileName" is not empty. The name (and, for
// the export, its five switches and "ConvertNurbs") are kept in the command's
// settings file. Neither controller has selection inputs; what is done with
// the file is the operators' business.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

// What both controllers share.
class RynUIEDFCtrlBase : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIEDFCtrlBase, HevKrUIControl)

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    // Lets the user choose a file; a chosen path goes into "FileName", a
    // cancelled dialog (or no installed factory) changes nothing.
    virtual void SelectFile() = 0;

protected:
    // Links the names, adds "SelectFileAction", initialises the group and
    // marks the stored names for the settings file.
    void SetUp(HevKrParList* operatorList, const std::vector<const char16_t*>& linked,
               const std::vector<const char16_t*>& stored);
    // The file dialog's answer into "FileName"; nothing when empty.
    void StoreChosenFile(const HevKrWString& path);
    void RefreshEnabled();
};

class RynUIImportEDFCtrl : public RynUIEDFCtrlBase {
    HEVKR_DECLARE_CLASS(RynUIImportEDFCtrl, RynUIEDFCtrlBase)

    explicit RynUIImportEDFCtrl(HevKrParList* operatorList);
    ~RynUIImportEDFCtrl() override;

    // An open dialog titled "Import" with the one filter "*.edf".
    void SelectFile() override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    // The names the controller reaches by name on its group.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
};

class RynUIExportEDFCtrl : public RynUIEDFCtrlBase {
    HEVKR_DECLARE_CLASS(RynUIExportEDFCtrl, RynUIEDFCtrlBase)

    explicit RynUIExportEDFCtrl(HevKrParList* operatorList);
    ~RynUIExportEDFCtrl() override;

    // A save dialog titled "Export Options" with the default suffix "edf".
    void SelectFile() override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
};
