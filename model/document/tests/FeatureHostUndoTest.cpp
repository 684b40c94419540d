// The feature tree under the host's own undo and redo: a result object that
// an undo or redo brings back is shown as up to date only when it was built
// from the inputs the feature names now. Checked on a fixed case and on
// random trees driven by random edits, updates, undos and redos, against
// three rules of the update: an up-to-date feature's result has its input's
// shape, after an undo or redo no feature waits whose result has its input's
// shape over features that are all up to date, and a full update leaves
// nothing pending.
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FeatureHostUndo : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // The segments of these tests run from (x, 0, 0) to (x, 1, 0).
    static ON_LineCurve Segment(double x) { return ON_LineCurve(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0)); }

    static bool SameShape(const CRhinoObject* a, const CRhinoObject* b) {
        const ON_Curve* ca = a != nullptr ? ON_Curve::Cast(a->Geometry()) : nullptr;
        const ON_Curve* cb = b != nullptr ? ON_Curve::Cast(b->Geometry()) : nullptr;
        if (ca == nullptr || cb == nullptr) {
            return false;
        }
        return ca->PointAtStart().DistanceTo(cb->PointAtStart()) < 1e-9 &&
               ca->PointAtEnd().DistanceTo(cb->PointAtEnd()) < 1e-9;
    }

    static const CRhinoObject* InputObject(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        const HevKrFeatureInfo* input = FirstInput(definition);
        return input != nullptr ? input->GetObject() : nullptr;
    }

    // The user moves an object in a command of its own.
    CRhinoObject* MoveByUser(const CRhinoObject* object, double x) {
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        CRhinoObject* moved = Doc()->ReplaceObject(CRhinoObjRef(object), Segment(x));
        Doc()->EndUndoRecord(record);
        return moved;
    }

    // Empty when every parametric feature that says it is up to date has a
    // live result with its input's shape; otherwise what is wrong.
    std::string StaleFeatures() const {
        std::ostringstream out;
        int index = 0;
        for (const auto& definition : Manager().GetDefinitions()) {
            ++index;
            if (!definition->IsParametric() || (definition->GetStatus() != 0 && definition->GetStatus() != 3)) {
                continue;
            }
            const CRhinoObject* result = Live(definition);
            const CRhinoObject* input = InputObject(definition);
            if (result == nullptr || !SameShape(result, input)) {
                out << " feature " << index << " (status " << definition->GetStatus() << ")";
            }
        }
        return out.str();
    }

    // Empty when no parametric feature waits for an update while its result
    // has its input's shape and every feature below it is up to date (the
    // shapes of these runs are all different); otherwise which ones do.
    std::string NeedlesslyWaiting() const {
        std::ostringstream out;
        int index = 0;
        for (const auto& definition : Manager().GetDefinitions()) {
            ++index;
            if (!definition->IsParametric() || definition->GetStatus() != 1) {
                continue;
            }
            bool belowCurrent = true;
            for (const HevKrFeatureDefinition* below = Manager().FindFeature(FirstInput(definition)); below != nullptr;) {
                if (below->GetStatus() != 0 && below->GetStatus() != 3) {
                    belowCurrent = false;
                    break;
                }
                HevKrFeatureInput* input = static_cast<FeatureTreeTest::CopyOperator*>(below->GetOperator().Get())->CurrentInput();
                const HevKrFeatureInfo* next =
                    input != nullptr && input->GetBRepAccessCount() > 0 ? input->GetBRepAccess(0)->GetFeatureInfo() : nullptr;
                below = next != nullptr ? Manager().FindFeature(next) : nullptr;
            }
            const CRhinoObject* result = Live(definition);
            const CRhinoObject* input = InputObject(definition);
            if (belowCurrent && result != nullptr && input != nullptr && SameShape(result, input)) {
                out << " feature " << index;
            }
        }
        return out.str();
    }
};

