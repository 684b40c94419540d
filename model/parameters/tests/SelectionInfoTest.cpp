// The selection input of a dialog: accepted types, counts, item events and
// object marks, the select events it sends to its dialog, copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/tests/ParTestSupport.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/tests/FeatureInputTestSupport.h"
#include "model/parameters/tests/SelectionTestSupport.h"

namespace {

std::vector<int> Sorted(std::vector<int> codes) {
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> codes;
    for (int c = from; c <= to; ++c) {
        codes.push_back(c);
    }
    return codes;
}

// Listens to a publisher and records the names of the events with their
// codes and, for select events, the id they carry.
class EventLog : public HevKrEventSubscriber {
public:
    struct Entry {
        std::string name;
        int code = 0;
        int selectId = 0;
        const HevKrBaseUnknown* object = nullptr;
    };
    void Listen(HevKrEventSubscriber* publisher) {
        publisher->AddListener(this, HevKrEvent(), &EventLog::OnAny, 0);
    }
    void OnAny(HevKrEvent& event, HevKrEventSender&, int code) {
        Entry entry;
        entry.name.assign(event.GetTypeDescriptor()->name, event.GetTypeDescriptor()->length);
        entry.code = code;
        if (auto* select = dynamic_cast<HevKrSelectEvent*>(&event)) {
            entry.selectId = select->parameterId;
        }
        if (auto* sel = dynamic_cast<HevKrEventParUISelInfo::UISelInfoEventBase*>(&event)) {
            entry.object = sel->object.Get();
        }
        entries.push_back(entry);
    }
    int Count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [&name](const Entry& e) { return e.name == name; }));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : entries) {
            names.push_back(e.name);
        }
        return names;
    }
    std::vector<Entry> entries;
};

TEST(SelectionInfo, StartsAsATransientInputWithItsDefaults) {
    auto input = SelectionTest::MakeInput();
    EXPECT_TRUE(HevKrIsA<HevKrFeatureInput>(input.Get()));
    EXPECT_EQ(input->GetKind(), HevKrParKindFeatureInput);
    EXPECT_EQ(input->GetPersistMode(), 0);
    EXPECT_FALSE(input->IsHighlighted());
    EXPECT_NE(input->GetFirstId(), 0);
    EXPECT_TRUE(input->GetPrompt() == HevKrWString(u"SelectionPrompt for ...."));
    EXPECT_TRUE(input->GetTitle() == HevKrWString(u"ObjectSelection"));
    EXPECT_EQ(input->GetMinimumCount(), 1);
    EXPECT_EQ(input->GetMaximumCount(), 0);
    EXPECT_EQ(input->GetHighlightColorIndex(), 16);
    EXPECT_FALSE(input->HasCustomHighlightColor());
    EXPECT_TRUE(input->IsKeepHostSelection());
    EXPECT_TRUE(input->GetSelectionFlag());
    EXPECT_TRUE(input->IsVisible());
    EXPECT_TRUE(input->IsEnabled());
    EXPECT_FALSE(input->IsActive());
    EXPECT_TRUE(input->GetAllowedTypes().empty());
    EXPECT_EQ(input->GetSelectionRequest(), nullptr);
    EXPECT_FALSE(input->IsOwnerRestricted());
}

struct TypeCase {
    const char* label;
    bool extended;
    std::vector<int> added;
    std::vector<int> removed;
    std::vector<int> expected;
};

