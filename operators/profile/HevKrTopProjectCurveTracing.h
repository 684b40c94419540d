// Projects one edge onto a body of several faces, face by face: the face on
// which the projection starts is searched, the projection is traced across
// that face, the edge it leaves through leads to the neighbouring face, and
// so on until the end of the edge's curve or until the projection leaves
// the body. Each traced piece is fitted on one face (as a space curve or as
// a curve on the face's surface) and made into a body.
//
// One object traces one edge once: construct, set up, Trace, read the
// lists and the measures.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrConfig;
class HevKrJournal;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopFactory;
class HevKrTopObject;
class HevKrTopVertex;
class KrxCurve;
class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

class HevKrTopProjectCurveTracing : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopProjectCurveTracing, HevKrBaseUnknown)

public:
    explicit HevKrTopProjectCurveTracing(HevKrConfig* config);
    ~HevKrTopProjectCurveTracing() override;
    HevKrTopProjectCurveTracing(const HevKrTopProjectCurveTracing&) = delete;
    HevKrTopProjectCurveTracing& operator=(const HevKrTopProjectCurveTracing&) = delete;

    // The edge to project, the body to project onto, and the journal that
    // receives the relations of each piece (may be null).
    void SetInput(HevKrTopObject* edge, HevKrTopObject* support, HevKrJournal* journal);
    void SetTolerances(double approxTolerance, double segmentTolerance, double normalTolerance,
                       double smoothingFactor, bool adaptTangents, bool useTolerance);
    // The pieces become curves on the faces' surfaces with result2D set,
    // space curves otherwise.
    void SetProjectionMode(bool normal, const Krx3DDirection& direction, int order, int orderType, bool result2D);
    void SetDisplay(bool display) { m_display = display; }
    // Lets the first piece start at the given point with the given tangent
    // (the end of the previous edge's piece).
    void ContinueFrom(const Krx3DPoint& point, const Krx3DVector& tangent);

    // Runs the tracing; the outcome is in the lists and measures.
    void Trace();

    // Copy the piece bodies, curves and faces (parallel lists, in tracing
    // order) into the caller's list.
    void GetResultBodies(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const;
    void GetCurves(std::vector<HevKrRefPtr<KrxCurve>>& out) const;
    void GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& out) const;

    // ---- settings (callers may write them after the setters)
    bool Normal = true;
    Krx3DDirection Direction;
    int Order = 6;
    int OrderType = 0;
    double ApproxTolerance = 0.005;
    double SegmentTolerance = 0.5;
    double NormalTolerance = 0.008726646259971648;
    double SmoothingFactor = 0.0001;
    double FineTolerance = 0.001;
    bool AdaptTangents = true;
    bool UseTolerance = true;

    // ---- measures read by callers
    // Sum over the pieces of the spans of their knot vectors.
    int spanCount = 0;
    // Largest distance between a projected point and its fitted piece (and
    // the fits' own deviation).
    double maxFitDeviation = 0.0;
    // Largest measured distance of a space refit from the curve on the
    // surface it replaces.
    double refitDeviation = 0.0;
    // Largest distance between an input curve point and its projection.
    double maxProjectionDistance = 0.0;

    // The pieces stop once they hold this many spans together.
    static constexpr int kSpanLimit = 500;
    // Points that must project onto a face before a piece is fitted.
    static constexpr int kMinimumPointCount = 30;

    // The working curve (the edge's curve, stretched); null before Trace.
    KrxCurve* GetWorkingCurve() const { return m_curve.Get(); }
    bool EndReached() const { return m_endReached; }