// With automatic update off, an input moved in one command and the update
// done in a later one: undoing only the update brings back the result built
// from the old input, so the feature needs an update again; redoing the
// update makes it up to date again.
TEST_F(FeatureHostUndo, UndoingAnUpdateMarksTheFeatureItsResultNoLongerFits) {
    Manager().SetAutomaticUpdate(false);
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(0));
    auto b = MakeFeature("B", Live(a), AddSegment(0));
    const CRhinoObject* oldA = Live(a);

    CRhinoObject* moved = MoveByUser(x, 5);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(a->GetStatus(), 1);
    EXPECT_EQ(b->GetStatus(), 1);
    Manager().SetUpdateLevel(0);
    Manager().UpdateFeatures(true, 3);
    ASSERT_NE(Live(a), oldA);
    const CRhinoObject* newA = Live(a);
    EXPECT_EQ(a->GetStatus(), 0);
    EXPECT_EQ(b->GetStatus(), 0);
    EXPECT_TRUE(SameShape(Live(b), moved));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Live(a), oldA);
    EXPECT_EQ(InputObject(a), moved);  // the move itself stays
    EXPECT_FALSE(SameShape(Live(a), moved));
    EXPECT_EQ(a->GetStatus(), 1);
    EXPECT_EQ(b->GetStatus(), 1);
    EXPECT_EQ(StaleFeatures(), "");

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Live(a), newA);
    EXPECT_EQ(a->GetStatus(), 0);
    EXPECT_EQ(b->GetStatus(), 0);
    EXPECT_FALSE(Manager().HasPendingFeatures(-1));
    EXPECT_EQ(StaleFeatures(), "");

    // Undone again, a later update rebuilds from the moved input.
    ASSERT_TRUE(Doc()->Undo());
    Manager().UpdateFeatures(true, 3);
    EXPECT_FALSE(Manager().HasPendingFeatures(-1));
    EXPECT_TRUE(SameShape(Live(a), moved));
    EXPECT_TRUE(SameShape(Live(b), moved));
    EXPECT_EQ(StaleFeatures(), "");
}

// Random trees of 4 to 13 copy features over three base segments, each
// driven through 25 random steps: moves by the user or by the system, full
// and single updates, host undo and redo, automatic update switched on and
// off. After each step no stale result says it is up to date, and after each
// undo or redo none that is current waits.
TEST_F(FeatureHostUndo, RandomEditsUpdatesUndosAndRedosNeverLeaveAStaleResultUpToDate) {
    std::vector<std::string> failures;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        // A fresh document and tree for each seed.
        TearDown();
        SetUp();
        std::mt19937 random(seed);
        auto pick = [&random](std::uint32_t n) { return static_cast<int>(random() % n); };
        std::ostringstream log;

        std::vector<ON_UUID> bases;
        for (int i = 0; i < 3; ++i) {
            bases.push_back(AddSegment(10.0 * i)->ModelObjectId());
        }
        auto baseObject = [this, &bases](int i) {
            return CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), bases[static_cast<std::size_t>(i)]);
        };
        std::vector<HevKrRefPtr<HevKrFeatureDefinition>> features;
        const int count = 4 + pick(10);
        for (int i = 0; i < count; ++i) {
            const int source = pick(static_cast<std::uint32_t>(3 + features.size()));
            const CRhinoObject* input = source < 3 ? baseObject(source) : Live(features[static_cast<std::size_t>(source - 3)]);
            ASSERT_NE(input, nullptr);
            const ON_Curve* curve = ON_Curve::Cast(input->Geometry());
            ASSERT_NE(curve, nullptr);
            features.push_back(MakeFeature("F" + std::to_string(i), input, AddSegment(curve->PointAtStart().x)));
            log << "F" << i << "<-" << (source < 3 ? "base" : "F") << (source < 3 ? source : source - 3) << " ";
        }
        Manager().SetAutomaticUpdate(pick(2) == 0);
        double next = 100.0;
        std::string failure;
        for (int step = 0; step < 25 && failure.empty(); ++step) {
            const int op = pick(10);
            bool undoneOrRedone = false;
            switch (op) {
                case 0:
                case 1: {
                    const int i = pick(3);
                    log << "| move base" << i;
                    MoveByUser(baseObject(i), next);
                    next += 1.0;
                    break;
                }
                case 2: {
                    // The system saves a new shape over a base object, as a
                    // command saving its result over its input does.
                    const int i = pick(3);
                    log << "| system move base" << i;
                    HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(next))->GetTopObject();
                    next += 1.0;
                    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(baseObject(i));
                    HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move"));
                    break;
                }
                case 3: {
                    log << "| update all";
                    Manager().SetUpdateLevel(0);
                    Manager().UpdateFeatures(true, 3);
                    if (Manager().HasPendingFeatures(-1)) {
                        failure = "pending after a full update";
                    }
                    break;
                }
                case 4: {
                    const int i = pick(static_cast<std::uint32_t>(features.size()));
                    log << "| update F" << i;
                    Manager().UpdateFeature(features[static_cast<std::size_t>(i)].Get());
                    break;
                }
                case 5:
                case 6:
                    log << "| undo";
                    undoneOrRedone = Doc()->Undo();
                    break;
                case 7:
                    log << "| redo";
                    undoneOrRedone = Doc()->Redo();
                    break;
                case 8: {
                    // The user deletes a feature's result (undo brings the
                    // feature back).
                    const int i = pick(static_cast<std::uint32_t>(features.size()));
                    log << "| delete F" << i;
                    if (const CRhinoObject* result = Live(features[static_cast<std::size_t>(i)])) {
                        const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
                        Doc()->DeleteObject(CRhinoObjRef(result));
                        Doc()->EndUndoRecord(record);
                    }
                    break;
                }
                default:
                    Manager().SetAutomaticUpdate(!Manager().IsAutomaticUpdate());
                    log << "| automatic " << Manager().IsAutomaticUpdate();
                    break;
            }
            if (failure.empty()) {
                const std::string stale = StaleFeatures();
                if (!stale.empty()) {
                    failure = "stale up to date:" + stale;
                } else if (undoneOrRedone) {
                    // After an undo or redo: none waits whose result fits.
                    const std::string waiting = NeedlesslyWaiting();
                    if (!waiting.empty()) {
                        failure = "waiting though current:" + waiting;
                    }
                }
            }
        }
        if (failure.empty()) {
            Manager().SetUpdateLevel(0);
            Manager().UpdateFeatures(true, 3);
            if (Manager().HasPendingFeatures(-1)) {
                failure = "pending after the final full update";
            } else if (!StaleFeatures().empty()) {
                failure = "stale after the final full update:" + StaleFeatures();
            }
        }
        if (!failure.empty()) {
            failures.push_back("seed " + std::to_string(seed) + ": " + failure + " after " + log.str());
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " seeds failed; first: " << failures.front();
}

