// A stand-in document with a few objects to reference from feature inputs:
// two boxes (the shared test B-rep added twice), a line curve and a point,
// and helpers that make references and items over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopPath.h"

namespace FeatureInputTest {

// The box B-rep, built once for the whole program (OpenCASCADE is slow to
// start); documents copy it when it is added.
inline const ON_Brep& BoxBrep() {
    static const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    return *twins.brep;
}

// A face and one of its edges and vertices, read from the B-rep's arrays.
struct FaceEdgeVertex {
    int face = -1;
    int edge = -1;
    int vertex = -1;
};

inline FaceEdgeVertex FirstFaceEdgeVertex(const ON_Brep& brep) {
    FaceEdgeVertex f;
    const ON_BrepEdge* edge = brep.Edge(0);
    f.edge = 0;
    const ON_BrepTrim* trim = brep.Trim(edge->m_ti[0]);
    f.face = brep.Loop(trim->m_li)->m_fi;
    f.vertex = edge->m_vi[0];
    return f;
}

// A face that does not touch the given edge.
inline int FaceAwayFromEdge(const ON_Brep& brep, int edgeIndex) {
    const ON_BrepEdge* edge = brep.Edge(edgeIndex);
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        bool touches = false;
        for (int k = 0; k < edge->m_ti.Count(); ++k) {
            touches = touches || brep.Loop(brep.Trim(edge->m_ti[k])->m_li)->m_fi == fi;
        }
        if (!touches) {
            return fi;
        }
    }
    return -1;
}

class StandInDocument : public ::testing::Test {
protected:
    void SetUp() override {
        doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        boxA = doc->AddBrepObject(BoxBrep());
        boxB = doc->AddBrepObject(BoxBrep());
        line = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(10.0, 0.0, 0.0)));
        point = doc->AddPointObject(ON_3dPoint(1.0, 2.0, 3.0));
        ASSERT_NE(boxA, nullptr);
        ASSERT_NE(boxB, nullptr);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(point, nullptr);
        parts = FirstFaceEdgeVertex(BoxBrep());
    }

    static HevKrRefPtr<HevKrFeatureInfo> Whole(const CRhinoObject* object) {
        return HevKrFeatureInfo::FromObject(object);
    }
    static HevKrRefPtr<HevKrFeatureInfo> Component(const CRhinoObject* object, ON_COMPONENT_INDEX::TYPE type,
                                                   int index) {
        return HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(type, index));
    }

    // An item referencing the whole object, with the path of its whole body.
    static HevKrRefPtr<HevKrBRepAccess> WholeItem(const CRhinoObject* object) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(Whole(object).Get());
        item->RestoreBRep();
        return item;
    }

    // An item whose base is the whole object and whose replacement names a
    // component, restored to the component's path.
    static HevKrRefPtr<HevKrBRepAccess> ComponentItem(const CRhinoObject* object, ON_COMPONENT_INDEX::TYPE type,
                                                      int index) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(Whole(object).Get());
        item->SetReplacementInfo(Component(object, type, index).Get());
        item->RestoreBRep();
        return item;
    }

    CRhinoDoc* doc = nullptr;
    CRhinoObject* boxA = nullptr;
    CRhinoObject* boxB = nullptr;
    CRhinoObject* line = nullptr;
    CRhinoObject* point = nullptr;
    FaceEdgeVertex parts;
};

}  // namespace FeatureInputTest
