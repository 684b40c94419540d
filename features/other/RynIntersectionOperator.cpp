#include "features/other/RynIntersectionOperator.h"

#include "features/other/RynConstructionInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopIntersectBodyAtBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace intersection_curve {

constexpr const char* kIntersectionMessages = "ZorIntersectionDlgWnd";
constexpr const char* kNotIntersecting = "SurfacesNotIntersecting";
constexpr const char* kOnlyTouching = "SurfacesOnlyTouch";
constexpr const char* kCoincident = "SurfacesCoincide";
constexpr const char* kOutsideTolerance = "IntersectionOutsideTolerance";
// Normals closer than this along the whole curve: the surfaces touch there
// (two branches 0.4 apart on a cylinder of radius 20 still cross at 0.01).
constexpr double kTouchingAngle = 1e-3;
constexpr int kContactSamples = 24;
// The join of several intersection curves closes any gap between them.
constexpr double kJoinTolerance = 1000000.0;
constexpr double kJoinSecondTolerance = 0.001;

// A plane patch in the construction plane that reaches past the body on
// every side. The host intersects nothing beyond its coordinate range, so a
// patch reaching a million units out would meet nothing at all; one centred
// at the body's box and wider than its diagonal meets the body wherever the
// infinite plane does.
HevKrRefPtr<HevKrTopObject> PlanePatchAround(const HevKrTopObject& body, const KrxMatPlane& plane) {
    HevKrRefPtr<HevKrTopObject> out;
    Krx3DBox box;
    body.GetBoundingBox(box);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetAxes(x, y);
    const Krx3DVector normal = x.Cross(y);
    const Krx3DPoint centre(0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2]));
    const double diagonal = lo.DistanceTo(hi);
    if (!std::isfinite(diagonal) || !(normal.Length() > 0.0)) return out;
    const double h = diagonal + 1.0;
    const double lift = normal.Dot(centre - origin) / normal.Dot(normal);
    const Krx3DPoint foot = centre - normal * lift;
    // Y changes fastest: (-X, -Y), (-X, +Y), (+X, -Y), (+X, +Y).
    const Krx3DPoint corners[4] = {foot - x * h - y * h, foot - x * h + y * h, foot + x * h - y * h,
                                   foot + x * h + y * h};
    std::vector<double> values;
    for (const Krx3DPoint& p : corners) {
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, knots, knots, 3, false));
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (factory) out = factory->CreateBodyFromSurface(nullptr, surface, 1);
    return out;
}

// The largest distance of the curve from either body, measured densely.
// Invalid when it could not be measured.
HevKrMeasuredDeviation LargestDistance(const HevKrTopBody& curve, const HevKrTopBody& first,
                                       const HevKrTopBody& second) {
    // Their surfaces, where the bodies have faces: the curve must lie on
    // both (a construction plane's patch is a body of one face too).
    HevKrDistanceReference a = HevKrDistanceToFaceSurfaces(first);
    HevKrDistanceReference b = HevKrDistanceToFaceSurfaces(second);
    if (!a) a = HevKrDistanceToBody(&first);
    if (!b) b = HevKrDistanceToBody(&second);
    return HevKrMeasureBodyCurvesDeviation(curve, [&](const Krx3DPoint& p, double*) {
        const double da = a(p, nullptr);
        const double db = b(p, nullptr);
        return da < 0.0 || db < 0.0 ? -1.0 : std::max(da, db);
    });
}

// How the two surfaces meet along a result curve: crossing, touching (their
// normals parallel all along it) or lying on each other (touching, and a
// step off the curve on the first surface stays on the second).
enum class Contact { Crossing, Touching, Coincident };

Contact ContactAlong(const HevKrTopBody& curve, const HevKrTopBody& first, const HevKrTopBody& second,
                     double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curve.GetEdgesWithSenses(edges, 0);
    bool touching = false;
    bool lyingOn = true;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        const double length = edge->GetLength();
        const double step = std::max(100.0 * tolerance, 0.05 * std::max(length, 0.0));
        for (int k = 0; k <= kContactSamples; ++k) {
            Krx3DPoint p, f1, f2;
            Krx3DVector tangent, n1, n2;
            edge->Evaluate(t0 + (t1 - t0) * k / kContactSamples, p, &tangent);
            if (first.ClosestPoint(p, &f1, &n1, 0.0) < 0.0 || second.ClosestPoint(p, &f2, &n2, 0.0) < 0.0) {
                return Contact::Crossing;
            }
            const double angle = n1.LineAngleTo(n2);
            if (!std::isfinite(angle) || angle > kTouchingAngle) return Contact::Crossing;
            touching = true;
            // Across the curve on the first surface, both ways.
            const Krx3DVector across = n1.Cross(tangent);
            if (!(across.Length() > 0.0)) continue;
            const Krx3DVector unit = across * (1.0 / across.Length());
            bool on = false;
            for (double side : {-1.0, 1.0}) {
                Krx3DPoint q;
                if (first.ClosestPoint(p + unit * (side * step), &q, nullptr, 0.0) < 0.0) continue;
                if (second.ClosestPoint(q, nullptr, nullptr, 0.0) <= tolerance && q.DistanceTo(p) > 0.5 * step) on = true;
            }
            lyingOn = lyingOn && on;
        }
    }
    if (!touching) return Contact::Crossing;
    return lyingOn ? Contact::Coincident : Contact::Touching;
}

}  // namespace intersection_curve

