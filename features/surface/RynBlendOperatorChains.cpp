// The edge chains of the blend's two sides: each side's edge input as it
// stands, or, where the side asks for it, an iso-curve or an offset curve on
// the side's support, or the one curve in which the two supports meet; and
// that chain cut to the stretch between the side's two tension supports.
#include "features/surface/RynBlendOperator.h"
#include "features/surface/RynBlendOperatorChains.h"
#include "model/parameters/HevKrFeatureInput.h"

#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxWire.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "operators/base/HevKrTopOffsetCrvOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>
#include <utility>

namespace {

// Propagation along the edge input: tangent within 1 degree.
constexpr double kChainsPropagationTolerance = 0.01;
constexpr double kChainsPropagationAngle = 0.017453292519943295;
// The iso-curve and offset-curve operators work within this.
constexpr double kChainsCurveTolerance = 0.01;
constexpr int kChainsOffsetOrder = 6;
// Limits closer than this cut nothing; a picked point closer than this to
// the edge gives no offset of its own.
constexpr double kChainsSamePoint = 0.001;
// Tension parameters within this of 0 and 1 mean the whole chain.
constexpr double kChainsWholeChain = 1e-8;

// A static inside the function is built at the first call, so setting a runner from another file's
// static initialiser finds it constructed. One runner serves the whole process. It starts empty,
// which GetEdgeChain reads as the request to build the real offset-curve operator.
RynBlendOffsetRunner& ChainsOffsetRunner() {
    static RynBlendOffsetRunner runner;
    return runner;
}

// Null both for an empty reference and for an object that is not a body, so callers test the one
// pointer for both cases.
HevKrTopBody* ChainsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// The -1 keeps "no body" apart from kind 0, the value GetEdgeChain takes for a point input.
int ChainsKind(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = ChainsBody(object);
    return body != nullptr ? body->GetDimensionKind() : -1;
}

// The chain's single vertex, when it consists of exactly one.
bool ChainsSingleVertex(const HevKrRefPtr<HevKrTopObject>& chain, Krx3DPoint& point) {
    const HevKrTopBody* body = ChainsBody(chain);
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    if (vertices.size() != 1) {
        return false;
    }
    const auto* vertex = dynamic_cast<const HevKrTopVertex*>(vertices.front().Get());
    if (vertex == nullptr) {
        return false;
    }
    vertex->GetPoint(point);
    return true;
}

// The negated comparison refuses a NaN length as well as a tiny one. On false the output keeps
// what the caller put there, which GetEdgeChain relies on by starting from a zero vector. For
// example (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
bool ChainsUnit(const Krx3DVector& v, Krx3DVector& unit) {
    const double length = v.Length();
    if (!(length > 1e-12)) {
        return false;
    }
    unit = Krx3DVector(v[0] / length, v[1] / length, v[2] / length);
    return true;
}

// The chain run the other way, rebuilt from its reversed oriented edge
// wire; the chain itself when that cannot be made.
HevKrRefPtr<HevKrTopObject> ChainsReversed(const HevKrRefPtr<HevKrTopObject>& chain, HevKrConfig* config) {
    const HevKrTopBody* body = ChainsBody(chain);
    if (body == nullptr) {
        return chain;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    // Without a usable wire or factory the input comes back unreversed, so a caller cannot take
    // the result as proof that the direction changed; it does get a chain to go on with.
    if (!wire || wire->GetCurveCount() == 0 || !factory) {
        return chain;
    }
    wire->Reverse();
    HevKrRefPtr<HevKrTopBody> reversed = factory->CreateBodyFromWire(config, wire, true, 0.1, 0.01);
    return reversed ? HevKrRefPtr<HevKrTopObject>(reversed) : chain;
}

// The direction of a chain at its middle point.
bool ChainsMiddle(const HevKrRefPtr<HevKrTopObject>& chain, Krx3DPoint& point, Krx3DVector& direction) {
    const HevKrTopBody* body = ChainsBody(chain);
    if (body == nullptr) {
        return false;
    }
    // Zeroed first, so a body that reports no direction at its middle yields false and not a
    // leftover value. The point may have been written even then.
    direction = Krx3DVector(0.0, 0.0, 0.0);
    body->GetMidPoint(point, direction);
    return direction.Dot(direction) > 0.0;
}

}  // namespace

// GetEdgeChain copies the runner at each offset-curve case, so a replacement takes effect from the
// next such case and leaves results already cached as they are.
void SetBlendOffsetRunner(RynBlendOffsetRunner runner) { ChainsOffsetRunner() = std::move(runner); }

// Any name other than Edge1Input selects side 2. The kind handed back is that of the input itself,
// so a chain derived from the supports still reports -1. Except on a cache hit the result, even an
// empty one, goes into m_edgeChain1 or m_edgeChain2, which GetChainParameter, EvaluateChain and
// the partner point methods read directly; they see whatever the last call here stored.
HevKrRefPtr<HevKrTopObject> RynBlendOperator::GetEdgeChain(const HevKrWString& inputName, bool recompute, int* kind) {
    const bool side1 = inputName == HevKrWString(u"Edge1Input");
    HevKrRefPtr<HevKrTopObject>& cache = side1 ? m_edgeChain1 : m_edgeChain2;
    const HevKrParList* list = GetParameterList();
    // 1. The input follows its propagation setting.
    if (HevKrFeatureInput* input = HevKrFindFeatureInput(list, side1 ? u"Edge1Input" : u"Edge2Input")) {
        // Set before InputObject reads the input below, so that the topology is fetched under the
        // current propagation choice.
        input->SetChainSettings(list->GetInt(HevKrWString(side1 ? u"Propagation1" : u"Propagation2")),
                                kChainsPropagationTolerance, kChainsPropagationAngle);
    }
    // 2. The input's topology and its dimension kind.
    HevKrRefPtr<HevKrTopObject> chain = InputObject(side1 ? u"Edge1Input" : u"Edge2Input");
    const int inputKind = ChainsKind(chain);
    if (kind != nullptr) {
        *kind = inputKind;
    }
    // 3. A point input starts an iso-curve through the point.
    Krx3DPoint isoPoint;
    Krx3DVector isoDirection;
    // The kind test comes first, so the start is worked out for point inputs alone. When it fails,
    // for instance because the other side has no input yet, the point stays the chain unless an
    // offset mode applies.
    const bool pointInput = inputKind == 0 && GetIsoCurveStart(side1, chain, isoPoint, isoDirection);
    // 4. The side's offset mode.
    const int offsetMode = list != nullptr ? list->GetInt(HevKrWString(side1 ? u"Offset1" : u"Offset2")) : 0;
    const bool offset = offsetMode == 1;
    const bool offsetCurve = offsetMode == 2;
    // 5. No edge: the supports' intersection.
    bool derived = false;
    if (!chain) {
        // Reached with an empty input only. A derived chain enters the next block so that it can
        // use the cache; without an offset mode neither branch there alters it.
        derived = DeriveChainFromSupports(chain);
    }
    // 6. The chain replaced on the support.
    if (chain && (pointInput || offset || offsetCurve || derived)) {
        // The cached chain is returned without comparing it with the present offset values. A
        // caller that has to see a changed parameter passes recompute, as GetLimitedEdgeChain
        // does.
        if (!recompute && cache) {
            return cache;
        }
        HevKrRefPtr<HevKrTopObject> support = InputObject(side1 ? u"Support1Input" : u"Support2Input");
        HevKrRefPtr<HevKrParValue> tension;
        if (list != nullptr) {
            list->FindValue(HevKrWString(side1 ? u"TensionSupportA1" : u"TensionSupportA2"), tension, -1);
        }
        double startValue = 0.0;
        double endValue = 0.0;
        int lawType = 0;
        Krx3DPoint picked;
        // A true result means a picked point sets the offset: both values are then its distance
        // from the edge, and the point itself serves as the start of the iso-curve below.
        const bool fromPoint =
            GetBoundaryOffsetValues(side1, chain, false, startValue, endValue, lawType, picked);
        if (pointInput || offset) {
            Krx3DPoint start;
            Krx3DPoint end;
            ChainsBody(chain)->GetEndPoints(start, end);
            Krx3DVector d(0.0, 0.0, 0.0);
            // The vector from start to end becomes the direction asked of the iso-curve. It stays
            // zero when the two ends coincide, as they do on a closed chain.
            ChainsUnit(Krx3DVector(end[0] - start[0], end[1] - start[1], end[2] - start[2]), d);
            Krx3DPoint tensionPoint = start;
            Krx3DVector tensionDirection(0.0, 0.0, 0.0);
            if (tension && tension->CountDoubles() > 0) {
                HevKrParValueAccess access(tension);
                access.GetPointAndDirection(tensionPoint, tensionDirection);
            }
            Krx3DPoint point;
            Krx3DVector direction;
            if (pointInput) {
                point = isoPoint;
                direction = isoDirection;
            } else {
                // Without a picked point the start of the chain is shifted along the tension
                // direction. A start at (0, 0, 0), a value of 5 and the direction (0, 0, 1) give
                // (0, 0, 5). With no tension value the direction is zero and the point is the
                // chain's start.
                point = fromPoint ? picked
                                  : Krx3DPoint(start[0] + startValue * tensionDirection[0],
                                               start[1] + startValue * tensionDirection[1],
                                               start[2] + startValue * tensionDirection[2]);
                direction = d;
            }
            if (const HevKrTopBody* supportBody = ChainsBody(support)) {
                Krx3DPoint foot = point;
                // The shifted or picked point need not lie on the support, so it is replaced by
                // its nearest point there before the iso-curve is asked for. A negative distance
                // means that none was found, and the point is used as it is.
                if (supportBody->ClosestPoint(point, &foot, nullptr, 0.0) >= 0.0) {
                    point = foot;
                }
                HevKrTopIsoCrvOperator iso(GetJournal().Get(), kChainsCurveTolerance, {support}, point, direction, 0);
                HevKrRefPtr<HevKrTopObject> isoCurve;
                if (iso.Execute()) {
                    iso.GetResult(isoCurve);
                }
                // If the operator fails, the chain found so far is kept, so the side does not lose
                // its edge.
                if (isoCurve) {
                    Krx3DPoint oldMiddle;
                    Krx3DVector oldDirection;
                    Krx3DPoint newMiddle;
                    Krx3DVector newDirection;
                    // The iso-curve may run against the chain it replaces, and later parameters
                    // are measured from a chain's start. A negative product of the two middle
                    // directions means opposite runs. If either direction is missing, the curve
                    // keeps the run the operator gave it.
                    if (ChainsMiddle(chain, oldMiddle, oldDirection) &&
                        ChainsMiddle(isoCurve, newMiddle, newDirection) && oldDirection.Dot(newDirection) < 0.0) {
                        isoCurve = ChainsReversed(isoCurve, GetConfig().Get());
                    }
                    chain = isoCurve;
                }
            }
        } else if (offsetCurve) {
            const double segmentTolerance =
                list != nullptr ? list->GetDouble(HevKrWString(u"SegmentTolerance")) : 0.1;
            HevKrRefPtr<HevKrTopOffsetCrvOperator> offsetOperator;
            // A copy, so the lambda assigned further down stays local to this call and does not
            // become the shared runner.
            RynBlendOffsetRunner run = ChainsOffsetRunner();
            if (!run) {
                CreateTopOffsetCrvOperator(offsetOperator, GetConfig().Get());
                if (offsetOperator) {
                    offsetOperator->SetInput(HevKrRefPtr<HevKrTopBody>(chain), HevKrRefPtr<HevKrTopBody>(support),
                                             nullptr);
                    offsetOperator->SetOptions(0, 0, false, true);
                    offsetOperator->SetParameters(false, kChainsOffsetOrder, kChainsCurveTolerance, segmentTolerance);
                    // The lambda holds the operator by reference, which works because it is
                    // declared after the operator in the same scope and is destroyed before it.
                    // Input, options and tolerances are set once; each attempt changes the
                    // distances and the law.
                    run = [&offsetOperator](const RynBlendOffsetAttempt& attempt,
                                            HevKrRefPtr<HevKrTopObject>& result) {
                        offsetOperator->SetOffsetDistances(attempt.startValue, attempt.endValue, attempt.lawType);
                        if (!offsetOperator->Execute()) {
                            return false;
                        }
                        offsetOperator->GetResult(result);
                        return bool(result);
                    };
                }
            }
            // Still empty when no runner was set and the operator could not be created; the chain
            // then stays as it was.
            if (run) {
                HevKrRefPtr<HevKrTopObject> result;
                const RynBlendOffsetAttempt first{chain, support, startValue, endValue, lawType};
                // The side of the support the offset lies on is not known:
                // the other side is tried when the first gives nothing.
                const RynBlendOffsetAttempt second{chain, support, -startValue, -endValue, lawType};
                // The result is tested besides the return value, because a replaced runner may
                // report success without delivering a chain. With values 5 and 8 the first run
                // uses them as they are, and the second, made only if the first gives nothing,
                // uses -5 and -8. If both fail the chain is unchanged.
                if ((run(first, result) && result) || (run(second, result) && result)) {
                    chain = result;
                }
            }
        }
    }
    // 7. The side's cache.
    cache = chain;
    return chain;
}

// Side 0 is the blend's side 1; any other value is side 2. The full chain is recomputed and cached
// on the way, while the cut piece is returned without being cached. Each failure along the way
// falls back to the full chain.
HevKrRefPtr<HevKrTopObject> RynBlendOperator::GetLimitedEdgeChain(int side) {
    const bool side1 = side == 0;
    HevKrRefPtr<HevKrTopObject> chain = GetEdgeChain(HevKrWString(side1 ? u"Edge1Input" : u"Edge2Input"), true);
    const HevKrParList* list = GetParameterList();
    if (!chain || list == nullptr) {
        return chain;
    }
    struct Limit {
        Krx3DPoint point;
        double parameter = 0.0;
    };
    auto limit = [&](const char16_t* tensionName, const char16_t* parameterName) {
        Limit at;
        HevKrRefPtr<HevKrParValue> tension;
        list->FindValue(HevKrWString(tensionName), tension, -1);
        // An unbound or empty tension support leaves the limit to the stored parameter, from which
        // the point is evaluated on the chain.
        if (!tension || tension->IsUnbound() || tension->CountDoubles() == 0) {
            at.parameter = list->GetDouble(HevKrWString(parameterName));
            PointAtRelativeChainParameter(chain, at.parameter, at.point);
        } else {
            HevKrParValueAccess access(tension);
            access.GetPoint(at.point);
            // Not a measured position: the cut works with the points, and 0.5 merely keeps a limit
            // set by a tension support from matching 0 or 1 in the whole-chain test.
            at.parameter = 0.5;
        }
        return at;
    };
    const Limit start = limit(side1 ? u"TensionSupportA1" : u"TensionSupportA2",
                              side1 ? u"StartParameter1" : u"StartParameter2");
    const Limit end = limit(side1 ? u"TensionSupportE1" : u"TensionSupportE2",
                            side1 ? u"EndParameter1" : u"EndParameter2");
    // Both orders count, so 0 with 1 and 1 with 0 each mean the uncut chain. The test is needed
    // besides the distance because the two ends of an open chain are far apart although nothing is
    // to be cut.
    const bool whole = (start.parameter < kChainsWholeChain && end.parameter > 1.0 - kChainsWholeChain) ||
                       (end.parameter < kChainsWholeChain && start.parameter > 1.0 - kChainsWholeChain);
    if (whole || start.point.DistanceTo(end.point) < kChainsSamePoint) {
        return chain;
    }
    HevKrRefPtr<HevKrTopObject> trimmed;
    TrimChainBetweenPoints(trimmed, GetJournal(), start.point, end.point, chain);
    if (!trimmed) {
        return chain;
    }
    // The trimmed piece runs as the full chain does.
    Krx3DPoint middle;
    Krx3DVector direction;
    // When the cut hands back the very same object there is no direction to compare.
    if (trimmed.Get() != chain.Get() && ChainsMiddle(trimmed, middle, direction)) {
        double t = 0.0;
        // The comparison is made at the place on the full chain nearest the piece's middle, not at
        // the full chain's own middle. On a U-shaped chain a piece from one leg may point against
        // the middle of the whole although both run the same way.
        RelativeChainParameter(chain, middle, t);
        Krx3DPoint onFull;
        Krx3DVector tangent(0.0, 0.0, 0.0);
        PointAtRelativeChainParameter(chain, t, onFull, &tangent);
        if (direction.Dot(tangent) < 0.0) {
            trimmed = ChainsReversed(trimmed, GetConfig().Get());
        }
    }
    return trimmed;
}

// Finds a direction square to the line from the point to the other side and to the support's
// direction at its middle. With the point at the origin, the target at (10, 0, 0) and the support
// direction (0, 0, 1), the cross product gives (0, -1, 0). The outputs are written on success
// only.
bool RynBlendOperator::GetIsoCurveStart(bool side1, const HevKrRefPtr<HevKrTopObject>& chain, Krx3DPoint& point,
                                        Krx3DVector& direction) {
    Krx3DPoint at;
    if (!ChainsSingleVertex(chain, at)) {
        return false;
    }
    HevKrRefPtr<HevKrTopObject> other = InputObject(side1 ? u"Edge2Input" : u"Edge1Input");
    HevKrRefPtr<HevKrTopObject> support = InputObject(side1 ? u"Support1Input" : u"Support2Input");
    const HevKrTopBody* otherBody = ChainsBody(other);
    const HevKrTopBody* supportBody = ChainsBody(support);
    if (otherBody == nullptr || supportBody == nullptr) {
        return false;
    }
    Krx3DPoint target;
    if (!ChainsSingleVertex(other, target)) {
        Krx3DVector unused;
        otherBody->GetMidPoint(target, unused);
    }
    Krx3DPoint supportMiddle;
    Krx3DVector supportDirection(0.0, 0.0, 0.0);
    supportBody->GetMidPoint(supportMiddle, supportDirection);
    Krx3DVector toTarget;
    Krx3DVector across;
    // Fails when the target coincides with the point, or when the line to it runs along the
    // support's direction or that direction is zero, since no crossing direction exists then.
    if (!ChainsUnit(Krx3DVector(target[0] - at[0], target[1] - at[1], target[2] - at[2]), toTarget) ||
        !ChainsUnit(toTarget.Cross(supportDirection), across)) {
        return false;
    }
    point = at;
    direction = across;
    return true;
}

// True when a picked point sets the offset, false when the stored values do. The law type is read
// in both cases. Without a parameter list the outputs keep what the caller gave them.
bool RynBlendOperator::GetBoundaryOffsetValues(bool side1, const HevKrRefPtr<HevKrTopObject>& chain, bool useChain,
                                               double& startValue, double& endValue, int& lawType,
                                               Krx3DPoint& point) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    // The distance of a side's picked point from its edge; 0 when the side
    // has none.
    auto pickedDistance = [&](bool first, Krx3DPoint& picked) {
        if (!list->GetBool(HevKrWString(first ? u"Offset1Point" : u"Offset2Point"))) {
            return 0.0;
        }
        HevKrRefPtr<HevKrParValue> value;
        list->FindValue(HevKrWString(first ? u"Support1Point" : u"Support2Point"), value, -1);
        if (!value || value->CountDoubles() == 0) {
            return 0.0;
        }
        HevKrParValueAccess access(value);
        access.GetPoint(picked);
        // The side being asked for is measured against the chain passed in, which for a derived
        // chain is not its input. The other side uses its own edge input, unless useChain asks for
        // the passed chain on both.
        const HevKrRefPtr<HevKrTopObject> edge =
            first == side1 || useChain ? chain : InputObject(first ? u"Edge1Input" : u"Edge2Input");
        const HevKrTopBody* body = ChainsBody(edge);
        const double distance = body != nullptr ? body->ClosestPoint(picked, nullptr, nullptr, 0.0) : -1.0;
        // A missing body or a failed measurement is negative and becomes 0, which the threshold
        // below treats like having no picked point.
        return distance > 0.0 ? distance : 0.0;
    };
    Krx3DPoint picked1;
    Krx3DPoint picked2;
    const double h1 = pickedDistance(true, picked1);
    const double h2 = pickedDistance(false, picked2);
    const double h = side1 ? h1 : h2;
    lawType = list->GetInt(HevKrWString(side1 ? u"LawType1" : u"LawType2"));
    // One distance serves both ends, so the offset is constant: a point 5 from the edge gives 5
    // and 5. At 0.0005 the point counts as lying on the edge and the stored start and end values
    // are taken.
    if (h > kChainsSamePoint) {
        startValue = h;
        endValue = h;
        point = side1 ? picked1 : picked2;
        return true;
    }
    startValue = list->GetDouble(HevKrWString(side1 ? u"Offset1Value" : u"Offset2Value"));
    endValue = list->GetDouble(HevKrWString(side1 ? u"Offset1EValue" : u"Offset2EValue"));
    return false;
}
