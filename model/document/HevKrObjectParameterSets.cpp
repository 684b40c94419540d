#include "model/document/HevKrObjectParameterSets.h"

#include "model/features/HevKrFeatureDefinition.h"

#include "framework/HevKrAskAhead.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrParArrayPairs.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

#include <algorithm>

namespace {

// The options of one matching element that an object keeps when the user
// moves to another object of a datum feature.
const char16_t* const kKeptMatchingOptions[] = {
    u"MatchContinuity",     u"MatchPartly",        u"MatchBlendOption",        u"MatchBlendOptionFix",
    u"MatchEdges",          u"MatchEdgeMode1",     u"MatchEdgeMode2",          u"MatchExact",
    u"MatchExactAlignment", u"MatchExactLength",   u"MatchInside",             u"MatchInsideExtrapol",
    u"MatchToBasicSurface", u"MatchPlaneMatching", u"MatchPlaneMatchingAngle", u"MatchBoth"};

// Parameters that a datum feature keeps per object carry this flag value.
constexpr int kKeptPerObject = 4;

// Element k of the old set's matching array gives its kept options to element
// k of the operator's array.
void KeepMatchingOptions(const HevKrParList& oldList, const HevKrParList& target) {
    HevKrForEachParArrayElementPair(
        oldList, target, HevKrWString(u"MatchingParArray"), [](const HevKrParList& from, const HevKrParList& to) {
            for (const char16_t* option : kKeptMatchingOptions) {
                const HevKrWString name(option);
                HevKrRefPtr<HevKrParValue> source;
                HevKrRefPtr<HevKrParValue> dest;
                from.FindValue(name, source, -1);
                to.FindValue(name, dest, -1);
                if (source && dest) {
                    dest->CopyValueFrom(source.Get(), true);
                }
            }
        });
}

void CopyInputs(const HevKrParList& from, HevKrParList& first) {
    for (int i = 0; i < from.GetChildCount(); ++i) {
        HevKrParBase* child = from.GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            CopyInputs(*static_cast<HevKrParList*>(child), first);
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            HevKrRefPtr<HevKrParBase> target;
            first.FindChild(child->GetName(), target);
            if (target && HevKrIsA<HevKrFeatureInput>(target.Get())) {
                target->AssignFrom(child);
            }
        }
    }
}

// The feature inputs of the list in the order the hand-over of records
// walks it: children in order, nested lists and array elements in place.
void CollectInputs(const HevKrParList& list, std::vector<HevKrRefPtr<HevKrFeatureInput>>& out) {
    for (int i = 0; i < list.GetChildCount(); ++i) {
        HevKrParBase* child = list.GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            CollectInputs(*static_cast<HevKrParList*>(child), out);
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            out.emplace_back(static_cast<HevKrFeatureInput*>(child));
        } else if (HevKrIsA<HevKrParArray>(child)) {
            const auto* array = static_cast<const HevKrParArray*>(child);
            for (int k = 0; k < array->GetCount(); ++k) {
                HevKrRefPtr<HevKrParList> element;
                if (array->GetElement(k, element) && element) {
                    CollectInputs(*element, out);
                }
            }
        }
    }
}

}  // namespace

void HevKrObjectParameterSets::NoteInputsFrom(std::size_t kept) {
    kept = std::min(kept, m_sets.size());
    m_inputs.resize(kept == 0 ? 0 : m_sets[kept - 1].inputsEnd);
    for (std::size_t i = kept; i < m_sets.size(); ++i) {
        if (m_sets[i].list) {
            CollectInputs(*m_sets[i].list, m_inputs);
        }
        m_sets[i].inputsEnd = m_inputs.size();
    }
}

HevKrRefPtr<HevKrParList> HevKrObjectParameterSets::CopyList(const HevKrRefPtr<HevKrParList>& list) {
    if (!list) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> copy;
    list->Clone(copy, 0);
    if (!copy || !HevKrIsA<HevKrParList>(copy.Get())) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrParList>(static_cast<HevKrParList*>(copy.Get()));
}

std::size_t HevKrObjectParameterSets::FindBySerial(int serial) const {
    for (std::size_t i = 0; i < m_sets.size(); ++i) {
        // Each set's numbers lie apart: the next set's are asked for ahead.
        if (i + 1 < m_sets.size()) {
            HevKrAskAhead(m_sets[i + 1].serials.data());
        }
        const std::vector<int>& numbers = m_sets[i].serials;
        if (std::find(numbers.begin(), numbers.end(), serial) != numbers.end()) {
            return i;
        }
    }
    return GetEnd();
}

bool HevKrObjectParameterSets::AddSet(const std::vector<int>& serials, const HevKrRefPtr<HevKrParList>& list) {
    for (int serial : serials) {
        if (HasSerial(serial)) {
            return false;
        }
    }
    HevKrObjectParameterSet set;
    set.list = CopyList(list);
    set.serials = serials;
    DropSetsAfterCurrent();
    m_sets.push_back(std::move(set));
    NoteInputsFrom(m_sets.size() - 1);
    m_current = m_sets.size() - 1;
    m_hasCurrent = true;
    m_replace = false;
    return true;
}

