/*
 * Projects an edge's curve onto a mesh and fits a NURBS curve to stretches that land, with a body
 * made for each curve kept. The setters come first; Run then copies the curve, StartSearch finds
 * the first landing, and TracePiece and AcceptPiece alternate until nothing is left, a piece fails
 * or the span limit is reached. TracePiece samples through SampleRun, sharpens the ends with
 * Bisect and fits the feet, and RecordPiece journals what was kept. Pieces hand on their start,
 * end point and end tangent through members, and Project remembers its last hit, so the order of
 * calls matters.
 */
#include "operators/segments/HevKrTopProjectCurveSTLTracing.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxCurveLengths.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxSTLModel.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

namespace {

// The fit's angle and ratio controls.
constexpr double kStlFitAngle = 0.00872664626;
constexpr double kStlFitRatio = 0.1;
// Halvings of the bisections towards the mesh's boundary.
constexpr int kStlBisections = 25;
// The highest sampling level of a piece, and the lowest at which a piece
// with no landing sample gives up.
constexpr int kStlLastLevel = 11;
// The limit is tested after sampling, so a search that begins at level 6 gives up after one level
// without a landing, while one that begins at level 1 tries six.
constexpr int kStlGiveUpLevel = 6;
// Feet further apart than this times the mean spacing jumped.
constexpr double kStlJumpFactor = 30.0;
// A chord closer to the direction than this is a wall.
constexpr double kStlWallAngle = 0.7853981633974483;
// Pieces shorter than this are not kept; the next piece starts this much
// further on the curve.
constexpr double kStlMinimumLength = 0.001;
constexpr double kStlStep = 0.001;

// Guards both sides of a projection: a point that goes in and a foot that comes out.
bool StlFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Every failure reads as length 0, which is below kStlMinimumLength, so AcceptPiece drops a piece
// it cannot measure instead of passing an exception on.
double StlCurveLength(KrxCurve* curve) {
    try {
        KrxCurveLengths lengths(curve, 0.001);
        if (!lengths.Compute(curve->GetStartParameter(), curve->GetEndParameter())) return 0.0;
        const double length = lengths.GetTotalLength();
        return std::isfinite(length) ? length : 0.0;
    } catch (const HevKrException&) {
        return 0.0;
    }
}

}  // namespace

HevKrTopProjectCurveSTLTracing::HevKrTopProjectCurveSTLTracing(HevKrConfig* config) : m_config(config) {
    m_projection.SetSearchLimits(m_level, m_factor);
}

HevKrTopProjectCurveSTLTracing::~HevKrTopProjectCurveSTLTracing() {
    // The projection points into the mesh's tree: unbind it before the
    // mesh reference goes.
    m_projection.Prepare(nullptr);
}

// The projection is unbound before m_mesh is replaced, because the assignment may release the mesh
// it still points into. The limits are pushed again after binding, so SetInput and
// SetSearchParameters may be called in either order.
void HevKrTopProjectCurveSTLTracing::SetInput(HevKrTopEdge* edge, KrxSTLModel* mesh, HevKrJournal* journal) {
    m_edge = edge;
    m_journal = journal;
    m_projection.Prepare(nullptr);
    m_mesh = mesh;
    if (m_mesh) {
        // The face tree is what the projection searches; a mesh whose tree
        // cannot be built (empty, no finite box) gives projections that
        // never land.
        m_mesh->PrepareForProjection();
        m_projection.Prepare(m_mesh.Get());
        m_projection.SetSearchLimits(m_level, m_factor);
    }
}

void HevKrTopProjectCurveSTLTracing::SetTolerances(double tolerance, double secondTolerance, double angle,
                                                   double smoothing, bool keepTangent, bool iterate) {
    m_tolerance = tolerance;
    m_secondTolerance = secondTolerance;
    m_angle = angle;
    m_smoothing = smoothing;
    m_keepTangent = keepTangent;
    m_iterate = iterate;
}

