// An automatic update after a change to one input leaves the tree as a
// build from scratch over the changed inputs would: chains, fans and
// lattices (each feature over the two before it), the change at the first
// input and at one in the middle. The expected shapes and the features
// that must be rebuilt come from the test's own table of the tree, not
// from the manager's relations. The same holds when the tree changed between
// two updates: a feature taken out or added, a reference pointed at another
// feature's result behind the manager's back, a reference that makes the
// tree feed itself (never rebuilt), and an update after an undo.
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using FeatureTreeTest::CopyOperator;

enum class Shape { chain, fan, lattice };

const char* NameOf(Shape shape) {
    return shape == Shape::chain ? "chain" : shape == Shape::fan ? "fan" : "lattice";
}

// One feature of the tree: its first input is a free object or another
// feature's result (the copy takes that one's shape); a second input, when
// there is one, is another feature's result.
struct Node {
    int first = -1;  // feature index, -1 when the first input is free
    int freeInput = -1;  // index into the free objects, when first is -1
    int second = -1;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    int buildsBefore = 0;
    // Taken out of the tree: its result stays as plain geometry, a free
    // object for the features over it.
    bool removed = false;
};

struct Segment {
    ON_3dPoint a;
    ON_3dPoint b;
};

class FeatureUpdateRebuild : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeFixture::SetUp();
        m_option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"));
        if (m_option) {
            m_previous = m_option->GetBool();
            m_option->SetBool(true);
        }
    }
    void TearDown() override {
        if (m_option) {
            m_option->SetBool(m_previous);
        }
        FeatureTreeFixture::TearDown();
    }

    // The tree of `count` features; the one at `middle` takes the second free
    // object as its first input (and, where it has a parent, that parent as
    // its second), so a change to that object starts in the middle.
    void Build(Shape shape, int count, int middle) {
        m_free = {{ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0)}, {ON_3dPoint(-3, 0, 0), ON_3dPoint(-3, 1, 0)}};
        m_freeCells.clear();
        for (const Segment& s : m_free) {
            m_freeCells.push_back(Ref(AddLine(s.a, s.b)));
        }
        m_nodes.assign(static_cast<std::size_t>(count), Node());
        for (int i = 0; i < count; ++i) {
            Node& node = m_nodes[static_cast<std::size_t>(i)];
            if (i == 0) {
                node.freeInput = 0;
            } else {
                node.first = shape == Shape::fan ? 0 : i - 1;
                if (shape == Shape::lattice && i >= 2) {
                    node.second = i - 2;
                }
            }
            if (i == middle) {
                node.second = node.first;
                node.first = -1;
                node.freeInput = 1;
            }
            // Made as a build would make it: the result has the shape the
            // copy gives.
            const Segment shapeNow = Expected(i);
            const CRhinoObject* result = AddLine(shapeNow.a, shapeNow.b);
            auto op = HevKrMakeRef<CopyOperator>("f" + std::to_string(i));
            op->input->SetSingleFeatureInfo(InputCell(node.first, node.freeInput).Get());
            if (node.second >= 0) {
                auto item = HevKrMakeRef<HevKrBRepAccess>();
                item->SetFeatureInfo(InputCell(node.second, -1).Get());
                op->input->AddBRepAccess(item.Get());
            }
            node.definition = HevKrMakeRef<HevKrFeatureDefinition>();
            node.definition->Init(op, Ref(result), HevKrWString(), HevKrWString(u"Copy"));
            ASSERT_TRUE(Manager().AddFeature(node.definition.Get()));
            node.definition->SetCreationSerial(node.definition->GetResult().Get());
            FeatureTreeTest::FinishAsCommand(*node.definition);
        }
    }

    HevKrRefPtr<HevKrFeatureInfo> InputCell(int feature, int freeInput) const {
        if (feature >= 0) {
            return m_nodes[static_cast<std::size_t>(feature)].definition->GetResult();
        }
        return m_freeCells[static_cast<std::size_t>(freeInput)];
    }

    // The shape a build from scratch gives the feature: its first input's,
    // down to a free object.
    Segment Expected(int feature) const {
        const Node* node = &m_nodes[static_cast<std::size_t>(feature)];
        while (node->first >= 0) {
            node = &m_nodes[static_cast<std::size_t>(node->first)];
        }
        return m_free[static_cast<std::size_t>(node->freeInput)];
    }

    // Whether the feature uses the free object, directly or through the
    // features below it.
    bool DependsOnFree(int feature, int freeInput, std::vector<int>& memo) const {
        int& known = memo[static_cast<std::size_t>(feature)];
        if (known >= 0) {
            return known == 1;
        }
        const Node& node = m_nodes[static_cast<std::size_t>(feature)];
        bool depends = node.first < 0 ? node.freeInput == freeInput : DependsOnFree(node.first, freeInput, memo);
        if (!depends && node.second >= 0) {
            depends = DependsOnFree(node.second, freeInput, memo);
        }
        known = depends ? 1 : 0;
        return depends;
    }

    // The system saves a new object over the free object, as a command
    // saving its result over it would; the automatic update follows. The
    // document's file as it stands right before the save is written into
    // `fileBefore` when given.
    void ChangeFree(int freeInput, const Segment& to, std::vector<std::uint8_t>* fileBefore = nullptr) {
        for (Node& node : m_nodes) {
            node.buildsBefore = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->builds;
        }
        CRhinoObject* replacement = AddLine(to.a, to.b);
        HevKrRefPtr<HevKrTopObject> body = Ref(replacement)->GetTopObject();
        ASSERT_TRUE(body);
        if (fileBefore != nullptr) {
            ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), *fileBefore));
        }
        HevKrRefPtr<HevKrFeatureInfo> cell = m_freeCells[static_cast<std::size_t>(freeInput)];
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        m_freeCells[static_cast<std::size_t>(freeInput)] = cell;
        m_free[static_cast<std::size_t>(freeInput)] = to;
    }

    static bool SamePoint(const ON_3dPoint& p, const ON_3dPoint& q) {
        return p.DistanceTo(q) <= 1e-12;
    }

    // Whether the feature must be rebuilt after a change to the free object:
    // it uses that object, directly or through the features below it, or it
    // or a feature below it was marked (a reference pointed elsewhere).
    bool Affected(int feature, int freeInput, const std::vector<bool>& marked, std::vector<int>& memo) const {
        int& known = memo[static_cast<std::size_t>(feature)];
        if (known >= 0) {
            return known == 1;
        }
        const Node& node = m_nodes[static_cast<std::size_t>(feature)];
        bool affected = marked[static_cast<std::size_t>(feature)];
        if (!affected) {
            affected = node.first < 0 ? node.freeInput == freeInput : Affected(node.first, freeInput, marked, memo);
        }
        if (!affected && node.second >= 0) {
            affected = Affected(node.second, freeInput, marked, memo);
        }
        known = affected ? 1 : 0;
        return affected;
    }

    static Segment ShapeOf(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        const HevKrRefPtr<HevKrFeatureInfo>& result = definition->GetResult();
        const auto* curve = result && !result->IsDeleted() && result->GetObject() != nullptr
                                ? dynamic_cast<const ON_Curve*>(result->GetObject()->Geometry())
                                : nullptr;
        if (curve == nullptr) {
            // Far from every segment of these tests.
            const ON_3dPoint nowhere(1e300, 1e300, 1e300);
            return {nowhere, nowhere};
        }
        return {curve->PointAtStart(), curve->PointAtEnd()};
    }

    struct Faults {
        int shape = 0;
        int builds = 0;
        int links = 0;
    };

    // After a change to the free object: every feature in the tree has the
    // shape a build from scratch gives it, those that must be rebuilt were
    // rebuilt once and the others not at all, and each input names the
    // current result of the feature (or the free object) it was made over.
    // Features taken out keep their shape and are not rebuilt.
    Faults Check(int changed, const std::vector<bool>& marked) const {
        Faults faults;
        std::vector<int> memo(m_nodes.size(), -1);
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            const Node& node = m_nodes[i];
            const Segment shape = ShapeOf(node.definition);
            const Segment expected = Expected(static_cast<int>(i));
            if (!SamePoint(shape.a, expected.a) || !SamePoint(shape.b, expected.b)) {
                ++faults.shape;
            }
            const int builds = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->builds - node.buildsBefore;
            const bool rebuilt = !node.removed && Affected(static_cast<int>(i), changed, marked, memo);
            if (builds != (rebuilt ? 1 : 0)) {
                ++faults.builds;
            }
            if (node.removed) {
                continue;
            }
            HevKrFeatureInput* input = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->CurrentInput();
            const HevKrRefPtr<HevKrFeatureInfo> first = InputCell(node.first, node.freeInput);
            if (input == nullptr || input->GetBRepAccessCount() < 1 ||
                !input->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(first.Get())) {
                ++faults.links;
            }
            if (node.second >= 0 &&
                (input == nullptr || input->GetBRepAccessCount() < 2 ||
                 !input->GetBRepAccess(1)->GetFeatureInfo()->IsSameObject(InputCell(node.second, -1).Get()))) {
                ++faults.links;
            }
        }
        return faults;
    }

    void CloseTree() {
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
    }

    // Takes the feature out of the tree; its result stays in the document
    // and becomes a free object with the shape it has.
    void RemoveNode(int feature) {
        Node& node = m_nodes[static_cast<std::size_t>(feature)];
        ASSERT_TRUE(Manager().RemoveFeature(node.definition.Get(), false, false));
        m_free.push_back(ShapeOf(node.definition));
        m_freeCells.push_back(node.definition->GetResult());
        node.first = -1;
        node.second = -1;
        node.freeInput = static_cast<int>(m_free.size()) - 1;
        node.removed = true;
    }

    // Adds a feature over the results of `first` and (when not -1) `second`.
    void AddNode(int first, int second) {
        Node node;
        node.first = first;
        node.second = second;
        m_nodes.push_back(node);
        const int index = static_cast<int>(m_nodes.size()) - 1;
        const Segment shapeNow = Expected(index);
        const CRhinoObject* result = AddLine(shapeNow.a, shapeNow.b);
        auto op = HevKrMakeRef<CopyOperator>("added" + std::to_string(index));
        op->input->SetSingleFeatureInfo(InputCell(first, -1).Get());
        if (second >= 0) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(InputCell(second, -1).Get());
            op->input->AddBRepAccess(item.Get());
        }
        Node& added = m_nodes.back();
        added.definition = HevKrMakeRef<HevKrFeatureDefinition>();
        added.definition->Init(op, Ref(result), HevKrWString(), HevKrWString(u"Copy"));
        ASSERT_TRUE(Manager().AddFeature(added.definition.Get()));
        added.definition->SetCreationSerial(added.definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*added.definition);
    }

    // Points the first input of the feature at another feature's result,
    // through the definition alone (as an edit of its parameters would): the
    // manager learns of it only when it next looks.
    void RePoint(int feature, int target) {
        Node& node = m_nodes[static_cast<std::size_t>(feature)];
        const HevKrRefPtr<HevKrFeatureInfo> from = InputCell(node.first, node.freeInput);
        const HevKrRefPtr<HevKrFeatureInfo> to = InputCell(target, -1);
        ASSERT_TRUE(node.definition->ReplaceInput(from, to));
        node.first = target;
        node.freeInput = -1;
    }

    std::vector<Segment> m_free;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> m_freeCells;
    std::vector<Node> m_nodes;
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_previous = false;
};

