// The intersection curve, the intersection point, the iso-curve and the
// surface offset as a document keeps them: each stored feature comes back
// from a saved model with its operator made again by the plug-in's creator
// and every value equal, saves to the same bytes, builds its closed form on
// update, follows its input when the input moves (the tree's update, mode 3,
// in one undo step), and a stored feature whose input is gone fails its
// update and loses nothing.
#include "analysis/computations/HevKrFaceSampleDeviation.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynIntersectionPointOperator.h"
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "host/plugin/RynCreators.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentIO.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/zh_document_file.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace construction_stream_test {

using namespace construction_shapes;

// What the result of a feature is made of, sampled.
std::vector<Krx3DPoint> ResultSamples(const HevKrFeatureInfo* result) {
    std::vector<Krx3DPoint> out;
    HevKrRefPtr<HevKrTopObject> top;
    if (result == nullptr || !result->MakeTopObject(top)) return out;
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& s : surfaces) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / 8, v0 + (v1 - v0) * j / 8};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                out.push_back(p);
            }
    }
    if (!surfaces.empty()) return out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const auto& edge : edges) {
        double t0, t1;
        edge->GetDomain(t0, t1);
        for (int k = 0; k <= 40; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / 40, p);
            out.push_back(p);
        }
    }
    if (!edges.empty()) return out;
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    for (const auto& cell : vertices) {
        if (auto* vertex = dynamic_cast<HevKrTopVertex*>(cell.Get())) {
            Krx3DPoint p;
            vertex->GetPoint(p);
            out.push_back(p);
        }
    }
    return out;
}

// One feature of the test: its type, how its inputs are made, the object
// that moves (and what it moves to), and the closed form its result must
// meet before (moved false) and after the move.
struct FeatureCase {
    const char* type;
    int code;
    std::function<void(CRhinoDoc&, HevKrBuildOperator&, std::vector<ON_UUID>&)> make;
    std::function<ON_NurbsSurface()> movedSurface;  // replaces input object 0 when set
    std::function<ON_LineCurve()> movedCurve;       // replaces input object 0 otherwise
    std::function<double(const Krx3DPoint&, bool moved)> error;
};

HevKrFeatureInput* InputOf(HevKrBuildOperator& op, const char16_t* name) {
    return HevKrFindFeatureInput(op.GetParameterList(), name);
}

