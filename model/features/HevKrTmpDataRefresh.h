#pragma once

#include "kernel/primitives/HevKrTmpDataContainer.h"

// Drops the temporary display data of the current group and tells the
// viewers, so that a quick analysis is drawn again from the new result.
inline void HevKrRefreshTmpData() {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container == nullptr) {
        return;
    }
    container->RemoveGroup(container->GetCurrentGroup(), true, false);
    container->SetLocked(true);
    container->SetLocked(false);
    container->NotifyModified();
}