TEST_F(FeatureUpdateRebuild, AnUpdateLeavesWhatABuildFromScratchGives) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        for (int changed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << NameOf(shape) << (changed == 0 ? ", first input" : ", middle input"));
            HevKrCloseDocumentEvent close(0);
            Manager().OnCloseDocument(close, m_sender, 0);
            Build(shape, kCount, kMiddle);
            ASSERT_EQ(Manager().GetFeatureCount(), kCount);
            ASSERT_FALSE(Manager().HasPendingFeatures(-1));
            ChangeFree(changed, moved[changed]);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));

            std::vector<int> memo(static_cast<std::size_t>(kCount), -1);
            int wrongShape = 0;
            int wrongBuilds = 0;
            int wrongLinks = 0;
            for (int i = 0; i < kCount; ++i) {
                const Node& node = m_nodes[static_cast<std::size_t>(i)];
                const HevKrRefPtr<HevKrFeatureInfo>& result = node.definition->GetResult();
                const auto* curve = result && !result->IsDeleted() && result->GetObject() != nullptr
                                        ? dynamic_cast<const ON_Curve*>(result->GetObject()->Geometry())
                                        : nullptr;
                const Segment expected = Expected(i);
                if (curve == nullptr || !SamePoint(curve->PointAtStart(), expected.a) ||
                    !SamePoint(curve->PointAtEnd(), expected.b)) {
                    ++wrongShape;
                }
                // Rebuilt exactly when it depends on what changed, once.
                const int builds =
                    static_cast<CopyOperator*>(node.definition->GetOperator().Get())->builds - node.buildsBefore;
                if (builds != (DependsOnFree(i, changed, memo) ? 1 : 0)) {
                    ++wrongBuilds;
                }
                // Each input refers to the current result of the feature it
                // names (or to the free object's current cell).
                HevKrFeatureInput* input = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->CurrentInput();
                const HevKrRefPtr<HevKrFeatureInfo> first = InputCell(node.first, node.freeInput);
                if (input == nullptr || input->GetBRepAccessCount() < 1 ||
                    !input->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(first.Get())) {
                    ++wrongLinks;
                }
                if (node.second >= 0 &&
                    (input == nullptr || input->GetBRepAccessCount() < 2 ||
                     !input->GetBRepAccess(1)->GetFeatureInfo()->IsSameObject(InputCell(node.second, -1).Get()))) {
                    ++wrongLinks;
                }
            }
            EXPECT_EQ(wrongShape, 0);
            EXPECT_EQ(wrongBuilds, 0);
            EXPECT_EQ(wrongLinks, 0);
        }
    }
}

