/*
 * Gives display lists their ids and puts off making an operator until a list needs its own. Reads
 * go to the shared default until Own makes the operator; from then on the list reads and writes
 * that one. The id counter and the count of id changes are shared by all lists.
 */
#include "model/document/HevKrDisplayList.h"

#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrIdentifiedItems.h"

namespace {

HevKrIdCounter g_displayListIds;
HevKrIdChangeCount g_displayListIdChanges;

}  // namespace

int HevKrDisplayList::NextId() { return g_displayListIds.Next(); }

HevKrDisplayList::HevKrDisplayList() : m_id(NextId()) {}

HevKrDisplayList::~HevKrDisplayList() = default;

bool HevKrDisplayList::SetId(int id) {
    if (id < 1) {
        return false;
    }
    // The comparison needs the old id, so it must come before the assignment.
    g_displayListIdChanges.Note(m_indexed && id != m_id);
    m_id = id;
    // With the counter at 3, restoring id 7 raises it to 7 and the next new list takes 8.
    g_displayListIds.Claim(id);
    return true;
}

void HevKrDisplayList::EnsureId() {
    if (m_id == 0) {
        m_id = NextId();
        // The id is still 0 when the counter has run out, and then nothing has changed.
        g_displayListIdChanges.Note(m_indexed && m_id != 0);
    }
}

void HevKrDisplayList::ResetIdCounter() { g_displayListIds.Reset(); }

int HevKrDisplayList::GetIdCounter() { return g_displayListIds.Last(); }

std::uint64_t HevKrDisplayList::GetIdChangeCount() { return g_displayListIdChanges.Get(); }

HevKrRefPtr<HevKrDisplayListOperator> HevKrDisplayList::MakeOperator() {
    auto op = HevKrMakeRef<HevKrDisplayListOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

const HevKrDisplayListOperator& HevKrDisplayList::SharedDefault() {
    // Kept for the whole process: lists may read it until the very end.
    static const HevKrDisplayListOperator* shared = MakeOperator().Detach();
    return *shared;
}

// Const, with a mutable member, so that GetOperator can make the operator on a const list.
HevKrDisplayListOperator& HevKrDisplayList::Own() const {
    if (!m_operator) {
        m_operator = MakeOperator();
    }
    return *m_operator;
}

void HevKrDisplayList::ResetOperator() { m_operator.Reset(); }

void HevKrDisplayList::ApplyModifications(const HevKrModificationList& records) {
    // A list still on the shared default holds no object and collects none.
    if (!m_operator) {
        return;
    }
    // Runs for inactive lists too; being active only decides whether added objects are collected.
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
