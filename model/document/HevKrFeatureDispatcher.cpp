/*
 * Makes the shared dispatcher on first use and sends feature removals through it.
 */
#include "model/document/HevKrFeatureDispatcher.h"

#include "framework/HevKrEventsPar.h"
#include "model/features/HevKrFeature.h"

HevKrRefPtr<HevKrFeatureDispatcher>& HevKrFeatureDispatcher::Instance() {
    static HevKrRefPtr<HevKrFeatureDispatcher> cell;
    if (cell.IsNull()) {
        cell = HevKrMakeRef<HevKrFeatureDispatcher>();
    }
    return cell;
}

void HevKrFeatureDispatcher::PublishDelete(const HevKrRefPtr<HevKrFeature>& feature) {
    // Holding a counted reference of its own keeps the dispatcher alive until Publish has
    // returned.
    HevKrRefPtr<HevKrFeatureDispatcher> dispatcher = Instance();
    HevKrParUIDelete event(feature.Get());
    dispatcher->Publish(event, 0);
}
