// The dialog controller of the options command. The options dialog edits
// the system's global options themselves, at once: tolerances, update and
// alert modes, fading, the gumball, dynamic navigation, the radial menus,
// the keyboard commands and the display colours. One small synchroniser per
// option keeps a dialog value and its global option in step both ways and
// remembers the value the option had before this dialog changed it, so that
// Cancel can put every option back.
//
// The controller's work is spread over several sources: the option values
// and synchronisers (RynUIOptionsCtrl.cpp), the change handler
// (RynUIOptionsCtrlChanges.cpp), the keyboard page (...Keys.cpp), the radial
// menus (...Radial.cpp), the colour tables (...Colors.cpp), the options file
// (...File.cpp) and the offered command lists with the page flags
// (...Commands.cpp).
//
// Tabs: 0 general options, 1 colour tables, 2 radial menus, 3 keyboard.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class HevKrParValue;

class RynUIOptionsCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIOptionsCtrl, HevKrUIControl)

public:
    // Keeps one dialog value equal to one global option. Edits in the dialog
    // are written to the option (UpdateGlobal); changes of the option made
    // anywhere else reach the dialog value and the undo value. The undo
    // value is what Cancel writes back.
    class ParSyncronizer : public HevKrEventSubscriber {
        HEVKR_DECLARE_CLASS(ParSyncronizer, HevKrEventSubscriber)

    public:
        // Takes both handles over (the caller's are emptied).
        ParSyncronizer(HevKrRefPtr<HevKrParUIValue>& dialogValue, HevKrRefPtr<HevKrParUIValue>& globalValue);
        ~ParSyncronizer() override;

        // Every event the global option publishes.
        void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

        void UpdateFromGlobal();
        void UpdateGlobal();
        void UpdateDependents();
        // The global option back to its default; the undo value stays.
        void RestoreDefault();
        // The undo value into the global option.
        void RestoreUndo();

        void AddDependent(const HevKrRefPtr<HevKrParUIValue>& value) { m_dependents.push_back(value); }
        HevKrParUIValue* GetDialogValue() const { return m_dialog.Get(); }
        HevKrParUIValue* GetGlobalValue() const { return m_global.Get(); }
        HevKrParUIValue* GetUndoValue() const { return m_undo.Get(); }
        const std::vector<HevKrRefPtr<HevKrParUIValue>>& GetDependents() const { return m_dependents; }

    private:
        HevKrRefPtr<HevKrParUIValue> m_dialog;
        HevKrRefPtr<HevKrParUIValue> m_global;
        HevKrRefPtr<HevKrParUIValue> m_undo;
        std::vector<HevKrRefPtr<HevKrParUIValue>> m_dependents;
        bool m_pushing = false;
        bool m_holdUndo = false;
    };
    using SyncRef = HevKrRefPtr<ParSyncronizer>;

    // One colour of a colour table.
    struct ColorEntry {
        std::string displayName;
        HevKrWString dialogName;
        HevKrWString globalName;
        HevKrRefPtr<HevKrParUIValue> dialogValue;
        SyncRef synchronizer;
    };
    struct ColorTable {
        HevKrRefPtr<HevKrParUIValue> values;      // packed red * 65536 + green * 256 + blue
        HevKrRefPtr<HevKrParUIValue> resetFlags;  // one flag per entry: at its default
        std::vector<ColorEntry> entries;
    };

    // With the options operator's parameter list.
    explicit RynUIOptionsCtrl(HevKrParList* operatorList);
    ~RynUIOptionsCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // ---- option values and synchronisation
    void SynchronizeOption(const HevKrWString& globalName, const HevKrWString& dialogName, int tab);
    void AddDependents(const HevKrWString& masterName, const std::vector<HevKrWString>& names);
    bool UpdateGlobalByName(const HevKrWString& dialogName);
    // Every synchronised option back to the value it had before the dialog
    // changed it (Cancel of the command).
    void RestoreUndoValues();
    // The values linked from the operator, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The synchronised options: dialog value, global option, tab, in the
    // order they are synchronised.
    struct SyncedOption {
        const char16_t* dialogName;
        const char16_t* globalName;
        int tab;
    };
    static const std::vector<SyncedOption>& GetSynchronizedOptions();
    ParSyncronizer* FindSynchronizer(const HevKrWString& dialogName) const;
    ParSyncronizer* FindSynchronizerById(int id) const;
    const std::vector<SyncRef>& GetTabSynchronizers(int tab) const;
    std::size_t GetSynchronizerCount() const { return m_byId.size(); }

    // ---- change handling
    void SetTextFromList(const HevKrWString& valueName, const std::vector<std::string>& list, int index);
    void RestoreCurrentTabDefaults();

    // ---- keyboard page
    // The 57 key names in key order.
    static const std::vector<const char*>& GetFunctionKeyNames();
    HevKrWString GetFunctionKeyListName() const;
    // The value of the selected modifier's command list, its name in
    // listName; null when there is none.
    HevKrParUIValue* FunctionKeyList(HevKrWString& listName) const;
    void LoadFunctionKeyCommands();
    void StoreFunctionKeyCommands();
    void EnableFunctionKeys();
    void RestoreFunctionKeyDefaults();
    bool RestoreDefaultByName(const HevKrWString& name);

    // ---- radial menus
    void LoadRadialMenu();
    void StoreRadialMenu();
    void RestoreRadialMenuDefaults();

    // ---- colour tables
    void CreateColorTables();
    void CreateColorTable(const HevKrWString& tableName, std::vector<ColorEntry> entries);
    void CreateColorSynchronizers(std::vector<ColorEntry>& entries);
    void StoreColorTable(std::vector<ColorEntry> entries, const HevKrRefPtr<HevKrParUIValue>& values,
                         const HevKrRefPtr<HevKrParUIValue>& resetFlags, const HevKrWString& tableName);
    void RefreshColorValues(const HevKrWString& tableName);
    void RefreshColorDefaultFlags();
    void RestoreSelectedColor(const HevKrWString& tableName);
    void ApplySelectedColor(const HevKrWString& tableName);
    void ApplyColorEntry(int row, ColorTable& table);
    void ToggleListModification();
    // The tables in creation order.
    const std::vector<std::pair<HevKrWString, ColorTable>>& GetColorTables() const { return m_colorTables; }
    ColorTable* FindColorTable(const HevKrWString& tableName);
    static int PackColor(const std::vector<std::int32_t>& rgb);

    // ---- options file
    void ExportOptions();
    void ImportOptions();

    // ---- offered commands and page flags
    void FillCommandLists(HevKrParValue* nameList, HevKrParValue* idList);
    void OnOptionsCategoryChanged();
    void SetDragActionEnabled(bool enabled);
    void UpdateWorkbenchOptionsEnabled();
    void OnWorkbenchRunningChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

private:
    void Initialise();
    void HandleChange(int id);
    HevKrParUIValue* Value(const char16_t* name) const;
    HevKrParUIValue* Value(const HevKrWString& name) const;
    HevKrRefPtr<HevKrParUIValue> AddValue(const char16_t* name, int kind);

    HevKrRefPtr<HevKrParUIValue> m_workbench;
    std::vector<std::pair<HevKrWString, ColorTable>> m_colorTables;
    std::unordered_map<std::u16string, std::function<void()>> m_actions;
    // Ordered by id, that is by creation: walks over it are reproducible.
    std::map<int, SyncRef> m_byId;
    std::unordered_map<std::u16string, SyncRef> m_byName;
    std::map<int, std::vector<SyncRef>> m_byTab;
    HevKrRefPtr<HevKrParValue> m_workbenchRunning;
};
