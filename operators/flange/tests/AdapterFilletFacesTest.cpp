// Which faces of a fillet input are fillet faces proper, which supports the
// input touches, and which working element stands for a fillet.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdapterTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using namespace AdapterTestSupport;

// A bilinear face through four corners (a, b along u; d, c the far side).
ObjectRef AdapterQuadFace(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& d) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                        false);
    s->SetControlPoint(0, 0, a);
    s->SetControlPoint(1, 0, b);
    s->SetControlPoint(1, 1, c);
    s->SetControlPoint(0, 1, d);
    return ObjectRef(SurfaceBody(s).Get());
}

HevKrRefPtr<HevKrTopFace> AdapterFirstFace(const ObjectRef& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    dynamic_cast<const HevKrTopBody*>(body.Get())->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces.front();
}

// One body holding the first face of each given face body.
ObjectRef AdapterJoinFaces(const ObjectList& bodies) {
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    for (const ObjectRef& b : bodies) cells.emplace_back(AdapterFirstFace(b).Get());
    return ObjectRef(GetBoundTopFactory(nullptr)->CreateBodyFromFaces(cells, nullptr).Get());
}

// Floor z = 0, wall x = 0, back y = 0, each covering [0, 20]^2.
ObjectList AdapterCornerSupports() {
    return {PlaneBody({0, 0, 0}, {20, 0, 0}, {0, 20, 0}), PlaneBody({0, 0, 0}, {0, 20, 0}, {0, 0, 20}),
            PlaneBody({0, 0, 0}, {20, 0, 0}, {0, 0, 20})};
}

TEST(AdapterFilletFaces, AFaceWithinOneThousandthOfASupportLiesOnIt) {
    struct Case {
        double height;
        int fillets, touched;
    };
    for (const Case& c : {Case{0.001, 0, 1}, Case{0.0011, 1, 0}, Case{0.0, 0, 1}, Case{3.0, 1, 0}}) {
        auto op = MakeOperator();
        op->SetSupports(AdapterCornerSupports(), {1, 1, 1}, 1, 0);
        const ObjectRef face = PlaneBody({2, 2, c.height}, {6, 0, 0}, {0, 6, 0});
        ObjectList fillets, touched;
        std::vector<int> orientations;
        const int n = op->CollectFilletFaces(face, ObjectRef(), fillets, &touched, &orientations, true);
        EXPECT_EQ(static_cast<int>(fillets.size()), c.fillets) << c.height;
        EXPECT_EQ(orientations.size(), fillets.size());
        EXPECT_EQ(n, c.touched) << c.height;
        EXPECT_EQ(static_cast<int>(touched.size()), c.touched);
        if (c.touched == 1) {
            EXPECT_TRUE(HevKrAdapterSameObject(touched[0].Get(), AdapterCornerSupports()[0].Get()) ||
                        touched[0] == op->GetSupports()[0]);
        }
    }
}

