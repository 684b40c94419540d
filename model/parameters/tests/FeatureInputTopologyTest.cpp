#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/tests/FeatureInputTestSupport.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopPath.h"
#include "topology/HevKrTopVertex.h"

namespace {

using ObjectList = HevKrFeatureInput::TopObjectList;
using EdgeList = HevKrFeatureInput::EdgeList;

// Pi / 180, in radians. It is passed as the angle tolerance of the chain calls, and the kink test
// doubles it to get a bend that is just too sharp.
constexpr double kFeatureInputTopologyOneDegree = 0.017453292519943295;

// An input that records the items its removal hook is given, and opens the
// chain-growth steps to the tests (the boundary edges they work on come from
// an operator that is not there yet).
class TopologyInput : public HevKrFeatureInput {
public:
    TopologyInput() : HevKrFeatureInput(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true) {}
    // Stores the items in the order the hook is called, so a test can check by address which item
    // left the input, even after the input has dropped it.
    void OnBRepAccessRemoved(HevKrBRepAccess* item) override { removed.emplace_back(item); }
    using HevKrFeatureInput::FindNearestEdge;
    using HevKrFeatureInput::GrowBoundaryChain;
    std::vector<HevKrRefPtr<HevKrBRepAccess>> removed;
};

HevKrRefPtr<TopologyInput> FeatureInputTopologyMakeInput() { return HevKrMakeRef<TopologyInput>(); }

// Yields null both for an empty reference and for an object that is not a body; the IsA check is
// what makes the static_cast valid. The pointer is borrowed, so the caller's reference must
// outlive its use.
const HevKrTopBody* Body(const HevKrRefPtr<HevKrTopObject>& object) {
    if (object && object->IsA(HevKrTopBody::StaticTypeDescriptor())) {
        return static_cast<const HevKrTopBody*>(object.Get());
    }
    return nullptr;
}

// Returns -1 when there is no body, which keeps that case apart from a body with 0 faces, such as
// one made from a line.
int FaceCount(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = Body(object);
    return body != nullptr ? body->GetNumberOfFaces() : -1;
}

// Kinds seen here are 0 for a point, 1 for curves and 2 for surfaces. The value for no body is -99
// rather than -1, because -1 already means any kind in the collecting calls.
int Dimension(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = Body(object);
    return body != nullptr ? body->GetDimensionKind() : -99;
}

class FeatureInputTopology : public FeatureInputTest::StandInDocument {
protected:
    // A default argument cannot name the member boxA, so null stands for it. The item keeps the
    // whole object as its base and the face as its replacement, which is why some calls below see
    // one face and others the whole box.
    HevKrRefPtr<HevKrBRepAccess> Face(int index, CRhinoObject* object = nullptr) {
        return ComponentItem(object != nullptr ? object : boxA, ON_COMPONENT_INDEX::brep_face, index);
    }
    HevKrRefPtr<HevKrBRepAccess> Edge(int index) { return ComponentItem(boxA, ON_COMPONENT_INDEX::brep_edge, index); }

    // The one edge of a new line object from a to b.
    HevKrRefPtr<HevKrTopEdge> LineEdge(const Krx3DPoint& a, const Krx3DPoint& b) {
        // Every call adds another object to the document, so two edges from this helper belong to
        // different objects even when their ends coincide.
        CRhinoObject* object =
            doc->AddCurveObject(ON_LineCurve(ON_3dPoint(a[0], a[1], a[2]), ON_3dPoint(b[0], b[1], b[2])));
        EXPECT_NE(object, nullptr);
        HevKrRefPtr<HevKrTopObject> top = Whole(object)->GetTopObject();
        EdgeList edges;
        if (const HevKrTopBody* body = Body(top)) {
            body->GetEdges(edges);
        }
        // EXPECT is used because ASSERT only compiles in functions returning void. On failure the
        // caller gets an empty reference, or the first edge if there are several.
        EXPECT_EQ(edges.size(), 1u);
        return edges.empty() ? HevKrRefPtr<HevKrTopEdge>() : edges.front();
    }

