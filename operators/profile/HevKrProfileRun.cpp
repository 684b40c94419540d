// The sweep run of the profile operator: it extracts the spine and the
// profiles, prepares the guides, the spine, the frames and the profile
// families, sweeps the profile segment by segment along the spine (the spine
// is cut at its knots of low continuity), smooths the joints of the segment
// surfaces to tangent continuity and hands out the surfaces as one body.
//
// The codes it leaves: errorCode 11 a blend without a second profile, 7
// profiles that cannot be made compatible, 3 a frame that needs the spine's
// support when the spine has none, 5 a profile that cannot be positioned,
// 4 other missing inputs, 9, 10 and 12 from the segments, 8 from the order
// check, 6 a surface folded by a profile wider than the spine's tightest
// bend, 1 no surface made; warningCode 6 weak direction along the spine,
// 2 profile plane far from the profile, 3 and 4 trimming at the guides
// failed or did not happen, 5 incomplete segment or a result farther from
// the sweep than the tolerance, 1 reach above six spine radii (a later
// warning overwrites an earlier one).
#include "operators/profile/HevKrProfileTopOperator320.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrFile.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrExtractCurve.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/surfaces/HevKrExtractNurbsCurve.h"
#include "operators/surfaces/HevKrProfileContactInfo.h"
#include "operators/surfaces/HevKrProfileGuideTable.h"
#include "operators/surfaces/HevKrProfileSegment.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Points closer than this are the same point.
constexpr double kRunPointTolerance = 0.001;
// At most this many segment passes: the second one without trimming.
constexpr int kRunMaxPasses = 2;
// The share of the approximation tolerance that the fit of a spine or a
// profile may take where its curves cannot be kept as they are; the surface
// fit gets what they leave.
constexpr double kRunInputShare = 0.5;

// One origin type 1 and the other 2: the end profile runs the other way.
bool RunOriginTypesCross(int a, int b) { return (a == 1 && b == 2) || (a == 2 && b == 1); }

Krx3DPoint RunPointAt(const KrxNurbsMonoForm& curve, double t) {
    double p[3];
    curve.EvaluateFormRaw(t, false, 0, p);
    return Krx3DPoint(p);
}

// The frame of a profile plane: its normal, X axis and Y axis as columns.
Krx3x3Matrix RunPlaneFrame(const KrxMatPlane& plane) {
    Krx3DVector x, y, n;
    plane.GetAxes(x, y);
    plane.GetNormal(n);
    Krx3x3Matrix frame;
    frame.SetColumns(n, x, y);
    return frame;
}

Krx3DPoint RunPlaneOrigin(const KrxMatPlane& plane) {
    Krx3DPoint o;
    plane.GetOrigin(o);
    return o;
}

// Whether a swept surface folds over itself: somewhere a point farther from
// the spine than the spine's smallest radius of curvature moves backwards
// along the spine as the sweep goes on (the sections on the inner side of a
// bend tighter than the profile is wide cross each other). The surface's U
// runs along the spine's parameter. Surfaces whose control points all lie
// well within that radius of the spine cannot fold and are passed at once.
bool RunSurfaceFolds(const KrxNurbsDiPar& surface, const KrxNurbsMonoForm& spine, double minRadius) {
    const KrxKnotVector& knotsU = surface.GetKnotVectorU();
    const int nu = surface.GetNumberOfControlPointsU(), nv = surface.GetNumberOfControlPointsV();
    const double s0 = spine.GetStartParameter(), s1 = spine.GetEndParameter();
    auto spinePoint = [&](double u, double* p, double* d) {
        spine.EvaluateFormsRaw(std::min(s1, std::max(s0, u)), false, p, d);
    };
    // The spine's length along one span of U bounds how far the spine moves
    // under one column of control points.
    double widest = 0.0;
    for (int i = 0; i < nu; ++i) {
        double c[3], d[3];
        spinePoint(knotsU.GetGrevilleAbscissa(i), c, d);
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint q;
            surface.GetControlPoint(i, j, q);
            widest = std::max(widest, q.DistanceTo(Krx3DPoint(c)));
        }
    }
    if (widest < 0.9 * minRadius) return false;
    std::vector<double> us, vs;
    knotsU.GetSampleParameters(us, 3, true, 0, 0);
    surface.GetKnotVectorV().GetSampleParameters(vs, 2, true, 0, 0);
    for (double u : us) {
        double c[3], d[3];
        spinePoint(u, c, d);
        const Krx3DVector along(d[0], d[1], d[2]);
        for (double v : vs) {
            const double uv[2] = {u, v};
            double S[3], Su[3], Sv[3];
            surface.EvaluateRaw(uv, false, false, S, Su, Sv);
            if (Krx3DPoint(S).DistanceTo(Krx3DPoint(c)) < minRadius) continue;
            if (Krx3DVector(Su[0], Su[1], Su[2]).Dot(along) <= 0.0) return true;
        }
    }
    return false;
}

