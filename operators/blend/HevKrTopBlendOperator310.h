// The blend operator as it is built: the base operator's state and setters
// with real side hooks (side preparation, start geometry, closed sides, the
// coupling of the two rails) and its own run, which hands the patches of the
// provisional result to the blend approximation, post-processes the result
// surfaces (extension at the ends, boundary angles, rail mode), joins them
// into a body, trims the supports, assembles and orients the result.
//
// The coupling by minimum distance between the vertices of the two rails is
// done by HevKrMinDistCoupling (one object per coupling, released at once).
#pragma once

#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrTopBlendOperator.h"

class HevKrTopBlendOperator310 : public HevKrTopBlendOperator {
    HEVKR_DECLARE_CLASS(HevKrTopBlendOperator310, HevKrTopBlendOperator)

public:
    // All inputs empty; every setting at the base operator's default.
    explicit HevKrTopBlendOperator310(const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrTopBlendOperator310() override;

    // The whole blend; the result body (or nothing) goes into `out`, which is
    // returned. `runMode` reaches the approximation unchanged.
    ObjectHolder& Run(ObjectHolder& out, int runMode) override;

    // The side's oriented edge wire, its NURBS curves (lines converted, other
    // curves left out) with their parameter ranges and senses, and the
    // support surface of each curve: the surface of the curve on a surface
    // where the edge lies on one, else the surface of the support's face
    // nearest to the curve's middle. The tolerance is not used.
    void PrepareSide(const ObjectHolder& edgeChain, const ObjectHolder& support, double approximationTolerance,
                     HevKrBlendSideData& side) override;
    // The kernel curve of the first edge of the chain and the surface of the
    // first face of the support at that edge (each empty when missing).
    void GetSideStartGeometry(const ObjectHolder& edgeChain, const ObjectHolder& support,
                              HevKrRefPtr<KrxCurve>& startCurve, HevKrRefPtr<KrxNurbsDiPar>& startSurface) override;
    // Nothing to prepare again: the list is emptied, 0 (closed rails are
    // opened at their closing points when the base blend couples them).
    int ResolveClosedSides(const HevKrRefPtr<KrxWire>& wire1, const HevKrRefPtr<KrxWire>& wire2,
                           const ObjectHolder& edgeChain1, const ObjectHolder& edgeChain2,
                           double couplingToleranceFactor, CouplingList& list) override;
    // The coupling lines between the two wires (one coupling object per line,
    // from side 1 to side 2): with manual coupling the designer's lines at
    // their chordal parameters; otherwise between vertices, by minimum
    // distance in mode 2 with different vertex counts, by relative arc
    // length in mode 0 with closed wires or different counts, else by index.
    // `sense1` and `sense2` give the rail order of each wire (-1 backwards);
    // with `show` set the lines also go to the temporary display.
    void ComputeCoupling(const HevKrRefPtr<KrxWire>& wire1, const ObjectHolder& edgeChain1, int sense1,
                         const HevKrRefPtr<KrxWire>& wire2, const ObjectHolder& edgeChain2, int sense2,
                         double couplingToleranceFactor, int couplingMode, CouplingList& list, int show) override;

    // Turns, row by row along the blend, the control legs that leave the two
    // blend boundaries about the surface normal, by angles that change
    // linearly from the start values at the first row to the negated end
    // values at the last.
    void ApplyBoundaryAngles(SurfaceList& surfaces);
    // The result figures before a run has made a result: none.
    void ResetResultMeasures();
    // The figures of the result surfaces as they are handed out: deviation
    // and normal angle against the rails and supports of both sides (only
    // the part of each surface over the rails, `overRails`), the normal angle
    // across the joins of the surfaces, and the smallest radius across. The
    // far side of a rail mode (1 or 2; 0 none) follows the near rail, not
    // its own: it is not measured against its rail.
    void MeasureFinalResult(const SurfaceList& surfaces, const std::vector<std::pair<double, double>>& overRails,
                            const HevKrBlendSideData& side1, const HevKrBlendSideData& side2, bool closed,
                            int farSide);
    // Extends the first surface at its U start and the last at its U end by
    // the percentages of the blend's length along its middle.
    void ExtendAtEnds(SurfaceList& surfaces);
};

// The coupling of two vertex lists by minimum distance: a pair of interior
// vertices, the closest pair that does not cross the range's start pair,
// gets a line when it lies well inside the gap between the edge chains; the
// ranges before and after the pair are coupled in turn.
class HevKrMinDistCoupling : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrMinDistCoupling, HevKrBaseUnknown)

public:
    HevKrMinDistCoupling(const std::vector<Krx3DPoint>& points1, const HevKrRefPtr<HevKrTopObject>& edgeChain1,
                         const std::vector<Krx3DPoint>& points2, const HevKrRefPtr<HevKrTopObject>& edgeChain2,
                         int showLines, double distanceFactor);
    ~HevKrMinDistCoupling() override;

    HevKrMinDistCoupling(const HevKrMinDistCoupling&) = delete;
    HevKrMinDistCoupling& operator=(const HevKrMinDistCoupling&) = delete;

    // Couples the whole lists.
    virtual void Couple();
    // The lines found, in the order found, replace the out list's content.
    virtual void GetLines(HevKrTopBlendOperator::CouplingList& out) const;

    // One range: P[0 .. p-1] against Q[0 .. q-1].
    void CoupleRange(const std::vector<Krx3DPoint>& p, const std::vector<Krx3DPoint>& q);

    std::vector<Krx3DPoint> points1;
    HevKrRefPtr<HevKrTopObject> edgeChain1;
    std::vector<Krx3DPoint> points2;
    HevKrRefPtr<HevKrTopObject> edgeChain2;
    HevKrTopBlendOperator::CouplingList lines;
    int showLines = 0;
    double distanceFactor = 1.0;
};

// The coupling line from P (side 1) to Q (side 2) as a coupling object; with
// `show` set it is also shown in the temporary display.
HevKrRefPtr<HevKrBlendCoupling> MakeCouplingLine(const Krx3DPoint& p, const Krx3DPoint& q, bool show);
// A line of the colour from P to Q in the temporary display, which is then
// told that it changed. The display is not cleared.
void ShowCouplingLine(const Krx3DPoint& p, const Krx3DPoint& q, int colour);
// False when the segment P-Q crosses the segment A-B inside both with its
// ends moved in opposite directions; true otherwise (also for parallel
// lines).
bool DoesNotCross(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& p, const Krx3DPoint& q);