// The direction need not have unit length, since Run normalizes it. The order given here holds
// only while orderFromInput is not 1; otherwise Run replaces it with one taken from the curve.
void HevKrTopProjectCurveSTLTracing::SetProjection(bool mode, const Krx3DDirection& direction, int order,
                                                   int orderFromInput) {
    m_mode = mode;
    for (int k = 0; k < 3; ++k) m_direction[k] = direction[k];
    m_order = order;
    m_orderFromInput = orderFromInput;
}

void HevKrTopProjectCurveSTLTracing::SetSearchParameters(int maximumPoints, int level, double factor) {
    m_maximumPoints = maximumPoints;
    m_level = level;
    m_factor = factor;
    m_projection.SetSearchLimits(level, factor);
}

// Without a configuration the fit works with version 1.
int HevKrTopProjectCurveSTLTracing::ConfigVersion() const { return m_config ? m_config->GetFirst() : 1; }

// Evaluates the run's own copy of the curve, so m_curve must be set. The derivative is requested
// only when the caller passes d1.
Krx3DPoint HevKrTopProjectCurveSTLTracing::CurvePoint(double t, Krx3DVector* d1) const {
    double p[3] = {0, 0, 0};
    double d[3] = {0, 0, 0};
    m_curve->Evaluate(t, p, d1 != nullptr ? d : nullptr);
    if (d1 != nullptr) *d1 = Krx3DVector(d[0], d[1], d[2]);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Each call passes the previous landing's face, point and foot to the search, so neighbouring
// points should be projected one after the other. A miss clears only m_previousLanded and leaves
// the remembered landing and the caller's foot as they were. A point that is not finite counts as
// a miss without a search.
bool HevKrTopProjectCurveSTLTracing::Project(const Krx3DPoint& point, Krx3DPoint& foot) {
    if (!StlFinite(point)) {
        m_previousLanded = false;
        return false;
    }
    double distance = 0.0;
    int hit = -1;
    Krx3DPoint result;
    const bool landed = m_projection.ProjectTracked(result, distance, point, m_direction, m_mode, m_previousFace,
                                                    m_previousLanded, m_previousPoint, m_previousFoot, hit) &&
                        StlFinite(result);
    m_previousLanded = landed;
    if (!landed) return false;
    m_previousFace = hit;
    m_previousPoint = point;
    m_previousFoot = result;
    foot = result;
    return true;
}

// ---------------------------------------------------------------- the run

void HevKrTopProjectCurveSTLTracing::Run() {
    if (!m_edge) return;
    m_resultBodies.clear();
    m_resultCurves.clear();
    m_pieceLevels.clear();
    // A run starts over: a second run gives what the first gave.
    m_curve.Reset();
    m_moreToTrace = false;
    m_tangentKnown = false;
    m_startedAtStart = false;
    m_finished = false;
    m_startParameter = 1e30;
    m_deviation = 0.0;
    m_projectionDistance = 0.0;
    m_spans = 0;
    m_previousFace = -1;
    m_previousLanded = false;
    m_startVertex.Reset();
    m_endVertex.Reset();
    m_factory = GetTopFactoryFor(m_edge.Get());
    if (!m_mesh || !m_factory) return;

    // Settings no projection or fit can work with trace nothing.
    if (!std::isfinite(m_tolerance) || !(m_tolerance > 0.0) || !std::isfinite(m_smoothing) ||
        !std::isfinite(m_factor) || m_maximumPoints < 1)
        return;
    {
        // The direction is normalized in place, so (0, 0, 5) becomes (0, 0, 1) and a second run
        // divides by 1. A direction of almost no length cannot be normalized and ends the run.
        const double dx = m_direction[0], dy = m_direction[1], dz = m_direction[2];
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!std::isfinite(length) || length < 1e-12) return;
        for (int k = 0; k < 3; ++k) m_direction[k] /= length;
    }

    HevKrRefPtr<KrxCurve> edgeCurve;
    if (!m_edge->GetPCurve(edgeCurve, true, true, true, -1, 0.001) || !edgeCurve) return;
    // The edge keeps its own curve: the run reverses a copy.
    KrxCurve* copy = nullptr;
    edgeCurve->Clone(copy);
    if (copy == nullptr) return;
    m_curve = HevKrRefPtr<KrxCurve>::Adopt(copy);
    HevKrRefPtr<HevKrCurve> framework;
    m_edge->GetCurve(framework);
    // The reversal has to come before any parameter is read: the start search, the pieces and the
    // vertex matching all use parameters of the curve as it runs after this line.
    if (framework && framework->IsReversed()) m_curve->Reverse();
    if (m_curve->GetKnotVector() == nullptr || m_curve->GetDimension() < 3) return;
    if (!(m_curve->GetEndParameter() > m_curve->GetStartParameter())) return;

    // An order taken from the input is raised to at least 4: a curve of order 3 is fitted with
    // order 4, one of order 6 keeps 6.
    if (m_orderFromInput == 1) m_order = std::max(m_curve->GetKnotVector()->GetOrder(), 4);
    if (m_order < 2) return;

    std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
    m_factory->GetEdgeVertices(m_edge.Get(), vertices);
    const Krx3DPoint start = CurvePoint(m_curve->GetStartParameter());
    const Krx3DPoint end = CurvePoint(m_curve->GetEndParameter());
    // Each vertex goes to the nearer end of the curve, and a tie goes to the end. Where both ends
    // coincide exactly, m_startVertex therefore stays null and RecordPiece names no start vertex
    // as a source.
    for (const HevKrRefPtr<HevKrTopVertex>& v : vertices) {
        if (!v) continue;
        Krx3DPoint p;
        v->GetPoint(p);
        if (p.DistanceTo(start) < p.DistanceTo(end))
            m_startVertex = v;
        else
            m_endVertex = v;
    }

    const KrxKnotVector knots(*m_curve->GetKnotVector());
    if (!StartSearch(knots)) return;
    HevKrRefPtr<KrxCurve> piece;
    // A first piece that fails does not end the run by itself: the loop below still goes on if
    // m_moreToTrace is set. Inside the loop a failed piece does end it.
    if (TracePiece(piece) && piece) AcceptPiece(piece, 1, m_startedAtStart);
    int number = 2;
    while (m_moreToTrace && m_spans < kSpanLimit) {
        const double before = m_startParameter;
        if (!TracePiece(piece)) break;
        if (piece) {
            // Growth of m_resultCurves is the sign that AcceptPiece kept the piece. A dropped
            // piece uses up no number here, so kept, dropped, kept gives 1 and 2. Number 1 belongs
            // to the first piece even if that one is dropped.
            const std::size_t kept = m_resultCurves.size();
            AcceptPiece(piece, number, false);
            if (m_resultCurves.size() > kept) ++number;
        }
        // Every piece moves the start on; one that did not would be traced
        // again and again.
        if (!(m_startParameter > before)) break;
    }
}