// Whether the guide runs on the spine from end to end: its ends on the
// spine's ends and every point of it, at eight places a span (at least 32),
// within the point tolerance of the spine. A guide that only starts and
// ends where the spine does, and leaves it between, is a guide of its own.
bool RunGuideOnSpine(const KrxNurbsMonoForm& spine, const KrxNurbsMonoForm& guide) {
    Krx3DPoint a0, a1, b0, b1;
    spine.GetEndControlPoints(a0, a1);
    guide.GetEndControlPoints(b0, b1);
    if (!(a0.DistanceTo(b0) < kRunPointTolerance && a1.DistanceTo(b1) < kRunPointTolerance)) return false;
    KrxNurbsMonoForm onto(spine);
    KrxNormalProjOnCrv projector(&onto);
    const double g0 = guide.GetStartParameter(), g1 = guide.GetEndParameter();
    const int places = std::max(32, 8 * (guide.GetKnotVectorConst().GetNumberOfKnots() - 1));
    double t = spine.GetStartParameter();
    for (int i = 1; i < places; ++i) {
        const Krx3DPoint p = RunPointAt(guide, g0 + (g1 - g0) * i / places);
        if (!projector.ProjectPoint(p, t)) return false;
        if (!(RunPointAt(onto, t).DistanceTo(p) < kRunPointTolerance)) return false;
    }
    return true;
}

// The curves of a guide's edges, in the order the body lists them.
std::vector<HevKrRefPtr<HevKrCurve>> RunEdgeCurves(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<HevKrRefPtr<HevKrCurve>> curves;
    HevKrRefPtr<HevKrTopBody> body(object);
    if (!body) return curves;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        if (curve) curves.push_back(curve);
    }
    return curves;
}

// One curve of a body through a fresh extractor; false when none is made.
// Edge curves the sweep can take as they stand are kept exactly (rational
// ones only when asked): a fit of them would take its share of the
// tolerance that the swept surface must keep. The largest distance of the
// fitted edges from their input goes to `deviation` (0 when all were kept).
bool RunExtractOne(HevKrConfig* config, HevKrTopBody* body, bool reversed, HevKrBaseUnknown* support,
                   double tolerance, double smoothing, int order, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                   HevKrRefPtr<KrxNurbsPCurve>* onSupport, std::vector<double>* breaks, std::vector<int>* orders,
                   bool keepRational = false, double* deviation = nullptr) {
    curve.Reset();
    if (onSupport != nullptr) onSupport->Reset();
    if (deviation != nullptr) *deviation = 0.0;
    if (body == nullptr) return false;
    HevKrExtractCurve extractor(config);
    if (HevKrExtractNurbsCurve* implementation = extractor.GetImplementation()) {
        implementation->SetKeepExactCurves(true, keepRational);
    }
    extractor.SetInput(body, reversed ? 1 : 0);
    if (support != nullptr) extractor.SetSupport(support);
    extractor.SetWithPCurve(support != nullptr && onSupport != nullptr);
    extractor.SetFitSettings(tolerance, smoothing, 0, 0);
    extractor.SetOrder(order);
    if (!extractor.ExecuteAt(0)) return false;
    extractor.GetCurve(curve);
    if (onSupport != nullptr) extractor.GetPCurve(*onSupport);
    if (breaks != nullptr) extractor.GetJoinParameters(*breaks);
    if (orders != nullptr) extractor.GetOrders(*orders);
    if (deviation != nullptr) *deviation = std::max(0.0, extractor.GetDeviation());
    return static_cast<bool>(curve);
}

