// The surface offset command: the picked surfaces offset by a distance,
// either as a feature beside them or, with "ModifyInput", written over the
// picked objects themselves. It follows the feature shape of the feature
// commands (the edited offset's operator taken over, else a new one of the
// type "HevKrOffset" from the feature creator) and opens `RynOffsetDlg`,
// whose builder makes the offset's tension tool and the selection tool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class RynUIOffsetCtrl;

class RynOffsetCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynOffsetCmd, HevKrCommand)
    explicit RynOffsetCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynOffsetCmd() override;

    // "HevKrOffset" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The operator's "ModifyInput"; false for an operator of another kind.
    bool RemovesInput() const override;
    // Each picked object takes the offset of its index and the temporary
    // result object goes; with beginUndo under the host undo record
    // "Offset". False, with nothing changed, without an offset operator,
    // the feature, its representation or its result object.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynOffsetDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynOffsetDlg, HevKrUIDialogModel)
    RynOffsetDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                 HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                 HevKrCommand* command);
    ~RynOffsetDlg() override;

    RynUIOffsetCtrl* GetOffsetController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The tension tool and the selection tool, in the order they were made.
    const std::vector<HevKrRefPtr<HevKrUIBase>>& GetCells() const { return m_cells; }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_cells;
};
