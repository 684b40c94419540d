#include "operators/surfaces/HevKrPlanePairSection.h"

#include "topology/HevKrTopEdge.h"

HevKrPlanePairSection::HevKrPlanePairSection() = default;

HevKrPlanePairSection::~HevKrPlanePairSection() = default;

HevKrPlanePairSection* ConstructPlanePairSection(HevKrPlanePairSectionStorage& storage) {
    return new (static_cast<void*>(storage.bytes)) HevKrPlanePairSection();
}

void DestroyPlanePairSection(HevKrPlanePairSection*& section) {
    if (section == nullptr) return;
    HevKrPlanePairSection* held = section;
    section = nullptr;
    held->~HevKrPlanePairSection();
}
