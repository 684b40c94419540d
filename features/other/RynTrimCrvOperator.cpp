/*
 * Cuts a curve where it meets a reference (another curve, a point, a surface or a construction
 * plane) and makes bodies from the pieces that stay. Execute calls Build, which reads the flags,
 * chooses a TrimAt method by the reference and turns the collected pieces into the result. The
 * TrimAt methods find the cutting point, if need be after lengthening the curve, and pass it to
 * SplitAndSelect. That method also files the pieces in member lists, which ReplaceInputObjects
 * writes back later, so a successful build must come first. PrepareTrim and ApplyTrim handle how
 * the inputs are shown.
 */
#include "features/other/RynTrimCrvOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxIntersectWirePlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>
#include <algorithm>
#include <limits>

namespace {

constexpr const char* kTcMessageTable = "ZorTrimCrvDlgWnd";
constexpr const char* kTcCheckInput = "CheckInput";
// Curves closer than this meet.
constexpr double kTcMeet = 0.001;
// The share of a curve's length that an extension adds at one end.
constexpr double kTcExtension = 0.5;
// Tolerances of the pieces' bodies.
constexpr double kTcPieceGap = 0.02;
constexpr double kTcPieceSecond = 0.001;
// The pick positions are undefined until the user picks.
constexpr double kTcNaN = std::numeric_limits<double>::quiet_NaN();

// A borrowed pointer, null both for an empty reference and for an object that is not a body.
HevKrTopBody* TcAsBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

// The answer -2 for something that is no body matches none of the kinds 0, 1 and 2 that Build
// works with, so such an object yields no pieces.
int TcKindOf(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = TcAsBody(object);
    return body != nullptr ? body->GetDimensionKind() : -2;
}

HevKrRefPtr<KrxWire> TcWireOf(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<KrxWire> wire;
    if (const HevKrTopBody* body = TcAsBody(object)) body->GetOrientedEdgeWire(wire);
    // A wire without curves is turned into null, so that callers need only one test before they
    // use it.
    if (wire && wire->GetCurveCount() == 0) wire.Reset();
    return wire;
}

bool TcFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The distance of a point from the wire; infinite when nothing answers.
double TcWireDistance(KrxWire& wire, const Krx3DPoint& point) {
    int index = 0;
    double t = 0.0;
    const double d = wire.DistanceToPoint(point, index, t);
    // A negative or non-finite answer counts as infinitely far, so a piece that gives no distance
    // never wins the comparison in SplitAndSelect.
    return d < 0.0 || !std::isfinite(d) ? std::numeric_limits<double>::infinity() : d;
}

// Works on a clone, because the parametrisation is built into the wire itself and the source must
// stay as it is. The end parameter then serves as the length. A failure gives 0, which
// ExtendCurveEnds takes as length unknown.
double TcWireLength(const KrxWire& source) {
    HevKrRefPtr<KrxWire> wire;
    source.Clone(wire);
    if (!wire || !wire->BuildFullParametrisation(false, true)) return 0.0;
    return wire->GetEndParameter();
}

// The distance of a point from a kernel curve.
double TcCurveDistance(KrxCurve& curve, const Krx3DPoint& point) {
    double t = curve.GetStartParameter();
    curve.ClosestParameter(point, t);
    // The buffer has room for at least three numbers, so a curve of dimension 2 can still be read
    // as a point, with z left at 0.
    std::vector<double> p(static_cast<std::size_t>(std::max(3, curve.GetDimension())), 0.0);
    curve.Evaluate(t, p.data());
    return point.DistanceTo(Krx3DPoint(p[0], p[1], p[2]));
}

// Whether the wire runs along the other body on both sides of the point: a
// little before and after it, the wire still lies within the meeting
// distance of the body.
bool TcRunTogether(KrxWire& wire, const Krx3DPoint& point, const HevKrRefPtr<HevKrTopObject>& other) {
    const HevKrTopBody* body = TcAsBody(other);
    if (body == nullptr) return false;
    HevKrRefPtr<KrxWire> copy;
    wire.Clone(copy);
    if (!copy || !copy->BuildFullParametrisation(false, true)) return false;
    const double length = copy->GetEndParameter();
    double w = 0.0;
    if (copy->DistanceAndParameter(point, w) < 0.0 || !std::isfinite(w)) return false;
    // The step is one percent of the length but at least 0.01, ten times the meeting distance, so
    // that a plain crossing has room to move apart. On a wire of length 100 met at 40, the samples
    // lie at 39 and 41.
    const double step = std::max(0.01 * length, 10.0 * kTcMeet);
    int together = 0;
    for (const double at : {w - step, w + step}) {
        // A sample beyond an end of the wire is left out, so a meeting at an end is judged by one
        // side alone. With no sample left the answer is false.
        if (at < 0.0 || at > length) continue;
        double p[3] = {0.0, 0.0, 0.0};
        copy->Evaluate(at, p);
        const double d = body->ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), nullptr, nullptr, 0.0);
        if (d < 0.0 || d > kTcMeet) return false;
        ++together;
    }
    return together > 0;
}

}  // namespace