// A curve whose control points all lie within the point tolerance of its
// first one: no length to sweep along or to sweep.
bool RunIsDegenerate(const KrxNurbsMonoForm& curve) {
    const int n = curve.GetNumberOfControlPoints();
    if (n < 2) return true;
    Krx3DPoint first;
    curve.GetControlPoint(0, 0, first);
    for (int i = 1; i < n; ++i) {
        Krx3DPoint q;
        curve.GetControlPoint(0, i, q);
        if (q.DistanceTo(first) >= kRunPointTolerance) return false;
    }
    return true;
}

bool RunSameKnots(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    const KrxKnotVector& ka = a.GetKnotVectorConst();
    const KrxKnotVector& kb = b.GetKnotVectorConst();
    if (ka.GetOrder() != kb.GetOrder() || ka.GetNumberOfKnots() != kb.GetNumberOfKnots()) return false;
    for (int i = 0; i < ka.GetNumberOfKnots(); ++i) {
        if (std::fabs(ka.GetKnot(i) - kb.GetKnot(i)) > 1e-10 || ka.GetMultiplicity(i) != kb.GetMultiplicity(i)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void HevKrProfileTopOperator320::Run(HevKrRefPtr<HevKrTopObject>& result) {
    result.Reset();
    // 1. A run starts from nothing but the warning of an earlier run.
    errorCode = 0;
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    if (display != nullptr) display->Clear(true, true);
    contactRecords.clear();
    deviation = 0.0;
    normalDeviation = 0.0;
    contactAtProfileEnd = false;
    endProfileReversed = false;
    auto fail = [this](int code) {
        if (errorCode == 0) errorCode = code;
    };
    auto finish = [display]() {
        if (display != nullptr) display->NotifyModified();
    };

    // 2. Nothing to sweep.
    if (!spine || !profile) {
        finish();
        return;
    }

    // 3. The developer trace (off unless asked for).
    dumpFile.Reset();
    if (testOutput) {
        dumpFile = HevKrMakeRef<HevKrFile>("ProfileTest.txt", false, false, false);
        if (dumpFile->IsOpen()) {
            dumpFile->WriteLine("ProfileTest");
        } else {
            dumpFile.Reset();
        }
    }

    // 4. The spine, on its support when the frame takes its W axis from it.
    const bool frameNeedsSupport = planeWType == 4 && planeWStrongness != 0;
    const int spineOrder = orderTypeSpine != 0 ? 4 : orderSpine;
    std::vector<double> breakParameters;
    double spineError = 0.0, profileError = 0.0;
    {
        HevKrRefPtr<HevKrTopBody> spineBody(spine);
        HevKrRefPtr<KrxNurbsPCurve> onSupport;
        RunExtractOne(config.Get(), spineBody.Get(), false, frameNeedsSupport ? spineSupport.Get() : nullptr,
                      kRunInputShare * approxTolerance, smoothingFactor, spineOrder, spineCurve, &onSupport,
                      &breakParameters, nullptr, allowRational, &spineError);
        spinePCurve = frameNeedsSupport ? onSupport : HevKrRefPtr<KrxNurbsPCurve>();
        // A spine of no length (all its control points in one spot) gives
        // no frame to sweep along: it counts as missing.
        if (spineCurve && RunIsDegenerate(*spineCurve)) {
            spineCurve.Reset();
            spinePCurve.Reset();
        }
    }

    // 5. The profiles; two profiles must have matching edge chains.
    const int profileOrder = orderTypeProfile != 0 ? 4 : orderProfile;
    HevKrRefPtr<HevKrTopBody> profileBody(profile);
    HevKrRefPtr<HevKrTopBody> endBody(profileEnd);
    bool mismatch = false;
    if (endBody) {
        if ((rerunRequested || positioning) && RunOriginTypesCross(originType, originTypeEnd)) {
            endProfileReversed = true;
        }
        HevKrExtractCurve check(config.Get());
        check.SetInput(profileBody.Get(), 0);
        check.AddInput(endBody.Get(), endProfileReversed ? 1 : 0);
        check.SetFitSettings(approxTolerance, smoothingFactor, 0, 0);
        check.SetOrder(profileOrder);
        mismatch = !check.ExecuteAll();
    }

    // 6. The profile curves.
    profileCurve.Reset();
    profileEndCurve.Reset();
    std::vector<int> profileOrders;
    HevKrRefPtr<KrxNurbsMonoForm> c1, c2;
    if (!mismatch && couplings.empty()) {
        double endError = 0.0;
        RunExtractOne(config.Get(), profileBody.Get(), false, nullptr, kRunInputShare * approxTolerance,
                      smoothingFactor, profileOrder, profileCurve, nullptr, nullptr, &profileOrders, false,
                      &profileError);
        if (endBody) {
            RunExtractOne(config.Get(), endBody.Get(), endProfileReversed, nullptr, kRunInputShare * approxTolerance,
                          smoothingFactor, profileOrder, profileEndCurve, nullptr, nullptr, nullptr, false, &endError);
        }
        profileError = std::max(profileError, endError);
        // A profile of one point sweeps nothing.
        if (profileCurve && RunIsDegenerate(*profileCurve)) profileCurve.Reset();
        if (profileEndCurve && RunIsDegenerate(*profileEndCurve)) profileEndCurve.Reset();
        c1 = profileCurve;
        c2 = profileEndCurve;
    }

    // 7. Two profiles of different knots are made compatible along their
    // couplings (the corners of both when none were given).
    const bool coupled = endBody && !mismatch &&
                         (!couplings.empty() || (c1 && c2 && !RunSameKnots(*c1, *c2)));
    if (coupled) {
        double endError = 0.0;
        RunExtractOne(config.Get(), profileBody.Get(), false, nullptr, kRunInputShare * approxTolerance,
                      smoothingFactor, profileOrder, profileCurve, nullptr, nullptr, nullptr, false, &profileError);
        RunExtractOne(config.Get(), endBody.Get(), endProfileReversed, nullptr, kRunInputShare * approxTolerance,
                      smoothingFactor, profileOrder, profileEndCurve, nullptr, nullptr, nullptr, false, &endError);
        profileError = std::max(profileError, endError);
        if (profileCurve && RunIsDegenerate(*profileCurve)) profileCurve.Reset();
        if (profileEndCurve && RunIsDegenerate(*profileEndCurve)) profileEndCurve.Reset();
        if (couplings.empty()) ComputeAutoCoupling(0.0, 0, couplings);
        c1.Reset();
        c2.Reset();
        HevKrExtractNurbsCurve140 splitter(config.Get());
        if (!profileCurve || !profileEndCurve ||
            !splitter.SplitAtCouplings(profileCurve, profileEndCurve, couplings, c1, c2) || !c1 || !c2) {
            mismatch = true;
            c1.Reset();
            c2.Reset();
        } else {
            const int spans = c1->GetKnotVectorConst().GetNumberOfKnots() - 1;
            profileOrders.assign(static_cast<size_t>(std::max(spans, 1)), c1->GetOrder());
        }
    }

    // 8. Shared corners, closed-profile alignment, reach.
    std::vector<int> sharedBreaks;
    if (c1 && c2) {
        FindSharedTangentBreaks(c1.Get(), c2.Get(), sharedBreaks);
        AlignClosedProfiles(c1, c2);
    }
    double reach = 0.0, minRadius = 1e30;
    ComputeProfileReach(c1.Get(), c2.Get(), reach, minRadius);

    // 9. The guides.
    Forms guideEdgeForms, guide2EdgeForms;
    PrepareGuides(guideEdgeForms, guide2EdgeForms);
    if (!c2 && scalingType == 4) fail(11);

    // 10. and 11. Everything a sweep needs.
    const bool positionable = positioning || !spineCurve || c1;
    if (!(spineCurve && c1 && !mismatch && positionable && errorCode == 0)) {
        if (mismatch) {
            fail(7);
        } else if (positionable) {
            fail(frameNeedsSupport && !spinePCurve ? 3 : 4);
        } else {
            fail(5);
        }
        finish();
        return;
    }

    // 12. A weak direction along the spine leaves the frame undetermined.
    if (!WeakDirectionClearOfSpine()) warningCode = 6;

    // 13. The spine: short spans removed, closedness, smoothing.
    RemoveShortSpineSpans(breakParameters);
    {
        const int n = spineCurve->GetNumberOfControlPoints();
        Krx3DPoint first, last;
        spineCurve->GetControlPoint(0, 0, first);
        spineCurve->GetControlPoint(0, n - 1, last);
        spineClosed = first.DistanceTo(last) < kRunPointTolerance;
    }
    SmoothSpine(breakParameters);
    KrxKnotVector spineKnots = spineCurve->GetKnotVectorConst();
    if (spinePCurve) {
        if (KrxNurbsDiPar* strip = spinePCurve->GetSurfacePtr()) spineKnots = strip->GetKnotVectorU();
    }

    // 14. The characteristic points of the start profile.
    Krx3DPoint p0, p1, p2;
    int startTypeUsed = originType;
    ComputeProfileCharacteristicPoints(true, p0, p1, p2, false, startTypeUsed);

    // 15. Without positioning the planes follow the profiles; an end profile
    // that runs the other way asks for a second run.
    if (!positioning && snapMerge && !rerunRequested) {
        KrxMatPlane startFrame, endFrame;
        ComputeDefaultPlanes(startPlane, endPlane, startFrame, endFrame, originType, originTypeEnd, true);
        if (profileEnd) {
            endProfileReversed = false;
            if (RunOriginTypesCross(originType, originTypeEnd)) {
                endProfileReversed = true;
                rerunRequested = true;
                finish();
                return;
            }
        }
    }

    // 16. The plane origins, and the planes the profiles propose.
    rerunRequested = false;
    UpdatePlaneOrigins(endProfileReversed);
    Krx3DPoint o0 = RunPlaneOrigin(startPlane);
    KrxMatPlane proposedStart, proposedEnd, proposedStartFrame, proposedEndFrame;
    // Only the plane check of positioned profiles reads the proposal (and
    // without positioning the planes were just proposed above).
    if (positioning) {
        int startType = 0, endType = 0;
        ComputeDefaultPlanes(proposedStart, proposedEnd, proposedStartFrame, proposedEndFrame, startType, endType,
                             true);
    }

    // 17. A profile plane far from its profile.
    if (positioning) {
        const double h = 0.5 * std::max(p1.DistanceTo(p0), p2.DistanceTo(p0));
        if (proposedStart.DistanceTo(o0) > h) warningCode = 2;
        if (c2 && proposedEnd.DistanceTo(RunPlaneOrigin(endPlane)) > h) warningCode = 2;
    }

    // 18. The start and end frames of the profiles.
    Krx3x3Matrix f0 = RunPlaneFrame(startPlane);
    double startSpineParameter = spineCurve->GetStartParameter();
    if (!positioning) {
        // Without positioning the first characteristic point is already the
        // spine point nearest to the start profile: only its parameter is
        // missing.
        o0 = p0;
        KrxNormalProjOnCrv projector(spineCurve.Get());
        double t = spineCurve->GetStartParameter();
        if (projector.ProjectPoint(p0, t)) startSpineParameter = t;
    }
    Krx3DPoint o1 = RunPlaneOrigin(endPlane);
    Krx3x3Matrix f1 = RunPlaneFrame(endPlane);

    // 19. Whether the start origin lies on the start profile.
    originOnProfile = false;
    {
        KrxNormalProjOnCrv projector(c1.Get());
        projector.SetPoint(o0);
        double t = c1->GetStartParameter();
        if (projector.Project(t) && RunPointAt(*c1, t).DistanceTo(o0) < kRunPointTolerance) {
            originOnProfile = true;
            profileParameterAtOrigin = t;
        }
    }

    // 20. The frames turned by the start rotation (the change along the
    // spine is the moving frame's rotation law).
    {
        KrxMatPlane plane;
        Krx3DVector strong, weak;
        if (positioning) {
            TurnFrameByRotation(true, f0, false);
        } else {
            ComputeSpineFrame(startSpineParameter, plane, f0, strong, weak);
            TurnFrameByRotation(true, f0, false);
            double endSpineParameter = startSpineParameter;
            if (c2) {
                Krx3DPoint onSpine;
                int contact = 0;
                if (LocateProfileOnSpine(c2.Get(), onSpine, endSpineParameter, contact)) o1 = onSpine;
            }
            ComputeSpineFrame(endSpineParameter, plane, f1, strong, weak);
        }
        TurnFrameByRotation(false, f1, true);
    }

    // 21. The profile families.
    HevKrRefPtr<KrxNurbsProfile> familyA, familyB;
    BuildProfileFamily(c1.Get(), c2.Get(), o0, o1, p0, p1, p2, spineKnots, f0, f1, familyA, familyB);
    if (!familyA) {
        fail(5);
        finish();
        return;
    }

    // 22. A guide that is the spine itself holds nothing. Its contact with
    // a station is the spine's point, where the profile sits by its frame
    // already; where the profile's contact point lies off the spine (a
    // pipe about it), holding that point on the guide would drag the whole
    // profile onto the spine, and a continuity at the guide's support has
    // no contact to act on.
    if (guide2ContactKind == 0 &&
        (spine == guide || (guideCurve && RunGuideOnSpine(*spineCurve, *guideCurve)))) {
        const Krx3DPoint contact =
            RunPointAt(*c1, originType == 2 ? c1->GetEndParameter() : c1->GetStartParameter());
        if (guideContinuity == 0 || !(contact.DistanceTo(o0) < kRunPointTolerance)) guideContactKind = 0;
    }

    // 23. The snap set-up by the guide table.
    HevKrRefPtr<HevKrProfileGuideTable> table;
    HevKrProfileGuideTable::GetInstance(table);
    int twoProfiles = familyB ? 1 : 0;
    int entry = HevKrProfileGuideTable::IndexOf(guideContactKind, guide2ContactKind, twoProfiles);
    const bool tableAllows = table && table->SnapAt(entry);
    if (!tableAllows && twoProfiles == 1) {
        twoProfiles = 0;
        familyB.Reset();
        entry = HevKrProfileGuideTable::IndexOf(guideContactKind, guide2ContactKind, 0);
    }
    const bool snapEntry = table && table->SnapAt(entry);
    // The combined family borrows its two children: keep them alive.
    const HevKrRefPtr<KrxNurbsProfile> singleA = familyA;
    if (familyB) familyA = HevKrMakeRef<KrxNurbsProfile>(singleA.Get(), familyB.Get(), true);
    HevKrRefPtr<KrxSnapProfile> snap = HevKrMakeRef<KrxSnapProfile>();
    snap->SetProfile(familyA.Get());
    if (guideCurve && guideContactKind == 1) {
        snap->SetCurveGuideG(guideCurve.Get());
    } else if (guidePCurve && guideContactKind == 2) {
        snap->SetPCurveGuideG(guidePCurve.Get());
    }
    if (guide2Curve && guide2ContactKind == 1) {
        snap->SetCurveGuideH(guide2Curve.Get());
    } else if (guide2PCurve && guide2ContactKind == 2) {
        snap->SetPCurveGuideH(guide2PCurve.Get());
    }
    double guideParameter = c1->GetStartParameter();
    double guide2Parameter = c1->GetEndParameter();
    if (originType == 2) {
        std::swap(guideParameter, guide2Parameter);
        contactAtProfileEnd = true;
    }
    snap->SetSnapParameters(snapEntry, table && table->StartSlidesAt(entry), guideParameter,
                            table && table->EndSlidesAt(entry), guide2Parameter);
    snapSuccess = snapEntry;
    snapRotate = table && table->RotationAt(entry);
    snapTranslate = table && table->TranslationAt(entry) > 0;
    snapWithTwoProfiles = static_cast<bool>(familyB);

    // 24. The segment passes: at most two, the second without trimming. The
    // surfaces are fitted within what the fits of the spine and the profiles
    // left of the tolerance.
    const double surfaceTolerance =
        std::max(approxTolerance - profileError - spineError, kRunInputShare * approxTolerance);
    const std::vector<HevKrRefPtr<HevKrCurve>> guideEdges = RunEdgeCurves(guide);
    const std::vector<HevKrRefPtr<HevKrCurve>> guide2Edges = RunEdgeCurves(guide2);
    const HevKrRefPtr<HevKrTopBody> guideSupportBody(guideSupport);
    const HevKrRefPtr<HevKrTopBody> guide2SupportBody(guide2Support);
    const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> referenceCurves =
        scaledProfile ? std::vector<HevKrRefPtr<KrxNurbsMonoForm>>{scaledProfile}
                      : std::vector<HevKrRefPtr<KrxNurbsMonoForm>>{};
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    double lastDeviation = 0.0;
    segmentsDone = false;
    for (int pass = 0; pass < kRunMaxPasses && !segmentsDone; ++pass) {
        surfaces.clear();
        surfaces.reserve(30);
        HevKrRefPtr<KrxNurbsMonoForm> currentSpine;
        HevKrRefPtr<KrxNurbsPCurve> currentOnStrip = spinePCurve;
        if (!spinePCurve) currentSpine = HevKrMakeRef<KrxNurbsMonoForm>(*spineCurve);
        bool firstSegment = true;
        HevKrRefPtr<HevKrProfileSegment> segment = HevKrMakeRef<HevKrProfileSegment>(
            config, snap.Get(), surfaceTolerance, approxDerivatives, runToTolerance, forceBezier);
        segment->SetGuideFaces(guideContactKind, guideSupportBody, guideSupportFaces, guide2ContactKind,
                               guide2SupportBody, guide2SupportFaces, trimProfile);
        segment->SetTangentCorrection(segmentTangentCorrect);

        const int lastKnot = spineKnots.GetNumberOfKnots() - 1;
        double a = spineKnots.GetKnot(0);
        bool allSolved = true;
        bool stopped = false;
        for (int i = 1; i <= lastKnot && !stopped; ++i) {
            if (i < lastKnot && spineKnots.GetMultiplicity(i) <= spineKnots.GetOrder() - 3) continue;
            const double b = spineKnots.GetKnot(i);
            HevKrRefPtr<KrxNurbsMonoForm> rest;
            HevKrRefPtr<KrxNurbsPCurve> restOnStrip;
            if (i < lastKnot) SplitSpine(b, currentSpine, currentOnStrip, rest, restOnStrip);

            HevKrRefPtr<KrxMovingFrame> frame;
            bool solved = false;
            if (CreateMovingFrame(currentSpine.Get(), currentOnStrip.Get(), frame) && frame) {
                BuildTwistLaw(spineKnots, *frame);
                segment->SetSpine(currentSpine, currentOnStrip, c1, endProfileInStartFrame, referenceCurves,
                                  sharedBreaks);
                segment->SetInterval(a, b);
                segment->SetFrame(frame, p0, f0, twoProfiles != 0, contactAtProfileEnd);
                // The segment combines the two families itself: it gets the
                // single ones.
                segment->SetProfiles(singleA, familyB);
                segment->SetGuideCurves(guideCurve, guide2Curve, guidePCurve, guide2PCurve, guideEdges, guide2Edges,
                                        guideContinuity, guide2Continuity);
                segment->SetDump(firstSegment && testOutput, dumpFile);
                const double startAngle =
                    firstSegment && guideContactKind != 2 && positioning ? ComputeGuideRotation(c1.Get(), o0, f0)
                                                                          : 0.0;
                if (warningCode == 5) {
                    // A segment after an incomplete one cannot start from it.
                    fail(10);
                } else {
                    solved = segment->Solve(firstSegment, startAngle);
                    CheckOrderForContinuity(c1.Get(), segment->GetStartConditionCount(), segment->GetEndConditionCount(),
                                            profileOrders);
                    if (segment->GetWarning() == 5) warningCode = 5;
                    if (solved) {
                        std::vector<HevKrRefPtr<HevKrProfileContactInfo>> records;
                        segment->GetContactInfos(records);
                        contactRecords.assign(records.begin(), records.end());
                    } else {
                        fail(segment->GetStatus() != 0 ? segment->GetStatus() : 1);
                        if (segment->GetStatus() == 12 && currentSpine) {
                            contactLostPoint = RunPointAt(*currentSpine, segment->GetContactLostAt());
                        }
                        if (currentSpine) currentSpine->DisplayTmp(1, 0, 0, 0, false, false, 0, false);
                    }
                }
            }

            segmentsDone = true;
            HevKrRefPtr<KrxNurbsDiPar> surface;
            segment->GetResult(surface);
            allSolved = allSolved && solved;
            if (surface && allSolved) {
                if (segment->HasTrimmingFailed()) {
                    if (trimPossible) warningCode = 3;
                    segmentsDone = false;
                    trimProfile = false;
                } else {
                    double distance = 0.0, angle = 0.0;
                    ComputeGuideDeviation(segment->GetSectionsCut(), segment->GetSectionReversed(), *surface,
                                          distance, angle);
                    deviation = std::max(deviation, distance);
                    normalDeviation = std::max(normalDeviation, angle);
                    if (trimProfile && !segment->GetSectionsCut()) {
                        segmentsDone = false;
                        trimProfile = false;
                        if (trimPossible) warningCode = 4;
                    }
                }
                surfaces.push_back(surface);
                if (firstSegment) {
                    testOutput = false;
                    firstSegment = false;
                }
                reach = std::max(reach, segment->GetReach());
            } else {
                stopped = true;
            }
            a = b;
            currentSpine = rest;
            currentOnStrip = restOnStrip;
        }
        lastDeviation = segment->GetMaxDeviation();
    }

    // 25. and 26. Deviation and reach. A profile wider than the spine's
    // tightest bend folds the swept surface there: refused, nothing made.
    deviation = std::max(deviation, lastDeviation);
    // The segments measured their surfaces against the sweep of the fitted
    // spine and profiles; the designer's curves lie up to the fits' own
    // distances from those, so the figure against the curves as given
    // holds them too.
    if (!surfaces.empty()) deviation += profileError + spineError;
    if (reach > 6.0 * minRadius) warningCode = 1;
    // A result that stays farther from the sweep than the tolerance (its
    // fit refined as far as it goes) is incomplete, not a success: the
    // designer sees the warning together with the deviation. Guides on
    // supports bend the sections to meet the supports as asked, away from
    // the plain sweep.
    if (!surfaces.empty() && errorCode == 0 && guideContactKind <= 1 && guide2ContactKind <= 1 &&
        deviation > approxTolerance) {
        warningCode = 5;
    }
    // A guide contact that left its support part way gives no result either:
    // the surfaces before it would cover only part of the spine.
    if (errorCode == 12) surfaces.clear();
    if (minRadius < 1e30) {
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            if (s && RunSurfaceFolds(*s, *spineCurve, minRadius)) {
                surfaces.clear();
                fail(6);
                break;
            }
        }
    }

    // 27. The joints of the segment surfaces made tangent-continuous.
    const bool singleSpan = c1->GetKnotVectorConst().GetNumberOfKnots() == 2 && segmentBoundaryNormalAdjust;
    if (surfaces.size() >= 2 || (!surfaces.empty() && spineClosed)) {
        HevKrRefPtr<KrxNDiParsC0ToG1> improver;
        CreateNDiParsC0ToG1(improver, config, normalTolerance, initialAngleTolerance, 4);
        if (improver) {
            // Every joint is flagged for tangency: the smoothing's flag 0
            // would only close the gaps, and the segment fits leave their
            // ends free, so consecutive segments would keep a kink of up to
            // a degree where the spine runs on tangentially. The single-span
            // case only switches to the smoothing of joined groups.
            std::vector<int> flags(surfaces.size(), 1);
            std::vector<KrxNurbsDiPar*> pointers;
            for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) pointers.push_back(s.Get());
            improver->Run(singleSpan ? 2 : 1, spineClosed, flags, pointers);
        }
    }

    // 28. and 29. The result body.
    if (!surfaces.empty()) {
        HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(spine.Get());
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        if (factory) {
            for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
                HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(config.Get(), s, 1);
                if (body) bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
            }
        }
        if (bodies.size() == 1) {
            result = bodies[0];
        } else if (bodies.size() > 1) {
            HevKrTopAssembleOperator assemble(bodies, journal.Get());
            assemble.Execute();
            int pieces = 0;
            assemble.GetResultInfo(result, pieces);
        }
    }
    if (!result) {
        deviation = std::max(deviation, 0.0);
        fail(1);
    }

    // 30.
    finish();
}