private:
    struct FaceEntry;

    // ---- the run over the faces
    double FindStartFace(const KrxKnotVector& knots, int& face, int budget, bool continuation);
    bool TraceOnFace(int& face, HevKrRefPtr<KrxNurbsPCurve>& onSurface, HevKrRefPtr<KrxNurbsMonoForm>& space);
    void StorePiece(int face, const HevKrRefPtr<KrxNurbsPCurve>& onSurface,
                    const HevKrRefPtr<KrxNurbsMonoForm>& space);
    void RecordPieceRelations(const HevKrRefPtr<HevKrTopBody>& body, const KrxCurve& curve, int face);

    // ---- the work on one face
    int ProjectRun(const std::vector<Krx3DPoint>& points, int face, std::vector<Krx3DPoint>& projected,
                   std::vector<double>& uv, int& firstIndex, bool useStart, int startIndex, const double* startUv);
    double BisectExit(double a, double b, int face, int steps, double* uv);
    double BisectEntry(double a, double b, int face, int steps, double* uv);
    void RefitAsSpaceCurve(const KrxNurbsPCurve& curve, HevKrRefPtr<KrxNurbsMonoForm>& out);
    // A start on the seam of a face closed in u or v has two (u, v): the one
    // on the side the curve goes on into replaces uv.
    void ChooseSeamSide(int face, double* uv);
    // Measures the run's fit over [e, d] against the exact projection of the
    // input there and refits it on more spans (from denser projected
    // samples) until it lies within the target; the measured deviation.
    double RefineRun(int face, double e, double d, const std::vector<double>& T, const std::vector<double>& uv,
                     double target, HevKrRefPtr<KrxNurbsMonoForm>& space, HevKrRefPtr<KrxNurbsPCurve>& onSurface);
    // The largest distance of the fit from the exact projection of the input
    // over [e, d] (the input's own parameters); infinity when unmeasured.
    double RunDeviation(int face, double e, double d, const std::vector<double>& T, const std::vector<double>& uv,
                        const KrxCurve& fitted);

    // ---- helpers
    // Projects the point onto the face's surface: globally without a start,
    // else from the start in uv. The search margin applies to the normal
    // projection. True with uv set on success.
    bool ProjectOnFace(int face, const Krx3DPoint& point, double* uv, bool fromStart, double margin);
    bool IsOnFace(int face, const double* uv, double tolerance, bool recheck);
    Krx3DPoint FacePoint(int face, const double* uv) const;
    int FaceIndexOf(const HevKrTopFace* face) const;
    int NearestEdge(int face, const Krx3DPoint& point, HevKrRefPtr<HevKrTopEdge>& edge, double* distance);
    Krx3DPoint CurvePoint(double t, Krx3DVector* d1 = nullptr) const;
    int ConfigVersion() const;

    HevKrRefPtr<HevKrTopObject> m_input;
    HevKrRefPtr<KrxCurve> m_curve;
    HevKrRefPtr<HevKrTopObject> m_support;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    HevKrRefPtr<HevKrConfig> m_config;

    double m_startSearchLimit = 1e30;
    bool m_onBoundary = false;
    bool m_continueTangent = false;
    bool m_startFound = false;
    bool m_startInside = false;
    bool m_endReached = false;
    bool m_display = false;
    bool m_result3D = true;
    double m_currentParameter = 1e30;
    double m_exitUv[2] = {1e30, 1e30};
    Krx3DVector m_startTangent{0.0, 0.0, 0.0};
    Krx3DPoint m_currentPoint;
    HevKrRefPtr<HevKrTopEdge> m_previousEdge;
    HevKrRefPtr<HevKrTopEdge> m_currentEdge;
    int m_previousFace = -1;
    HevKrRefPtr<HevKrTopVertex> m_startVertex;
    HevKrRefPtr<HevKrTopVertex> m_endVertex;

    std::vector<HevKrRefPtr<KrxCurve>> m_pieceCurves;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_pieceFaces;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_pieceBodies;

    // The support's faces with their surfaces and projectors, made once per
    // run so that neither the faces' surfaces nor the projectors' samples
    // are rebuilt for every point.
    std::vector<std::unique_ptr<FaceEntry>> m_faces;
};
