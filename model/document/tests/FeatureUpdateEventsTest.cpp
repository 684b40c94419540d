// What an automatic update leaves and tells, on graphs of features (chains,
// fans, lattices, random graphs) changed at one base: every result is the
// copy a rebuild from scratch gives (worked out here from the graph), the
// status changes come in the order the tree's shape says (the change's
// feature, the features below it depth first in list order, then the
// rebuilds in pass order), and one undo of the change takes the whole tree
// back, one redo forward again. Modes set while an update runs are followed
// at once.
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/geometry/opennurbs_curve.h"

#include <gtest/gtest.h>

#include "model/document/tests/FeatureGraphs.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class UpdateAllOn {
public:
    UpdateAllOn() : m_option(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"))) {
        if (m_option) {
            m_previous = m_option->GetBool();
            m_option->SetBool(true);
        }
    }
    ~UpdateAllOn() {
        if (m_option) {
            m_option->SetBool(m_previous);
        }
    }
    UpdateAllOn(const UpdateAllOn&) = delete;
    UpdateAllOn& operator=(const UpdateAllOn&) = delete;

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_previous = false;
};

// The status changes the manager tells, as (definition, status) in order;
// a hook may act on each as it comes.
class StatusRecorder : public HevKrEventSubscriber {
public:
    void On(HevKrFeatureManagerEvent& event, HevKrEventSender&, int) {
        if (event.kind != 4 || !event.definition) {
            return;
        }
        seen.emplace_back(event.definition.Get(), event.definition->GetStatus());
        if (hook) {
            hook(event.definition.Get());
        }
    }
    std::vector<std::pair<const HevKrFeatureDefinition*, int>> seen;
    std::function<void(HevKrFeatureDefinition*)> hook;
};

using feature_graphs::Chain;
using feature_graphs::Fan;

// Each feature over the two before it.
std::vector<std::vector<int>> Lattice(int n) {
    std::vector<std::vector<int>> parents(n);
    for (int i = 1; i < n; ++i) {
        parents[i] = i == 1 ? std::vector<int>{0} : std::vector<int>{i - 1, i - 2};
    }
    return parents;
}

