#include "operators/profile/HevKrProfileTopOperator320.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/queries/KrxLengthOp.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "operators/base/HevKrExtractCurve.h"
#include "operators/surfaces/HevKrProfileGuideTable.h"
#include "operators/surfaces/HevKrExtractNurbsCurve.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"

namespace {

// Lengths and distances below this count as zero for the profile curves.
constexpr double kProfileOpLengthTolerance = 0.001;

Krx3DPoint ProfileOpPointAt(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.EvaluateFormsRaw(t, true, p);
    return Krx3DPoint(p);
}

HevKrTopBody* ProfileOpBodyOf(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// One extraction of the object with the settings the caller gave the
// extractor; the curve (and its curve on the support) or nothing.
bool ProfileOpExtract(HevKrExtractCurve& extractor, HevKrTopBody* body, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                      HevKrRefPtr<KrxNurbsPCurve>* onSupport) {
    curve.Reset();
    if (onSupport != nullptr) onSupport->Reset();
    if (body == nullptr) return false;
    extractor.SetInput(body, 0);
    if (!extractor.ExecuteAt(0)) return false;
    HevKrRefPtr<KrxNurbsMonoForm> c;
    extractor.GetCurve(c);
    if (!c || c->GetNumberOfControlPoints() < 2) return false;
    curve = HevKrMakeRef<KrxNurbsMonoForm>(*c);
    if (onSupport != nullptr) extractor.GetPCurve(*onSupport);
    return true;
}

// The kernel curves of the edges of the last extraction, in chain order.
void ProfileOpEdgeCurves(const HevKrExtractCurve& extractor, HevKrProfileTopOperator320::Forms& out) {
    out.clear();
    const HevKrExtractNurbsCurve* impl = extractor.GetImplementation();
    if (impl == nullptr) return;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    impl->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        if (curve && curve->GetKernelCurve(kernel, true, 0, 0, kProfileOpLengthTolerance) && kernel) {
            out.push_back(HevKrMakeRef<KrxNurbsMonoForm>(*kernel));
        }
    }
}

// The faces of a support: a face stands for itself, a body for its faces.
void ProfileOpSupportFaces(const HevKrRefPtr<HevKrTopObject>& support, HevKrProfileTopOperator320::Faces& out) {
    out.clear();
    if (!support) return;
    if (HevKrTopFace* face = dynamic_cast<HevKrTopFace*>(support.Get())) {
        out.emplace_back(face);
        return;
    }
    if (HevKrTopBody* body = ProfileOpBodyOf(support)) body->GetFaces(out);
}

// Guides are fitted to this order unless they can be kept as they are.
constexpr int kProfileOpGuideOrder = 6;

// The order at which a guide's edge curves can be taken over exactly: all
// of them polynomial, of at most the guide fit's order and curvature
// continuous inside (the snap follows the guide's second derivative), raised
// to at least cubic. 0 when some edge needs the fit, or when all of them are
// single spans (which the extraction keeps at their own order).
int ProfileOpKeptGuideOrder(HevKrTopBody* body) {
    if (body == nullptr) return 0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    int order = 4;
    bool multiSpan = false;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<HevKrCurve> curve;
        if (edge) edge->GetCurve(curve);
        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        if (!curve || !curve->GetKernelCurve(kernel, true, 0, 0, kProfileOpLengthTolerance) || !kernel ||
            kernel->IsRational() || kernel->GetOrder() > kProfileOpGuideOrder) {
            return 0;
        }
        const KrxKnotVector& knots = kernel->GetKnotVectorConst();
        for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
            if (knots.GetMultiplicity(i) > knots.GetOrder() - 3) return 0;
        }
        order = std::max(order, kernel->GetOrder());
        multiSpan = multiSpan || knots.GetNumberOfKnots() > 2;
    }
    // Single spans the extraction keeps at their own order anyway.
    return multiSpan ? order : 0;
}

// A guide that is already a smooth polynomial curve of an order the sweep
// takes is kept exactly: a refit would spend time and a share of the
// tolerance for a curve no better than the input (and raising it to the fit
// order would triple its knots). Other guides are fitted at the fit order.
void ProfileOpSetGuideOrder(HevKrExtractCurve& extractor, HevKrTopBody* body) {
    const int kept = ProfileOpKeptGuideOrder(body);
    if (HevKrExtractNurbsCurve* implementation = extractor.GetImplementation()) {
        implementation->SetKeepExactCurves(kept != 0, false);
    }
    extractor.SetOrder(kept != 0 ? kept : kProfileOpGuideOrder);
}

bool ProfileOpOriginTypesSwapped(int a, int b) { return (a == 1 && b == 2) || (a == 2 && b == 1); }

