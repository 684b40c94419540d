// The matchings of the control-point modelling: a boundary of one datum
// pulled onto a reference with G0 to G3. A surface goes through the edge
// matching operator, a curve through the curve matching operator; an inside
// matching may trim the reference back to the matched boundary once.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/continuity/KrxCurveStartMatching.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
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

#include <algorithm>
#include <cmath>

namespace {

// A face whose trims all run along its surface's domain within this is
// taken as its surface alone.
constexpr double kMatchUntrimmedTolerance = 0.001;
// The tolerances every matching run hands to the edge matching operator:
// distance, half a degree, curvature, half a degree.
constexpr double kMatchRunDistance = 0.01;
// In radians, 0.5 * pi / 180; the deviation message in RunMatching turns it back into degrees.
constexpr double kMatchRunAngle = 0.00872664626;
// A fraction, shown as a percentage-like number in the deviation message: 0.1 is printed as 10.
constexpr double kMatchRunCurvature = 0.1;
// An edge mode that lets the end follow the matching's continuity.
constexpr int kEdgeModeAsContinuity = 5;

// Tells a parameter that is absent from one that is stored as zero, which the typed getters alone
// would not show here.
bool MatchElementHas(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(name), found);
    return static_cast<bool>(found);
}

// The fallback applies only to an absent parameter. A stored 0 comes back as 0, which matters for
// the edge parameters: there 0 selects the start of a curve, while the fallback -1 selects its
// end.
int MatchElementInt(const HevKrParList* element, const char16_t* name, int missing) {
    return MatchElementHas(element, name) ? element->GetInt(HevKrWString(name)) : missing;
}

// Null when the object is not a body. The pointer is borrowed, so the caller has to hold on to the
// handle while using it.
HevKrTopBody* MatchBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// A body with several faces is represented by the first one it lists; no body or no faces gives an
// empty handle.
HevKrRefPtr<HevKrTopFace> MatchFirstFace(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrTopBody* body = MatchBody(object);
    if (body == nullptr) {
        return HevKrRefPtr<HevKrTopFace>();
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces.front();
}

// An empty curve gives an empty body, so RunMatching can pass its two boundary curves without
// checking whether the slots have any.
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

// Lets a curve through only in its NURBS form. To RunMatching a slot holding another kind of curve
// therefore looks like a slot without a curve.
HevKrRefPtr<KrxCurve> MatchNurbsCurve(const HevKrRefPtr<KrxCurve>& curve) {
    return dynamic_cast<KrxNurbsMonoForm*>(curve.Get()) != nullptr ? curve : HevKrRefPtr<KrxCurve>();
}

// When the object is not a body the point stays as default constructed, so callers that decide a
// side from it need a real body.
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

// The kernel's curve-end matching: the start of the curve is matched, so a
// matched end is reversed before and after. A new curve; empty when the
// curve cannot be copied or the matching gives nothing.
HevKrRefPtr<KrxCurve> MatchKernelCurveEnd(const KrxCurve& curve, bool matchEnd, int continuity, int blendOption,
                                          const Krx3DPoint& point, Krx3DVector bend, const Krx3DVector& tangent,
                                          double curvature, double curvatureDerivative) {
    // Works on a copy, so the curve held in the slot stays as it is until the caller has a
    // finished result to store.
    KrxCurve* copy = nullptr;
    curve.Clone(copy);
    HevKrRefPtr<KrxCurve> work = HevKrRefPtr<KrxCurve>::Adopt(copy);
    if (!work) {
        return work;
    }
    if (matchEnd) {
        work->Reverse();
    }
    MatchCurveStart(continuity, blendOption, work, point, bend, tangent, curvature, curvatureDerivative, false, false);
    // The handle itself was passed to the matching and may have come back empty, hence the second
    // test. Reversing again restores the original direction, so the start and end of the result
    // mean the same as on the input curve.
    if (work && matchEnd) {
        work->Reverse();
    }
    return work;
}

// Leaves the point untouched for a curve that is not NURBS or an index out of range. A count of 0
// makes the caller ask for index -1, which is caught here too.
void MatchControlPoint(const KrxCurve& curve, int index, Krx3DPoint& point) {
    const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    if (nurbs != nullptr && index >= 0 && index < nurbs->GetNumberOfControlPoints()) {
        nurbs->GetControlPoint(0, index, point);
    }
}

int MatchControlPointCount(const KrxCurve& curve) {
    const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    return nurbs != nullptr ? nurbs->GetNumberOfControlPoints() : 0;
}

}  // namespace

