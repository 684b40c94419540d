// The conversion feature as a document keeps it: stored through the plug-in's
// creator, saved and opened again with equal values and equal bytes, built
// by the tree's update, and built again in one undo step when its surface
// moves. Each patch is measured against the surface by the surface's global
// closest point.
#include "features/other/RynConvertOperator.h"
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
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A bicubic of 2 x 2 spans over [0, 40] x [0, 30], lifted by z.
HevKrRefPtr<KrxNurbsDiPar> ConvertStreamSurface(double z) {
    const double breaks[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {4, 1, 4};
    const KrxKnotVector knots(4, 3, breaks, multiplicities);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(knots, knots, 3, false);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double x = knots.GetGrevilleAbscissa(i), y = knots.GetGrevilleAbscissa(j);
            s->SetControlPoint(i, j, Krx3DPoint(40.0 * x, 30.0 * y, z + 5.0 * std::sin(3.0 * x) * std::cos(2.0 * y)));
        }
    }
    return s;
}

ON_Brep ConvertStreamBrep(double z) {
    const HevKrRefPtr<KrxNurbsDiPar> s = ConvertStreamSurface(z);
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(s.Get());
    ON_Brep brep;
    if (host.Get() != nullptr) brep.NewFace(*host.Get());
    return brep;
}

// The faces of the result and their largest distance from the surface at z.
struct ConvertStreamMeasure {
    int faces = -1;
    int singleSpan = 0;
    double worst = 1e300;
};

ConvertStreamMeasure ConvertStreamMeasureResult(const HevKrFeatureInfo* result, double z) {
    ConvertStreamMeasure m;
    HevKrRefPtr<HevKrTopObject> topology;
    if (result == nullptr || !result->MakeTopObject(topology)) return m;
    auto* body = dynamic_cast<HevKrTopBody*>(topology.Get());
    if (body == nullptr) return m;
    HevKrRefPtr<KrxNurbsDiPar> source = ConvertStreamSurface(z);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    m.faces = static_cast<int>(surfaces.size());
    m.worst = 0.0;
    for (const auto& s : surfaces) {
        m.singleSpan += s->GetKnotVectorU().GetNumberOfKnots() == 2 && s->GetKnotVectorV().GetNumberOfKnots() == 2;
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 8.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 8.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                double foot[2] = {0.0, 0.0};
                m.worst = std::max(m.worst, source->ClosestPoint(p, foot, false));
            }
        }
    }
    return m;
}

class ConvertStream : public PlugInStreamTest::PlugInDocumentFixture {
protected:
    // A stored conversion of the surface into its patches, made by the
    // feature manager through the plug-in's creator.
    HevKrRefPtr<HevKrFeatureDefinition> StoreConvert(const CRhinoObject* surface) {
        return StoreFeature<RynConvertOperator>(u"Convert.1", u"HevKrConvert", [&](HevKrParList& list) {
            HevKrFindFeatureInput(&list, u"Input")->SetFeatureInfos({Ref(surface)});
            list.SetInt(HevKrWString(u"Type"), 2);
            list.SetInt(HevKrWString(u"OrderU"), 5);
            list.SetDouble(HevKrWString(u"Tolerance"), 0.02);
            list.SetBool(HevKrWString(u"Chordal"), true);
        });
    }
};

TEST_F(ConvertStream, TheStoredConversionComesBackAndFollowsItsSurfaceInOneUndoStep) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* surface = doc->AddBrepObject(ConvertStreamBrep(0.0));
    ASSERT_NE(surface, nullptr);
    const ON_UUID surfaceId = surface->ModelObjectId();
    ASSERT_TRUE(StoreConvert(surface));

    // Opened: the creator made the operator again with every stored value.
    std::vector<std::uint8_t> file;
    HevKrRefPtr<HevKrFeatureDefinition> definition = ReopenStored(doc, file, u"HevKrConvert");
    ASSERT_TRUE(definition);
    ASSERT_TRUE(HevKrIsA<RynConvertOperator>(definition->GetOperator().Get()));
    EXPECT_EQ(definition->GetParameterList()->GetInt(HevKrWString(u"OrderU")), 5);

    // Built by the update: the four patches of the surface.
    Update(definition.Get());
    ASSERT_EQ(definition->GetStatus(), 0);
    ConvertStreamMeasure m = ConvertStreamMeasureResult(definition->GetResult().Get(), 0.0);
    EXPECT_EQ(m.faces, 4);
    EXPECT_EQ(m.singleSpan, 4);
    EXPECT_LT(m.worst, 1e-9);

    // The surface replaced by its copy 10 higher, in one undo record: the
    // tree's update builds the patches of the moved surface, as one undo
    // step of its own.
    ASSERT_NO_FATAL_FAILURE(ReplaceAndUpdate(doc, surfaceId, ConvertStreamBrep(10.0), definition.Get()));
    m = ConvertStreamMeasureResult(definition->GetResult().Get(), 10.0);
    EXPECT_EQ(m.faces, 4);
    EXPECT_LT(m.worst, 1e-9);
    Manager().SetAutomaticUpdate(true);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_F(ConvertStream, AStoredConversionWhoseSurfaceIsGoneFailsItsUpdateAndLosesNothing) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* surface = doc->AddBrepObject(ConvertStreamBrep(0.0));
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(StoreConvert(surface));
    // Deleted while nobody watched: the stored reference still names it;
    // the failed update keeps the last result as it was.
    ASSERT_NO_FATAL_FAILURE(CheckUpdateWithoutInputKeepsResult(*doc, surface));
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
