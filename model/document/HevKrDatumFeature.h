// Datums: plain host objects (B-reps) that stand for a feature's result
// without the feature's parametric history. Feature operators create datums
// from result bodies and later change their geometry; both operations work on
// the current model (the model access of the current document) through its
// part document.
//
// Neither operation reports its outcome: a body without B-rep, a missing
// model or part document, a host document that is not there, a deleted
// reference or a refused host call leave the document unchanged.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <cstdint>
#include <vector>

class HevKrFeatureInfo;
class HevKrTopObject;

class HevKrDatumFeature : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrDatumFeature, HevKrBaseUnknown)

    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    // Empties the output list first. With a current model whose part document
    // reaches a host document, the body's B-rep is added as a new unnamed
    // object and the list ends with exactly one reference: to the new object,
    // or to no object when nothing could be added. Without such a model the
    // list stays empty. The flags are kept by the host-bound feature, which
    // does not use them.
    static void CreateDatum(const HevKrTopObject* body, std::uint32_t flags, InfoList& output);

    // Replaces the geometry of the object the reference denotes with the
    // body's B-rep or, failing that, its curve; the reference then denotes
    // the new object. The host keeps the object's id and attributes (layer,
    // name, visibility) across the replacement. Nothing changes without a
    // current model, for a reference without object, for a deleted object
    // or for a body that gives no valid geometry. The flag is not used.
    static void ModifyDatum(HevKrFeatureInfo* reference, const HevKrTopObject* body, bool flag);
};