// Turns one element of the matching array into plain settings. The four slot and side vectors are
// read in parallel with that array, so they must have the same length. The result is written at
// the very end, so a return of false leaves the caller's settings unchanged.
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
        // Sides have to move together with their slots. With matched slot 0, side 2 and reference
        // slot 1, side 3, the swap gives matched slot 1, side 3 and reference slot 0, side 2.
        std::swap(s.matchedSlot, s.referenceSlot);
        std::swap(s.matchedSide, s.referenceSide);
    }
    const HevKrParList* e = element.Get();
    s.continuity = MatchElementInt(e, u"MatchContinuity", 0);
    // The stored step is scaled by ten, so a value of 3 is passed on as 30; -1 stands for no blend
    // option.
    s.blendOption = e->GetBool(HevKrWString(u"MatchBlendOption")) ? 10 * e->GetInt(HevKrWString(u"MatchBlendOptionFix"))
                                                                   : -1;
    const bool exact = e->GetBool(HevKrWString(u"MatchExact"));
    const bool alignment = e->GetBool(HevKrWString(u"MatchExactAlignment"));
    // Alignment wins over exact for this mode, but exact wins for the factor mode below. With both
    // set the result is mode 2, the stored exact length as factor mode and parameter flag 3; with
    // alignment alone it is 2, 6 and 0.
    s.exactG1 = alignment ? 2 : (exact ? 1 : 0);
    s.factorMode = exact ? e->GetInt(HevKrWString(u"MatchExactLength")) : (alignment ? 6 : 0);
    s.paramFlag = exact ? 3 : 0;
    s.inside = e->GetBool(HevKrWString(u"MatchInside"));
    s.extrapolate = e->GetInt(HevKrWString(u"MatchInsideExtrapol")) != 0;
    s.insideTrim = e->GetInt(HevKrWString(u"MatchInsideTrim"));
    HevKrParValueAccess direction(list, HevKrWString(u"Direction"));
    direction.GetPointAndDirection(s.directionPoint, s.direction);
    // An all-zero vector means that no direction was given. MatchCurveOntoSurface repeats the same
    // test to choose its projection, so the two must stay alike.
    const bool directionGiven = s.direction[0] != 0.0 || s.direction[1] != 0.0 || s.direction[2] != 0.0;
    s.insideMode = directionGiven ? 1 : 0;
    if (e->GetBool(HevKrWString(u"MatchEdges"))) {
        const int mode1 = e->GetInt(HevKrWString(u"MatchEdgeMode1"));
        const int mode2 = e->GetInt(HevKrWString(u"MatchEdgeMode2"));
        // The mode value 5 is split off here: the end then takes the matching's continuity and its
        // own mode becomes 0. With continuity 2, modes 5 and 1 give continuities 2 and 0 and modes
        // 0 and 1.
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
    // The dynamic settings live in the common list, not in the element, so they are tied to the
    // one matching named by ExplicitMatching. The others run as ordinary matchings even while the
    // switch is on.
    s.dynamic = list->GetBool(HevKrWString(u"DynamicMatching")) &&
                list->GetInt(HevKrWString(u"ExplicitMatching")) == index;
    s.dynamicMode = list->GetInt(HevKrWString(u"DynamicMatchingMode"));
    // The operator takes the complement of the stored factor: a factor of 0.25 becomes a weight of
    // 0.75.
    s.dynamicWeight1 = 1.0 - list->GetDouble(HevKrWString(u"DynamicMatchingFactor1"));
    s.dynamicWeight2 = 1.0 - list->GetDouble(HevKrWString(u"DynamicMatchingFactor2"));
    out = s;
    return true;
}