TEST(SelectionInfo, AllowedTypesExpandAsTheTableSays) {
    std::vector<int> all = Range(0, 8);
    all.push_back(12);
    all.push_back(13);
    const std::vector<TypeCase> cases = {
        {"all", false, {0}, {}, all},
        {"all extended", true, {0}, {}, Range(0, 13)},
        {"curve", false, {3}, {}, {2, 3}},
        {"surface", false, {6}, {}, {5, 6, 13}},
        {"surface without SubD", false, {6}, {13}, {5, 6}},
        {"single codes", false, {1, 11, 12}, {}, {1, 11, 12}},
        {"duplicates", false, {3, 2, 3, 6, 5}, {}, {2, 3, 5, 6, 13}},
        {"all then remove", false, {0}, {0, 4}, {1, 2, 3, 5, 6, 7, 8, 12, 13}},
        {"remove absent", false, {1}, {2}, {1}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto input = SelectionTest::MakeInput();
        input->SetExtendedTypes(c.extended);
        for (int code : c.added) {
            EXPECT_TRUE(input->AddAllowedType(code));
        }
        for (int code : c.removed) {
            input->RemoveAllowedType(code);
        }
        EXPECT_EQ(Sorted(input->GetAllowedTypes()), c.expected);
        for (int code = -2; code <= 15; ++code) {
            const bool listed = std::find(c.expected.begin(), c.expected.end(), code) != c.expected.end();
            EXPECT_EQ(input->IsAllowedType(code), listed) << code;
        }
    }
}

TEST(SelectionInfo, AllTypesComeInAFixedOrder) {
    auto input = SelectionTest::MakeInput();
    input->SetExtendedTypes(true);
    input->AddAllowedType(0);
    const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 0};
    EXPECT_EQ(input->GetAllowedTypes(), expected);
}

TEST(SelectionInfo, SetAllowedTypeReplacesTheSet) {
    auto input = SelectionTest::MakeInput();
    input->AddAllowedType(0);
    EXPECT_TRUE(input->SetAllowedType(3));
    EXPECT_EQ(Sorted(input->GetAllowedTypes()), (std::vector<int>{2, 3}));
    EXPECT_TRUE(input->RemoveAllowedType(2));
    EXPECT_FALSE(input->RemoveAllowedType(2));
    EXPECT_EQ(input->GetAllowedTypes(), (std::vector<int>{3}));
}

TEST(SelectionInfo, UnknownTypeCodesAreRefusedAndChangeNothing) {
    auto input = SelectionTest::MakeInput();
    input->AddAllowedType(6);
    const std::vector<int> before = input->GetAllowedTypes();
    for (int code : {-1, 14, 99, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(input->AddAllowedType(code));
        EXPECT_FALSE(input->SetAllowedType(code));
        EXPECT_FALSE(input->RemoveAllowedType(code));
        EXPECT_FALSE(input->IsAllowedType(code));
        EXPECT_EQ(input->GetAllowedTypes(), before);
    }
}

struct CountCase {
    int minimum;
    int maximum;
    int items;
    int missing;
    int allowed;
};

class SelectionInfoItems : public FeatureInputTest::StandInDocument {
protected:
    // Items over distinct objects (the two boxes, the line, the point).
    std::vector<HevKrRefPtr<HevKrBRepAccess>> Items(int count) {
        const CRhinoObject* objects[] = {boxA, boxB, line, point};
        std::vector<HevKrRefPtr<HevKrBRepAccess>> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(WholeItem(objects[i]));
        }
        return items;
    }
};

TEST_F(SelectionInfoItems, RemainingCountsFollowTheItems) {
    // missing: what is still needed to reach the minimum; allowed: what may
    // still be picked, or a fresh selection of the maximum when full (0 is no
    // limit).
    const std::vector<CountCase> cases = {
        {1, 2, 2, 0, 2}, {1, 0, 2, 0, 0}, {1, 1, 0, 1, 1}, {3, 4, 1, 2, 3},
        {2, 0, 0, 2, 0}, {0, 3, 3, 0, 3}, {1, 2, 3, 0, 2}, {4, 4, 4, 0, 4},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << "/" << c.maximum << " with " << c.items);
        auto input = SelectionTest::MakeInput();
        ASSERT_TRUE(input->SetSelectionMode(c.minimum, c.maximum, true, 3, false, false));
        for (const auto& item : Items(c.items)) {
            ASSERT_TRUE(input->AddBRepAccess(item.Get()));
        }
        int missing = -1;
        int allowed = -1;
        bool report = false;
        int kind = -1;
        input->GetRemainingCounts(missing, allowed, report, kind);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_TRUE(report);
        EXPECT_EQ(kind, 3);
        // The two answers agree with the counts themselves.
        EXPECT_EQ(missing + std::min(c.items, c.minimum), c.minimum);
        if (c.maximum > 0) {
            EXPECT_LE(allowed, c.maximum);
            EXPECT_GT(allowed, 0);
        }
        input->RemoveAllBRepAccesses();
    }
}