// Between two updates two features are taken out of the tree (their results
// stay as plain geometry) or two are added over results of the tree; the
// next change at the first input rebuilds exactly what depends on it now.
TEST_F(FeatureUpdateRebuild, AFeatureTakenOutOrAddedBetweenUpdatesChangesWhatTheNextOneRebuilds) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    const Segment first = {ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)};
    const Segment second = {ON_3dPoint(-2, 3, 1), ON_3dPoint(1, 1, 1)};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        for (bool takeOut : {true, false}) {
            SCOPED_TRACE(testing::Message() << NameOf(shape) << (takeOut ? ", taken out" : ", added"));
            CloseTree();
            Build(shape, kCount, kMiddle);
            ChangeFree(0, first);
            ASSERT_FALSE(Manager().HasPendingFeatures(-1));
            if (takeOut) {
                RemoveNode(kMiddle / 2);
                RemoveNode(kCount - 1);
                ASSERT_EQ(Manager().GetFeatureCount(), kCount - 2);
            } else {
                AddNode(kMiddle / 2, -1);
                AddNode(kCount - 1, kMiddle / 2);
                ASSERT_EQ(Manager().GetFeatureCount(), kCount + 2);
            }
            ChangeFree(0, second);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            const Faults faults = Check(0, std::vector<bool>(m_nodes.size(), false));
            EXPECT_EQ(faults.shape, 0);
            EXPECT_EQ(faults.builds, 0);
            EXPECT_EQ(faults.links, 0);
        }
    }
}

// A reference pointed at another feature's result through the definition
// alone, as an edit of its parameters does: the feature waits for an update,
// and the next one, started by a change at the first or the middle input,
// rebuilds it and what depends on it together with what depends on the
// change, each once.
TEST_F(FeatureUpdateRebuild, AReferencePointedElsewhereBetweenUpdatesIsFollowed) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    constexpr int kPointed = 80;
    constexpr int kTarget = 10;
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        for (int changed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << NameOf(shape) << (changed == 0 ? ", first input" : ", middle input"));
            CloseTree();
            Build(shape, kCount, kMiddle);
            RePoint(kPointed, kTarget);
            EXPECT_EQ(m_nodes[kPointed].definition->GetStatus(), 1);
            std::vector<bool> marked(m_nodes.size(), false);
            marked[kPointed] = true;
            ChangeFree(changed, moved[changed]);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            const Faults faults = Check(changed, marked);
            EXPECT_EQ(faults.shape, 0);
            EXPECT_EQ(faults.builds, 0);
            EXPECT_EQ(faults.links, 0);
        }
    }
}

