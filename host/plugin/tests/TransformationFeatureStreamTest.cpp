// The transformation feature comes back from a stored model: a surface moved
// by 30 along z and scaled by 1.5, saved through the plug-in data block and
// reopened. The creator makes the transformation operator again with the
// stored values, save -> open -> save gives the same bytes, and the update
// builds the moved copy (its area by OpenCASCADE: 1.5 squared times the
// input's).
#include "features/other/RynTransformationOperator.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONObjectBridges.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Measures a brep's surface area by converting it to an OpenCASCADE shape and integrating over its
// faces; for surface properties the mass is the area. A null brep or a failed conversion gives -1,
// which no real area can equal, so the failure shows up in the comparison that uses it.
double Area(const ON_Brep* brep) {
    TopoDS_Shape shape;
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape)) return -1.0;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}

class TransformationStream : public PlugInStreamTest::PlugInFeatureFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first because Doc() is used further down.
        PlugInFeatureFixture::SetUp();
        // An arch of degree 2 along x and degree 1 along y. OpenNURBS stores order + control
        // points - 2 knots, so the first direction takes four (0, 0, 1, 1) and the second two (0,
        // 1). The middle row of control points is at z = 8 and the outer rows at z = 0, so the
        // lowest z is 0.
        ON_NurbsSurface s(3, false, 3, 2, 3, 2);
        for (int k = 0; k < 4; ++k) s.SetKnot(0, k, k < 2 ? 0.0 : 1.0);
        for (int k = 0; k < 2; ++k) s.SetKnot(1, k, static_cast<double>(k));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(20.0 * i, 30.0 * j, i == 1 ? 8.0 : 0.0));
        ON_Brep brep;
        brep.NewFace(s);
        m_surface = Doc()->AddBrepObject(brep);
        // The input is measured with the same function as the result, so both areas go through the
        // same conversion and integration.
        m_area = Area(&brep);
    }

    HevKrFeatureDefinition* MakeTransformation() {
        RynFeatureCreator creator;
        EXPECT_EQ(creator.GetTypeCode(HevKrWString(u"HevKrTransformation")), 22);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrTransformation"));
        EXPECT_TRUE(op && HevKrIsA<RynTransformationOperator>(op.Get()));
        // The EXPECT above records a failure but carries on, and a gtest ASSERT cannot be used in
        // a function that returns a value, hence the explicit exit before op is dereferenced.
        if (!op) return nullptr;
        HevKrParList* list = op->GetParameterList();
        HevKrFindFeatureInput(list, u"Input")->SetFeatureInfos({Ref(m_surface)});
        list->SetDouble(HevKrWString(u"Distance"), 30.0);
        list->SetBool(HevKrWString(u"Scale"), true);
        list->SetDouble(HevKrWString(u"ScaleFactor"), 1.5);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Transformation.1"),
                         HevKrWString(u"HevKrTransformation"));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        // The local reference ends here, so the raw pointer is good only while something else
        // holds the definition. The test just compares it with null and works on the feature that
        // was read back.
        return definition.Get();
    }

    const CRhinoObject* m_surface = nullptr;
    double m_area = 0.0;
};

TEST_F(TransformationStream, TheStoredTransformationComesBackAndTheUpdateBuildsIt) {
    ASSERT_NE(MakeTransformation(), nullptr);
    HevKrFeatureDefinition* feature = ReadBackStored(u"HevKrTransformation");
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(dynamic_cast<RynTransformationOperator*>(feature->GetOperator().Get()), nullptr);

    // A nonzero status is set first, so the 0 expected below has to come from the update and not
    // from the state read back.
    feature->SetStatus(1);
    Manager().UpdateFeature(feature);
    EXPECT_EQ(feature->GetStatus(), 0);
    ASSERT_TRUE(feature->GetResult() && feature->GetResult()->GetObject());
    HevKrRefPtr<HevKrTopObject> topology;
    ASSERT_TRUE(feature->GetResult()->MakeTopObject(topology));
    GeometryRef<ON_Brep> brep = GetONBrepOf(topology.Get());
    ASSERT_TRUE(brep);
    // Scaling lengths by 1.5 scales area by 1.5 * 1.5 = 2.25, and the move adds nothing. The
    // tolerance is relative to the input area; a failed measurement of -1 on either side cannot
    // pass.
    EXPECT_NEAR(Area(brep.Get()), 2.25 * m_area, 1e-6 * m_area);
    ON_BoundingBox box;
    brep->GetBoundingBox(box);
    // The input's lowest z is 0, so 30 means the distance was applied unscaled; moving first and
    // then scaling about the origin would give 45.
    EXPECT_NEAR(box.m_min.z, 30.0, 1e-9);
}

}  // namespace