// A change on a tree the manager has been asked about, at its first input
// or in its middle (the result of the middle feature saved over by the
// system), and the update it starts keep the relations made for the
// question: none is made anew for the change events (the change, the
// objects it added, the host's report of the update's own saves), they
// still equal relations made anew afterwards, nothing is left pending, and
// the statuses and result shapes are those of the same change with the
// relations made anew for every operation (which then are made anew).
TEST_F(FeatureHostUndo, AChangeAndItsUpdateOnATreeAskedAboutMakeNoRelationsAnew) {
    HevKrRefPtr<HevKrParUIValue> updateAll = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"));
    ASSERT_TRUE(updateAll);
    const bool updateAllBefore = updateAll->GetBool();
    updateAll->SetBool(true);
    for (const bool middle : {false, true}) {
        for (const int shape : {0, 1, 2}) {  // chain, fan, lattice
            std::string traces[2];
            for (const bool keep : {true, false}) {
                TearDown();
                SetUp();
                Manager().SetKeepRelations(keep);
                const CRhinoObject* x = AddSegment(0);
                std::vector<HevKrRefPtr<HevKrFeatureDefinition>> features;
                features.push_back(MakeFeature("F0", x, AddSegment(0)));
                for (int i = 1; i < 40; ++i) {
                    const CRhinoObject* input = Live(shape == 1 ? features.front() : features.back());
                    features.push_back(MakeFeature("F" + std::to_string(i), input, AddSegment(0)));
                    if (shape == 2 && i >= 2) {
                        auto item = HevKrMakeRef<HevKrBRepAccess>();
                        item->SetFeatureInfo(Ref(Live(features[features.size() - 3])).Get());
                        Op(features.back())->input->AddBRepAccess(item.Get());
                    }
                }
                Manager().FindFeature(Ref(x).Get());
                const std::uint64_t before = Manager().GetRelationBuildCount();
                const CRhinoObject* target = middle ? Live(features[20]) : x;
                HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(7))->GetTopObject();
                HevKrRefPtr<HevKrFeatureInfo> cell = Ref(target);
                ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
                const std::string label = std::string(middle ? "middle" : "first") + " input, shape " +
                                          std::to_string(shape) + (keep ? ", kept" : ", made anew");
                EXPECT_FALSE(Manager().HasPendingFeatures(-1)) << label;
                if (!middle) {
                    EXPECT_EQ(StaleFeatures(), "") << label;
                }
                if (keep) {
                    EXPECT_EQ(Manager().GetRelationBuildCount(), before) << label;
                    EXPECT_TRUE(Manager().KeptRelationsHold()) << label;
                } else {
                    EXPECT_GT(Manager().GetRelationBuildCount(), before) << label;
                }
                std::ostringstream trace;
                for (const auto& definition : features) {
                    const ON_Curve* curve = Live(definition) != nullptr ? ON_Curve::Cast(Live(definition)->Geometry())
                                                                        : nullptr;
                    trace << " " << definition->GetStatus() << "/" << (curve != nullptr ? curve->PointAtStart().x : -1.0);
                }
                traces[keep ? 0 : 1] = trace.str();
            }
            EXPECT_EQ(traces[0], traces[1]) << (middle ? "middle" : "first") << " input, shape " << shape;
        }
    }
    Manager().SetKeepRelations(true);
    updateAll->SetBool(updateAllBefore);
}