// Each set names the parameters of one side: the flag that remembers the picked side, the pick
// position and the user's invert flag. The last value tells SplitAndSelect which list keeps the
// piece.
const RynTrimCrvOperator::SideNames RynTrimCrvOperator::kInputSide = {u"InvertInputByPickPos", u"PickPosInput",
                                                                      u"TrimCrvInvertInput", false};
const RynTrimCrvOperator::SideNames RynTrimCrvOperator::kReferenceSide = {
    u"InvertReferenceByPickPos", u"PickPosReference", u"TrimCrvInvertReference", true};

RynTrimCrvOperator::RynTrimCrvOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynTrimCrvOperator::~RynTrimCrvOperator() { ClearPieces(); }

// The three lists describe one build and are emptied together: when Build starts, when Execute
// fails and on destruction.
void RynTrimCrvOperator::ClearPieces() {
    m_trimmedReferences.clear();
    m_trimmedInputs.clear();
    m_splitOff.clear();
}

HevKrWString RynTrimCrvOperator::GetFeatureType() const { return HevKrWString(u"HevKrTrimCrv"); }

void RynTrimCrvOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, kInput, false, false, false, true); };
    auto boolean = [&](const char16_t* name, int role) { f.AddBoolParameter(list, name, role, false, 0, true, false, true); };
    input(u"TrimCrvInputCrv");
    input(u"TrimCrvReference");
    for (const char16_t* name : {u"TrimCrvInvertInput", u"TrimCrvInvertReference", u"TrimCrvTrimReference",
                                 u"TrimCrvSplit", u"TrimCrvExtrapolate", u"TrimCrvMinimumDistance"}) {
        boolean(name, kInput);
    }
    // These two are written by the build itself: SplitAndSelect stores here which side the pick
    // chose and reads it back when there is no pick position.
    boolean(u"InvertInputByPickPos", kResult);
    boolean(u"InvertReferenceByPickPos", kResult);
    f.AddPointParameter(list, u"PickPosInput", kTransient, kTcNaN, kTcNaN, kTcNaN);
    f.AddPointParameter(list, u"PickPosReference", kTransient, kTcNaN, kTcNaN, kTcNaN);
}

void RynTrimCrvOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// The pointer is borrowed from the table or the list and may be null. The local reference ends on
// return and does not keep the input alive for the caller.
HevKrFeatureInput* RynTrimCrvOperator::FindInput(const char16_t* name) const {
    // The feature's input table first (the definition fills it before a
    // build), else the list itself (the dialog's services run without one).
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

bool RynTrimCrvOperator::HasRequiredInputs() {
    const HevKrFeatureInput* curve = FindInput(u"TrimCrvInputCrv");
    const HevKrFeatureInput* reference = FindInput(u"TrimCrvReference");
    return curve != nullptr && curve->GetBRepAccessCount() > 0 && reference != nullptr &&
           reference->GetBRepAccessCount() > 0;
}

// Only the first item of the input is used; further ones are ignored. The object gets this
// operator's configuration before any cut works on it.
HevKrRefPtr<HevKrTopObject> RynTrimCrvOperator::InputTopObject(const char16_t* name) {
    HevKrRefPtr<HevKrTopObject> out;
    HevKrFeatureInput* input = FindInput(name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) return out;
    out = input->GetTopObject(0);
    if (out) out->SetConfig(GetConfig().Get());
    return out;
}

// A missing parameter list reads as an unset flag.
bool RynTrimCrvOperator::Flag(const char16_t* name) const {
    const HevKrParList* list = GetParameterList();
    return list != nullptr && list->GetBool(HevKrWString(name));
}

// ------------------------------------------------------------ build

int RynTrimCrvOperator::Execute(int /*mode*/) {
    int answer = 3;
    try {
        // Build posts the message itself when it ends without a result, and the handler posts the
        // same one when the kernel throws. A missing input answers 3 with no message.
        answer = Build();
    } catch (const HevKrException&) {
        // A curve the kernel cannot work on (no length, not finite) cuts
        // nothing.
        PostErrorMessage(kTcCheckInput, kTcMessageTable, 3);
        answer = 3;
    }
    if (answer != 0) {
        // No piece of a failed build is left for the command to write.
        SetResult(HevKrRefPtr<HevKrTopObject>());
        ClearPieces();
    }
    return answer;
}

int RynTrimCrvOperator::Build() {
    ClearPieces();
    SetResult(HevKrRefPtr<HevKrTopObject>());
    if (GetParameterList() == nullptr) return 3;
    // Both members must be set before a TrimAt method runs, since TrimAtCurve and TrimAtPoint read
    // them directly instead of taking them as arguments.
    m_minimumDistance = Flag(u"TrimCrvMinimumDistance");
    m_extrapolate = Flag(u"TrimCrvExtrapolate");

    const HevKrFeatureInput* referenceInput = FindInput(u"TrimCrvReference");
    HevKrRefPtr<HevKrTopObject> input = InputTopObject(u"TrimCrvInputCrv");
    HevKrRefPtr<HevKrTopObject> reference = InputTopObject(u"TrimCrvReference");
    KrxMatPlane plane;
    const bool hasPlane = referenceInput != nullptr && referenceInput->GetBRepAccessCount() > 0 &&
                          referenceInput->GetCPlaneIndex(plane) >= 0;
    // A missing curve or reference (deleted, or never given) is no input to
    // check: the build answers without a message.
    if (!input || (!reference && !hasPlane)) return 3;
    // A construction plane cuts as the plane itself: its crossing with the
    // curve is found exactly, where a planar body a million units wide
    // loses the precision of the cut.

    ObjectList pieces;
    // An input that is not a curve falls through with no pieces and ends at the message below.
    // When the reference gives both an object and a plane, the object is used.
    if (TcKindOf(input) == 1) {
        if (!reference) {
            TrimAtPlane(input, plane, m_extrapolate, pieces);
        } else {
            switch (TcKindOf(reference)) {
                case 0:
                    TrimAtPoint(input, reference, pieces);
                    break;
                case 1:
                    TrimAtCurve(input, reference, pieces);
                    break;
                case 2:
                    TrimAtSurface(input, reference, m_extrapolate, pieces);
                    break;
                default:
                    break;
            }
        }
    }
    // Trimming the reference or splitting must give at least two pieces, otherwise the whole build
    // fails instead of delivering half the work. If both curves are to be trimmed but the cut
    // falls at an end of the reference, only one piece arrives and no result is set.
    const std::size_t needed = Flag(u"TrimCrvTrimReference") || Flag(u"TrimCrvSplit") ? 2 : 1;
    if (pieces.size() >= needed) {
        if (pieces.size() == 1) {
            SetResult(pieces.front());
        } else {
            AssembleResults(pieces);
        }
    }
    // The result was cleared at the start, so this one test covers too few pieces as well as an
    // assembly that gave nothing.
    if (!GetResult()) {
        PostErrorMessage(kTcCheckInput, kTcMessageTable, 3);
        return 3;
    }
    return 0;
}

// ------------------------------------------------------------ cuts

void RynTrimCrvOperator::TrimAtCurve(HevKrRefPtr<HevKrTopObject> input, HevKrRefPtr<HevKrTopObject> reference,
                                     ObjectList& pieces) {
    HevKrRefPtr<KrxWire> inputWire = TcWireOf(input);
    HevKrRefPtr<KrxWire> referenceWire = TcWireOf(reference);
    Krx3DPoint onInput, onReference;
    Krx3DVector tangentInput, tangentReference;
    // Starts above the meeting distance, so that a measurement that fails is not taken for a
    // meeting.
    double gap = 1.0;
    bool measured = false;
    {
        HevKrTopDistMinOperator distance(input, reference, GetJournal().Get());
        if (distance.Execute()) {
            distance.GetClosestPoints(onInput, onReference, tangentInput, tangentReference);
            // With the minimum distance option the gap counts as 0: no extension is tried, and
            // each curve is cut at its own closest point however far apart the two are.
            gap = m_minimumDistance ? 0.0 : distance.GetDistance();
            measured = TcFinite(onInput) && TcFinite(onReference);
        }
    }
    // Each curve grows at the end nearer its own closest point, then the gap is measured anew. A
    // straight input from (0,0,0) to (10,0,0) and a reference along x = 12 are 2 apart; the input
    // grows by half its length to x = 15, and the cut falls at (12,0,0).
    if (inputWire && referenceWire && gap > kTcMeet && m_extrapolate && measured) {
        ExtendTowardsPoint(inputWire, onInput, input);
        ExtendTowardsPoint(referenceWire, onReference, reference);
        HevKrTopDistMinOperator distance(input, reference, GetJournal().Get());
        if (distance.Execute()) {
            distance.GetClosestPoints(onInput, onReference, tangentInput, tangentReference);
            gap = distance.GetDistance();
        }
    }
    // The gap test is written in the negative so that a gap that is not a number also stops here.
    if (!inputWire || !referenceWire || !(gap <= kTcMeet) || !measured) return;
    // Curves lying on top of each other meet along a stretch, not at a
    // place to cut.
    if (TcRunTogether(*inputWire, onInput, reference)) return;
    SplitAndSelect(*inputWire, onInput, kInputSide, pieces);
    if (Flag(u"TrimCrvTrimReference")) SplitAndSelect(*referenceWire, onReference, kReferenceSide, pieces);
}

// Cuts at the first crossing returned, even when the plane meets the curve several times. Without
// a crossing the curve is lengthened at the end with the smaller distance value, or at its end
// point when the values are equal.
void RynTrimCrvOperator::TrimAtPlane(HevKrRefPtr<HevKrTopObject> input, const KrxMatPlane& plane, bool extend,
                                     ObjectList& pieces) {
    HevKrRefPtr<KrxWire> wire = TcWireOf(input);
    if (!wire) return;
    std::vector<Krx3DPoint> points;
    std::vector<double> parameters;
    if (IntersectWirePlane(*wire, plane, points, parameters) > 0) {
        SplitAndSelect(*wire, points.front(), kInputSide, pieces);
        return;
    }
    if (!extend) return;
    const double ds = plane.DistanceTo(wire->GetStartPointAndTangent());
    const double de = plane.DistanceTo(wire->GetEndPointAndTangent());
    ExtendCurveEnds(input, kTcExtension, ds < de, !(ds < de));
    // The second pass runs with extend off, so the curve is lengthened once at most. A straight
    // curve of length 10 pointing squarely at the plane gains 5: from 3 away it reaches the plane,
    // from 8 away it does not and gives no piece.
    TrimAtPlane(input, plane, false, pieces);
}

void RynTrimCrvOperator::TrimAtPoint(HevKrRefPtr<HevKrTopObject> input, const HevKrRefPtr<HevKrTopObject>& reference,
                                     ObjectList& pieces) {
    const HevKrTopBody* body = TcAsBody(reference);
    if (body == nullptr) return;
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    // The reference must be a single point; a body with no vertex or with several gives no place
    // to cut.
    if (vertices.size() != 1) return;
    const auto* vertex = dynamic_cast<const HevKrTopVertex*>(vertices.front().Get());
    if (vertex == nullptr) return;
    Krx3DPoint p;
    vertex->GetPoint(p);
    if (!TcFinite(p)) return;
    HevKrRefPtr<KrxWire> wire = TcWireOf(input);
    if (!wire) return;
    // The option skips the distance test, so a point lying off the curve still cuts it.
    if (m_minimumDistance) {
        SplitAndSelect(*wire, p, kInputSide, pieces);
        return;
    }
    HevKrRefPtr<HevKrTopBody> curve(TcAsBody(input));
    HevKrTopDistMinOperator distance(p, curve, GetJournal().Get());
    // A failed or negative measurement does not count as near, which leaves the extension as the
    // only way on.
    const bool near = distance.Execute() && distance.GetDistance() >= 0.0 && distance.GetDistance() <= kTcMeet;
    if (near) {
        SplitAndSelect(*wire, p, kInputSide, pieces);
    } else if (m_extrapolate) {
        ExtendTowardsPoint(wire, p, input);
        if (wire) SplitAndSelect(*wire, p, kInputSide, pieces);
    }
}

// Follows the same pattern as TrimAtPlane: look for a crossing, lengthen the curve at one end if
// there is none, and look once more with extend off.
void RynTrimCrvOperator::TrimAtSurface(HevKrRefPtr<HevKrTopObject> input, const HevKrRefPtr<HevKrTopObject>& reference,
                                       bool extend, ObjectList& pieces) {
    HevKrRefPtr<KrxWire> wire = TcWireOf(input);
    if (!wire) return;
    Krx3DPoint crossing;
    bool found = false;
    {
        HevKrTopSectionOperator section(input, reference, GetJournal().Get());
        found = section.GetCurveSurfacePoint(crossing) && TcFinite(crossing);
    }
    if (found) {
        SplitAndSelect(*wire, crossing, kInputSide, pieces);
        return;
    }
    if (!extend) return;
    const HevKrTopBody* surface = TcAsBody(reference);
    if (surface == nullptr) return;
    const double ds = surface->ClosestPoint(wire->GetStartPointAndTangent(), nullptr, nullptr, 0.0);
    const double de = surface->ClosestPoint(wire->GetEndPointAndTangent(), nullptr, nullptr, 0.0);
    ExtendCurveEnds(input, kTcExtension, ds < de, !(ds < de));
    TrimAtSurface(input, reference, false, pieces);
}

// ------------------------------------------------------------ shared steps

bool RynTrimCrvOperator::SplitAndSelect(const KrxWire& source, const Krx3DPoint& point, const SideNames& side,
                                        ObjectList& pieces) {
    HevKrRefPtr<KrxWire> first;
    // The split changes the wire it is called on, so the source is cloned and the clone becomes
    // one of the two pieces.
    source.Clone(first);
    if (!first) return false;
    HevKrRefPtr<KrxWire> second;
    first->SplitAt(point, second, true);
    // A cut at an end cuts nothing off.
    if (!second || second->GetCurveCount() == 0 || first->GetCurveCount() == 0) return false;

    HevKrParList* list = GetParameterList();
    Krx3DPoint pick = Krx3DPoint::MakeUndefined();
    {
        HevKrParValueAccess access(list, HevKrWString(side.pickPosition));
        if (access.IsValid()) access.GetPoint(pick);
    }
    bool nearFirst = false;
    // A defined pick decides which piece is near and the decision is stored. Without one the
    // stored flag is used, so a later build with no pick position keeps the same side.
    if (pick.IsDefined()) {
        nearFirst = TcWireDistance(*first, pick) < TcWireDistance(*second, pick);
        list->SetBool(HevKrWString(side.invertByPick), nearFirst);
    } else {
        nearFirst = list->GetBool(HevKrWString(side.invertByPick));
    }
    const bool invert = list->GetBool(HevKrWString(side.invert));

    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) return false;
    auto body = [&](const HevKrRefPtr<KrxWire>& wire) {
        return HevKrRefPtr<HevKrTopObject>(
            factory->CreateBodyFromWire(GetConfig().Get(), wire, false, kTcPieceGap, kTcPieceSecond).Get());
    };
    ObjectList& kept = side.reference ? m_trimmedReferences : m_trimmedInputs;
    if (Flag(u"TrimCrvSplit")) {
        // Both bodies are made before either is stored, so a failure cannot leave half a pair
        // behind. The first piece goes to the list that replaces the input, the second to the list
        // from which ReplaceInputObjects creates new objects.
        HevKrRefPtr<HevKrTopObject> a = body(first), b = body(second);
        if (!a || !b) return false;
        kept.push_back(a);
        m_splitOff.push_back(b);
        pieces.push_back(a);
        pieces.push_back(b);
        return true;
    }
    // Without inversion the piece near the pick stays: nearFirst true and invert false differ, so
    // first is kept; both false are equal, so second is kept. Setting invert swaps the two.
    HevKrRefPtr<HevKrTopObject> survivor = body(nearFirst == invert ? second : first);
    if (!survivor) return false;
    kept.push_back(survivor);
    pieces.push_back(survivor);
    return true;
}

