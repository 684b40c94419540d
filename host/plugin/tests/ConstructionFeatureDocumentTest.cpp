// The point, line and circle creation features in a document: built and
// kept as a feature in one undo step, rebuilt in mode 3 when an input is
// replaced by a moved copy, saved and opened again, where the plug-in's
// creator makes each operator with equal values (save -> open -> save
// gives the same bytes) and the update builds the same geometry. Results
// are checked against their closed forms.
#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "host/plugin/RynCreators.h"
#include "kernel/curves/KrxCurve.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace construction_feature_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Notes the mode of each run before handing it to the real operator, so a run that fails is noted
// too and back() is the latest one. Being a type of this test, it also marks the operator object:
// the plug-in's creator cannot make a Recording, so a successful cast to it shows that the
// operator was not made anew by the creator.
template <class Base>
class Recording : public Base {
public:
    int Execute(int mode) override {
        modes.push_back(mode);
        return Base::Execute(mode);
    }
    std::vector<int> modes;
};

// Looks an object up by its id among the normal objects and gives null when there is none. The
// tests keep ids across undo, redo and replacement because the object behind an id can change.
const CRhinoObject* FindLive(CRhinoDoc* doc, const ON_UUID& id) {
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->ModelObjectId() == id) return object;
    }
    return nullptr;
}

// Gives a null reference when there is no result, no object, or a topology that is not a body. The
// return value of MakeTopObject needs no check: if top stays null, the cast gives null as well.
HevKrRefPtr<HevKrTopBody> ResultBody(const HevKrFeatureDefinition& definition) {
    if (!definition.GetResult() || !definition.GetResult()->GetObject()) return HevKrRefPtr<HevKrTopBody>();
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(definition.GetResult()->GetObject())->MakeTopObject(top);
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(top.Get()));
}