// Looks for the first coarse sample that lands together with a point one tolerance further along
// the tangent, so a lone touch at the mesh's rim does not start a piece. At sample 0 the piece
// begins at the curve's start. At a later sample the start is set one sample back, and
// m_moreToTrace tells TracePiece to bisect for the boundary in between.
bool HevKrTopProjectCurveSTLTracing::StartSearch(const KrxKnotVector& knots) {
    std::vector<double> parameters;
    knots.GetSampleParameters(parameters, 3, true, 0, 0);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        Krx3DVector tangent;
        const Krx3DPoint P = CurvePoint(parameters[i], &tangent);
        const double length = tangent.Length();
        if (length > 0.0 && std::isfinite(length)) tangent = tangent * (1.0 / length);
        Krx3DPoint foot;
        Krx3DPoint ahead;
        if (!Project(P, foot)) continue;
        if (!Project(P + tangent * m_tolerance, ahead)) continue;
        m_endPoint = foot;
        if (i == 0) {
            m_startParameter = parameters[i];
            m_startedAtStart = true;
        } else {
            m_startParameter = parameters[i - 1];
            m_moreToTrace = true;
        }
        return true;
    }
    return false;
}

// Collects the first unbroken run of landing samples: leading misses are skipped and the first
// miss after a landing ends it. With misses at 0 and 1, landings at 2 to 6 and a miss at 7, first
// is 2 and the count is 5. With no landing, first is -1 and the count 0. The largest projection
// distance builds up over all levels sampled, not just the final one.
int HevKrTopProjectCurveSTLTracing::SampleRun(const std::vector<double>& parameters, std::vector<Krx3DPoint>& feet,
                                             int& first) {
    feet.clear();
    first = -1;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Krx3DPoint P = CurvePoint(parameters[i]);
        Krx3DPoint foot;
        if (!Project(P, foot)) {
            if (!feet.empty()) break;
            continue;
        }
        if (first < 0) first = static_cast<int>(i);
        feet.push_back(foot);
        m_projectionDistance = std::max(m_projectionDistance, P.DistanceTo(foot));
    }
    return static_cast<int>(feet.size());
}