// Sets the operator up from the settings alone and reads no parameters. It has to be called before
// Run; RunMatching does so after handing over the inputs.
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
    // Extrapolation is passed as a pair of opposite flags, 1 and 0 when wanted, 0 and 1 when not.
    // The direction goes in by address, so the settings should outlive the run, as they do in
    // RunMatching.
    matcher.SetInside(s.inside, s.insideMode, s.extrapolate ? 1 : 0, s.extrapolate ? 0 : 1, &s.direction);
    matcher.SetEdgeModes(s.edge1Continuity, s.edge2Continuity);
    matcher.PlaneMatchingActivated = s.planeMatching;
    matcher.PlaneMatchAngle = s.planeAngle;
    matcher.NumberOfIterations = 0;
}

// Runs one matching and stores its result in the matched slot. A slot with a surface goes through
// the edge matching operator first; a slot with just a curve reaches RunCurveMatching at the end.
// The slot's body and geometry are replaced together, after both exist, so they cannot drift
// apart.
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
    // No check is needed on this fetch, because ReadMatchingSettings has just read the same
    // element successfully.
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

    // Without a surface in the matched slot no operator is created and the whole surface part is
    // skipped.
    HevKrRefPtr<HevKrMatchingOperator> matcher = S ? CreateMatchingOperator(config.Get())
                                                   : HevKrRefPtr<HevKrMatchingOperator>();
    if (matcher) {
        HevKrRefPtr<HevKrTopObject> matchedFace = m_faces[m];
        // A dynamic run starts from the baseline surface instead of the slot's current one. The
        // current one already holds the result of the previous run, and starting from it would
        // pile one change on top of another.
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
            // A trimmed reference is exchanged for a body of its full surface. If any step fails,
            // or the trims already follow the domain within the tolerance, the reference stays as
            // it is.
            if (face && !face->IsUntrimmed(true, kMatchUntrimmedTolerance) && face->GetSurface(full, true) && full) {
                referenceFace = MatchSurfaceBody(factory.Get(), full);
            }
        }
        // Local copies, because the edge search below can fill in sides that were still open. The
        // values after the search are the ones used for the partial piece and for trimming the
        // reference.
        int side = s.matchedSide;
        int referenceSide = s.referenceSide;
        // A boundary curve in the matched slot already tells which edge to match, so the search is
        // needed only without one.
        if (!Cm) {
            matcher->FindMatchEdges(matchedFace.Get(), referenceFace.Get(), referenceEdge, matchedEdge, s.inside,
                                    R.Get(), side, referenceSide);
        }
        if (s.partly && referenceEdge) {
            Krx3DPoint first, second;
            bool havePoints = false;
            // The tool positions are stored once in the common list and belong to the explicit
            // matching. Any other matching gets its two points computed from the sides.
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
                // Reduces the reference edge to the piece given by the two points. If the cut
                // fails or yields nothing, the matching goes on with the whole edge.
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
        } else if (matcher->IsOutsideTolerance()) {
            // Not within its tolerances even refined along the side: the face
            // keeps its shape and the designer is told how far it stayed.
            double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
            matcher->GetDeviations(distance, angle, curvature, g3);
            constexpr double kDegrees = 180.0 / 3.14159265358979323846;
            // The deviations start at -1 and are clamped to 0, so a value that was not filled in
            // is not shown as negative. An angle of 0.02 is printed as 1.15 degrees beside the
            // limit 0.5, a curvature deviation of 0.25 as 25 beside 10.
            PostErrorMessageWithArguments(
                "MatchingOutsideTolerance", "ZorModelingCmdDlgWnd",
                {HevKrWString(HevKrString(std::max(distance, 0.0), "%.4g")),
                 HevKrWString(HevKrString(kMatchRunDistance, "%.4g")),
                 HevKrWString(HevKrString(std::max(angle, 0.0) * kDegrees, "%.3g")),
                 HevKrWString(HevKrString(kMatchRunAngle * kDegrees, "%.3g")),
                 HevKrWString(HevKrString(std::max(curvature, 0.0) * 100.0, "%.3g")),
                 HevKrWString(HevKrString(kMatchRunCurvature * 100.0, "%.3g"))},
                HevKrMessageError);
        }
        if (result) {
            HevKrRefPtr<HevKrTopFace> face = MatchFirstFace(matchedFace);
            HevKrRefPtr<HevKrTopObject> body;
            // An untrimmed face is simply rebuilt from the new surface. A trimmed one is copied
            // and gets its surface exchanged, because rebuilding it from the surface would lose
            // the trims. The copy also keeps the slot's present face intact should the exchange
            // fail.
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
                // This has to follow the storing of the result, since TrimMatchedReference looks
                // for the boundary on the face now held in the matched slot.
                if (s.inside && s.insideTrim != 0) {
                    TrimMatchedReference(index, m, r, s.insideTrim, side, referenceSide);
                }
                return;
            }
        }
    }
    // Reached by slots that hold a curve and no surface, as a successful surface matching has
    // returned by now.
    if (Cm) {
        RunCurveMatching(index, s, Cm, Cr);
    }
}

