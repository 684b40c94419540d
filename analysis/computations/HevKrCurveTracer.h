// Follows the zero set of a trace functional over one face and hands it out
// as kernel curves: split lines, inflection lines and reflection lines are
// all traced here, each with its own functional.
//
// A run samples the face on a fixed 14 x 14 grid of its trims' parameter
// box, finds the sign changes of the function along the grid edges, places
// each zero by regula falsi, chains the zeros cell by cell into polylines
// (boundary crossings first, so curves leaving the face are traced from an
// end), inserts curve points where a chord strays from the curve by more
// than the tolerance, moves points onto the places where the extra value
// changes sign, and lets the result fit curves through the pieces.
//
// The regula falsi remembers the fraction of its previous step to break
// stagnation. That memory belongs to the tracer (it is reset at the start of
// every search), so tracers on different threads or interleaved with each
// other do not disturb one another.
#pragma once

#include "analysis/computations/HevKrCrvTracePoint.h"
#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class HevKrCrvTraceFunctional;
class HevKrCrvTraceResult;
class HevKrTopFace;
class HevKrTopFaceTesselation;
class KrxNurbsMonoForm;

class HevKrCurveTracer : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurveTracer, HevKrBaseUnknown)
public:
    // Samples along u and along v on every face.
    static constexpr int kGridU = 14;
    static constexpr int kGridV = 14;

    // The analyses pass their tolerance, order 6 and zero tolerance 1e-6.
    HevKrCurveTracer(double tolerance, int order, double zeroTolerance);
    ~HevKrCurveTracer() override;

    virtual int ScanEdgesU(HevKrTopFace* face);
    virtual int ScanEdgesV(HevKrTopFace* face);

    void SetFunctional(HevKrCrvTraceFunctional* functional);
    HevKrCrvTraceFunctional* GetFunctional() const { return m_functional.Get(); }
    // Traces the face with the orientation factor; the result replaces the
    // previous one. A null face, no functional or a face without surface
    // give an empty result.
    void Run(HevKrTopFace* face, int orientation);
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> GetCurves();
    HevKrRefPtr<HevKrCrvTraceResult> GetResult() const;
    HevKrTopFaceTesselation* GetTesselation() const { return m_tesselation.Get(); }

    // ---- the steps of a run
    void EvaluateSamples();
    bool FindEdgeCrossing(int a, int b, Krx3DPoint& point, Krx2DPoint& uv, double& extra);
    bool FindZeroOnSegment(const Krx2DPoint& a, double fa, const Krx2DPoint& b, double fb, int depth,
                           Krx2DPoint& uv, double& value, Krx3DPoint& point, Krx3DVector& normal, double& extra);
    void TraceChains(int count);
    HevKrRefPtr<HevKrCrvTracePoint> TakeBoundaryStart();
    HevKrRefPtr<HevKrCrvTracePoint> TakeInteriorStart();
    HevKrRefPtr<HevKrCrvTracePoint> TakeNextPoint(const HevKrCrvTracePoint* point);
    bool ConnectPoints(const HevKrCrvTracePoint* a, const HevKrCrvTracePoint* b, double tolerance);
    bool AreOnCommonCell(const HevKrCrvTracePoint* a, const HevKrCrvTracePoint* b) const;
    bool GetEdgeEnds(const HevKrCrvTracePoint* point, Krx2DPoint& start, Krx2DPoint& end) const;
    void AddEdgesToBox(const HevKrCrvTracePoint* a, const HevKrCrvTracePoint* b, Krx2DBox& box) const;
    void AddPointEdgeToBox(const HevKrCrvTracePoint* point, Krx2DBox& box) const;
    void AddGridEdgeToBox(int direction, int i, int j, Krx2DBox& box) const;
    bool AddPointToResult(int newPolyline, const Krx3DPoint& point, const Krx2DPoint& uv, double extra);
    bool AddTracePointToResult(int newPolyline, const HevKrCrvTracePoint* point);

    // ---- refinement between curve points
    bool RefineBetween(const Krx3DPoint& a, const Krx2DPoint& uvA, const Krx3DPoint& b, const Krx2DPoint& uvB,
                       double tolerance, const Krx2DBox& box, int depth, bool wide);
    void SplitAtExtraSignChanges();
    bool FindExtraSignChange(const Krx3DPoint& a, const Krx2DPoint& uvA, double extraA, const Krx3DPoint& b,
                             const Krx2DPoint& uvB, double extraB, double tolerance, const Krx2DBox& box, int depth,
                             bool wide);

    double GetTolerance() const { return m_tolerance; }
    int GetOrder() const { return m_order; }
    double GetZeroTolerance() const { return m_zeroTolerance; }
    const Krx3DPoint& GetWorkPoint() const { return m_workPoint; }
    const Krx2DPoint& GetWorkUV() const { return m_workUV; }
    double GetWorkExtra() const { return m_workExtra; }
    const HevKrTracePointArray& GetUPoints() const { return m_uPoints; }
    const HevKrTracePointArray& GetVPoints() const { return m_vPoints; }

private:
    // A point of the zero set found between two curve points, with its
    // distance from their chord.
    struct CurvePoint {
        Krx2DPoint uv;
        Krx3DPoint point;
        double extra = 0.0;
        double chordDistance = 0.0;
    };

    // Point, oriented normal, value and extra value at a parameter point;
    // false when the face cannot be evaluated.
    bool EvaluateFunction(const Krx2DPoint& uv, Krx3DPoint& point, Krx3DVector& normal, double& value,
                          double& extra);
    bool FindCurvePoint(const Krx3DPoint& a, const Krx2DPoint& uvA, const Krx3DPoint& b, const Krx2DPoint& uvB,
                        double halfLength, const Krx2DBox& box, bool wide, CurvePoint& found);
    bool HoldsFace(const HevKrTopFace* face) const;
    HevKrRefPtr<HevKrCrvTracePoint> TakeStart(bool boundary);

    HevKrTracePointArray m_uPoints;
    HevKrTracePointArray m_vPoints;
    HevKrRefPtr<HevKrCrvTraceFunctional> m_functional;
    HevKrRefPtr<HevKrTopFaceTesselation> m_tesselation;
    double m_tolerance;
    int m_order;
    double m_zeroTolerance;
    HevKrRefPtr<HevKrCrvTraceResult> m_result;
    Krx3DPoint m_workPoint;
    Krx2DPoint m_workUV;
    double m_workExtra = 0.0;
    // The regula falsi's previous fraction (-1: none yet).
    double m_previousFraction = -1.0;
    // The chord tolerance refinement works to: the tolerance, but never
    // below 1e-6 (a zero tolerance asks for polyline curves, not for
    // refinement down to rounding).
    double m_refineTolerance;
};
