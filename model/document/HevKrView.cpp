#include "model/document/HevKrView.h"

#include "model/document/HevKrIdentifiedItems.h"

namespace {

HevKrIdCounter g_viewIds;

}  // namespace

int HevKrView::NextId() { return g_viewIds.Next(); }

HevKrView::HevKrView() : m_id(NextId()) { ResetOperator(); }

HevKrView::~HevKrView() = default;

bool HevKrView::SetId(int id) {
    if (id < 1) {
        return false;
    }
    m_id = id;
    g_viewIds.Claim(id);
    return true;
}

void HevKrView::EnsureId() {
    if (m_id == 0) {
        m_id = NextId();
    }
}

void HevKrView::ResetIdCounter() { g_viewIds.Reset(); }

int HevKrView::GetIdCounter() { return g_viewIds.Last(); }

void HevKrView::ResetOperator() {
    auto op = HevKrMakeRef<HevKrViewOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    m_operator = op;
}
