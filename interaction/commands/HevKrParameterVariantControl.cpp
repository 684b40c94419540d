#include "interaction/commands/HevKrParameterVariantControl.h"
#include "framework/HevKrUserFile.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrSettingsFolder.h"
#include "framework/HevKrTranslator.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParUI.h"

namespace fs = std::filesystem;

namespace {

HevKrParameterVariantControl::Clock& ClockCell() {
    static HevKrParameterVariantControl::Clock clock;
    return clock;
}

long long NowInSeconds() {
    if (const HevKrParameterVariantControl::Clock& clock = ClockCell()) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HevKrWString WideOf(const std::string& utf8) {
    const std::u16string wide = Utf8ToStdWString(HevKrString(utf8.c_str(), static_cast<int>(utf8.size())));
    return HevKrWString(wide.c_str(), static_cast<int>(wide.size()));
}

// The group's values, in the order the variants dialog binds them.
struct GroupValue {
    const char16_t* name;
    int kind;
};
constexpr GroupValue kGroupValues[] = {
    {u"FileNameList", HevKrParKindWStrings}, {u"ShowFileList", HevKrParKindInts},
    {u"DeleteFileList", HevKrParKindInts},   {u"ListModification", HevKrParKindBool},
    {u"WorkingObject", HevKrParKindInt},     {u"ExplicitObject", HevKrParKindInt},
    {u"CreateNewFile", HevKrParKindBool},    {u"SaveAsSelectedFile", HevKrParKindBool},
    {u"LoadSelectedFile", HevKrParKindBool}, {u"DeleteMarkedFiles", HevKrParKindBool},
    {u"ShowDialog", HevKrParKindBool},       {u"DlgControl", HevKrParKindBool},
};

}  // namespace

// The three row lists of the variants dialog, written together.
struct HevKrParameterVariantControl::Rows {
    std::vector<HevKrWString> names;
    std::vector<std::int32_t> show;
    std::vector<std::int32_t> remove;
};

void HevKrParameterVariantControl::SetClock(Clock clock) { ClockCell() = std::move(clock); }

HevKrParameterVariantControl::HevKrParameterVariantControl(HevKrUIControl* controller,
                                                           const HevKrRefPtr<HevKrParUI>& dialogGroup,
                                                           const char* name)
    : HevKrParameterVariantControl(controller, dialogGroup) {
    LoadFileList(name);
}

HevKrParameterVariantControl::HevKrParameterVariantControl(HevKrUIControl* controller,
                                                           const HevKrRefPtr<HevKrParUI>& dialogGroup)
    : m_dialogGroup(dialogGroup), m_controller(controller) {
    BuildGroup();
}

HevKrParameterVariantControl::~HevKrParameterVariantControl() { UnsubscribeAll(); }

void HevKrParameterVariantControl::BuildGroup() {
    m_group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"ParVarCtl", 9, HevKrParKindList, true));
    for (const GroupValue& v : kGroupValues) {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(v.name), v.kind, true);
        if (v.kind == HevKrParKindBool) {
            value->SetBool(false);
        }
        m_group->AddParameter(value);
    }
    m_group->SetInt(HevKrWString(u"ExplicitObject"), -1);
    m_group->SetBool(HevKrWString(u"ShowDialog"), false);
    m_group->Lock();
    m_group->storeSettings = false;
    m_group->ClearModified();

    Subscribe(m_group.Get(), HevKrParUIUpdateDepFromUI(), &HevKrParameterVariantControl::OnGroupChanged, 0);
    m_showDialog = Value(u"ShowDialog");
    if (m_showDialog) {
        Subscribe(m_showDialog.Get(), HevKrEventParUIValue::ValueChanged(),
                  &HevKrParameterVariantControl::OnShowDialogChanged, 0);
    }
    m_explicitObject = Value(u"ExplicitObject");
    if (m_explicitObject) {
        Subscribe(m_explicitObject.Get(), HevKrEventParUIValue::ValueChanged(),
                  &HevKrParameterVariantControl::OnSelectionChanged, 0);
    }
    if (const HevKrRefPtr<HevKrParUIValue> control = Value(u"DlgControl")) {
        control->SetVisible(false);
    }
}

fs::path HevKrParameterVariantControl::VariantsFolder(const char* name) {
    const std::string given = name != nullptr ? name : "";
    const std::string folderName = "Zor" + (given.size() > 3 ? given.substr(3) : std::string()) + "Variants";
    const fs::path settings = HevKrSettingsFolder();
    return settings.empty() ? fs::path() : settings / fs::u8path(folderName);
}

