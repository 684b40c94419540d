// An automatic update after a change to one input leaves the tree as a
// build from scratch over the changed inputs would: chains, fans and
// lattices (each feature over the two before it), the change at the first
// input and at one in the middle. The expected shapes and the features
// that must be rebuilt come from the test's own table of the tree, not
// from the manager's relations.
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/geometry/opennurbs_curve.h"

#include <gtest/gtest.h>

#include <string>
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
    // saving its result over it would; the automatic update follows.
    void ChangeFree(int freeInput, const Segment& to) {
        for (Node& node : m_nodes) {
            node.buildsBefore = static_cast<CopyOperator*>(node.definition->GetOperator().Get())->builds;
        }
        CRhinoObject* replacement = AddLine(to.a, to.b);
        HevKrRefPtr<HevKrTopObject> body = Ref(replacement)->GetTopObject();
        ASSERT_TRUE(body);
        HevKrRefPtr<HevKrFeatureInfo> cell = m_freeCells[static_cast<std::size_t>(freeInput)];
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        m_freeCells[static_cast<std::size_t>(freeInput)] = cell;
        m_free[static_cast<std::size_t>(freeInput)] = to;
    }

    static bool SamePoint(const ON_3dPoint& p, const ON_3dPoint& q) {
        return p.DistanceTo(q) <= 1e-12;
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

}  // namespace
