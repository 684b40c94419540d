/*
 * Turns the sign changes of a functional on a 14 x 14 sample grid into chains of points in the
 * trace result. Run drives the steps and their order matters: the sample values are written first,
 * the edge scans read them and fill m_uPoints and m_vPoints, and chaining takes the points out of
 * those arrays again while it appends to m_result. Samples are numbered j * 14 + i, edges along u
 * j * 13 + i and edges along v i * 13 + j; the scans, the neighbour search and EdgePosition all
 * depend on this numbering.
 */
#include "analysis/computations/HevKrCurveTracer.h"

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCrvTraceResult.h"
#include "analysis/computations/HevKrTopFaceTesselation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "topology/HevKrTopFace.h"

#include <cmath>

namespace {

constexpr int kNu = HevKrCurveTracer::kGridU;
constexpr int kNv = HevKrCurveTracer::kGridV;
// Regula falsi steps on one segment.
constexpr int kMaxZeroDepth = 20;

}  // namespace

// m_tolerance keeps the caller's value for the curve fit, while refinement gets its own: a
// tolerance of 0, NaN or infinity becomes 1e-6 there, and 0.01 stays 0.01.
HevKrCurveTracer::HevKrCurveTracer(double tolerance, int order, double zeroTolerance)
    : m_uPoints(10, &HevKrCrvTracePoint::KeyOf), m_vPoints(10, &HevKrCrvTracePoint::KeyOf), m_tolerance(tolerance),
      m_order(order), m_zeroTolerance(zeroTolerance),
      m_refineTolerance(std::isfinite(tolerance) && tolerance > 1e-6 ? tolerance : 1e-6) {}

HevKrCurveTracer::~HevKrCurveTracer() = default;

void HevKrCurveTracer::SetFunctional(HevKrCrvTraceFunctional* functional) { m_functional = functional; }

HevKrRefPtr<HevKrCrvTraceResult> HevKrCurveTracer::GetResult() const { return m_result; }

// The fit gets m_tolerance and not the raised m_refineTolerance, so a tolerance of 0 reaches the
// result unchanged. Before the first Run there is no result and the list is empty.
std::vector<HevKrRefPtr<KrxNurbsMonoForm>> HevKrCurveTracer::GetCurves() {
    if (!m_result) {
        return {};
    }
    return m_result->GetCurves(m_tolerance, m_order);
}

// Another face object counts as the held one when both share their implementation, so comparing
// pointers alone would refuse too much.
bool HevKrCurveTracer::HoldsFace(const HevKrTopFace* face) const {
    if (!m_tesselation || !m_tesselation->HasSurface() || face == nullptr) {
        return false;
    }
    const HevKrTopFace* held = m_tesselation->GetFace();
    return held == face || (held != nullptr && held->HasSameImpl(face));
}

// ------------------------------------------------------------------- run

void HevKrCurveTracer::Run(HevKrTopFace* face, int orientation) {
    // The new result is made before any early return, so a run that traces nothing cannot hand out
    // the curves of the face before it.
    m_result = HevKrMakeRef<HevKrCrvTraceResult>(m_functional ? m_functional->GetLevelIndex() : 1);
    m_result->Reset(face);
    m_uPoints.Clear();
    m_vPoints.Clear();
    if (face == nullptr || !m_functional) {
        return;
    }
    if (m_tesselation) {
        // The tesselation is kept from run to run, so grid and orientation are set again each
        // time; the orientation may differ from the last run's.
        m_tesselation->SetGrid(kNu, kNv, orientation);
        m_tesselation->Update(face);
    } else {
        m_tesselation = HevKrMakeRef<HevKrTopFaceTesselation>(face, kNu, kNv, 0, orientation);
    }
    // A face without surface keeps the grid of the face before it: those
    // samples are not this face's, so nothing is traced.
    if (!HoldsFace(face) || m_tesselation->GetSampleCount() != kNu * kNv) {
        return;
    }
    // A functional that works by parameters receives only uv values from EvaluateSamples, so it
    // has to be given the face before that call.
    if (m_functional->UsesParameters()) {
        m_functional->SetFace(face);
    }
    EvaluateSamples();
    const int n = ScanEdgesU(face) + ScanEdgesV(face);
    // n counts the crossings of both edge directions. Only 1 to 194 of them are traced; from 195
    // on the result stays empty.
    if (n > 0 && n < kNu * kNv - 1) {
        TraceChains(n);
        SplitAtExtraSignChanges();
    }
    // When n was out of range nothing has taken the crossings out, so they are dropped here and do
    // not outlive the run.
    m_uPoints.Clear();
    m_vPoints.Clear();
}

