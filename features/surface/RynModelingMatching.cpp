// The matchings of the control-point modelling: a boundary of one datum
// pulled onto a reference with G0 to G3. A surface goes through the edge
// matching operator, a curve through the curve matching operator; an inside
// matching may trim the reference back to the matched boundary once.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/profile/HevKrTopTrimOperator.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "operators/surfaces/HevKrTopMatchCrvOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {

// A face whose trims all run along its surface's domain within this is
// taken as its surface alone.
constexpr double kMatchUntrimmedTolerance = 0.001;
// The tolerances every matching run hands to the edge matching operator:
// distance, half a degree, curvature, half a degree.
constexpr double kMatchRunDistance = 0.01;
constexpr double kMatchRunAngle = 0.00872664626;
constexpr double kMatchRunCurvature = 0.1;
// An edge mode that lets the end follow the matching's continuity.
constexpr int kEdgeModeAsContinuity = 5;

bool MatchElementHas(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(name), found);
    return static_cast<bool>(found);
}

int MatchElementInt(const HevKrParList* element, const char16_t* name, int missing) {
    return MatchElementHas(element, name) ? element->GetInt(HevKrWString(name)) : missing;
}

HevKrTopBody* MatchBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

HevKrRefPtr<HevKrTopFace> MatchFirstFace(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrTopBody* body = MatchBody(object);
    if (body == nullptr) {
        return HevKrRefPtr<HevKrTopFace>();
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces.front();
}

HevKrRefPtr<HevKrTopObject> MatchCurveBody(HevKrTopFactory* factory, const HevKrRefPtr<KrxCurve>& curve) {
    if (factory == nullptr || !curve) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    return HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromKernelCurve(nullptr, curve, false));
}

HevKrRefPtr<HevKrTopObject> MatchSurfaceBody(HevKrTopFactory* factory, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    if (factory == nullptr || !surface) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    return HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(nullptr, surface, 1));
}

HevKrRefPtr<KrxCurve> MatchNurbsCurve(const HevKrRefPtr<KrxCurve>& curve) {
    return dynamic_cast<KrxNurbsMonoForm*>(curve.Get()) != nullptr ? curve : HevKrRefPtr<KrxCurve>();
}

Krx3DPoint MatchMidPoint(const HevKrRefPtr<HevKrTopObject>& object) {
    Krx3DPoint point;
    Krx3DVector unused;
    if (HevKrTopBody* body = MatchBody(object)) {
        body->GetMidPoint(point, unused);
    }
    return point;
}

// The configuration the matching operators are built with: the operator's,
// else the one current in the process.
HevKrRefPtr<HevKrConfig> MatchConfig(HevKrRefPtr<HevKrConfig>& own) {
    if (own) {
        return own;
    }
    return GetCurrentConfig();
}

}  // namespace