    // Start and end of the edge a chain member holds.
    static void MemberEnds(const HevKrRefPtr<HevKrTopObject>& member, Krx3DPoint& start, Krx3DPoint& end) {
        EdgeList edges;
        if (const HevKrTopBody* body = Body(member)) {
            body->GetEdges(edges);
        }
        // A failing ASSERT leaves only this helper, not the calling test, and start and end then
        // keep the values they had before the call.
        ASSERT_EQ(edges.size(), 1u);
        edges[0]->GetEndPoints(start, end);
    }
};

// ---------------------------------------------------------------- collecting

TEST_F(FeatureInputTopology, CollectsByKindPathAndBody) {
    // One row per combination of item and filter. An expectedFaces of 0 means the face count is
    // not checked, so the line and point rows rely on their count and dimension alone.
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrBRepAccess> item;
        int kind;
        bool useBody;
        int expectedCount;
        int expectedFaces;  // faces of the collected body when one is expected
    };
    // A replacement alone, without the base reference the collection reads.
    auto noBase = HevKrMakeRef<HevKrBRepAccess>();
    noBase->SetReplacementInfo(Component(boxA, ON_COMPONENT_INDEX::brep_face, 1).Get());
    noBase->RestoreBRep();
    // Unlike the items from WholeItem, this one never gets RestoreBRep, so collecting has to start
    // from the bare reference to the line.
    auto noPath = HevKrMakeRef<HevKrBRepAccess>();
    noPath->SetFeatureInfo(Whole(line).Get());
    const Case cases[] = {
        {"face path, any kind: the face alone", Face(1), -1, false, 1, 1},
        {"whole box", WholeItem(boxA), 2, false, 1, FeatureInputTest::BoxBrep().FaceCount()},
        {"face path, curves only", Face(1), 1, false, 0, 0},
        {"face path, surfaces", Face(1), 2, false, 1, 1},
        {"no base reference", noBase, -1, false, 0, 0},
        {"line without path: made from the reference", noPath, 1, false, 1, 0},
        {"line without path, surfaces only", noPath, 2, false, 0, 0},
        {"point", WholeItem(point), 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto input = FeatureInputTopologyMakeInput();
        ASSERT_TRUE(input->AddBRepAccess(c.item.Get()));
        ObjectList out;
        // A kind of -1 accepts any dimension. With kind 1 the face item gives nothing, and with
        // kind 2 it gives its single face.
        input->CollectTopObjects(c.kind, out, c.useBody, false, true, false);
        ASSERT_EQ(static_cast<int>(out.size()), c.expectedCount);
        if (c.expectedCount == 1 && c.expectedFaces > 0) {
            EXPECT_EQ(FaceCount(out[0]), c.expectedFaces);
        }
        // A row with kind -1 has no dimension to compare with; for the others, what passes the
        // filter must have exactly the requested kind.
        if (c.expectedCount == 1 && c.kind >= 0) {
            EXPECT_EQ(Dimension(out[0]), c.kind);
        }
    }
}

// The same edge item is collected twice, and only the useBody argument differs: first the edge
// itself with dimension 1, then the body its path belongs to.
TEST_F(FeatureInputTopology, UseBodyTakesThePathsBody) {
    auto input = FeatureInputTopologyMakeInput();
    auto item = Edge(parts.edge);
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    ObjectList addressed;
    input->CollectTopObjects(-1, addressed, false, false, true, false);
    ASSERT_EQ(addressed.size(), 1u);
    EXPECT_EQ(Dimension(addressed[0]), 1);
    ObjectList bodies;
    input->CollectTopObjects(-1, bodies, true, false, true, false);
    ASSERT_EQ(bodies.size(), 1u);
    // Compared by address, so an equal copy would not do: the collected object must be the very
    // body the path holds.
    EXPECT_EQ(bodies[0].Get(), static_cast<HevKrTopObject*>(item->GetPath()->GetBody()->Get()));
}

// The output list starts with one unrelated body. Ending with 4 entries, the new ones from
// position 1 on, shows that the call appends and does not clear. The kinds 1, 2, 0 follow the
// order line, face, point and are not sorted.
TEST_F(FeatureInputTopology, CollectingAppendsInItemOrder) {
    auto input = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(line).Get()));
    ASSERT_TRUE(input->AddBRepAccess(Face(2).Get()));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(point).Get()));
    ObjectList out{HevKrMakeRef<HevKrTopBody>()};
    input->GetTopObjects(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(Dimension(out[1]), 1);
    EXPECT_EQ(Dimension(out[2]), 2);
    EXPECT_EQ(Dimension(out[3]), 0);
}

// Hiding is set on the item's reference, not on the document object. Both collecting calls differ
// only in the fourth argument: false still gives the line, true drops it.
TEST_F(FeatureInputTopology, VisibilityFilterRefusesHiddenReferences) {
    auto input = FeatureInputTopologyMakeInput();
    auto item = WholeItem(line);
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    item->GetFeatureInfo()->SetVisible(false);
    ObjectList all;
    input->CollectTopObjects(-1, all, false, false, true, false);
    EXPECT_EQ(all.size(), 1u);
    ObjectList visible;
    input->CollectTopObjects(-1, visible, false, true, true, false);
    EXPECT_TRUE(visible.empty());
    // The box starts out empty and must still be empty, since the hidden line is the only item
    // that could have enlarged it.
    Krx3DBox box;
    input->GetBoundingBoxOfKind(-1, box, true, false);
    EXPECT_TRUE(box.IsEmpty());
}

