// The morphing feature as a document keeps it: stored through the plug-in's
// creator, saved and opened again with equal values and equal bytes, built
// by the tree's update, and built again in one undo step when its target
// surface moves. The morphed face is compared with the closed form (the
// geometry moved with the target) control point by control point.
#include "features/other/RynMorphingOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "host/plugin/RynCreators.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentIO.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/zh_document_file.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A bicubic of 2 x 2 spans over the rectangle, on a gentle wave lifted by z.
HevKrRefPtr<KrxNurbsDiPar> MorphStreamSheet(double x0, double x1, double y0, double y1, double z) {
    const double breaks[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {4, 1, 4};
    const KrxKnotVector knots(4, 3, breaks, multiplicities);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(knots, knots, 3, false);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double x = x0 + (x1 - x0) * knots.GetGrevilleAbscissa(i);
            const double y = y0 + (y1 - y0) * knots.GetGrevilleAbscissa(j);
            s->SetControlPoint(i, j, Krx3DPoint(x, y, z + 2.0 * std::sin(0.1 * x) * std::cos(0.08 * y)));
        }
    }
    return s;
}

ON_Brep MorphStreamBrep(const KrxNurbsDiPar& s) {
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&s);
    ON_Brep brep;
    if (host.Get() != nullptr) brep.NewFace(*host.Get());
    return brep;
}

// The source, its copy lifted by the height as the target, the geometry.
HevKrRefPtr<KrxNurbsDiPar> MorphStreamSource(double z) { return MorphStreamSheet(0, 100, 0, 80, z); }
HevKrRefPtr<KrxNurbsDiPar> MorphStreamGeometry() { return MorphStreamSheet(20, 60, 20, 50, 3.0); }

// The largest distance of the result's control points from the geometry's
// moved up by the height; infinite without a matching one-face result.
double MorphStreamOff(const HevKrFeatureInfo* result, double height) {
    HevKrRefPtr<HevKrTopObject> topology;
    if (result == nullptr || !result->MakeTopObject(topology)) return 1e300;
    auto* body = dynamic_cast<HevKrTopBody*>(topology.Get());
    if (body == nullptr) return 1e300;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    const HevKrRefPtr<KrxNurbsDiPar> geometry = MorphStreamGeometry();
    if (surfaces.size() != 1 || surfaces.front()->GetNumberOfControlPointsU() != 5 ||
        surfaces.front()->GetNumberOfControlPointsV() != 5) {
        return 1e300;
    }
    double worst = 0.0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            Krx3DPoint p, q;
            surfaces.front()->GetControlPoint(i, j, p);
            geometry->GetControlPoint(i, j, q);
            worst = std::max(worst, p.DistanceTo(Krx3DPoint(q[0], q[1], q[2] + height)));
        }
    }
    return worst;
}

class MorphingStream : public PlugInStreamTest::PlugInDocumentFixture {
protected:
    // A stored morphing of the geometry from the source onto the target.
    HevKrRefPtr<HevKrFeatureDefinition> StoreMorphing(const CRhinoObject* geometry, const CRhinoObject* source,
                                                      const CRhinoObject* target) {
        return StoreFeature<RynMorphingOperator>(u"Morphing.1", u"HevKrMorphing", [&](HevKrParList& list) {
            HevKrFindFeatureInput(&list, u"Geometry")->SetFeatureInfos({Ref(geometry)});
            HevKrFindFeatureInput(&list, u"AnaGeometry")->SetFeatureInfos({Ref(source)});
            HevKrFindFeatureInput(&list, u"RefGeometry")->SetFeatureInfos({Ref(target)});
            list.SetInt(HevKrWString(u"MorphingDirection"), 3);
            list.SetBool(HevKrWString(u"KeepRadii"), true);
        });
    }
};

TEST_F(MorphingStream, TheStoredMorphingComesBackAndFollowsItsTargetInOneUndoStep) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* source = doc->AddBrepObject(MorphStreamBrep(*MorphStreamSource(0.0)));
    const CRhinoObject* target = doc->AddBrepObject(MorphStreamBrep(*MorphStreamSource(4.0)));
    const CRhinoObject* geometry = doc->AddBrepObject(MorphStreamBrep(*MorphStreamGeometry()));
    ASSERT_TRUE(source != nullptr && target != nullptr && geometry != nullptr);
    const ON_UUID targetId = target->ModelObjectId();
    ASSERT_TRUE(StoreMorphing(geometry, source, target));

    std::vector<std::uint8_t> file;
    HevKrRefPtr<HevKrFeatureDefinition> definition = ReopenStored(doc, file, u"HevKrMorphing");
    ASSERT_TRUE(definition);
    ASSERT_TRUE(HevKrIsA<RynMorphingOperator>(definition->GetOperator().Get()));
    EXPECT_EQ(definition->GetParameterList()->GetInt(HevKrWString(u"MorphingDirection")), 3);

    // Built by the update: the geometry 4 higher, as the target is.
    Update(definition.Get());
    ASSERT_EQ(definition->GetStatus(), 0);
    EXPECT_LT(MorphStreamOff(definition->GetResult().Get(), 4.0), 1e-9);

    // The target replaced by the source 9 higher, in one undo record: the
    // tree's update follows, as one undo step of its own.
    ASSERT_NO_FATAL_FAILURE(
        ReplaceAndUpdate(doc, targetId, MorphStreamBrep(*MorphStreamSource(9.0)), definition.Get()));
    EXPECT_LT(MorphStreamOff(definition->GetResult().Get(), 9.0), 1e-9);
    // An update posts no warning.
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    Manager().SetAutomaticUpdate(true);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_F(MorphingStream, AStoredMorphingWhoseSourceIsGoneFailsItsUpdateAndLosesNothing) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* source = doc->AddBrepObject(MorphStreamBrep(*MorphStreamSource(0.0)));
    const CRhinoObject* target = doc->AddBrepObject(MorphStreamBrep(*MorphStreamSource(4.0)));
    const CRhinoObject* geometry = doc->AddBrepObject(MorphStreamBrep(*MorphStreamGeometry()));
    ASSERT_TRUE(StoreMorphing(geometry, source, target));
    ASSERT_NO_FATAL_FAILURE(CheckUpdateWithoutInputKeepsResult(*doc, source));
    EXPECT_LT(MorphStreamOff(OnlyDefinition()->GetResult().Get(), 4.0), 1e-9);
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
