// Projects one edge onto a triangle mesh along a direction and hands the
// projection out as a chain of smooth pieces. The edge's curve is sampled,
// the samples are projected onto the mesh, the first run of consecutive
// samples that land is kept and extended by bisection up to where the
// projection enters or leaves the mesh, one Bezier piece is fitted through
// the feet, and the walk goes on after the gap until the curve is used up.
// Pieces whose feet jump across the mesh end the walk. Each piece becomes a
// wire body, and its relation to the edge and the edge's vertices goes to
// the journal.
//
// One tracer traces one edge: construct, SetInput, the setters, Run, then
// the two result lists, the deviation and the span count. The tracer holds
// a counted reference to its mesh, so the mesh's search tree stays valid
// for the run even when every other owner let the mesh go.
//
// ComputeIntersectionPoints: the intersection of two objects as points;
// the intersection itself finds nothing in this system.
#pragma once

#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxSTLModelOperatorProj.h"

class HevKrConfig;
class HevKrJournal;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFactory;
class HevKrTopObject;
class HevKrTopVertex;
class KrxCurve;
class KrxKnotVector;
class KrxSTLModel;

class HevKrTopProjectCurveSTLTracing : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopProjectCurveSTLTracing, HevKrBaseUnknown)
public:
    explicit HevKrTopProjectCurveSTLTracing(HevKrConfig* config);
    ~HevKrTopProjectCurveSTLTracing() override;
    HevKrTopProjectCurveSTLTracing(const HevKrTopProjectCurveSTLTracing&) = delete;
    HevKrTopProjectCurveSTLTracing& operator=(const HevKrTopProjectCurveSTLTracing&) = delete;

    // Replaces the three references. A mesh given here gets its search
    // structure built (once per mesh) and is handed to the mesh projection
    // with the level and the factor.
    void SetInput(HevKrTopEdge* edge, KrxSTLModel* mesh, HevKrJournal* journal);
    // The tolerance is the fit's and the step along the tangent in the start
    // test; the second tolerance and the angle are kept only.
    void SetTolerances(double tolerance, double secondTolerance, double angle, double smoothing, bool keepTangent,
                       bool iterate);
    // mode true asks for a projection the mesh does not answer (only the
    // projection along the direction lands); orderFromInput 1 takes the
    // order of the edge's curve (at least 4) instead of `order`.
    void SetProjection(bool mode, const Krx3DDirection& direction, int order, int orderFromInput);
    void SetDisplay(bool display) { m_display = display; }
    // A piece needs maximumPoints landing samples; level and factor go to
    // the mesh projection, the factor also bounds the run extension.
    void SetSearchParameters(int maximumPoints, int level, double factor);

    // Traces the edge; the results replace those of an earlier run.
    void Run();

    // Copies of the result lists, in the order the pieces were made.
    void GetResultBodies(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const { out = m_resultBodies; }
    void GetResultCurves(std::vector<HevKrRefPtr<KrxCurve>>& out) const { out = m_resultCurves; }
    // Largest distance between a foot and its fitted piece, over the run.
    double GetDeviation() const { return m_deviation; }
    // Spans of the kept pieces (distinct knots minus one, summed).
    int GetSpanCount() const { return m_spans; }
    // Largest distance between a sample and its foot.
    double GetProjectionDistance() const { return m_projectionDistance; }
    // Per piece traced (kept or not), the sampling level it started with and
    // the level at which its samples were taken.
    const std::vector<std::pair<int, int>>& GetPieceLevels() const { return m_pieceLevels; }

    // The projection stops once the kept pieces hold this many spans.
    static constexpr int kSpanLimit = 500;

private:
    bool StartSearch(const KrxKnotVector& knots);
    bool TracePiece(HevKrRefPtr<KrxCurve>& piece);
    void AcceptPiece(const HevKrRefPtr<KrxCurve>& piece, int number, bool beginsAtStart);
    void RecordPiece(const HevKrRefPtr<HevKrTopBody>& body, const KrxCurve& piece, int number, bool beginsAtStart);

    // One point projection with the neighbourhood hints of the previous one.
    bool Project(const Krx3DPoint& point, Krx3DPoint& foot);
    Krx3DPoint CurvePoint(double t, Krx3DVector* d1 = nullptr) const;
    // Samples s[from] .. in order: skips those that do not land, collects
    // the feet of the consecutive landing ones. The first landing index (or
    // -1) and the count.
    int SampleRun(const std::vector<double>& parameters, std::vector<Krx3DPoint>& feet, int& first);
    // 25 halvings between `off` (does not land) and `on` (lands): the last
    // midpoint that landed, else `on`, with its foot.
    double Bisect(double off, double on, const Krx3DPoint& onFoot, Krx3DPoint& foot);
    int ConfigVersion() const;

    HevKrRefPtr<HevKrTopEdge> m_edge;
    HevKrRefPtr<KrxCurve> m_curve;
    HevKrRefPtr<KrxSTLModel> m_mesh;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    bool m_mode = true;
    Krx3DDirection m_direction{0.0, 0.0, 1.0};
    int m_order = 6;
    int m_orderFromInput = 1;
    double m_tolerance = 0.005;
    double m_secondTolerance = 0.5;
    double m_angle = 0.008726646259971648;
    double m_smoothing = 0.0001;
    bool m_keepTangent = true;
    bool m_iterate = true;
    bool m_moreToTrace = false;
    bool m_tangentKnown = false;
    bool m_startedAtStart = false;
    bool m_finished = false;
    bool m_display = false;
    double m_startParameter = 1e30;
    Krx3DVector m_endTangent{0.0, 0.0, 0.0};
    Krx3DPoint m_endPoint;
    double m_deviation = 0.0;
    double m_projectionDistance = 0.0;
    double m_factor = 2.0;
    int m_spans = 0;
    int m_maximumPoints = 120;
    int m_level = 3;
    std::vector<HevKrRefPtr<KrxCurve>> m_resultCurves;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_resultBodies;
    HevKrRefPtr<HevKrConfig> m_config;
    KrxSTLModelOperatorProj m_projection;

    // The run's vertices of the edge and the projection hints.
    HevKrRefPtr<HevKrTopVertex> m_startVertex;
    HevKrRefPtr<HevKrTopVertex> m_endVertex;
    int m_previousFace = -1;
    bool m_previousLanded = false;
    Krx3DPoint m_previousPoint;
    Krx3DPoint m_previousFoot;
    std::vector<std::pair<int, int>> m_pieceLevels;
};

// The options of ComputeIntersectionPoints: one flag, false, that no
// caller sets.
struct HevKrIntersectionPointOptions {
    bool flag = false;
};

// The intersection points of two objects: -1 when an object is missing;
// otherwise the intersection's answer, which finds nothing here: -1, the
// points untouched. Callers take a value above 1 as a point count.
int ComputeIntersectionPoints(const HevKrIntersectionPointOptions& options, HevKrTopObject* a, HevKrTopObject* b,
                              std::vector<Krx3DPoint>& points);
// The intersection itself: false in every case, nothing written.
bool ComputeIntersectionPointsImpl(const HevKrIntersectionPointOptions& options, HevKrTopObject* b,
                                   HevKrTopObject* a, std::vector<Krx3DPoint>& points);
