#include "features/other/RynFillOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "framework/HevKrParList.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrFourSidedLoop.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kFillMessages = "ZorFillDlgWnd";
// Two curve ends closer than this touch: two such curves make a loop.
constexpr double kTouchDistance = 0.001;
// The fill's own tolerances besides the position tolerance: angle (0.1
// degree), curvature, scale, curvature slope and fitting weight.
constexpr double kAngleTolerance = 0.001745329252;
constexpr double kCurvatureTolerance = 0.05;
constexpr double kToleranceScale = 1.0;
constexpr double kCurvatureSlope = 0.2;
constexpr double kFittingWeight = 1.0;
// The blend's failure code for corners that do not meet within tolerance.
constexpr int kCornerGapTooLarge = -5;
// Order of fitted boundaries (the blend's default order).
constexpr int kFittedOrder = 6;
constexpr double kDegree = 180.0 / 3.14159265358979323846;

int OrderOf(const KrxWire* wire) { return std::max(2, wire != nullptr ? wire->GetMaxOrder() : 2); }

bool EndsTouch(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b) {
    auto* first = dynamic_cast<HevKrTopBody*>(a.Get());
    auto* second = dynamic_cast<HevKrTopBody*>(b.Get());
    if (first == nullptr || second == nullptr) return false;
    Krx3DPoint s1, e1, s2, e2;
    first->GetEndPoints(s1, e1);
    second->GetEndPoints(s2, e2);
    for (const Krx3DPoint* p : {&s1, &e1}) {
        for (const Krx3DPoint* q : {&s2, &e2}) {
            if (p->DistanceTo(*q) < kTouchDistance) return true;
        }
    }
    return false;
}

// A turn sharper than this between two picked curves is a corner.
constexpr double kCornerTurn = 20.0 * 3.14159265358979323846 / 180.0;

