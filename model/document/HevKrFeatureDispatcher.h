// The process-wide publisher through which the removal of a feature reaches
// the displays of shading analyses. It keeps no state: it is a subscriber
// used only for its publish and subscribe machinery. A shading display
// subscribes to its HevKrParUIDelete events; an operator whose feature goes
// away calls PublishDelete.
//
// User-interface thread only; the first-use creation is not guarded.
#pragma once

#include "framework/HevKrEventSubscriber.h"

class HevKrFeature;

class HevKrFeatureDispatcher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrFeatureDispatcher, HevKrEventSubscriber)

    HevKrFeatureDispatcher() = default;
    ~HevKrFeatureDispatcher() override = default;

    // The process-wide cell: the dispatcher is made on the first call and
    // kept until the library is unloaded; later calls answer the same cell.
    static HevKrRefPtr<HevKrFeatureDispatcher>& Instance();

    // Publishes one HevKrParUIDelete (code 0) carrying a counted reference to
    // the feature (empty for an empty cell) through the dispatcher; the event
    // and its reference are released before the call returns.
    static void PublishDelete(const HevKrRefPtr<HevKrFeature>& feature);
};
