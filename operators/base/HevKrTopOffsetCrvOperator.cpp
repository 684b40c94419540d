#include "operators/base/HevKrTopOffsetCrvOperator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxCurveDeviation.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"

namespace {

// A foot this close to an end of the curve is taken as that end.
constexpr double kAtEnd = 0.001;
// An end tangent shorter than this gives no plane to measure in.
constexpr double kNoTangent = 1e-12;

HevKrRefPtr<HevKrTopBodyImpl> BodyImplOf(HevKrTopFactory* factory, const HevKrTopBody* body) {
    if (body == nullptr) {
        return HevKrRefPtr<HevKrTopBodyImpl>();
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory, body);
    if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        return HevKrRefPtr<HevKrTopBodyImpl>(static_cast<HevKrTopBodyImpl*>(impl.Get()));
    }
    return HevKrRefPtr<HevKrTopBodyImpl>();
}

// The offset result's edges refitted: samples along each edge, chains of
// edges that meet without gap or kink, one fitted curve per chain.
constexpr int kRefitMinimumSamples = 51;
constexpr int kRefitSamplesPerSpan = 8;
constexpr double kRefitJoinTolerance = 0.1;
constexpr double kRefitSmoothing = 0.01;
constexpr double kRefitHalfDegree = 0.00872664626;

struct RefitEdge {
    HevKrRefPtr<KrxCurve> curve;
    Krx3DPoint start, end;
    Krx3DVector startTangent, endTangent;
    double length = 0.0;
};

// The points of an edge's curve in its direction: its knots and samples
// between, at least the minimum count.
void RefitSamples(const RefitEdge& edge, std::vector<Krx3DPoint>& points) {
    const KrxCurve& curve = *edge.curve;
    for (double t : CurveSampleParameters(curve, curve.GetStartParameter(), curve.GetEndParameter(),
                                          kRefitSamplesPerSpan, kRefitMinimumSamples)) {
        double p[3];
        curve.Evaluate(t, p);
        points.emplace_back(p[0], p[1], p[2]);
    }
}

// One chain of edges fitted: a single span of the order over cumulative
// chord length, refined to the tolerance where one is given. The tangents,
// when given, hold the ends' directions.
HevKrRefPtr<KrxNurbsMonoForm> RefitChain(const std::vector<RefitEdge>& chain, int order, double tolerance,
                                         const Krx3DVector* startTangent, const Krx3DVector* endTangent) {
    std::vector<Krx3DPoint> points;
    for (const RefitEdge& edge : chain) {
        std::vector<Krx3DPoint> own;
        RefitSamples(edge, own);
        // The joint point once.
        points.insert(points.end(), own.begin() + (points.empty() ? 0 : 1), own.end());
    }
    const int n = static_cast<int>(points.size());
    if (n < 2) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    std::vector<double> parameters(1, 0.0);
    std::vector<double> coordinates;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            parameters.push_back(parameters.back() + points[i].DistanceTo(points[i - 1]));
        }
        coordinates.insert(coordinates.end(), {points[i][0], points[i][1], points[i][2]});
    }
    if (!(parameters.back() > 0.0)) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    const int usedOrder = std::max(2, std::min(order, n));
    const KrxKnotVector knots(usedOrder, 0.0, parameters.back(), 1e-9);
    KrxMonoFormFitting fitting(knots, 3, 1, n, parameters, coordinates, 1);
    fitting.SetSmoothing(kRefitSmoothing, 0, 4);
    const double directions[6] = {startTangent ? (*startTangent)[0] : 0.0, startTangent ? (*startTangent)[1] : 0.0,
                                  startTangent ? (*startTangent)[2] : 0.0, endTangent ? (*endTangent)[0] : 0.0,
                                  endTangent ? (*endTangent)[1] : 0.0,     endTangent ? (*endTangent)[2] : 0.0};
    if (startTangent != nullptr || endTangent != nullptr) {
        fitting.SetEndCondition1(startTangent != nullptr ? directions : nullptr,
                                 endTangent != nullptr ? directions + 3 : nullptr);
    }
    const bool fitted = tolerance > 0.0 ? fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                                                 kRefitHalfDegree, 0.1, 0, true)
                                        : fitting.Solve();
    if (!fitted) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    return result;
}

// The largest distance of the curve's points from the body.
double LargestDistanceToBody(const KrxNurbsMonoForm& curve, const HevKrTopBody& body) {
    auto distance = [&](double t) {
        double p[3];
        curve.Evaluate(t, p);
        return body.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), nullptr, nullptr, 0.0);
    };
    return LargestValueOver(distance, curve.GetStartParameter(), curve.GetEndParameter(), &curve.GetKnotVectorConst(),
                            kRefitSamplesPerSpan);
}

}  // namespace

