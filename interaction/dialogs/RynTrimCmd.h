// The surface trim command: the picked surfaces cut by a curve, an edge, a
// surface, a construction plane or the iso-curve through a picked point,
// keeping the side that was picked (or both). It follows the feature shape
// of the feature commands: it takes over the edited trim's operator, or
// asks the installed feature creator for a new operator of the type
// "HevKrTrim", titles itself and creates its dialog definition
// `RynTrimDlg`, which runs on the dialog window the factory gives (the
// headless one without Qt). Until the 3D tools come, the dialog has no
// tools of its own, and the result is kept as a feature beside its hidden
// inputs.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUITrimCtrl;

class RynTrimCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynTrimCmd, HevKrCommand)
    explicit RynTrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynTrimCmd() override;

    // "HevKrTrim" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The trim operator's rule; false for an operator of another kind.
    bool RemovesInput() const override;
    // The trim operator writes the trimmed pieces into the inputs, and the
    // temporary result object goes; false, with nothing changed, without
    // a trim operator, the feature, its representation or its result.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynTrimDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynTrimDlg, HevKrUIDialogModel)
    RynTrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynTrimDlg() override;

    RynUITrimCtrl* GetTrimController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