// A reference that makes the tree feed itself (a feature over a result made
// from its own): exactly the features on the loop say so, neither they nor
// anything over them is rebuilt, the feature pointed back stays waiting, and
// a change at the first input is still followed by everything not over the
// loop.
TEST_F(FeatureUpdateRebuild, AReferenceThatMakesTheTreeFeedItselfIsNeverRebuilt) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    constexpr int kTarget = 100;
    const Segment moved = {ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        SCOPED_TRACE(NameOf(shape));
        // In a fan only the root has features over it.
        const int pointed = shape == Shape::fan ? 0 : 70;
        CloseTree();
        Build(shape, kCount, kMiddle);
        RePoint(pointed, kTarget);
        const std::size_t count = m_nodes.size();
        // The features each one is over, directly or not, or itself.
        std::vector<std::vector<bool>> below(count, std::vector<bool>(count, false));
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<int> work{static_cast<int>(i)};
            while (!work.empty()) {
                const int at = work.back();
                work.pop_back();
                if (below[i][static_cast<std::size_t>(at)]) {
                    continue;
                }
                below[i][static_cast<std::size_t>(at)] = true;
                for (int parent : {m_nodes[static_cast<std::size_t>(at)].first, m_nodes[static_cast<std::size_t>(at)].second}) {
                    if (parent >= 0) {
                        work.push_back(parent);
                    }
                }
            }
        }
        std::vector<bool> onLoop(count, false);
        int loopSize = 0;
        for (std::size_t i = 0; i < count; ++i) {
            onLoop[i] = below[i][static_cast<std::size_t>(pointed)] && below[kTarget][i];
            loopSize += onLoop[i] ? 1 : 0;
        }
        ASSERT_GE(loopSize, 2);
        int wrongCycle = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (Manager().HasUpdateCycle(m_nodes[i].definition.Get()) != onLoop[i]) {
                ++wrongCycle;
            }
        }
        EXPECT_EQ(wrongCycle, 0);

        std::vector<Segment> before(count);
        for (std::size_t i = 0; i < count; ++i) {
            before[i] = ShapeOf(m_nodes[i].definition);
        }
        ChangeFree(0, moved);
        std::vector<int> memo(count, -1);
        const std::vector<bool> none(count, false);
        int wrongShape = 0;
        int wrongBuilds = 0;
        for (std::size_t i = 0; i < count; ++i) {
            bool overLoop = false;
            for (std::size_t j = 0; j < count; ++j) {
                overLoop = overLoop || (onLoop[j] && below[i][j]);
            }
            const bool rebuilt = !overLoop && Affected(static_cast<int>(i), 0, none, memo);
            const Segment expected = rebuilt ? Expected(static_cast<int>(i)) : before[i];
            const Segment shape = ShapeOf(m_nodes[i].definition);
            if (!SamePoint(shape.a, expected.a) || !SamePoint(shape.b, expected.b)) {
                ++wrongShape;
            }
            const int builds =
                static_cast<CopyOperator*>(m_nodes[i].definition->GetOperator().Get())->builds - m_nodes[i].buildsBefore;
            if (builds != (rebuilt ? 1 : 0)) {
                ++wrongBuilds;
            }
        }
        EXPECT_EQ(wrongShape, 0);
        EXPECT_EQ(wrongBuilds, 0);
        EXPECT_EQ(m_nodes[static_cast<std::size_t>(pointed)].definition->GetStatus(), 1);
        EXPECT_TRUE(Manager().HasPendingFeatures(-1));
    }
}

// A reference pointed at the result of a feature later in the list, after an
// update has run (the tree's relations known and kept): the features said to
// feed themselves are exactly those on a loop of the test's own table, found
// by a plain walk of who is over whom, whether the pointing makes a loop or
// not; where it makes none, the next change at the first or the middle input
// rebuilds the pointed feature after the one it now stands over, and what
// depends on it or on the change, each once, to the shapes a build from
// scratch gives.
TEST_F(FeatureUpdateRebuild, AReferencePointedAtALaterFeatureIsOrderedOrFoundOnALoop) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    struct Case {
        Shape shape;
        int pointed;
        int target;
    };
    // In a fan a feature over the root is over no other; in a chain and a
    // lattice every later feature is over every earlier one but the middle
    // one's free input.
    const Case cases[] = {{Shape::fan, 5, 100}, {Shape::fan, 100, 110}, {Shape::fan, 0, 100},
                          {Shape::chain, 70, 100}, {Shape::chain, 3, 4}, {Shape::lattice, 30, 90},
                          {Shape::lattice, kMiddle, kMiddle + 1}};
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    const Segment again[2] = {{ON_3dPoint(-2, 3, 1), ON_3dPoint(1, 1, 1)},
                              {ON_3dPoint(6, 0, 2), ON_3dPoint(6, 3, 2)}};
    for (const Case& c : cases) {
        for (int changed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << NameOf(c.shape) << ", " << c.pointed << " at " << c.target
                                            << (changed == 0 ? ", first input" : ", middle input"));
            CloseTree();
            Build(c.shape, kCount, kMiddle);
            ChangeFree(changed, moved[changed]);
            ASSERT_FALSE(Manager().HasPendingFeatures(-1));
            RePoint(c.pointed, c.target);
            const std::size_t count = m_nodes.size();
            // below[i][j]: feature i is over feature j, directly or not, or is it.
            std::vector<std::vector<bool>> below(count, std::vector<bool>(count, false));
            for (std::size_t i = 0; i < count; ++i) {
                std::vector<int> work{static_cast<int>(i)};
                while (!work.empty()) {
                    const int at = work.back();
                    work.pop_back();
                    if (below[i][static_cast<std::size_t>(at)]) {
                        continue;
                    }
                    below[i][static_cast<std::size_t>(at)] = true;
                    const Node& node = m_nodes[static_cast<std::size_t>(at)];
                    for (int parent : {node.first, node.second}) {
                        if (parent >= 0) {
                            work.push_back(parent);
                        }
                    }
                }
            }
            int loopSize = 0;
            int wrongCycle = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const bool onLoop = below[i][static_cast<std::size_t>(c.pointed)] &&
                                    below[static_cast<std::size_t>(c.target)][i];
                loopSize += onLoop ? 1 : 0;
                if (Manager().HasUpdateCycle(m_nodes[i].definition.Get()) != onLoop) {
                    ++wrongCycle;
                }
            }
            EXPECT_EQ(wrongCycle, 0);
            if (loopSize > 0) {
                continue;
            }
            std::vector<bool> marked(count, false);
            marked[static_cast<std::size_t>(c.pointed)] = true;
            ChangeFree(changed, again[changed]);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            const Faults faults = Check(changed, marked);
            EXPECT_EQ(faults.shape, 0);
            EXPECT_EQ(faults.builds, 0);
            EXPECT_EQ(faults.links, 0);
        }
    }
}

