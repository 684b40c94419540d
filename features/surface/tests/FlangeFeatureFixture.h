// The flange feature on a stand-in document: the plate x in [0, 100],
// y in [0, 60] at z = 0 as a host object, the flange made on its edge y = 0
// with the plate as support, and the messages its build posts.
#pragma once

#include <sstream>
#include <string>

#include "features/surface/RynFlangeOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

namespace flange_feature {

constexpr double kPlateLength = 100.0;
constexpr double kPlateWidth = 60.0;
constexpr double kPi = 3.14159265358979323846;

// The plate [0, 100] x [0, 60] of the plane as one NURBS face.
inline ON_Brep Plate(const ON_Plane& plane) {
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(0, kPlateLength), true);
    surface.SetExtents(1, ON_Interval(0, kPlateWidth), true);
    ON_NurbsSurface nurbs;
    surface.GetNurbForm(nurbs);
    ON_Brep brep;
    brep.NewFace(nurbs);
    return brep;
}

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

inline std::string Posted() {
    std::ostringstream out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out << ' ' << handler->GetMessage(i)->GetId();
    }
    return out.str();
}

inline HevKrRefPtr<HevKrTopBody> Body(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    if (object != nullptr) {
        HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    }
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(top.Get()));
}

inline HevKrFeatureInput* Input(const HevKrBuildOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    op.GetParameterList()->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get()) : nullptr;
}

// A flange operator (of the class) with its parameter list created and set.
template <class Operator = RynFlangeOperator>
HevKrRefPtr<Operator> NewFlange() {
    auto op = HevKrMakeRef<Operator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

class FlangeFeatureTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const ON_Brep plate = Plate(ON_Plane::World_xy);
        m_plate = Doc()->AddBrepObject(plate);
        m_edge = EdgeAt(plate, ON_3dPoint(0.5 * kPlateLength, 0, 0));
        if (m_edge >= 0) {
            m_edgeStartX = plate.m_E[m_edge].PointAtStart().x;
        }
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    // The operator's flange curve on the plate's edge y = 0 and, when asked,
    // the plate as support; a journal and the topology operators made.
    template <class Operator>
    void OnPlateEdge(Operator& op, bool withSupport = true) {
        Input(op, u"FlangeCurve")
            ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                m_plate, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, m_edge))});
        if (withSupport) {
            Input(op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_plate)});
        }
        op.SetJournal(HevKrMakeRef<HevKrJournal>());
        op.CreateTopOperator();
    }

    // A host point or line as a feature input's object.
    const CRhinoObject* AddPoint(const ON_3dPoint& p) { return Doc()->AddPointObject(p); }
    const CRhinoObject* AddLine(const ON_3dPoint& a, const ON_3dPoint& b) {
        return Doc()->AddCurveObject(ON_LineCurve(a, b));
    }

    const CRhinoObject* m_plate = nullptr;
    int m_edge = -1;
    // Where the edge starts: x = 0 or x = 100.
    double m_edgeStartX = 0.0;
};

}  // namespace flange_feature