double HevKrTopProjectCurveSTLTracing::Bisect(double off, double on, const Krx3DPoint& onFoot, Krx3DPoint& foot) {
    double last = on;
    foot = onFoot;
    for (int k = 0; k < kStlBisections; ++k) {
        const double middle = 0.5 * (off + on);
        Krx3DPoint f;
        if (Project(CurvePoint(middle), f)) {
            last = middle;
            foot = f;
            on = middle;
        } else {
            off = middle;
        }
    }
    return last;
}

// Traces one piece from m_startParameter on. False means no curve was made; state for the next
// piece may have moved on even so.
bool HevKrTopProjectCurveSTLTracing::TracePiece(HevKrRefPtr<KrxCurve>& piece) {
    piece.Reset();
    if (!m_mesh || !m_curve || m_curve->GetKnotVector() == nullptr) return false;
    // The splits below cut this copy of the knots, so m_curve keeps its full range. The cut-off
    // part is handed back to the caller and must be deleted.
    KrxKnotVector knots(*m_curve->GetKnotVector());
    if (m_startParameter > knots.GetFirstKnot()) {
        KrxKnotVector* part = nullptr;
        knots.Split(m_startParameter, true, part, false);
        delete part;
    } else {
        m_startParameter = knots.GetFirstKnot();
    }
    // A refused split (the start within the margin of the end) leaves no
    // curve for a piece.
    if (std::fabs(knots.GetFirstKnot() - m_startParameter) > 1e-12) return false;

    // A larger number of wanted points starts at a finer level: 100 points start at level 5, 30 or
    // fewer at level 1.
    const int firstLevel = m_maximumPoints > 120 ? 6 : (m_maximumPoints > 60 ? 5 : (m_maximumPoints > 30 ? 4 : 1));
    std::vector<double> parameters;
    std::vector<Krx3DPoint> feet;
    int first = -1;
    int count = 0;
    int level = firstLevel;
    bool enough = false;
    for (; level <= kStlLastLevel; ++level) {
        knots.GetSampleParameters(parameters, level, true, 0, 0);
        count = SampleRun(parameters, feet, first);
        if (count >= m_maximumPoints) {
            enough = true;
            break;
        }
        if (count == 0) {
            if (level >= kStlGiveUpLevel) break;
            continue;
        }
        // Index of the sample that ended the run: first 2 and count 5 give 7. When it lies past
        // the last sample, the run reached the end of the range.
        const std::size_t after = static_cast<std::size_t>(first + count);
        if (after < parameters.size()) {
            // Finer levels sample only up to the first sample that missed.
            KrxKnotVector* part = nullptr;
            knots.Split(parameters[after], false, part, false);
            delete part;
        }
    }
    // One entry is added per piece that gets as far as sampling, failed or dropped ones included,
    // so this list does not line up with the result lists. A loop that ran out leaves level one
    // past the last, hence the cap.
    m_pieceLevels.emplace_back(firstLevel, std::min(level, kStlLastLevel));
    if (!enough) return false;

    // From here T and feet are parallel, one parameter per foot, and every insertion below has to
    // change both.
    std::vector<double> T(parameters.begin() + first, parameters.begin() + first + count);
    const double e = T.front();
    const double f = T.back();
    double fitStart = e;
    double fitEnd = f;
    // The ratio test of an extension: its foot may move at most `factor`
    // times as far as its curve point from the run's end it extends.
    const auto accepted = [this](double t, const Krx3DPoint& foot, double runT, const Krx3DPoint& runFoot) {
        const double dc = CurvePoint(t).DistanceTo(CurvePoint(runT));
        const double dp = foot.DistanceTo(runFoot);
        const double ratio = dc > 1e-8 ? dp / dc : 1.0;
        return ratio < m_factor;
    };

    // m_moreToTrace still holds the value from the start search or the previous piece: there is
    // curve before the first landing sample in which to look for the boundary. It is overwritten
    // further down, so this has to come first.
    if (m_moreToTrace) {
        Krx3DPoint foot;
        const double b = Bisect(m_startParameter, e, feet.front(), foot);
        // The fit's domain reaches back to the boundary even if the ratio test then refuses the
        // foot there. With a factor of 10, a foot that moved 0.5 while its curve point moved 0.1
        // has ratio 5 and is taken; one that moved 2 has ratio 20 and is left out.
        fitStart = b;
        if (b != e && accepted(b, foot, e, feet.front())) {
            T.insert(T.begin(), b);
            feet.insert(feet.begin(), foot);
        }
    }
    // The previous piece's end tangent carries over only if this piece begins where that one
    // ended. Across a gap it would bend the new start towards an unrelated direction.
    if (m_tangentKnown && m_endPoint.DistanceTo(feet.front()) > 0.001) m_tangentKnown = false;

    const std::size_t after = static_cast<std::size_t>(first + count);
    if (after < parameters.size()) {
        // The next start and end point are set before the tests below, any of which can still fail
        // the piece. A first piece that fails there thus lets Run continue from the new start.
        m_startParameter = f;
        m_moreToTrace = true;
        m_endPoint = feet.back();
        Krx3DPoint foot;
        const Krx3DPoint lastFoot = feet.back();
        const double b = Bisect(parameters[after], f, lastFoot, foot);
        fitEnd = b;
        if (b != f && accepted(b, foot, f, lastFoot)) {
            T.push_back(b);
            feet.push_back(foot);
            m_startParameter = b;
            m_endPoint = foot;
        }
    } else {
        m_moreToTrace = false;
        // m_finished is read later by AcceptPiece, which then leaves the start alone, and by
        // RecordPiece, which names the edge's end vertex as a source.
        if (f == m_curve->GetEndParameter()) m_finished = true;
    }

    // Jump test: a spacing far above the mean means the feet left the mesh
    // part they were on.
    if (HasSpacingJump(feet, kStlJumpFactor)) return false;
    // Read only after both extensions, so it can exceed count by up to two.
    const std::size_t n = feet.size();

    // Above a wall the curve parameters crowd where the feet spread: fit on
    // chord lengths. Chords of no length have no direction and do not count.
    if (!m_mode) {
        bool wall = false;
        for (std::size_t i = 0; i + 1 < n && !wall; ++i) {
            Krx3DVector chord = feet[i + 1] - feet[i];
            if (!(chord.Length() > 0.0)) continue;
            // The chord is turned to the direction's side, so up and down a wall count alike. For
            // direction (0, 0, -1), the chord (1, 0, 2) becomes (-1, 0, -2), about 27 degrees away
            // and under the 45 degree limit.
            if (chord.Dot(m_direction) < 0.0) chord = chord * -1.0;
            if (chord.AngleTo(m_direction) < kStlWallAngle) wall = true;
        }
        if (wall) {
            // The curve parameters are replaced by running chord lengths: spacings of 1, 2 and 2
            // give 0, 1, 3, 5, and the domain becomes 0 to 5. The deviation check below uses the
            // same T, so it matches the fitted curve's domain.
            T.assign(n, 0.0);
            for (std::size_t i = 1; i < n; ++i) T[i] = T[i - 1] + feet[i].DistanceTo(feet[i - 1]);
            fitStart = 0.0;
            fitEnd = T.back();
        }
    }
    // Feet that all coincide, or a run of a single parameter, leave no domain to fit on.
    if (!(fitEnd > fitStart) || !std::isfinite(fitEnd - fitStart)) return false;

    // The fit takes the feet as one flat list, x, y, z per foot, so n feet give 3n numbers.
    std::vector<double> coordinates;
    coordinates.reserve(3 * n);
    for (const Krx3DPoint& p : feet)
        for (int k = 0; k < 3; ++k) coordinates.push_back(p[k]);
    const KrxKnotVector fitKnots(m_order, fitStart, fitEnd, 0.001);
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    double reported = -1.0;
    const bool withTangent = m_tangentKnown && m_keepTangent;
    // The second attempt runs only if the first used a tangent and gave no curve. Each attempt
    // builds its own fitting, so the start condition does not linger.
    for (int attempt = 0; attempt < 2 && !fitted; ++attempt) {
        // A start tangent the fit cannot meet (its first foot not at the
        // domain's start) is dropped rather than the piece.
        if (attempt == 1 && !withTangent) break;
        KrxMonoFormFitting fitting(fitKnots, 3, 1, static_cast<int>(n), T, coordinates, ConfigVersion());
        fitting.SetSmoothing(m_smoothing, 0, 4);
        if (attempt == 0 && withTangent) {
            Krx3DVector tangent = m_endTangent;
            const double length = tangent.Length();
            // Only the direction carries over. The derivative's length depends on the previous
            // piece's parameters, which may have been curve parameters or chord lengths.
            if (length > 0.0) tangent = tangent * (1.0 / length);
            const double start[3] = {tangent[0], tangent[1], tangent[2]};
            fitting.SetEndCondition1(start, nullptr);
        }
        if (m_iterate)
            fitting.FitToTolerance(m_tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kStlFitAngle,
                                   kStlFitRatio, 0, true);
        else
            fitting.Solve();
        fitting.GetResult(fitted, &reported);
    }
    if (!fitted) return false;

    double p[3];
    double d1[3];
    fitted->Evaluate(fitEnd, p, d1);
    // Kept for the next piece, which uses it as its start tangent if m_keepTangent is set and the
    // two pieces meet.
    m_endTangent = Krx3DVector(d1[0], d1[1], d1[2]);
    m_tangentKnown = true;

    // The largest deviation over the pieces fitted so far, including a piece AcceptPiece later
    // drops as too short.
    m_deviation = std::max(m_deviation, LargestFootDistance(fitted.Get(), T, feet));
    if (std::isfinite(reported) && reported > 0.0) m_deviation = std::max(m_deviation, reported);
    piece = fitted;
    return true;
}