void HevKrCurveTracer::EvaluateSamples() {
    if (!m_tesselation || !m_functional) {
        return;
    }
    const bool byParameters = m_functional->UsesParameters() != 0;
    const std::vector<Krx2DPoint>& uvs = m_tesselation->GetUVPoints();
    const std::vector<Krx3DPoint>& points = m_tesselation->GetPoints();
    const std::vector<Krx3DVector>& normals = m_tesselation->GetNormals();
    const int count = m_tesselation->GetSampleCount();
    // One value per sample, stored under the sample's number. FindEdgeCrossing reads the values
    // back by that number, so the scans must not run before this loop.
    for (int k = 0; k < count; ++k) {
        const std::size_t s = static_cast<std::size_t>(k);
        const double value =
            byParameters ? m_functional->EvaluateAt(uvs[s]) : m_functional->Evaluate(points[s], normals[s]);
        m_tesselation->SetValue(k, value);
    }
}

// The two border rows go first and mark their points as boundary, the flag TakeBoundaryStart looks
// for. The return value is the number of crossings held for u edges, at most 13 * 14 = 182.
int HevKrCurveTracer::ScanEdgesU(HevKrTopFace*) {
    const auto scanRow = [this](int j, bool boundary) {
        for (int i = 0; i < kNu - 1; ++i) {
            Krx3DPoint point;
            Krx2DPoint uv;
            double extra = 0.0;
            if (FindEdgeCrossing(j * kNu + i, j * kNu + i + 1, point, uv, extra)) {
                // The key is the number of the edge, not of its first sample: i = 3 in row j = 2
                // gives key 2 * 13 + 3 = 29, while the sample is 2 * 14 + 3 = 31. TakeNextPoint
                // works out the neighbours from this key.
                HevKrRefPtr<HevKrCrvTracePoint> p =
                    HevKrMakeRef<HevKrCrvTracePoint>(point, uv, j * (kNu - 1) + i, boundary, extra, 0);
                m_uPoints.Insert(p.Get());
            }
        }
    };
    scanRow(0, true);
    scanRow(kNv - 1, true);
    for (int j = 1; j < kNv - 1; ++j) {
        scanRow(j, false);
    }
    return m_uPoints.GetCount();
}

// The same scan for edges along v, with columns 0 and 13 as the boundary. Keys run along a column
// first: column 2, row 5 gives 2 * 13 + 5 = 31. The keys of u and v edges overlap, which is why
// the two directions need separate arrays.
int HevKrCurveTracer::ScanEdgesV(HevKrTopFace*) {
    const auto scanColumn = [this](int i, bool boundary) {
        for (int j = 0; j < kNv - 1; ++j) {
            Krx3DPoint point;
            Krx2DPoint uv;
            double extra = 0.0;
            if (FindEdgeCrossing(j * kNu + i, (j + 1) * kNu + i, point, uv, extra)) {
                HevKrRefPtr<HevKrCrvTracePoint> p =
                    HevKrMakeRef<HevKrCrvTracePoint>(point, uv, i * (kNv - 1) + j, boundary, extra, 1);
                m_vPoints.Insert(p.Get());
            }
        }
    };
    scanColumn(0, true);
    scanColumn(kNu - 1, true);
    for (int i = 1; i < kNu - 1; ++i) {
        scanColumn(i, false);
    }
    return m_vPoints.GetCount();
}