// ------------------------------------------------------------------ base

HevKrTopOffsetCrvOperator::HevKrTopOffsetCrvOperator(HevKrConfig* config) : m_config(config) {}

HevKrTopOffsetCrvOperator::~HevKrTopOffsetCrvOperator() {
    m_impl.Reset();
    m_result.Reset();
    m_input.Reset();
    m_support.Reset();
    m_factory.Reset();
    m_config.Reset();
    m_journal.Reset();
}

bool HevKrTopOffsetCrvOperator::Execute() { return Run(0.0); }

bool HevKrTopOffsetCrvOperator::Run(double startValue) {
    m_status = 1;
    m_fitError = startValue;
    m_deviation = startValue;
    if (!m_impl) {
        return false;
    }
    if (!m_impl->Run()) {
        return false;
    }
    // Not reached while the implementation computes nothing: a run that
    // succeeds hands its offset result out.
    m_status = 0;
    HevKrRefPtr<HevKrTopBody> first;
    HevKrRefPtr<HevKrTopBody> second;
    GetResultBodies(first, second);
    m_result = first;
    return static_cast<bool>(m_result);
}

void HevKrTopOffsetCrvOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) { result = m_result; }

void HevKrTopOffsetCrvOperator::GetDeviations(double& fitError, double& deviation) const {
    fitError = m_fitError;
    deviation = m_deviation;
}

double HevKrTopOffsetCrvOperator::MeasureOffset(const HevKrRefPtr<HevKrTopBody>& curve,
                                                const HevKrRefPtr<HevKrTopBody>& /*support*/, Krx3DPoint& point,
                                                Krx3DPoint& foot) {
    return MeasureFromEnds(curve, point, foot);
}

double HevKrTopOffsetCrvOperator::MeasureFromEnds(const HevKrRefPtr<HevKrTopBody>& curve, Krx3DPoint& point,
                                                  Krx3DPoint& foot) const {
    if (!curve) {
        return 0.0;
    }
    const double d = curve->ClosestPoint(point, &foot, nullptr, 0.0);
    if (d < 0.0) {
        // Nothing in the body to measure against.
        return 0.0;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DVector startTangent;
    curve->GetEndPoints(start, end, &startTangent);
    Krx3DPoint end0;
    Krx3DVector tangent;
    if (foot.DistanceTo(start) < kAtEnd) {
        end0 = start;
        tangent = startTangent;
    } else if (foot.DistanceTo(end) < kAtEnd) {
        end0 = end;
        // The body hands out its start tangent only; the end tangent is the
        // curve's derivative at its end point.
        Krx3DPoint onEnd;
        curve->ClosestPoint(end, &onEnd, &tangent, 0.0);
    } else {
        return d;
    }
    if (!(tangent.Length() > kNoTangent)) {
        return d;
    }
    const KrxMatPlane plane(end0, tangent);
    Krx3DPoint projected;
    plane.ProjectPoint(point, projected);
    point = projected;
    return end0.DistanceTo(point);
}

void HevKrTopOffsetCrvOperator::GetResultBodies(HevKrRefPtr<HevKrTopBody>& first,
                                                HevKrRefPtr<HevKrTopBody>& second) {
    first.Reset();
    second.Reset();
    if (!m_factory || !m_impl) {
        return;
    }
    auto wrap = [this](const HevKrRefPtr<HevKrTopObjectImpl>& impl, HevKrRefPtr<HevKrTopBody>& out) {
        if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
            out = m_factory->WrapBody(static_cast<HevKrTopBodyImpl*>(impl.Get()));
        }
    };
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    m_impl->GetResult(impl);
    wrap(impl, first);
    impl.Reset();
    m_impl->GetSecondResult(impl);
    wrap(impl, second);
}

void HevKrTopOffsetCrvOperator::SetInput(const HevKrRefPtr<HevKrTopBody>& curve,
                                         const HevKrRefPtr<HevKrTopBody>& support, HevKrJournal* journal) {
    m_input = curve;
    m_support = support;
    m_journal = journal;
    m_impl.Reset();
    if (!curve) {
        return;
    }
    m_factory = GetTopFactoryFor(curve.Get());
    HevKrRefPtr<HevKrTopBodyImpl> curveImpl = BodyImplOf(m_factory.Get(), curve.Get());
    HevKrRefPtr<HevKrTopBodyImpl> supportImpl = BodyImplOf(m_factory.Get(), support.Get());
    HevKrJournalImpl* journalImpl = journal != nullptr ? journal->GetImpl() : nullptr;
    m_impl = HevKrMakeRef<HevKrTopOffsetCrvOperatorImpl>(curveImpl.Get(), supportImpl.Get(), journalImpl,
                                                         m_config.Get());
}

