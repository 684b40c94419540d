// The update of larger trees whose list order differs from the tree order:
// the rebuild order, the pass count and the upstream states are checked
// against what the tree's shape alone says (depth below the changed root,
// then list position; a feature waiting for an update is "next" exactly
// when no feature upstream of it waits too).
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrPartDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

namespace {

class UpdateAllScope {
public:
    explicit UpdateAllScope(bool value)
        : m_option(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"))) {
        if (m_option) {
            m_previous = m_option->GetBool();
            m_option->SetBool(value);
        }
    }
    ~UpdateAllScope() {
        if (m_option) {
            m_option->SetBool(m_previous);
        }
    }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_previous = false;
};

// A random tree of features over one input object: node 0 is the root,
// every other node takes the result of an earlier node; the definitions are
// added in a shuffled order, so children often stand before their parents.
class FeatureTreeOrder : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void Build(int count, unsigned seed) {
        std::mt19937 random(seed);
        x = AddSegment(0);
        rootInput.Reset();
        parent.assign(count, -1);
        depth.assign(count, 1);
        results.clear();
        for (int i = 0; i < count; ++i) {
            results.push_back(AddSegment(10 + i));
            if (i > 0) {
                parent[i] = std::uniform_int_distribution<int>(std::max(0, i - 4), i - 1)(random);
                depth[i] = depth[parent[i]] + 1;
            }
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        definitions.assign(count, nullptr);
        position.assign(count, 0);
        for (int at = 0; at < count; ++at) {
            const int i = order[at];
            const CRhinoObject* input = i == 0 ? x : results[parent[i]];
            definitions[i] = MakeFeature(Label(i), input, results[i], i % 3 == 1);
            position[i] = at;
        }
        FeatureTreeTest::BuildLog().clear();
    }

    static std::string Label(int i) { return "F" + std::to_string(i); }

    // The system replaces the root's input, as a command saving over it would.
    void ChangeRoot(double to = -1) {
        HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(to))->GetTopObject();
        ASSERT_TRUE(body);
        HevKrRefPtr<HevKrFeatureInfo> cell = rootInput ? rootInput : Ref(x);
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        rootInput = cell;
    }

    // Every node once, by depth below the root, then by list position.
    std::vector<std::string> ExpectedOrder() const {
        std::vector<int> nodes(parent.size());
        std::iota(nodes.begin(), nodes.end(), 0);
        std::sort(nodes.begin(), nodes.end(), [this](int a, int b) {
            return depth[a] != depth[b] ? depth[a] < depth[b] : position[a] < position[b];
        });
        std::vector<std::string> labels;
        for (int node : nodes) {
            labels.push_back(Label(node));
        }
        return labels;
    }

    // The statuses and upstream states follow from the tree: a waiting node
    // is next (1) when no ancestor waits, otherwise it waits behind one (2).
    void ExpectStatesFollowTheTree() {
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            const int status = definitions[i]->GetStatus();
            ASSERT_TRUE(status == 0 || status == 1) << Label(static_cast<int>(i));
            if (status != 1) {
                continue;
            }
            bool ancestorWaits = false;
            for (int p = parent[i]; p >= 0; p = parent[p]) {
                ancestorWaits = ancestorWaits || definitions[p]->GetStatus() == 1;
            }
            const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(Live(definitions[i]));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->upstreamState, ancestorWaits ? 2 : 1) << Label(static_cast<int>(i));
            EXPECT_EQ(Manager().GetUpdateState(definitions[i].Get()), ancestorWaits ? 2 : 1);
        }
    }

    CRhinoObject* x = nullptr;
    // The root's input as it stands now (a change replaces the object).
    HevKrRefPtr<HevKrFeatureInfo> rootInput;
    std::vector<int> parent;
    std::vector<int> depth;
    std::vector<int> position;
    std::vector<CRhinoObject*> results;
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> definitions;
};

