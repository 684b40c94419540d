#include "model/document/HevKrView.h"

#include <limits>

namespace {

int g_viewCounter = 0;

}  // namespace

int HevKrView::NextId() {
    // A counter at the top has no id left: the view stays unassigned rather
    // than wrapping to an id that is already in use.
    if (g_viewCounter == std::numeric_limits<int>::max()) {
        return 0;
    }
    return ++g_viewCounter;
}

HevKrView::HevKrView() : m_id(NextId()) { ResetOperator(); }

HevKrView::~HevKrView() = default;

bool HevKrView::SetId(int id) {
    if (id < 1) {
        return false;
    }
    m_id = id;
    if (g_viewCounter < id) {
        g_viewCounter = id;
    }
    return true;
}

void HevKrView::EnsureId() {
    if (m_id == 0) {
        m_id = NextId();
    }
}

void HevKrView::ResetIdCounter() { g_viewCounter = 0; }

int HevKrView::GetIdCounter() { return g_viewCounter; }

void HevKrView::ResetOperator() {
    auto op = HevKrMakeRef<HevKrViewOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    m_operator = op;
}
