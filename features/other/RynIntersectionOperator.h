// The build operator of the intersection-curve feature ("HevKrIntersection"):
// the intersection curves of two bodies, or of a body and a construction
// plane, converted to Bezier form, joined where they meet and measured
// against both bodies and against their intersection searched apart. A
// construction plane takes part as a plane patch centred on the first body
// and wider than it on every side.
#pragma once

#include "features/surface/RynDatumModelingOperator.h"

class HevKrParFactory;

class RynIntersectionOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynIntersectionOperator, RynDatumModelingOperator)

public:
    // Registers the template on first use.
    RynIntersectionOperator();
    ~RynIntersectionOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a valid result, 3 without. Missing inputs answer 3 silently;
    // bodies that were there but gave no curve post "SurfacesNotIntersecting"
    // ("ZorIntersectionDlgWnd") where they do not meet, "SurfacesOnlyTouch"
    // where they meet without crossing, "IntersectionNotTraced" where they
    // cross. Curves whose ends meet within the tolerance are joined; pieces
    // apart stay apart in one result. "Deviation" is the larger of the
    // result's distance from the intersection of both surfaces and the
    // distance from the result of points of that intersection searched
    // apart from it (where both inputs are whole surfaces; otherwise its
    // distance from both); above the tolerance the result is refused with
    // "IntersectionOutsideTolerance". Mode 3 (an update of a stored feature)
    // skips the measurement and leaves "Deviation" at 0. An "Order" that is
    // no Bezier order (below 2 or above 16) is refused: 3, no message,
    // "Deviation" unchanged.
    int Execute(int mode) override;
    // "Surface1" and "Surface2" both reference something.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // The intersection tolerance an order selects.
    static double ToleranceOfOrder(int order) { return order > 6 ? 0.001 : 0.01; }
    // The orders a Bezier curve of the result can have.
    static constexpr int kLowestOrder = 2;
    static constexpr int kHighestOrder = 16;

private:
    // The intersection and everything after it; the result cell is empty
    // on entry.
    int Build(int mode);
};