TEST_F(FeatureTreeOrder, FullUpdateRebuildsByDepthThenListPosition) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Build(80, seed);
        UpdateAllScope updateAll(true);
        ChangeRoot();
        EXPECT_EQ(FeatureTreeTest::BuildLog(), ExpectedOrder());
        EXPECT_EQ(Manager().GetLastPassCount(), *std::max_element(depth.begin(), depth.end()));
        EXPECT_FALSE(Manager().HasPendingFeatures(-1));
        for (const auto& definition : definitions) {
            EXPECT_EQ(definition->GetStatus(), 0);
            ASSERT_NE(Live(definition), nullptr);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FeatureTreeOrder, UpdatesInStepsKeepTheUpstreamStatesOfTheTree) {
    Build(60, 7);
    {
        UpdateAllScope updateAll(false);
        ChangeRoot();
    }
    ASSERT_EQ(FeatureTreeTest::BuildLog(), std::vector<std::string>{"F0"});
    ExpectStatesFollowTheTree();
    // Two passes at a time (level 3), then the rest: the whole run still
    // takes the nodes by depth, and after every step the states fit.
    Manager().SetUpdateLevel(3);
    for (int step = 0; step < 3; ++step) {
        Manager().UpdateFeatures(true, 3);
        ExpectStatesFollowTheTree();
    }
    // A second change at the root while the lower part still waits.
    FeatureTreeTest::BuildLog().clear();
    {
        UpdateAllScope updateAll(true);
        ChangeRoot();
    }
    EXPECT_EQ(FeatureTreeTest::BuildLog(), ExpectedOrder());
    EXPECT_FALSE(Manager().HasPendingFeatures(-1));
}

// Between two changes an input is pointed elsewhere without the tree being
// told (as a dialog edits a feature's parameters): the next update follows
// the tree as it stands, and every result is the copy a rebuild from
// scratch gives, the root's input as it is now.
TEST_F(FeatureTreeOrder, UpdatesFollowInputsRedirectedBetweenChanges) {
    const auto sameSegment = [](const CRhinoObject* a, const CRhinoObject* b) {
        const ON_Curve* ca = a != nullptr ? ON_Curve::Cast(a->Geometry()) : nullptr;
        const ON_Curve* cb = b != nullptr ? ON_Curve::Cast(b->Geometry()) : nullptr;
        return ca != nullptr && cb != nullptr && ca->PointAtStart().DistanceTo(cb->PointAtStart()) < 1e-12 &&
               ca->PointAtEnd().DistanceTo(cb->PointAtEnd()) < 1e-12;
    };
    for (unsigned seed : {11u, 12u}) {
        SCOPED_TRACE(seed);
        Build(60, seed);
        UpdateAllScope updateAll(true);
        ChangeRoot(-1);
        ASSERT_EQ(FeatureTreeTest::BuildLog(), ExpectedOrder());
        // The deepest node now takes the root's result.
        const int moved = static_cast<int>(std::max_element(depth.begin(), depth.end()) - depth.begin());
        ASSERT_GT(depth[moved], 3);
        Op(definitions[moved])->input->SetSingleFeatureInfo(Ref(Live(definitions[0])).Get());
        parent[moved] = 0;
        for (std::size_t i = 1; i < parent.size(); ++i) {
            depth[i] = depth[parent[i]] + 1;
        }
        FeatureTreeTest::BuildLog().clear();
        ChangeRoot(-7);
        EXPECT_EQ(FeatureTreeTest::BuildLog(), ExpectedOrder());
        EXPECT_EQ(Manager().GetLastPassCount(), *std::max_element(depth.begin(), depth.end()));
        EXPECT_FALSE(Manager().HasPendingFeatures(-1));
        const CRhinoObject* input = rootInput->GetObject();
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            EXPECT_TRUE(sameSegment(Live(definitions[i]), input)) << Label(static_cast<int>(i));
            if (i > 0) {
                ASSERT_NE(FirstInput(definitions[i]), nullptr);
                EXPECT_TRUE(FirstInput(definitions[i])->IsSameObject(definitions[parent[i]]->GetResult().Get()));
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FeatureTreeOrder, ChainOfManyFeaturesIsRebuiltInOnePassPerLink) {
    const int count = 400;
    x = AddSegment(0);
    CRhinoObject* previous = x;
    for (int i = 0; i < count; ++i) {
        CRhinoObject* result = AddSegment(1 + i);
        definitions.push_back(MakeFeature(Label(i), previous, result, true));
        previous = result;
    }
    FeatureTreeTest::BuildLog().clear();
    UpdateAllScope updateAll(true);
    ChangeRoot();
    ASSERT_EQ(FeatureTreeTest::BuildLog().size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(FeatureTreeTest::BuildLog()[i], Label(i));
    }
    EXPECT_EQ(Manager().GetLastPassCount(), count);
    // Every link follows its parent's new result.
    for (int i = 1; i < count; ++i) {
        ASSERT_NE(FirstInput(definitions[i]), nullptr);
        EXPECT_TRUE(FirstInput(definitions[i])->IsSameObject(definitions[i - 1]->GetResult().Get()));
    }
}

}  // namespace