TEST(SelectionInfo, SelectionModeRefusesCountsNoSelectionCouldMeet) {
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(input->SetSelectionMode(2, 5, true, 2, true, true));
    struct Bad {
        int minimum;
        int maximum;
        int kind;
    };
    for (const Bad& bad : {Bad{-1, 5, 0}, Bad{1, -1, 0}, Bad{-3, -3, 0}, Bad{3, 2, 0}, Bad{1, 1, -1}, Bad{1, 1, 5}}) {
        SCOPED_TRACE(testing::Message() << bad.minimum << "/" << bad.maximum << " kind " << bad.kind);
        EXPECT_FALSE(input->SetSelectionMode(bad.minimum, bad.maximum, false, bad.kind, false, false));
        EXPECT_EQ(input->GetMinimumCount(), 2);
        EXPECT_EQ(input->GetMaximumCount(), 5);
        EXPECT_TRUE(input->GetCountReportFlag());
        EXPECT_EQ(input->GetSelectionKind(), 2);
        EXPECT_TRUE(input->IsAssembleMultiple());
        EXPECT_TRUE(input->IsMultiplePick());
    }
    // A minimum above "no limit" is fine.
    EXPECT_TRUE(input->SetSelectionMode(7, 0, false, 0, false, false));
    EXPECT_EQ(input->GetMinimumCount(), 7);
    EXPECT_FALSE(input->IsAssembleMultiple());
}

TEST_F(SelectionInfoItems, AddedAndSetItemsAreMarkedAndAnnounced) {
    auto input = SelectionTest::MakeInput();
    EventLog log;
    log.Listen(input.Get());
    auto a = WholeItem(boxA);
    auto b = WholeItem(boxB);
    ASSERT_TRUE(input->AddBRepAccess(a.Get()));
    EXPECT_EQ(boxA->IsHighlighted(), 1);
    ASSERT_EQ(log.Count("HevKrEventParUISelInfo::BRepAdded"), 1);
    EXPECT_EQ(log.entries.back().object, a.Get());
    // A duplicate is refused by the base: no event.
    auto again = WholeItem(boxA);
    EXPECT_FALSE(input->AddBRepAccess(again.Get()));
    EXPECT_FALSE(input->AddBRepAccess(nullptr));
    EXPECT_EQ(log.Count("HevKrEventParUISelInfo::BRepAdded"), 1);

    ASSERT_TRUE(input->SetBRepAccess(b.Get()));
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_EQ(boxB->IsHighlighted(), 1);
    EXPECT_EQ(log.Count("HevKrEventParUISelInfo::BRepSetted"), 1);
    EXPECT_EQ(log.entries.back().object, b.Get());
    // The replaced item keeps its mark: only removals clear marks.
    EXPECT_EQ(boxA->IsHighlighted(), 1);
    EXPECT_FALSE(input->SetBRepAccess(nullptr));
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_EQ(input->GetBRepAccess(0).Get(), b.Get());
}

TEST_F(SelectionInfoItems, RemovalsClearMarksAndAnnounceThemselves) {
    auto input = SelectionTest::MakeInput();
    auto a = WholeItem(boxA);
    auto b = WholeItem(line);
    ASSERT_TRUE(input->AddBRepAccess(a.Get()));
    ASSERT_TRUE(input->AddBRepAccess(b.Get()));
    EventLog log;
    log.Listen(input.Get());
    ASSERT_TRUE(input->RemoveBRepAccess(a.Get()));
    EXPECT_EQ(boxA->IsHighlighted(true), 0);
    EXPECT_EQ(line->IsHighlighted(), 1);
    ASSERT_EQ(log.Count("HevKrEventParUISelInfo::BRepRemoved"), 1);
    input->RemoveAllBRepAccesses();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_EQ(line->IsHighlighted(true), 0);
    EXPECT_EQ(log.Count("HevKrEventParUISelInfo::Cleared"), 1);
    // Nothing left: clearing again announces nothing.
    input->RemoveAllBRepAccesses();
    EXPECT_EQ(log.Count("HevKrEventParUISelInfo::Cleared"), 1);
}