// Each feature over one to three earlier ones, near or far.
std::vector<std::vector<int>> RandomDag(int n, unsigned seed) {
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

class FeatureUpdateEvents : public FeatureTreeTest::FeatureTreeFixture {
public:
    // For the walk over the graphs: a graph built, and the fixture made
    // afresh for the next.
    void BuildGraph(const std::vector<std::vector<int>>& parentsOf, unsigned seed) { Build(parentsOf, seed); }
    void Rebuilt() {
        TearDown();
        SetUp();
    }

protected:
    // Feature i reads its parents' results and a base object of its own, in
    // one input; the copy takes the first of them. The definitions are added
    // in a shuffled order when a seed is given.
    void Build(const std::vector<std::vector<int>>& parentsOf, unsigned seed) {
        parents = parentsOf;
        const int count = static_cast<int>(parents.size());
        baseX.clear();
        bases.clear();
        std::vector<CRhinoObject*> results;
        for (int i = 0; i < count; ++i) {
            baseX.push_back(-10.0 - i);
            bases.push_back(Ref(AddSegment(baseX.back())));
            results.push_back(AddSegment(10.0 + i));
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        if (seed != 0) {
            std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        }
        definitions.assign(count, nullptr);
        position.assign(count, 0);
        for (int at = 0; at < count; ++at) {
            const int i = order[at];
            definitions[i] = MakeFeature("E" + std::to_string(i), bases[i]->GetObject(), results[i]);
            HevKrFeatureDefinition::InfoList inputs;
            for (int p : parents[i]) {
                inputs.push_back(Ref(results[p]));
            }
            inputs.push_back(bases[i]);
            Op(definitions[i])->input->SetFeatureInfos(inputs);
            position[i] = at;
        }
        // Every feature built once from what it names now.
        Manager().SetAutomaticUpdate(false);
        for (int at = 0; at < count; ++at) {
            definitions[order[at]]->SetStatus(1);
        }
        Manager().UpdateFeatures(true, 3);
        Manager().SetAutomaticUpdate(true);
        FeatureTreeTest::BuildLog().clear();
    }

    // The x a rebuild from scratch gives feature i: the copy of its first
    // input, up to the base of the first feature without parents.
    double ExpectedX(int i) const {
        while (!parents[i].empty()) {
            i = parents[i].front();
        }
        return baseX[i];
    }

    static double StartX(const CRhinoObject* object) {
        const auto* curve = object != nullptr ? dynamic_cast<const ON_Curve*>(object->Geometry()) : nullptr;
        return curve != nullptr ? curve->PointAtStart().x : 1e300;
    }

    void ExpectResultsFromScratch(const char* when) const {
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            const CRhinoObject* live = Live(definitions[i]);
            ASSERT_NE(live, nullptr) << when << ", E" << i;
            EXPECT_EQ(StartX(live), ExpectedX(static_cast<int>(i))) << when << ", E" << i;
            EXPECT_EQ(definitions[i]->GetStatus(), 0) << when << ", E" << i;
        }
    }

    std::vector<bool> Downstream(int k) const {
        std::vector<bool> affected(parents.size(), false);
        affected[k] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < parents.size(); ++i) {
                for (int p : parents[i]) {
                    if (affected[p] && !affected[i]) {
                        affected[i] = grew = true;
                    }
                }
            }
        }
        return affected;
    }

    // The status changes a change of base k should tell: k waits, the
    // features below it wait in the order a depth-first walk meets them
    // (children in list order, each at its first meeting), then each is
    // rebuilt in pass order (longest path from k, then list position).
    std::vector<std::pair<const HevKrFeatureDefinition*, int>> ExpectedEvents(int k) const {
        const int count = static_cast<int>(parents.size());
        std::vector<std::vector<int>> children(count);
        for (int i = 0; i < count; ++i) {
            for (int p : parents[i]) {
                children[p].push_back(i);
            }
        }
        for (auto& list : children) {
            std::sort(list.begin(), list.end(), [&](int a, int b) { return position[a] < position[b]; });
        }
        std::vector<std::pair<const HevKrFeatureDefinition*, int>> expected;
        std::vector<bool> met(count, false);
        const std::function<void(int)> walk = [&](int node) {
            for (int child : children[node]) {
                if (!met[child]) {
                    met[child] = true;
                    expected.emplace_back(definitions[child].Get(), 1);
                    walk(child);
                }
            }
        };
        met[k] = true;
        expected.emplace_back(definitions[k].Get(), 1);
        walk(k);
        const std::vector<bool> affected = Downstream(k);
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
        std::vector<int> rebuilt;
        for (int i = 0; i < count; ++i) {
            if (affected[i]) {
                rebuilt.push_back(i);
            }
        }
        std::sort(rebuilt.begin(), rebuilt.end(), [&](int a, int b) {
            return level[a] != level[b] ? level[a] < level[b] : position[a] < position[b];
        });
        for (int i : rebuilt) {
            expected.emplace_back(definitions[i].Get(), 0);
        }
        return expected;
    }

    // Replaces the base of feature k by a segment at x, as a command saving
    // over it would.
    void ChangeBase(int k, double x) {
        HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(x))->GetTopObject();
        ASSERT_TRUE(body);
        HevKrRefPtr<HevKrFeatureInfo> cell = bases[k];
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        bases[k] = cell;
        baseX[k] = x;
    }

    std::string Name(const HevKrFeatureDefinition* definition) const {
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            if (definitions[i].Get() == definition) {
                return "E" + std::to_string(i);
            }
        }
        return "?";
    }

    std::vector<std::string> Names(const std::vector<std::pair<const HevKrFeatureDefinition*, int>>& events) const {
        std::vector<std::string> names;
        for (const auto& event : events) {
            names.push_back(Name(event.first) + ":" + std::to_string(event.second));
        }
        return names;
    }

    std::vector<std::vector<int>> parents;
    std::vector<double> baseX;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> bases;
    std::vector<int> position;
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> definitions;
};