// A change with its update, the host's undo of both, and another change:
// after the undo every result has the shape a build over the input as it was
// gives, and the next update rebuilds each dependant once to the new shape.
TEST_F(FeatureUpdateRebuild, AnUpdateAfterAnUndoLeavesWhatABuildFromScratchGives) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    const Segment again[2] = {{ON_3dPoint(-5, 1, 2), ON_3dPoint(-5, 3, 3)},
                              {ON_3dPoint(2, -2, 0), ON_3dPoint(2, -2, 6)}};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        for (int changed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << NameOf(shape) << (changed == 0 ? ", first input" : ", middle input"));
            CloseTree();
            Build(shape, kCount, kMiddle);
            const Segment original = m_free[static_cast<std::size_t>(changed)];
            const std::vector<bool> none(m_nodes.size(), false);
            ChangeFree(changed, moved[changed]);
            Faults faults = Check(changed, none);
            ASSERT_EQ(faults.shape + faults.builds + faults.links, 0);

            // One undo takes back the change and the update that followed
            // from it: the input as it was, every result as a build over it
            // gives.
            ASSERT_TRUE(Doc()->Undo());
            m_free[static_cast<std::size_t>(changed)] = original;
            const Node& user = m_nodes[static_cast<std::size_t>(changed == 0 ? 0 : kMiddle)];
            const HevKrFeatureInfo* cell = FirstInput(user.definition);
            ASSERT_NE(cell, nullptr);
            const auto* inputCurve =
                cell->GetObject() != nullptr ? dynamic_cast<const ON_Curve*>(cell->GetObject()->Geometry()) : nullptr;
            ASSERT_NE(inputCurve, nullptr);
            EXPECT_TRUE(SamePoint(inputCurve->PointAtStart(), original.a) && SamePoint(inputCurve->PointAtEnd(), original.b));
            m_freeCells[static_cast<std::size_t>(changed)] = HevKrRefPtr<HevKrFeatureInfo>(const_cast<HevKrFeatureInfo*>(cell));
            int wrongShape = 0;
            for (std::size_t i = 0; i < m_nodes.size(); ++i) {
                const Segment shapeNow = ShapeOf(m_nodes[i].definition);
                const Segment expected = Expected(static_cast<int>(i));
                if (!SamePoint(shapeNow.a, expected.a) || !SamePoint(shapeNow.b, expected.b)) {
                    ++wrongShape;
                }
            }
            EXPECT_EQ(wrongShape, 0);

            ChangeFree(changed, again[changed]);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            faults = Check(changed, none);
            EXPECT_EQ(faults.shape, 0);
            EXPECT_EQ(faults.builds, 0);
            EXPECT_EQ(faults.links, 0);
        }
    }
}

// What one feature looks like in a state of the document: its result
// object, its status and the status its result object carries (which the
// views draw from).
struct Seen {
    const CRhinoObject* result = nullptr;
    int status = -1;
    int recordStatus = -1;
    int recordUpstream = -1;

    bool operator==(const Seen& o) const {
        return result == o.result && status == o.status && recordStatus == o.recordStatus &&
               recordUpstream == o.recordUpstream;
    }
};

class FeatureUpdateUndoRedo : public FeatureUpdateRebuild {
protected:
    void SetUpdateAll(bool on) {
        ASSERT_TRUE(m_option);
        m_option->SetBool(on);
    }

    // The objects each feature's inputs name now, in input order.
    static std::vector<const CRhinoObject*> NamedInputs(const Node& node) {
        std::vector<const CRhinoObject*> named;
        HevKrFeatureInput* input = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->CurrentInput();
        for (int k = 0; input != nullptr && k < input->GetBRepAccessCount(); ++k) {
            const HevKrFeatureInfo* info = input->GetBRepAccess(k)->GetFeatureInfo();
            named.push_back(info != nullptr ? info->GetObject() : nullptr);
        }
        return named;
    }

    // Notes, for every result object a build made since the last call, the
    // objects that build read: the test's own record of what each shape was
    // built from. Answers how many features were rebuilt.
    int NoteBuilds() {
        int rebuilt = 0;
        for (Node& node : m_nodes) {
            auto* op = static_cast<CopyOperator*>(node.definition->GetOperator().Get());
            if (op->builds != node.buildsBefore) {
                m_builtFrom[Live(node.definition)] = op->builtFrom;
                node.buildsBefore = op->builds;
                ++rebuilt;
            }
        }
        return rebuilt;
    }

    // Right after Build: each result was made over the objects its feature
    // names.
    void NoteMadeResults() {
        m_builtFrom.clear();
        for (Node& node : m_nodes) {
            m_builtFrom[Live(node.definition)] = NamedInputs(node);
            node.buildsBefore = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->builds;
        }
    }