// The vector from b to a.
Krx3DVector Diff(const Krx3DPoint& a, const Krx3DPoint& b) {
    return Krx3DVector(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
}

// Largest distance of the result from what it should be.
using Measure = std::function<double(const HevKrFeatureDefinition&)>;

// A missing body or a wrong number of vertices gives 1e300, so a failed build shows up as a huge
// error in the caller's EXPECT_LT. The other measures do the same.
double PointError(const HevKrFeatureDefinition& d, const Krx3DPoint& expected) {
    HevKrRefPtr<HevKrTopBody> body = ResultBody(d);
    if (!body) return 1e300;
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    if (vertices.size() != 1) return 1e300;
    Krx3DPoint p;
    static_cast<HevKrTopVertex*>(vertices.front().Get())->GetPoint(p);
    return p.DistanceTo(expected);
}

// The ends are compared in order. The line from (1, 2, 3) to (4, 6, 3) built the other way round
// would give an error of 5, its full length.
double LineError(const HevKrFeatureDefinition& d, const Krx3DPoint& a, const Krx3DPoint& b) {
    HevKrRefPtr<HevKrTopBody> body = ResultBody(d);
    if (!body || body->GetDimensionKind() != 1) return 1e300;
    Krx3DPoint s, e;
    body->GetEndPoints(s, e);
    return std::max(s.DistanceTo(a), e.DistanceTo(b));
}

// The circle through three points: every sample at the circumradius from
// the circumcentre, in the points' plane.
double CircleError(const HevKrFeatureDefinition& d, const Krx3DPoint& p1, const Krx3DPoint& p2,
                   const Krx3DPoint& p3) {
    // The circumcentre is found relative to p1, from the two sides that leave it. The three points
    // must not lie on one line, since the cross product would then be zero and the division below
    // would have no meaning.
    const Krx3DVector a = Diff(p2, p1);
    const Krx3DVector b = Diff(p3, p1);
    const Krx3DVector axb = a.Cross(b);
    // w leads from p1 to the centre, so its length is the radius. For (0, 0, 0), (2, 0, 0) and (0,
    // 2, 0), axb is (0, 0, 4), the cross product is (32, 32, 0) and the divisor is 32, which gives
    // the centre (1, 1, 0) and the radius sqrt(2).
    const Krx3DVector w = (b * a.SquaredLength() - a * b.SquaredLength()).Cross(axb) / (2.0 * axb.SquaredLength());
    const Krx3DPoint c(p1.GetX() + w.GetX(), p1.GetY() + w.GetY(), p1.GetZ() + w.GetZ());
    const double r = w.Length();
    // Scaled to unit length so that the dot product below is a true distance from the plane.
    const Krx3DVector n = axb / axb.Length();
    HevKrRefPtr<HevKrTopBody> body = ResultBody(d);
    if (!body) return 1e300;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    // Without this return a body with no edges would leave worst at 0 and count as a perfect
    // circle.
    if (edges.empty()) return 1e300;
    double worst = 0.0;
    for (const auto& edge : edges) {
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        if (!curve) return 1e300;
        // Both ends of the edge are sampled, so the joints between segments are covered too.
        for (int j = 0; j <= 200; ++j) {
            double xyz[3];
            curve->Evaluate(curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * j / 200.0,
                            xyz);
            const Krx3DPoint p(xyz[0], xyz[1], xyz[2]);
            // Both terms are needed: the distance from the centre alone would accept any point of
            // a sphere, and the distance from the plane alone any point of the plane.
            worst = std::max({worst, std::fabs(p.DistanceTo(c) - r), std::fabs(Diff(p, c).Dot(n))});
        }
    }
    return worst;
}

class ConstructionFeatureDocumentTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        // The creator is set on the manager after the base fixture is ready. Run has to set it
        // once more after it resets the managers.
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    }
    void TearDown() override {
        // The feature is let go before the base fixture takes the document down, so the test holds
        // no reference to it during that time.
        m_definition.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    // The operator must already have its parameter list, because the input is looked up there. The
    // object is set first, since the pick point is then given to item 0, the only item of the
    // input.
    static void Pick(HevKrBuildOperator& op, const char16_t* name, const CRhinoObject* object,
                     const Krx3DPoint& pick) {
        HevKrFeatureInput* input = HevKrFindFeatureInput(op.GetParameterList(), name);
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({Ref(object)});
        input->SetItemPickPoint(pick, 0);
    }

    // Built as a command builds it: the result saved as a new object and
    // kept as a feature, all in one undo record.
    void MakeFeature(const HevKrRefPtr<HevKrBuildOperator>& op, const char16_t* typeName) {
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        // Counted before the record opens, so the last check can show that building, saving and
        // adding made exactly one undo step.
        const int steps = Doc()->UndoRecordCount();
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Create");
        // The first build runs in mode 0; Run later expects mode 3 for the rebuild.
        ASSERT_EQ(op->Execute(0), 0);
        HevKrRefPtr<HevKrFeatureInfo> result;
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(op->GetResult().Get(), result, 0, W(typeName)));
        ASSERT_TRUE(result);
        // An ASSERT that fails above leaves only this function, with m_definition still null. Run
        // checks for that before it does anything else.
        m_definition = HevKrMakeRef<HevKrFeatureDefinition>();
        m_definition->Init(op, result, W(typeName), W(typeName));
        ASSERT_TRUE(Manager().AddFeature(m_definition.Get()));
        m_definition->SetCreationSerial(m_definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*m_definition);
        Doc()->EndUndoRecord(record);
        EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    }

    // The whole road of one feature: undo and redo of the build, the
    // update after the move, the reopened feature and its update.
    template <class Op>
    void Run(const char16_t* typeName, int code, const Measure& built, const std::function<void()>& move,
             const Measure& moved) {
        ASSERT_TRUE(m_definition);
        EXPECT_EQ(m_definition->GetStatus(), 0);
        EXPECT_LT(built(*m_definition), 1e-6);
        // The id is copied because the object pointer cannot be relied on across the undo and redo
        // that follow.
        const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();

        // One undo takes the feature and its object back; one redo both.
        ASSERT_TRUE(Doc()->Undo());
        EXPECT_EQ(Manager().GetFeatureCount(), 0);
        EXPECT_EQ(FindLive(Doc(), resultId), nullptr);
        ASSERT_TRUE(Doc()->Redo());
        ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
        ASSERT_NE(FindLive(Doc(), resultId), nullptr);
        // Taken from the manager again, because the redo may have put back a different definition
        // object from the one held before.
        m_definition = Manager().GetDefinitions().front();
        // The cast succeeds only if the redo brought back the test's own recording operator.
        auto* recording = dynamic_cast<Recording<Op>*>(m_definition->GetOperator().Get());
        ASSERT_NE(recording, nullptr);

        // The input moved: the update rebuilds in mode 3 into the same
        // object.
        recording->modes.clear();
        move();
        zh::App::RunIdle();
        // The idle run may already have updated the feature. The tree is updated by hand only if
        // the status still says otherwise; if the move went unnoticed, the status stays 0, no mode
        // is noted and the check on modes fails.
        if (m_definition->GetStatus() != 0) Manager().UpdateFeatures(true, 3);
        EXPECT_EQ(m_definition->GetStatus(), 0);
        ASSERT_FALSE(recording->modes.empty());
        EXPECT_EQ(recording->modes.back(), 3);
        ASSERT_TRUE(m_definition->GetResult() && m_definition->GetResult()->GetObject());
        // The rebuild must keep the id, so that whatever refers to the result by its id still
        // finds it.
        EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
        EXPECT_LT(moved(*m_definition), 1e-6);

        // Saved and opened again: the plug-in's creator makes the operator
        // with equal values, and a second save gives the same bytes.
        ASSERT_TRUE(HevKrDocumentHooks::Register());
        // The values are written out as text now, because the definition and the managers are
        // dropped before the file is read.
        const std::string stored = PlugInStreamTest::DumpList(m_definition->GetParameterList());
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));
        // Nothing of the feature may survive in memory here, so that what the manager holds after
        // the read has come from the bytes. The creator is set again before the read because the
        // reset managers need it to make the operator.
        m_definition.Reset();
        PlugInStreamTest::ResetStoredManagers();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
        CRhinoDoc* doc = zh::App::NewDocument();
        zh::DocumentFileReport report;
        ASSERT_TRUE(zh::ReadDocumentBytes(*doc, file.data(), file.size(), report));
        EXPECT_TRUE(report.messages.empty());
        ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
        HevKrRefPtr<HevKrFeatureDefinition> definition = Manager().GetDefinitions().front();
        EXPECT_TRUE(definition->GetTypeName() == W(typeName));
        EXPECT_EQ(RynFeatureCreator().GetTypeCode(W(typeName)), code);
        // The plain operator type is asked for, not Recording, since this operator was made by the
        // creator.
        EXPECT_NE(dynamic_cast<Op*>(definition->GetOperator().Get()), nullptr);
        EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), stored);
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(zh::WriteDocumentBytes(*doc, again));
        EXPECT_TRUE(again == file);
        // As the stored status may already be 0, it is set to 1 so that the 0 below shows a
        // successful update. The moved measure applies, because the file was written after the
        // move.
        definition->SetStatus(1);
        Manager().UpdateFeature(definition.Get());
        EXPECT_EQ(definition->GetStatus(), 0);
        EXPECT_LT(moved(*definition), 1e-6);
        HevKrDocumentHooks::Unregister();
        // The last reference is released before the managers are reset, and the hooks are already
        // off so that they do not reach into the next test.
        definition.Reset();
        PlugInStreamTest::ResetStoredManagers();
    }

    // The pointer passed in serves only for its id; the object replaced is the one now live under
    // that id. The move gets an undo record of its own.
    void MovePoint(const CRhinoObject* object, const ON_3dPoint& to) {
        const ON_UUID id = object->ModelObjectId();
        const CRhinoObject* live = FindLive(Doc(), id);
        ASSERT_NE(live, nullptr);
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(live), ON_Point(to)), nullptr);
        Doc()->EndUndoRecord(record);
    }

    // Set by MakeFeature, replaced by Run after the redo and released before the document is
    // opened again. From then on Run works with a local reference.
    HevKrRefPtr<HevKrFeatureDefinition> m_definition;
};