// A support that cannot be measured takes part in no comparison: it neither
// wins the nearest-support search nor makes a face lie on it.
TEST(AdapterFilletFaces, AFailedDistanceIsLeftOut) {
    auto op = MakeOperator();
    const ObjectRef unmeasurable(HevKrMakeRef<HevKrTopBody>().Get());
    const ObjectRef floor = PlaneBody({0, 0, 0}, {20, 0, 0}, {0, 20, 0});
    op->SetSupports({unmeasurable, ObjectRef(), floor}, {1, 1, 1}, 1, 0);
    ObjectList fillets, touched;
    EXPECT_EQ(op->CollectFilletFaces(PlaneBody({2, 2, 5}, {6, 0, 0}, {0, 6, 0}), ObjectRef(), fillets, &touched,
                                     nullptr, false),
              0);
    EXPECT_EQ(fillets.size(), 1u);
    EXPECT_TRUE(touched.empty());
    std::vector<int> indices{7};
    op->GetSupportsTouchedByFace(PlaneBody({0, 5, 0}, {10, 0, 0}, {0, 0, 10}), indices, 0.001);
    EXPECT_EQ(indices, std::vector<int>{2});
    // Nothing to measure at all: the face is skipped.
    auto bare = MakeOperator();
    bare->SetSupports({ObjectRef(), unmeasurable}, {1, 1}, 1, 0);
    EXPECT_EQ(bare->CollectFilletFaces(PlaneBody({2, 2, 5}, {6, 0, 0}, {0, 6, 0}), ObjectRef(), fillets, nullptr,
                                       nullptr, false),
              0);
    EXPECT_TRUE(fillets.empty());
    // No fillet, or a fillet of curves only: no faces.
    EXPECT_EQ(op->CollectFilletFaces(ObjectRef(), ObjectRef(), fillets, nullptr, nullptr, false), 0);
    fillets.assign(2, floor);
    EXPECT_EQ(op->CollectFilletFaces(LineBody({0, 0, 3}, {5, 0, 3}), ObjectRef(), fillets, nullptr, nullptr, false),
              0);
    EXPECT_TRUE(fillets.empty());
    // Supports that are curves are measured like any body.
    auto curves = MakeOperator();
    curves->SetSupports({LineBody({0, 0, 0}, {20, 0, 0})}, {1}, 1, 0);
    std::vector<int> onCurve;
    curves->GetSupportsTouchedByFace(PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 0, 10}), onCurve, 0.001);
    EXPECT_EQ(onCurve, std::vector<int>{0});
}

// Each edge of a face adds the first support its middle touches.
TEST(AdapterFilletFaces, SupportsTouchedByTheEdgesOfAFace) {
    auto op = MakeOperator();
    op->SetSupports(AdapterCornerSupports(), {1, 1, 1}, 1, 0);
    // The plane y = 5 over x, z in [0, 10]: its bottom edge on the floor, its
    // left edge on the wall; the back is 5 away.
    std::vector<int> indices;
    op->GetSupportsTouchedByFace(PlaneBody({0, 5, 0}, {10, 0, 0}, {0, 0, 10}), indices, 0.001);
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    op->GetSupportsTouchedByFace(PlaneBody({0, 5, 0}, {10, 0, 0}, {0, 0, 10}), indices, 5.5);
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2})) << "with a wide tolerance the back is touched too";
    op->GetSupportsTouchedByFace(ObjectRef(), indices, 1.0);
    EXPECT_TRUE(indices.empty());
}