void HevKrTopOffsetCrvOperator::SetOffsetLaw(const std::vector<double>& parameters,
                                             const std::vector<double>& distances, int lawMode) {
    if (m_impl) {
        m_impl->SetLaw(parameters, distances, lawMode);
    }
}

void HevKrTopOffsetCrvOperator::SetOffsetDistances(double start, double end, int lawMode) {
    if (m_impl) {
        m_impl->SetConstantLaw(start, end, lawMode);
    }
}

void HevKrTopOffsetCrvOperator::SetOptions(int a, int b, bool c, bool d) {
    if (m_impl) {
        m_impl->SetInts(a, b);
    }
    m_optionA = c;
    m_optionC = d;
    m_measuringMode = a;
}

void HevKrTopOffsetCrvOperator::SetParameters(bool e, int order, double tolerance, double segmentTolerance) {
    m_optionB = e;
    m_order = order;
    m_tolerance = tolerance;
    m_segmentTolerance = segmentTolerance;
}

// ------------------------------------------------------------ revision 311

HevKrTopOffsetCrvOperator311::HevKrTopOffsetCrvOperator311(HevKrConfig* config) : HevKrTopOffsetCrvOperator(config) {}

HevKrTopOffsetCrvOperator311::~HevKrTopOffsetCrvOperator311() = default;