// ---------------------------------------------------------------- one object

TEST_F(FeatureInputTopology, TopObjectOfOneItemIgnoresAssembleMultiple) {
    // With a single item there is nothing to assemble, so the index still counts: 0 gives the
    // face, while 1 and -1 are out of range and give null. With several items and the flag set,
    // the index no longer matters, as the one-wire test shows with index 5.
    auto input = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(input->AddBRepAccess(Face(3).Get()));
    input->SetAssembleMultiple(true);
    const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    EXPECT_EQ(FaceCount(object), 1);
    EXPECT_EQ(input->GetTopObject(1), nullptr);
    EXPECT_EQ(input->GetTopObject(-1), nullptr);
}

// The item is added without RestoreBRep. Asking for the object must restore it and leave the path
// on the item itself, so the check at the end reads the item and not the result.
TEST_F(FeatureInputTopology, TopObjectRestoresAnItemWithoutPathOnce) {
    auto input = FeatureInputTopologyMakeInput();
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(Whole(line).Get());
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    EXPECT_EQ(Dimension(object), 1);
    ASSERT_NE(item->GetPath(), nullptr);
}

// The item addresses face 0, yet this call answers from its base reference and gives the whole
// box. GetTopObject on such an item gives only the one face.
TEST_F(FeatureInputTopology, ItemTopObjectIsTheBaseReferencesObject) {
    auto input = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(input->AddBRepAccess(Face(0).Get()));
    EXPECT_EQ(FaceCount(input->GetItemTopObject(0)), FeatureInputTest::BoxBrep().FaceCount());
    EXPECT_EQ(input->GetItemTopObject(1), nullptr);
}

// Several items assembled into one object: two faces the host does not join
// give no object and report the ambiguous domains once.
TEST_F(FeatureInputTopology, AssemblingSeveralItemsReportsOnceWhenNoSingleWireResults) {
    auto input = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(input->AddBRepAccess(Face(0).Get()));
    ASSERT_TRUE(input->AddBRepAccess(Face(1).Get()));
    input->SetAssembleMultiple(true);
    auto handler = HevKrErrorMsgHandler::Instance();
    handler->ClearMessages();
    // Prepared results are kept outside the input. Clearing before makes sure the join takes the
    // empty result queued next, and clearing afterwards keeps an unused one from reaching a later
    // join.
    zh::ClearPreparedResults();
    zh::PrepareNextResult(zh::HostOp::JoinBreps, zh::PreparedResult());  // the host joins nothing
    EXPECT_EQ(input->GetTopObject(0), nullptr);
    zh::ClearPreparedResults();
    ASSERT_EQ(handler->GetMessageCount(), 1);
    const auto message = handler->GetMessage(0);
    EXPECT_STREQ(message->GetId(), "MultipleDomainsSelected");
    EXPECT_STREQ(message->GetGroup(), "ZorFeatureNLS");
    EXPECT_EQ(message->GetKind(), 3);
    handler->ClearMessages();

    // With the flag off the index selects an item again: 1 is the second face, and no message is
    // added to the handler just cleared.
    input->SetAssembleMultiple(false);
    EXPECT_EQ(FaceCount(input->GetTopObject(1)), 1);
    EXPECT_EQ(handler->GetMessageCount(), 0);
}

// Items whose curves meet end to end assemble into one wire: that object,
// and no message.
TEST_F(FeatureInputTopology, AssembledItemsThatFormOneWire) {
    auto input = FeatureInputTopologyMakeInput();
    CRhinoObject* first = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)));
    // This line runs toward the shared corner (4, 0, 0), as the first one does, so the two meet
    // end against end. Joining them into one wire must therefore not depend on their directions.
    CRhinoObject* second = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(4, 3, 0), ON_3dPoint(4, 0, 0)));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(first).Get()));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(second).Get()));
    input->SetAssembleMultiple(true);
    auto handler = HevKrErrorMsgHandler::Instance();
    handler->ClearMessages();
    // Index 5 is far beyond the two items, yet the assembled object comes back, because assembling
    // uses the items together.
    const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(5);
    const HevKrTopBody* body = Body(object);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumberOfWires(), 1);
    EXPECT_EQ(body->GetNumberOfEdges(), 2);
    EXPECT_EQ(handler->GetMessageCount(), 0);
}

