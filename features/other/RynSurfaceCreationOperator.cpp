/*
 * Picked points become four corners, the corners become a surface of order 2 by 2, and that
 * surface is raised to the requested orders and wrapped in a body. CollectCornerPoints reads the
 * picks and supplies missing corners; Execute checks corners and orders, builds the surface and
 * then empties both pick inputs. The corners therefore have to be read before the clearing, and a
 * second Execute needs fresh picks. A build that fails at any step leaves the result empty.
 */
#include "features/other/RynSurfaceCreationOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxFiniteGeometry.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {
// Picks closer than this count once.
constexpr double kSamePoint = 0.001;
// The kernel's highest order.
constexpr int kHighestOrder = 16;

}  // namespace

RynSurfaceCreationOperator::RynSurfaceCreationOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynSurfaceCreationOperator::~RynSurfaceCreationOperator() = default;

HevKrWString RynSurfaceCreationOperator::GetFeatureType() const { return HevKrWString(u"HevKrX4PtPatch"); }

void RynSurfaceCreationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    f.AddFeatureInput(list, u"SelectedPoints1", kTransient, false, false, false, true);
    f.AddFeatureInput(list, u"SelectedPoints2", kTransient, false, false, false, true);
    f.AddIntParameter(list, u"OrderU", kInput, 4, 0, true, false, true);
    f.AddIntParameter(list, u"OrderV", kInput, 4, 0, true, false, true);
}

void RynSurfaceCreationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynSurfaceCreationOperator::HasRequiredInputs() { return true; }

// The input table is asked first; the parameter list serves when the table has no entry of that
// name or one of another type. The returned pointer holds no reference of its own, so it is good
// only while the table or the list keeps the input.
HevKrFeatureInput* RynSurfaceCreationOperator::FindInput(const char16_t* name) const {
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

std::vector<Krx3DPoint> RynSurfaceCreationOperator::CollectCornerPoints() const {
    std::vector<Krx3DPoint> points;
    HevKrFeatureInput* input = FindInput(u"SelectedPoints1");
    if (input == nullptr || input->GetBRepAccessCount() == 0) input = FindInput(u"SelectedPoints2");
    if (input == nullptr || input->GetBRepAccessCount() <= 1) return points;
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        Krx3DPoint p;
        if (!input->GetPickPoint(p, i)) continue;
        bool known = false;
        // With picks (0,0,0), (0,0,0.0005) and (5,5,0) the second is dropped, two points remain
        // and the diagonal case below applies.
        for (const Krx3DPoint& q : points) known = known || q.DistanceTo(p) <= kSamePoint;
        if (!known) points.push_back(p);
    }
    if (points.size() == 2) {
        // A diagonal: the two other corners share the first axis's coordinate
        // of one end and the rest of the other.
        const Krx3DPoint p0 = points[0];
        const Krx3DPoint p1 = points[1];
        const Krx3DVector x(1.0, 0.0, 0.0);
        // For p0 = (0,0,0) and p1 = (4,3,2), l is 4 and the corners are (0,0,0), (4,0,0), (4,3,2)
        // and (0,3,2). l keeps its sign, so a diagonal towards smaller x works the same way.
        const double l = (p1 - p0).Dot(x);
        points = {p0, p0 + l * x, p1, p1 - l * x};
    } else if (points.size() == 3) {
        // The new corner lies opposite the second pick: (0,0,0), (4,0,0), (5,3,0) give (1,3,0),
        // which keeps the corners in order around the outline.
        points.push_back(points[2] + (points[0] - points[1]));
    }
    return points;
}

int RynSurfaceCreationOperator::Execute(int /*mode*/) {
    // Emptied first because the return value is read from the result: an earlier patch left here
    // would make a failed build report 0.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const std::vector<Krx3DPoint> corners = CollectCornerPoints();
    const HevKrParList* list = GetParameterList();
    const int orderU = list != nullptr ? list->GetInt(HevKrWString(u"OrderU")) : 0;
    const int orderV = list != nullptr ? list->GetInt(HevKrWString(u"OrderV")) : 0;
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    bool finite = true;
    for (const Krx3DPoint& p : corners) finite = finite && KrxIsFinite(p);
    // Without a parameter list both orders are 0 and fail the lower bound here, so that case needs
    // no branch of its own.
    if (factory && corners.size() == 4 && finite && orderU >= 2 && orderU <= kHighestOrder && orderV >= 2 &&
        orderV <= kHighestOrder) {
        const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
        // Net positions (0,0), (0,1), (1,0), (1,1) hold q0, q3, q1, q2, so
        // that the corners run q0, q1, q2, q3 around the patch.
        const Krx3DPoint* net[4] = {&corners[0], &corners[3], &corners[1], &corners[2]};
        std::vector<double> values;
        for (const Krx3DPoint* p : net) values.insert(values.end(), {(*p)[0], (*p)[1], (*p)[2]});
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(values, knots, knots, 3, false);
        // The calls take the steps above order 2: order 4 asks for 2, and order 2 skips the call.
        const bool raised = (orderU == 2 || surface->ElevateOrderU(orderU - 2)) &&
                            (orderV == 2 || surface->ElevateOrderV(orderV - 2));
        if (raised) {
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(GetConfig().Get(), surface, 1);
            if (body) SetResult(HevKrRefPtr<HevKrTopObject>(body.Get()));
        }
    }
    // A rebuild starts from new picks.
    HevKrFeatureInput* first = FindInput(u"SelectedPoints1");
    HevKrFeatureInput* second = FindInput(u"SelectedPoints2");
    if (first != nullptr && second != nullptr) {
        first->RemoveAllBRepAccesses();
        second->RemoveAllBRepAccesses();
    }
    return GetResult() ? 0 : 3;
}
