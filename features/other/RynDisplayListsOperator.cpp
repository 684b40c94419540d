/*
 * Turns the actions of the display-lists dialog into calls on the shared list manager and on the
 * host's active view. The dialog names lists by row, and RowId translates a row into a list id
 * through the cached entries, so GetListEntries must have refreshed that cache before an action on
 * a row can reach its list. Copy and move take their objects from two selection inputs of the
 * parameter list. Cameras are captured when a list is created or updated, and given back through
 * RestoreListView when a list is shown.
 */
#include "features/other/RynDisplayListsOperator.h"

#include "features/other/RynManagerRowEntry.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"

namespace {

// Serves both as the template's key and as the feature type, so the two stay equal.
constexpr const char16_t* kDisplayListsTypeName = u"ZorDisplayLists";

HevKrDisplayListManager& ListManager() { return HevKrDisplayListManager::GetInstance(); }

}  // namespace

RynDisplayListsOperator::RynDisplayListsOperator() {
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynDisplayListsOperator::~RynDisplayListsOperator() = default;

void RynDisplayListsOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddBoolParameter(list, u"ObjectTable", 0, false);
    // The default -1 lies outside the cache, so until a row is chosen the actions address list id
    // 0, which is no list.
    f.AddIntParameter(list, u"ExplicitObject", 0, -1);
    f.AddIntParameter(list, u"WorkingObject", 0, -1);
    f.AddIntParameter(list, u"CurrentDisplyListIndex", 0, -1);
    f.AddTextListParameter(list, u"ObjectNameList", 0);
    f.AddBoolArrayParameter(list, u"ObjectVisibleList", 0);
    f.AddBoolParameter(list, u"ListModification", 0, false);
    f.AddBoolParameter(list, u"AddView", 0, false);
    // Only the two selections are written with the document.
    f.AddFeatureInput(list, u"MoveSelection", 1, false, false, false, false);
    f.AddFeatureInput(list, u"CopySelection", 1, false, false, false, false);
}

void RynDisplayListsOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    // The last argument is a second, different name; it is not interchangeable with the type name
    // passed first.
    HevKrParFactory::Instance().CreateFromFeatureTemplate(kDisplayListsTypeName, &AddTemplateParameters, out,
                                                          HevKrWString(u"HevKrDisplayLists"));
}

int RynDisplayListsOperator::Execute(int) { return 0; }

// Either selection may be empty, so no input is demanded.
bool RynDisplayListsOperator::HasRequiredInputs() { return true; }

HevKrWString RynDisplayListsOperator::GetFeatureType() const { return HevKrWString(kDisplayListsTypeName); }

// ------------------------------------------------------------ rows

int RynDisplayListsOperator::RowId(const char16_t* rowName) const {
    // The row is read from the parameters at each call. With cached ids 4, 7 and 9, row 1 gives 7,
    // while rows -1 and 3 give 0.
    return RynRowEntryId(GetParameterList(), rowName, m_entries);
}

int RynDisplayListsOperator::GetExplicitListId() const { return RowId(u"ExplicitObject"); }

int RynDisplayListsOperator::GetWorkingListId() const { return RowId(u"WorkingObject"); }

// ------------------------------------------------------------ services

int RynDisplayListsOperator::GetListEntries(std::vector<HevKrWString>& names, std::vector<std::uint8_t>& visible,
                                            bool refresh) {
    // Without refresh the rows are those of the last reload, even if the manager's lists have
    // changed since.
    if (refresh) {
        m_entries.clear();
        std::vector<HevKrDisplayListInfo> infos;
        ListManager().GetListInfos(infos);
        m_entries.reserve(infos.size());
        for (const HevKrDisplayListInfo& info : infos) {
            m_entries.push_back({info.id, info.name, info.visible, info.active});
        }
    }
    // For the caller -1 has two meanings, an empty cache or no active row; GetEntryCache tells
    // them apart.
    if (m_entries.empty()) {
        return -1;
    }
    names.resize(m_entries.size());
    visible.resize(m_entries.size(), 0);
    int activeRow = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        names[i] = m_entries[i].name;
        visible[i] = m_entries[i].visible ? 1 : 0;
        if (m_entries[i].active) {
            activeRow = static_cast<int>(i);
        }
    }
    return activeRow;
}

// Asks the manager and not the cache, so the answer can differ from the row GetListEntries gave if
// lists have changed since the last refresh.
int RynDisplayListsOperator::GetActiveListIndex() const { return ListManager().GetActiveIndex(); }

void RynDisplayListsOperator::StoreActiveCamera(int id) {
    HevKrViewCamera camera;
    // Without an active view nothing is stored, and the callers are not told: CreateList and
    // UpdateExplicitList still answer true.
    if (CaptureCamera(camera)) {
        ListManager().SetListCamera(id, camera);
    }
}

bool RynDisplayListsOperator::CreateList() {
    const int id = ListManager().NewList(HevKrWString(u"List"));
    if (id == 0) {
        return false;
    }
    // The cache is not reloaded here, so the new list has no row until the next refreshing
    // GetListEntries.
    StoreActiveCamera(id);
    return true;
}