bool RynModelingCmdOperator::ReadMatchingSettings(int index, bool inverse, MatchingSettings& out) const {
    HevKrParList* list = GetParameterList();
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    if (list == nullptr || matchings == nullptr || index < 0 || index >= matchings->GetCount() ||
        index >= static_cast<int>(m_matchedSlot.size())) {
        return false;
    }
    HevKrRefPtr<HevKrParList> element;
    if (!matchings->GetElement(index, element) || !element) {
        return false;
    }
    MatchingSettings s;
    s.matchedSlot = m_matchedSlot[index];
    s.referenceSlot = m_referenceSlot[index];
    s.matchedSide = m_matchedSide[index];
    s.referenceSide = m_referenceSide[index];
    // The edited datum is the matched one: with bidirectional matchings the
    // reference follows it instead.
    if (inverse && list->GetBool(HevKrWString(u"MatchBiDirectional"))) {
        std::swap(s.matchedSlot, s.referenceSlot);
        std::swap(s.matchedSide, s.referenceSide);
    }
    const HevKrParList* e = element.Get();
    s.continuity = MatchElementInt(e, u"MatchContinuity", 0);
    s.blendOption = e->GetBool(HevKrWString(u"MatchBlendOption")) ? 10 * e->GetInt(HevKrWString(u"MatchBlendOptionFix"))
                                                                   : -1;
    const bool exact = e->GetBool(HevKrWString(u"MatchExact"));
    const bool alignment = e->GetBool(HevKrWString(u"MatchExactAlignment"));
    s.exactG1 = alignment ? 2 : (exact ? 1 : 0);
    s.factorMode = exact ? e->GetInt(HevKrWString(u"MatchExactLength")) : (alignment ? 6 : 0);
    s.paramFlag = exact ? 3 : 0;
    s.inside = e->GetBool(HevKrWString(u"MatchInside"));
    s.extrapolate = e->GetInt(HevKrWString(u"MatchInsideExtrapol")) != 0;
    s.insideTrim = e->GetInt(HevKrWString(u"MatchInsideTrim"));
    HevKrParValueAccess direction(list, HevKrWString(u"Direction"));
    direction.GetPointAndDirection(s.directionPoint, s.direction);
    const bool directionGiven = s.direction[0] != 0.0 || s.direction[1] != 0.0 || s.direction[2] != 0.0;
    s.insideMode = directionGiven ? 1 : 0;
    if (e->GetBool(HevKrWString(u"MatchEdges"))) {
        const int mode1 = e->GetInt(HevKrWString(u"MatchEdgeMode1"));
        const int mode2 = e->GetInt(HevKrWString(u"MatchEdgeMode2"));
        s.edge1Continuity = mode1 == kEdgeModeAsContinuity ? s.continuity : 0;
        s.edge2Continuity = mode2 == kEdgeModeAsContinuity ? s.continuity : 0;
        s.edge1Mode = mode1 == kEdgeModeAsContinuity ? 0 : mode1;
        s.edge2Mode = mode2 == kEdgeModeAsContinuity ? 0 : mode2;
    }
    s.planeMatching = e->GetBool(HevKrWString(u"MatchPlaneMatching"));
    s.planeAngle = MatchElementHas(e, u"MatchPlaneMatchingAngle")
                       ? e->GetDouble(HevKrWString(u"MatchPlaneMatchingAngle"))
                       : 0.0;
    s.toBasicSurface = e->GetBool(HevKrWString(u"MatchToBasicSurface"));
    s.partly = e->GetBool(HevKrWString(u"MatchPartly"));
    s.dynamic = list->GetBool(HevKrWString(u"DynamicMatching")) &&
                list->GetInt(HevKrWString(u"ExplicitMatching")) == index;
    s.dynamicMode = list->GetInt(HevKrWString(u"DynamicMatchingMode"));
    s.dynamicWeight1 = 1.0 - list->GetDouble(HevKrWString(u"DynamicMatchingFactor1"));
    s.dynamicWeight2 = 1.0 - list->GetDouble(HevKrWString(u"DynamicMatchingFactor2"));
    out = s;
    return true;
}

void RynModelingCmdOperator::ApplyMatchingSettings(HevKrMatchingOperator& matcher, const MatchingSettings& s) {
    matcher.Continuity = s.continuity;
    matcher.MatchMaxContinuity = false;
    matcher.BlendOption = s.blendOption;
    matcher.SetExactG1(s.exactG1, s.factorMode);
    matcher.ParamFlag = s.paramFlag;
    matcher.SetTolerances(kMatchRunDistance, kMatchRunAngle, kMatchRunCurvature, kMatchRunAngle);
    matcher.SetToleranceMode(0, 0);
    matcher.SetLongOrderMode(0);
    matcher.SetCrossOrder(0, 0);
    matcher.SetInside(s.inside, s.insideMode, s.extrapolate ? 1 : 0, s.extrapolate ? 0 : 1, &s.direction);
    matcher.SetEdgeModes(s.edge1Continuity, s.edge2Continuity);
    matcher.PlaneMatchingActivated = s.planeMatching;
    matcher.PlaneMatchAngle = s.planeAngle;
    matcher.NumberOfIterations = 0;
}

