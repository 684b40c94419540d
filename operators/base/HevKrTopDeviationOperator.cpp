/*
 * Measures how far bodies, faces and wires lie from reference objects by sampling them at discrete
 * points. ComputeMinMaxDistance and ComputeCurveDistances put each sample to a minimum-distance
 * operator and give back a range without touching the stored results. The Run methods instead
 * record samples in m_results, one HevKrDistanceResult per wire or box centre, either point by
 * point through the implementation object or in one batch through the mesh set. The readers at the
 * end reduce m_results to a maximum, a mean or a deviation around a nominal value, so they need a
 * run before them.
 */
#include "operators/base/HevKrTopDeviationOperator.h"

#include "operators/base/HevKrSTLOperatorSet.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrTopIsolineOperatorImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopWire.h"

#include <cmath>

namespace {

// Values of 1.0e6 and above are no distances (the readers' limit).
constexpr double kDistanceLimit = 1.0e6;

// Curves and both surface directions get their parameters here, so they are sampled with the same
// settings.
std::vector<double> SampleParameters(const KrxKnotVector& knots) {
    std::vector<double> out;
    knots.GetSampleParameters(out, 2, true, 0, 0);
    return out;
}

bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The wire handle and its kernel wire, parametrised over its full length.
struct SampledWire {
    HevKrRefPtr<HevKrTopWire> handle;
    HevKrRefPtr<KrxWire> wire;
    double length = 0.0;
};

// Fills out for the domain at index. The answer is false when that domain is not a topological
// wire, has no kernel wire or has an end parameter that is not finite. The struct may be partly
// filled then and must not be used.
bool GetSampledWire(HevKrTopBody* body, int index, SampledWire& out) {
    HevKrRefPtr<HevKrTopDomain> domain;
    body->GetWire(domain, index);
    out.handle = HevKrRefPtr<HevKrTopWire>(dynamic_cast<HevKrTopWire*>(domain.Get()));
    if (!out.handle) {
        return false;
    }
    out.handle->GetKernelWire(out.wire, true, 0);
    if (!out.wire) {
        return false;
    }
    // The end parameter is read only after this step, because the length has to belong to the full
    // parametrisation. Callers sample a fraction t between 0 and 1 at t * length.
    out.wire->BuildFullParametrisation(false, true);
    out.length = out.wire->GetEndParameter();
    return std::isfinite(out.length);
}

// A point that is not finite is replaced by a default point, so no NaN or infinity reaches the
// projection or the stored samples.
Krx3DPoint WirePoint(KrxWire& wire, double w) {
    double p[3] = {0.0, 0.0, 0.0};
    wire.Evaluate(w, p);
    Krx3DPoint point(p);
    return IsFinite(point) ? point : Krx3DPoint();
}

}  // namespace

// ---------------------------------------------------------------- implementation

HevKrTopDeviationOperatorImpl::HevKrTopDeviationOperatorImpl() = default;
HevKrTopDeviationOperatorImpl::~HevKrTopDeviationOperatorImpl() = default;

void HevKrTopDeviationOperatorImpl::SetTolerances(double first, double second) {
    m_tolerance1 = first;
    m_tolerance2 = second;
}

void HevKrTopDeviationOperatorImpl::SetSTLModels(const std::vector<HevKrRefPtr<KrxSTLModel>>& models) {
    m_models = models;
    PrepareSTLModels();
}

// Prepares the models before the distance query gets them. A null handle stays in the list as a
// null pointer, so positions match those in m_models. The list holds raw pointers, and the handles
// in m_models keep the models alive.
void HevKrTopDeviationOperatorImpl::PrepareSTLModels() {
    std::vector<KrxSTLModel*> list;
    for (const auto& model : m_models) {
        if (model) {
            model->Prepare();
        }
        list.push_back(model.Get());
    }
    m_distance.SetModels(list);
}

void HevKrTopDeviationOperatorImpl::SetReferences(const std::vector<HevKrRefPtr<HevKrTopObject>>& /*references*/) {}

