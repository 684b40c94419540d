// The dialog definitions of the two fillet commands. Each assembles the
// model side of its dialog in a fixed order: the fillet controller and its
// group "RynFillet", the presenter with the Qt dialog the factory makes
// ("CmdDlgFillet", "CmdDlgEdgeFillet"), the stored settings, then the
// builder's 3D tools, context menus and selection tools, all bound to the
// group's values by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUIContextMenu.h"

class HevKrCommand;
class HevKrUiDlgFactory;
class RynUIFilletCtrl;

// One element a builder makes: class, name, the group values it binds (in
// the order the element takes them) and its settings.
struct RynBuilderElement {
    const char* elementClass;
    const char* name;
    std::vector<const char16_t*> boundValues;
    const char* settings;
};

// An entry of a context menu: the text key and the bool value it sets; a
// separator has neither. Radio entries carry their value.
struct RynMenuEntry {
    const char* key;
    const char16_t* parameter;
    int radioValue;
};

class RynFilletDlgBase : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynFilletDlgBase, HevKrUIDialogModel)
    RynFilletDlgBase(const std::string& name, const HevKrWString& title, bool editMode);
    ~RynFilletDlgBase() override;

    RynUIFilletCtrl* GetFilletController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The builder's elements in the order it makes them.
    virtual const std::vector<RynBuilderElement>& GetBuilderElements() const = 0;
    // The context menus the builder made, by name; null when none.
    HevKrUIContextMenu* FindMenu(const std::string& name) const;
    // The value a radio entry written as -99999 stands for: the number of
    // values its group already holds.
    static constexpr int kNextIndex = -99999;

protected:
    // The steps every fillet dialog runs, with its own particulars.
    void Assemble(int filletType, const std::string& messageTable, HevKrRefPtr<HevKrParList>* listCell,
                  const std::shared_ptr<HevKrUiDlgFactory>& factory, const char* qtDialog, const char* icon,
                  int buttons, bool toggleOptionOnShift);
    virtual void Build() = 0;
    HevKrUIContextMenu* AddMenu(const char* name, const char* table, const std::vector<RynMenuEntry>& entries,
                                const char* radioGroup = nullptr, const char16_t* radioParameter = nullptr);

    bool m_hasQtDialog = false;
    // Element cells, released in reverse order.
    std::vector<HevKrRefPtr<HevKrUIContextMenu>> m_menus;
    // ---- the 3D tools made from the builder's rows ----
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;

public:
    const std::vector<HevKrRefPtr<HevKrUIBase>>& GetTools() const { return m_tools; }
};

class RynFilletDlg : public RynFilletDlgBase {
    HEVKR_DECLARE_CLASS(RynFilletDlg, RynFilletDlgBase)
    RynFilletDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                 HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                 HevKrCommand* command);
    ~RynFilletDlg() override;
    const std::vector<RynBuilderElement>& GetBuilderElements() const override;
    // The orders the order tool offers.
    static std::vector<int> GetOrderToolOrders();

protected:
    void Build() override;
};

class RynEdgeFilletDlg : public RynFilletDlgBase {
    HEVKR_DECLARE_CLASS(RynEdgeFilletDlg, RynFilletDlgBase)
    RynEdgeFilletDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                     HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynEdgeFilletDlg() override;
    const std::vector<RynBuilderElement>& GetBuilderElements() const override;

protected:
    void Build() override;
};
