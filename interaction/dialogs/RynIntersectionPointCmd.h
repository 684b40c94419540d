// The intersection point command: the points where a curve or edge meets
// a reference curve, edge or surface (or, with the minimum-distance search,
// comes nearest to it). It follows the feature shape: it takes over the
// edited intersection point's operator, or asks the feature creator for a
// new one of the type "HevKrIntersectionPoint", titles itself and creates
// its dialog definition `RynIntersectionPointDlg`, with two inversion tools
// and the selection tools of the curve and the reference, which runs on the
// window the factory gives (the headless one without Qt).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIIntersectionPointCtrl;
struct RynBuilderElement;

class RynIntersectionPointCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynIntersectionPointCmd, HevKrCommand)
    explicit RynIntersectionPointCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynIntersectionPointCmd() override;

    // "HevKrIntersectionPoint" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynIntersectionPointDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynIntersectionPointDlg, HevKrUIDialogModel)
    RynIntersectionPointDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                            HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                            const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynIntersectionPointDlg() override;

    // The two inversion tools, then the curve's and the reference's
    // selection tools.
    static const std::vector<RynBuilderElement>& GetBuilderElements();

    RynUIIntersectionPointCtrl* GetIntersectionPointController() const;
    // The tools in the order of the rows; null past the end.
    HevKrUIBase* GetTool(int index) const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
    bool m_hasQtDialog = false;
};