// Keeps a piece that is long enough and yields a body, then moves the start on. The step is taken
// for dropped pieces too, since Run stops once the start no longer advances.
void HevKrTopProjectCurveSTLTracing::AcceptPiece(const HevKrRefPtr<KrxCurve>& piece, int number,
                                                 bool beginsAtStart) {
    if (StlCurveLength(piece.Get()) >= kStlMinimumLength) {
        if (m_display) piece->DisplayTmp(1, 0, 0, 0, false, false, 0, false);
        HevKrRefPtr<HevKrTopBody> body = m_factory->CreateBodyFromCurve(m_config.Get(), piece, true);
        if (body) {
            // Bodies and curves are added together, so equal indices belong to the same piece. The
            // spans summed here are what Run checks against kSpanLimit before tracing another
            // piece.
            m_resultBodies.push_back(body);
            m_resultCurves.push_back(piece);
            if (piece->GetKnotVector() != nullptr) m_spans += piece->GetKnotVector()->GetNumberOfSpans();
            RecordPiece(body, *piece, number, beginsAtStart);
        }
    }
    if (!m_finished) m_startParameter += kStlStep;
}

// Journals a piece's edges under its number and its end vertices under 2 * number and 2 * number +
// 1: piece 1 uses 2 and 3, piece 2 uses 4 and 5. Without a journal nothing is recorded.
void HevKrTopProjectCurveSTLTracing::RecordPiece(const HevKrRefPtr<HevKrTopBody>& body, const KrxCurve& piece,
                                                 int number, bool beginsAtStart) {
    if (!m_journal || !body) return;
    const HevKrRefPtr<HevKrTopObject> input(m_edge.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    HevKrJournal::ObjectList results;
    for (const HevKrRefPtr<HevKrTopEdge>& e : edges)
        if (e) results.emplace_back(e.Get());
    if (!results.empty()) m_journal->Record(false, {input}, results, number);

    double s[3];
    double t[3];
    piece.Evaluate(piece.GetStartParameter(), s);
    piece.Evaluate(piece.GetEndParameter(), t);
    const Krx3DPoint start(s[0], s[1], s[2]);
    const Krx3DPoint end(t[0], t[1], t[2]);
    // The piece's vertices, through its edges (a wire body hands out no
    // vertex list of its own).
    std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
    for (const HevKrRefPtr<HevKrTopEdge>& e : edges) {
        if (!e) continue;
        std::vector<HevKrRefPtr<HevKrTopVertex>> ends;
        m_factory->GetEdgeVertices(e.Get(), ends);
        vertices.insert(vertices.end(), ends.begin(), ends.end());
    }
    // Returns the vertex closest to q, the first one on a tie, or null if there are none, in which
    // case that end is not recorded.
    const auto nearest = [&vertices](const Krx3DPoint& q) {
        HevKrRefPtr<HevKrTopObject> best;
        double bestDistance = 0.0;
        for (const HevKrRefPtr<HevKrTopVertex>& v : vertices) {
            if (!v) continue;
            Krx3DPoint p;
            v->GetPoint(p);
            const double d = p.DistanceTo(q);
            if (!best || d < bestDistance) {
                best = HevKrRefPtr<HevKrTopObject>(v.Get());
                bestDistance = d;
            }
        }
        return best;
    };
    if (HevKrRefPtr<HevKrTopObject> vertex = nearest(start)) {
        HevKrJournal::ObjectList sources{input};
        // The input's start vertex is a source only for the piece that begins at the curve's
        // start; other pieces begin at the mesh's boundary and derive from the edge alone. The end
        // vertex below follows the same rule through m_finished.
        if (beginsAtStart && m_startVertex) sources.emplace_back(m_startVertex.Get());
        m_journal->Record(false, sources, {vertex}, 2 * number);
    }
    if (HevKrRefPtr<HevKrTopObject> vertex = nearest(end)) {
        HevKrJournal::ObjectList sources{input};
        if (m_finished && m_endVertex) sources.emplace_back(m_endVertex.Get());
        m_journal->Record(false, sources, {vertex}, 2 * number + 1);
    }
}

// ---------------------------------------------------------------- intersection points

bool ComputeIntersectionPointsImpl(const HevKrIntersectionPointOptions& /*options*/, HevKrTopObject* /*b*/,
                                   HevKrTopObject* /*a*/, std::vector<Krx3DPoint>& /*points*/) {
    return false;
}

int ComputeIntersectionPoints(const HevKrIntersectionPointOptions& options, HevKrTopObject* a, HevKrTopObject* b,
                              std::vector<Krx3DPoint>& points) {
    if (a == nullptr || b == nullptr) return -1;
    ComputeIntersectionPointsImpl(options, b, a, points);
    return -1;
}
