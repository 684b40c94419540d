// Named snapshots ("variants") of a dialog's exported values, one settings
// file each in a folder of their own per dialog. The control owns the small
// group "ParVarCtl" that the variants dialog shows; every action of that
// dialog reaches it as a change of one of the group's values: create, save
// over, load, rename, delete, and the choice of variants the command uses
// (written into the dialog group's "VariantFileList" and "UseVariants").
//
// The actions themselves raise std::filesystem::filesystem_error when the
// file system refuses; the handlers of the group's events catch it, post the
// error for the user and leave list and files as they were. A typed new name
// that is empty, holds a folder separator, names a folder or another
// variant's file is refused with a message before the file system is asked.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class HevKrParBase;
class HevKrParUI;
class HevKrParUIValue;

class HevKrParameterVariantControl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrParameterVariantControl, HevKrEventSubscriber)

    // Builds the group, holds the dialog group and lists the variants of the
    // named dialog (normally the dialog group's name, e.g. "RynMatching").
    HevKrParameterVariantControl(HevKrUIControl* controller, const HevKrRefPtr<HevKrParUI>& dialogGroup,
                                 const char* name);
    // The same without a name: no folder, no list.
    HevKrParameterVariantControl(HevKrUIControl* controller, const HevKrRefPtr<HevKrParUI>& dialogGroup);
    ~HevKrParameterVariantControl() override;
    HevKrParameterVariantControl(const HevKrParameterVariantControl&) = delete;
    HevKrParameterVariantControl& operator=(const HevKrParameterVariantControl&) = delete;

    // The folder of a dialog's variants: "Zor" + the name without its first
    // three characters + "Variants", in the settings folder "ZorSettings".
    static std::filesystem::path VariantsFolder(const char* name);

    // Creates the folder where missing and lists its ".settings" files (case
    // matters) in the order the file system gives; 1 when the list values
    // were filled, else 0.
    int LoadFileList(const char* name);

    // ---- the actions ----
    void CreateVariant();
    void SaveSelectedVariant();
    void LoadSelectedVariant();
    void DeleteMarkedVariants();
    void RenameSelectedVariant();
    void UpdateVariantFileList();
    void SetUseVariants(bool on);
    void UpdateEnabledActions();
    void ToggleListModification();
    // The action that belongs to the parameter's name, then the enabled states.
    void HandleParameter(HevKrParBase* parameter);

    // ---- handlers ----
    void OnGroupChanged(HevKrParUIUpdateDepFromUI& event, HevKrEventSender& sender, int code);
    void OnShowDialogChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void OnSelectionChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

    HevKrParUI* GetParameterList() const { return m_group.Get(); }
    HevKrParUI* GetDialogGroup() const { return m_dialogGroup.Get(); }
    const std::filesystem::path& GetFolder() const { return m_folder; }
    const std::vector<HevKrWString>& GetStoredNames() const { return m_names; }

    // Seconds since 1970 for the names of new variants; tests set a clock.
    using Clock = std::function<long long()>;
    static void SetClock(Clock clock);

private:
    struct Rows;
    void BuildGroup();
    // Sets the three row lists; false (nothing set) when one is missing.
    bool SetRows(const Rows& rows);
    bool RunAction(const HevKrWString& name);
    // Runs the action of the name; a file-system error is posted for the user.
    void RunActionReported(const HevKrWString& name);
    std::filesystem::path VariantPath(const HevKrWString& name) const;
    // Why a typed name cannot become the selected variant's new name (empty,
    // a path or folder, the name of a file that exists), or empty when it can.
    std::string RenameProblem(const HevKrWString& typed) const;
    // The file of the selected row; false without "FileNameList" or a
    // selected row within it.
    bool SelectedVariantPath(std::filesystem::path& path) const;
    int SelectedRow() const;
    HevKrRefPtr<HevKrParUIValue> Value(const char16_t* name) const;
    HevKrRefPtr<HevKrParUIValue> DialogValue(const char16_t* name) const;
    bool DialogGroupStoresSettings() const;

    HevKrRefPtr<HevKrParUI> m_group;
    HevKrRefPtr<HevKrParUI> m_dialogGroup;
    std::filesystem::path m_folder;
    std::vector<HevKrWString> m_names;
    HevKrRefPtr<HevKrParUIValue> m_showDialog;
    HevKrRefPtr<HevKrParUIValue> m_explicitObject;
    HevKrSubscriberPtr<HevKrUIControl> m_controller;
};