    std::vector<Seen> Observe() const {
        std::vector<Seen> seen(m_nodes.size());
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            Seen& s = seen[i];
            s.result = Live(m_nodes[i].definition);
            s.status = m_nodes[i].definition->GetStatus();
            const HevKrFeatureStatusData* record = s.result != nullptr ? GetObjectFeatureStatusData(s.result) : nullptr;
            if (record != nullptr) {
                s.recordStatus = record->status;
                s.recordUpstream = record->upstreamState;
            }
        }
        return seen;
    }

    // Counts what differs from a build from scratch of the state: a feature
    // waits for an update exactly when its shape was built from other
    // objects than its inputs name now, or a feature below it waits; one
    // that waits has the shape of the object it was built from, the others
    // the shape a build from scratch gives; the result object carries the
    // feature's status, and the upstream state says whether a feature below
    // waits too (2) or not (1).
    struct StateFaults {
        int status = 0;
        int shape = 0;
        int record = 0;
        int unknown = 0;
        // How many wait for an update in a build from scratch of the state.
        int waiting = 0;
    };
    StateFaults CheckAgainstScratch() const {
        StateFaults faults;
        const std::size_t count = m_nodes.size();
        std::vector<int> stale(count, -1);
        std::vector<int> waitsBelow(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const Node& node = m_nodes[i];
            const CRhinoObject* result = Live(node.definition);
            const auto built = m_builtFrom.find(result);
            if (result == nullptr || built == m_builtFrom.end()) {
                ++faults.unknown;
                stale[i] = 1;
                continue;
            }
            // Parents stand before their children in these trees.
            bool below = false;
            for (int parent : {node.first, node.second}) {
                if (parent >= 0) {
                    below = below || stale[static_cast<std::size_t>(parent)] == 1;
                }
            }
            waitsBelow[i] = below ? 1 : 0;
            stale[i] = (built->second != NamedInputs(node) || below) ? 1 : 0;
            faults.waiting += stale[i];
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Node& node = m_nodes[i];
            const int status = node.definition->GetStatus();
            if (status != stale[i]) {
                ++faults.status;
            }
            const Segment shape = ShapeOf(node.definition);
            Segment expected = Expected(static_cast<int>(i));
            if (stale[i] == 1) {
                const auto built = m_builtFrom.find(Live(node.definition));
                const CRhinoObject* source =
                    built != m_builtFrom.end() && !built->second.empty() ? built->second.front() : nullptr;
                const auto* curve = source != nullptr ? dynamic_cast<const ON_Curve*>(source->Geometry()) : nullptr;
                if (curve != nullptr) {
                    expected = {curve->PointAtStart(), curve->PointAtEnd()};
                }
            }
            if (!SamePoint(shape.a, expected.a) || !SamePoint(shape.b, expected.b)) {
                ++faults.shape;
            }
            const CRhinoObject* result = Live(node.definition);
            const HevKrFeatureStatusData* record = result != nullptr ? GetObjectFeatureStatusData(result) : nullptr;
            const int upstream = stale[i] == 1 ? (waitsBelow[i] == 1 ? 2 : 1) : 0;
            if (record == nullptr || record->status != stale[i] || record->upstreamState != upstream) {
                ++faults.record;
            }
        }
        return faults;
    }

    int Differences(const std::vector<Seen>& a, const std::vector<Seen>& b) const {
        int differences = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            differences += a[i] == b[i] ? 0 : 1;
        }
        return differences + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }

    // The user moves the free object in a command of its own; the update
    // follows at the next idle call and joins the move's undo step.
    void ChangeFreeByUser(int freeInput, const Segment& to) {
        const CRhinoObject* object = m_freeCells[static_cast<std::size_t>(freeInput)]->GetObject();
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        CRhinoObject* moved = Doc()->ReplaceObject(CRhinoObjRef(object), ON_LineCurve(to.a, to.b));
        Doc()->EndUndoRecord(record);
        ASSERT_NE(moved, nullptr);
        m_freeCells[static_cast<std::size_t>(freeInput)] = Ref(moved);
        m_free[static_cast<std::size_t>(freeInput)] = to;
        zh::App::RunIdle();
    }

    // The free objects as an undo or redo leaves them.
    void FreeAs(int freeInput, const CRhinoObject* object) {
        m_freeCells[static_cast<std::size_t>(freeInput)] = Ref(object);
        const auto* curve = dynamic_cast<const ON_Curve*>(object->Geometry());
        ASSERT_NE(curve, nullptr);
        m_free[static_cast<std::size_t>(freeInput)] = {curve->PointAtStart(), curve->PointAtEnd()};
    }

    std::unordered_map<const CRhinoObject*, std::vector<const CRhinoObject*>> m_builtFrom;
};

// A change the system saves over an input, with the automatic update that
// follows (all passes, or one with "UpdateAll" off), or the user's move of
// the input with the update that follows at the idle call; then the host's
// undo, redo and undo again, and where features wait a later full update
// with its own undo step, undone and redone: after every step each feature's status,
// the status its result carries and its shape are those a build from scratch
// of that state gives (none waits whose shape was built from the objects
// its inputs name; every one waits whose shape was not, and those over it),
// and each undo or redo gives back exactly the results and statuses the
// document had in that state.
TEST_F(FeatureUpdateUndoRedo, UndoAndRedoOfAnUpdateGiveTheStatusesOfABuildFromScratch) {
    constexpr int kCount = 40;
    constexpr int kMiddle = kCount / 2;
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    // Saved by the system or moved by the user; all passes or one.
    for (int variant = 0; variant < 4; ++variant) {
        const bool byUser = variant >= 2;
        const bool updateAll = variant % 2 == 0;
        for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
            for (int changed : {0, 1}) {
                SCOPED_TRACE(testing::Message() << NameOf(shape) << (changed == 0 ? ", first input" : ", middle input")
                                                << (updateAll ? ", all passes" : ", one pass")
                                                << (byUser ? ", moved by the user" : ", saved by the system"));
                SetUpdateAll(updateAll);
                CloseTree();
                Doc()->ClearUndoRecords(false);
                Build(shape, kCount, kMiddle);
                NoteMadeResults();
                const CRhinoObject* freeBefore = m_freeCells[static_cast<std::size_t>(changed)]->GetObject();
                const std::vector<Seen> built = Observe();
                StateFaults f = CheckAgainstScratch();
                ASSERT_EQ(f.status + f.shape + f.record + f.unknown, 0);

                if (byUser) {
                    // The idle update runs with the stored level, as an
                    // automatic one with this "UpdateAll" left it.
                    Manager().SetUpdateLevel(updateAll ? 0 : 1);
                    ChangeFreeByUser(changed, moved[changed]);
                } else {
                    ChangeFree(changed, moved[changed]);
                }
                NoteBuilds();
                const CRhinoObject* freeAfter = m_freeCells[static_cast<std::size_t>(changed)]->GetObject();
                const std::vector<Seen> changedState = Observe();
                f = CheckAgainstScratch();
                EXPECT_EQ(f.status, 0) << "after the change";
                EXPECT_EQ(f.shape, 0) << "after the change";
                EXPECT_EQ(f.record, 0) << "after the change";
                EXPECT_EQ(f.unknown, 0) << "after the change";
                // With one pass, what stands over a rebuilt feature waits
                // (in a fan nothing stands over the middle one).
                const bool waits = !updateAll && !(shape == Shape::fan && changed == 1);
                EXPECT_EQ(f.waiting > 0, waits);
                EXPECT_EQ(Manager().HasPendingFeatures(-1), waits);

                struct Step {
                    const char* name;
                    bool undo;
                    const CRhinoObject* free;
                    const std::vector<Seen>* state;
                };
                std::vector<Step> steps = {{"undo", true, freeBefore, &built},
                                           {"redo", false, freeAfter, &changedState},
                                           {"undo again", true, freeBefore, &built},
                                           {"redo again", false, freeAfter, &changedState}};
                std::vector<Seen> updatedState;
                if (waits) {
                    steps.push_back({"full update", false, freeAfter, &updatedState});
                    steps.push_back({"undo of the full update", true, freeAfter, &changedState});
                    steps.push_back({"undo of the change", true, freeBefore, &built});
                    steps.push_back({"redo of the change", false, freeAfter, &changedState});
                    steps.push_back({"redo of the full update", false, freeAfter, &updatedState});
                }
                for (const Step& step : steps) {
                    SCOPED_TRACE(step.name);
                    if (step.state == &updatedState && updatedState.empty()) {
                        // As the update-all command runs it: no pass limit.
                        Manager().SetUpdateLevel(0);
                        Manager().UpdateFeatures(true, 3);
                        NoteBuilds();
                        updatedState = Observe();
                        EXPECT_FALSE(Manager().HasPendingFeatures(-1));
                    } else {
                        ASSERT_TRUE(step.undo ? Doc()->Undo() : Doc()->Redo());
                        zh::App::RunIdle();
                        EXPECT_EQ(Differences(Observe(), *step.state), 0);
                        // Nothing is rebuilt by an undo or redo.
                        EXPECT_EQ(NoteBuilds(), 0);
                    }
                    FreeAs(changed, step.free);
                    f = CheckAgainstScratch();
                    EXPECT_EQ(f.status, 0);
                    EXPECT_EQ(f.shape, 0);
                    EXPECT_EQ(f.record, 0);
                    EXPECT_EQ(f.unknown, 0);
                }
            }
        }
    }
}

