/*
 * Builds a curve body from a flat list of picked coordinates and, on request, extrudes it into a
 * surface. Execute empties the old result, shows the finite points, gathers the distinct ones in
 * m_points and passes on to MakeCurve and then Extrude. The fit works on m_points, while the
 * control point mode works on the raw triples and uses m_points only through the check for two
 * distinct points. Failure shows as an empty result, not in the return value.
 */
#include "features/other/RynCurveCreationOperator.h"

#include "features/surface/RynCurveThroughPoints.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/blends/KrxExtrudeOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {

constexpr const char* kCurveCreationMessages = "RynCrvCreationDialogWnd";
// Points closer than this are one point.
constexpr double kCurveCreationDuplicate = 0.001;
constexpr double kCurveCreationKnotSpacing = 0.001;
// The fit within which an edge's curve is taken for the extrusion.
constexpr double kCurveCreationEdgeFit = 0.001;

}  // namespace

RynCurveCreationOperator::RynCurveCreationOperator(int mode) : m_mode(mode) {
    HevKrRefPtr<HevKrParList> unused;
    // A virtual call from a constructor runs this class's own version, so an override in a derived
    // class would not take part here.
    CreateParameterList(unused);
}

RynCurveCreationOperator::~RynCurveCreationOperator() = default;

HevKrWString RynCurveCreationOperator::GetFeatureType() const { return HevKrWString(u"HevKrXCrvCreation"); }

void RynCurveCreationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"SelectedPoint1", kTransient, false, false, false, true);
    f.AddFeatureInput(list, u"SelectedPoint2", kTransient, false, false, false, true);
    f.AddDoubleArrayParameter(list, u"SelectedPointsData", kTransient, false);
    f.AddIntParameter(list, u"Order", kInput, 4, 0, true, false, true);
    f.AddBoolParameter(list, u"Extrude", kInput, false, 0, true, false, true);
    f.AddFrameParameter(list, u"Direction", kInput, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddDoubleParameter(list, u"Length", kInput, 50.0, kLength, true, false, true);
}

void RynCurveCreationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

HevKrRefPtr<HevKrTopObject> RynCurveCreationOperator::MakeCurve(const std::vector<double>& triples, bool finite) {
    HevKrRefPtr<HevKrTopObject> none;
    const HevKrParList* list = GetParameterList();
    if (m_mode != 0) {
        // Every picked triple is a control point, also one that lies on its
        // neighbour.
        const int m = static_cast<int>(triples.size() / 3);
        // Between 2 and 16 triples are accepted, and a refusal posts no message, unlike the fit
        // below. Nine numbers give m = 3, a curve with three control points.
        if (!finite || m < 2 || m > kMaxControlPoints) return none;
        const KrxKnotVector knots(m, 0.0, 1.0, kCurveCreationKnotSpacing);
        HevKrRefPtr<KrxCurve> curve(HevKrMakeRef<KrxNurbsMonoForm>(
            std::vector<double>(triples.begin(), triples.begin() + 3 * m), knots, 3, 1, false));
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
        return factory ? HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCurve(GetConfig().Get(), curve, false))
                       : none;
    }
    // The fallback equals the template's default for "Order".
    const int order = list != nullptr ? list->GetInt(HevKrWString(u"Order")) : 4;
    // Points that are not numbers, and orders the kernel's curves cannot
    // take, are input no fit can be consistent with.
    if (!finite || order > kMaxControlPoints) {
        PostErrorMessage("NoResultInconsistentInput", kCurveCreationMessages, HevKrMessageError);
        return none;
    }
    HevKrRefPtr<HevKrTopObject> result;
    HevKrRefPtr<KrxCurve> curve;
    FitCurveThroughPoints(result, m_points, HevKrRefPtr<HevKrTopFace>(), curve, order, 0.0, 0.0, true, false);
    return result;
}

// Each step that fails returns null and leaves the curve body untouched, so Execute can keep the
// curve as its result.
HevKrRefPtr<HevKrTopObject> RynCurveCreationOperator::Extrude(const HevKrRefPtr<HevKrTopObject>& curveBody) {
    HevKrRefPtr<HevKrTopObject> none;
    const HevKrParList* list = GetParameterList();
    const auto* body = dynamic_cast<const HevKrTopBody*>(curveBody.Get());
    if (list == nullptr || body == nullptr) return none;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (edges.empty() || !edges.front()) return none;
    HevKrRefPtr<KrxCurve> kernelCurve;
    edges.front()->GetKernelCurve(kernelCurve, true, false, 0, kCurveCreationEdgeFit);
    auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(kernelCurve.Get());
    // Only a curve in this NURBS form can be handed to the extrusion; anything else ends here.
    if (nurbs == nullptr) return none;
    Krx3DVector direction(0.0, 0.0, 0.0);
    HevKrParValueAccess plane(list, HevKrWString(u"Direction"));
    if (!plane.IsValid()) return none;
    // The stored normal as it is: a direction of no length is none.
    plane.GetFirstVector(direction);
    HevKrRefPtr<KrxExtrudeOperator> extrusion;
    CreateExtrudeOperator(extrusion, nurbs, direction, list->GetDouble(HevKrWString(u"Length")),
                          GetConfig().Get());
    if (!extrusion->Compute()) return none;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    extrusion->GetResult(surface);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!surface || !factory) return none;
    return HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(GetConfig().Get(), surface, 1));
}

int RynCurveCreationOperator::Execute(int /*mode*/) {
    // Emptied first, so that every early return below leaves no result of an earlier build behind.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    m_points.clear();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    if (display != nullptr) display->Clear(true, false);
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 0;

    std::vector<double> triples;
    HevKrRefPtr<HevKrParValue> data;
    list->FindValue(HevKrWString(u"SelectedPointsData"), data);
    if (data) triples = data->GetDoubles();
    // Drops an incomplete triple at the end: 11 numbers are cut to 9, which makes three points.
    triples.resize(triples.size() - triples.size() % 3);
    bool finite = true;
    const int yellow = MakeTmpDataColor(255, 255, 0);
    for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
        const Krx3DPoint p(triples[i], triples[i + 1], triples[i + 2]);
        if (!std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ())) {
            // The point is left out of display and m_points, but the flag makes MakeCurve refuse
            // the whole input, even when enough good points remain.
            finite = false;
            continue;
        }
        // Shown before the duplicate test, so a point picked twice is still drawn.
        p.ShowTmp(yellow);
        bool near = false;
        // Compares with every point kept so far, not just the last. After (0, 0, 0) and (10, 0,
        // 0), a third point at (0, 0, 0.0005) lies within 0.001 of the first and is dropped,
        // leaving two.
        for (const Krx3DPoint& q : m_points) near = near || p.DistanceTo(q) <= kCurveCreationDuplicate;
        if (!near) m_points.push_back(p);
    }
    // Applies to both modes: several control points on one spot count as a single point and give
    // no curve.
    if (m_points.size() < 2) {
        // A single point has no curve to go with it, so the display container is told of the
        // change before leaving.
        if (m_points.size() == 1 && display != nullptr) display->NotifyModified();
        return 0;
    }
    HevKrRefPtr<HevKrTopObject> result = MakeCurve(triples, finite);
    if (result && list->GetBool(HevKrWString(u"Extrude"))) {
        HevKrRefPtr<HevKrTopObject> surface = Extrude(result);
        // A failed extrusion is no failure of the build: the curve made before it remains the
        // result.
        if (surface) result = surface;
    }
    SetResult(result);
    return 0;
}
