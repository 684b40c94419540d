// The build operator of the curve-offset feature ("RynXCrvOffset"): a curve
// offset from an input curve by a length that runs linearly from
// "OffsetValue1" at "StartParameter" to "OffsetValue2" at "EndParameter"
// (positions are fractions of the curve's length).
//
// The offset is the free edge of a flange of that width laid along the
// input: with a support and "SurfaceNormal" off the flange lies in the
// support and its edge is projected back onto it; with "SurfaceNormal" on
// it stands along the support's normal; without a support it leaves the
// curve along the direction of "InputDirection".
//
// Every build starts from an empty result cell, so a build whose flange
// gives nothing never answers with an earlier result.
#pragma once

#include "features/surface/RynDatumModelingOperator.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrTopOffsetCrvOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"

#include <vector>

class HevKrParFactory;

class RynCrvOffsetOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynCrvOffsetOperator, RynDatumModelingOperator)

public:
    static constexpr const char* kMessageTable = "ZorFlangeDlgWnd";

    // Registers the template of "RynXCrvOffset" once.
    RynCrvOffsetOperator();
    ~RynCrvOffsetOperator() override;
    RynCrvOffsetOperator(const RynCrvOffsetOperator&) = delete;
    RynCrvOffsetOperator& operator=(const RynCrvOffsetOperator&) = delete;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when the result cell holds the offset, else 3. Mode 1 clears the
    // temporary display first; mode 3 copies a single reference point's
    // offset to both lengths.
    int Execute(int mode) override;
    // An input curve and either a support or a direction that is not zero.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // ---- services of the dialog controller
    // The curve point at half its length and the normal of the plane
    // through it and the curve's ends (the point at 0.9 stands in for the
    // end of a closed curve). Nothing written without an input curve.
    void ComputeCurvePlaneNormal(Krx3DPoint& point, Krx3DVector& vector);
    // The lengths measured at the reference points (one point alone sets
    // both when copy is set or only one exists); true when both points
    // exist and the start tool moved to the first one's foot.
    bool UpdateFromReferencePoints(double& offset1, double& offset2, bool copy);
    // Points and unit offset directions at the start and end positions.
    bool GetEndFrames(Krx3DPoint& startPoint, Krx3DVector& startDirection, Krx3DPoint& endPoint,
                      Krx3DVector& endDirection);
    // The relative position of the point's foot on the input curve.
    bool GetCurvePosition(const Krx3DPoint& point, double& position);

    // ---- steps of the build
    // The input curve, cut to the start and end positions when they lie
    // inside it.
    HevKrRefPtr<HevKrTopBody> GetActiveInputCurve();
    // The law's positions and lengths; false after "ToolSortingViolated"
    // (both lists empty) for positions not in order.
    bool BuildLaw(const HevKrRefPtr<HevKrTopBody>& curve, std::vector<double>& positions, std::vector<double>& lengths,
                  bool copy);
    // "LawType" as the flange takes it.
    static void MapLawType(int lawType, int& flangeLawType, bool& lawFlag);

    HevKrTopFlangeOperator* GetTopFlangeOperator() const { return m_flange.Get(); }
    HevKrTopOffsetCrvOperator* GetTopOffsetCrvOperator() const { return m_offset.Get(); }

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

private:
    HevKrRefPtr<HevKrTopOffsetCrvOperator> m_offset;
    HevKrRefPtr<HevKrTopFlangeOperator> m_flange;
    // The range of the whole curve that the last active curve covers.
    double m_pieceStart = 0.0;
    double m_pieceEnd = 1.0;
};