void RynTrimCrvOperator::ExtendTowardsPoint(HevKrRefPtr<KrxWire>& wire, const Krx3DPoint& point,
                                            HevKrRefPtr<HevKrTopObject>& body) {
    if (!wire) return;
    const double a = wire->GetStartPointAndTangent().DistanceTo(point);
    const double b = wire->GetEndPointAndTangent().DistanceTo(point);
    ExtendCurveEnds(body, kTcExtension, a < b, !(a < b));
    // The wire is read again because the body may have been replaced; the old wire would still
    // show the short curve. It can come back null, so callers test it before cutting.
    wire = TcWireOf(body);
}

// Rebuilds the object edge by edge, lengthening the edges that touch the chosen ends of the wire
// and copying the others. The object stays as it was when no part can be made or the parts do not
// join.
void RynTrimCrvOperator::ExtendCurveEnds(HevKrRefPtr<HevKrTopObject>& object, double factor, bool atStart,
                                         bool atEnd) {
    HevKrTopBody* body = TcAsBody(object);
    if (body == nullptr || !(factor > 0.0)) return;
    HevKrRefPtr<KrxWire> wire = TcWireOf(object);
    Krx3DPoint s = wire ? wire->GetStartPointAndTangent() : Krx3DPoint();
    Krx3DPoint e = wire ? wire->GetEndPointAndTangent() : Krx3DPoint();
    const double total = wire ? TcWireLength(*wire) : 0.0;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) return;

    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    ObjectList parts;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true, false, 0, 0.001);
        if (!curve) continue;
        const double ds = TcCurveDistance(*curve, s);
        const double de = TcCurveDistance(*curve, e);
        HevKrRefPtr<HevKrTopObject> part;
        if ((ds < kTcMeet || de < kTcMeet) && curve->IsA(KrxNurbsMonoForm::StaticTypeDescriptor())) {
            double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            Krx3DPoint p, q;
            curve->GetEndPointsAndTangents(p, q, nullptr, nullptr);
            const double length = TcWireLength(KrxWire(*curve));
            // Scales the step so that the addition is a share of the whole wire, not of this edge.
            // For a wire of length 30 whose end edge has length 10 and parameters 0 to 1, v is 3
            // and w is 1.5; with even parametrisation that adds 15, half the wire. If a length is
            // unknown, v is 1.
            const double v = total > 0.0 && length > 0.0 ? total / length : 1.0;
            const double w = (t1 - t0) * v * factor;
            double a = t0, b = t1;
            if (atStart && ds < kTcMeet) {
                // An edge may run against the wire, so the wire's start can lie at either end of
                // the curve. If the curve's first point matches it, the range grows downwards from
                // t0, otherwise upwards from t1.
                if (p.DistanceTo(s) < kTcMeet) a -= w; else b += w;
            }
            if (atEnd && de < kTcMeet) {
                if (p.DistanceTo(e) < kTcMeet) a -= w; else b += w;
            }
            KrxMonoFormExtrapolation extension(static_cast<KrxNurbsMonoForm*>(curve.Get()), a, b, 1, 1);
            extension.SetJunctionKnots(0);
            extension.Compute();
            HevKrRefPtr<KrxNurbsMonoForm> extended;
            extension.GetResult(extended);
            if (extended) {
                part = HevKrRefPtr<HevKrTopObject>(
                    factory->CreateBodyFromCurve(GetConfig().Get(), HevKrRefPtr<KrxCurve>(extended.Get()), false).Get());
            }
        }
        // Edges away from the ends, curves of another type and failed extensions keep their
        // original curve, so the chain has no hole when it is joined.
        if (!part) {
            part = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCurve(GetConfig().Get(), curve, false).Get());
        }
        if (part) parts.push_back(part);
    }
    if (parts.size() == 1) {
        object = parts.front();
    } else if (parts.size() > 1) {
        HevKrRefPtr<HevKrTopObject> joined;
        if (Assemble(parts, joined) && joined) object = joined;
    }
}