// Cuts the reference face along the matched boundary and keeps the piece on the far side of the
// matched datum. A failed cut reports an error and leaves both the reference and the element's
// inside settings as they were.
void RynModelingCmdOperator::TrimMatchedReference(int index, int m, int r, int insideTrim, int side,
                                                  int referenceSide) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    HevKrRefPtr<HevKrParList> element;
    if (matchings == nullptr || !matchings->GetElement(index, element) || !element) {
        return;
    }
    HevKrRefPtr<HevKrConfig> config = MatchConfig(GetConfig());
    // This operator is never run; it serves only to find the boundary as an edge of the matched
    // face. The reference edge it may return is not used.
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
    // Mode 1 asks for the curve to be projected; any other non-zero mode cuts without projection.
    record.m_projectCurve = insideTrim == 1 ? 1 : 0;
    record.m_reapproximation = 0;
    HevKrTopTrimOperator trim;
    // Both pieces are required, so a cut that leaves the face in one part counts as failed. The
    // boundary is tested first, so the trim is not started without one.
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
    // The sign tells whether the first piece and the matched datum lie on the same side of the
    // tool point. With the tool point at the origin and the datum at (-5,0,0), a first piece at
    // (4,0,0) gives -20 and is kept; one at (-3,0,0) gives 15, so the second is kept. Zero also
    // keeps the second.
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
    // Clearing the request keeps the next run from cutting the already shortened reference again.
    element->SetBool(HevKrWString(u"MatchInside"), false);
    element->SetInt(HevKrWString(u"MatchInsideTrim"), 0);
}