// Two curves apart assemble into two wires: the message once, the last
// object dropped, and the first alone is the object.
TEST_F(FeatureInputTopology, AssembledItemsInTwoWiresKeepTheFirstAlone) {
    auto input = FeatureInputTopologyMakeInput();
    // The lines lie at y = 0 and y = 5, so the y of the end points read below tells which of the
    // two was kept.
    CRhinoObject* first = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)));
    CRhinoObject* second = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 5, 0), ON_3dPoint(4, 5, 0)));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(first).Get()));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(second).Get()));
    input->SetAssembleMultiple(true);
    auto handler = HevKrErrorMsgHandler::Instance();
    handler->ClearMessages();
    const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    const HevKrTopBody* body = Body(object);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumberOfWires(), 1);
    Krx3DPoint start;
    Krx3DPoint end;
    body->GetEndPoints(start, end);
    EXPECT_NEAR(start[1], 0.0, 1e-12);
    EXPECT_NEAR(end[1], 0.0, 1e-12);
    EXPECT_EQ(handler->GetMessageCount(), 1);
    handler->ClearMessages();
}

TEST_F(FeatureInputTopology, ChainModesLeaveTheObjectWhenNoChainIsMade) {
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrBRepAccess> item;
        int mode;
        int dimension;
    };
    const Case cases[] = {
        // Mode 3 only takes boundary edges of surfaces.
        {"edge, mode 3", Edge(0), 3, 1},
        {"edge, mode 1", Edge(0), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto input = FeatureInputTopologyMakeInput();
        ASSERT_TRUE(input->AddBRepAccess(c.item.Get()));
        // The settings are stored on the input, so GetTopObject itself tries the chain. When no
        // chain comes of it, the edge is still returned with dimension 1.
        ASSERT_TRUE(input->SetChainSettings(c.mode, 0.01, kFeatureInputTopologyOneDegree));
        const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
        EXPECT_EQ(Dimension(object), c.dimension);
        // The output starts out filled on purpose: finding null afterwards proves that a failed
        // call resets it, rather than leaving the caller's old object in place.
        HevKrRefPtr<HevKrTopObject> chain = HevKrMakeRef<HevKrTopBody>();
        EXPECT_FALSE(input->ExtendEdgeChain(c.mode, 0.01, kFeatureInputTopologyOneDegree, object.Get(), Krx3DPoint(), chain));
        EXPECT_EQ(chain, nullptr);
    }
}