void RynModelingCmdOperator::RunMatching(int index, bool inverse) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    MatchingSettings s;
    if (matchings == nullptr || !ReadMatchingSettings(index, inverse, s)) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    const int m = s.matchedSlot;
    const int r = s.referenceSlot;
    // A matching onto its own slot has nothing to match against.
    if (!factory || m < 0 || r < 0 || m >= GetFaceSlotCount() || r >= GetFaceSlotCount() || m == r) {
        return;
    }
    HevKrRefPtr<HevKrParList> element;
    matchings->GetElement(index, element);
    HevKrParList* list = GetParameterList();
    // The stored side belongs to the matching, also after a swap.
    if (MatchElementHas(element.Get(), u"MatchSurfaceEdge")) {
        m_matchedSide[index] = element->GetInt(HevKrWString(u"MatchSurfaceEdge"));
    }
    HevKrRefPtr<KrxNurbsDiPar> S = m_surfaces[m];
    HevKrRefPtr<KrxNurbsDiPar> R = m_surfaces[r];
    HevKrRefPtr<KrxCurve> Cm = MatchNurbsCurve(m_curves[m]);
    HevKrRefPtr<KrxCurve> Cr = MatchNurbsCurve(m_curves[r]);
    HevKrRefPtr<HevKrConfig> config = MatchConfig(GetConfig());

    HevKrRefPtr<HevKrMatchingOperator> matcher = S ? CreateMatchingOperator(config.Get())
                                                   : HevKrRefPtr<HevKrMatchingOperator>();
    if (matcher) {
        HevKrRefPtr<HevKrTopObject> matchedFace = m_faces[m];
        if (s.dynamic && m < GetBaselineCount() && m_baselineSurfaces[m]) {
            S = m_baselineSurfaces[m];
            matchedFace = MatchSurfaceBody(factory.Get(), S);
        }
        HevKrRefPtr<HevKrTopObject> referenceFace = m_faces[r];
        HevKrRefPtr<HevKrTopObject> matchedEdge = MatchCurveBody(factory.Get(), Cm);
        HevKrRefPtr<HevKrTopObject> referenceEdge = MatchCurveBody(factory.Get(), Cr);
        if (s.toBasicSurface) {
            HevKrRefPtr<HevKrTopFace> face = MatchFirstFace(referenceFace);
            HevKrRefPtr<KrxNurbsDiPar> full;
            if (face && !face->IsUntrimmed(true, kMatchUntrimmedTolerance) && face->GetSurface(full, true) && full) {
                referenceFace = MatchSurfaceBody(factory.Get(), full);
            }
        }
        int side = s.matchedSide;
        int referenceSide = s.referenceSide;
        if (!Cm) {
            matcher->FindMatchEdges(matchedFace.Get(), referenceFace.Get(), referenceEdge, matchedEdge, s.inside,
                                    R.Get(), side, referenceSide);
        }
        if (s.partly && referenceEdge) {
            Krx3DPoint first, second;
            bool havePoints = false;
            if (list->GetInt(HevKrWString(u"ExplicitMatching")) == index) {
                HevKrParValueAccess(list, HevKrWString(u"MatchPartlyToolPos1")).GetPoint(first);
                HevKrParValueAccess(list, HevKrWString(u"MatchPartlyToolPos2")).GetPoint(second);
                havePoints = true;
            } else {
                // The sides the edge determination just found: a matching
                // whose stored side is still open gets its default piece too.
                HevKrRefPtr<HevKrTopObject> unused;
                havePoints = CreatePartlyReferenceCurveOnSides(unused, index, side, referenceSide, first, second);
            }
            if (havePoints) {
                auto cut = HevKrMakeRef<HevKrTopTrimWireAtPoint>(referenceEdge.Get(), first, true, GetJournal().Get());
                cut->SetSecondPoint(second);
                HevKrRefPtr<HevKrTopObject> piece;
                if (cut->Execute()) {
                    cut->GetResult(piece);
                }
                if (piece) {
                    referenceEdge = piece;
                }
            }
        }
        matcher->SetInput(matchedEdge.Get(), matchedFace.Get(), referenceEdge.Get(), referenceFace.Get());
        ApplyMatchingSettings(*matcher, s);
        if (s.dynamic && m < GetBaselineCount()) {
            matcher->SetDynamicBlend(m_baselineSurfaces[m].Get(), true, s.dynamicMode, s.dynamicWeight1,
                                     s.dynamicWeight2);
        }
        HevKrRefPtr<KrxNurbsDiPar> result;
        if (matcher->Run()) {
            result = matcher->GetResult();
        }
        if (result) {
            HevKrRefPtr<HevKrTopFace> face = MatchFirstFace(matchedFace);
            HevKrRefPtr<HevKrTopObject> body;
            if (!face || face->IsUntrimmed(true, kMatchUntrimmedTolerance)) {
                body = MatchSurfaceBody(factory.Get(), result);
            } else {
                auto journal = HevKrMakeRef<HevKrJournal>();
                HevKrRefPtr<HevKrTopFace> copy = factory->CopyFace(nullptr, journal.Get(), face, false);
                if (copy && copy->ReplaceSurface(result.Get())) {
                    body = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(copy), 1));
                }
            }
            if (body) {
                m_faces[m] = body;
                m_surfaces[m] = result;
                if (IsSlotActive(m)) {
                    UpdateControlNet(m);
                }
                if (s.inside && s.insideTrim != 0) {
                    TrimMatchedReference(index, m, r, s.insideTrim, side, referenceSide);
                }
                return;
            }
        }
    }
    if (Cm) {
        RunCurveMatching(index, s, Cm, Cr);
    }
}