// The document's file around an update: each undo of the change gives back,
// byte for byte, the file written right before it, and each redo the file
// written after the update; chains, fans and lattices, the change at the
// first input and at one in the middle, the inputs left shown or hidden by
// the features over them (the update then shows each hidden input while its
// feature waits and hides it again once rebuilt).
TEST_F(FeatureUpdateUndoRedo, UndoAndRedoOfAnUpdateGiveBackTheDocumentsFile) {
    constexpr int kCount = 30;
    constexpr int kMiddle = kCount / 2;
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    for (bool hidden : {false, true}) {
        for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
            for (int changed : {0, 1}) {
                SCOPED_TRACE(testing::Message() << NameOf(shape) << (changed == 0 ? ", first input" : ", middle input")
                                                << (hidden ? ", inputs hidden" : ", inputs shown"));
                CloseTree();
                Build(shape, kCount, kMiddle);
                if (hidden) {
                    for (const Node& node : m_nodes) {
                        auto* op = static_cast<CopyOperator*>(node.definition->GetOperator().Get());
                        op->input->SetHighlighted(true);
                        InputCell(node.first, node.freeInput)->SetVisible(false);
                    }
                }
                Doc()->ClearUndoRecords(false);
                std::vector<std::uint8_t> before;
                ChangeFree(changed, moved[changed], &before);
                ASSERT_FALSE(before.empty());
                EXPECT_FALSE(Manager().HasPendingFeatures(-1));
                const Faults faults = Check(changed, std::vector<bool>(m_nodes.size(), false));
                ASSERT_EQ(faults.shape + faults.builds + faults.links, 0);
                std::vector<std::uint8_t> after;
                ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), after));
                // The same document writes the same file: what the steps
                // below compare is the document, not the writing.
                std::vector<std::uint8_t> again;
                ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), again));
                ASSERT_EQ(again, after);
                ASSERT_NE(after, before);
                for (int round = 0; round < 2; ++round) {
                    SCOPED_TRACE(round == 0 ? "first undo and redo" : "second undo and redo");
                    ASSERT_TRUE(Doc()->Undo());
                    zh::App::RunIdle();
                    std::vector<std::uint8_t> undone;
                    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), undone));
                    EXPECT_TRUE(undone == before) << "undo: " << undone.size() << " bytes, " << before.size()
                                                  << " before the change";
                    ASSERT_TRUE(Doc()->Redo());
                    zh::App::RunIdle();
                    std::vector<std::uint8_t> redone;
                    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), redone));
                    EXPECT_TRUE(redone == after) << "redo: " << redone.size() << " bytes, " << after.size()
                                                 << " after the update";
                }
            }
        }
    }
}

// A rebuild that fails in the update after a change (at the start, the
// middle and the end of a chain, in a lattice and a fan): the failed feature
// keeps its result and says it failed, what stands over it is rebuilt over
// that result; the undo gives back the tree as it was built, every feature
// up to date; the redo gives back the failure, not a plain need of an
// update, and the rebuilt results up to date; a second undo and redo the
// same again.
TEST_F(FeatureUpdateUndoRedo, UndoAndRedoOfAFailedRebuildGiveBackTheFailure) {
    constexpr int kCount = 8;
    const Segment moved = {ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)};
    struct Case {
        Shape shape;
        int failing;
    };
    for (const Case& c : {Case{Shape::chain, 0}, Case{Shape::chain, 3}, Case{Shape::chain, kCount - 1},
                          Case{Shape::lattice, 4}, Case{Shape::fan, 2}}) {
        SCOPED_TRACE(testing::Message() << NameOf(c.shape) << ", feature " << c.failing << " fails");
        CloseTree();
        Doc()->ClearUndoRecords(false);
        // No middle input: every feature stands over the first free object.
        Build(c.shape, kCount, -1);
        NoteMadeResults();
        const std::vector<Seen> built = Observe();
        static_cast<CopyOperator*>(m_nodes[static_cast<std::size_t>(c.failing)].definition->GetOperator().Get())->fail =
            true;
        ChangeFree(0, moved);
        NoteBuilds();
        auto expectFailed = [&](const char* when) {
            for (std::size_t i = 0; i < m_nodes.size(); ++i) {
                const int wanted = static_cast<int>(i) == c.failing ? 2 : 0;
                EXPECT_EQ(m_nodes[i].definition->GetStatus(), wanted) << when << ", feature " << i;
                const CRhinoObject* result = Live(m_nodes[i].definition);
                const HevKrFeatureStatusData* record = result != nullptr ? GetObjectFeatureStatusData(result) : nullptr;
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(record->status, wanted) << when << ", feature " << i;
                // The failed feature's result is the one it was built with;
                // every other one was rebuilt.
                EXPECT_EQ(result == built[i].result, static_cast<int>(i) == c.failing) << when << ", feature " << i;
            }
        };
        expectFailed("after the change");
        const std::vector<Seen> failedState = Observe();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first undo and redo" : "second undo and redo");
            ASSERT_TRUE(Doc()->Undo());
            zh::App::RunIdle();
            EXPECT_EQ(Differences(Observe(), built), 0);
            for (const Node& node : m_nodes) {
                EXPECT_EQ(node.definition->GetStatus(), 0);
            }
            ASSERT_TRUE(Doc()->Redo());
            zh::App::RunIdle();
            EXPECT_EQ(Differences(Observe(), failedState), 0);
            expectFailed("after the redo");
        }
        EXPECT_EQ(NoteBuilds(), 0);
    }
}

