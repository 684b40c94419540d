#include "model/features/HevKrBuildOperator.h"

#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>

namespace {

bool SameObject(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    return a != nullptr && b != nullptr && (a == b || a->IsSameObject(b));
}

// Applies the records to one input; true when one of its items changed.
// Items are never changed in place (copies of the list, such as per-object
// parameter sets, share them): a following item is a new copy that refers to
// the new object, and the item list is rebuilt in its order.
bool ApplyToInput(HevKrFeatureInput& input, const HevKrModificationList& records, HevKrModificationList* applied) {
    std::vector<HevKrRefPtr<HevKrBRepAccess>> items(input.GetItems().begin(), input.GetItems().end());
    bool changed = false;
    for (const HevKrModificationInfo& record : records) {
        const int kind = record.GetKind();
        const HevKrFeatureInfo* oldInfo = record.GetOld().Get();
        const HevKrFeatureInfo* newInfo = record.GetNew().Get();
        if ((kind != 2 && kind != 3) || oldInfo == nullptr) {
            continue;
        }
        bool touched = false;
        for (std::size_t i = items.size(); i-- > 0;) {
            const HevKrRefPtr<HevKrBRepAccess>& item = items[i];
            if (!item || !SameObject(item->GetFeatureInfo(), oldInfo)) {
                continue;
            }
            if (kind == 3 && newInfo != nullptr) {
                // The item keeps its component: a face of the old object
                // becomes the same face of the new one.
                auto follow = HevKrMakeRef<HevKrFeatureInfo>(*newInfo);
                follow->CopyComponentIndex(item->GetFeatureInfo());
                auto copy = HevKrMakeRef<HevKrBRepAccess>(*item);
                copy->SetFeatureInfoKeepReplacement(follow.Get());
                items[i] = copy;
            } else {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            }
            touched = true;
        }
        if (touched) {
            changed = true;
            if (applied != nullptr) {
                applied->push_back(record);
            }
        }
    }
    if (changed) {
        input.RemoveAllBRepAccesses();
        for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
            input.AddBRepAccess(item.Get());
        }
        input.UpdateHighlightInfos();
    }
    return changed;
}

}  // namespace

HevKrBuildOperator::HevKrBuildOperator() = default;
HevKrBuildOperator::~HevKrBuildOperator() = default;

int HevKrBuildOperator::Execute(int /*mode*/) { return 3; }

bool HevKrBuildOperator::HasRequiredInputs() { return true; }

bool HevKrBuildOperator::CheckConfigVersion() { return true; }

bool HevKrBuildOperator::CreateTopOperator() { return true; }

bool HevKrBuildOperator::ApplyListModificationInfo(HevKrParList* list, const HevKrModificationList& records,
                                                   HevKrModificationList* applied) {
    if (list == nullptr || records.empty()) {
        return false;
    }
    bool changed = false;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            changed = ApplyListModificationInfo(static_cast<HevKrParList*>(child), records, applied) || changed;
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            changed = ApplyToInput(*static_cast<HevKrFeatureInput*>(child), records, applied) || changed;
        }
    }
    return changed;
}

bool HevKrBuildOperator::ApplyModificationInfoToInputs(const HevKrModificationList& records,
                                                       HevKrModificationList* applied) {
    return ApplyListModificationInfo(m_list.Get(), records, applied);
}

void HevKrBuildOperator::CollectInputInfos(const HevKrParList* list, bool hiddenOnly, InfoList& out) const {
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            CollectInputInfos(static_cast<HevKrParList*>(child), hiddenOnly, out);
            continue;
        }
        if (!HevKrIsA<HevKrFeatureInput>(child)) {
            continue;
        }
        const auto* input = static_cast<const HevKrFeatureInput*>(child);
        if (hiddenOnly && !input->IsHighlighted()) {
            continue;
        }
        for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
            HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
            if (info == nullptr) {
                continue;
            }
            const bool known = std::any_of(out.begin(), out.end(), [info](const HevKrRefPtr<HevKrFeatureInfo>& other) {
                return SameObject(other.Get(), info);
            });
            if (!known) {
                out.emplace_back(info);
            }
        }
    }
}

void HevKrBuildOperator::SetJournal(const HevKrRefPtr<HevKrJournal>& journal) { m_journal = journal; }

void HevKrBuildOperator::SetResult(const HevKrRefPtr<HevKrTopObject>& result) { m_result = result; }

void HevKrBuildOperator::SetResultFromInfo(const HevKrFeatureInfo* info) {
    HevKrRefPtr<HevKrTopObject> topology;
    if (info != nullptr) {
        info->MakeTopObject(topology);
    }
    m_result = topology;
}

HevKrRefPtr<HevKrFeatureInfo> HevKrBuildOperator::FindHiddenInputAt(const HevKrFeatureInfo* /*info*/) const {
    return nullptr;
}

bool HevKrBuildOperator::IsMorphingFeature() const {
    return m_list && m_list->GetBool(HevKrWString(u"MorphingFeature"));
}

void HevKrBuildOperator::EnableMorphing() {
    if (m_list) {
        m_list->SetBool(HevKrWString(u"MorphingFeature"), true);
    }
}

void HevKrBuildOperator::ClearMorphing() {
    if (m_list) {
        m_list->SetBool(HevKrWString(u"MorphingFeature"), false);
    }
    m_morphSource.Reset();
    m_morphTarget.Reset();
    m_morphStarted = false;
}

void HevKrBuildOperator::StartMorphing(const HevKrFeatureInfo* /*result*/, const HevKrRefPtr<HevKrTopObject>& source) {
    if (m_morphStarted) {
        return;
    }
    m_morphSource = source;
    m_morphStarted = true;
}

int HevKrBuildOperator::ApplyMorphing() {
    m_morphStarted = false;
    return 3;
}

void HevKrBuildOperator::AdoptMorphTarget(const HevKrFeatureInfo* target) {
    HevKrRefPtr<HevKrTopObject> topology;
    if (target != nullptr) {
        target->MakeTopObject(topology);
    }
    m_morphTarget = topology;
    m_result = topology;
}
