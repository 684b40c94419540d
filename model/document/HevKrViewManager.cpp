#include "model/document/HevKrViewManager.h"

#include "model/document/HevKrDocumentEventWatcher.h"

#include <algorithm>
#include <set>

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
    HevKrView::ResetIdCounter();
    ClearViews();
}

int HevKrViewManager::SmallestFreeId() const {
    std::set<int> used;
    for (const HevKrRefPtr<HevKrView>& view : m_views) {
        used.insert(view->GetId());
    }
    int id = 1;
    while (used.count(id) != 0) {
        ++id;
    }
    return id;
}

HevKrRefPtr<HevKrView> HevKrViewManager::CreateEmptyView() {
    auto view = HevKrMakeRef<HevKrView>();
    if (view->GetId() == 0) {
        view->SetId(SmallestFreeId());
    }
    m_views.push_back(view);
    return view;
}

int HevKrViewManager::NewView(const HevKrWString& baseName) {
    const HevKrWString name = MakeUniqueName(baseName);
    HevKrRefPtr<HevKrView> view = CreateEmptyView();
    view->SetViewName(name);
    for (const HevKrRefPtr<HevKrView>& other : m_views) {
        if (other == view) {
            if (!other->IsActive()) {
                other->SetActive(true);
            }
        } else if (other->IsActive()) {
            other->SetActive(false);
        }
    }
    return view->GetId();
}

bool HevKrViewManager::DeleteView(int id) {
    auto it = std::find_if(m_views.begin(), m_views.end(),
                           [id](const HevKrRefPtr<HevKrView>& view) { return view->GetId() == id; });
    if (it == m_views.end()) {
        return false;
    }
    m_views.erase(it);
    return true;
}

HevKrRefPtr<HevKrView> HevKrViewManager::FindView(int id) const {
    for (const HevKrRefPtr<HevKrView>& view : m_views) {
        if (view->GetId() == id) {
            return view;
        }
    }
    return HevKrRefPtr<HevKrView>();
}

HevKrRefPtr<HevKrView> HevKrViewManager::FindViewByName(const HevKrWString& name) const {
    for (const HevKrRefPtr<HevKrView>& view : m_views) {
        if (view->GetViewName() == name) {
            return view;
        }
    }
    return HevKrRefPtr<HevKrView>();
}

HevKrWString HevKrViewManager::MakeUniqueName(const HevKrWString& baseName) const {
    // At most one candidate per view is taken, so the walk ends.
    for (int n = 1;; ++n) {
        HevKrWString candidate = baseName + HevKrWString(n, ".%d");
        if (!FindViewByName(candidate)) {
            return candidate;
        }
    }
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

int HevKrViewManager::GetActiveIndex() const {
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        if (m_views[i]->IsActive()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool HevKrViewManager::IsViewActive(int id) const {
    HevKrRefPtr<HevKrView> view = FindView(id);
    return view && view->IsActive();
}

bool HevKrViewManager::RenameView(int id, const HevKrWString& name) {
    HevKrRefPtr<HevKrView> view = FindView(id);
    if (!view) {
        return false;
    }
    view->SetViewName(name);
    return true;
}

bool HevKrViewManager::GetViewCamera(int id, HevKrViewCamera& camera) const {
    HevKrRefPtr<HevKrView> view = FindView(id);
    return view && view->GetCamera(camera);
}

void HevKrViewManager::SetViewCamera(int id, const HevKrViewCamera& camera) {
    if (HevKrRefPtr<HevKrView> view = FindView(id)) {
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
    bool changed = false;
    for (const HevKrRefPtr<HevKrView>& view : m_views) {
        if (view == target) {
            if (!view->IsActive()) {
                view->SetActive(true);
                changed = true;
            }
        } else if (view->IsActive()) {
            view->SetActive(false);
        }
    }
    return changed;
}

void HevKrViewManager::ClearViews() { m_views.clear(); }
