#include "model/document/HevKrDisplayList.h"

#include "model/document/HevKrDocumentEvents.h"

#include <limits>

namespace {

int g_displayListCounter = 0;

}  // namespace

int HevKrDisplayList::NextId() {
    // A counter at the top has no id left: the list stays unassigned rather
    // than wrapping to an id that is already in use.
    if (g_displayListCounter == std::numeric_limits<int>::max()) {
        return 0;
    }
    return ++g_displayListCounter;
}

HevKrDisplayList::HevKrDisplayList() : m_id(NextId()) { ResetOperator(); }

HevKrDisplayList::~HevKrDisplayList() = default;

bool HevKrDisplayList::SetId(int id) {
    if (id < 1) {
        return false;
    }
    m_id = id;
    if (g_displayListCounter < id) {
        g_displayListCounter = id;
    }
    return true;
}

void HevKrDisplayList::EnsureId() {
    if (m_id == 0) {
        m_id = NextId();
    }
}

void HevKrDisplayList::ResetIdCounter() { g_displayListCounter = 0; }

int HevKrDisplayList::GetIdCounter() { return g_displayListCounter; }

void HevKrDisplayList::ResetOperator() {
    auto op = HevKrMakeRef<HevKrDisplayListOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    m_operator = op;
}

void HevKrDisplayList::ApplyModifications(const HevKrModificationList& records) {
    m_operator->ApplyModificationInfoToInputs(records, nullptr);
    if (!IsActive()) {
        return;
    }
    for (const HevKrModificationInfo& record : records) {
        if (record.GetKind() == HevKrModAdded && record.GetNew()) {
            AddVisibleObject(*record.GetNew(), true);
        }
    }
}
