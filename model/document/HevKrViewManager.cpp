/*
 * Keeps the views in one ordered list and finds them by id through m_byId, which works over that
 * list. Operations on a single view look it up first and then pass the work to the view. Erasing
 * and clearing invalidate the index first, and closing the document empties everything.
 */
#include "model/document/HevKrViewManager.h"

#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrIdentifiedItems.h"

HevKrViewManager& HevKrViewManager::GetInstance() {
    static HevKrViewManager instance;
    return instance;
}

HevKrViewManager::HevKrViewManager() { SubscribeToDocumentEvents(); }

HevKrViewManager::~HevKrViewManager() = default;

void HevKrViewManager::SubscribeToDocumentEvents() {
    Subscribe(&HevKrDocumentEventWatcher::Instance(), HevKrCloseDocumentEvent(), &HevKrViewManager::OnCloseDocument,
              0);
}

void HevKrViewManager::OnCloseDocument(HevKrCloseDocumentEvent&, HevKrEventSender&, int) {
    // A view still referenced elsewhere outlives the close and keeps its id, which a new view can
    // then receive as well.
    HevKrView::ResetIdCounter();
    ClearViews();
}

int HevKrViewManager::SmallestFreeId() const { return m_byId.SmallestFreeId(m_views); }

HevKrRefPtr<HevKrView> HevKrViewManager::CreateEmptyView() {
    auto view = HevKrMakeRef<HevKrView>();
    // Id 0 means the counter is used up, so a free id is taken from the listed views. The new view
    // joins the list only afterwards and so plays no part in that search.
    if (view->GetId() == 0) {
        view->SetId(SmallestFreeId());
    }
    m_views.push_back(view);
    return view;
}

int HevKrViewManager::NewView(const HevKrWString& baseName) {
    // With views "Top.1" and "Top.3", the base name "Top" gives "Top.2".
    const HevKrWString name = MakeUniqueName(baseName);
    HevKrRefPtr<HevKrView> view = CreateEmptyView();
    view->SetViewName(name);
    HevKrActivateOnlyItem(m_views, view, [](HevKrView&) {});
    return view->GetId();
}

bool HevKrViewManager::DeleteView(int id) {
    // Invalidated before the list changes, and also when no view has the id.
    m_byId.Invalidate();
    return HevKrEraseItemById(m_views, id);
}

HevKrRefPtr<HevKrView> HevKrViewManager::FindView(int id) const { return m_byId.Find(m_views, id); }

HevKrRefPtr<HevKrView> HevKrViewManager::FindViewByName(const HevKrWString& name) const {
    return HevKrFindItemByName(m_views, name, &HevKrView::GetViewName);
}

HevKrWString HevKrViewManager::MakeUniqueName(const HevKrWString& baseName) const {
    return HevKrUniqueItemName(m_views, baseName, &HevKrView::GetViewName);
}

void HevKrViewManager::GetViewInfos(std::vector<HevKrViewInfo>& out) const {
    for (const HevKrRefPtr<HevKrView>& view : m_views) {
        HevKrViewInfo info;
        info.id = view->GetId();
        info.name = view->GetViewName();
        info.active = view->IsActive();
        out.push_back(info);
    }
}

int HevKrViewManager::GetActiveIndex() const { return HevKrActiveItemIndex(m_views); }

bool HevKrViewManager::IsViewActive(int id) const {
    HevKrRefPtr<HevKrView> view = FindView(id);
    // An unknown id and an inactive view give the same answer.
    return view && view->IsActive();
}

bool HevKrViewManager::RenameView(int id, const HevKrWString& name) {
    HevKrRefPtr<HevKrView> view = FindView(id);
    if (!view) {
        return false;
    }
    // The name may now occur twice; FindViewByName then answers the view that comes first in the
    // list.
    view->SetViewName(name);
    return true;
}

bool HevKrViewManager::GetViewCamera(int id, HevKrViewCamera& camera) const {
    HevKrRefPtr<HevKrView> view = FindView(id);
    return view && view->GetCamera(camera);
}

void HevKrViewManager::SetViewCamera(int id, const HevKrViewCamera& camera) {
    if (HevKrRefPtr<HevKrView> view = FindView(id)) {
        // Storing a camera gives the view its own operator if it was still reading the shared
        // default.
        view->SetCamera(camera);
    }
}

bool HevKrViewManager::SetActiveView(int id) {
    // An unknown id changes nothing: it must not leave the views without an
    // active one.
    HevKrRefPtr<HevKrView> target = FindView(id);
    if (!target) {
        return false;
    }
    return HevKrActivateOnlyItem(m_views, target, [](HevKrView&) {});
}

void HevKrViewManager::ClearViews() {
    m_byId.Invalidate();
    m_views.clear();
}
