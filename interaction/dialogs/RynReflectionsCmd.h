// The reflection-line analysis tool: on the chosen surfaces the reflections,
// seen from an eye point, of parallel light lines lying in a light plane. A
// stored analysis named after the light plane's preset ("Front-", "Side-",
// "Top-", else "Plane-") and the type's text.
//
// The command asks the analysis manager's creator for the operator of the
// type "HevKrReflections" and edits a stored analysis whose operator is of
// that type. While the build has no such operator the command runs without
// one: its dialog opens on an empty group and nothing is stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynFilletDlg.h"

class HevKrUiDlgFactory;
class RynUIReflectionsCtrl;

// The reflection analysis's display name: the prefix of the int "PlaneType"
// ("Front-" 0, "Side-" 1, "Top-" 2, "Plane-" any other value or none) and
// the base name.
HevKrWString RynComposeReflectionsName(const HevKrParList* list, const HevKrWString& baseName);

class RynReflectionsCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynReflectionsCmd, HevKrAnalysisCommand)
    explicit RynReflectionsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynReflectionsCmd() override;

    // "HevKrReflections" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    HevKrWString& GetAnalysisName(HevKrWString& name) override;

    // Whether the operator is the reflection analysis.
    static bool IsReflectionsOperator(const HevKrBuildOperator* op);
};

class RynReflectionsDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynReflectionsDlg, HevKrUIDialogModel)
    RynReflectionsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                      HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                      const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynReflectionsDlg() override;

    RynUIReflectionsCtrl* GetReflectionsController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The light-plane tool.
    static const std::vector<RynBuilderElement>& GetBuilderElements();
    const std::vector<HevKrRefPtr<HevKrUIBase>>& GetTools() const { return m_tools; }

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};