TEST_F(SelectionInfoItems, WithMarkingOffItemsAreAnnouncedButNotMarked) {
    auto input = SelectionTest::MakeInput();
    input->SetItemMarkingOff(true);
    EventLog log;
    log.Listen(input.Get());
    auto a = WholeItem(boxA);
    ASSERT_TRUE(input->AddBRepAccess(a.Get()));
    EXPECT_EQ(boxA->IsHighlighted(true), 0);
    EXPECT_EQ(log.Count("HevKrEventParUISelInfo::BRepAdded"), 1);
    // Clearing still removes marks, made by someone else here.
    a->SetObjectHighlight(true);
    ASSERT_EQ(boxA->IsHighlighted(), 1);
    input->RemoveAllBRepAccesses();
    EXPECT_EQ(boxA->IsHighlighted(true), 0);
    EXPECT_EQ(log.Count("HevKrEventParUISelInfo::Cleared"), 1);
}

TEST_F(SelectionInfoItems, ClearItemMarksRespectsMarkingOff) {
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxA).Get()));
    ASSERT_EQ(boxA->IsHighlighted(), 1);
    input->SetItemMarkingOff(true);
    input->ClearItemMarks();
    EXPECT_EQ(boxA->IsHighlighted(), 1);
    input->SetItemMarkingOff(false);
    input->ClearItemMarks();
    EXPECT_EQ(boxA->IsHighlighted(true), 0);
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
}

TEST_F(SelectionInfoItems, DestroyingAnInputClearsItsMarks) {
    {
        auto input = SelectionTest::MakeInput();
        ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxB).Get()));
        ASSERT_EQ(boxB->IsHighlighted(), 1);
        auto dialog = SelectionTest::MakeDialog();
        ASSERT_TRUE(dialog->AddParameter(input));
    }
    EXPECT_EQ(boxB->IsHighlighted(true), 0);
}

TEST(SelectionInfo, UIAttributesPublishTheirEvents) {
    auto input = SelectionTest::MakeInput();
    EventLog log;
    log.Listen(input.Get());
    input->SetVisible(true);
    input->SetEnabled(true);
    input->SetVariant(0);
    EXPECT_TRUE(log.entries.empty());
    input->SetVisible(false);
    input->SetEnabled(false);
    input->SetVariant(3);
    input->SetImplicit(false);
    input->SetImplicit(false);
    input->SetImplicitPlane(true);
    const std::vector<std::string> expected{"HevKrParUIChangeVisible", "HevKrParUIChangeEnable",
                                            "HevKrParUIChangeVariant", "HevKrParUIChangeAttr",
                                            "HevKrParUIChangeAttr", "HevKrParUIChangeAttr"};
    EXPECT_EQ(log.Names(), expected);
    EXPECT_FALSE(input->IsVisible());
    EXPECT_FALSE(input->IsEnabled());
    EXPECT_EQ(input->GetVariant(), 3);
    EXPECT_TRUE(input->IsImplicitPlane());
}

TEST(SelectionInfo, RequestSelectionSendsOnlyWhenAcceptedOrForced) {
    auto dialog = SelectionTest::MakeDialog();
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(dialog->AddParameter(input));
    auto request = HevKrMakeRef<HevKrParUISelReq>();

    // No request: dropped unless forced.
    input->RequestSelection(false);
    EXPECT_EQ(dialog->GetPendingSelectEvent(), nullptr);
    input->RequestSelection(true);
    ASSERT_NE(dialog->GetPendingSelectEvent(), nullptr);
    EXPECT_EQ(dialog->GetPendingSelectEvent()->parameterId, input->GetFirstId());
    dialog->SetPendingSelectEvent(nullptr);

    request->AddInput(input.Get());
    ASSERT_EQ(input->GetSelectionRequest(), request.Get());
    input->RequestSelection(false);
    ASSERT_NE(dialog->GetPendingSelectEvent(), nullptr);
    EXPECT_EQ(dialog->GetPendingSelectEvent()->parameterId, input->GetFirstId());
    EXPECT_EQ(request->GetCurrentInput(), input.Get());
    dialog->SetPendingSelectEvent(nullptr);

    // Already the current input: only a forced request sends again.
    input->RequestSelection(false);
    EXPECT_EQ(dialog->GetPendingSelectEvent(), nullptr);
    input->RequestSelection(true);
    ASSERT_NE(dialog->GetPendingSelectEvent(), nullptr);
    EXPECT_EQ(dialog->GetPendingSelectEvent()->parameterId, input->GetFirstId());
    request->ClearRequest();
}

