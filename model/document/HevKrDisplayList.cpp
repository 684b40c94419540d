#include "model/document/HevKrDisplayList.h"

#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrIdentifiedItems.h"

namespace {

HevKrIdCounter g_displayListIds;

}  // namespace

int HevKrDisplayList::NextId() { return g_displayListIds.Next(); }

HevKrDisplayList::HevKrDisplayList() : m_id(NextId()) { ResetOperator(); }

HevKrDisplayList::~HevKrDisplayList() = default;

bool HevKrDisplayList::SetId(int id) {
    if (id < 1) {
        return false;
    }
    m_id = id;
    g_displayListIds.Claim(id);
    return true;
}

void HevKrDisplayList::EnsureId() {
    if (m_id == 0) {
        m_id = NextId();
    }
}

void HevKrDisplayList::ResetIdCounter() { g_displayListIds.Reset(); }

int HevKrDisplayList::GetIdCounter() { return g_displayListIds.Last(); }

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