void Reference(HevKrBuildOperator& op, const char16_t* name, const CRhinoObject* object) {
    InputOf(op, name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
}

std::vector<FeatureCase> Cases() {
    std::vector<FeatureCase> cases;
    // A sphere of radius 40 cut by the plane z = 30: the circle of radius
    // sqrt(700); the plane moved to z = 20: sqrt(1200).
    cases.push_back({"HevKrIntersection", 16,
                     [](CRhinoDoc& doc, HevKrBuildOperator& op, std::vector<ON_UUID>& ids) {
                         const CRhinoObject* plane = AddSurface(
                             doc, Parallelogram(ON_3dPoint(-60, -60, 30), ON_3dVector(120, 0, 0), ON_3dVector(0, 120, 0)));
                         const CRhinoObject* sphere = AddSurface(doc, Sphere(40.0));
                         ids = {plane->ModelObjectId(), sphere->ModelObjectId()};
                         Reference(op, u"Surface1", sphere);
                         Reference(op, u"Surface2", plane);
                         op.GetParameterList()->SetInt(HevKrWString(u"Order"), 7);
                     },
                     [] { return Parallelogram(ON_3dPoint(-60, -60, 20), ON_3dVector(120, 0, 0), ON_3dVector(0, 120, 0)); },
                     nullptr,
                     [](const Krx3DPoint& p, bool moved) {
                         const double z = moved ? 20.0 : 30.0;
                         return std::fabs(p[2] - z) + std::fabs(std::hypot(p[0], p[1]) - std::sqrt(1600.0 - z * z));
                     }});
    // The line y = 5, z = 3 through the sphere: a crossing at
    // x = +-sqrt(1566); the line moved to z = 10: +-sqrt(1475). The pick on
    // the +x side chooses the crossing while the command runs; the document
    // stores no pick points, so a reopened feature takes the first crossing
    // the intersection finds.
    cases.push_back({"HevKrIntersectionPoint", 25,
                     [](CRhinoDoc& doc, HevKrBuildOperator& op, std::vector<ON_UUID>& ids) {
                         const CRhinoObject* line = doc.AddCurveObject(ON_LineCurve(ON_3dPoint(-100, 5, 3), ON_3dPoint(100, 5, 3)));
                         const CRhinoObject* sphere = AddSurface(doc, Sphere(40.0));
                         ids = {line->ModelObjectId(), sphere->ModelObjectId()};
                         auto item = HevKrMakeRef<HevKrBRepAccess>();
                         item->SetFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
                         item->SetPickPoint(Krx3DPoint(70, 5, 3), false, false, -1);
                         InputOf(op, u"Curve")->SetBRepAccess(item.Get());
                         Reference(op, u"Reference", sphere);
                     },
                     nullptr, [] { return ON_LineCurve(ON_3dPoint(-100, 5, 10), ON_3dPoint(100, 5, 10)); },
                     [](const Krx3DPoint& p, bool moved) {
                         const double z = moved ? 10.0 : 3.0;
                         const double x = std::sqrt(1600.0 - 25.0 - z * z);
                         return std::min(p.DistanceTo(Krx3DPoint(x, 5.0, z)), p.DistanceTo(Krx3DPoint(-x, 5.0, z)));
                     }});
    // The parallel of the torus (40, 15) through (55, 0, 0): the circle of
    // radius 55 in z = 0; the tube made 10 thin: radius 50.
    cases.push_back({"HevKrIsoCurve", 5,
                     [](CRhinoDoc& doc, HevKrBuildOperator& op, std::vector<ON_UUID>& ids) {
                         const CRhinoObject* torus = AddSurface(doc, Torus(40.0, 15.0));
                         ids = {torus->ModelObjectId()};
                         Reference(op, u"Surface", torus);
                         HevKrParValueAccess position(op.GetParameterList(), HevKrWString(u"Position"));
                         const double numbers[9] = {0, 0, 1, 1, 0, 0, 55, 0, 0};
                         position.GetValue()->SetDoubles(9, numbers);
                         op.GetParameterList()->SetInt(HevKrWString(u"Direction"), 1);
                     },
                     [] { return Torus(40.0, 10.0); }, nullptr,
                     [](const Krx3DPoint& p, bool moved) {
                         return std::fabs(p[2]) + std::fabs(std::hypot(p[0], p[1]) - (moved ? 50.0 : 55.0));
                     }});
    // The plate z = 0 offset by 5: the plane z = 5; the plate moved to
    // z = 10: z = 15.
    cases.push_back({"HevKrOffset", 29,
                     [](CRhinoDoc& doc, HevKrBuildOperator& op, std::vector<ON_UUID>& ids) {
                         const CRhinoObject* plate = AddSurface(
                             doc, Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)));
                         ids = {plate->ModelObjectId()};
                         Reference(op, u"Input", plate);
                         op.GetParameterList()->SetDouble(HevKrWString(u"Offset"), 5.0);
                     },
                     [] { return Parallelogram(ON_3dPoint(0, 0, 10), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)); },
                     nullptr, [](const Krx3DPoint& p, bool moved) { return std::fabs(p[2] - (moved ? 15.0 : 5.0)); }});
    return cases;
}