// The cached row outlives the list; rows and ids match the manager again only after a refresh.
bool RynDisplayListsOperator::DeleteExplicitList() { return ListManager().DeleteList(GetExplicitListId()); }

bool RynDisplayListsOperator::RenameExplicitList(const HevKrWString& name) {
    return ListManager().RenameList(GetExplicitListId(), name);
}

bool RynDisplayListsOperator::UpdateExplicitList() {
    // The id is looked up once so that the state and the camera go to the same list.
    const int id = GetExplicitListId();
    HevKrRefPtr<HevKrDisplayList> list = ListManager().FindList(id);
    if (!list) {
        return false;
    }
    list->CaptureDocumentState();
    StoreActiveCamera(id);
    return true;
}

bool RynDisplayListsOperator::AddAllObjectsToExplicitList() {
    HevKrRefPtr<HevKrDisplayList> list = ListManager().FindList(GetExplicitListId());
    if (!list) {
        return false;
    }
    list->AddAllVisibleObjects();
    return true;
}

std::vector<HevKrRefPtr<HevKrFeatureInfo>> RynDisplayListsOperator::SelectedObjects(
    const char16_t* inputName) const {
    // A missing input and an empty selection look alike to the callers, which then leave the
    // manager alone.
    HevKrFeatureInput* input = HevKrFindFeatureInput(GetParameterList(), inputName);
    if (input == nullptr) {
        return {};
    }
    return input->GetFeatureInfos(false, false);
}

void RynDisplayListsOperator::CopySelectionToList() {
    const std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects = SelectedObjects(u"CopySelection");
    if (!objects.empty()) {
        ListManager().AddObjectsToList(GetExplicitListId(), objects);
    }
}

void RynDisplayListsOperator::MoveSelectionToList() {
    const std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects = SelectedObjects(u"MoveSelection");
    if (!objects.empty()) {
        ListManager().MoveObjectsToList(GetExplicitListId(), objects);
    }
}

bool RynDisplayListsOperator::SetExplicitListVisible(bool visible) {
    return ListManager().SetListVisible(GetExplicitListId(), visible);
}

bool RynDisplayListsOperator::SetWorkingListVisible(bool visible) {
    return ListManager().SetListVisible(GetWorkingListId(), visible);
}

void RynDisplayListsOperator::ShowList(int id, bool keepView) {
    ListManager().ApplyListVisibility(id);
    if (!keepView) {
        RestoreListView(id);
    }
}

bool RynDisplayListsOperator::ShowOnlyList(int id) {
    // The answer is kept from this step because it reports visibility changes only, not the
    // activation or the camera. Showing the list first also matters to RestoreListView, which
    // ignores a list that is not visible.
    const bool changed = ListManager().ShowOnlyList(id);
    ListManager().SetActiveList(id);
    RestoreListView(id);
    return changed;
}

void RynDisplayListsOperator::RestoreListView(int id) {
    HevKrRefPtr<HevKrDisplayList> list = ListManager().FindList(id);
    const HevKrParList* parameters = GetParameterList();
    // The null tests stand before the reads they protect. AddView is off by default, so no camera
    // is restored until it is switched on.
    if (!list || !list->IsVisible() || parameters == nullptr || !parameters->GetBool(HevKrWString(u"AddView"))) {
        return;
    }
    HevKrViewCamera camera;
    if (ListManager().GetListCamera(id, camera)) {
        ApplyCamera(camera);
    }
}

bool RynDisplayListsOperator::IsExplicitListActive() const { return ListManager().IsListActive(GetExplicitListId()); }

bool RynDisplayListsOperator::GetListView(int id, HevKrViewCamera& camera) const {
    return ListManager().GetListCamera(id, camera);
}

// ------------------------------------------------------------ camera

CRhinoView* RynDisplayListsOperator::ActiveView() { return RhinoApp().ActiveView(); }

bool RynDisplayListsOperator::ApplyCamera(const HevKrViewCamera& camera) {
    CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return false;
    }
    // The copy keeps the view's screen port; a camera the viewport cannot
    // take leaves the view as it was.
    ON_Viewport viewport(view->ActiveViewport().VP());
    // The camera goes into the local copy first, and SetVP runs only if the copy accepted it, so a
    // refused camera never reaches the view.
    if (!camera.ApplyToViewport(viewport) || !view->ActiveViewport().SetVP(viewport, true)) {
        return false;
    }
    // The view already has its new camera here; a view without a document only misses the redraw,
    // and the answer is still true.
    if (CRhinoDoc* doc = view->GetDocument()) {
        doc->Redraw();
    }
    return true;
}

bool RynDisplayListsOperator::CaptureCamera(HevKrViewCamera& camera) {
    const CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return false;
    }
    camera = HevKrViewCamera::FromViewport(view->ActiveViewport().VP());
    return true;
}