TEST_F(ConstructionFeatureDocumentTest, ThePointAtTheEndOfALineFollowsTheLine) {
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    const ON_UUID lineId = line->ModelObjectId();
    auto op = HevKrMakeRef<Recording<RynPointCreationOperator>>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    // The pick at (3, 1, 0) is nearer to the start of the line than to its end, yet the point is
    // expected at (10, 0, 0). So the end is chosen by Type and not by the pick.
    Pick(*op, u"Input", line, Krx3DPoint(3, 1, 0));
    list->SetInt(W(u"Type"), 4);
    MakeFeature(HevKrRefPtr<HevKrBuildOperator>(op), u"HevKrXPointCreation");
    Run<RynPointCreationOperator>(
        u"HevKrXPointCreation", 24, [](const HevKrFeatureDefinition& d) { return PointError(d, {10, 0, 0}); },
        [&]() {
            const CRhinoObject* live = FindLive(Doc(), lineId);
            ASSERT_NE(live, nullptr);
            const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
            // Only the end moves, from (10, 0, 0) to (20, 5, 0), and the point has to go with it.
            ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(live), ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(20, 5, 0))),
                      nullptr);
            Doc()->EndUndoRecord(record);
        },
        [](const HevKrFeatureDefinition& d) { return PointError(d, {20, 5, 0}); });
}