class ConstructionStream : public PlugInStreamTest::PlugInDocumentFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PlugInDocumentFixture::SetUp();
        m_previous = HevKrInstallFaceSampleDeviation();
    }
    void TearDown() override {
        InstallFaceDeviationMaker(m_previous);
        PlugInDocumentFixture::TearDown();
    }

    HevKrRefPtr<HevKrFeatureDefinition> Store(const FeatureCase& c, std::vector<ON_UUID>& ids) {
        RynFeatureCreator creator;
        EXPECT_EQ(creator.GetTypeCode(HevKrWString(c.type)), c.code);
        HevKrRefPtr<HevKrFeatureDefinition> definition(Manager().CreateFeatureDefinition(
            HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Construction.1"), HevKrWString(c.type)));
        EXPECT_TRUE(definition);
        if (!definition) return definition;
        c.make(*Doc(), *definition->GetOperator(), ids);
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        return definition;
    }

    static double WorstError(const FeatureCase& c, const HevKrFeatureDefinition* definition, bool moved) {
        const std::vector<Krx3DPoint> points = ResultSamples(definition->GetResult().Get());
        EXPECT_FALSE(points.empty());
        double worst = points.empty() ? 1e300 : 0.0;
        for (const Krx3DPoint& p : points) worst = std::max(worst, c.error(p, moved));
        return worst;
    }

    HevKrFaceDeviationMaker m_previous;
};

TEST_P(ConstructionStream, TheStoredFeatureComesBackBuildsAndFollowsItsMovedInput) {
    const FeatureCase c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.type);
    std::vector<ON_UUID> ids;
    ASSERT_TRUE(Store(c, ids));
    Update(OnlyDefinition());
    ASSERT_EQ(OnlyDefinition()->GetStatus(), 0);
    EXPECT_LT(WorstError(c, OnlyDefinition(), false), 0.01);

    // Saved and opened: the creator made the operator again with every
    // stored value and reference; a save gives the same bytes.
    std::vector<std::uint8_t> file;
    CRhinoDoc* doc = Doc();
    HevKrRefPtr<HevKrFeatureDefinition> definition = ReopenStored(doc, file, HevKrWString(c.type));
    ASSERT_TRUE(definition);
    RynFeatureCreator creator;
    const HevKrRefPtr<HevKrBuildOperator> fresh = creator.CreateOperator(HevKrWString(c.type));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(definition->GetOperator()->GetTypeDescriptor() == fresh->GetTypeDescriptor());

    // Rebuilt from the stored values: the same closed form.
    Update(definition.Get());
    ASSERT_EQ(definition->GetStatus(), 0);
    EXPECT_LT(WorstError(c, definition.Get(), false), 0.01);

    // The input moved in one undo record; the tree's update follows it, in
    // one undo step of its own.
    const CRhinoObject* moving = Live(*doc, ids.front());
    ASSERT_NE(moving, nullptr);
    {
        const unsigned int record = doc->BeginUndoRecordEx(u"Move");
        if (c.movedSurface) {
            ON_Brep brep;
            brep.NewFace(c.movedSurface());
            ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(moving), brep), nullptr);
        } else {
            ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(moving), c.movedCurve()), nullptr);
        }
        doc->EndUndoRecord(record);
    }
    const int before = doc->UndoRecordCount();
    definition->SetStatus(1);
    Manager().UpdateFeatures(true, 3);
    EXPECT_EQ(doc->UndoRecordCount(), before + 1);
    EXPECT_EQ(definition->GetStatus(), 0);
    EXPECT_LT(WorstError(c, definition.Get(), true), 0.01);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_P(ConstructionStream, AStoredFeatureWhoseInputIsGoneFailsItsUpdateAndLosesNothing) {
    const FeatureCase c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.type);
    std::vector<ON_UUID> ids;
    ASSERT_TRUE(Store(c, ids));
    Update(OnlyDefinition());
    ASSERT_EQ(OnlyDefinition()->GetStatus(), 0);
    ASSERT_TRUE(OnlyDefinition()->GetResult() && OnlyDefinition()->GetResult()->GetObject());

    // Every input deleted while nobody watched the document.
    for (const ON_UUID& id : ids) {
        const CRhinoObject* object = Live(*Doc(), id);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(DeleteUnwatched(*Doc(), object));
    }
    std::vector<std::uint8_t> file;
    CRhinoDoc* doc = Reopen(*Doc(), file);
    HevKrRefPtr<HevKrFeatureDefinition> definition(OnlyDefinition());
    ASSERT_TRUE(definition);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();
    const std::size_t objects = LiveCount(*doc);

    Update(definition.Get());
    EXPECT_NE(definition->GetStatus(), 0);
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    EXPECT_LT(WorstError(c, definition.Get(), false), 0.01);
    EXPECT_EQ(LiveCount(*doc), objects);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

std::string CaseName(const testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Intersection", "IntersectionPoint", "IsoCurve", "Offset"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Features, ConstructionStream, testing::Values(0, 1, 2, 3), CaseName);

}  // namespace construction_stream_test