RynIntersectionOperator::RynIntersectionOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynIntersectionOperator::~RynIntersectionOperator() = default;

HevKrWString RynIntersectionOperator::GetFeatureType() const { return HevKrWString(u"HevKrIntersection"); }

void RynIntersectionOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Surface1", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"Surface2", kInput, false, false, false, true);
    f.AddIntParameter(list, u"Order", kInput, 6, 0, true, false, true);
    f.AddDoubleParameter(list, u"Deviation", kResult, 0.0, kLength, true, true, true);
}

void RynIntersectionOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynIntersectionOperator::HasRequiredInputs() {
    return RynConstructionHasItems(*this, u"Surface1") && RynConstructionHasItems(*this, u"Surface2");
}

int RynIntersectionOperator::Execute(int mode) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const int answer = Build(mode);
    // Nothing of a failed build is left for the command to write.
    if (answer != 0) SetResult(HevKrRefPtr<HevKrTopObject>());
    return answer;
}

int RynIntersectionOperator::Build(int mode) {
    using namespace intersection_curve;
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;

    HevKrRefPtr<HevKrTopObject> first = RynConstructionTopObject(*this, u"Surface1");
    HevKrRefPtr<HevKrTopObject> second;
    const HevKrFeatureInput* other = RynConstructionInput(*this, u"Surface2");
    KrxMatPlane plane;
    if (other != nullptr && other->GetBRepAccessCount() > 0 && other->GetCPlaneIndex(plane) >= 0) {
        if (first) second = PlanePatchAround(*first, plane);
    } else {
        second = RynConstructionTopObject(*this, u"Surface2");
    }
    const HevKrTopBody* firstBody = RynConstructionBody(first);
    const HevKrTopBody* secondBody = RynConstructionBody(second);
    if (firstBody == nullptr || secondBody == nullptr) return 3;

    const int order = list->GetInt(HevKrWString(u"Order"));
    if (order < kLowestOrder || order > kHighestOrder) return 3;

    const double tolerance = ToleranceOfOrder(order);
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    {
        HevKrTopIntersectBodyAtBody intersection(first, second, tolerance, nullptr);
        // The deviation is measured below on both surfaces: the host need
        // not compute a reached tolerance of its own.
        intersection.SetSurfacePath(true);
        if (intersection.Execute()) intersection.GetPieces(curves);
    }

    double deviation = 0.0;
    bool measured = true;
    if (!curves.empty()) {
        HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
        CreateConvertBezierTopOperator(converter, HevKrMakeRef<HevKrConfig>().Get());
        if (converter) {
            for (HevKrRefPtr<HevKrTopObject>& curve : curves) {
                converter->input = curve;
                converter->splitFlag = true;
                converter->fitInSpace = false;
                converter->orderU = order;
                converter->orderV = order;
                converter->smoothingFactorU = 0.0;
                converter->smoothingFactorV = 0.0;
                HevKrRefPtr<HevKrTopObject> converted;
                converter->Run(converted);
                curve = converted;
                const HevKrTopBody* body = RynConstructionBody(curve);
                if (body == nullptr) continue;
                // Surfaces that only touch or lie on each other have no
                // intersection curve: the section's curve there is an
                // arbitrary line of contact or the boundary of the overlap.
                const Contact contact = ContactAlong(*body, *firstBody, *secondBody, tolerance);
                if (contact == Contact::Coincident) {
                    PostErrorMessage(kCoincident, kIntersectionMessages, 3);
                    return 3;
                }
                if (contact == Contact::Touching) {
                    PostErrorMessage(kOnlyTouching, kIntersectionMessages, 3);
                    return 3;
                }
                if (mode != 3) {
                    const HevKrMeasuredDeviation m = LargestDistance(*body, *firstBody, *secondBody);
                    measured = measured && m.valid;
                    deviation = std::max(deviation, m.deviation);
                }
            }
        }
    }
    // The figure is the measured one; a result outside the tolerance is none.
    if (!curves.empty() && mode != 3 && (!measured || !(deviation <= tolerance))) {
        PostErrorMessage(kOutsideTolerance, kIntersectionMessages,
                         {Utf8ToWString(HevKrFormatC("%.4g", deviation)), Utf8ToWString(HevKrFormatC("%.4g", tolerance))},
                         3);
        return 3;
    }
    list->SetDouble(HevKrWString(u"Deviation"), deviation);

    if (curves.size() == 1) {
        SetResult(curves.front());
    } else if (curves.size() > 1) {
        HevKrTopAssembleOperator join(curves, GetJournal().Get());
        join.SetTolerances(kJoinTolerance, kJoinSecondTolerance);
        if (join.Execute()) {
            HevKrRefPtr<HevKrTopObject> joined;
            join.GetResult(joined);
            SetResult(joined);
        }
    }
    const HevKrRefPtr<HevKrTopObject>& result = GetResult();
    if (result && result->IsValid()) return 0;
    PostErrorMessage(kNotIntersecting, kIntersectionMessages, 3);
    return 3;
}
