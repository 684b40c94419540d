#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrExtractCurve.h"
#include "operators/base/HevKrTopAssembleOperator.h"

namespace {

Krx3DPoint CurvePoint(const KrxNurbsMonoForm& c, double t) {
    std::vector<double> P;
    c.EvaluateForms(t, P);
    return P.size() >= 3 ? Krx3DPoint(P[0], P[1], P[2]) : Krx3DPoint();
}

bool Finite(double v) { return std::isfinite(v); }

// One extraction of a chain with the run's settings; false without a curve.
bool Extract(HevKrExtractCurve& extractor, HevKrTopBody* body, HevKrRefPtr<KrxNurbsMonoForm>& curve,
             std::vector<int>& orders, bool& closed, double& deviation) {
    extractor.Reset();
    extractor.SetInput(body, 0);
    if (!extractor.ExecuteAt(0)) return false;
    HevKrRefPtr<KrxNurbsMonoForm> c;
    extractor.GetCurve(c);
    if (!c) return false;
    curve = HevKrMakeRef<KrxNurbsMonoForm>(*c);
    extractor.GetOrders(orders);
    closed = extractor.IsClosed();
    deviation = std::max(deviation, extractor.GetDeviation());
    return true;
}

}  // namespace

HevKrSrfFromCurvesTopOperator::HevKrSrfFromCurvesTopOperator(HevKrConfig* config) : m_config(config) {}

HevKrSrfFromCurvesTopOperator::~HevKrSrfFromCurvesTopOperator() = default;

void HevKrSrfFromCurvesTopOperator::SetInputs(HevKrTopBody* first, HevKrTopBody* second, HevKrTopBody*,
                                              HevKrTopBody*, const std::vector<HevKrRefPtr<HevKrTopBody>>& supports,
                                              const std::vector<HevKrRefPtr<HevKrTopBody>>& extraCurves,
                                              HevKrTopBody* guide, HevKrJournal* journal) {
    m_firstCurves = first;
    m_secondCurves = second;
    m_supports = supports;
    m_extraCurves = extraCurves;
    m_guideCurves = guide;
    m_journal = journal;
}

void HevKrSrfFromCurvesTopOperator::SetTolerances(double tolerance, double angleTolerance, double curveTolerance) {
    m_tolerance = tolerance;
    m_angleTolerance = angleTolerance;
    m_curveTolerance = curveTolerance;
}

void HevKrSrfFromCurvesTopOperator::SetModes(bool allowIteration, double smoothing, int sectionCount,
                                             int curveOrderMode, int order, int jointMode, int sectionMode,
                                             int knotMode, bool improveTangency, bool showDeviation) {
    m_allowIteration = allowIteration;
    m_smoothing = smoothing;
    m_sectionCount = sectionCount;
    m_curveOrderMode = curveOrderMode;
    m_order = order;
    m_jointMode = jointMode;
    m_sectionMode = sectionMode;
    m_knotMode = knotMode;
    m_improveTangency = improveTangency;
    m_showDeviation = showDeviation;
}

void HevKrSrfFromCurvesTopOperator::OrientLike(KrxNurbsMonoForm& curve, const KrxNurbsMonoForm& reference,
                                               std::vector<int>* orders) {
    constexpr int kSamples = 11;
    double same = 0.0, reverse = 0.0;
    const double a = curve.GetStartParameter(), b = curve.GetEndParameter();
    const double ra = reference.GetStartParameter(), rb = reference.GetEndParameter();
    for (int i = 0; i < kSamples; ++i) {
        const double s = static_cast<double>(i) / (kSamples - 1);
        const Krx3DPoint r = CurvePoint(reference, ra + s * (rb - ra));
        same += r.DistanceTo(CurvePoint(curve, a + s * (b - a)));
        reverse += r.DistanceTo(CurvePoint(curve, b - s * (b - a)));
    }
    if (reverse < same) {
        curve.Reverse();
        if (orders != nullptr) std::reverse(orders->begin(), orders->end());
    }
}