bool HevKrCurveTracer::EvaluateFunction(const Krx2DPoint& uv, Krx3DPoint& point, Krx3DVector& normal, double& value,
                                        double& extra) {
    // The point and normal are evaluated even for a functional that works by parameters, because
    // the callers store the point.
    if (!m_tesselation || !m_functional || !m_tesselation->Evaluate(uv, point, normal)) {
        return false;
    }
    value = m_functional->UsesParameters() ? m_functional->EvaluateAt(uv) : m_functional->Evaluate(point, normal);
    // GetExtra is given no position, so it is asked directly after the evaluation it belongs to.
    // Starting from 0 gives extra a defined value even if nothing is written to it.
    extra = 0.0;
    m_functional->GetExtra(&extra);
    return true;
}

bool HevKrCurveTracer::FindEdgeCrossing(int a, int b, Krx3DPoint& point, Krx2DPoint& uv, double& extra) {
    if (!m_tesselation) {
        return false;
    }
    double fa = 0.0;
    double fb = 0.0;
    if (!m_tesselation->GetValue(a, fa) || !m_tesselation->GetValue(b, fb)) {
        return false;
    }
    // A sample value of exactly 0 never starts a crossing.
    if (!(fa * fb < 0.0)) {
        // The test is negated so that a NaN sample ends here too: a comparison with NaN is false.
        return false;
    }
    const Krx2DPoint& uvA = m_tesselation->GetUVPoints()[static_cast<std::size_t>(a)];
    const Krx2DPoint& uvB = m_tesselation->GetUVPoints()[static_cast<std::size_t>(b)];
    double value = 0.0;
    Krx3DVector normal;
    return FindZeroOnSegment(uvA, fa, uvB, fb, 0, uv, value, point, normal, extra);
}

// Each level evaluates the place where the straight line through the two end values reaches 0,
// then goes on with the part whose ends still differ in sign. The outputs are overwritten at every
// level, so after a false return they may hold a point that is no zero.
bool HevKrCurveTracer::FindZeroOnSegment(const Krx2DPoint& a, double fa, const Krx2DPoint& b, double fb, int depth,
                                         Krx2DPoint& uv, double& value, Krx3DPoint& point, Krx3DVector& normal,
                                         double& extra) {
    // Only depth 0 clears the memory. FindCurvePoint takes the first step itself and enters at
    // depth 1, so its fraction still counts for the guard below.
    if (depth == 0) {
        m_previousFraction = -1.0;
    }
    if (fa * fb > 0.0 || std::fabs(fb - fa) == 0.0 || depth >= kMaxZeroDepth) {
        return false;
    }
    // With fa = -1 and fb = 3, t is 1 / 4, a quarter of the way from a to b. The test above has
    // ruled out a divisor of 0.
    double t = -fa / (fb - fa);
    const double p = m_previousFraction;
    // Stagnation guard: a fraction stuck at one end is pulled inwards.
    if (p > 0.98 && t > 0.98) {
        // Two fractions of 0.99 in a row would cut off only slivers, so the second becomes 0.9;
        // likewise 0.01 after 0.01 becomes 0.1. The changed fraction is the one remembered, so the
        // next step may come close to an end again.
        t = 0.9;
    } else if (t < 0.02 && p > 0.0 && p < 0.02) {
        t = 0.1;
    }
    m_previousFraction = t;
    const Krx2DPoint c(a.GetX() + t * (b.GetX() - a.GetX()), a.GetY() + t * (b.GetY() - a.GetY()));
    double fc = 0.0;
    if (!EvaluateFunction(c, point, normal, fc, extra)) {
        return false;
    }
    // Handed out before the zero test so that uv and value belong to the same place as point,
    // normal and extra, which EvaluateFunction has already filled.
    uv = c;
    value = fc;
    // A function undefined here has no zero here either.
    if (std::isnan(fc)) {
        return false;
    }
    if (std::fabs(fc) < m_zeroTolerance) {
        return true;
    }
    if (fa * fc < 0.0) {
        return FindZeroOnSegment(a, fa, c, fc, depth + 1, uv, value, point, normal, extra);
    }
    if (fc * fb < 0.0) {
        return FindZeroOnSegment(c, fc, b, fb, depth + 1, uv, value, point, normal, extra);
    }
    // Reached, for example, with a zero tolerance of 0: a value of exactly 0 is not below it, and
    // neither product is negative.
    return true;
}