// The tree's tables find objects by serial number in one array while the
// serials lie close together and by hashing otherwise; a tree whose objects
// were made far apart (many unrelated objects made before the tree, or
// between its halves, as in a model edited for a long time) or whose first
// result came long after its inputs gives the update of the same tree made
// in one go: nothing pending, every up-to-date feature with its input's
// shape (the changed one's result replaced by the system aside), the kept
// relations equal to relations made anew, the same features rebuilt and the
// same statuses and shapes.
TEST_F(FeatureHostUndo, AnUpdateOverObjectsMadeFarApartIsTheUpdateOfATreeMadeInOneGo) {
    HevKrRefPtr<HevKrParUIValue> updateAll = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"));
    ASSERT_TRUE(updateAll);
    const bool updateAllBefore = updateAll->GetBool();
    updateAll->SetBool(true);
    struct Gaps {
        int beforeTree;    // objects made between the root's input and the first feature
        int inTheMiddle;   // objects made between the results of features 19 and 20
        bool backwards;    // the results made before the features, the last feature's first
    };
    const Gaps table[] = {{0, 0, false},    {1500, 0, false}, {6000, 0, false},
                          {0, 6000, false}, {1500, 6000, false}, {0, 1500, true}, {0, 6000, true}};
    for (const bool middle : {false, true}) {
        for (const int shape : {0, 1, 2}) {  // chain, fan, lattice
            std::string reference;
            for (const Gaps& gaps : table) {
                TearDown();
                SetUp();
                const CRhinoObject* x = AddSegment(0);
                for (int i = 0; i < gaps.beforeTree; ++i) {
                    AddSegment(100 + i);
                }
                const int count = 40;
                std::vector<const CRhinoObject*> results(count, nullptr);
                const auto makeResult = [&](int i) {
                    if (i == (gaps.backwards ? 19 : 20)) {
                        for (int k = 0; k < gaps.inTheMiddle; ++k) {
                            AddSegment(-100 - k);
                        }
                    }
                    results[static_cast<std::size_t>(i)] = AddSegment(0);
                };
                if (gaps.backwards) {
                    for (int i = count - 1; i >= 0; --i) {
                        makeResult(i);
                    }
                }
                const auto resultOf = [&](int i) {
                    if (!gaps.backwards) {
                        makeResult(i);
                    }
                    return results[static_cast<std::size_t>(i)];
                };
                std::vector<HevKrRefPtr<HevKrFeatureDefinition>> features;
                features.push_back(MakeFeature("F0", x, resultOf(0)));
                for (int i = 1; i < count; ++i) {
                    const CRhinoObject* input = Live(shape == 1 ? features.front() : features.back());
                    features.push_back(MakeFeature("F" + std::to_string(i), input, resultOf(i)));
                    if (shape == 2 && i >= 2) {
                        auto item = HevKrMakeRef<HevKrBRepAccess>();
                        item->SetFeatureInfo(Ref(Live(features[features.size() - 3])).Get());
                        Op(features.back())->input->AddBRepAccess(item.Get());
                    }
                }
                Manager().FindFeature(Ref(x).Get());
                FeatureTreeTest::BuildLog().clear();
                const std::size_t changed = middle ? 20 : features.size();
                const CRhinoObject* target = middle ? Live(features[changed]) : x;
                HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(7))->GetTopObject();
                HevKrRefPtr<HevKrFeatureInfo> cell = Ref(target);
                ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
                const std::string label = std::string(middle ? "middle" : "first") + " input, shape " +
                                          std::to_string(shape) + ", gaps " + std::to_string(gaps.beforeTree) + "/" +
                                          std::to_string(gaps.inTheMiddle) + (gaps.backwards ? " backwards" : "");
                EXPECT_FALSE(Manager().HasPendingFeatures(-1)) << label;
                EXPECT_TRUE(Manager().KeptRelationsHold()) << label;
                for (std::size_t i = 0; i < features.size(); ++i) {
                    const auto& definition = features[i];
                    if (i == changed || (definition->GetStatus() != 0 && definition->GetStatus() != 3)) {
                        continue;
                    }
                    EXPECT_TRUE(Live(definition) != nullptr && SameShape(Live(definition), InputObject(definition)))
                        << label << ": feature " << i;
                }
                std::ostringstream trace;
                trace << FeatureTreeTest::BuildLog().size() << ":";
                for (const std::string& built : FeatureTreeTest::BuildLog()) {
                    trace << " " << built;
                }
                trace << " |";
                for (const auto& definition : features) {
                    const ON_Curve* curve = Live(definition) != nullptr ? ON_Curve::Cast(Live(definition)->Geometry())
                                                                        : nullptr;
                    trace << " " << definition->GetStatus() << "/" << (curve != nullptr ? curve->PointAtStart().x : -1.0);
                }
                if (reference.empty()) {
                    reference = trace.str();
                } else {
                    EXPECT_EQ(trace.str(), reference) << label;
                }
            }
        }
    }
    updateAll->SetBool(updateAllBefore);
}

