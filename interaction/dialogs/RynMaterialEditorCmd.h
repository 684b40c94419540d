// The material editor command: a manager that never edits a stored object
// and never becomes a feature. It always starts a new material editor
// operator; its dialog shows only Close, and closing ends the command
// without the analysis bookkeeping (there is no analysis to store).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class RynUIMaterialEditorCtrl;

class RynMaterialEditorCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynMaterialEditorCmd, HevKrAnalysisCommand)
    explicit RynMaterialEditorCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynMaterialEditorCmd() override;

    // The command base's end, skipping the analysis command's.
    void End(bool cancelled) override;
};

class RynMaterialEditorDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynMaterialEditorDlg, HevKrUIDialogModel)
    // No edit flag: a manager edits nothing stored.
    RynMaterialEditorDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                         HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                         HevKrCommand* command);
    ~RynMaterialEditorDlg() override;

    RynUIMaterialEditorCtrl* GetMaterialEditorController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
    // The dialog builds no 3D tool; the list stays empty.
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};
