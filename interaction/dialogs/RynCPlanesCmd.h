// The construction-plane manager: lists the view planes and the document's
// named planes, shows them in the views through one work-plane tool per
// plane (with a context menu to edit, copy, make current, set the view,
// hide or delete), and moves an edited plane with a direction tool. Every
// start makes a new operator; nothing is stored with the document by the
// command itself (the planes are the document's), and the dialog has a
// Close button only.
#pragma once

#include <memory>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynFilletDlg.h"

class HevKrUIArray;
class HevKrUIContextMenu;
class HevKrUiDlgFactory;
class RynUICPlanesCtrl;

class RynCPlanesCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynCPlanesCmd, HevKrAnalysisCommand)
    explicit RynCPlanesCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynCPlanesCmd() override;

    // The manager draws its planes again, then the analysis command's end;
    // it makes no analysis definition.
    void End(bool cancelled) override;
};

// An entry of the work-plane menu: its text key, the bool value it sets and
// its kind (41 a command entry, 43 a toggle entry).
struct RynCPlanesMenuEntry {
    const char* key;
    const char16_t* parameter;
    int kind;
};

class RynCPlanesDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynCPlanesDlg, HevKrUIDialogModel)
    // No edit flag: the manager never edits a stored object.
    RynCPlanesDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                  HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                  HevKrCommand* command);
    ~RynCPlanesDlg() override;

    RynUICPlanesCtrl* GetCPlanesController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

    // The builder's rows: the direction tool, the work-plane menu, the
    // work-plane template and the work-plane array.
    static const std::vector<RynBuilderElement>& GetBuilderElements();
    // The entries of "WorkPlaneContextMenu", in order.
    static const std::vector<RynCPlanesMenuEntry>& GetMenuEntries();

    HevKrUIBase* GetDirectionTool() const;
    HevKrUIContextMenu* GetWorkPlaneMenu() const { return m_menu.Get(); }
    HevKrUIBase* GetWorkPlaneTemplate() const { return m_template.Get(); }
    HevKrUIArray* GetWorkPlaneArray() const;

private:
    // The two cells: the direction tool and the work-plane array, each in a
    // box of its own that the destructor frees with its content.
    struct Cell {
        HevKrRefPtr<HevKrUIBase> content;
    };
    std::unique_ptr<Cell> m_directionCell;
    std::unique_ptr<Cell> m_arrayCell;
    HevKrRefPtr<HevKrUIContextMenu> m_menu;
    HevKrRefPtr<HevKrUIBase> m_template;
    bool m_hasQtDialog = false;
};