// The relations of the tree (who uses what) are kept between change events
// while nothing they are derived from was edited. Random trees over three
// base segments, some features over two inputs, driven through 30 random
// steps (moves by the user and by the system, an input of a feature pointed
// elsewhere by hand as a command editing it would, a second input added or
// dropped, full and single updates, deletions, host undo and redo): after
// each step the kept relations equal relations made anew, and the statuses
// and result shapes of every feature equal those of the same steps run with
// the relations made anew for every operation.
TEST_F(FeatureHostUndo, KeptRelationsGiveTheUpdatesOfRelationsMadeAnew) {
    const auto run = [this](std::uint32_t seed, bool keep, std::string& trace, std::string& log) {
        TearDown();
        SetUp();
        Manager().SetKeepRelations(keep);
        std::mt19937 random(seed);
        auto pick = [&random](std::uint32_t n) { return static_cast<int>(random() % n); };
        std::ostringstream out;
        std::ostringstream steps;
        std::vector<ON_UUID> bases;
        for (int i = 0; i < 3; ++i) {
            bases.push_back(AddSegment(10.0 * i)->ModelObjectId());
        }
        auto baseObject = [this, &bases](int i) {
            return CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), bases[static_cast<std::size_t>(i)]);
        };
        std::vector<HevKrRefPtr<HevKrFeatureDefinition>> features;
        // An object an earlier feature or a base gives, for the feature at
        // `before` (only earlier ones: no cycles).
        auto source = [&](int before) -> const CRhinoObject* {
            const int at = pick(static_cast<std::uint32_t>(3 + before));
            return at < 3 ? baseObject(at) : Live(features[static_cast<std::size_t>(at - 3)]);
        };
        const int count = 4 + pick(10);
        for (int i = 0; i < count; ++i) {
            const CRhinoObject* input = source(i);
            const ON_Curve* curve = input != nullptr ? ON_Curve::Cast(input->Geometry()) : nullptr;
            if (curve == nullptr) {
                trace = "no input";
                return;
            }
            features.push_back(MakeFeature("F" + std::to_string(i), input, AddSegment(curve->PointAtStart().x)));
            if (pick(3) == 0) {
                if (const CRhinoObject* second = source(i)) {
                    auto item = HevKrMakeRef<HevKrBRepAccess>();
                    item->SetFeatureInfo(Ref(second).Get());
                    Op(features.back())->input->AddBRepAccess(item.Get());
                }
            }
        }
        Manager().SetAutomaticUpdate(pick(2) == 0);
        double next = 100.0;
        for (int step = 0; step < 30; ++step) {
            const int op = pick(12);
            const int i = pick(static_cast<std::uint32_t>(features.size()));
            const HevKrRefPtr<HevKrFeatureDefinition>& feature = features[static_cast<std::size_t>(i)];
            switch (op) {
                case 0:
                case 1:
                    steps << "| move base";
                    MoveByUser(baseObject(i % 3), next);
                    next += 1.0;
                    break;
                case 2: {
                    steps << "| system move base";
                    HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(next))->GetTopObject();
                    next += 1.0;
                    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(baseObject(i % 3));
                    HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move"));
                    break;
                }
                case 3: {
                    // The first input pointed at another object by hand, the
                    // feature then waiting for its rebuild.
                    steps << "| repoint F" << i;
                    if (const CRhinoObject* other = source(i)) {
                        HevKrFeatureInput* input = Op(feature)->CurrentInput();
                        if (input != nullptr && input->GetBRepAccessCount() > 0) {
                            input->GetBRepAccess(0)->SetFeatureInfo(Ref(other).Get());
                            feature->SetStatus(1);
                        }
                    }
                    break;
                }
                case 4: {
                    steps << "| second input F" << i;
                    HevKrFeatureInput* input = Op(feature)->CurrentInput();
                    if (input != nullptr && input->GetBRepAccessCount() > 1) {
                        input->RemoveBRepAccessAt(1);
                    } else if (const CRhinoObject* other = source(i)) {
                        auto item = HevKrMakeRef<HevKrBRepAccess>();
                        item->SetFeatureInfo(Ref(other).Get());
                        if (input != nullptr) {
                            input->AddBRepAccess(item.Get());
                        }
                    }
                    break;
                }
                case 5:
                    steps << "| update all";
                    Manager().SetUpdateLevel(0);
                    Manager().UpdateFeatures(true, 3);
                    break;
                case 6:
                    steps << "| update F" << i;
                    Manager().UpdateFeature(feature.Get());
                    break;
                case 7:
                case 8:
                    steps << "| undo";
                    Doc()->Undo();
                    break;
                case 9:
                    steps << "| redo";
                    Doc()->Redo();
                    break;
                case 10:
                    steps << "| delete F" << i;
                    if (const CRhinoObject* result = Live(feature)) {
                        const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
                        Doc()->DeleteObject(CRhinoObjRef(result));
                        Doc()->EndUndoRecord(record);
                    }
                    break;
                default:
                    Manager().SetAutomaticUpdate(!Manager().IsAutomaticUpdate());
                    steps << "| automatic " << Manager().IsAutomaticUpdate();
                    break;
            }
            if (keep && !Manager().KeptRelationsHold()) {
                out << "[kept relations differ from new ones] ";
            }
            out << step << ":";
            for (const auto& definition : features) {
                const bool listed = Manager().Contains(definition.Get());
                const CRhinoObject* result = Live(definition);
                const ON_Curve* curve = result != nullptr ? ON_Curve::Cast(result->Geometry()) : nullptr;
                out << " " << (listed ? definition->GetStatus() : -1) << "/"
                    << (curve != nullptr ? curve->PointAtStart().x : -1.0);
            }
            out << ";";
        }
        Manager().SetUpdateLevel(0);
        Manager().UpdateFeatures(true, 3);
        out << " end:";
        for (const auto& definition : features) {
            const CRhinoObject* result = Live(definition);
            const ON_Curve* curve = result != nullptr ? ON_Curve::Cast(result->Geometry()) : nullptr;
            out << " " << definition->GetStatus() << "/" << (curve != nullptr ? curve->PointAtStart().x : -1.0);
        }
        trace = out.str();
        log = steps.str();
    };
    std::vector<std::string> failures;
    for (std::uint32_t seed = 1; seed <= 120; ++seed) {
        std::string kept;
        std::string anew;
        std::string log;
        run(seed, true, kept, log);
        run(seed, false, anew, log);
        if (kept != anew) {
            failures.push_back("seed " + std::to_string(seed) + " after " + log + "\n kept: " + kept +
                               "\n anew: " + anew);
        }
    }
    Manager().SetKeepRelations(true);
    EXPECT_TRUE(failures.empty()) << failures.size() << " seeds differ; first: " << failures.front();
}

}  // namespace