HevKrRefPtr<HevKrTopObject>& HevKrSrfFromCurvesTopOperator220::Run(HevKrRefPtr<HevKrTopObject>& result) {
    m_toleranceMissed = false;
    m_lastDeviation = -1.0;
    // Bad settings or missing boundaries: nothing runs, the holder keeps what
    // it held.
    if (!Finite(m_tolerance) || m_tolerance <= 0.0 || !Finite(m_curveTolerance) || m_curveTolerance <= 0.0 ||
        !Finite(m_angleTolerance) || m_angleTolerance <= 0.0 || !m_firstCurves || !m_secondCurves) {
        return result;
    }
    m_closed = false;
    if (m_curveOrderMode == 1) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        m_firstCurves->GetEdges(edges);
        m_singleEdge = edges.size() == 1;
    }
    const double keptTolerance = m_tolerance;
    const double keptCurveTolerance = m_curveTolerance;
    m_tolerance = 0.8 * keptTolerance;
    m_curveTolerance = 0.8 * keptCurveTolerance;
    HevKrRefPtr<HevKrTopObject> made;
    if (RunSteps(made, m_tolerance, m_curveTolerance)) result = made;
    m_tolerance = keptTolerance;
    m_curveTolerance = keptCurveTolerance;
    return result;
}

bool HevKrSrfFromCurvesTopOperator220::RunSteps(HevKrRefPtr<HevKrTopObject>& result, double tolerance,
                                                 double curveTolerance) {
    m_patches.clear();
    m_faces.clear();
    m_recordedIds.clear();

    // Boundaries.
    HevKrExtractCurve extractor(m_config.Get());
    m_lastSampleCount = curveTolerance <= 0.001 ? 200 : 100;
    extractor.SetFitSettings(0.3 * curveTolerance, m_smoothing, m_knotMode, m_lastSampleCount);
    extractor.SetChainFlag(false);
    extractor.SetOrder(m_curveOrderMode == 1 ? 2 : m_order);
    extractor.SetKeepOrder(m_curveOrderMode == 1);
    HevKrRefPtr<KrxNurbsMonoForm> B1, B2;
    std::vector<int> O1, O2;
    bool closed1 = false, closed2 = false;
    double extractionDeviation = 0.0;
    if (!Extract(extractor, m_firstCurves.Get(), B1, O1, closed1, extractionDeviation)) return false;
    m_closed = closed1;
    if (!Extract(extractor, m_secondCurves.Get(), B2, O2, closed2, extractionDeviation)) return false;
    // A loft between closed chains or degenerate curves has no sound cross
    // parametrisation here.
    if (closed1 || closed2) return false;
    for (const HevKrRefPtr<KrxNurbsMonoForm>& c : {B1, B2}) {
        if (c->ControlPolygonLength(0, 0, c->GetNumberOfControlPoints() - 1) <= curveTolerance) return false;
    }
    OrientLike(*B2, *B1, &O2);

    // Extra curves: without generated sections each is a break section.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> breaks;
    for (const HevKrRefPtr<HevKrTopBody>& extra : m_extraCurves) {
        if (!extra) continue;
        HevKrExtractCurve sectionExtractor(m_config.Get());
        sectionExtractor.SetFitSettings(0.1 * curveTolerance, m_smoothing, m_knotMode, 0);
        sectionExtractor.SetOrder(m_order);
        HevKrRefPtr<KrxNurbsMonoForm> c;
        std::vector<int> orders;
        bool closed = false;
        if (!Extract(sectionExtractor, extra.Get(), c, orders, closed, extractionDeviation)) continue;
        OrientLike(*c, *B1, &orders);
        breaks.push_back(c);
    }

    // Cross parameters: sections sorted by the distance of their start from
    // B1's start; the rows are spaced by the distances between start points.
    const Krx3DPoint p0 = CurvePoint(*B1, B1->GetStartParameter());
    std::stable_sort(breaks.begin(), breaks.end(), [&](const auto& a, const auto& b) {
        return p0.DistanceTo(CurvePoint(*a, a->GetStartParameter())) <
               p0.DistanceTo(CurvePoint(*b, b->GetStartParameter()));
    });
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> rows;
    rows.push_back(B1);
    rows.insert(rows.end(), breaks.begin(), breaks.end());
    rows.push_back(B2);
    std::vector<double> P = {0.0};
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double step = CurvePoint(*rows[r - 1], rows[r - 1]->GetStartParameter())
                                .DistanceTo(CurvePoint(*rows[r], rows[r]->GetStartParameter()));
        // Coincident rows leave no room for a patch between them.
        if (!(step > curveTolerance)) return false;
        P.push_back(P.back() + step);
    }

    // One knot vector for all rows: orders raised to the largest, then the
    // knots merged until every row carries all of them.
    int order = 2;
    for (const auto& c : rows) order = std::max(order, c->GetOrder());
    for (const auto& c : rows) {
        if (c->GetOrder() < order && !c->ElevateOrder(order - c->GetOrder())) return false;
    }
    HevKrExtractNurbsCurve140 merger(m_config.Get());
    KrxKnotVector Z(B1->GetKnotVectorConst());
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : rows) merger.MakeCompatible(*c, Z);
    }
    for (const auto& c : rows) {
        if (c->GetNumberOfControlPoints() != Z.GetNumberOfControlPoints() || c->GetOrder() != Z.GetOrder()) {
            return false;
        }
    }

    // One patch per span between rows (every section here is a break
    // section): cross order 2 through both rows, raised to 4.
    double deviation = extractionDeviation;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        auto patch = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, P[r], P[r + 1], 0.001), Z, 3, false);
        for (int i = 0; i < Z.GetNumberOfControlPoints(); ++i) {
            Krx3DPoint a, b;
            rows[r]->GetControlPoint(0, i, a);
            rows[r + 1]->GetControlPoint(0, i, b);
            patch->SetControlPoint(0, i, a);
            patch->SetControlPoint(1, i, b);
        }
        patch->ElevateOrderU(2);
        deviation = std::max(deviation, MeasureDeviation({P[r], P[r + 1]}, {rows[r], rows[r + 1]}, patch.Get()));
        m_patches.push_back(patch);
    }
    m_lastDeviation = deviation;
    // Kept all the same, but never passed off as within the tolerance.
    m_toleranceMissed = deviation >= tolerance / 0.8;

    // Faces, one per patch, joined into one body.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_firstCurves.Get());
    if (!factory) return false;
    int counter = 0;
    for (const auto& patch : m_patches) CreatePatchFaces(patch, factory.Get(), m_faces, counter);
    if (m_faces.empty()) return false;
    HevKrTopAssembleOperator assemble(m_faces, m_journal.Get());
    if (!assemble.Execute()) return false;
    assemble.GetResult(result);
    return static_cast<bool>(result);
}

