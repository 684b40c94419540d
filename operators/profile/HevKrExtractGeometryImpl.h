// The chaining half of the geometry extraction: along a body's boundary, the
// faces that carry it in chain order, and for each face whether it runs the
// same way as the one before it.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

class HevKrExtractGeometryImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrExtractGeometryImpl, HevKrBaseUnknown)

public:
    HevKrExtractGeometryImpl() = default;
    ~HevKrExtractGeometryImpl() override = default;

    // Every object takes the whole boundary unless its caller sets a mode.
    static bool UseWholeBoundary(const HevKrBaseUnknown* object);

    // Walks the body's boundary (along the listed faces, or the whole free
    // boundary when `listedFaces` is null or empty) and hands out the faces
    // in chain order with, per face, its orientation (+1 or -1), its index
    // in the body, its side kind (1: its sides across the chain are iso-u
    // lines, 0: iso-v lines) and its sequence entry: 1 for the first face,
    // then the entry before it again when the face continues in the same
    // sense across the strip, else that entry negated. A piece that gives no
    // face handle is dropped with its entries, so that every list stays
    // parallel to `faces`. `closed` tells whether the chain closes.
    static void CollectFaceChain(const HevKrTopBody* body, const std::vector<HevKrRefPtr<HevKrTopFace>>* listedFaces,
                                 std::vector<HevKrRefPtr<HevKrTopFace>>& faces, std::vector<int>& orientations,
                                 std::vector<int>& indices, std::vector<int>& sideKinds, std::vector<int>& sequence,
                                 bool& closed, double tolerance, double angleTolerance, double gapTolerance);
};
