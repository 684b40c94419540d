// The two measuring tools of the analysis family keep their settings in
// these small operators and ask each for one geometric query: the 3D ruler
// starts at the centre of the visible model, and the distance tool measures
// from a point to the nearest point of its second selection. Their builds
// are the analysis base's; the drawing belongs to their controllers and
// tools.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrAnalysisOperator.h"

class RynRulerOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynRulerOperator, HevKrAnalysisOperator)

    RynRulerOperator();
    ~RynRulerOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The centre of the box around every visible surface-like object of the
    // current part document (surfaces, polysurfaces, meshes, extrusions);
    // the origin when there is none.
    Krx3DPoint GetModelCenter() const;
};

class RynDistanceOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynDistanceOperator, HevKrAnalysisOperator)

    RynDistanceOperator();
    ~RynDistanceOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The point of the "Input2" selection nearest to the point, into
    // result; result stays as it was without a selection, without its
    // topology or when the search finds nothing.
    void ClosestPointOnSecondInput(const Krx3DPoint& point, Krx3DPoint& result) const;
};