// ------------------------------------------------------------ replacing

bool RynTrimCrvOperator::AnyFeatureResult(const char16_t* name) const {
    return RynAnyFeatureResult(FindInput(name));
}

// An input that is itself the result of a feature must not be overwritten. The reference matters
// only when it is trimmed too, since otherwise it is not changed.
bool RynTrimCrvOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || list->GetInt(HevKrWString(u"CreateFeature")) != 2) return false;
    if (AnyFeatureResult(u"TrimCrvInputCrv")) return false;
    if (Flag(u"TrimCrvTrimReference") && AnyFeatureResult(u"TrimCrvReference")) return false;
    return true;
}

// Uses the lists of the last build. After a failed one they are empty, and the two replacing calls
// then do nothing.
void RynTrimCrvOperator::ReplaceInputObjects() {
    if (!RemovesInput()) return;
    ReplaceInputGeometry(HevKrWString(u"TrimCrvInputCrv"), m_trimmedInputs);
    ReplaceInputGeometry(HevKrWString(u"TrimCrvReference"), m_trimmedReferences);
    RynCreateFreeforms(*this, m_splitOff);
}

void RynTrimCrvOperator::ReplaceInputGeometry(const HevKrWString& inputName, const ObjectList& results) {
    // No results means this input was not cut, as for the reference when only the curve is
    // trimmed, and its geometry is left alone.
    if (results.empty()) return;
    RynReplaceInputGeometry(*this, FindInput(inputName.GetData()), results);
}

// ------------------------------------------------------------ input display

bool RynTrimCrvOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return false;
    const bool hide = !RynTransactionFailed(list);
    if (RynInputDisplayDiffers(FindInput(u"TrimCrvInputCrv"), hide)) return true;
    return RynInputDisplayDiffers(FindInput(u"TrimCrvReference"), hide && Flag(u"TrimCrvTrimReference"));
}

void RynTrimCrvOperator::ApplyTrim(int option) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return;
    const bool replacing = option != 0;
    // The inputs stay visible after a failed transaction, and also when they are being replaced,
    // because they then carry the trimmed geometry themselves.
    const bool hide = !(RynTransactionFailed(list) || (RemovesInput() && replacing));
    if (HevKrFeatureInput* curve = FindInput(u"TrimCrvInputCrv")) {
        // The state is set on the input first and then carried over to the display by
        // ApplyInputVisibility, so the two calls must keep this order.
        curve->SetHighlighted(hide, true);
        ApplyInputVisibility(curve);
    }
    if (HevKrFeatureInput* reference = FindInput(u"TrimCrvReference")) {
        reference->SetHighlighted(hide && Flag(u"TrimCrvTrimReference"), true);
        ApplyInputVisibility(reference);
    }
}