// A fillet input touching three supports: the reference's two supports
// decide which other fillet faces belong to it; a reference touching three
// is the fillet alone.
TEST(AdapterFilletFaces, WithMoreThanTwoSupportsTheReferenceDecides) {
    auto op = MakeOperator();
    // The relations are reported to a journal; they change no answer.
    auto journal = HevKrMakeRef<HevKrJournal>();
    op->SetJournals(journal.Get(), nullptr);
    op->SetSupports(AdapterCornerSupports(), {1, 1, 1}, 1, 0);
    const ObjectRef onFloor = PlaneBody({2, 2, 0}, {6, 0, 0}, {0, 6, 0});
    const ObjectRef onWall = PlaneBody({0, 2, 2}, {0, 6, 0}, {0, 0, 6});
    const ObjectRef onBack = PlaneBody({2, 0, 2}, {6, 0, 0}, {0, 0, 6});
    // Fillet faces between floor and wall, and one between floor and back.
    const ObjectRef floorWall = AdapterQuadFace({3, 2, 0}, {0, 2, 3}, {0, 8, 3}, {3, 8, 0});
    const ObjectRef floorWall2 = AdapterQuadFace({3, 8, 0}, {0, 8, 3}, {0, 14, 3}, {3, 14, 0});
    const ObjectRef floorBack = AdapterQuadFace({2, 3, 0}, {2, 0, 3}, {8, 0, 3}, {8, 3, 0});
    const ObjectRef fillet = AdapterJoinFaces({onFloor, floorWall, onWall, floorWall2, onBack, floorBack});
    std::vector<HevKrRefPtr<HevKrTopFace>> all;
    dynamic_cast<const HevKrTopBody*>(fillet.Get())->GetFaces(all);
    ASSERT_EQ(all.size(), 6u);
    const ObjectRef reference(all[1].Get());

    ObjectList fillets, touched;
    std::vector<int> orientations;
    const int n = op->CollectFilletFaces(fillet, reference, fillets, &touched, &orientations, true);
    EXPECT_EQ(n, 3);
    ASSERT_EQ(fillets.size(), 2u);
    EXPECT_TRUE(HevKrAdapterSameObject(fillets[0].Get(), all[1].Get()));
    EXPECT_TRUE(HevKrAdapterSameObject(fillets[1].Get(), all[3].Get()));
    EXPECT_EQ(orientations.size(), 2u);

    // A reference whose edges lie on floor, wall and back.
    const ObjectRef corner = AdapterQuadFace({4, 0, 0}, {0, 4, 0}, {0, 1, 3}, {1, 0, 3});
    const ObjectRef fillet3 = AdapterJoinFaces({onFloor, onWall, onBack, corner, floorWall});
    all.clear();
    dynamic_cast<const HevKrTopBody*>(fillet3.Get())->GetFaces(all);
    ASSERT_EQ(all.size(), 5u);
    const ObjectRef reference3(all[3].Get());
    std::vector<int> indices;
    op->GetSupportsTouchedByFace(reference3, indices, 0.001);
    ASSERT_EQ(indices.size(), 3u);
    EXPECT_EQ(op->CollectFilletFaces(fillet3, reference3, fillets, nullptr, nullptr, false), 3);
    ASSERT_EQ(fillets.size(), 1u);
    EXPECT_TRUE(HevKrAdapterSameObject(fillets[0].Get(), reference3.Get()));

    // With at most two supports a reference that is not a fillet face of the
    // input empties the list.
    const ObjectRef twoSided = AdapterJoinFaces({onFloor, floorWall});
    EXPECT_EQ(op->CollectFilletFaces(twoSided, reference3, fillets, nullptr, nullptr, false), 0);
    EXPECT_TRUE(fillets.empty());
}

TEST(AdapterFilletFaces, FindElementMatchesTheFilletAndAnOpenOrEqualReference) {
    auto op = MakeOperator();
    const ObjectRef a = PlaneBody({0, 0, 1}, {5, 0, 0}, {0, 5, 0});
    const ObjectRef b = PlaneBody({0, 0, 2}, {5, 0, 0}, {0, 5, 0});
    const ObjectRef refA = PlaneBody({0, 0, 3}, {5, 0, 0}, {0, 5, 0});
    const ObjectRef refB = PlaneBody({0, 0, 4}, {5, 0, 0}, {0, 5, 0});
    auto withRef = MakeElement();
    withRef->SetFilletFace(a, 0);
    withRef->SetReferenceFace(refA);
    auto open = MakeElement();
    open->SetFilletFace(a, 1);
    auto other = MakeElement();
    other->SetFilletFace(b, 2);
    op->Elements() = {HevKrTopAdapterOperator::ElementRef(), HevKrTopAdapterOperator::ElementRef(withRef.Get()),
                      HevKrTopAdapterOperator::ElementRef(open.Get()),
                      HevKrTopAdapterOperator::ElementRef(other.Get())};
    EXPECT_EQ(op->FindElement(a, refA).Get(), withRef.Get());
    EXPECT_EQ(op->FindElement(a, ObjectRef()).Get(), withRef.Get());
    EXPECT_EQ(op->FindElement(a, refB).Get(), open.Get());
    EXPECT_EQ(op->FindElement(b, refB).Get(), other.Get());
    EXPECT_FALSE(op->FindElement(refA, ObjectRef()));
    EXPECT_FALSE(op->FindElement(ObjectRef(), ObjectRef()));
}

}  // namespace