// More curves than sides: the curves chained head to tail into one loop
// and split at its four sharpest turns, each side the wire of its curves in
// loop order (an edge's curve on its face stays so, so the side keeps its
// neighbours), each side with the smallest continuity of its curves. False
// (nothing made) when they do not chain into one loop or do not turn at
// exactly four corners.
bool GroupIntoFourSides(double tolerance, const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                        std::vector<int>& continuities, std::vector<HevKrRefPtr<KrxWire>>& sides) {
    const std::size_t n = curves.size();
    struct End {
        Krx3DPoint start, end;
        Krx3DVector startTangent, endTangent;
    };
    std::vector<End> ends(n);
    std::vector<HevKrRefPtr<KrxWire>> wires(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto* body = dynamic_cast<HevKrTopBody*>(curves[i].Get());
        if (body == nullptr) return false;
        HevKrRefPtr<KrxWire>& wire = wires[i];
        GetFillEdgeWire(*body, wire);
        if (!wire || wire->GetCurveCount() == 0) return false;
        wire->GetStartPointAndTangent(ends[i].start, &ends[i].startTangent);
        wire->GetEndPointAndTangent(ends[i].end, &ends[i].endTangent);
        if (!(ends[i].startTangent.Length() > 0.0) || !(ends[i].endTangent.Length() > 0.0)) return false;
    }
    // The chain: each next curve is the free one with an end at the chain's
    // end (reversed when it is its end).
    std::vector<std::size_t> order = {0};
    std::vector<bool> reversed(n, false), used(n, false);
    used[0] = true;
    Krx3DPoint tip = ends[0].end;
    for (std::size_t k = 1; k < n; ++k) {
        std::size_t best = n;
        double nearest = tolerance;
        for (std::size_t i = 0; i < n; ++i) {
            if (used[i]) continue;
            for (bool back : {false, true}) {
                const double d = tip.DistanceTo(back ? ends[i].end : ends[i].start);
                if (d < nearest) {
                    nearest = d;
                    best = i;
                    reversed[i] = back;
                }
            }
        }
        if (best == n) return false;
        used[best] = true;
        order.push_back(best);
        tip = reversed[best] ? ends[best].start : ends[best].end;
    }
    if (!(tip.DistanceTo(ends[0].start) < tolerance)) return false;
    // The turn at the joint before each curve of the chain.
    auto leaving = [&](std::size_t i) { return reversed[i] ? ends[i].endTangent * -1.0 : ends[i].startTangent; };
    auto arriving = [&](std::size_t i) { return reversed[i] ? ends[i].startTangent * -1.0 : ends[i].endTangent; };
    std::vector<double> turns(n);
    for (std::size_t k = 0; k < n; ++k) {
        turns[k] = arriving(order[(k + n - 1) % n]).AngleTo(leaving(order[k]));
    }
    std::vector<std::size_t> byTurn(n);
    for (std::size_t k = 0; k < n; ++k) byTurn[k] = k;
    std::sort(byTurn.begin(), byTurn.end(), [&](std::size_t a, std::size_t b) { return turns[a] > turns[b]; });
    if (!(turns[byTurn[3]] > kCornerTurn) || turns[byTurn[4]] > kCornerTurn) return false;
    std::vector<bool> corner(n, false);
    for (int k = 0; k < 4; ++k) corner[byTurn[static_cast<std::size_t>(k)]] = true;
    // Sides from each corner to the next.
    std::size_t first = 0;
    while (!corner[first]) ++first;
    std::vector<HevKrRefPtr<KrxWire>> joined;
    std::vector<int> values;
    for (std::size_t k = 0; k < n;) {
        std::vector<HevKrRefPtr<KrxCurve>> pieces;
        int value = 1000;
        do {
            const std::size_t i = order[(first + k) % n];
            HevKrRefPtr<KrxWire> piece;
            wires[i]->Clone(piece);
            if (!piece) return false;
            if (reversed[i]) piece->Reverse();
            for (int c = 0; c < piece->GetCurveCount(); ++c) {
                HevKrRefPtr<KrxCurve> curve;
                piece->GetCurve(curve, c);
                if (!curve) return false;
                pieces.push_back(curve);
            }
            if (i < continuities.size()) value = std::min(value, continuities[i]);
            ++k;
        } while (k < n && !corner[(first + k) % n]);
        joined.push_back(HevKrMakeRef<KrxWire>(std::move(pieces)));
        values.push_back(value == 1000 ? 0 : value);
    }
    sides = joined;
    continuities = values;
    return true;
}

}  // namespace

RynFillOperator::RynFillOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynFillOperator::~RynFillOperator() = default;

HevKrWString RynFillOperator::GetFeatureType() const { return HevKrWString(u"HevKrXHFill"); }

void RynFillOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Curves", kInput, false, false, false, true);
    for (const char16_t* name : {u"Continuity", u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        f.AddIntParameter(list, name, kInput, 0, 0, true, false, true);
    }
    f.AddDoubleParameter(list, u"Tolerance", kInput, 0.01, kLength, true, false, true);
}

void RynFillOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynFillOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"Curves")) > 0; }

bool RynFillOperator::KeepsRequiredInputs(const HevKrParList& before) {
    const HevKrWString name(u"Curves");
    const int left = CountInputItems(GetParameterList(), name);
    if (left == CountInputItems(&before, name)) return left > 0;
    HevKrFeatureInput* input = HevKrFindFeatureInput(GetParameterList(), u"Curves");
    if (input == nullptr || left < 2) return false;
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    input->CollectTopObjects(1, curves, false, false, true, false);
    std::vector<Krx3DPoint> ends;
    for (const HevKrRefPtr<HevKrTopObject>& curve : curves) {
        auto* body = dynamic_cast<HevKrTopBody*>(curve.Get());
        if (body == nullptr) return false;
        Krx3DPoint s, e;
        body->GetEndPoints(s, e);
        ends.push_back(s);
        ends.push_back(e);
    }
    // Two curves that do not touch are bridged, as the build does; else
    // every end must meet an end of another curve.
    if (ends.size() == 4 && !EndsTouch(curves[0], curves[1])) return true;
    const double tolerance = std::max(GetParameterList()->GetDouble(HevKrWString(u"Tolerance")), kTouchDistance);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        bool met = false;
        for (std::size_t j = 0; j < ends.size() && !met; ++j) {
            met = j / 2 != i / 2 && ends[i].DistanceTo(ends[j]) < tolerance;
        }
        if (!met) return false;
    }
    return true;
}