struct GraphCase {
    const char* name;
    std::vector<std::vector<int>> parents;
    unsigned seed;  // 0: the list in graph order
};

std::vector<GraphCase> Graphs() {
    return {
        {"chain", Chain(30), 0},       {"chain, shuffled", Chain(30), 3}, {"fan", Fan(30), 0},
        {"fan, shuffled", Fan(30), 4}, {"lattice", Lattice(30), 0},       {"lattice, shuffled", Lattice(30), 5},
        {"random", RandomDag(40, 11), 0}, {"random, shuffled", RandomDag(40, 12), 6},
    };
}

// Every graph built afresh for a change at its first input and at one in
// its middle, `body` given where the change is.
void ForEachGraphAndChange(FeatureUpdateEvents& fixture, const std::function<void(int)>& body) {
    for (const GraphCase& graph : Graphs()) {
        const int count = static_cast<int>(graph.parents.size());
        for (int k : {0, count / 2}) {
            SCOPED_TRACE(std::string(graph.name) + ", change at " + std::to_string(k));
            fixture.BuildGraph(graph.parents, graph.seed);
            body(k);
            fixture.Rebuilt();
        }
    }
}

TEST_F(FeatureUpdateEvents, ResultsAndStatusEventsOfAChangeAtTheFirstInputAndInTheMiddle) {
    UpdateAllOn updateAll;
    ForEachGraphAndChange(*this, [&](int k) {
        ExpectResultsFromScratch("built");
        auto recorder = HevKrMakeRef<StatusRecorder>();
        recorder->Subscribe(&Manager(), HevKrFeatureManagerEvent(), &StatusRecorder::On, 0);
        const auto expected = ExpectedEvents(k);
        ChangeBase(k, -500.0 - k);
        recorder->Unsubscribe(&Manager());
        EXPECT_EQ(Names(recorder->seen), Names(expected));
        EXPECT_FALSE(Manager().HasPendingFeatures(-1));
        ExpectResultsFromScratch("after the change");
    });
}

TEST_F(FeatureUpdateEvents, OneUndoTakesTheChangeWithItsUpdateBackAndOneRedoForward) {
    UpdateAllOn updateAll;
    ForEachGraphAndChange(*this, [&](int k) {
        const std::vector<double> before = baseX;
        std::vector<const CRhinoObject*> liveBefore;
        for (const auto& definition : definitions) {
            liveBefore.push_back(Live(definition));
        }
        // Two changes of the same base, each with its update.
        ChangeBase(k, -500.0 - k);
        const std::vector<double> first = baseX;
        std::vector<const CRhinoObject*> liveFirst;
        for (const auto& definition : definitions) {
            liveFirst.push_back(Live(definition));
        }
        ChangeBase(k, -900.0 - k);
        ExpectResultsFromScratch("after two changes");
        const std::vector<double> second = baseX;

        ASSERT_TRUE(Doc()->Undo());
        baseX = first;
        ExpectResultsFromScratch("one undo");
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            EXPECT_EQ(Live(definitions[i]), liveFirst[i]) << "one undo, E" << i;
        }
        ASSERT_TRUE(Doc()->Undo());
        baseX = before;
        ExpectResultsFromScratch("two undos");
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            EXPECT_EQ(Live(definitions[i]), liveBefore[i]) << "two undos, E" << i;
        }
        ASSERT_TRUE(Doc()->Redo());
        baseX = first;
        ExpectResultsFromScratch("one redo");
        ASSERT_TRUE(Doc()->Redo());
        baseX = second;
        ExpectResultsFromScratch("two redos");
        const std::vector<bool> below = Downstream(k);
        EXPECT_EQ(FeatureTreeTest::BuildLog().size(),
                  2 * static_cast<std::size_t>(std::count(below.begin(), below.end(), true)))
            << "undo and redo rebuild nothing";
    });
}