TEST(SelectionInfo, WithoutADialogParentNothingIsSent) {
    auto spy = HevKrMakeRef<ParTest::ParentSpy>();
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(spy->AddParameter(input));
    EventLog log;
    log.Listen(spy.Get());
    input->RequestSelection(true);
    input->EndSelection();
    EXPECT_EQ(log.Count("HevKrSelectEvent"), 0);
    auto orphan = SelectionTest::MakeInput();
    orphan->RequestSelection(true);
    orphan->EndSelection();
    orphan->RequestSelectionNow();
    orphan->NotifySelectionDone(false, false, false, false, false);
    EXPECT_FALSE(orphan->IsActive());
}

TEST(SelectionInfo, RequestSelectionNowPublishesAtOnceOnTheParent) {
    auto dialog = SelectionTest::MakeDialog();
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(dialog->AddParameter(input));
    EventLog log;
    log.Listen(dialog.Get());
    input->RequestSelectionNow();  // no request linked: nothing
    EXPECT_EQ(log.Count("HevKrSelectEvent"), 0);

    auto request = HevKrMakeRef<HevKrParUISelReq>();
    request->AddInput(input.Get());
    input->SetAddRequested(true);
    input->RequestSelectionNow();
    ASSERT_EQ(log.Count("HevKrSelectEvent"), 1);
    EXPECT_EQ(log.entries.back().selectId, input->GetFirstId());
    EXPECT_EQ(log.entries.back().code, input->GetFirstId());
    EXPECT_EQ(request->GetCurrentInput(), input.Get());
    // Sent again even though it is current now.
    input->RequestSelectionNow();
    EXPECT_EQ(log.Count("HevKrSelectEvent"), 2);
    EXPECT_EQ(dialog->GetPendingSelectEvent(), nullptr);
    request->ClearRequest();
}

TEST(SelectionInfo, EndAndActiveStatePublishTheModification) {
    auto dialog = SelectionTest::MakeDialog();
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(dialog->AddParameter(input));
    EventLog log;
    log.Listen(input.Get());
    input->SetActive(true);
    EXPECT_TRUE(input->IsActive());
    EXPECT_EQ(log.Count("HevKrParModifyEvent"), 1);
    input->EndSelection();
    EXPECT_FALSE(input->IsActive());
    EXPECT_EQ(log.Count("HevKrParModifyEvent"), 2);
    ASSERT_NE(dialog->GetPendingSelectEvent(), nullptr);
    EXPECT_EQ(dialog->GetPendingSelectEvent()->parameterId, 0);
}

TEST(SelectionInfo, NotifySelectionDoneReachesTheDialogAndTheRequest) {
    auto dialog = SelectionTest::MakeDialog();
    auto input = SelectionTest::MakeInput();
    ASSERT_TRUE(dialog->AddParameter(input));
    auto request = HevKrMakeRef<HevKrParUISelReq>();
    request->AddInput(input.Get());
    input->SetSelectionEnded();
    ASSERT_TRUE(input->IsSelectionEnded());
    EventLog log;
    log.Listen(dialog.Get());
    input->NotifySelectionDone(true, false, true, true, false);
    EXPECT_FALSE(input->IsSelectionEnded());
    EXPECT_TRUE(request->HasCompletedPick());
    bool flags[5] = {};
    input->GetDoneFlags(flags);
    EXPECT_TRUE(flags[0] && !flags[1] && flags[2] && flags[3] && !flags[4]);
    ASSERT_EQ(log.Count("HevKrParUIUpdateDepFromUI"), 1);
    for (const auto& e : log.entries) {
        if (e.name == "HevKrParUIUpdateDepFromUI") {
            EXPECT_EQ(e.code, input->GetFirstId());
        }
    }
    EXPECT_TRUE(input->TakeDoneFlag(false));
    EXPECT_TRUE(input->TakeDoneFlag(true));
    EXPECT_FALSE(input->TakeDoneFlag(true));
    request->ClearRequest();
}