void HevKrSrfFromCurvesTopOperator220::CreatePatchFaces(const HevKrRefPtr<KrxNurbsDiPar>& patch,
                                                        HevKrTopFactory* factory,
                                                        std::vector<HevKrRefPtr<HevKrTopObject>>& faces,
                                                        int& counter) {
    if (!patch || factory == nullptr) return;
    // One face per C0 piece along the curves: a kink of the boundaries is a
    // face edge, never a crease inside a face.
    HevKrRefPtr<KrxNurbsDiPar> work = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    const KrxKnotVector V(patch->GetKnotVectorV());
    const int n = V.GetNumberOfKnots();
    for (int i = 1; i < n; ++i) {
        if (V.GetMultiplicity(i) != V.GetOrder() - 1 && i != n - 1) continue;
        ++counter;
        HevKrRefPtr<KrxNurbsDiPar> piece = work;
        if (i != n - 1) {
            KrxNurbsDiPar* rest = nullptr;
            if (work->Split(V.GetKnot(i), false, 1, &rest) && rest != nullptr) {
                work = HevKrRefPtr<KrxNurbsDiPar>::Adopt(rest);
            } else {
                continue;
            }
        }
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), piece, 1);
        if (!body) continue;
        std::vector<int> ids = {counter * 10};
        if (m_journal) m_journal->Record(false, {}, {HevKrRefPtr<HevKrTopObject>(body)}, counter * 10);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (std::size_t j = 0; j < edges.size(); ++j) {
            const int id = counter * 10 + static_cast<int>(j) + 1;
            ids.push_back(id);
            if (m_journal) m_journal->Record(false, {}, {HevKrRefPtr<HevKrTopObject>(edges[j])}, id);
        }
        m_recordedIds.push_back(ids);
        faces.push_back(HevKrRefPtr<HevKrTopObject>(body));
    }
}

double HevKrSrfFromCurvesTopOperator220::MeasureDeviation(const std::vector<double>& p,
                                                          const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves,
                                                          const KrxNurbsDiPar* patch) const {
    if (patch == nullptr) return 0.0;
    double largest = 0.0;
    constexpr int kSamples = 100;
    for (std::size_t i = 0; i < curves.size() && i < p.size(); ++i) {
        if (!curves[i]) continue;
        const double a = curves[i]->GetStartParameter(), b = curves[i]->GetEndParameter();
        for (int k = 0; k <= kSamples; ++k) {
            const double t = a + (b - a) * k / kSamples;
            const double uv[2] = {p[i], t};
            Krx3DPoint s;
            patch->EvaluatePointTo(uv, s);
            largest = std::max(largest, s.DistanceTo(CurvePoint(*curves[i], t)));
        }
    }
    return largest;
}

void CreateSrfFromCurvesTopOperator(HevKrRefPtr<HevKrSrfFromCurvesTopOperator>& out, HevKrConfig* config, bool flag) {
    out.Reset();
    if (flag) out = HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(config);
}