// The host replaces the results of several features in one step (a user's
// edit of them): each feature holds its own replacing object, every input
// that named a replaced result names the replacing object, no other result
// moves, and exactly what stands over a replaced result waits for an update
// (automatic update off, so that none runs).
TEST_F(FeatureUpdateRebuild, ResultsReplacedByTheHostInOneStepAreFollowedByTheirOwnFeatures) {
    constexpr int kCount = 120;
    constexpr int kMiddle = kCount / 2;
    const std::vector<int> replacedNodes = {10, 50, 90, kCount - 1};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        SCOPED_TRACE(NameOf(shape));
        CloseTree();
        Build(shape, kCount, kMiddle);
        Manager().SetAutomaticUpdate(false);
        std::vector<const CRhinoObject*> resultBefore(m_nodes.size());
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            resultBefore[i] = Live(m_nodes[i].definition);
        }
        std::vector<const CRhinoObject*> replacing;
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Edit");
        for (int node : replacedNodes) {
            const double x = 20.0 + node;
            replacing.push_back(Doc()->ReplaceObject(CRhinoObjRef(resultBefore[static_cast<std::size_t>(node)]),
                                                     ON_LineCurve(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0))));
            ASSERT_NE(replacing.back(), nullptr);
        }
        Doc()->EndUndoRecord(record);
        zh::App::RunIdle();

        std::vector<bool> replaced(m_nodes.size(), false);
        for (int node : replacedNodes) {
            replaced[static_cast<std::size_t>(node)] = true;
        }
        int wrongResults = 0;
        int wrongStatus = 0;
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            const Node& node = m_nodes[i];
            if (replaced[i]) {
                const auto at = std::find(replacedNodes.begin(), replacedNodes.end(), static_cast<int>(i));
                wrongResults += Live(node.definition) == replacing[static_cast<std::size_t>(at - replacedNodes.begin())] ? 0 : 1;
                continue;
            }
            wrongResults += Live(node.definition) == resultBefore[i] ? 0 : 1;
            // Waits exactly when a replaced result lies below it.
            std::vector<int> work;
            for (int parent : {node.first, node.second}) {
                if (parent >= 0) {
                    work.push_back(parent);
                }
            }
            std::vector<bool> seen(m_nodes.size(), false);
            bool over = false;
            while (!work.empty() && !over) {
                const int at = work.back();
                work.pop_back();
                if (seen[static_cast<std::size_t>(at)]) {
                    continue;
                }
                seen[static_cast<std::size_t>(at)] = true;
                over = replaced[static_cast<std::size_t>(at)];
                for (int parent : {m_nodes[static_cast<std::size_t>(at)].first, m_nodes[static_cast<std::size_t>(at)].second}) {
                    if (parent >= 0) {
                        work.push_back(parent);
                    }
                }
            }
            wrongStatus += node.definition->GetStatus() == (over ? 1 : 0) ? 0 : 1;
        }
        EXPECT_EQ(wrongResults, 0);
        EXPECT_EQ(wrongStatus, 0);
        // The inputs name the current results (the replacing objects where
        // results were replaced).
        int wrongLinks = 0;
        for (const Node& node : m_nodes) {
            HevKrFeatureInput* input = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->CurrentInput();
            const HevKrRefPtr<HevKrFeatureInfo> first = InputCell(node.first, node.freeInput);
            if (input == nullptr || input->GetBRepAccessCount() < 1 ||
                !input->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(first.Get())) {
                ++wrongLinks;
            }
            if (node.second >= 0 &&
                (input == nullptr || input->GetBRepAccessCount() < 2 ||
                 !input->GetBRepAccess(1)->GetFeatureInfo()->IsSameObject(InputCell(node.second, -1).Get()))) {
                ++wrongLinks;
            }
        }
        EXPECT_EQ(wrongLinks, 0);
        Manager().SetAutomaticUpdate(true);
    }
}

// Trees of 2 to 9 features, so that the objects they share have every number
// of users from one up (the tree keeps a few users of an object in place and
// more in a set of their own): each change at the first or the middle input
// rebuilds exactly what depends on it, to the shape a build from scratch
// gives, and a feature pointed at another result between updates follows.
TEST_F(FeatureUpdateRebuild, SmallTreesWithEveryNumberOfUsersOfAnObject) {
    const Segment moved[2] = {{ON_3dPoint(7, 2, 0), ON_3dPoint(7, 5, 1)},
                              {ON_3dPoint(4, 4, 4), ON_3dPoint(5, 6, 7)}};
    for (Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        for (int count = 2; count <= 9; ++count) {
            for (int changed : {0, 1}) {
                SCOPED_TRACE(testing::Message() << NameOf(shape) << ", " << count << " features, "
                                                << (changed == 0 ? "first input" : "middle input"));
                CloseTree();
                Build(shape, count, count / 2);
                std::vector<bool> marked(m_nodes.size(), false);
                if (count >= 4) {
                    // The last feature now over the first one's result (in
                    // a fan, where every feature is, over the second's).
                    RePoint(count - 1, shape == Shape::fan ? 1 : 0);
                    marked[static_cast<std::size_t>(count - 1)] = true;
                }
                ChangeFree(changed, moved[changed]);
                EXPECT_FALSE(Manager().HasPendingFeatures(-1));
                const Faults faults = Check(changed, marked);
                EXPECT_EQ(faults.shape, 0);
                EXPECT_EQ(faults.builds, 0);
                EXPECT_EQ(faults.links, 0);
            }
        }
    }
}

}  // namespace