// Distinct interior knots whose multiplicity reaches order - 1 (corners of
// the curve), as parameters.
std::vector<double> ProfileOpCornerKnots(const KrxNurbsMonoForm& curve) {
    std::vector<double> corners;
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    const int order = knots.GetOrder();
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        if (knots.GetMultiplicity(i) >= order - 1) corners.push_back(knots.GetKnot(i));
    }
    return corners;
}

}  // namespace

HevKrProfileTopOperator320::HevKrProfileTopOperator320() = default;

HevKrProfileTopOperator320::~HevKrProfileTopOperator320() = default;

void HevKrProfileTopOperator320::GetPlaneDirections(Krx3DVector& strongStart, Krx3DVector& weakStart,
                                                    Krx3DVector& strongEnd, Krx3DVector& weakEnd) {
    strongStart = strongDirStart;
    weakStart = weakDirStart;
    strongEnd = strongDirEnd;
    weakEnd = weakDirEnd;
}

void HevKrProfileTopOperator320::GetOriginTypes(int& startType, int& endType) {
    const auto typeOf = [](const KrxNurbsMonoForm* curve, const KrxMatPlane& plane, int& type) {
        if (curve == nullptr) return;
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        if (ProfileOpPointAt(*curve, curve->GetStartParameter()).DistanceTo(origin) <= kProfileOpLengthTolerance) {
            type = 1;
        } else if (ProfileOpPointAt(*curve, curve->GetEndParameter()).DistanceTo(origin) <=
                   kProfileOpLengthTolerance) {
            type = 2;
        }
    };
    typeOf(profileCurve.Get(), startPlane, startType);
    typeOf(profileEndCurve.Get(), endPlane, endType);
}

void HevKrProfileTopOperator320::ExtractCurves(bool profiles, bool guides) {
    if (!profiles && guides) {
        Forms first, second;
        PrepareGuides(first, second);
        return;
    }
    HevKrExtractCurve extractor(config.Get());
    extractor.SetFitSettings(0.1, smoothingFactor, parameterCorrection, 0);
    if (profiles) {
        extractor.SetOrder(orderTypeProfile != 0 ? 4 : orderProfile);
        ProfileOpExtract(extractor, ProfileOpBodyOf(profile), profileCurve, nullptr);
        if (profileEnd) {
            extractor.Reset();
            if (ProfileOpExtract(extractor, ProfileOpBodyOf(profileEnd), profileEndCurve, nullptr) &&
                ProfileOpOriginTypesSwapped(originType, originTypeEnd)) {
                profileEndCurve->Reverse();
            }
        } else {
            endPlane = startPlane;
            originTypeEnd = 0;
            profileEndCurve.Reset();
        }
        if (guides) {
            Forms first, second;
            PrepareGuides(first, second);
        }
        return;
    }
    // The spine, always with its curve on the support.
    extractor.SetOrder(orderTypeSpine != 0 ? 4 : orderSpine);
    extractor.SetWithPCurve(true);
    if (spineSupport) extractor.SetSupport(spineSupport.Get());
    ProfileOpExtract(extractor, ProfileOpBodyOf(spine), spineCurve, &spinePCurve);
}

void HevKrProfileTopOperator320::PrepareGuides(Forms& guideEdgeCurves, Forms& guide2EdgeCurves) {
    guideEdgeCurves.clear();
    guide2EdgeCurves.clear();
    guideCurve.Reset();
    guidePCurve.Reset();
    guide2Curve.Reset();
    guide2PCurve.Reset();
    guideSupportFaces.clear();
    guide2SupportFaces.clear();
    if (guide || guide2) {
        HevKrExtractCurve extractor(config.Get());
        extractor.SetFitSettings(0.3 * approxTolerance, smoothingFactor, parameterCorrection, 0);
        extractor.SetWithPCurve(true);
        if (guide) {
            if (guideSupport) extractor.SetSupport(guideSupport.Get());
            ProfileOpSetGuideOrder(extractor, ProfileOpBodyOf(guide));
            if (ProfileOpExtract(extractor, ProfileOpBodyOf(guide), guideCurve, &guidePCurve)) {
                ProfileOpEdgeCurves(extractor, guideEdgeCurves);
            }
        }
        if (guide2) {
            extractor.Reset();
            extractor.SetSupport(guide2Support.Get());
            ProfileOpSetGuideOrder(extractor, ProfileOpBodyOf(guide2));
            if (ProfileOpExtract(extractor, ProfileOpBodyOf(guide2), guide2Curve, &guide2PCurve)) {
                ProfileOpEdgeCurves(extractor, guide2EdgeCurves);
            }
        }
    }
    ProfileOpSupportFaces(guideSupport, guideSupportFaces);
    ProfileOpSupportFaces(guide2Support, guide2SupportFaces);
    ResolveEndModes();
}

