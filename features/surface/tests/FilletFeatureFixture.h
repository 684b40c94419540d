// The fillet feature run for real on supports in a stand-in document: the
// floor and ruled walls the tests stand it on, the feature made between two
// supports, and the messages its build posts.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "topology/HevKrJournal.h"

namespace fillet_feature_test {

// The fillet feature with "Surface1" and "Surface2" on the two objects, its
// parameter list created and set (and handed back for the settings).
inline HevKrRefPtr<RynFilletOperator220> MakeFilletBetween(const CRhinoObject* surface1,
                                                           const CRhinoObject* surface2,
                                                           HevKrRefPtr<HevKrParList>& list) {
    HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(0);
    op->CreateParameterList(list);
    op->SetParameterList(list);
    op->FindInput(u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(surface1)});
    op->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(surface2)});
    return op;
}

// The rolling ball's settings: the radii at the start and at the end, and
// tangent continuity on both sides (a circular section).
inline void SetRollingBall(HevKrParList& list, double radius, double radius2) {
    list.SetDouble(HevKrWString(u"Radius"), radius);
    list.SetDouble(HevKrWString(u"Radius2"), radius2);
    list.SetInt(HevKrWString(u"Continuity"), 1);
    list.SetInt(HevKrWString(u"Continuity2"), 1);
}

// Builds the feature once with a journal, as a command's build does; the
// build's answer.
inline int BuildOnce(RynFilletOperator220& op) {
    op.SetJournal(HevKrMakeRef<HevKrJournal>());
    op.CreateTopOperator();
    return op.Execute(1);
}

// The ids of the messages posted so far, each after a space.
inline std::string PostedMessages() {
    std::ostringstream out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) out << ' ' << handler->GetMessage(i)->GetId();
    return out.str();
}

// A document test whose message list starts and ends empty.
class FilletFeatureDocumentTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    // The square floor z = 0 of half side `half`, on the host's plane
    // surface itself or on its NURBS form (a bilinear patch); null if
    // either was refused.
    const CRhinoObject* AddFloor(double half, bool planeSurface, const ON_3dmObjectAttributes* attributes) {
        ON_PlaneSurface plane(ON_Plane::World_xy);
        plane.SetExtents(0, ON_Interval(-half, half), true);
        plane.SetExtents(1, ON_Interval(-half, half), true);
        ON_Brep floor;
        if (planeSurface) {
            floor.NewFace(plane);
        } else {
            ON_NurbsSurface patch;
            if (plane.GetNurbForm(patch) <= 0) return nullptr;
            floor.NewFace(patch);
        }
        return Doc()->AddBrepObject(floor, attributes);
    }

    // The surface ruled between the two curves; null if it was refused.
    const CRhinoObject* AddRuled(const ON_ArcCurve& foot, const ON_ArcCurve& top,
                                 const ON_3dmObjectAttributes* attributes) {
        std::unique_ptr<ON_NurbsSurface> wall(ON_NurbsSurface::CreateRuledSurface(foot, top));
        if (!wall) return nullptr;
        ON_Brep brep;
        brep.NewFace(*wall);
        return Doc()->AddBrepObject(brep, attributes);
    }

    // The wall of the given radius about the z axis over the angles, ruled
    // between its foot arc at z = 0 and its top arc at the height (its
    // normal outwards).
    const CRhinoObject* AddRuledWall(double radius, double height, const ON_Interval& angles,
                                     const ON_3dmObjectAttributes* attributes) {
        return AddRuled(ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), radius), angles)),
                        ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(0, 0, height), radius), angles)), attributes);
    }

    // The whole post of the given radius about the z axis, ruled between its
    // foot circle at z = 0 and its top circle at the height.
    const CRhinoObject* AddPost(double radius, double height, const ON_3dmObjectAttributes* attributes) {
        return AddRuled(ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, 0), radius)),
                        ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, height), radius)), attributes);
    }

    static ON_3dmObjectAttributes Named(const char16_t* name) {
        ON_3dmObjectAttributes attributes;
        attributes.m_name = ON_wString(name);
        return attributes;
    }
};

}  // namespace fillet_feature_test