TEST(SelectionInfo, PendingSystemAssignmentAppliesOnce) {
    auto input = SelectionTest::MakeInput();
    input->SetPendingSystemAssignment(true);
    input->ApplyPendingSystemAssignment();
    EXPECT_TRUE(input->IsAssignedBySystem());
    EXPECT_FALSE(input->GetPendingSystemAssignment());
    input->ApplyPendingSystemAssignment();
    EXPECT_FALSE(input->IsAssignedBySystem());
    int values[4] = {1, 1, 1, 1};
    EXPECT_FALSE(input->TakePendingNotification(values[0], values[1], values[2], values[3]));
    EXPECT_EQ(values[0] + values[1] + values[2] + values[3], 0);
}

TEST(SelectionInfo, AddSelectionModeFollowsTheOption) {
    SelectionTest::BoolOptionScope multiple(u"MultipleSelection", false);
    ASSERT_TRUE(multiple.Exists());
    auto input = SelectionTest::MakeInput();
    EXPECT_FALSE(input->IsAddSelectionMode());  // not assembling
    input->SetAssembleMultiple(true);
    EXPECT_TRUE(input->IsAddSelectionMode());
    {
        SelectionTest::BoolOptionScope on(u"MultipleSelection", true);
        EXPECT_FALSE(input->IsAddSelectionMode());
    }
    EXPECT_TRUE(input->IsAddSelectionMode());
}

TEST(SelectionInfo, OtherInputsAreThoseOfTheSameRequest) {
    auto request = HevKrMakeRef<HevKrParUISelReq>();
    auto a = SelectionTest::MakeInput(u"A");
    auto b = SelectionTest::MakeInput(u"B");
    auto c = SelectionTest::MakeInput(u"C");
    for (const auto& input : {a, b, c}) {
        request->AddInput(input.Get());
    }
    HevKrParUISelInfo::InputList others;
    b->GetOtherInputs(others);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].Get(), a.Get());
    EXPECT_EQ(others[1].Get(), c.Get());
    // A copy with the same second id is the same input.
    HevKrRefPtr<HevKrParBase> copy;
    b->CreateClone(copy, false);
    auto* twin = static_cast<HevKrParUISelInfo*>(copy.Get());
    twin->SetSelectionRequest(request.Get());
    twin->GetOtherInputs(others);
    EXPECT_EQ(others.size(), 2u);

    EXPECT_EQ(a->CountRequest(), 1);
    EXPECT_EQ(c->CountRequest(), 2);
    auto feature = HevKrMakeRef<HevKrFeature>();
    request->SetEditedFeature(feature.Get());
    EXPECT_EQ(a->GetRequestFeature(), feature.Get());
    c->UnregisterFromRequest();
    EXPECT_EQ(request->GetInputCount(), 2);
    c->RegisterWithRequest();
    EXPECT_EQ(request->GetInputCount(), 3);
    request->ClearRequest();
}

TEST(SelectionInfo, TheLinkToTheRequestEmptiesWhenTheRequestGoes) {
    auto input = SelectionTest::MakeInput();
    {
        auto request = HevKrMakeRef<HevKrParUISelReq>();
        request->AddInput(input.Get());
        ASSERT_EQ(input->GetSelectionRequest(), request.Get());
    }
    EXPECT_EQ(input->GetSelectionRequest(), nullptr);
    EXPECT_EQ(input->CountRequest(), 0);
    EXPECT_EQ(input->GetRequestFeature(), nullptr);
    input->RequestSelection(false);  // dropped, no crash
}