// On a face the candidates are its boundary edges, found by the boundary
// search: mode 3 takes the one nearest the pick, mode 2 grows it across
// tangent joins only (the box's corners are square, so it stays alone),
// mode 1 across every join, round the whole face. Checked against the
// face's own edges read from the brep.
TEST_F(FeatureInputTopology, FaceChainsGrowFromTheBoundaryEdgeNearestThePick) {
    const ON_Brep& brep = FeatureInputTest::BoxBrep();
    const int faceIndex = 1;
    std::vector<const ON_BrepEdge*> faceEdges;
    const ON_BrepLoop& loop = brep.m_L[brep.m_F[faceIndex].m_li[0]];
    // Walks the trims of the face's first loop, so faceEdges follows the loop order and
    // faceEdges[2] is a neighbour of entries 1 and 3.
    for (int k = 0; k < loop.m_ti.Count(); ++k) faceEdges.push_back(brep.m_T[loop.m_ti[k]].Edge());
    ASSERT_EQ(faceEdges.size(), 4u);
    auto pointOn = [](const ON_BrepEdge* e, double s) {
        const ON_3dPoint p = e->PointAt(e->Domain().ParameterAt(s));
        return Krx3DPoint(p.x, p.y, p.z);
    };
    // Picked a little off the middle of the face's third edge.
    const ON_BrepEdge* picked = faceEdges[2];
    Krx3DPoint pick = pointOn(picked, 0.4);
    // Moves the pick slightly off the edge in all three directions, so the search has to find the
    // nearest edge and cannot rely on a point lying exactly on it.
    pick = Krx3DPoint(pick[0] + 0.01, pick[1] + 0.01, pick[2] + 0.01);
    for (int mode : {3, 2, 1}) {
        SCOPED_TRACE(mode);
        auto input = FeatureInputTopologyMakeInput();
        ASSERT_TRUE(input->AddBRepAccess(Face(faceIndex).Get()));
        const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
        ASSERT_EQ(Dimension(object), 2);
        HevKrRefPtr<HevKrTopObject> chain;
        ASSERT_TRUE(input->ExtendEdgeChain(mode, 0.01, kFeatureInputTopologyOneDegree, object.Get(), pick, chain));
        const HevKrTopBody* body = Body(chain);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetDimensionKind(), 1);
        for (const ON_BrepEdge* e : faceEdges) {
            // Mode 1 must cover all four edges; modes 2 and 3 must hold the picked edge alone.
            const bool member = mode == 1 || e == picked;
            for (double s : {0.0, 0.3, 0.5, 1.0}) {
                // The end points of a neighbouring edge also lie on the picked edge, at distance
                // 0, and would fail the check for being away from the chain. Only the inner points
                // at 0.3 and 0.5 tell the edges apart.
                if (!member && (s == 0.0 || s == 1.0)) continue;  // shared corners
                const double d = body->ClosestPoint(pointOn(e, s), nullptr, nullptr, 0.0);
                if (member) {
                    EXPECT_LT(d, 1e-6) << s;
                } else {
                    EXPECT_GT(d, 0.1) << s;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- chain growth

TEST_F(FeatureInputTopology, KinkSeparatesConnectedFromTangentChains) {
    // Both neighbours leave a gap of 0.005, inside the 0.01 distance tolerance: one ends at x =
    // -0.005 before the seed's start at 0, the other starts at 10.005 after its end at 10. Only
    // the angle differs: the next edge turns 2 degrees against a tolerance of 1, so mode 1 takes
    // three members and mode 2 takes two.
    const Krx3DPoint s0(0.0, 0.0, 0.0);
    const Krx3DPoint s1(10.0, 0.0, 0.0);
    const HevKrRefPtr<HevKrTopEdge> seed = LineEdge(s0, s1);
    // Before the seed, in line with it; after it, 0.005 away and 2 degrees off.
    const Krx3DPoint p0(-10.0, 0.0, 0.0);
    const Krx3DPoint p1(-0.005, 0.0, 0.0);
    const double kink = 2.0 * kFeatureInputTopologyOneDegree;
    const Krx3DPoint n0(10.005, 0.0, 0.0);
    const Krx3DPoint n1(10.005 + 10.0 * std::cos(kink), 10.0 * std::sin(kink), 0.0);
    struct Case {
        int mode;
        int members;
        bool nextJoined;
    };
    for (const Case c : {Case{1, 3, true}, Case{2, 2, false}}) {
        SCOPED_TRACE(c.mode);
        // The seed stands in the middle, so finding it at chain[0] shows that growth puts it first
        // and does not just keep the order of the candidates.
        EdgeList candidates{LineEdge(n0, n1), seed, LineEdge(p0, p1)};
        ObjectList chain;
        TopologyInput::GrowBoundaryChain(c.mode, 0.01, kFeatureInputTopologyOneDegree, *seed, candidates, chain);
        ASSERT_EQ(static_cast<int>(chain.size()), c.members);
        Krx3DPoint a;
        Krx3DPoint b;
        MemberEnds(chain[0], a, b);  // the seed itself comes first
        EXPECT_LT(a.DistanceTo(s0) + b.DistanceTo(s1), 1e-9);
        // Members are taken out of the candidates as they join: mode 1 leaves 0 of 3, mode 2
        // leaves 1, the edge beyond the kink.
        EXPECT_EQ(candidates.size(), 3u - chain.size());
        bool nextInChain = false;
        for (const auto& member : chain) {
            MemberEnds(member, a, b);
            // No other edge starts at n0, so a matching start point is enough to recognise the
            // next edge.
            nextInChain = nextInChain || a.DistanceTo(n0) < 1e-9;
        }
        EXPECT_EQ(nextInChain, c.nextJoined);
    }
}

TEST_F(FeatureInputTopology, ClosedLoopTakesEachEdgeOnce) {
    const Krx3DPoint c[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
    EdgeList loop;
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the square: for i = 3 the edge runs from c[3] back to c[0].
        loop.push_back(LineEdge(c[i], c[(i + 1) % 4]));
    }
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Growth removes members from the list it is given, so each mode works on a copy. The seed
        // comes from loop, whose reference keeps that edge alive while the copy shrinks.
        EdgeList candidates = loop;
        ObjectList chain;
        // Tangents turn 90 degrees at each corner: only mode 1 goes round.
        TopologyInput::GrowBoundaryChain(mode, 0.01, kFeatureInputTopologyOneDegree, *loop[1], candidates, chain);
        EXPECT_EQ(chain.size(), mode == 1 ? 4u : 1u);
        EXPECT_EQ(candidates.size(), 4u - chain.size());
    }
}

// The seed only gives the ends to grow from and is not added itself, so the two members are
// exactly the two candidates. Where the seed is a candidate, as in the kink test, it counts as the
// first member.
TEST_F(FeatureInputTopology, SeedThatIsNoCandidateIsNoMember) {
    const HevKrRefPtr<HevKrTopEdge> seed = LineEdge(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    EdgeList candidates{LineEdge(Krx3DPoint(10, 0, 0), Krx3DPoint(20, 0, 0)), LineEdge(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 7))};
    ObjectList chain;
    TopologyInput::GrowBoundaryChain(1, 0.01, kFeatureInputTopologyOneDegree, *seed, candidates, chain);
    // The neighbour at the end joins; the one at the start runs from the
    // start too and joins in the first pass.
    EXPECT_EQ(chain.size(), 2u);
    EXPECT_TRUE(candidates.empty());
}

TEST_F(FeatureInputTopology, NearestEdgeIsTheFirstOfTheClosest) {
    EdgeList candidates{LineEdge(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)),
                        LineEdge(Krx3DPoint(0, 5, 0), Krx3DPoint(10, 5, 0)),
                        LineEdge(Krx3DPoint(0, -5, 0), Krx3DPoint(10, -5, 0)), HevKrRefPtr<HevKrTopEdge>()};
    // The distances from (3, 4, 0) are 4, 1 and 9, so index 1 wins. The empty reference at the end
    // of the list must be passed over.
    EXPECT_EQ(TopologyInput::FindNearestEdge(candidates, Krx3DPoint(3, 4, 0)), 1);
    // Equally far from the first and the third: the first wins.
    EXPECT_EQ(TopologyInput::FindNearestEdge(candidates, Krx3DPoint(3, -2.5, 0)), 0);
    EXPECT_EQ(TopologyInput::FindNearestEdge(EdgeList{}, Krx3DPoint()), -1);
}

// ---------------------------------------------------------------- boxes and cells

TEST_F(FeatureInputTopology, BoundingBoxUnitesWithoutResetting) {
    auto input = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(line).Get()));
    // The box begins at x = -20, well outside the line's range of 0 to 10. A call that reset it
    // would lose that minimum; uniting keeps -20 and raises the maximum to 10.
    Krx3DBox box(-20.0, -19.0, 0.0, 0.0, 0.0, 0.0);
    input->GetBoundingBox(box);
    Krx3DPoint lo;
    Krx3DPoint hi;
    box.GetMin(lo);
    box.GetMax(hi);
    EXPECT_DOUBLE_EQ(lo[0], -20.0);
    EXPECT_NEAR(hi[0], 10.0, 1e-9);

    // The box's points lie inside the box of all items; kind filters.
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxA).Get()));
    Krx3DBox all;
    input->GetBoundingBox(all);
    const ON_BoundingBox brepBox = FeatureInputTest::BoxBrep().BoundingBox();
    all.GetMin(lo);
    all.GetMax(hi);
    // The bounds are one-sided, so the result may be larger than the exact union but not smaller.
    // The line adds x = 10 and the zeros in y and z to the box's own extent.
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(lo[i], std::min(brepBox.m_min[i], 0.0) + 1e-9);
        EXPECT_GE(hi[i], std::max(brepBox.m_max[i], i == 0 ? 10.0 : 0.0) - 1e-9);
    }
    Krx3DBox curves;
    // Kind 1 leaves out the box item, so x runs only from 0 to 10 and y has no thickness.
    input->GetBoundingBoxOfKind(1, curves, false, false);
    curves.GetMin(lo);
    curves.GetMax(hi);
    EXPECT_NEAR(lo[0], 0.0, 1e-9);
    EXPECT_NEAR(hi[0], 10.0, 1e-9);
    EXPECT_NEAR(hi[1] - lo[1], 0.0, 1e-9);
}