int RynFillOperator::Execute(int mode) {
    // A failed build leaves no result behind, not the one of the last build.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    m_figures = Figures();
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    std::vector<int> continuities;
    for (const char16_t* name : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        continuities.push_back(list->GetInt(HevKrWString(name)));
    }
    const double tolerance = list->GetDouble(HevKrWString(u"Tolerance"));

    // The curves in pick order, from the feature's input table or else the
    // list itself (the dialog builds without a table).
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(u"Curves"));
    HevKrFeatureInput* input = found && HevKrIsA<HevKrFeatureInput>(found.Get())
                                   ? static_cast<HevKrFeatureInput*>(found.Get())
                                   : HevKrFindFeatureInput(list, u"Curves");
    if (input == nullptr) return 3;
    input->CollectTopObjects(1, curves, false, false, true, false);
    for (const HevKrRefPtr<HevKrTopObject>& curve : curves) {
        if (curve) curve->SetConfig(GetConfig().Get());
    }

    // More curves than sides: sides in pieces are joined first. The curves
    // beyond the fourth have no side value of their own: they take the
    // common one, or the smallest side value where the sides differ.
    if (curves.size() > 4 && std::isfinite(tolerance) && tolerance > 0.0) {
        const int common = list->GetInt(HevKrWString(u"Continuity"));
        const int beyond = common >= 0 ? common : *std::min_element(continuities.begin(), continuities.end());
        continuities.resize(curves.size(), beyond);
        std::vector<HevKrRefPtr<KrxWire>> sides;
        if (GroupIntoFourSides(tolerance, curves, continuities, sides)) {
            return FillLoop(sides, continuities, tolerance, curves.front().Get());
        }
        continuities.resize(4);
    }
    const bool twoTouching = curves.size() == 2 && curves[0] && curves[1] && EndsTouch(curves[0], curves[1]);
    if (curves.size() > 2 || twoTouching) return FillFourSided(curves, continuities, tolerance);
    if (curves.size() == 2) return Bridge(curves, continuities, tolerance, mode);
    // One curve, or none: nothing to fill and nothing to say.
    return 3;
}

void RynFillOperator::RetryCrossConditions(int status, bool conditions[6]) {
    const bool v = !(status == 2 || status == 3);
    const bool w = !(status == 1 || status == 3);
    const bool values[6] = {w, w, v, v, w, v};
    for (int i = 0; i < 6; ++i) conditions[i] = values[i];
}

int RynFillOperator::ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                           HevKrConfig* config, KrxNurbsDiPar& patch, Figures* figures) {
    return ComputeFourSidedPatch(
        loop, continuities, tolerance, config, patch,
        [](Krx4SideBlend& blend, KrxNurbsDiPar& p, int* status) { return blend.Compute(p, status); }, figures);
}

namespace {

// Blend side of loop side k: w0, w2 are sides 0, 1; w1, w3 sides 2, 3.
constexpr int kBlendSideOfLoopSide[4] = {0, 2, 1, 3};

void ReadFigures(const Krx4SideBlend& blend, RynFillOperator::Figures& out) {
    for (int k = 0; k < 4; ++k) {
        blend.GetSideDeviations(kBlendSideOfLoopSide[k], &out.position[k], &out.angle[k], &out.curvature[k]);
        out.cornerDefect[k] = blend.GetCornerDefect(k);
    }
    out.positionTolerance = blend.GetPositionTolerance();
    out.angleTolerance = blend.GetAngleTolerance();
    out.curvatureTolerance = blend.GetCurvatureTolerance();
    out.measured = true;
}

// The largest of the figures in units of their tolerances.
double WorstRatio(const RynFillOperator::Figures& f) {
    double worst = 0.0;
    for (int k = 0; k < 4; ++k) {
        worst = std::max(worst, f.position[k] / f.positionTolerance);
        worst = std::max(worst, f.angle[k] / f.angleTolerance);
        worst = std::max(worst, f.curvature[k] / f.curvatureTolerance);
    }
    return worst;
}

}  // namespace

