// The curve offset command: a curve offset in a plane or along a support, by
// one offset at the start and one at the end of an interval. It follows the
// feature shape of the feature commands: it takes over the edited offset's
// operator, or asks the feature creator for a new operator of the type
// "RynXCrvOffset", titles itself and creates its dialog definition
// `RynCrvOffsetDlg` on the dialog window the factory gives (the headless one
// without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class HevKrUIDlgGeoSelectionTools;
class HevKrUIBase;
class RynUICrvOffsetCtrl;

class RynCrvOffsetCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynCrvOffsetCmd, HevKrCommand)
    explicit RynCrvOffsetCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynCrvOffsetCmd() override;

    // "RynXCrvOffset" (the stored feature type) and the name key
    // "HevKrCrvOffset"; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

// The dialog definition: the controller over the operator's list, the
// presenter ("CmdDlgOffsetCurve" when the factory makes one), the pair of
// geometry selection tools of "InputDirection", which it owns alone, the
// selection tools of the curve, the support and the two reference points,
// and the two offset tools.
class RynCrvOffsetDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynCrvOffsetDlg, HevKrUIDialogModel)
    RynCrvOffsetDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                    HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                    const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    // Deletes the geometry selection tools first, then releases the six
    // tools, last made first.
    ~RynCrvOffsetDlg() override;

    RynUICrvOffsetCtrl* GetCrvOffsetController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }
    // The six tools in the order they were made.
    HevKrUIBase* GetTool(int index) const;
    static constexpr int kToolCount = 6;

private:
    bool m_hasQtDialog = false;
    // Held by this dialog alone.
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
    HevKrRefPtr<HevKrUIBase> m_tools[kToolCount];
};
