/*
 * Finds one point for a curve and a reference, taking a different path for a reference curve than
 * for a reference surface. Execute empties the result, lets Build check both inputs and hand over
 * to one of two branch methods, and empties the result again when the answer is not 0. The curve
 * branch works from a pair of closest points, the surface branch from the pieces of an
 * intersection. Both end by testing the operator's result, so it must be empty before they start.
 */
#include "features/other/RynIntersectionPointOperator.h"

#include "features/other/RynConstructionInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopIntersectBodyAtBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>

namespace intersection_point {

constexpr const char* kIntersectionPointMessages = "ZorIntersectionPointDlgWnd";
constexpr const char* kNoIntersection = "CurvesDoNotIntersect";
// Tolerance of the curve/surface intersection.
constexpr double kSurfaceTolerance = 0.001;

// The location of the body's first vertex; false without one.
bool FirstVertex(const HevKrRefPtr<HevKrTopObject>& object, Krx3DPoint& point) {
    const HevKrTopBody* body = RynConstructionBody(object);
    if (body == nullptr) return false;
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    auto* vertex = vertices.empty() ? nullptr : dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
    // The cast gives null for a cell of another type; the caller's point is then left as it was.
    if (vertex == nullptr) return false;
    vertex->GetPoint(point);
    return true;
}

}  // namespace intersection_point

RynIntersectionPointOperator::RynIntersectionPointOperator() {
    HevKrRefPtr<HevKrParList> unused;
    // Inside a constructor this virtual call runs this class's own version, even when a derived
    // object is being built.
    CreateParameterList(unused);
}

RynIntersectionPointOperator::~RynIntersectionPointOperator() = default;

HevKrWString RynIntersectionPointOperator::GetFeatureType() const { return HevKrWString(u"HevKrIntersectionPoint"); }

// The build methods look these parameters up by string, so a name changed here must change there
// too.
void RynIntersectionPointOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    f.AddFeatureInput(list, u"Curve", kInput, true, false, false, true);
    f.AddFeatureInput(list, u"Reference", kInput, true, false, false, true);
    f.AddBoolParameter(list, u"MinDistance", kInput, false, 0, true, false, true);
    f.AddIntParameter(list, u"MinDistanceType", kInput, 0, 0, true, false, true);
}

void RynIntersectionPointOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynIntersectionPointOperator::HasRequiredInputs() {
    return RynConstructionTopObject(*this, u"Curve") && RynConstructionTopObject(*this, u"Reference");
}

int RynIntersectionPointOperator::Execute(int /*mode*/) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const int answer = Build();
    if (answer != 0) SetResult(HevKrRefPtr<HevKrTopObject>());
    return answer;
}

void RynIntersectionPointOperator::SetPoint(const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    // Without a factory the result stays empty, which BuildOnCurve turns into 3 through its
    // GetResult test.
    if (!factory) return;
    SetResult(HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromPoint(GetConfig().Get(), point).Get()));
}

int RynIntersectionPointOperator::Build() {
    HevKrRefPtr<HevKrTopObject> curve = RynConstructionTopObject(*this, u"Curve");
    HevKrRefPtr<HevKrTopObject> reference = RynConstructionTopObject(*this, u"Reference");
    if (!curve || !reference) return 3;
    // The point lies on a curve: anything else picked as "Curve" would
    // make a curve or nothing of the surface cases.
    if (RynConstructionKind(curve) != 1) return 3;
    // Kind 1 is a curve and kind 2 a surface; kind 0, which BuildOnSurface treats as a point,
    // falls to the default.
    switch (RynConstructionKind(reference)) {
        case 1:
            return BuildOnCurve(curve, reference);
        case 2:
            return BuildOnSurface(curve, reference);
        default:
            return 3;
    }
}

int RynIntersectionPointOperator::BuildOnCurve(const HevKrRefPtr<HevKrTopObject>& curve,
                                               const HevKrRefPtr<HevKrTopObject>& reference) {
    HevKrTopDistMinOperator distance(curve, reference, GetJournal().Get());
    // The negated comparison also refuses a NaN distance, which a plain test for below zero would
    // let pass.
    if (!distance.Execute() || !(distance.GetDistance() >= 0.0)) return 3;
    Krx3DPoint a, b;
    Krx3DVector ta, tb;
    distance.GetClosestPoints(a, b, ta, tb);
    // This comes before the touch test because a NaN coordinate would fail that comparison and be
    // handled as curves that miss each other.
    if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2]) || !std::isfinite(b[0]) ||
        !std::isfinite(b[1]) || !std::isfinite(b[2])) {
        return 3;
    }
    const HevKrParList* list = GetParameterList();
    // The limit is inclusive and tested before the parameters: points 0.0008 apart give a whatever
    // "MinDistance" says, points 0.5 apart need it set.
    if (a.DistanceTo(b) <= kTouchDistance) {
        SetPoint(a);
    } else if (list != nullptr && list->GetBool(HevKrWString(u"MinDistance"))) {
        const int type = list->GetInt(HevKrWString(u"MinDistanceType"));
        // Type 0 takes a, 1 takes b and any other value the midpoint: (0, 0, 0) and (4, 2, 0) give
        // (2, 1, 0).
        SetPoint(type == 0 ? a : type == 1 ? b : Krx3DPoint(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])));
    } else {
        PostErrorMessage(intersection_point::kNoIntersection, intersection_point::kIntersectionPointMessages, 3);
        return 3;
    }
    return GetResult() ? 0 : 3;
}

int RynIntersectionPointOperator::BuildOnSurface(const HevKrRefPtr<HevKrTopObject>& curve,
                                                 const HevKrRefPtr<HevKrTopObject>& reference) {
    using namespace intersection_point;
    std::vector<HevKrRefPtr<HevKrTopObject>> found;
    {
        HevKrTopIntersectBodyAtBody intersection(curve, reference, kSurfaceTolerance, nullptr);
        if (!intersection.Execute()) {
            PostErrorMessage(kNoIntersection, kIntersectionPointMessages, 3);
            return 3;
        }
        intersection.GetPieces(found);
    }
    // Only crossings make points; a stretch of the curve lying in the
    // surface is no intersection point.
    std::vector<HevKrRefPtr<HevKrTopObject>> points;
    for (const HevKrRefPtr<HevKrTopObject>& piece : found) {
        if (RynConstructionKind(piece) == 0) points.push_back(piece);
    }
    // An intersection that succeeded but left no point, such as a curve lying in the surface,
    // answers 3 without a message.
    if (points.empty()) return 3;
    HevKrRefPtr<HevKrTopObject> chosen = points.front();
    const HevKrFeatureInput* input = RynConstructionInput(*this, u"Curve");
    Krx3DPoint pick;
    // The pick matters just when there is a choice to make; without one, the first point found
    // stands.
    if (points.size() > 1 && input != nullptr && input->GetPickPoint(pick, 0)) {
        // The large start value lets the first measurable point win. With points 5 and 2 away from
        // the pick the second replaces the first; the strict comparison keeps the earlier of two
        // equally near ones.
        double nearest = 1e59;
        for (const HevKrRefPtr<HevKrTopObject>& piece : points) {
            Krx3DPoint location;
            // If no piece has a readable vertex, chosen is still the first point.
            if (!FirstVertex(piece, location)) continue;
            const double d = location.DistanceTo(pick);
            if (d < nearest) {
                nearest = d;
                chosen = piece;
            }
        }
    }
    SetResult(chosen);
    return GetResult() ? 0 : 3;
}