void HevKrTopDeviationOperatorImpl::SetDirection(bool flag, const Krx3DDirection& direction) {
    m_directionFlag = flag;
    m_direction = direction;
}

bool HevKrTopDeviationOperatorImpl::ProjectPoint(const Krx3DPoint& /*point*/,
                                                 const std::vector<HevKrRefPtr<HevKrTopObject>>& /*references*/,
                                                 Krx3DPoint& /*foot*/, bool& /*accepted*/, Krx3DDirection& /*normal*/,
                                                 bool& /*directionRequest*/, bool /*acceptedOnly*/) {
    return false;
}

bool HevKrTopDeviationOperatorImpl::ComputeDirection(const Krx3DPoint& /*point*/,
                                                     const std::vector<HevKrRefPtr<HevKrTopObject>>& /*objects*/,
                                                     Krx3DDirection& /*direction*/) {
    return false;
}

// ---------------------------------------------------------------- operator

HevKrTopDeviationOperator::HevKrTopDeviationOperator()
    : m_implCell(std::make_unique<HevKrRefPtr<HevKrTopDeviationOperatorImpl>>(
          HevKrMakeRef<HevKrTopDeviationOperatorImpl>())),
      m_meshSet(std::make_unique<HevKrSTLOperatorSet>()) {}

HevKrTopDeviationOperator::~HevKrTopDeviationOperator() {
    if (m_implCell) {
        m_implCell->Reset();
    }
}

// Keeps flag and direction for the next Run, which passes them to its new implementation. The flag
// is taken over even when the direction is refused: after (0, NaN, 1) the earlier direction stays
// in force.
void HevKrTopDeviationOperator::SetDirection(bool flag, const Krx3DDirection& direction) {
    m_directionFlag = flag;
    // A direction that is not a number is not stored.
    if (std::isfinite(direction[0]) && std::isfinite(direction[1]) && std::isfinite(direction[2])) {
        m_direction = direction;
    }
}

// Samples the edges and faces of body and gives the smallest and largest distance to reference.
// The answer is false when a body is missing or no sample could be measured, and minimum and
// maximum then keep their start values. normalOnly has an effect only when the dimension kind of
// the reference is above 1.
bool HevKrTopDeviationOperator::ComputeMinMaxDistance(const HevKrRefPtr<HevKrTopBody>& body,
                                                      const HevKrRefPtr<HevKrTopBody>& reference, bool normalOnly,
                                                      double& minimum, double& maximum, HevKrJournal* journal) {
    // These start values let the first distance replace both. With 0.4 followed by 0.1, the range
    // is 0.4 to 0.4 and then 0.1 to 0.4.
    minimum = 1.0e30;
    maximum = -1.0;
    if (!body || !reference) {
        return false;
    }
    const int kind = reference->GetDimensionKind();
    const bool footTest = kind > 1 && normalOnly;
    bool counted = false;
    // Takes one sample into the range or skips it. A point that is not finite, a failed query and,
    // under footTest, a foot that is not a normal foot point leave the range unchanged.
    auto measure = [&](HevKrTopDistMinOperator& op, const Krx3DPoint& point) {
        if (!IsFinite(point)) {
            return;
        }
        op.SetPoint(point);
        if (!op.Execute()) {
            return;
        }
        if (footTest && !op.IsNormalFootPoint()) {
            return;
        }
        const double d = op.GetDistance();
        // Written as a negated test so that NaN is refused along with negative distances; d < 0.0
        // would let NaN through.
        if (!(d >= 0.0)) {
            return;
        }
        minimum = std::min(minimum, d);
        maximum = std::max(maximum, d);
        counted = true;
    };

    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 1, nullptr);
    for (const auto& edge : edges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true, false, 0, 0.001);
        if (!curve || curve->GetKnotVector() == nullptr) {
            continue;
        }
        const KrxKnotVector knots(*curve->GetKnotVector());
        const std::vector<double> parameters = SampleParameters(knots);
        HevKrTopDistMinOperator op(Krx3DPoint(), reference, journal);
        if (footTest) {
            op.SetOption(true);
        }
        for (double t : parameters) {
            double p[3] = {0.0, 0.0, 0.0};
            curve->Evaluate(t, p);
            measure(op, Krx3DPoint(p));
        }
    }

    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const auto& face : faces) {
        if (!face) {
            continue;
        }
        HevKrRefPtr<KrxNurbsDiPar> surface;
        face->GetSurface(surface, true);
        if (!surface) {
            continue;
        }
        const std::vector<double> us = SampleParameters(surface->GetKnotVectorU());
        const std::vector<double> vs = SampleParameters(surface->GetKnotVectorV());
        HevKrTopDistMinOperator op(Krx3DPoint(), reference, journal);
        if (footTest) {
            op.SetOption(true);
        }
        // The samples form a grid: 5 parameters in u and 4 in v give 20 distance queries, so the
        // cost grows with the product of both counts.
        for (double u : us) {
            for (double v : vs) {
                const double uv[2] = {u, v};
                Krx3DPoint p;
                surface->EvaluatePointTo(uv, p);
                measure(op, p);
            }
        }
    }
    // A body none of whose samples could be measured has no distance range.
    return counted;
}