// A feature made reusable while the update runs (by whoever follows the
// status changes: here when the root's rebuild is told, before the root
// hands its new result on) takes no records and is not rebuilt by that
// update; every other feature below the root is rebuilt once.
TEST_F(FeatureUpdateEvents, AModeSetWhileTheUpdateRunsIsFollowed) {
    UpdateAllOn updateAll;
    struct Case {
        const char* name;
        std::vector<std::vector<int>> parents;
        int stopped;
    };
    const std::vector<Case> cases = {
        {"chain", Chain(12), 5},
        {"fan", Fan(12), 7},
        {"lattice", Lattice(12), 4},
        {"random", RandomDag(20, 21), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.parents, 0);
        auto recorder = HevKrMakeRef<StatusRecorder>();
        HevKrFeatureDefinition* stopped = definitions[c.stopped].Get();
        const CRhinoObject* stoppedResult = Live(definitions[c.stopped]);
        recorder->hook = [&](HevKrFeatureDefinition* definition) {
            if (definition == definitions[0].Get() && definition->GetStatus() == 0 && stopped->IsParametric()) {
                stopped->SetCreateFeatureMode(3);
            }
        };
        recorder->Subscribe(&Manager(), HevKrFeatureManagerEvent(), &StatusRecorder::On, 0);
        ChangeBase(0, -700.0);
        recorder->Unsubscribe(&Manager());
        EXPECT_FALSE(stopped->IsParametric());
        EXPECT_EQ(Live(definitions[c.stopped]), stoppedResult);
        const std::vector<std::string>& log = FeatureTreeTest::BuildLog();
        const std::vector<bool> below = Downstream(0);
        for (std::size_t i = 0; i < parents.size(); ++i) {
            const auto rebuilt = std::count(log.begin(), log.end(), "E" + std::to_string(i));
            const bool expected = below[i] && static_cast<int>(i) != c.stopped;
            EXPECT_EQ(rebuilt, expected ? 1 : 0) << "E" << i;
            EXPECT_EQ(definitions[i]->GetStatus(), 0) << "E" << i;
        }
        TearDown();
        SetUp();
    }
}

// A tree changed again and again, at its first input and in the middle,
// with many other objects made between the changes: the serial numbers its
// objects carry drift far from those of the inputs it never rebuilds. After
// every change the results are the copies a rebuild from scratch gives, the
// relations kept hold, and the tree's answers (the feature of a result, the
// children of a result) match the graph.
TEST_F(FeatureUpdateEvents, RepeatedChangesWithSerialNumbersDriftingApartKeepTheTreeRight) {
    UpdateAllOn updateAll;
    const std::vector<GraphCase> graphs = {
        {"chain, shuffled", Chain(25), 7},
        {"lattice, shuffled", Lattice(25), 8},
        {"random, shuffled", RandomDag(30, 13), 9},
    };
    for (const GraphCase& graph : graphs) {
        SCOPED_TRACE(graph.name);
        Build(graph.parents, graph.seed);
        const int count = static_cast<int>(parents.size());
        for (int round = 0; round < 14; ++round) {
            SCOPED_TRACE("change " + std::to_string(round));
            // Objects of no feature, between the changes: several hundred
            // serial numbers each time.
            for (int j = 0; j < 40 * (round + 1); ++j) {
                AddSegment(1000.0 + j);
            }
            const int k = round % 2 == 0 ? 0 : count / 2;
            ChangeBase(k, -2000.0 - 10.0 * round - k);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            ExpectResultsFromScratch("after the change");
            EXPECT_TRUE(Manager().KeptRelationsHold());
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(Manager().FindFeature(definitions[i]->GetResult().Get()), definitions[i].Get()) << "E" << i;
                HevKrFeatureManager::DefinitionList children;
                Manager().CollectChildren(definitions[i]->GetResult().Get(), children);
                std::vector<const HevKrFeatureDefinition*> found;
                for (const auto& child : children) {
                    found.push_back(child.Get());
                }
                std::vector<const HevKrFeatureDefinition*> expected;
                for (int c = 0; c < count; ++c) {
                    if (std::find(parents[c].begin(), parents[c].end(), i) != parents[c].end()) {
                        expected.push_back(definitions[c].Get());
                    }
                }
                std::sort(found.begin(), found.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(found, expected) << "children of E" << i;
            }
        }
        TearDown();
        SetUp();
    }
}