int HevKrParameterVariantControl::LoadFileList(const char* name) {
    int result = 0;
    m_folder = VariantsFolder(name);
    if (!m_folder.empty()) {
        // Raises for every failure but an existing folder.
        fs::create_directories(m_folder);
        Rows rows;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder)) {
            const fs::path& path = entry.path();
            if (path.extension().string() != ".settings") {
                continue;
            }
            // The name as the folder gives its bytes.
            const std::u16string stem = HevKrPathToWide(path.stem().native());
            rows.names.push_back(HevKrWString(stem.data(), static_cast<int>(stem.size())));
            rows.show.push_back(0);
            rows.remove.push_back(0);
        }
        m_names = rows.names;
        result = SetRows(rows) ? 1 : 0;
    }
    UpdateEnabledActions();
    return result;
}

bool HevKrParameterVariantControl::SetRows(const Rows& rows) {
    const HevKrRefPtr<HevKrParUIValue> fileNames = Value(u"FileNameList");
    const HevKrRefPtr<HevKrParUIValue> showList = Value(u"ShowFileList");
    const HevKrRefPtr<HevKrParUIValue> deleteList = Value(u"DeleteFileList");
    if (!fileNames || !showList || !deleteList) {
        return false;
    }
    fileNames->SetWStrings(rows.names);
    showList->SetInts(rows.show);
    deleteList->SetInts(rows.remove);
    return true;
}

HevKrRefPtr<HevKrParUIValue> HevKrParameterVariantControl::Value(const char16_t* name) const {
    return m_group ? m_group->GetUIValue(HevKrWString(name)) : HevKrRefPtr<HevKrParUIValue>();
}

HevKrRefPtr<HevKrParUIValue> HevKrParameterVariantControl::DialogValue(const char16_t* name) const {
    return m_dialogGroup ? m_dialogGroup->GetUIValue(HevKrWString(name)) : HevKrRefPtr<HevKrParUIValue>();
}

bool HevKrParameterVariantControl::DialogGroupStoresSettings() const {
    return m_dialogGroup && m_dialogGroup->storeSettings;
}

fs::path HevKrParameterVariantControl::VariantPath(const HevKrWString& name) const {
    return m_folder / fs::path(HevKrWideToPath(name.ToStdWString()) + ".settings");
}

int HevKrParameterVariantControl::SelectedRow() const {
    return m_explicitObject ? m_explicitObject->GetInt() : -1;
}

namespace {

HevKrWString WideOfPath(const fs::path& path) {
    const std::u16string wide = HevKrPathToWide(path.native());
    return HevKrWString(wide.data(), static_cast<int>(wide.size()));
}

bool WriteFlagged(HevKrParUI* group, const fs::path& path) {
    const HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(group);
    return settings && settings->WriteFlagged(WideOfPath(path));
}

}  // namespace

void HevKrParameterVariantControl::CreateVariant() {
    const HevKrRefPtr<HevKrParUIValue> fileNames = Value(u"FileNameList");
    const HevKrRefPtr<HevKrParUIValue> showList = Value(u"ShowFileList");
    const HevKrRefPtr<HevKrParUIValue> deleteList = Value(u"DeleteFileList");
    if (!fileNames || !showList || !deleteList || m_folder.empty()) {
        return;
    }
    std::vector<std::int32_t> show = showList->GetInts();
    std::vector<std::int32_t> remove = deleteList->GetInts();
    HevKrString prefix;
    TranslateText(prefix, StaticTypeDescriptor(), "Variant");
    const std::string name = std::string(prefix.GetData(), static_cast<std::size_t>(prefix.GetLength())) + "_" +
                             std::to_string(NowInSeconds());
    const HevKrWString wideName = WideOf(name);
    const fs::path path = VariantPath(wideName);
    if (fs::exists(path) || !DialogGroupStoresSettings()) {
        return;
    }
    if (!WriteFlagged(m_dialogGroup.Get(), path)) {
        // Nothing was written: listing a variant without its file would lose
        // the user's next load.
        PostErrorMessageText(WideOf("The variant cannot be written to " + HevKrPrintableName(path)), HevKrMessageError);
        return;
    }
    m_names.push_back(wideName);
    show.push_back(0);
    remove.push_back(0);
    SetRows({m_names, show, remove});
    ToggleListModification();
}