TEST_F(ConstructionFeatureDocumentTest, TheLineBetweenTwoPointsFollowsThePoints) {
    const CRhinoObject* a = AddPoint(1, 2, 3);
    const CRhinoObject* b = AddPoint(4, 6, 3);
    auto op = HevKrMakeRef<Recording<RynLineCreationOperator>>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    Pick(*op, u"SelectionPoint1", a, Krx3DPoint(1, 2, 3));
    Pick(*op, u"SelectionPoint2", b, Krx3DPoint(4, 6, 3));
    MakeFeature(HevKrRefPtr<HevKrBuildOperator>(op), u"HevKrXLineCreation");
    Run<RynLineCreationOperator>(
        u"HevKrXLineCreation", 26, [](const HevKrFeatureDefinition& d) { return LineError(d, {1, 2, 3}, {4, 6, 3}); },
        [&]() { MovePoint(b, ON_3dPoint(10, 2, 3)); },
        [](const HevKrFeatureDefinition& d) {
            // The update must also write the new length into the parameter list: from (1, 2, 3) to
            // (10, 2, 3) it is 9, where it was 5 before the move. Taking the larger of the two
            // errors lets one number stand for both checks.
            const double length = d.GetParameterList()->GetDouble(HevKrWString(u"LineLength"));
            return std::max(LineError(d, {1, 2, 3}, {10, 2, 3}), std::fabs(length - 9.0));
        });
}

TEST_F(ConstructionFeatureDocumentTest, TheCircleThroughThreePointsFollowsThePoints) {
    const CRhinoObject* a = AddPoint(10, 0, 3);
    const CRhinoObject* b = AddPoint(-2, 7, 1);
    const CRhinoObject* c = AddPoint(4, -6, 8);
    auto op = HevKrMakeRef<Recording<RynArcCreationOperator>>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    Pick(*op, u"CirclePoint1", a, Krx3DPoint(10, 0, 3));
    Pick(*op, u"CirclePoint2", b, Krx3DPoint(-2, 7, 1));
    Pick(*op, u"CirclePoint3", c, Krx3DPoint(4, -6, 8));
    list->SetInt(W(u"CircleNumOfSegments"), 4);
    MakeFeature(HevKrRefPtr<HevKrBuildOperator>(op), u"HevKrXArcCreation");
    // The order-6 quarters stay within 1e-6 of the exact circle for these
    // radii.
    Run<RynArcCreationOperator>(
        u"HevKrXArcCreation", 27,
        [](const HevKrFeatureDefinition& d) { return CircleError(d, {10, 0, 3}, {-2, 7, 1}, {4, -6, 8}); },
        [&]() { MovePoint(c, ON_3dPoint(3, -9, 0)); },
        [](const HevKrFeatureDefinition& d) { return CircleError(d, {10, 0, 3}, {-2, 7, 1}, {3, -9, 0}); });
}

TEST_F(ConstructionFeatureDocumentTest, ADeletedStartPointLeavesTheLineAndTheDocumentAsTheyWere) {
    const CRhinoObject* a = AddPoint(1, 2, 3);
    const CRhinoObject* b = AddPoint(4, 6, 3);
    const ON_UUID idB = b->ModelObjectId();
    // No Recording is needed, because this test does not look at the modes.
    auto op = HevKrMakeRef<RynLineCreationOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    Pick(*op, u"SelectionPoint1", a, Krx3DPoint(1, 2, 3));
    Pick(*op, u"SelectionPoint2", b, Krx3DPoint(4, 6, 3));
    MakeFeature(HevKrRefPtr<HevKrBuildOperator>(op), u"HevKrXLineCreation");
    ASSERT_TRUE(m_definition && m_definition->GetResult());
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(a)));
    Doc()->EndUndoRecord(record);
    zh::App::RunIdle();
    // The update is asked for explicitly, so that the failing rebuild does not depend on what the
    // idle run did.
    Manager().UpdateFeatures(true, 3);
    // The line cannot be built without its start; the line that was made
    // and the other point stay, and so do the feature's values.
    const CRhinoObject* result = FindLive(Doc(), resultId);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(FindLive(Doc(), idB), nullptr);
    // The length is still that of the first build, sqrt(9 + 16) = 5; a failed update must not
    // overwrite it.
    EXPECT_NEAR(m_definition->GetParameterList()->GetDouble(W(u"LineLength")), 5.0, 1e-12);
    EXPECT_LT(LineError(*m_definition, {1, 2, 3}, {4, 6, 3}), 1e-9);
    // Undo brings the start back and the feature builds again.
    ASSERT_TRUE(Doc()->Undo());
    zh::App::RunIdle();
    // Marked as not up to date, so that the 0 below is the outcome of this update.
    m_definition->SetStatus(1);
    Manager().UpdateFeature(m_definition.Get());
    EXPECT_EQ(m_definition->GetStatus(), 0);
    EXPECT_LT(LineError(*m_definition, {1, 2, 3}, {4, 6, 3}), 1e-9);
}

}  // namespace construction_feature_test