// A cell's tag equals its dimension: 2 for a face, 1 for an edge, 0 for a vertex. Each input holds
// one component item, and the counts must follow that component and not the box it belongs to.
TEST_F(FeatureInputTopology, CellsFollowTheAddressedEntities) {
    auto faceInput = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(faceInput->AddBRepAccess(Face(parts.face).Get()));
    EXPECT_EQ(faceInput->GetFaceCount(), 1);
    std::vector<HevKrRefPtr<HevKrTopCell>> faceCells;
    faceInput->GetCells(faceCells, 2);
    ASSERT_EQ(faceCells.size(), 1u);
    EXPECT_EQ(faceCells[0]->GetTag(), 2);

    auto edgeInput = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(edgeInput->AddBRepAccess(Edge(parts.edge).Get()));
    EXPECT_EQ(edgeInput->GetEdgeCount(), 1);
    EXPECT_FALSE(edgeInput->HasFlaggedEdge());
    std::vector<HevKrRefPtr<HevKrTopCell>> edgeCells;
    edgeInput->GetCells(edgeCells, 1);
    ASSERT_EQ(edgeCells.size(), 1u);
    EXPECT_EQ(edgeCells[0]->GetTag(), 1);
    // All kinds: faces before edges before vertices.
    std::vector<HevKrRefPtr<HevKrTopCell>> all;
    edgeInput->GetCells(all, -1);
    // Starts above the highest tag so that the first cell passes whatever its kind.
    int previous = 3;
    for (const auto& cell : all) {
        EXPECT_LE(cell->GetTag(), previous);
        previous = cell->GetTag();
    }
    // Tags never rise along the list, so a last tag of 1 also means that the edge's end vertices
    // are not listed as cells.
    EXPECT_EQ(all.back()->GetTag(), 1);

    auto vertexInput = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(vertexInput->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_vertex, parts.vertex).Get()));
    EXPECT_EQ(vertexInput->GetVertexCount(), 1);
    std::vector<HevKrRefPtr<HevKrTopCell>> vertexCells;
    vertexInput->GetCells(vertexCells, 0);
    ASSERT_EQ(vertexCells.size(), 1u);
    EXPECT_EQ(vertexCells[0]->GetTag(), 0);
}