// ------------------------------------------------------------ chaining

void HevKrCurveTracer::TraceChains(int count) {
    // n is the number of crossings not yet on a chain. Every pass of the outer loop counts off its
    // start point, so the loop ends.
    int n = count;
    bool newStart = true;
    HevKrRefPtr<HevKrCrvTracePoint> start;
    HevKrRefPtr<HevKrCrvTracePoint> previous;
    while (n > 0) {
        if (newStart) {
            start = TakeBoundaryStart();
            if (!start) {
                start = TakeInteriorStart();
            }
            if (!start) {
                break;
            }
        } else {
            newStart = true;
        }
        --n;
        int chainLength = 1;
        AddTracePointToResult(1, start.Get());
        previous = start;
        while (n > 0) {
            HevKrRefPtr<HevKrCrvTracePoint> next = TakeNextPoint(previous.Get());
            if (!next) {
                break;
            }
            ++chainLength;
            // ConnectPoints appends the points it inserts by itself, so next may be added only
            // after it, or the polyline would be out of order.
            if (ConnectPoints(previous.Get(), next.Get(), m_refineTolerance)) {
                AddTracePointToResult(0, next.Get());
                previous = next;
                --n;
            } else {
                // The point could not be reached: it starts the next chain.
                start = next;
                // The point is already out of its array but not yet counted off; the outer loop
                // does that. Clearing newStart keeps that loop from taking another start and
                // losing this one, and the reset of previous skips the closing test.
                newStart = false;
                previous.Reset();
                break;
            }
        }
        // Successive crossings share a cell, so without the length test a chain of two points
        // would pass for a closed loop.
        if (chainLength > 2 && start && previous && AreOnCommonCell(start.Get(), previous.Get())) {
            // A closed loop ends with its first point.
            ConnectPoints(previous.Get(), start.Get(), m_refineTolerance);
            AddTracePointToResult(0, start.Get());
        }
    }
}

HevKrRefPtr<HevKrCrvTracePoint> HevKrCurveTracer::TakeStart(bool boundary) {
    for (HevKrTracePointArray* array : {&m_uPoints, &m_vPoints}) {
        for (int k = 0; k < array->GetCount(); ++k) {
            const HevKrRefPtr<HevKrCrvTracePoint>& p = array->GetAt(k);
            if (p->IsBoundary() == boundary) {
                // The reference is copied before Remove, because p refers to an entry of the
                // array.
                HevKrRefPtr<HevKrCrvTracePoint> taken = p;
                array->Remove(array->GetKeyAt(k));
                return taken;
            }
        }
    }
    return {};
}

HevKrRefPtr<HevKrCrvTracePoint> HevKrCurveTracer::TakeBoundaryStart() { return TakeStart(true); }

HevKrRefPtr<HevKrCrvTracePoint> HevKrCurveTracer::TakeInteriorStart() { return TakeStart(false); }

