// The update of larger trees whose list order differs from the tree order:
// the rebuild order, the pass count and the upstream states are checked
// against what the tree's shape alone says (depth below the changed root,
// then list position; a feature waiting for an update is "next" exactly
// when no feature upstream of it waits too).
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/document/tests/FeatureGraphs.h"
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

// Graphs where a feature may have several parents: every feature reads its
// parents' results and an object of its own (the base), in one input. A
// base replaced as a command would replace it must rebuild that feature and
// everything downstream of it, nothing else, each once; the order is checked
// against the relations and against the order the passes give, worked out
// here by brute force (longest path from the changed feature, then list
// position).
class FeatureGraphUpdate : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void Build(const std::vector<std::vector<int>>& parentsOf, unsigned seed) {
        parents = parentsOf;
        const int count = static_cast<int>(parents.size());
        bases.clear();
        results.clear();
        for (int i = 0; i < count; ++i) {
            bases.push_back(Ref(AddSegment(-10 - i)));
            results.push_back(AddSegment(10 + i));
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        definitions.assign(count, nullptr);
        position.assign(count, 0);
        for (int at = 0; at < count; ++at) {
            const int i = order[at];
            definitions[i] = MakeFeature(Label(i), bases[i]->GetObject(), results[i]);
            HevKrFeatureDefinition::InfoList inputs;
            for (int p : parents[i]) {
                inputs.push_back(Ref(results[p]));
            }
            inputs.push_back(bases[i]);
            Op(definitions[i])->input->SetFeatureInfos(inputs);
            position[i] = at;
        }
        FeatureTreeTest::BuildLog().clear();
    }

    static std::string Label(int i) { return "G" + std::to_string(i); }

    // Replaces the base of feature k and answers the labels the update
    // should rebuild, in the order the passes take them.
    std::vector<std::string> ChangeBase(int k) {
        const int count = static_cast<int>(parents.size());
        // Downstream of k by brute force: repeat until nothing joins.
        std::vector<bool> affected(count, false);
        affected[k] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (int i = 0; i < count; ++i) {
                for (int p : parents[i]) {
                    if (affected[p] && !affected[i]) {
                        affected[i] = grew = true;
                    }
                }
            }
        }
        // Longest path from k inside the affected part (the pass it falls in).
        std::vector<int> level(count, 0);
        for (int round = 0; round < count; ++round) {
            for (int i = 0; i < count; ++i) {
                for (int p : parents[i]) {
                    if (affected[i] && affected[p]) {
                        level[i] = std::max(level[i], level[p] + 1);
                    }
                }
            }
        }
        std::vector<int> nodes;
        for (int i = 0; i < count; ++i) {
            if (affected[i]) {
                nodes.push_back(i);
            }
        }
        std::sort(nodes.begin(), nodes.end(), [&](int a, int b) {
            return level[a] != level[b] ? level[a] < level[b] : position[a] < position[b];
        });
        std::vector<std::string> expected;
        for (int node : nodes) {
            expected.push_back(Label(node));
        }
        expectedPasses = level[nodes.back()] + 1;

        FeatureTreeTest::BuildLog().clear();
        HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(-100 - k))->GetTopObject();
        EXPECT_TRUE(body);
        HevKrRefPtr<HevKrFeatureInfo> cell = bases[k];
        EXPECT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        bases[k] = cell;
        return expected;
    }

    // Every relation among the rebuilt features holds in the log's order.
    void ExpectLogRespectsRelations() const {
        const std::vector<std::string>& log = FeatureTreeTest::BuildLog();
        std::map<std::string, int> at;
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_TRUE(at.emplace(log[i], static_cast<int>(i)).second) << log[i] << " rebuilt twice";
        }
        for (std::size_t i = 0; i < parents.size(); ++i) {
            for (int p : parents[i]) {
                auto child = at.find(Label(static_cast<int>(i)));
                auto parent = at.find(Label(p));
                if (child != at.end()) {
                    EXPECT_TRUE(parent == at.end() || parent->second < child->second)
                        << Label(p) << " after its child " << child->first;
                }
            }
        }
    }

    std::vector<std::vector<int>> parents;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> bases;
    std::vector<CRhinoObject*> results;
    std::vector<int> position;
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> definitions;
    int expectedPasses = 0;
};

// Diamonds stacked: a top, two sides over it, a bottom over both sides,
// which is the next diamond's top.
std::vector<std::vector<int>> DiamondGraph(int diamonds) {
    std::vector<std::vector<int>> parents(1);
    for (int d = 0; d < diamonds; ++d) {
        const int top = static_cast<int>(parents.size()) - 1;
        const int left = top + 1;
        const int right = top + 2;
        parents.push_back({top});
        parents.push_back({top});
        parents.push_back({left, right});
    }
    return parents;
}

// Each feature over one to three earlier ones, near or far.
std::vector<std::vector<int>> RandomGraph(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<int>> parents(n);
    for (int i = 1; i < n; ++i) {
        const int wanted = std::uniform_int_distribution<int>(1, std::min(3, i))(random);
        while (static_cast<int>(parents[i].size()) < wanted) {
            const int p = std::uniform_int_distribution<int>(0, i - 1)(random);
            if (std::find(parents[i].begin(), parents[i].end(), p) == parents[i].end()) {
                parents[i].push_back(p);
            }
        }
    }
    return parents;
}

