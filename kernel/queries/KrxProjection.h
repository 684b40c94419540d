// Projection of a kernel curve onto a kernel surface, normally or along a
// direction, sample by sample, with a curve fitted through the projected
// samples: a 3-D curve through the surface points, or (uvOutput) a 2-D curve
// in the surface's parameter space.
//
// Samples that cannot be projected (the surface is out of reach, or in normal
// mode the found point is farther than the tolerance and not a normal foot)
// split the curve into segments; each segment is fitted, and the result is
// the curve of the first segment that gave one. In boundary mode the last
// segment is taken as running along a side of the surface's domain: its
// parameters become the running parameter length along that side, and it is
// fitted with one span.
//
// Each fit is checked at the thirds between its samples against the projected
// source curve, and samples are added where it misses the tolerance there.
// Parameter-space fits are made to a tolerance in (u, v) derived from the
// surface's speed at the samples and then checked in space: the image of the
// fitted 2-D curve on the surface stays within the tolerance of the
// projected points at the samples (the fit is tightened until it does, at
// most a few times).
//
// The surface and the curve are held by reference.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class Krx3DPoint;
class KrxCurve;
class KrxDirProjOnSurf;
class KrxKnotVector;
class KrxNormalProjOnSurf;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxProjection : public HevKrBaseUnknown {
public:
    KrxProjection();
    KrxProjection(KrxNurbsDiPar* surface, KrxCurve* curve, bool unbounded);
    KrxProjection(KrxNurbsDiPar* surface, bool unbounded);
    KrxProjection(const KrxProjection&) = delete;
    KrxProjection& operator=(const KrxProjection&) = delete;
    ~KrxProjection() override;

    // normal: normal projection (else along the direction); uvOutput: fit in
    // parameter space; boundary: the result runs along a side of the domain.
    void SetModes(bool normal, bool uvOutput, bool boundary);
    void SetCurve(KrxCurve* curve);
    void SetDirection(const Krx3DVector& direction) { m_direction = direction; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    // Whether a check point between two samples that a later round of the
    // refinement meets again (the same parameter, started from the same
    // surface parameters) takes its projection from the round before (on,
    // the default) or is projected again; both give the same result.
    void SetCheckPointReuse(bool on) { m_checkPointReuse = on; }
    // Whether a round of the refinement fits from the knots the round before
    // ended with (on) or from the source curve's own knots again (off, the
    // default). The rounds only add samples, so the last round's knots are
    // about where the next fit would insert its way back to: started there
    // it solves a few times fewer. Knots placed for fewer samples may let
    // the fit bend more between them, so such fits are checked at the
    // quarters of each interval instead of the thirds. The result meets the
    // same tolerance; its knots may differ from the default's.
    void SetRefitFromLastKnots(bool on) { m_refitFromLastKnots = on; }

    // True when a result curve was made.
    bool Compute();
    // The result with a reference added (null when none).
    HevKrRefPtr<KrxNurbsMonoForm> GetResult() const;
    const Krx2DBox& GetUvBox() const { return m_uvBox; }
    double GetMaxDeviation() const { return m_maxDeviation; }
    double GetMaxNormalAngle() const { return m_maxNormalAngle; }
    int GetBoundarySide() const { return m_boundarySide; }
    double GetTolerance() const { return m_tolerance; }
    int GetSegmentCount() const { return m_segmentCount; }

private:
    struct Segment {
        // Parameters of the source curve at the samples, and the fitting
        // parameters (the same, except along a side in boundary mode).
        std::vector<double> curveParameters;
        std::vector<double> parameters;
        std::vector<double> uv;
        std::vector<double> values;
        // What the fits measure at each sample, kept from one refinement
        // round to the next (NaN where not yet taken): the surface point at
        // its uv (3 values) and the surface's speed there.
        mutable std::vector<double> images;
        mutable std::vector<double> speeds;
    };

    void ProjectCurve();
    // Fits the segment (values of dimension k); null when nothing was made.
    // With `start` (knots over the segment's range), the fit begins from it.
    HevKrRefPtr<KrxNurbsMonoForm> FitSegment(const Segment& segment, int k, const KrxKnotVector* start = nullptr);
    // FitSegment, then checks the fit at the thirds between the samples against
    // the projected source curve; where it misses the tolerance there, the
    // projected check points join the samples and the segment is fitted again
    // (a few rounds at most).
    HevKrRefPtr<KrxNurbsMonoForm> FitSegmentChecked(Segment& segment, int k);
    // Projects the source curve point at t from the start uv; true with the
    // foot's parameters and surface point.
    bool ProjectSample(double t, double* uv, Krx3DPoint& foot);
    HevKrRefPtr<KrxNurbsMonoForm> FitOnce(const KrxKnotVector& knots, const Segment& segment, int k, double tolerance);
    // Largest distance between the surface image of the fitted 2-D curve and
    // the projected points at the segment's samples.
    double ImageDeviation(const KrxNurbsMonoForm& fit, const Segment& segment);
    // Which side of its own surface's domain a curve on a surface runs along
    // (0: u constant, 1: v constant), -1 when none.
    static int CurveBoundarySide(KrxCurve& curve);

    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    HevKrRefPtr<KrxCurve> m_curve;
    HevKrRefPtr<KrxNurbsMonoForm> m_result;
    double m_maxDeviation = -1.0;
    double m_maxNormalAngle = -1.0;
    Krx2DBox m_uvBox;
    bool m_normalMode = true;
    Krx3DVector m_direction;
    bool m_unbounded = false;
    bool m_uvOutput = false;
    bool m_boundaryMode = false;
    int m_boundarySide = -1;
    double m_tolerance = 0.001;
    double m_angleTolerance = 0.00872664626;
    HevKrRefPtr<KrxDirProjOnSurf> m_directionalProjector;
    HevKrRefPtr<KrxNormalProjOnSurf> m_normalProjector;
    int m_segmentCount = 0;
    bool m_checkPointReuse = true;
    bool m_refitFromLastKnots = false;
};