int RynFillOperator::ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                           HevKrConfig* config, KrxNurbsDiPar& patch, const ComputeStep& compute,
                                           Figures* figures) {
    // Opposite loop sides face each other across the patch: w0 and w2 run
    // along the second direction, w1 and w3 along the first.
    Krx4SideBlend blend(loop[0], loop[2], loop[1], loop[3], config);
    blend.SetOrders(std::max(OrderOf(loop[3]), OrderOf(loop[1])), std::max(OrderOf(loop[2]), OrderOf(loop[0])));
    blend.SetKeepExact(true, true, true, true, true, true);
    blend.SetContinuities(continuities[0], continuities[2], continuities[1], continuities[3]);
    blend.SetTolerances(tolerance, kAngleTolerance, kCurvatureTolerance, kToleranceScale, kCurvatureSlope,
                        kFittingWeight);
    int status = 0;
    int code = compute(blend, patch, &status);
    if (code == kCornerGapTooLarge) {
        // Keeping the boundaries exact failed for the pair(s) the status
        // names; the retry gives up exactness where it failed.
        bool k[6];
        RetryCrossConditions(status, k);
        blend.SetKeepExact(k[0], k[1], k[2], k[3], k[4], k[5]);
        code = compute(blend, patch, &status);
        if (code == kCornerGapTooLarge) {
            blend.SetKeepExact(false, false, false, false, false, false);
            code = compute(blend, patch, nullptr);
        }
    }
    Figures first;
    if (code > 0) ReadFigures(blend, first);
    if (code == 2 || code == 3) {
        // Boundaries kept exact give the patch their own knots and low
        // orders (a line is of order 2), and no knot can be added where the
        // patch misses a neighbour's tangent plane. The boundaries fitted at
        // the blend's own order, refined where the conditions are missed,
        // stay within the position tolerance of the curves and reach the
        // tangency the exact ones cannot.
        blend.SetOrders(std::max(kFittedOrder, blend.GetOrderU()), std::max(kFittedOrder, blend.GetOrderV()));
        blend.SetKeepExact(false, false, false, false, false, false);
        KrxNurbsDiPar fitted;
        const int again = compute(blend, fitted, &status);
        Figures second;
        if (again > 0) ReadFigures(blend, second);
        if (again == 1 || (again > 0 && WorstRatio(second) < WorstRatio(first))) {
            patch.CopyFrom(fitted);
            code = again;
            first = second;
        }
    }
    if (figures != nullptr) *figures = first;
    return code;
}

void RynFillOperator::PostFigures(const Figures& f, bool met) {
    auto number = [](double value) { return Utf8ToWString(HevKrFormatC("%.3g", value)); };
    if (!met) {
        // The side and figure furthest beyond its tolerance.
        int side = 0, kind = 0;
        double worst = -1.0;
        for (int k = 0; k < 4; ++k) {
            const double ratios[3] = {f.position[k] / f.positionTolerance, f.angle[k] / f.angleTolerance,
                                      f.curvature[k] / f.curvatureTolerance};
            for (int q = 0; q < 3; ++q) {
                if (ratios[q] > worst) {
                    worst = ratios[q];
                    side = k;
                    kind = q;
                }
            }
        }
        const HevKrWString index = Utf8ToWString(std::to_string(side + 1));
        if (kind == 0) {
            PostErrorMessage("PositionMissed", kFillMessages,
                             {index, number(f.position[side]), number(f.positionTolerance)}, 3);
        } else if (kind == 1) {
            PostErrorMessage("TangencyMissed", kFillMessages,
                             {index, number(f.angle[side] * kDegree), number(f.angleTolerance * kDegree)}, 3);
        } else {
            PostErrorMessage("CurvatureMissed", kFillMessages,
                             {index, number(f.curvature[side]), number(f.curvatureTolerance)}, 3);
        }
        return;
    }
    // Met: the corners whose neighbours contradict each other, where
    // tangency is met from the blend's corner zone on.
    double largest = 0.0;
    for (double d : f.cornerDefect) largest = std::max(largest, d);
    bool tangent = false;
    for (int k = 0; k < 4; ++k) tangent = tangent || f.angle[k] > 0.0;
    if (tangent && largest > f.angleTolerance) {
        PostErrorMessage("TangencyAwayFromCorner", kFillMessages,
                         {number(std::asin(std::min(1.0, largest)) * kDegree),
                          number(100.0 * Krx4SideBlend::kContradictedCornerZone)},
                         HevKrMessageWarning);
    }
}

