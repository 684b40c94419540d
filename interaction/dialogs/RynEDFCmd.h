// The EDF import and export tools: their command objects and dialog
// definitions. Each follows the common pattern of the feature commands (the
// edited definition's operator is taken over when it is of the tool's class,
// otherwise a new operator with a new parameter list is made), creates no
// feature ("CreateFeature" 0, also when an operator is taken over) and shows
// a dialog without tools: the import OK and Cancel (0x03), the export OK,
// Cancel and Apply (0x07), so an export can run again with the dialog open.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIExportEDFCtrl;
class RynUIImportEDFCtrl;

class RynImportEDFCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynImportEDFCmd, HevKrCommand)
    explicit RynImportEDFCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynImportEDFCmd() override;

    // "HevKrXImportEDF" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynExportEDFCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynExportEDFCmd, HevKrCommand)
    explicit RynExportEDFCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynExportEDFCmd() override;

    // "HevKrXExportEDF" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynImportEDFDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynImportEDFDlg, HevKrUIDialogModel)
    RynImportEDFDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                    HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                    const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynImportEDFDlg() override;

    RynUIImportEDFCtrl* GetImportController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    static constexpr int kButtons = 0x03;

private:
    bool m_hasQtDialog = false;
};

class RynExportEDFDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynExportEDFDlg, HevKrUIDialogModel)
    RynExportEDFDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                    HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                    const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynExportEDFDlg() override;

    RynUIExportEDFCtrl* GetExportController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    static constexpr int kButtons = 0x07;

private:
    bool m_hasQtDialog = false;
};