void HevKrProfileTopOperator320::GetSpineEnds(Krx3DPoint& start, Krx3DPoint& end) {
    if (!spineCurve) return;
    start = ProfileOpPointAt(*spineCurve, spineCurve->GetStartParameter());
    end = ProfileOpPointAt(*spineCurve, spineCurve->GetEndParameter());
}

void HevKrProfileTopOperator320::UpdateSnapInfo() {
    ResolveEndModes();
    HevKrRefPtr<HevKrProfileGuideTable> table;
    HevKrProfileGuideTable::GetInstance(table);
    if (!table) return;
    int twoProfiles = snapScalingPossible && (profileEndCurve || guideScaling) ? 1 : 0;
    int k = HevKrProfileGuideTable::IndexOf(guideContactKind, guide2ContactKind, twoProfiles);
    snapSuccess = table->SnapAt(k);
    if (!snapSuccess && twoProfiles != 0) {
        twoProfiles = 0;
        k = HevKrProfileGuideTable::IndexOf(guideContactKind, guide2ContactKind, 0);
        snapSuccess = table->SnapAt(k);
    }
    snapTranslate = table->TranslationAt(k) > 0;
    snapRotate = table->RotationAt(k);
    snapWithTwoProfiles = twoProfiles != 0;
}

void HevKrProfileTopOperator320::GetProfileSenses(int& startSense, int& endSense) {
    startSense = 1;
    endSense = ProfileOpOriginTypesSwapped(originType, originTypeEnd) ? -1 : 1;
}

void HevKrProfileTopOperator320::GetProfilePointAt(bool side, double t, Krx3DPoint& point) {
    KrxNurbsMonoForm* curve = side ? profileCurve.Get() : profileEndCurve.Get();
    if (curve == nullptr || !std::isfinite(t)) return;
    KrxCurveLength length(curve, 0, kProfileOpLengthTolerance);
    const double total = length.GetTotalLength();
    const double u = total > 0.0 ? length.ParameterAtLengthFromStart(t * total) : curve->GetStartParameter();
    point = ProfileOpPointAt(*curve, u);
}

void HevKrProfileTopOperator320::ComputeAutoCoupling(double, int, std::vector<KrxCouplingData>& out) {
    out.clear();
    if (!profileCurve || !profileEndCurve) return;
    KrxCurveLength startLength(profileCurve.Get(), 0, kProfileOpLengthTolerance);
    KrxCurveLength endLength(profileEndCurve.Get(), 0, kProfileOpLengthTolerance);
    const double L1 = startLength.GetTotalLength();
    const double L2 = endLength.GetTotalLength();
    if (!(L1 > kProfileOpLengthTolerance) || !(L2 > kProfileOpLengthTolerance)) return;
    const std::vector<double> corners1 = ProfileOpCornerKnots(*profileCurve);
    const std::vector<double> corners2 = ProfileOpCornerKnots(*profileEndCurve);
    // Each start corner takes the next end corner after the last one used,
    // so the pairs keep their order along both profiles and never cross.
    std::size_t next = 0;
    for (double a : corners1) {
        if (next >= corners2.size()) break;
        const double b = corners2[next++];
        KrxCouplingData coupling(ProfileOpPointAt(*profileCurve, a), ProfileOpPointAt(*profileEndCurve, b));
        coupling.SetParameters(startLength.LengthTo(a) / L1, endLength.LengthTo(b) / L2);
        coupling.SetMarkers(1, 1);
        out.push_back(coupling);
    }
}

void HevKrProfileTopOperator320::GetProfileChordalParameter(bool side, const Krx3DPoint& point, double& t) {
    KrxNurbsMonoForm* curve = side ? profileCurve.Get() : profileEndCurve.Get();
    if (curve == nullptr) {
        t = 0.0;
        return;
    }
    KrxCurveLength length(curve, 0, kProfileOpLengthTolerance);
    const double total = length.GetTotalLength();
    if (!(total > kProfileOpLengthTolerance)) {
        t = 0.0;
        return;
    }
    KrxNormalProjOnCrv projection(curve);
    double u = curve->GetStartParameter();
    if (!projection.ProjectPoint(point, u)) return;
    t = length.LengthTo(u) / total;
}

bool HevKrProfileTopOperator320::HasGuideSupport() const { return guidePCurve || !guideSupportFaces.empty(); }

bool HevKrProfileTopOperator320::HasGuide2Support() const { return guide2PCurve || !guide2SupportFaces.empty(); }
