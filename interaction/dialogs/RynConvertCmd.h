// The conversion command: a picked surface or curve fitted again with other
// orders, within a tolerance, or cut into single spans. It follows the
// feature shape of the feature commands (the edited conversion's operator
// taken over, else a new one of the type "HevKrConvert" from the feature
// creator) and opens `RynConvertDlg` with its selection tool. In the
// free-form creation mode over a plain object the result is written over
// the object itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class RynUIConvertCtrl;

class RynConvertCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynConvertCmd, HevKrCommand)
    explicit RynConvertCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynConvertCmd() override;

    // "HevKrConvert" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // Free-form creation over objects that are no feature's result; false
    // for an operator of another kind.
    bool RemovesInput() const override;
    // The picked object takes the converted geometry and the temporary
    // result object goes; with beginUndo under the host undo record
    // "Convert". False, with nothing changed, without a conversion operator,
    // the feature, its representation or its result object.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynConvertDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynConvertDlg, HevKrUIDialogModel)
    RynConvertDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                 HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                 HevKrCommand* command);
    ~RynConvertDlg() override;

    RynUIConvertCtrl* GetConvertController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The selection tool.
    const std::vector<HevKrRefPtr<HevKrUIBase>>& GetCells() const { return m_cells; }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_cells;
};