bool HevKrTopOffsetCrvOperator311::Execute() {
    if (!Run(-1.0)) {
        m_result.Reset();
        return false;
    }
    // The implementation's offset stands; its edges are refitted into as few
    // smooth curves as the joints allow.
    HevKrRefPtr<HevKrTopBody> offset(m_result);
    m_result.Reset();
    m_status = 1;
    if (!offset || !m_factory) {
        return false;
    }
    // 1. The fitting tolerance from the law: a hundredth of the smaller
    // distance, at least 0.001.
    double derivedTolerance = -1.0;
    const std::vector<double>& distances = m_impl->GetLawValues();
    if ((m_impl->GetLawKind() == 0 || m_impl->GetLawKind() == 1) && distances.size() >= 2) {
        derivedTolerance = std::max(0.001, std::min(std::fabs(distances[0]), std::fabs(distances[1])) / 100.0);
    }
    const double tolerance = m_optionB ? m_tolerance : derivedTolerance;
    // 3. The edges in order with their ends, tangents and lengths.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    offset->GetEdgesWithSenses(edges, 0, &senses);
    std::vector<RefitEdge> pieces;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (!edges[k]) {
            continue;
        }
        RefitEdge piece;
        edges[k]->GetKernelCurve(piece.curve, true, false, 0, 0.001);
        if (!piece.curve) {
            return false;
        }
        if (k < senses.size() && senses[k] < 0) {
            piece.curve->Reverse();
        }
        double p[3], d[3];
        piece.curve->Evaluate(piece.curve->GetStartParameter(), p, d);
        piece.start = Krx3DPoint(p[0], p[1], p[2]);
        piece.startTangent = Krx3DVector(d[0], d[1], d[2]);
        piece.curve->Evaluate(piece.curve->GetEndParameter(), p, d);
        piece.end = Krx3DPoint(p[0], p[1], p[2]);
        piece.endTangent = Krx3DVector(d[0], d[1], d[2]);
        std::vector<Krx3DPoint> samples;
        RefitSamples(piece, samples);
        for (std::size_t i = 1; i < samples.size(); ++i) {
            piece.length += samples[i].DistanceTo(samples[i - 1]);
        }
        pieces.push_back(piece);
    }
    if (pieces.empty()) {
        return false;
    }
    // 4. Chains: a joint with a gap or a kink, a change of support face, or
    // a chain longer than the segment length followed by a long edge, ends
    // the chain.
    auto smoothJoint = [this](const RefitEdge& a, const RefitEdge& b, double gapLimit) {
        return a.end.DistanceTo(b.start) <= gapLimit &&
               std::fabs(a.endTangent.LineAngleTo(b.startTangent)) <= m_angleLimit;
    };
    auto faceOf = [this](const RefitEdge& edge) -> const HevKrTopFace* {
        if (!m_support) {
            return nullptr;
        }
        double p[3];
        edge.curve->Evaluate(0.5 * (edge.curve->GetStartParameter() + edge.curve->GetEndParameter()), p);
        HevKrRefPtr<HevKrTopFace> face;
        m_support->ClosestFace(Krx3DPoint(p[0], p[1], p[2]), face);
        return face.Get();
    };
    std::vector<std::vector<RefitEdge>> chains(1);
    double chainLength = 0.0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0) {
            const bool split = !smoothJoint(pieces[k - 1], pieces[k], m_distanceLimit) ||
                               faceOf(pieces[k - 1]) != faceOf(pieces[k]) ||
                               (chainLength > m_segmentTolerance && pieces[k].length > m_segmentTolerance);
            if (split) {
                chains.emplace_back();
                chainLength = 0.0;
            }
        }
        chains.back().push_back(pieces[k]);
        chainLength += pieces[k].length;
    }
    // 5. Each chain fitted; the ends keep their edges' tangents where the
    // joint to the neighbour chain is smooth.
    const bool closed = pieces.back().end.DistanceTo(pieces.front().start) <= m_distanceLimit;
    m_fitError = 0.0;
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> fittedCurves;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::vector<RefitEdge>& chain = chains[c];
        const bool hasBefore = c > 0 || (closed && chains.size() > 1);
        const bool hasAfter = c + 1 < chains.size() || (closed && chains.size() > 1);
        const RefitEdge& before = chains[c > 0 ? c - 1 : chains.size() - 1].back();
        const RefitEdge& after = chains[c + 1 < chains.size() ? c + 1 : 0].front();
        const bool keepStart = hasBefore && smoothJoint(before, chain.front(), kRefitJoinTolerance / 10.0);
        const bool keepEnd = hasAfter && smoothJoint(chain.back(), after, kRefitJoinTolerance / 10.0);
        HevKrRefPtr<KrxNurbsMonoForm> fitted =
            RefitChain(chain, m_order, tolerance, keepStart ? &chain.front().startTangent : nullptr,
                       keepEnd ? &chain.back().endTangent : nullptr);
        if (!fitted) {
            return false;
        }
        // The largest fitting error, measured both ways against the edges.
        std::vector<const KrxCurve*> own;
        for (const RefitEdge& edge : chain) {
            own.push_back(edge.curve.Get());
        }
        const KrxCurveDeviation fromEdges =
            LargestDistanceToCurves(*fitted, fitted->GetStartParameter(), fitted->GetEndParameter(), own);
        m_fitError = std::max(m_fitError, fromEdges.distance);
        for (const KrxCurve* edge : own) {
            m_fitError = std::max(m_fitError, LargestDistanceToCurve(*edge, *fitted).distance);
        }
        HevKrRefPtr<HevKrTopBody> body = m_factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(fitted), true);
        if (!body) {
            return false;
        }
        bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
        fittedCurves.push_back(fitted);
    }
    // 6. One body, or the chains joined.
    if (bodies.size() == 1) {
        m_result = bodies.front();
    } else {
        HevKrTopAssembleOperator assemble(bodies, m_journal.Get());
        assemble.SetTolerances(kRefitJoinTolerance, 0.001);
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        if (assemble.Execute()) {
            assemble.GetResultInfo(joined, count);
        }
        if (!joined) {
            return false;
        }
        m_result = joined;
    }
    // 7. How far the result lies from the support: the walk along the
    // support put every sample on it, so the fit's deviation is the only
    // one; it is measured, not projected away.
    m_deviation = -1.0;
    if (m_support) {
        m_deviation = 0.0;
        for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : fittedCurves) {
            m_deviation = std::max(m_deviation, LargestDistanceToBody(*curve, *m_support));
        }
    }
    m_status = 0;
    return true;
}

double HevKrTopOffsetCrvOperator311::MeasureOffset(const HevKrRefPtr<HevKrTopBody>& curve,
                                                   const HevKrRefPtr<HevKrTopBody>& support, Krx3DPoint& point,
                                                   Krx3DPoint& foot) {
    return MeasureDistance(curve, support, point, foot);
}

double HevKrTopOffsetCrvOperator311::MeasureDistance(const HevKrRefPtr<HevKrTopBody>& curve,
                                                     const HevKrRefPtr<HevKrTopBody>& /*support*/, Krx3DPoint& point,
                                                     Krx3DPoint& foot) {
    return MeasureFromEnds(curve, point, foot);
}

void CreateTopOffsetCrvOperator(HevKrRefPtr<HevKrTopOffsetCrvOperator>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrTopOffsetCrvOperator>::Adopt(new HevKrTopOffsetCrvOperator311(config));
}