HevKrRefPtr<HevKrCrvTracePoint> HevKrCurveTracer::TakeNextPoint(const HevKrCrvTracePoint* point) {
    if (point == nullptr) {
        return {};
    }
    struct Candidate {
        int direction;
        int key;
    };
    Candidate candidates[6];
    int count = 0;
    // An edge borders at most two cells, and their other edges are the six candidates. For
    // example, u edge 30 is i = 4, j = 2: its parallel edges are 43 and 17, and its v edges are 67
    // and 54 on the side of higher j, 66 and 53 on the other.
    const int k = point->GetEdgeIndex();
    if (point->GetEdgeDirection() == 0) {
        const int i = k % (kNu - 1);
        const int j = k / (kNu - 1);
        // The parallel edges need no range test: beyond the border the key is below 0 or above
        // 181, and no crossing was stored under such a key.
        candidates[count++] = {0, k + (kNu - 1)};
        candidates[count++] = {0, k - (kNu - 1)};
        if (j < kNv - 1) {
            candidates[count++] = {1, (i + 1) * (kNv - 1) + j};
            candidates[count++] = {1, i * (kNv - 1) + j};
        }
        // Without this test a key would wrap round to a real edge elsewhere: i = 2, j = 0 gives 2
        // * 13 - 1 = 25, which is column 1, row 12. The other tests on i and j prevent the same
        // thing at their borders.
        if (j > 0) {
            candidates[count++] = {1, (i + 1) * (kNv - 1) + j - 1};
            candidates[count++] = {1, i * (kNv - 1) + j - 1};
        }
    } else {
        const int i = k / (kNv - 1);
        const int j = k % (kNv - 1);
        candidates[count++] = {1, k + (kNv - 1)};
        candidates[count++] = {1, k - (kNv - 1)};
        if (i < kNu - 1) {
            candidates[count++] = {0, (j + 1) * (kNu - 1) + i};
            candidates[count++] = {0, j * (kNu - 1) + i};
        }
        if (i > 0) {
            candidates[count++] = {0, (j + 1) * (kNu - 1) + i - 1};
            candidates[count++] = {0, j * (kNu - 1) + i - 1};
        }
    }
    Krx3DLine segment;
    const bool haveSegment = m_result && m_result->GetLastSegment(segment);
    HevKrRefPtr<HevKrCrvTracePoint> best;
    double bestDistance = 0.0;
    for (int c = 0; c < count; ++c) {
        HevKrTracePointArray& array = candidates[c].direction == 0 ? m_uPoints : m_vPoints;
        HevKrRefPtr<HevKrCrvTracePoint> q = array.Get(candidates[c].key);
        if (!q) {
            continue;
        }
        // The candidate nearest to the last traced segment wins, or the one nearest to the point
        // if there is no segment. haveSegment is fixed before the loop, so plain and squared
        // distances are never compared with each other. On a tie the earlier candidate stays.
        const double distance = haveSegment ? segment.DistanceTo(q->GetPoint())
                                            : q->GetPoint().SquaredDistanceTo(point->GetPoint());
        if (!best || distance < bestDistance) {
            best = q;
            bestDistance = distance;
        }
    }
    // Taking the chosen crossing out of its array keeps it from being used twice.
    if (best) {
        (best->GetEdgeDirection() == 0 ? m_uPoints : m_vPoints).Remove(best->GetEdgeIndex());
    }
    return best;
}

// Points within the tolerance count as connected and nothing is inserted. Otherwise RefineBetween
// appends the points in between, and some may already be in the result when it returns false. The
// box round both grid edges limits its wide search.
bool HevKrCurveTracer::ConnectPoints(const HevKrCrvTracePoint* a, const HevKrCrvTracePoint* b, double tolerance) {
    if (a == nullptr || b == nullptr || !m_tesselation || !m_functional) {
        return false;
    }
    Krx2DBox box;
    AddEdgesToBox(a, b, box);
    if (a->GetPoint().DistanceTo(b->GetPoint()) > tolerance) {
        return RefineBetween(a->GetPoint(), a->GetUV(), b->GetPoint(), b->GetUV(), tolerance, box, 0, false);
    }
    return true;
}

namespace {

// Grid position of an edge index: (i, j) of the u or v edge.
void EdgePosition(const HevKrCrvTracePoint* p, int& i, int& j) {
    // Undoes the numbering of the scans: index 31 is (5, 2) for a u edge and (2, 5) for a v edge.
    const int k = p->GetEdgeIndex();
    if (p->GetEdgeDirection() == 0) {
        i = k % (kNu - 1);
        j = k / (kNu - 1);
    } else {
        i = k / (kNv - 1);
        j = k % (kNv - 1);
    }
}

}  // namespace