TEST_F(FeatureGraphUpdate, ChangeRebuildsExactlyWhatIsDownstreamInAnOrderRespectingEveryRelation) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> parents;
        std::vector<int> changed;
    };
    const std::vector<Case> cases = {
        {"chain", feature_graphs::Chain(40), {0, 17, 39}},
        {"fan", feature_graphs::Fan(40), {0, 5, 39}},
        {"diamonds", DiamondGraph(8), {0, 3, 4, 13, 24}},
        {"random graph", RandomGraph(60, 5), {0, 1, 20, 45, 59}},
        {"random graph", RandomGraph(60, 6), {2, 30, 31}},
    };
    UpdateAllScope updateAll(true);
    unsigned seed = 1;
    for (const Case& c : cases) {
        for (int k : c.changed) {
            ASSERT_LT(k, static_cast<int>(c.parents.size()));
            SCOPED_TRACE(std::string(c.name) + ", change at " + std::to_string(k));
            Build(c.parents, seed++);
            const std::vector<std::string> expected = ChangeBase(k);
            EXPECT_EQ(FeatureTreeTest::BuildLog(), expected);
            ExpectLogRespectsRelations();
            EXPECT_EQ(Manager().GetLastPassCount(), expectedPasses);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            // Every rebuilt feature reads its parents' results as they are now.
            for (std::size_t i = 0; i < parents.size(); ++i) {
                ASSERT_NE(Live(definitions[i]), nullptr) << Label(static_cast<int>(i));
                const HevKrFeatureInput* input = Op(definitions[i])->CurrentInput();
                ASSERT_NE(input, nullptr);
                ASSERT_EQ(input->GetBRepAccessCount(), static_cast<int>(parents[i].size()) + 1);
                for (std::size_t j = 0; j < parents[i].size(); ++j) {
                    EXPECT_TRUE(input->GetBRepAccess(static_cast<int>(j))->GetFeatureInfo()->IsSameObject(
                        definitions[parents[i][j]]->GetResult().Get()))
                        << Label(static_cast<int>(i));
                }
            }
            TearDown();
            SetUp();
        }
    }
}

// Graphs whose features stand over several earlier ones (diamonds, a
// lattice, random graphs), changed at one base and updated one pass at a
// time: after the change and after every pass, a waiting feature is "next"
// exactly when none of the features it is over, directly or further up,
// waits too (a walk of the test's own over the graph), on its result's
// status and in the manager's answer; the passes end with nothing left.
TEST_F(FeatureGraphUpdate, UpdatesInStepsKeepTheUpstreamStatesOfGraphs) {
    std::vector<std::vector<int>> lattice(30);
    for (int i = 1; i < 30; ++i) {
        lattice[i] = i >= 2 ? std::vector<int>{i - 1, i - 2} : std::vector<int>{i - 1};
    }
    struct Case {
        const char* name;
        std::vector<std::vector<int>> parents;
        int changed;
    };
    const std::vector<Case> cases = {
        {"diamonds", DiamondGraph(6), 0},
        {"lattice", lattice, 0},
        {"lattice", lattice, 11},
        {"random graph", RandomGraph(50, 8), 0},
        {"random graph", RandomGraph(50, 9), 3},
    };
    unsigned seed = 21;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", change at " + std::to_string(c.changed));
        Build(c.parents, seed++);
        {
            UpdateAllScope updateAll(false);
            ChangeBase(c.changed);
        }
        const auto expectStates = [&](int step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            for (std::size_t i = 0; i < parents.size(); ++i) {
                const int status = definitions[i]->GetStatus();
                ASSERT_TRUE(status == 0 || status == 1) << Label(static_cast<int>(i));
                if (status != 1) {
                    continue;
                }
                std::vector<bool> seen(parents.size(), false);
                std::vector<int> open(parents[i].begin(), parents[i].end());
                bool ancestorWaits = false;
                while (!open.empty()) {
                    const int p = open.back();
                    open.pop_back();
                    if (seen[static_cast<std::size_t>(p)]) {
                        continue;
                    }
                    seen[static_cast<std::size_t>(p)] = true;
                    ancestorWaits = ancestorWaits || definitions[static_cast<std::size_t>(p)]->GetStatus() == 1;
                    open.insert(open.end(), parents[static_cast<std::size_t>(p)].begin(),
                                parents[static_cast<std::size_t>(p)].end());
                }
                const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(Live(definitions[i]));
                ASSERT_NE(data, nullptr) << Label(static_cast<int>(i));
                EXPECT_EQ(data->upstreamState, ancestorWaits ? 2 : 1) << Label(static_cast<int>(i));
                EXPECT_EQ(Manager().GetUpdateState(definitions[i].Get()), ancestorWaits ? 2 : 1)
                    << Label(static_cast<int>(i));
            }
        };
        expectStates(0);
        Manager().SetUpdateLevel(2);
        int step = 1;
        for (; Manager().HasPendingFeatures(-1) && step <= static_cast<int>(parents.size()); ++step) {
            Manager().UpdateFeatures(true, 3);
            expectStates(step);
        }
        EXPECT_FALSE(Manager().HasPendingFeatures(-1));
        ExpectLogRespectsRelations();
        TearDown();
        SetUp();
    }
}

}  // namespace
