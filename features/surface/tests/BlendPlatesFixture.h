// The two plates the blend feature's tests build on: Plate1 in z = 0 over
// x in [-40, 0], Plate2 rising at 30 degrees from x = 20; their near edges
// run parallel along y in [0, 60], 20 apart. With them the small readers
// those tests share: a plate's edge by its middle, a host object's body, a
// feature input by name, and the messages posted so far.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

namespace blend_plates {

constexpr double kLength = 40.0;
constexpr double kWidth = 60.0;
constexpr double kGap = 20.0;

// The plane of Plate1 (side 0) or Plate2 (side 1): its origin at the
// plate's corner, its X axis across the plate, its Y axis along y.
inline ON_Plane PlatePlane(int side) {
    if (side == 0) {
        return ON_Plane(ON_3dPoint(-kLength, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
    }
    const double a = 30.0 * ON_PI / 180.0;
    return ON_Plane(ON_3dPoint(kGap, 0, 0), ON_3dVector(std::cos(a), 0, std::sin(a)), ON_3dVector(0, 1, 0));
}

// The middle of the side's near edge.
inline ON_3dPoint NearEdgeMiddle(int side) { return ON_3dPoint(side == 0 ? 0.0 : kGap, 0.5 * kWidth, 0); }

// The plate [0, length] x [0, width] of the plane as one NURBS face.
inline ON_Brep Plate(const ON_Plane& plane, double length, double width) {
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(0, length), true);
    surface.SetExtents(1, ON_Interval(0, width), true);
    ON_NurbsSurface nurbs;
    surface.GetNurbForm(nurbs);
    ON_Brep brep;
    brep.NewFace(nurbs);
    return brep;
}

// Plate1 (side 0) or Plate2 (side 1).
inline ON_Brep Plate(int side) { return Plate(PlatePlane(side), kLength, kWidth); }

// The index of the brep's edge whose middle lies at the point; -1 when none.
inline int EdgeAt(const ON_Brep& brep, const ON_3dPoint& middle) {
    for (int i = 0; i < brep.m_E.Count(); ++i) {
        const ON_BrepEdge& edge = brep.m_E[i];
        if (edge.PointAt(edge.Domain().Mid()).DistanceTo(middle) < 1e-6) {
            return i;
        }
    }
    return -1;
}

// The ids of the messages posted so far, each after a space.
inline std::string Posted() {
    std::ostringstream out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out << ' ' << handler->GetMessage(i)->GetId();
    }
    return out.str();
}

// The kernel body of a host object (null when it has none).
inline HevKrRefPtr<HevKrTopBody> Body(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    if (object != nullptr) {
        HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    }
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(top.Get()));
}

// The feature input of the name in the operator's list; null when the name
// is not one.
inline HevKrFeatureInput* Input(RynBlendOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    op.GetParameterList()->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get()) : nullptr;
}

// A blend operator (of the class) with its parameter list created and set.
template <class Operator = RynBlendOperator>
HevKrRefPtr<Operator> NewBlend() {
    auto op = HevKrMakeRef<Operator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

// A blend between edges[side] of objects[side], each object its own
// support, with a journal, both edges' continuity set; the rest as the
// template has it.
inline HevKrRefPtr<RynBlendOperator> NewBlendBetween(const CRhinoObject* const objects[2], const int edges[2],
                                                     int continuity) {
    HevKrRefPtr<RynBlendOperator> op = NewBlend();
    const char16_t* edgeNames[2] = {u"Edge1Input", u"Edge2Input"};
    const char16_t* supportNames[2] = {u"Support1Input", u"Support2Input"};
    for (int side = 0; side < 2; ++side) {
        Input(*op, edgeNames[side])
            ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                objects[side], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edges[side]))});
        Input(*op, supportNames[side])->SetFeatureInfos({HevKrFeatureInfo::FromObject(objects[side])});
    }
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    HevKrParList* list = op->GetParameterList();
    list->SetInt(HevKrWString(u"Edge1Continuity"), continuity);
    list->SetInt(HevKrWString(u"Edge2Continuity"), continuity);
    return op;
}

}  // namespace blend_plates
