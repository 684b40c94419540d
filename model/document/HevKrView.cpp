/*
 * Gives out view ids from one process-wide counter and makes a view's own operator at its first
 * write or request. Until then the plain getters read one shared default operator.
 */
#include "model/document/HevKrView.h"

#include "model/document/HevKrIdentifiedItems.h"

namespace {

HevKrIdCounter g_viewIds;
HevKrIdChangeCount g_viewIdChanges;

}  // namespace

int HevKrView::NextId() { return g_viewIds.Next(); }

HevKrView::HevKrView() : m_id(NextId()) {}

HevKrView::~HevKrView() = default;

bool HevKrView::SetId(int id) {
    if (id < 1) {
        return false;
    }
    // Compared before m_id is overwritten: afterwards both ids would be equal and an indexed
    // view's change would go uncounted.
    g_viewIdChanges.Note(m_indexed && id != m_id);
    m_id = id;
    g_viewIds.Claim(id);
    return true;
}

void HevKrView::EnsureId() {
    if (m_id == 0) {
        m_id = NextId();
        // NextId can answer 0 again when the counter has no id left; the id has then not changed
        // and nothing is counted.
        g_viewIdChanges.Note(m_indexed && m_id != 0);
    }
}

void HevKrView::ResetIdCounter() { g_viewIds.Reset(); }

int HevKrView::GetIdCounter() { return g_viewIds.Last(); }

std::uint64_t HevKrView::GetIdChangeCount() { return g_viewIdChanges.Get(); }

HevKrRefPtr<HevKrViewOperator> HevKrView::MakeOperator() {
    auto op = HevKrMakeRef<HevKrViewOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

const HevKrViewOperator& HevKrView::SharedDefault() {
    // Kept for the whole process: views may read it until the very end.
    static const HevKrViewOperator* shared = MakeOperator().Detach();
    return *shared;
}

HevKrViewOperator& HevKrView::Own() const {
    if (!m_operator) {
        m_operator = MakeOperator();
    }
    return *m_operator;
}

void HevKrView::ResetOperator() { m_operator.Reset(); }