bool HevKrParameterVariantControl::SelectedVariantPath(fs::path& path) const {
    const HevKrRefPtr<HevKrParUIValue> fileNames = Value(u"FileNameList");
    if (!fileNames) {
        return false;
    }
    const std::vector<HevKrWString>& names = fileNames->GetWStrings();
    const int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(names.size())) {
        return false;
    }
    path = VariantPath(names[static_cast<std::size_t>(row)]);
    return true;
}

void HevKrParameterVariantControl::SaveSelectedVariant() {
    fs::path path;
    if (!DialogGroupStoresSettings() || !SelectedVariantPath(path)) {
        return;
    }
    if (fs::exists(path)) {
        WriteFlagged(m_dialogGroup.Get(), path);
    }
}

void HevKrParameterVariantControl::LoadSelectedVariant() {
    fs::path path;
    if (!SelectedVariantPath(path) || !fs::exists(path) || !DialogGroupStoresSettings()) {
        return;
    }
    if (const HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(m_dialogGroup.Get())) {
        settings->ReadFlagged(WideOfPath(path));
    }
    m_dialogGroup->PublishModify();
    if (m_showDialog) {
        m_showDialog->SetBool(false);
    }
}

void HevKrParameterVariantControl::RenameSelectedVariant() {
    const HevKrRefPtr<HevKrParUIValue> fileNames = Value(u"FileNameList");
    if (!fileNames) {
        return;
    }
    // A copy: the row is shown again below, which replaces the list.
    const std::vector<HevKrWString> edited = fileNames->GetWStrings();
    const int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(edited.size()) || row >= static_cast<int>(m_names.size())) {
        return;
    }
    const std::size_t r = static_cast<std::size_t>(row);
    if (edited[r] == m_names[r]) {
        return;
    }
    const HevKrWString typed = edited[r];
    const std::string problem = RenameProblem(typed);
    if (!problem.empty()) {
        // The row shows its file's name again: nothing on disk changed.
        std::vector<HevKrWString> shown = edited;
        shown[r] = m_names[r];
        fileNames->SetWStrings(shown);
        PostErrorMessageText(WideOf("The variant \"" + HevKrPrintableName(m_names[r].ToStdWString()) +
                                    "\" cannot be renamed to \"" + HevKrPrintableName(typed.ToStdWString()) +
                                    "\": " + problem),
                             HevKrMessageError);
        return;
    }
    try {
        fs::rename(VariantPath(m_names[r]), VariantPath(typed));
    } catch (const fs::filesystem_error&) {
        std::vector<HevKrWString> shown = edited;
        shown[r] = m_names[r];
        fileNames->SetWStrings(shown);
        throw;
    }
    m_names[r] = typed;
}

std::string HevKrParameterVariantControl::RenameProblem(const HevKrWString& typed) const {
    // The typed name becomes a file name in the variants folder and nothing
    // else: no path, no folder of its own, never another variant's file
    // (rename would replace it without a word).
    const std::string name = ToUtf8StdString(typed);
    if (name.empty()) {
        return "the name is empty";
    }
    if (name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return "a name may not hold a folder separator";
    }
    if (name == "." || name == "..") {
        return "the name is a folder";
    }
    std::error_code error;
    if (fs::exists(fs::symlink_status(VariantPath(typed), error))) {
        return "a variant of that name exists";
    }
    return std::string();
}

void HevKrParameterVariantControl::DeleteMarkedVariants() {
    const HevKrRefPtr<HevKrParUIValue> fileNames = Value(u"FileNameList");
    const HevKrRefPtr<HevKrParUIValue> showList = Value(u"ShowFileList");
    const HevKrRefPtr<HevKrParUIValue> deleteList = Value(u"DeleteFileList");
    if (!fileNames || !showList || !deleteList) {
        return;
    }
    const std::vector<std::int32_t> show = showList->GetInts();
    const std::vector<std::int32_t> remove = deleteList->GetInts();
    const std::size_t n = std::min(remove.size(), m_names.size());
    Rows kept;
    for (std::size_t r = 0; r < n; ++r) {
        if (remove[r] != 0 && fs::remove(VariantPath(m_names[r]))) {
            continue;
        }
        kept.names.push_back(m_names[r]);
        kept.show.push_back(r < show.size() ? show[r] : 0);
        kept.remove.push_back(remove[r]);
    }
    m_names = kept.names;
    SetRows(kept);
    ToggleListModification();
}