void RynModelingCmdOperator::TrimMatchedReference(int index, int m, int r, int insideTrim, int side,
                                                  int referenceSide) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    HevKrRefPtr<HevKrParList> element;
    if (matchings == nullptr || !matchings->GetElement(index, element) || !element) {
        return;
    }
    HevKrRefPtr<HevKrConfig> config = MatchConfig(GetConfig());
    HevKrRefPtr<HevKrMatchingOperator> finder = CreateMatchingOperator(config.Get());
    HevKrRefPtr<HevKrTopObject> boundary, noReference;
    if (finder) {
        // The boundary the run matched: the sides it worked with.
        finder->FindMatchEdges(m_faces[m].Get(), m_faces[r].Get(), noReference, boundary, true, m_surfaces[r].Get(),
                               side, referenceSide);
    }
    HevKrTopTrimParameter record;
    record.m_body = m_faces[r];
    record.m_trimmingObject = boundary;
    record.m_side = 0;
    record.m_projectCurve = insideTrim == 1 ? 1 : 0;
    record.m_reapproximation = 0;
    HevKrTopTrimOperator trim;
    const bool cut = boundary && trim.Execute(record) == HevKrTopTrimOperator::kSucceeded && record.m_firstResult &&
                     record.m_secondResult;
    if (!cut) {
        PostErrorMessage("TrimError", "ZorModelingCmdDlgWnd", 3);
        return;
    }
    // The piece on the side away from the matched datum, seen from the
    // reference tool point.
    Krx3DPoint p1, p2;
    Krx3DDirection d1, d2;
    HevKrParValueAccess(element.Get(), HevKrWString(u"MatchingSupport")).GetTwoAxes(p1, d1, p2, d2);
    const Krx3DPoint qa = MatchMidPoint(record.m_firstResult);
    const Krx3DPoint qm = MatchMidPoint(m_faces[m]);
    HevKrRefPtr<HevKrTopObject> kept = (qm - p2).Dot(qa - p2) < 0.0 ? record.m_firstResult : record.m_secondResult;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (HevKrTopBody* body = MatchBody(kept)) {
        body->GetSurfaces(surfaces);
    }
    if (!surfaces.empty()) {
        m_faces[r] = kept;
        m_surfaces[r] = surfaces.front();
        if (IsSlotActive(r)) {
            UpdateControlNet(r);
        }
    }
    element->SetBool(HevKrWString(u"MatchInside"), false);
    element->SetInt(HevKrWString(u"MatchInsideTrim"), 0);
}

