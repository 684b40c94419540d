// Shared helpers of the tests that show primitives in the temporary display
// container: what a call added to the container, and the ends of a line
// element.
#pragma once

#include <vector>

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"

namespace TmpDisplayTestSupport {

// The elements added to the process-wide container by `show`.
template <class Show>
std::vector<HevKrRefPtr<HevKrTmpDataElement>> Added(Show show) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    container->SetLocked(false);
    const int before = container->GetElementCount();
    show();
    std::vector<HevKrRefPtr<HevKrTmpDataElement>> added;
    for (int i = before; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        added.push_back(element);
    }
    return added;
}

// Start and end of a line element; false for another kind of element.
inline bool LineEnds(const HevKrRefPtr<HevKrTmpDataElement>& element, Krx3DPoint& start, Krx3DPoint& end) {
    if (!HevKrIsA<HevKrTmpDataLine>(element.Get())) {
        return false;
    }
    static_cast<HevKrTmpDataLine*>(element.Get())->GetPoints(start, end);
    return true;
}

}  // namespace TmpDisplayTestSupport