void HevKrParameterVariantControl::UpdateVariantFileList() {
    const HevKrRefPtr<HevKrParUIValue> fileNames = Value(u"FileNameList");
    const HevKrRefPtr<HevKrParUIValue> showList = Value(u"ShowFileList");
    const HevKrRefPtr<HevKrParUIValue> variantFiles = DialogValue(u"VariantFileList");
    if (!fileNames || !showList || !variantFiles) {
        return;
    }
    const std::vector<HevKrWString>& names = fileNames->GetWStrings();
    const std::vector<std::int32_t>& show = showList->GetInts();
    const int selected = SelectedRow();
    const std::size_t n = std::min(names.size(), show.size());
    std::vector<HevKrWString> paths;
    for (std::size_t r = 0; r < n; ++r) {
        if (show[r] != 0 || static_cast<int>(r) == selected) {
            paths.push_back(WideOfPath(VariantPath(names[r])));
        }
    }
    variantFiles->SetWStrings(paths);
    SetUseVariants(true);
}

void HevKrParameterVariantControl::SetUseVariants(bool on) {
    const HevKrRefPtr<HevKrParUIValue> use = DialogValue(u"UseVariants");
    if (!use) {
        return;
    }
    use->SetBool(on);
    HevKrUIControl* controller = m_controller.Get();
    if (controller == nullptr) {
        return;
    }
    m_dialogGroup->UpdateDependencies(use->GetFirstId(), true);
    if (controller->ValidateSelection()) {
        m_dialogGroup->RequestApply(HevKrWString(u"Apply"));
    }
}

void HevKrParameterVariantControl::UpdateEnabledActions() {
    const bool selected = SelectedRow() >= 0;
    for (const char16_t* name : {u"SaveAsSelectedFile", u"LoadSelectedFile"}) {
        if (const HevKrRefPtr<HevKrParUIValue> value = Value(name)) {
            value->SetEnabled(selected);
        }
    }
    if (m_group) {
        m_group->PublishAttributeChanges();
    }
}

void HevKrParameterVariantControl::ToggleListModification() {
    if (const HevKrRefPtr<HevKrParUIValue> value = Value(u"ListModification")) {
        value->SetBool(!value->GetBool());
    }
}

bool HevKrParameterVariantControl::RunAction(const HevKrWString& name) {
    if (name == HevKrWString(u"CreateNewFile")) {
        CreateVariant();
    } else if (name == HevKrWString(u"SaveAsSelectedFile")) {
        SaveSelectedVariant();
    } else if (name == HevKrWString(u"LoadSelectedFile")) {
        LoadSelectedVariant();
    } else if (name == HevKrWString(u"DeleteMarkedFiles")) {
        DeleteMarkedVariants();
    } else if (name == HevKrWString(u"FileNameList")) {
        RenameSelectedVariant();
    } else if (name == HevKrWString(u"ShowFileList")) {
        UpdateVariantFileList();
    } else {
        return false;
    }
    return true;
}

void HevKrParameterVariantControl::RunActionReported(const HevKrWString& name) {
    try {
        RunAction(name);
    } catch (const fs::filesystem_error& error) {
        // A refused file operation must not take the host down from inside
        // an event handler: the user learns of it, list and files stay.
        PostErrorMessageText(WideOf(error.what()), HevKrMessageError);
    }
}

void HevKrParameterVariantControl::HandleParameter(HevKrParBase* parameter) {
    if (parameter == nullptr) {
        return;
    }
    RunActionReported(parameter->GetName());
    UpdateEnabledActions();
}

void HevKrParameterVariantControl::OnGroupChanged(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) {
    if (!m_group) {
        return;
    }
    // The group stays alive while its children run their actions.
    const HevKrRefPtr<HevKrParUI> group = m_group;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        HevKrParBase* child = group->GetChildAt(i);
        if (child == nullptr || !child->IsModified()) {
            continue;
        }
        RunActionReported(child->GetName());
        UpdateEnabledActions();
        child->ClearModified();
    }
}

void HevKrParameterVariantControl::OnShowDialogChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrParUIValue> control = Value(u"DlgControl");
    if (!control || !m_showDialog) {
        return;
    }
    const bool show = m_showDialog->GetBool();
    control->SetVisible(show);
    SetUseVariants(show);
}

void HevKrParameterVariantControl::OnSelectionChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    RunActionReported(HevKrWString(u"ShowFileList"));
    UpdateEnabledActions();
}