int RynFillOperator::FillFourSided(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                                   std::vector<int> continuities, double tolerance) {
    std::vector<HevKrRefPtr<KrxWire>> sides;
    BuildFourSidedLoop(tolerance, curves, sides, continuities);
    return FillLoop(sides, continuities, tolerance, curves.empty() ? nullptr : curves.front().Get());
}

int RynFillOperator::FillLoop(const std::vector<HevKrRefPtr<KrxWire>>& sides, const std::vector<int>& continuities,
                              double tolerance, const HevKrTopObject* source) {
    if (sides.size() != 4 || continuities.size() != 4) {
        PostErrorMessage("CurvesNotClosed", kFillMessages, 3);
        return 3;
    }
    // A side asked to be tangent needs a face to be tangent to: the blend
    // would quietly fill it in position only and measure no angle there.
    for (int k = 0; k < 4; ++k) {
        if (continuities[static_cast<std::size_t>(k)] != 0 &&
            sides[static_cast<std::size_t>(k)]->GetCommonKind() != KrxCurve::kPCurve) {
            PostErrorMessage("NoNeighbourForTangency", kFillMessages, {Utf8ToWString(std::to_string(k + 1))}, 3);
            return 3;
        }
    }
    KrxWire* loop[4] = {sides[0].Get(), sides[1].Get(), sides[2].Get(), sides[3].Get()};
    const int c[4] = {continuities[0], continuities[1], continuities[2], continuities[3]};
    auto patch = HevKrMakeRef<KrxNurbsDiPar>();
    Figures& figures = m_figures;
    const int code = ComputeFourSidedPatch(loop, c, tolerance, GetConfig().Get(), *patch, &figures);
    // A patch that misses its tolerances is no fill: the designer is told
    // which side misses by how much.
    if (code == 2 || code == 3) {
        PostFigures(figures, false);
        return 3;
    }
    if (code == 1) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(source);
        if (factory) {
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurfacePtr(GetConfig().Get(), patch.Get(), 1);
            if (body) SetResult(HevKrRefPtr<HevKrTopObject>(body.Get()));
        }
    }
    if (!GetResult()) {
        PostErrorMessage("NoResultCreated", kFillMessages, 3);
        return 3;
    }
    PostFigures(figures, true);
    return 0;
}

int RynFillOperator::Bridge(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                            const std::vector<int>& continuities, double tolerance, int mode) {
    if (!curves[0] || !curves[1] || !(tolerance > 0.0) || !std::isfinite(tolerance)) return 3;
    HevKrRefPtr<HevKrTopBlendOperator> blend;
    CreateTopBlendOperator(GetConfig(), blend);
    if (!blend) return 3;
    const HevKrRefPtr<HevKrTopObject> none;
    blend->SetInputs(curves[0], curves[1], none, none, none, none, GetJournal());
    const KrxMatPlane plane;
    blend->SetBlendParameters(continuities[0], continuities[1], 1, 1, 1, 1, false, false, plane, plane, 0, 1, 1, 0,
                              false, true, 0, 0, 0, 0, 0.0, 1.2, 2, 0.0872664626, 0.0017453292520000002, 0, 0, 0.0);
    blend->SetApproximationParameters(4, 3, tolerance, 0.0, 4, 0, 0.1, 0.6, 0.00872664626, 1, 0, 0, 0, true, false,
                                      true);
    HevKrRefPtr<HevKrTopObject> result;
    blend->Run(result, mode);
    SetResult(result);
    return result && result->IsValid() ? 0 : 3;
}