TEST_F(SelectionInfoItems, CopiesTakeItemsAndUISettingsButNotTheSelectionSetup) {
    auto request = HevKrMakeRef<HevKrParUISelReq>();
    auto source = SelectionTest::MakeInput();
    source->SetPrompt(HevKrWString(u"PickFaces"));
    source->SetPromptTable("ZorFeatureNLS");
    source->SetTitle(HevKrWString(u"Faces"));
    ASSERT_TRUE(source->SetSelectionMode(2, 3, true, 0, false, true));
    source->AddAllowedType(6);
    source->SetVisible(false);
    source->SetEnabled(false);
    source->SetVariant(2);
    source->SetExtendedTypes(true);
    source->SetKeepHostSelection(false);
    source->SetKeepFeedback(true);
    source->SetHighlightColorIndex(3);
    request->AddInput(source.Get());
    ASSERT_TRUE(source->AddBRepAccess(WholeItem(boxA).Get()));
    ASSERT_TRUE(source->AddBRepAccess(WholeItem(line).Get()));

    HevKrRefPtr<HevKrParBase> cloned;
    source->Clone(cloned, 0);
    HevKrRefPtr<HevKrParBase> plain;
    source->CreateClone(plain, false);
    for (const auto& copy : {cloned, plain}) {
        ASSERT_TRUE(HevKrIsA<HevKrParUISelInfo>(copy.Get()));
        const auto* c = static_cast<const HevKrParUISelInfo*>(copy.Get());
        EXPECT_TRUE(c->GetName() == source->GetName());
        EXPECT_EQ(c->GetKind(), source->GetKind());
        EXPECT_EQ(c->GetFirstId(), source->GetFirstId());
        ASSERT_EQ(c->GetBRepAccessCount(), 2);
        EXPECT_TRUE(c->GetBRepAccess(0)->IsEqual(*source->GetBRepAccess(0)));
        EXPECT_TRUE(c->GetBRepAccess(1)->IsEqual(*source->GetBRepAccess(1)));
        EXPECT_FALSE(c->IsVisible());
        EXPECT_FALSE(c->IsEnabled());
        EXPECT_EQ(c->GetVariant(), 2);
        EXPECT_TRUE(c->HasExtendedTypes());
        EXPECT_FALSE(c->IsKeepHostSelection());
        EXPECT_TRUE(c->IsKeepFeedback());
        // Not copied: back at the defaults.
        EXPECT_TRUE(c->GetPrompt() == HevKrWString(u"SelectionPrompt for ...."));
        EXPECT_TRUE(c->GetPromptTable().empty());
        EXPECT_TRUE(c->GetTitle() == HevKrWString(u"ObjectSelection"));
        EXPECT_EQ(c->GetMinimumCount(), 1);
        EXPECT_EQ(c->GetMaximumCount(), 0);
        EXPECT_FALSE(c->IsMultiplePick());
        EXPECT_TRUE(c->GetAllowedTypes().empty());
        EXPECT_EQ(c->GetHighlightColorIndex(), 16);
        EXPECT_EQ(c->GetSelectionRequest(), nullptr);
    }
    EXPECT_NE(cloned->GetSecondId(), source->GetSecondId());
    EXPECT_EQ(plain->GetSecondId(), source->GetSecondId());
    // The copies are transient like the source.
    EXPECT_EQ(cloned->GetPersistMode(), 0);
    request->ClearRequest();
}

TEST_F(SelectionInfoItems, AssignFromTakesTheInputOnlyAndPublishesNoCopyEvent) {
    auto target = SelectionTest::MakeInput();
    ASSERT_TRUE(target->SetSelectionMode(1, 1, false, 0, false, false));
    target->AddAllowedType(1);
    target->SetVisible(false);
    auto plainInput = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Edges"), HevKrParKindFeatureInput, 1, false, true);
    ASSERT_TRUE(plainInput->AddBRepAccess(WholeItem(boxB).Get()));
    EventLog log;
    log.Listen(target.Get());
    target->AssignFrom(plainInput.Get());
    ASSERT_EQ(target->GetBRepAccessCount(), 1);
    EXPECT_TRUE(target->GetBRepAccess(0)->IsEqual(*plainInput->GetBRepAccess(0)));
    EXPECT_EQ(log.Count("HevKrParModifyByCopyEvent"), 0);
    EXPECT_EQ(target->GetMaximumCount(), 1);
    EXPECT_EQ(target->GetAllowedTypes(), (std::vector<int>{1}));
    EXPECT_FALSE(target->IsVisible());
    // Something that is no feature input changes nothing.
    auto spy = HevKrMakeRef<ParTest::ParentSpy>();
    target->AssignFrom(spy.Get());
    target->AssignFrom(nullptr);
    EXPECT_EQ(target->GetBRepAccessCount(), 1);
}