// Matches a curve to the reference curve, first with the curve matching operator and, if that
// gives nothing, with the kernel's curve-end matching. The slot changes only once a new curve and
// its body exist. For an inside matching with trimming the reference is cut afterwards.
void RynModelingCmdOperator::RunCurveMatching(int index, const MatchingSettings& s, const HevKrRefPtr<KrxCurve>& Cm,
                                              const HevKrRefPtr<KrxCurve>& Cr) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    HevKrRefPtr<HevKrParList> element;
    if (matchings == nullptr || !matchings->GetElement(index, element) || !element) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    const int m = s.matchedSlot;
    const int r = s.referenceSlot;
    // A reference without a NURBS curve can still be a surface; with neither there is nothing to
    // match against.
    if (!Cr) {
        if (m_surfaces[r]) {
            MatchCurveOntoSurface(index, s, Cm);
        }
        return;
    }
    // Only a stored 0 selects the start. An absent parameter or any other value selects the end,
    // and the same holds for the reference.
    const bool matchStart = MatchElementInt(element.Get(), u"MatchSurfaceEdge", -1) == 0;
    const bool targetStart = MatchElementInt(element.Get(), u"MatchReferenceEdge", -1) == 0;
    Krx3DPoint ms, me, rs, re;
    Cm->GetEndPointsAndTangents(ms, me, nullptr, nullptr);
    Cr->GetEndPointsAndTangents(rs, re, nullptr, nullptr);
    const Krx3DPoint matchedEnd = matchStart ? ms : me;
    const Krx3DPoint targetEnd = targetStart ? rs : re;
    HevKrRefPtr<HevKrConfig> config = MatchConfig(GetConfig());
    auto matcher = HevKrMakeRef<HevKrTopMatchCrvOperator>(Cm.Get(), Cr.Get(), config.Get());
    // The target point is left out for an inside matching, which is not bound to an end of the
    // reference.
    matcher->SetMatchPoints(&matchedEnd, s.inside ? nullptr : &targetEnd);
    matcher->SetContinuity(s.continuity);
    matcher->SetBlendOption(s.blendOption, s.inside);
    HevKrRefPtr<KrxCurve> result;
    if (matcher->Execute()) {
        matcher->GetResult(result);
    }
    if (!result) {
        // The kernel's curve-end matching onto the target end of the
        // reference.
        const double target = targetStart ? Cr->GetStartParameter() : Cr->GetEndParameter();
        double P[3], D[3];
        Cr->Evaluate(target, P, D);
        Krx3DVector tangent(D[0], D[1], D[2]);
        const int count = MatchControlPointCount(*Cm);
        Krx3DPoint first, last;
        MatchControlPoint(*Cm, 0, first);
        MatchControlPoint(*Cm, count - 1, last);
        const Krx3DVector chord = targetStart ? last - first : first - last;
        if (tangent.Dot(chord) < 0.0) {
            tangent = tangent * -1.0;
        }
        // The plane of the reference's last three control points at the
        // target end (the origin standing in for a missing third).
        const int referenceCount = MatchControlPointCount(*Cr);
        Krx3DPoint q[3];
        for (int k = 0; k < 3 && k < referenceCount; ++k) {
            // The points are counted inwards from the target end: for six control points the start
            // takes 0, 1, 2 and the end takes 5, 4, 3.
            MatchControlPoint(*Cr, targetStart ? k : referenceCount - 1 - k, q[k]);
        }
        // The inner product is the normal of that plane; crossing the tangent with it gives a
        // vector in the plane and square to the tangent. For tangent (1,0,0) and differences
        // (1,0,0) and (1,1,0) this is (0,-1,0), which the test below turns to (0,1,0) if the
        // principal normal points that way. Points in one line give a zero vector.
        Krx3DVector bend = tangent.Cross((q[1] - q[0]).Cross(q[2] - q[0]));
        // The side the reference bends to at the target.
        Krx3DVector principal;
        Cr->GetPrincipalNormal(target, principal);
        if (bend.Dot(principal) < 0.0) {
            bend = bend * -1.0;
        }
        double curvatureRate = 0.0;
        const auto* referenceNurbs = dynamic_cast<const KrxNurbsMonoForm*>(Cr.Get());
        const double curvature = referenceNurbs != nullptr ? referenceNurbs->CurvatureAt(target, 0, nullptr, &curvatureRate)
                                                           : 0.0;
        result = MatchKernelCurveEnd(*Cm, !matchStart, s.continuity, s.blendOption, Krx3DPoint(P[0], P[1], P[2]), bend,
                                     tangent, curvature, curvatureRate);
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
    // Taken from the result and not from the input curve, because the matching may have moved the
    // end.
    result->GetEndPointsAndTangents(start, end, &startTangent, &endTangent);
    const Krx3DPoint trimPoint = matchStart ? start : end;
    // The start tangent points into the curve, so it is turned round there; the end tangent
    // already points outwards.
    const Krx3DVector outward = matchStart ? startTangent * -1.0 : endTangent;
    HevKrRefPtr<HevKrTopObject> pieces[2];
    for (int piece = 0; piece < 2; ++piece) {
        // The flag selects which part a cut returns, so two cuts of the same unchanged reference
        // give both pieces. If either fails, the method returns before the reference is touched.
        auto cut = HevKrMakeRef<HevKrTopTrimWireAtPoint>(m_faces[r].Get(), trimPoint, piece == 0, GetJournal().Get());
        if (!cut->Execute()) {
            PostErrorMessage("TrimError", "ZorModelingCmdDlgWnd", 3);
            return;
        }
        cut->GetResult(pieces[piece]);
    }
    if (pieces[0] && pieces[1]) {
        // With the trim point at (2,0,0), outward (1,0,0) and the middle of the first piece at
        // (5,0,0), the product is 3 and the first piece stays. Zero or less keeps the second.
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
        // The slot's curve is replaced only if the kept piece delivers one; the first curve of its
        // wire stands for the piece.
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

// Pulls one end of a curve onto a surface. The end is projected, and the surface point, a tangent
// in the tangent plane and the normal curvature along it are handed to the kernel's curve-end
// matching. If the projection finds no point, the curve stays as it is.
void RynModelingCmdOperator::MatchCurveOntoSurface(int index, const MatchingSettings& s, const HevKrRefPtr<KrxCurve>& Cm) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    HevKrRefPtr<HevKrParList> element;
    if (matchings == nullptr || !matchings->GetElement(index, element) || !element) {
        return;
    }
    const int m = s.matchedSlot;
    const HevKrRefPtr<KrxNurbsDiPar> R = m_surfaces[s.referenceSlot];
    // The end of the curve unless the element asks for its start.
    const bool matchEnd = MatchElementInt(element.Get(), u"MatchSurfaceEdge", -1) != 0;
    Krx3DPoint ms, me;
    Krx3DVector ts, te;
    Cm->GetEndPointsAndTangents(ms, me, &ts, &te);
    const Krx3DPoint& end = matchEnd ? me : ms;
    // Into the curve from the matched end.
    const Krx3DVector into = matchEnd ? te * -1.0 : ts;
    const bool directionGiven = s.direction[0] != 0.0 || s.direction[1] != 0.0 || s.direction[2] != 0.0;
    double uv[2] = {0.0, 0.0};
    bool found = false;
    // A given direction decides where the end lands; otherwise it goes to the foot of the surface
    // normal.
    if (directionGiven) {
        KrxDirProjOnSurf projector(R.Get(), false);
        found = projector.ProjectAlong(end, s.direction, uv) != 0;
    } else {
        KrxNormalProjOnSurf projector(R.Get());
        found = projector.ProjectPoint(end, uv);
    }
    if (!found) {
        return;
    }
    double S[3], Su[3], Sv[3];
    R->EvaluateRaw(uv, true, true, S, Su, Sv);
    const Krx3DVector su(Su[0], Su[1], Su[2]), sv(Sv[0], Sv[1], Sv[2]);
    Krx2DDirection direction;
    R->ParameterDirectionOfTangent(uv, into, direction);
    // The parameter direction is carried back into space through the derivatives: with su (2,0,0),
    // sv (0,1,0) and direction (0.6,0.8) the tangent is (1.2,0.8,0).
    Krx3DVector tangent = su * direction.GetX() + sv * direction.GetY();
    // Turning the tangent round needs no change to the parameter direction, since the normal
    // curvature is the same for opposite directions.
    if (tangent.Dot(into) < 0.0) {
        tangent = tangent * -1.0;
    }
    Krx3DVector normal = su.Cross(sv);
    // Where the derivatives are parallel or vanish the cross product has no length, and dividing
    // by it must be avoided.
    if (normal.Length() > 0.0) {
        normal.Normalize();
    }
    // The normal section of the surface along the tangent: the curve bends
    // to the side it bends to, as strongly.
    double curvature = R->NormalCurvatureInDirection(uv, direction);
    // The curvature is passed on as a non-negative size, with its sign moved into the normal:
    // -0.02 becomes 0.02 with the normal reversed.
    if (curvature < 0.0) {
        normal = normal * -1.0;
        curvature = -curvature;
    }
    // Continuity is capped at 2, because no rate of change of the curvature is worked out here and
    // 0 is passed for it. A setting of 3 therefore runs as 2.
    HevKrRefPtr<KrxCurve> result = MatchKernelCurveEnd(*Cm, matchEnd, std::min(s.continuity, 2), s.blendOption,
                                                       Krx3DPoint(S[0], S[1], S[2]), normal, tangent, curvature, 0.0);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopObject> body = MatchCurveBody(factory.Get(), result);
    if (!result || !body) {
        return;
    }
    // Body and curve are stored together, and the control net is refreshed after both, so that it
    // is built from the new state of an active slot.
    m_faces[m] = body;
    m_curves[m] = result;
    if (IsSlotActive(m)) {
        UpdateControlNet(m);
    }
}
