/*
 * Passes the editor's actions to the one shared material manager and holds nothing itself but a
 * copy of the material names. Picked objects go from a feature input in the parameter list through
 * MatOpHostObjectsOf to the manager. The actions that add or delete a material do not re-read the
 * names, so RefreshMaterialTable, or GetMaterialNames with refresh, has to run before positions in
 * the copy are used as indices again.
 */
#include "features/other/RynMaterialEditorOperator.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMaterialManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"

#include <filesystem>

namespace {

// Both the key of the registered template and the feature type, so the two cannot drift apart.
constexpr const char16_t* kMaterialEditorTypeName = u"ZorMaterialEditor";

HevKrWString MatOpW(const char16_t* text) { return HevKrWString(text); }

void MatOpAddEditorParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddTextListParameter(list, u"MaterialNameList", 0);
    f.AddIconListParameter(list, u"MaterialIconList", 0);
    f.AddBoolParameter(list, u"MaterialTableModification", 0, false);
    // -1 stands for no material, as in GetCurrentMaterialIndex; 0 would name the first one.
    f.AddIntParameter(list, u"ExplicitObject", 0, -1);
    f.AddIntParameter(list, u"WorkingObject", 0, -1);
    f.AddBoolParameter(list, u"AddExtMaterial", 0, false);
    f.AddBoolParameter(list, u"AssignMaterial", 0, false);
    f.AddBoolParameter(list, u"ReplaceMaterial", 0, false);
    f.AddBoolParameter(list, u"DeleteMaterial", 0, false);
    // Only the two picks are written with the document.
    f.AddFeatureInput(list, u"SelectMaterialReference", 1, false, true, false, false);
    f.AddFeatureInput(list, u"SelectMaterialReplaceReference", 1, false, true, false, false);
}

// The host objects of the input's own references (not their replacements);
// items without a host object are left out.
std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>> MatOpHostObjectsOf(HevKrParList* list, const char16_t* name) {
    std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>> out;
    if (list == nullptr) {
        return out;
    }
    // The cast gives null for a missing parameter as well as for one of another kind, so one test
    // covers both.
    auto* input = dynamic_cast<HevKrFeatureInput*>(list->FindParameter(MatOpW(name)).Get());
    if (input == nullptr) {
        return out;
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (info && info->GetImplPtr() != nullptr && info->GetImplPtr()->GetObject() != nullptr) {
            out.push_back(HevKrRefPtr<HevKrFeatureInfoImpl>(info->GetImplPtr()));
        }
    }
    return out;
}

}  // namespace

RynMaterialEditorOperator::RynMaterialEditorOperator() {
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynMaterialEditorOperator::~RynMaterialEditorOperator() = default;

void RynMaterialEditorOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    // The template is filled before it is registered and built only while the factory has none;
    // later calls go straight to the copy below.
    if (!factory.HasTemplate(kMaterialEditorTypeName)) {
        HevKrRefPtr<HevKrParList> list;
        factory.CreateList(list, kMaterialEditorTypeName, 1, kMaterialEditorTypeName, MatOpW(u"HevKrMaterialEditor"));
        factory.AddFeatureVisible(list);
        MatOpAddEditorParameters(factory, list);
        factory.RegisterTemplate(list);
    }
    if (!factory.CreateFromTemplate(kMaterialEditorTypeName, out)) {
        // A list the caller passed in does not survive a failure, so it cannot be taken for a new
        // one.
        out.Reset();
    }
}

int RynMaterialEditorOperator::Execute(int) { return 0; }

HevKrWString RynMaterialEditorOperator::GetFeatureType() const { return MatOpW(kMaterialEditorTypeName); }

// Without refresh the result is empty until the first RefreshMaterialTable, the one place that
// fills the cache.
void RynMaterialEditorOperator::GetMaterialNames(std::vector<HevKrWString>& names, bool refresh) {
    if (refresh) {
        RefreshMaterialTable();
    }
    names = m_names;
}

void RynMaterialEditorOperator::RefreshMaterialTable() {
    m_names = HevKrMaterialManager::Instance().GetMaterialNames();
    HevKrParList* list = GetParameterList();
    const int current = GetCurrentMaterialIndex();
    if (list != nullptr) {
        list->SetInt(MatOpW(u"ExplicitObject"), current);
        // The value means nothing by itself; its change tells that the table was re-read. Starting
        // at false, one refresh gives true and a second gives false again, so comparing across two
        // refreshes shows no change.
        list->SetBool(MatOpW(u"MaterialTableModification"), !list->GetBool(MatOpW(u"MaterialTableModification")));
    }
}

int RynMaterialEditorOperator::GetCurrentMaterialIndex() { return HevKrMaterialManager::Instance().GetCurrentIndex(); }

bool RynMaterialEditorOperator::SetCurrentMaterial(int index) {
    return HevKrMaterialManager::Instance().SetCurrentIndex(index);
}

bool RynMaterialEditorOperator::AddExternalMaterial(const HevKrWString& path) {
    // A file that adds nothing (no document, unreadable, refused) answers -1,
    // which is no position: the current material stays.
    HevKrMaterialManager& manager = HevKrMaterialManager::Instance();
    return manager.SetCurrentIndex(manager.AddMaterialFromFile(path));
}

void RynMaterialEditorOperator::AssignToSelection() {
    HevKrParList* list = GetParameterList();
    // Without the parameter nothing reaches the manager. An input that is there but empty still
    // does, and leaves its undo record.
    if (list == nullptr || !list->FindParameter(MatOpW(u"SelectMaterialReference"))) {
        return;
    }
    HevKrMaterialManager::Instance().AssignMaterial(MatOpHostObjectsOf(list, u"SelectMaterialReference"));
}

void RynMaterialEditorOperator::ReplaceBySelection() {
    const std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>> picked =
        MatOpHostObjectsOf(GetParameterList(), u"SelectMaterialReplaceReference");
    // Also covers a missing list, which gives an empty vector; front() must not be called on one.
    // Picks after the first are ignored.
    if (!picked.empty()) {
        HevKrMaterialManager::Instance().ReplaceMaterial(*picked.front());
    }
}

void RynMaterialEditorOperator::DeleteCurrentMaterial() {
    HevKrMaterialManager& manager = HevKrMaterialManager::Instance();
    // The cached names stay as they were: with three cached and one removed, GetNameCache still
    // gives three until the next refresh.
    manager.RemoveMaterial(manager.GetCurrentIndex());
}

// A profile folder that cannot be looked into (no permission) gives no
// folder rather than an error out of the file dialog's set-up.
void RynMaterialEditorOperator::GetMaterialFolder(HevKrWString& folder) const {
    // Only file system errors are turned into an empty folder; other exceptions reach the caller.
    try {
        folder = HevKrMaterialManager::Instance().GetPresetFolder();
    } catch (const std::filesystem::filesystem_error&) {
        folder = HevKrWString();
    }
}

void RynMaterialEditorOperator::GetSearchFolders(std::vector<HevKrWString>& folders) const {
    try {
        folders = HevKrMaterialManager::Instance().GetMaterialFolders();
    } catch (const std::filesystem::filesystem_error&) {
        // When the call throws, the assignment has not taken place, so without this the caller's
        // old entries would pass for the search folders.
        folders.clear();
    }
}