TEST_F(SelectionInfoItems, SelectableReferencesMatchTheRequestedType) {
    auto input = SelectionTest::MakeInput();
    auto curve = Whole(line);
    auto brep = Whole(boxA);
    ASSERT_NE(curve->GetObjectType(), brep->GetObjectType());
    EXPECT_TRUE(input->IsSelectableReference(curve.Get(), curve->GetObjectType()));
    EXPECT_FALSE(input->IsSelectableReference(curve.Get(), brep->GetObjectType()));
    EXPECT_TRUE(input->IsSelectableReference(brep.Get(), brep->GetObjectType()));
    EXPECT_FALSE(input->IsSelectableReference(nullptr, 0));
}

TEST_F(SelectionInfoItems, SelectAllTakesTheSelectedObjectsOfAcceptedTypes) {
    ASSERT_GT(boxA->Select(true), 0);
    ASSERT_GT(line->Select(true), 0);
    ASSERT_GT(point->Select(true), 0);
    auto input = SelectionTest::MakeInput();
    input->AddAllowedType(HevKrSelectCurve);
    input->AddAllowedType(HevKrSelectSurface);
    input->SetSelectionEnded();

    // Only a selection of objects takes anything.
    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 2, false, false));
    input->SelectAllFromDocument();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_TRUE(input->IsSelectionEnded());

    ASSERT_TRUE(input->SetSelectionMode(1, 0, false, 0, false, false));
    input->SelectAllFromDocument();
    // The selected box and line, not the unselected box nor the point (whose
    // type is not accepted), each with a restored path.
    std::vector<int> serials;
    for (const auto& item : input->GetItems()) {
        serials.push_back(item->GetFeatureInfo()->GetRuntimeSerialNumber());
        EXPECT_NE(item->GetPath(), nullptr);
    }
    std::sort(serials.begin(), serials.end());
    std::vector<int> expected{static_cast<int>(boxA->RuntimeSerialNumber()),
                              static_cast<int>(line->RuntimeSerialNumber())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(serials, expected);
    EXPECT_FALSE(input->IsSelectionEnded());
}

}  // namespace

namespace {

TEST(SelectionInfo, LinkedInputsAreWeakBothWaysAndGoWithTheirInput) {
    auto a = SelectionTest::MakeInput(u"A");
    auto b = SelectionTest::MakeInput(u"B");
    HevKrParUISelInfo::InputList linked;
    a->LinkInput(b.Get());
    a->LinkInput(b.Get());   // twice: once
    a->LinkInput(a.Get());   // itself: nothing
    a->LinkInput(nullptr);
    a->GetLinkedInputs(linked);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].Get(), b.Get());
    b->GetLinkedInputs(linked);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].Get(), a.Get());
    linked.clear();
    {
        auto c = SelectionTest::MakeInput(u"C");
        c->LinkInput(a.Get());
        a->GetLinkedInputs(linked);
        EXPECT_EQ(linked.size(), 2u);
        linked.clear();
        // The links hold no count: the input goes when its last holder does.
        const int count = c->GetRefCount();
        a->LinkInput(c.Get());
        EXPECT_EQ(c->GetRefCount(), count);
    }
    a->GetLinkedInputs(linked);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].Get(), b.Get());
    a->UnlinkInput(b.Get());
    a->GetLinkedInputs(linked);
    EXPECT_TRUE(linked.empty());
    b->GetLinkedInputs(linked);
    EXPECT_TRUE(linked.empty());
}

}  // namespace