// Trees of the sizes a large model holds (a few thousand features: the
// update's tables by serial number, its kept working lists and the host's
// id table all well past their first pages), changed at the first input
// and at one in the middle: every feature downstream of the change is
// rebuilt once and no other, in as many passes as the longest path below
// the change, and every result is the copy a rebuild from scratch gives
// (worked out from the graph, and then the whole tree rebuilt, which leaves
// every result where the update put it).
TEST_F(FeatureUpdateEvents, ChangesOnLargeTreesRebuildWhatIsBelowThemAsARebuildFromScratchWould) {
    UpdateAllOn updateAll;
    constexpr int kCount = 2500;
    const std::vector<GraphCase> graphs = {
        {"chain", Chain(kCount), 0},
        {"fan", Fan(kCount), 0},
        {"lattice", Lattice(kCount), 0},
        {"lattice, shuffled", Lattice(kCount), 31},
    };
    for (const GraphCase& graph : graphs) {
        for (int k : {0, kCount / 2}) {
            SCOPED_TRACE(std::string(graph.name) + ", change at " + std::to_string(k));
            Build(graph.parents, graph.seed);
            // Below k and the pass each falls in, from the graph alone (the
            // parents of a feature come before it in the graph's numbering).
            std::vector<int> level(kCount, -1);
            level[k] = 0;
            for (int i = k + 1; i < kCount; ++i) {
                for (int p : parents[i]) {
                    if (level[p] >= 0) {
                        level[i] = std::max(level[i], level[p] + 1);
                    }
                }
            }
            const int passes = *std::max_element(level.begin(), level.end()) + 1;
            ChangeBase(k, -3000.0 - k);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            EXPECT_EQ(Manager().GetLastPassCount(), passes);
            std::map<std::string, int> rebuilt;
            for (const std::string& label : FeatureTreeTest::BuildLog()) {
                ++rebuilt[label];
            }
            int wrong = 0;
            for (int i = 0; i < kCount && wrong < 5; ++i) {
                const auto found = rebuilt.find("E" + std::to_string(i));
                const int times = found == rebuilt.end() ? 0 : found->second;
                if (times != (level[i] >= 0 ? 1 : 0)) {
                    ADD_FAILURE() << "E" << i << " rebuilt " << times << " times";
                    ++wrong;
                }
            }
            ExpectResultsFromScratch("after the change");
            EXPECT_TRUE(Manager().KeptRelationsHold());
            std::vector<const CRhinoObject*> updated;
            for (const auto& definition : definitions) {
                updated.push_back(Live(definition));
            }
            // The whole tree rebuilt from what it names now.
            Manager().SetAutomaticUpdate(false);
            for (const auto& definition : definitions) {
                definition->SetStatus(1);
            }
            Manager().UpdateFeatures(true, 3);
            Manager().SetAutomaticUpdate(true);
            EXPECT_FALSE(Manager().HasPendingFeatures(-1));
            ExpectResultsFromScratch("after a rebuild of the whole tree");
            for (int i = 0; i < kCount; ++i) {
                ASSERT_NE(Live(definitions[i]), nullptr) << "E" << i;
                ASSERT_NE(updated[i], nullptr) << "E" << i;
                ASSERT_EQ(StartX(Live(definitions[i])), StartX(updated[i])) << "E" << i;
            }
            Rebuilt();
        }
    }
}

}  // namespace