bool HevKrObjectParameterSets::AddDefaultSet(const HevKrRefPtr<HevKrParList>& list) {
    if (!m_sets.empty()) {
        return false;
    }
    return AddSet(-1, list);
}

bool HevKrObjectParameterSets::RecordSerialChange(int oldSerial, int newSerial, bool replace) {
    if (!HasSerial(newSerial)) {
        const std::size_t position = FindBySerial(oldSerial);
        if (position != GetEnd()) {
            std::vector<int>& numbers = m_sets[position].serials;
            if (replace && m_replace) {
                *std::find(numbers.begin(), numbers.end(), oldSerial) = newSerial;
            } else {
                numbers.push_back(newSerial);
            }
        }
    }
    m_replace = replace;
    return false;
}

void HevKrObjectParameterSets::DropSetsAfterCurrent() {
    if (!m_sets.empty() && m_hasCurrent && m_current + 1 < m_sets.size()) {
        m_sets.erase(m_sets.begin() + static_cast<std::ptrdiff_t>(m_current) + 1, m_sets.end());
        NoteInputsFrom(m_sets.size());
    }
}

void HevKrObjectParameterSets::CopyMarkedValues(const HevKrParList& source, HevKrParList& target,
                                                const HevKrParList* oldList) {
    for (int i = 0; i < source.GetChildCount(); ++i) {
        HevKrParBase* child = source.GetChildAt(i);
        if (child == nullptr || child->GetPersistMode() != kKeptPerObject) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> from;
        HevKrRefPtr<HevKrParBase> to;
        source.FindParameter(child->GetName(), from, -1);
        target.FindParameter(child->GetName(), to, -1);
        if (!from || !to) {
            continue;
        }
        to->CopyValueFrom(from.Get(), false);
        if (oldList != nullptr && child->GetName() == HevKrWString(u"MatchingParArray")) {
            KeepMatchingOptions(*oldList, target);
            // The set of the new object remembers the options it now shows.
            from->CopyValueFrom(to.Get(), false);
        }
    }
}

bool HevKrObjectParameterSets::SelectDefaultSet(int serial, const HevKrRefPtr<HevKrBuildOperator>& op) {
    m_replace = false;
    if (!op || !m_hasCurrent || m_current >= m_sets.size()) {
        return false;
    }
    const std::vector<int>& numbers = m_sets[m_current].serials;
    if (std::find(numbers.begin(), numbers.end(), serial) == numbers.end()) {
        return false;
    }
    if (m_sets.front().serials.empty() || m_sets.front().serials.front() != -1) {
        return false;
    }
    m_current = 0;
    const HevKrRefPtr<HevKrParList>& list = m_sets.front().list;
    if (!list) {
        return false;
    }
    HevKrParList* target = op->GetParameterList();
    if (target != nullptr) {
        if (op->IsDatum()) {
            CopyMarkedValues(*list, *target, nullptr);
        } else {
            target->AssignFrom(list.Get());
        }
        // The set may carry another creation mode than the one kept.
        HevKrFeatureDefinition::DropKeptModes();
    }
    return true;
}

bool HevKrObjectParameterSets::SelectSetOfSerial(int oldSerial, int newSerial,
                                                 const HevKrRefPtr<HevKrBuildOperator>& op) {
    m_replace = false;
    const std::size_t newPosition = FindBySerial(newSerial);
    if (!op || newPosition == GetEnd()) {
        return false;
    }
    const std::size_t oldPosition = FindBySerial(oldSerial);
    if (oldPosition == newPosition) {
        return true;
    }
    const HevKrRefPtr<HevKrParList>& list = m_sets[newPosition].list;
    if (!list) {
        return false;
    }
    HevKrParList* target = op->GetParameterList();
    if (target != nullptr) {
        if (op->IsDatum() && oldPosition != GetEnd()) {
            CopyMarkedValues(*list, *target, m_sets[oldPosition].list.Get());
        } else {
            target->AssignFrom(list.Get());
        }
        // The set may carry another creation mode than the one kept.
        HevKrFeatureDefinition::DropKeptModes();
    }
    m_current = newPosition;
    m_hasCurrent = true;
    return true;
}

bool HevKrObjectParameterSets::ReplaceFirstList(const HevKrRefPtr<HevKrParList>& list) {
    if (m_sets.empty()) {
        return false;
    }
    m_sets.front().list = CopyList(list);
    NoteInputsFrom(0);
    return true;
}

bool HevKrObjectParameterSets::ReplaceFirstSerials(const std::vector<int>& serials) {
    if (m_sets.empty()) {
        return false;
    }
    m_sets.front().serials = serials;
    return true;
}

bool HevKrObjectParameterSets::CopyInputsToFirstSet(const HevKrRefPtr<HevKrParList>& list) {
    if (m_sets.empty()) {
        return false;
    }
    if (list && m_sets.front().list) {
        CopyInputs(*list, *m_sets.front().list);
    }
    return true;
}