bool HevKrCurveTracer::AreOnCommonCell(const HevKrCrvTracePoint* a, const HevKrCrvTracePoint* b) const {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    int ia, ja, ib, jb;
    EdgePosition(a, ia, ja);
    EdgePosition(b, ib, jb);
    const int da = a->GetEdgeDirection();
    const int db = b->GetEdgeDirection();
    if (da == db) {
        // Parallel edges bound one cell when they lie one step apart across their direction. An
        // edge compared with itself gives false.
        return da == 0 ? (ia == ib && std::abs(ja - jb) == 1) : (ja == jb && std::abs(ia - ib) == 1);
    }
    // A u edge (i, j) and a v edge (i', j') bound one cell when i' is i or
    // i + 1 and j' is j - 1 or j.
    if (da == 1) {
        std::swap(ia, ib);
        std::swap(ja, jb);
    }
    // After the swap ia and ja belong to the u edge, whichever order the points came in. The u
    // edge (3, 5) goes with the v edges (3, 4), (4, 4), (3, 5) and (4, 5).
    return (ib == ia || ib == ia + 1) && (jb == ja - 1 || jb == ja);
}

// The ends are computed from the grid's origin and steps, and start is the end with the lower grid
// position. Both are left untouched on false.
bool HevKrCurveTracer::GetEdgeEnds(const HevKrCrvTracePoint* point, Krx2DPoint& start, Krx2DPoint& end) const {
    if (point == nullptr || !m_tesselation || !m_tesselation->HasSurface()) {
        return false;
    }
    double uMin = 0.0, vMin = 0.0, du = 0.0, dv = 0.0;
    m_tesselation->GetGrid(uMin, vMin, du, dv);
    int i, j;
    EdgePosition(point, i, j);
    start.Set(uMin + i * du, vMin + j * dv);
    if (point->GetEdgeDirection() == 0) {
        end.Set(uMin + (i + 1) * du, vMin + j * dv);
    } else {
        end.Set(uMin + i * du, vMin + (j + 1) * dv);
    }
    return true;
}

void HevKrCurveTracer::AddEdgesToBox(const HevKrCrvTracePoint* a, const HevKrCrvTracePoint* b, Krx2DBox& box) const {
    AddPointEdgeToBox(a, box);
    AddPointEdgeToBox(b, box);
}

void HevKrCurveTracer::AddPointEdgeToBox(const HevKrCrvTracePoint* point, Krx2DBox& box) const {
    Krx2DPoint start, end;
    // A point whose edge cannot be worked out leaves the box as it was.
    if (GetEdgeEnds(point, start, end)) {
        box.AddPoint(start);
        box.AddPoint(end);
    }
}

void HevKrCurveTracer::AddGridEdgeToBox(int direction, int i, int j, Krx2DBox& box) const {
    if (!m_tesselation || !m_tesselation->HasSurface()) {
        return;
    }
    double uMin = 0.0, vMin = 0.0, du = 0.0, dv = 0.0;
    m_tesselation->GetGrid(uMin, vMin, du, dv);
    box.AddPoint(Krx2DPoint(uMin + i * du, vMin + j * dv));
    box.AddPoint(direction == 0 ? Krx2DPoint(uMin + (i + 1) * du, vMin + j * dv)
                                : Krx2DPoint(uMin + i * du, vMin + (j + 1) * dv));
}

bool HevKrCurveTracer::AddPointToResult(int newPolyline, const Krx3DPoint& point, const Krx2DPoint& uv,
                                        double extra) {
    // Only the value 1 asks for a new polyline; any other value continues the current one.
    return m_result && m_result->AddPoint(newPolyline == 1, point, uv, extra);
}

bool HevKrCurveTracer::AddTracePointToResult(int newPolyline, const HevKrCrvTracePoint* point) {
    if (point == nullptr) {
        return false;
    }
    return AddPointToResult(newPolyline, point->GetPoint(), point->GetUV(), point->GetExtra());
}