// ---------------------------------------------------------------- merging
// Whole objects: two references to one object resolve to cells that compare
// equal.

TEST_F(FeatureInputTopology, InsertsOnlyItemsThatDoNotOverlap) {
    for (int index : {-1, 0, 7}) {
        SCOPED_TRACE(index);
        auto own = FeatureInputTopologyMakeInput();
        auto box = WholeItem(boxA);
        ASSERT_TRUE(own->AddBRepAccess(box.Get()));
        // Clears the mark before the merge, so that a set flag afterwards can only come from the
        // insertion.
        own->ClearModified();
        auto other = FeatureInputTopologyMakeInput();
        auto boxAgain = WholeItem(boxA);
        auto curve = WholeItem(line);
        auto dot = WholeItem(point);
        ASSERT_TRUE(other->AddBRepAccess(boxAgain.Get()));
        ASSERT_TRUE(other->AddBRepAccess(curve.Get()));
        ASSERT_TRUE(other->AddBRepAccess(dot.Get()));
        // Of the three offered items, the one for boxA overlaps the box already there and is
        // skipped, which leaves two. The indexes -1 and 7 both append. Index 0 puts the curve
        // before the box and then the point before the curve, giving point, curve, box.
        EXPECT_EQ(own->InsertNonOverlapping(other.Get(), index, -1), 2);
        ASSERT_EQ(own->GetBRepAccessCount(), 3);
        EXPECT_TRUE(own->IsModified());
        // Shared, not copied; a fixed index takes them in reverse order.
        const std::vector<HevKrBRepAccess*> expected =
            index == 0 ? std::vector<HevKrBRepAccess*>{dot.Get(), curve.Get(), box.Get()}
                       : std::vector<HevKrBRepAccess*>{box.Get(), curve.Get(), dot.Get()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(own->GetBRepAccess(i).Get(), expected[static_cast<std::size_t>(i)]);
        }
    }
    auto own = FeatureInputTopologyMakeInput();
    // A null input is accepted: nothing is inserted and the list stays empty.
    EXPECT_EQ(own->InsertNonOverlapping(nullptr, -1, -1), 0);
    EXPECT_EQ(own->GetBRepAccessCount(), 0);
}

// Each item is judged by its own objects: an item that yields nothing must
// not make its neighbours be judged by the wrong objects.
TEST_F(FeatureInputTopology, ItemsYieldingNoObjectDoNotShiftTheJudgement) {
    auto own = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(own->AddBRepAccess(WholeItem(boxA).Get()));
    auto other = FeatureInputTopologyMakeInput();
    auto curveOnly = WholeItem(line);  // yields nothing of kind 2
    auto sameBox = WholeItem(boxA);
    auto otherBox = WholeItem(boxB);
    ASSERT_TRUE(other->AddBRepAccess(curveOnly.Get()));
    ASSERT_TRUE(other->AddBRepAccess(sameBox.Get()));
    ASSERT_TRUE(other->AddBRepAccess(otherBox.Get()));
    // Kind 2 yields objects only for sameBox and otherBox. Were these matched to the items by
    // position, the curve would be judged by sameBox's object and sameBox by otherBox's, so the
    // wrong box would go in. The count would still be 1, which is why the inserted item is also
    // compared by address.
    EXPECT_EQ(own->InsertNonOverlapping(other.Get(), -1, 2), 1);
    ASSERT_EQ(own->GetBRepAccessCount(), 2);
    EXPECT_EQ(own->GetBRepAccess(1).Get(), otherBox.Get());
}