// Measures the edges of curve only, without faces and without a test for normal feet. A missing
// body gives false. When no sample can be measured, the start values stay, and a maximum below 0
// shows it.
bool HevKrTopDeviationOperator::ComputeCurveDistances(const HevKrRefPtr<HevKrTopBody>& curve,
                                                     const HevKrRefPtr<HevKrTopBody>& reference, double& minimum,
                                                     double& maximum, HevKrJournal* journal) {
    minimum = 1.0e30;
    maximum = -1.0;
    if (!curve || !reference) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curve->GetEdgesWithSenses(edges, 1, nullptr);
    for (const auto& edge : edges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<KrxCurve> kernelCurve;
        edge->GetKernelCurve(kernelCurve, true, false, 0, 0.001);
        if (!kernelCurve || kernelCurve->GetKnotVector() == nullptr) {
            continue;
        }
        const std::vector<double> parameters = SampleParameters(KrxKnotVector(*kernelCurve->GetKnotVector()));
        HevKrTopDistMinOperator op(Krx3DPoint(), reference, journal);
        for (double t : parameters) {
            double p[3] = {0.0, 0.0, 0.0};
            kernelCurve->Evaluate(t, p);
            const Krx3DPoint point(p);
            if (!IsFinite(point)) {
                continue;
            }
            op.SetPoint(point);
            if (!op.Execute()) {
                continue;
            }
            const double d = op.GetDistance();
            // A NaN distance fails this comparison as well, so it does not enter the range.
            if (d >= 0.0) {
                minimum = std::min(minimum, d);
                maximum = std::max(maximum, d);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- sampling

bool HevKrTopDeviationOperator::SampleWires(const HevKrRefPtr<HevKrTopObject>& input, int n,
                                            const ObjectList& directionObjects, const ObjectList& references,
                                            bool directionRequest) {
    // Samples each wire at n evenly spaced parameters and opens one result per wire in m_results.
    // The answer tells whether any sample was found. An input that is not a body, n below 1 or too
    // many samples gives false before anything is recorded. A wire that cannot be read gives false
    // later, with the results of the wires before it still in place.
    auto* body = dynamic_cast<HevKrTopBody*>(input.Get());
    HevKrTopDeviationOperatorImpl* impl = GetImpl();
    if (body == nullptr || impl == nullptr || n < 1) {
        return false;
    }
    const int wires = body->GetNumberOfWires();
    // The product is formed in long long because two int factors can exceed the int range: 100000
    // wires with 50000 samples make 5000000000.
    if (wires < 0 || static_cast<long long>(wires) * n > kMaxSamples) {
        return false;
    }
    bool anyFound = false;
    for (int i = 0; i < wires; ++i) {
        SampledWire sw;
        if (!GetSampledWire(body, i, sw)) {
            return false;
        }
        auto result = HevKrMakeRef<HevKrDistanceResult>();
        m_results.push_back(result);
        bool previousAccepted = false;
        double previousT = 0.0;
        // With n = 5 the step is 0.25 and the samples lie at 0, 0.25, 0.5, 0.75 and 1. The last
        // one is set to 1.0 directly, since k * step can miss it by rounding. A single sample has
        // no step and sits at the start of the wire.
        const double step = n > 1 ? 1.0 / (n - 1) : 0.0;
        for (int k = 0; k < n; ++k) {
            const double t = k == n - 1 && n > 1 ? 1.0 : k * step;
            const Krx3DPoint P = WirePoint(*sw.wire, t * sw.length);
            Krx3DPoint foot;
            bool accepted = false;
            Krx3DDirection normal;
            bool request = false;
            const bool found = impl->ProjectPoint(P, references, foot, accepted, normal, request, m_acceptedOnly);
            Krx3DDirection direction;
            bool hasDirection = false;
            // A direction is worked out only when both the caller and the projection ask for it.
            // Without one, neither direction nor normal is stored with the sample.
            if (directionRequest && request) {
                hasDirection = impl->ComputeDirection(P, directionObjects, direction);
            }
            if (m_acceptedOnly && k > 0 && accepted != previousAccepted) {
                // Refinement at the change of acceptance, by bisection on the wire handle.
                double low = previousT;
                // Throughout the bisection, high has the acceptance of the current sample and low
                // that of the previous one. With low 0.25 accepted and high 0.5 not, an accepted
                // midpoint 0.375 moves low there, and the next midpoint is 0.4375.
                double high = t;
                // Starts far above the limit of 0.001, so the loop cannot end before there are two
                // midpoints to compare.
                double stepLength = 100000.0;
                bool remembered = false;
                Krx3DPoint keptQ, keptFoot;
                Krx3DDirection keptNormal;
                bool keptRequest = false;
                double keptM = 0.0;
                Krx3DPoint previousQ;
                // Ten halvings at most: an interval of 0.25 shrinks to about 0.00024. The loop
                // ends sooner when two successive midpoints lie no more than 0.001 apart.
                for (int pass = 0; pass < 10 && stepLength > 0.001; ++pass) {
                    const double m = low + (high - low) * 0.5;
                    Krx3DPoint Q;
                    // The handle takes m as a fraction of the wire, unlike WirePoint, which gets
                    // it multiplied by the length.
                    sw.handle->EvaluateAt(m, Q);
                    Krx3DPoint qFoot;
                    bool qAccepted = false;
                    Krx3DDirection qNormal;
                    bool qRequest = false;
                    const bool qFound = impl->ProjectPoint(Q, references, qFoot, qAccepted, qNormal, qRequest, true);
                    if (pass > 0) {
                        stepLength = (Q - previousQ).Length();
                    }
                    previousQ = Q;
                    if (qAccepted == accepted) {
                        high = m;
                    } else {
                        low = m;
                    }
                    // A later hit overwrites the kept one, so the last accepted midpoint remains.
                    // Rejected midpoints only narrow the interval and are not recorded.
                    if (qFound && qAccepted) {
                        remembered = true;
                        keptQ = Q;
                        keptFoot = qFoot;
                        keptNormal = qNormal;
                        keptRequest = qRequest;
                        keptM = m;
                    }
                }
                if (remembered) {
                    Krx3DDirection qDirection;
                    const bool qHasDirection = directionRequest && keptRequest &&
                                               impl->ComputeDirection(keptQ, directionObjects, qDirection);
                    // Added before the sample at t, so the parameters in the result keep rising:
                    // previousT, keptM, t. The first argument is false because this is not the
                    // first sample of the wire.
                    result->AddSample(false, keptQ, keptFoot, keptM, true, true, qHasDirection ? &qDirection : nullptr,
                                      qHasDirection ? &keptNormal : nullptr);
                }
            }
            result->AddSample(k == 0, P, foot, t, found, accepted, hasDirection ? &direction : nullptr,
                              hasDirection ? &normal : nullptr);
            anyFound = anyFound || found;
            previousAccepted = accepted;
            previousT = t;
        }
    }
    return anyFound;
}

// Takes the same evenly spaced samples as SampleWires, but projects them in one call to the mesh
// set instead of one call per point. There is no refinement between samples and no direction. The
// mesh set must have its models before this is called, which Run sees to.
bool HevKrTopDeviationOperator::SampleWiresOnMesh(const HevKrRefPtr<HevKrTopObject>& input, int n) {
    auto* body = dynamic_cast<HevKrTopBody*>(input.Get());
    if (body == nullptr || n < 1) {
        return false;
    }
    const int wires = body->GetNumberOfWires();
    if (wires < 0 || static_cast<long long>(wires) * n > kMaxSamples) {
        return false;
    }
    const double step = n > 1 ? 1.0 / (n - 1) : 0.0;
    auto parameter = [&](int k) { return k == n - 1 && n > 1 ? 1.0 : k * step; };
    // Sample k of wire i lies at i * n + k, so with n = 5 sample 3 of wire 2 is entry 13. A domain
    // that gives no usable wire keeps its n default points, so the entries after it do not shift.
    std::vector<Krx3DPoint> points(static_cast<std::size_t>(wires) * n);
    std::vector<bool> isWire(wires, false);
    for (int i = 0; i < wires; ++i) {
        SampledWire sw;
        if (!GetSampledWire(body, i, sw)) {
            continue;
        }
        isWire[i] = true;
        for (int k = 0; k < n; ++k) {
            points[static_cast<std::size_t>(i) * n + k] = WirePoint(*sw.wire, parameter(k) * sw.length);
        }
    }
    std::vector<unsigned char> found;
    std::vector<unsigned char> accepted;
    std::vector<Krx3DPoint> feet;
    if (!m_meshSet->ProjectSTLList(found, accepted, feet, points)) {
        return false;
    }
    bool anyFound = false;
    for (int i = 0; i < wires; ++i) {
        if (!isWire[i]) {
            return false;
        }
        auto result = HevKrMakeRef<HevKrDistanceResult>();
        m_results.push_back(result);
        for (int k = 0; k < n; ++k) {
            const std::size_t j = static_cast<std::size_t>(i) * n + k;
            result->AddSample(k == 0, points[j], feet[j], parameter(k), found[j] != 0, accepted[j] != 0);
            anyFound = anyFound || found[j] != 0;
        }
    }
    return anyFound;
}

// The mesh way needs mesh mode, the caller's flag and a body with at least one wire. A null input
// fails the cast and gives false.
bool HevKrTopDeviationOperator::IsMeshPath(const HevKrRefPtr<HevKrTopObject>& input, bool meshFlag) const {
    auto* body = dynamic_cast<HevKrTopBody*>(input.Get());
    return m_meshMode && meshFlag && body != nullptr && body->GetNumberOfWires() > 0;
}

bool HevKrTopDeviationOperator::SampleIsoLines(int n, const ObjectList& faces, const ObjectList& references,
                                               bool meshFlag, bool directionRequest) {
    if (n < 1) {
        return false;
    }
    // Only the first reference reaches the isoline operator, while the sampling gets the whole
    // list. The number n serves twice, as a parameter of the isolines and as the count of samples
    // per wire.
    HevKrTopIsolineOperatorImpl iso(faces, references.empty() ? nullptr : references.front().Get());
    iso.SetParameters(n, 0.1, 0, 0.1);
    HevKrRefPtr<HevKrTopObject> body;
    iso.GetResult(body);
    if (!body) {
        return false;
    }
    if (IsMeshPath(body, meshFlag)) {
        return SampleWiresOnMesh(body, n);
    }
    return SampleWires(body, n, faces, references, directionRequest);
}

// Reduces the input to the centre of its bounding box and records that one sample in a result of
// its own. A box from (0, 0, 0) to (4, 2, 6) gives the point (2, 1, 3). True means that a sample
// was recorded, even when no foot was found; a missing input or an empty box gives false.
bool HevKrTopDeviationOperator::SampleBoxCentre(const HevKrRefPtr<HevKrTopObject>& input,
                                                const ObjectList& references) {
    HevKrTopDeviationOperatorImpl* impl = GetImpl();
    if (!input) {
        return false;
    }
    Krx3DBox box;
    input->GetBoundingBox(box);
    if (box.IsEmpty()) {
        return false;
    }
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    const Krx3DPoint P = lo + (hi - lo) * 0.5;
    auto result = HevKrMakeRef<HevKrDistanceResult>();
    m_results.push_back(result);
    Krx3DPoint foot;
    bool accepted = false;
    Krx3DDirection normal;
    bool request = false;
    const bool found =
        impl != nullptr && impl->ProjectPoint(P, references, foot, accepted, normal, request, m_acceptedOnly);
    result->AddSample(true, P, foot, 0.0, found, accepted);
    return true;
}

bool HevKrTopDeviationOperator::SampleInputs(const ObjectList& inputs, int n, const ObjectList& references,
                                             bool meshFlag) {
    bool any = false;
    for (const auto& input : inputs) {
        const bool answer = IsMeshPath(input, meshFlag) ? SampleWiresOnMesh(input, n)
                                                        : SampleWires(input, n, ObjectList(), references, false);
        // The answer is worked out before it is combined, so an earlier success does not skip the
        // sampling of later inputs.
        any = any || answer;
    }
    return any;
}

// ---------------------------------------------------------------- runs

bool HevKrTopDeviationOperator::RunBodies(const HevKrRefPtr<HevKrTopObject>& input,
                                          const HevKrRefPtr<HevKrTopObject>& reference, bool acceptedOnly,
                                          int samplesPerWire, double firstTolerance, double secondTolerance) {
    // These members are set before the checks, so a refused run leaves no results of an earlier
    // run for the readers.
    m_acceptedOnly = acceptedOnly;
    m_results.clear();
    HevKrTopDeviationOperatorImpl* impl = GetImpl();
    if (!input || !reference || impl == nullptr) {
        return false;
    }
    impl->SetTolerances(firstTolerance, secondTolerance);
    const ObjectList references{reference};
    impl->SetReferences(references);
    return SampleInputs(ObjectList{input}, samplesPerWire, references, false);
}

// Wraps both faces in bodies and leaves the rest to RunBodies. The branch for a missing face
// clears the results itself, because RunBodies is not reached then.
bool HevKrTopDeviationOperator::RunFaces(const HevKrRefPtr<HevKrTopFace>& input,
                                         const HevKrRefPtr<HevKrTopFace>& reference, bool acceptedOnly,
                                         int samplesPerWire, double firstTolerance, double secondTolerance) {
    if (!input || !reference) {
        m_acceptedOnly = acceptedOnly;
        m_results.clear();
        return false;
    }
    HevKrRefPtr<HevKrTopBody> a = CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(input));
    HevKrRefPtr<HevKrTopBody> b = CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(reference));
    return RunBodies(HevKrRefPtr<HevKrTopObject>(a), HevKrRefPtr<HevKrTopObject>(b), acceptedOnly, samplesPerWire,
                     firstTolerance, secondTolerance);
}

// Samples isolines of the faces point by point, since the mesh flag is passed as false. Tolerances
// are not set here, so the implementation keeps those it has.
bool HevKrTopDeviationOperator::RunIsoLines(const ObjectList& faces, const ObjectList& references,
                                            bool acceptedOnly, int sampleCount) {
    m_acceptedOnly = acceptedOnly;
    m_results.clear();
    HevKrTopDeviationOperatorImpl* impl = GetImpl();
    if (faces.empty() || references.empty() || impl == nullptr) {
        return false;
    }
    impl->SetReferences(references);
    return SampleIsoLines(sampleCount, faces, references, false, false);
}

// Handles wires, isolines and points in one go with a new implementation, which is set up first
// and released at the end; m_results stays for the readers. Given mesh models, wires and isolines
// can take the mesh way, while points go through SampleBoxCentre in any case. directionRequest
// reaches only the isolines. True means that at least one of the three groups succeeded.
bool HevKrTopDeviationOperator::Run(bool acceptedOnly, int sampleCount, double firstTolerance,
                                    double secondTolerance, const ObjectList& wireInputs,
                                    const ObjectList& references, const ObjectList& pointInputs,
                                    const ObjectList& isoLineInputs,
                                    const std::vector<HevKrRefPtr<KrxSTLModel>>& meshModels, bool directionRequest) {
    if (!m_implCell) {
        m_implCell = std::make_unique<HevKrRefPtr<HevKrTopDeviationOperatorImpl>>();
    }
    *m_implCell = HevKrMakeRef<HevKrTopDeviationOperatorImpl>();
    m_acceptedOnly = acceptedOnly;
    m_results.clear();
    m_meshModels = meshModels;
    const bool meshFlag = !meshModels.empty();
    m_meshSet->SetModels(m_meshModels);
    HevKrTopDeviationOperatorImpl* impl = GetImpl();
    // The new implementation knows nothing of earlier runs, so its settings have to be passed
    // before the first sample is taken.
    impl->SetTolerances(firstTolerance, secondTolerance);
    impl->SetSTLModels(m_meshModels);
    impl->SetReferences(references);
    impl->SetDirection(m_directionFlag, m_direction);
    const bool wires = SampleInputs(wireInputs, sampleCount, references, meshFlag);
    const bool isoLines =
        !isoLineInputs.empty() && SampleIsoLines(sampleCount, isoLineInputs, references, meshFlag, directionRequest);
    bool points = false;
    for (const auto& input : pointInputs) {
        // The call stands to the left of the || so that it runs for each input, also after points
        // has become true.
        points = SampleBoxCentre(input, references) || points;
    }
    m_implCell->Reset();
    return wires || isoLines || points;
}

bool HevKrTopDeviationOperator::RunPoints(const ObjectList& pointInputs, const ObjectList& references) {
    bool any = false;
    for (const auto& input : pointInputs) {
        any = SampleBoxCentre(input, references) || any;
    }
    return any;
}

// Samples a single input and adds to m_results without clearing it. The mesh way makes no use of
// the direction objects, the references or directionRequest.
bool HevKrTopDeviationOperator::RunInput(const HevKrRefPtr<HevKrTopObject>& input, int sampleCount,
                                         const ObjectList& directionObjects, const ObjectList& references,
                                         bool meshFlag, bool directionRequest) {
    if (IsMeshPath(input, meshFlag)) {
        return SampleWiresOnMesh(input, sampleCount);
    }
    return SampleWires(input, sampleCount, directionObjects, references, directionRequest);
}

// ---------------------------------------------------------------- readers

bool HevKrTopDeviationOperator::MaxDistanceOfResult(const HevKrDistanceResult* result, bool& hasValue,
                                                    double& distance) const {
    // Folds one result into a running maximum. hasValue says whether distance holds a value yet,
    // so a caller starts with false. The return tells whether this result had a maximum, not
    // whether distance changed: 3.0 after 5.0 gives true and keeps 5.0.
    if (result == nullptr) {
        return false;
    }
    double value = 0.0;
    const bool ok = m_acceptedOnly ? result->GetMaxValid(value, nullptr, nullptr, kDistanceLimit, false, 0.0, 0)
                                   : result->GetMax(value, nullptr, nullptr, kDistanceLimit, false, 0.0, 0);
    if (!ok) {
        return false;
    }
    if (!hasValue || value > distance) {
        distance = value;
        hasValue = true;
    }
    return true;
}

bool HevKrTopDeviationOperator::MaxDistanceOf(double& distance, const ResultList& results) const {
    bool hasValue = false;
    double best = 0.0;
    for (const auto& result : results) {
        MaxDistanceOfResult(result.Get(), hasValue, best);
    }
    // The caller's distance is written only when some result had a maximum; otherwise it stays as
    // it was and the answer is false.
    if (hasValue) {
        distance = best;
    }
    return hasValue;
}

bool HevKrTopDeviationOperator::GetMaxDistance(double& distance) const { return MaxDistanceOf(distance, m_results); }

// Averages over samples, not over wires: found values 1 and 2 on one wire and 6 on another give 9
// / 3 = 3. Acceptance plays no part here. Without a found sample the answer is false and distance
// stays unchanged.
bool HevKrTopDeviationOperator::GetMeanDistance(double& distance) const {
    double sum = 0.0;
    long long count = 0;
    for (const auto& result : m_results) {
        if (!result) {
            continue;
        }
        const HevKrDistanceResult::DataPointers data = result->GetDataPointers(0);
        // A sample the query did not find measures to the origin, not to the
        // reference: only found samples enter the mean.
        for (std::size_t i = 0; i < data.values->size(); ++i) {
            if ((*data.found)[i] != 0) {
                sum += (*data.values)[i];
                ++count;
            }
        }
    }
    if (count == 0) {
        return false;
    }
    distance = sum / static_cast<double>(count);
    return true;
}

namespace {

// Takes the maximum (or minimum) of `result` within halfWidth of centre and
// keeps it in value when it lies farther from centre than what value holds.
bool AccumulateFarthest(bool maximum, bool& hasValue, double& value, const HevKrDistanceResult* result,
                        bool acceptedOnly, double centre, double halfWidth) {
    if (result == nullptr) {
        return false;
    }
    double v = 0.0;
    bool ok = false;
    if (maximum) {
        ok = acceptedOnly ? result->GetMaxValid(v, nullptr, nullptr, halfWidth, true, centre, 0)
                          : result->GetMax(v, nullptr, nullptr, halfWidth, true, centre, 0);
    } else {
        ok = acceptedOnly ? result->GetMinValid(v, nullptr, nullptr, halfWidth, true, centre, 0)
                          : result->GetMin(v, nullptr, nullptr, halfWidth, true, centre, 0);
    }
    if (!ok) {
        return false;
    }
    // With centre 2.0 and value 2.5, a new v of 1.2 wins, because 0.8 is more than 0.5. On a tie
    // the earlier value stays.
    if (!hasValue || std::fabs(v - centre) > std::fabs(value - centre)) {
        value = v;
        hasValue = true;
    }
    return true;
}

}  // namespace

bool HevKrTopDeviationOperator::AccumulateFarthestMax(bool& hasValue, double& value, const HevKrDistanceResult* result,
                                                      bool acceptedOnly, double centre, double halfWidth) const {
    return AccumulateFarthest(true, hasValue, value, result, acceptedOnly, centre, halfWidth);
}

bool HevKrTopDeviationOperator::AccumulateFarthestMin(bool& hasValue, double& value, const HevKrDistanceResult* result,
                                                      bool acceptedOnly, double centre, double halfWidth) const {
    return AccumulateFarthest(false, hasValue, value, result, acceptedOnly, centre, halfWidth);
}

// Gives the signed deviations from nominal and the larger of their magnitudes. One result with
// distances from 1.5 to 2.3 and nominal 2.0 gives low -0.5, high 0.3 and largest 0.5. With
// distances from 2.1 to 2.4 both are positive. The three outputs are written only when a low and a
// high value exist.
bool HevKrTopDeviationOperator::GetDeviationAround(double& largest, double nominal, double& low,
                                                   double& high) const {
    bool hasLow = false;
    bool hasHigh = false;
    double lowValue = 0.0;
    double highValue = 0.0;
    for (const auto& result : m_results) {
        AccumulateFarthestMin(hasLow, lowValue, result.Get(), m_acceptedOnly, nominal, kDistanceLimit);
        AccumulateFarthestMax(hasHigh, highValue, result.Get(), m_acceptedOnly, nominal, kDistanceLimit);
    }
    if (!hasLow || !hasHigh) {
        return false;
    }
    low = lowValue - nominal;
    high = highValue - nominal;
    largest = std::max(std::fabs(low), std::fabs(high));
    return true;
}