void RynModelingCmdOperator::RunCurveMatching(int index, const MatchingSettings& s, const HevKrRefPtr<KrxCurve>& Cm,
                                              const HevKrRefPtr<KrxCurve>& Cr) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    HevKrRefPtr<HevKrParList> element;
    if (matchings == nullptr || !matchings->GetElement(index, element) || !element || !Cr) {
        // A curve against a surface needs the kernel's curve-end matching,
        // which this build does not have: the curve stays as it is.
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    const int m = s.matchedSlot;
    const int r = s.referenceSlot;
    const bool matchStart = MatchElementInt(element.Get(), u"MatchSurfaceEdge", -1) == 0;
    const bool targetStart = MatchElementInt(element.Get(), u"MatchReferenceEdge", -1) == 0;
    Krx3DPoint ms, me, rs, re;
    Cm->GetEndPointsAndTangents(ms, me, nullptr, nullptr);
    Cr->GetEndPointsAndTangents(rs, re, nullptr, nullptr);
    const Krx3DPoint matchedEnd = matchStart ? ms : me;
    const Krx3DPoint targetEnd = targetStart ? rs : re;
    HevKrRefPtr<HevKrConfig> config = MatchConfig(GetConfig());
    auto matcher = HevKrMakeRef<HevKrTopMatchCrvOperator>(Cm.Get(), Cr.Get(), config.Get());
    matcher->SetMatchPoints(&matchedEnd, s.inside ? nullptr : &targetEnd);
    matcher->SetContinuity(s.continuity);
    matcher->SetBlendOption(s.blendOption, s.inside);
    HevKrRefPtr<KrxCurve> result;
    if (matcher->Execute()) {
        matcher->GetResult(result);
    }
    if (!result) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> body = MatchCurveBody(factory.Get(), result);
    if (!body) {
        return;
    }
    m_faces[m] = body;
    m_curves[m] = result;
    if (IsSlotActive(m)) {
        UpdateControlNet(m);
    }
    if (!s.inside || s.insideTrim == 0) {
        return;
    }
    // The reference cut at the matched end; the piece beyond it, seen along
    // the outward tangent of the matched end, stays.
    Krx3DPoint start, end;
    Krx3DVector startTangent, endTangent;
    result->GetEndPointsAndTangents(start, end, &startTangent, &endTangent);
    const Krx3DPoint trimPoint = matchStart ? start : end;
    const Krx3DVector outward = matchStart ? startTangent * -1.0 : endTangent;
    HevKrRefPtr<HevKrTopObject> pieces[2];
    for (int piece = 0; piece < 2; ++piece) {
        auto cut = HevKrMakeRef<HevKrTopTrimWireAtPoint>(m_faces[r].Get(), trimPoint, piece == 0, GetJournal().Get());
        if (!cut->Execute()) {
            PostErrorMessage("TrimError", "ZorModelingCmdDlgWnd", 3);
            return;
        }
        cut->GetResult(pieces[piece]);
    }
    if (pieces[0] && pieces[1]) {
        const HevKrRefPtr<HevKrTopObject>& kept =
            outward.Dot(MatchMidPoint(pieces[0]) - trimPoint) > 0.0 ? pieces[0] : pieces[1];
        HevKrRefPtr<KrxWire> wire;
        if (HevKrTopBody* body = MatchBody(kept)) {
            body->GetOrientedEdgeWire(wire);
        }
        HevKrRefPtr<KrxCurve> curve;
        if (wire && wire->GetCurveCount() > 0) {
            wire->GetCurve(curve, 0);
        }
        m_faces[r] = kept;
        if (curve) {
            m_curves[r] = curve;
        }
        if (IsSlotActive(r)) {
            UpdateControlNet(r);
        }
    }
    element->SetBool(HevKrWString(u"MatchInside"), false);
    element->SetInt(HevKrWString(u"MatchInsideTrim"), 0);
}