// Every item overlaps itself, so nothing is added and the list being read does not grow during the
// call. The modified mark must stay clear as well.
TEST_F(FeatureInputTopology, InsertingFromItselfAddsNothing) {
    auto input = FeatureInputTopologyMakeInput();
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxA).Get()));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(line).Get()));
    input->ClearModified();
    EXPECT_EQ(input->InsertNonOverlapping(input.Get(), 0, -1), 0);
    EXPECT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_FALSE(input->IsModified());
}

TEST_F(FeatureInputTopology, ReplaceWithInputPutsTheOthersItemsInPlace) {
    auto input = FeatureInputTopologyMakeInput();
    auto box = WholeItem(boxA);
    auto curve = WholeItem(line);
    ASSERT_TRUE(input->AddBRepAccess(box.Get()));
    ASSERT_TRUE(input->AddBRepAccess(curve.Get()));
    auto other = FeatureInputTopologyMakeInput();
    auto secondBox = WholeItem(boxB);
    auto firstBox = WholeItem(boxA);
    ASSERT_TRUE(other->AddBRepAccess(secondBox.Get()));
    ASSERT_TRUE(other->AddBRepAccess(firstBox.Get()));

    // With two items, 2 is one past the end. A bad index returns 0 before anything is touched: no
    // item is removed and the hook is not called.
    EXPECT_EQ(input->ReplaceWithInput(other.Get(), 2, -1), 0);
    EXPECT_EQ(input->ReplaceWithInput(other.Get(), -1, -1), 0);
    EXPECT_TRUE(input->removed.empty());
    EXPECT_EQ(input->GetBRepAccessCount(), 2);

    // The removed box no longer counts: both boxes go in its place.
    EXPECT_EQ(input->ReplaceWithInput(other.Get(), 0, -1), 1);
    ASSERT_EQ(input->removed.size(), 1u);
    EXPECT_EQ(input->removed[0].Get(), box.Get());
    ASSERT_EQ(input->GetBRepAccessCount(), 3);
    // The other input offers secondBox, then firstBox, and each goes in at index 0. The later one
    // therefore ends up in front, and the curve moves from position 1 to 2.
    EXPECT_EQ(input->GetBRepAccess(0).Get(), firstBox.Get());
    EXPECT_EQ(input->GetBRepAccess(1).Get(), secondBox.Get());
    EXPECT_EQ(input->GetBRepAccess(2).Get(), curve.Get());

    // Everything the other offers overlaps now: the item goes, -1.
    input->ClearModified();
    // Index 2 is now the curve. It is removed although nothing replaces it, so -1 still means a
    // change, unlike 0, and the input counts as modified.
    EXPECT_EQ(input->ReplaceWithInput(other.Get(), 2, -1), -1);
    EXPECT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_EQ(input->removed.back().Get(), curve.Get());
    EXPECT_TRUE(input->IsModified());
}

// The whole-box item has a path too, but it names no face, edge or vertex, so it is the one
// removed. The return value is the number removed, the hook receives the item, and the remaining
// two keep their order.
TEST_F(FeatureInputTopology, RestoreRemovesItemsAddressingNoEntity) {
    auto input = FeatureInputTopologyMakeInput();
    auto face = Face(0);
    auto whole = WholeItem(boxB);
    auto edge = Edge(parts.edge);
    ASSERT_TRUE(input->AddBRepAccess(face.Get()));
    ASSERT_TRUE(input->AddBRepAccess(whole.Get()));
    ASSERT_TRUE(input->AddBRepAccess(edge.Get()));
    EXPECT_EQ(input->RestoreAndRemoveUnresolved(), 1);
    ASSERT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_EQ(input->GetBRepAccess(0).Get(), face.Get());
    EXPECT_EQ(input->GetBRepAccess(1).Get(), edge.Get());
    ASSERT_EQ(input->removed.size(), 1u);
    EXPECT_EQ(input->removed[0].Get(), whole.Get());
}

}  // namespace
