// The coordinator of a dialog's selection inputs: advancing from input to
// input, ending the selection, completeness and the tests the selection code
// asks while it picks. A small selection agent and a controller, both test
// doubles, drive a whole dialog selection through the events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/tests/FeatureInputTestSupport.h"
#include "model/parameters/tests/SelectionTestSupport.h"

namespace {




// A dialog list with registered inputs, and the document objects to pick.
class SelectionRequest : public FeatureInputTest::StandInDocument {
protected:
    // Tests that loop over rows call this again for each row to get a new dialog. The request is
    // created with the fixture and is not renewed here, so those loops clear it themselves.
    void SetUp() override {
        FeatureInputTest::StandInDocument::SetUp();
        dialog = SelectionTest::MakeDialog();
    }
    void TearDown() override {
        // The controller empties its request when it goes.
        request->ClearRequest();
        FeatureInputTest::StandInDocument::TearDown();
    }

    // Registers the input with the dialog, which carries the events, and with the request, which
    // does the sequencing. The inputs vector keeps the registration order, so its indexes can
    // stand for positions in the request. A maximum of 0 means no upper limit, and countReport
    // lets such an input advance all the same.
    HevKrRefPtr<HevKrParUISelInfo> AddInput(const char16_t* name, int minimum, int maximum, bool countReport) {
        auto input = SelectionTest::MakeInput(name);
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(input->SetSelectionMode(minimum, maximum, countReport, 0, false, false));
        EXPECT_TRUE(dialog->AddParameter(input));
        request->AddInput(input.Get());
        inputs.push_back(input);
        return input;
    }

    // Gives the input n items over distinct objects.
    void Fill(HevKrParUISelInfo& input, int n) {
        // n may be at most 4, the number of objects listed here.
        const CRhinoObject* objects[] = {boxA, boxB, line, point};
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(input.AddBRepAccess(WholeItem(objects[i]).Get()));
        }
    }

    // The id of the pending select event, -1 when none; the event is taken.
    int TakePending() {
        // The id is read before the event is cleared, and clearing makes the next check see only
        // what was sent since. 0 is a real id, that of the ending event, so the lack of an event
        // needs -1.
        HevKrSelectEvent* event = dialog->GetPendingSelectEvent();
        const int id = event != nullptr ? event->parameterId : -1;
        dialog->SetPendingSelectEvent(nullptr);
        return id;
    }

    // Separates no current input (-1) from a current input the fixture did not add (-2), so that a
    // stray one cannot pass for none.
    int IndexOfCurrent() const {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (request->GetCurrentInput() == inputs[i].Get()) {
                return static_cast<int>(i);
            }
        }
        return request->GetCurrentInput() == nullptr ? -1 : -2;
    }

    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUISelReq> request = HevKrMakeRef<HevKrParUISelReq>();
    std::vector<HevKrRefPtr<HevKrParUISelInfo>> inputs;
};

TEST_F(SelectionRequest, StartsEmpty) {
    EXPECT_EQ(request->GetAdvanceMode(), 2);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_EQ(request->GetEditedFeature(), nullptr);
    EXPECT_FALSE(request->HasOwnerInput());
    EXPECT_EQ(request->GetInputCount(), 0);
    int id = 0;
    EXPECT_FALSE(request->ActivateNext(id));
    request->ActivateFirst(true);
    request->EndSelection();
    // With no inputs, none can fall short, so the empty request counts as complete, and the calls
    // above must not have left an event behind.
    EXPECT_TRUE(request->AreInputsComplete());
    EXPECT_EQ(TakePending(), -1);
    auto withSetup = HevKrMakeRef<HevKrParUISelReq>(request.Get());
    EXPECT_EQ(withSetup->GetAdvanceMode(), 2);
}

// Names the id a row passes to ActivateNext. Real ids exist only once the row's inputs are made,
// so the loop turns these names into numbers.
enum class IdArg { Current, Other, Zero, End, Unknown };

struct SelectionRequestInput {
    int minimum;
    int maximum;
    bool countReport;
};

// One row: the state before ActivateNext, the id passed, and the return value, current input and
// pending event expected afterwards.
struct AdvanceCase {
    const char* label;
    int advanceMode;
    std::vector<SelectionRequestInput> inputs;
    int current;  // -1: none
    int items;    // items in the current input
    IdArg idArg;
    bool result;
    int next;     // the current input afterwards, -1 none
    int pending;  // -1 no select event; 0 the ending event; 1 the next input's id
};

// The rules behind the rows: mode 0 does not advance, mode 1 stops after the last input, and mode
// 2 wraps round. An input lets the request advance when it has its minimum and has either reached
// its maximum or has countReport set; otherwise the selection ends with event 0. An id that is
// neither the current input's, 0 nor -1 is ignored.
TEST_F(SelectionRequest, AdvancingFollowsTheSequencingTable) {
    const SelectionRequestInput one{1, 1, false};
    const SelectionRequestInput open{1, 0, false};
    // Differs from the one above only in countReport. With one item each, this one advances to the
    // next input, while the other ends the selection.
    const SelectionRequestInput openAuto{1, 0, true};
    const SelectionRequestInput two{2, 2, false};
    const SelectionRequestInput none{0, 0, true};
    // Traced for the wrapping row: the third of three inputs holds one item with a maximum of 1,
    // so it is complete. ActivateNext returns true, puts the first input's id into its argument,
    // makes index 0 current and leaves a select event with that id.
    const std::vector<AdvanceCase> cases = {
        {"complete input advances", 2, {one, one}, 0, 1, IdArg::Current, true, 1, 1},
        {"no maximum never completes", 2, {open, one}, 0, 1, IdArg::Current, false, -1, 0},
        {"no maximum with auto-advance", 2, {openAuto, one}, 0, 1, IdArg::Current, true, 1, 1},
        {"too few items end", 2, {two, one}, 0, 1, IdArg::Current, false, -1, 0},
        {"more than the maximum advance", 2, {one, one}, 0, 2, IdArg::Current, true, 1, 1},
        {"empty input that needs nothing", 2, {none, one}, 0, 0, IdArg::Current, true, 1, 1},
        {"mode 2 wraps to the first", 2, {one, one, one}, 2, 1, IdArg::Current, true, 0, 1},
        {"mode 1 stops after the last", 1, {one, one, one}, 2, 1, IdArg::Current, false, -1, 0},
        {"mode 1 advances in the middle", 1, {one, one, one}, 1, 1, IdArg::Current, true, 2, 1},
        {"mode 0 never advances", 0, {one, one}, 0, 1, IdArg::Current, false, -1, 0},
        {"single input wraps to itself", 2, {one}, 0, 1, IdArg::Current, true, 0, 1},
        {"id -1 ends a complete input", 2, {one, one}, 0, 1, IdArg::End, false, -1, 0},
        {"id -1 ends an incomplete input", 2, {two, one}, 0, 0, IdArg::End, false, -1, 0},
        {"id 0 with a current input", 2, {one, one}, 0, 1, IdArg::Zero, true, 1, 1},
        {"id 0 without current starts", 2, {one, one}, -1, 0, IdArg::Zero, true, 0, 1},
        {"another input's id changes nothing", 2, {one, one}, 0, 1, IdArg::Other, false, 0, -1},
        {"an unknown id changes nothing", 2, {one, one}, 0, 1, IdArg::Unknown, false, 0, -1},
        {"an id without current changes nothing", 2, {one, one}, -1, 0, IdArg::Other, false, -1, -1},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The request outlives the row, so its inputs and its current input have to go before the
        // next row registers new ones; otherwise indexes and counts would include those of earlier
        // rows.
        request->ClearRequest();
        inputs.clear();
        dialog = nullptr;
        SetUp();
        request->SetAdvanceMode(c.advanceMode);
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            // Gives each input of a row its own name: InputA, InputB and so on.
            const std::u16string name = u"Input" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            AddInput(name.c_str(), c.inputs[i].minimum, c.inputs[i].maximum, c.inputs[i].countReport);
        }
        if (c.current >= 0) {
            // Made current directly, so that a row can begin at any position without first
            // advancing to it.
            ASSERT_TRUE(request->RequestCurrent(inputs[static_cast<std::size_t>(c.current)].Get()));
            Fill(*inputs[static_cast<std::size_t>(c.current)], c.items);
        }
        // Discards whatever the preparation sent, so that the check further down sees only the
        // event from ActivateNext.
        TakePending();
        int id = 0;
        switch (c.idArg) {
        case IdArg::Current:
            id = inputs[static_cast<std::size_t>(c.current)]->GetFirstId();
            break;
        case IdArg::Other:
            // The rows using this have either the first input current or none, so the second
            // input's id never belongs to the current one.
            id = inputs[1]->GetFirstId();
            break;
        case IdArg::Zero:
            id = 0;
            break;
        case IdArg::End:
            id = -1;
            break;
        case IdArg::Unknown:
            id = inputs.back()->GetFirstId() + 1000;
            break;
        }
        // ActivateNext overwrites its argument only when it moves on; in the other rows the id
        // must come back as it was given.
        const int given = id;
        EXPECT_EQ(request->ActivateNext(id), c.result);
        EXPECT_EQ(IndexOfCurrent(), c.next);
        if (c.result) {
            EXPECT_EQ(id, inputs[static_cast<std::size_t>(c.next)]->GetFirstId());
        } else {
            EXPECT_EQ(id, given);
        }
        const int pending = TakePending();
        // In the table 1 is a marker for the next input's id, whereas -1 and 0 are compared as
        // they stand.
        if (c.pending == 1) {
            EXPECT_EQ(pending, inputs[static_cast<std::size_t>(c.next)]->GetFirstId());
        } else {
            EXPECT_EQ(pending, c.pending);
        }
        // An ended input is no longer active.
        if (c.pending == 0 && c.current >= 0) {
            EXPECT_FALSE(inputs[static_cast<std::size_t>(c.current)]->IsActive());
        }
    }
}

TEST_F(SelectionRequest, EndSelectionKeepsTheInputWithQuickApply) {
    auto a = AddInput(u"A", 1, 1, false);
    a->SetActive(true);
    ASSERT_TRUE(request->RequestCurrent(a.Get()));
    {
        // Valid up to the closing brace, so this scope object is gone before the one with the
        // option off is created.
        SelectionTest::BoolOptionScope quick(u"QuickApply", true);
        ASSERT_TRUE(quick.Exists());
        // With the option on, the call leaves everything as it is: the input stays current and
        // active, and no ending event goes out.
        request->EndSelection();
        EXPECT_EQ(request->GetCurrentInput(), a.Get());
        EXPECT_TRUE(a->IsActive());
        EXPECT_EQ(TakePending(), -1);
        // Advancing past the last input ends it all the same.
        request->SetAdvanceMode(1);
        int id = a->GetFirstId();
        Fill(*a, 1);
        // The input is complete, but mode 1 has nothing after the only input. That ends the
        // selection even with QuickApply on, unlike a plain EndSelection.
        EXPECT_FALSE(request->ActivateNext(id));
        EXPECT_EQ(request->GetCurrentInput(), nullptr);
        EXPECT_EQ(TakePending(), 0);
    }
    // The block above ended the input, so it has to be made current and active again before the
    // option's other setting can be tried.
    ASSERT_TRUE(request->RequestCurrent(a.Get()));
    a->SetActive(true);
    SelectionTest::BoolOptionScope off(u"QuickApply", false);
    request->EndSelection();
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(TakePending(), 0);
    // Nothing current: nothing to end.
    request->EndSelection();
    // -1 and not 0: without a current input no second ending event is sent.
    EXPECT_EQ(TakePending(), -1);
}

TEST_F(SelectionRequest, InputsAreRegisteredOnceByIdentity) {
    // Inputs are matched by their second id and not by their address, so a copy that shares the id
    // counts as already registered.
    auto a = AddInput(u"A", 1, 1, false);
    request->AddInput(a.Get());
    HevKrRefPtr<HevKrParBase> twin;
    a->CreateClone(twin, false);  // the same second id
    request->AddInput(static_cast<HevKrParUISelInfo*>(twin.Get()));
    request->AddInput(nullptr);
    EXPECT_EQ(request->GetInputCount(), 1);
    // The twin is found at index 0 although it was never stored; its id leads to the input
    // registered first.
    EXPECT_EQ(request->IndexOfInput(static_cast<HevKrParUISelInfo*>(twin.Get())), 0);
    HevKrRefPtr<HevKrParBase> clone;
    a->Clone(clone, 0);  // a fresh second id: another input
    EXPECT_EQ(request->IndexOfInput(static_cast<HevKrParUISelInfo*>(clone.Get())), -1);
    request->AddInput(static_cast<HevKrParUISelInfo*>(clone.Get()));
    EXPECT_EQ(request->GetInputCount(), 2);
    // Registering also gives the input its link back to the request.
    EXPECT_EQ(static_cast<HevKrParUISelInfo*>(clone.Get())->GetSelectionRequest(), request.Get());
}

TEST_F(SelectionRequest, RemovingTheCurrentInputEndsItsSelection) {
    auto a = AddInput(u"A", 1, 1, false);
    auto b = AddInput(u"B", 1, 1, false);
    auto c = AddInput(u"C", 1, 1, false);
    ASSERT_TRUE(request->RequestCurrent(b.Get()));
    // Removing the current input ends its selection as well, which shows in the event with id 0.
    request->RemoveInput(b.Get());
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_EQ(TakePending(), 0);
    ASSERT_EQ(request->GetInputCount(), 2);
    EXPECT_EQ(request->GetInput(0), a.Get());
    // The order of the remaining inputs is kept, so C moves up from index 2 to 1.
    EXPECT_EQ(request->GetInput(1), c.Get());
    // With the selection kept open the removed input is not current either.
    ASSERT_TRUE(request->RequestCurrent(c.Get()));
    SelectionTest::BoolOptionScope quick(u"QuickApply", true);
    // QuickApply keeps an input current through EndSelection, but it must not keep one that is no
    // longer registered.
    request->RemoveInput(c.Get());
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_EQ(request->GetInputCount(), 1);
    // Removing an input that is not registered changes nothing.
    request->RemoveInput(b.Get());
    request->RemoveInput(nullptr);
    EXPECT_EQ(request->GetInputCount(), 1);
}

TEST_F(SelectionRequest, ActivateFirstSendsOnlyWhenForced) {
    auto a = AddInput(u"A", 1, 1, false);
    AddInput(u"B", 1, 1, false);
    // Unforced, the call makes the first input current without telling anybody. The forced call
    // after it sends the event even though that input is already current.
    request->ActivateFirst(false);
    EXPECT_EQ(request->GetCurrentInput(), a.Get());
    EXPECT_EQ(TakePending(), -1);
    request->ActivateFirst(true);
    EXPECT_EQ(TakePending(), a->GetFirstId());
}

TEST_F(SelectionRequest, RequestCurrentAcceptsEveryOtherInput) {
    auto a = AddInput(u"A", 1, 1, false);
    auto stranger = SelectionTest::MakeInput(u"Stranger");
    EXPECT_TRUE(request->RequestCurrent(a.Get()));
    // False means there was nothing to change, either because the input is current already or
    // because it is null. True does not prove the opposite: the unregistered input below is
    // accepted, yet the current one stays.
    EXPECT_FALSE(request->RequestCurrent(a.Get()));
    EXPECT_TRUE(request->RequestCurrent(stranger.Get()));  // accepted, not current
    EXPECT_EQ(request->GetCurrentInput(), a.Get());
    EXPECT_FALSE(request->RequestCurrent(nullptr));
}

// The items and counted lists run parallel to inputs: entry i of each describes the same input.
struct CompleteCase {
    const char* label;
    std::vector<SelectionRequestInput> inputs;
    std::vector<int> items;
    std::vector<bool> counted;
    bool complete;
};

TEST_F(SelectionRequest, CompletenessCountsOnlyInputsWithTheSelectionFlag) {
    // Three items satisfy {1, 0}, where no maximum applies, but exceed {1, 2}. One item is too few
    // for {2, 0}, which matters only while that input is counted.
    const std::vector<CompleteCase> cases = {
        {"all within their counts", {{1, 1, false}, {1, 0, false}}, {1, 3}, {true, true}, true},
        {"one below its minimum", {{1, 1, false}, {2, 0, false}}, {1, 1}, {true, true}, false},
        {"one above its maximum", {{1, 1, false}, {1, 2, false}}, {1, 3}, {true, true}, false},
        {"the short one not counted", {{1, 1, false}, {2, 0, false}}, {1, 1}, {true, false}, true},
        {"nothing needed", {{0, 0, false}}, {0}, {true}, true},
        {"empty input needing one", {{1, 0, false}}, {0}, {true}, false},
    };
    for (const CompleteCase& c : cases) {
        SCOPED_TRACE(c.label);
        // As in the advancing test, the request survives the row and would otherwise carry the
        // earlier inputs into the next result.
        request->ClearRequest();
        inputs.clear();
        dialog = nullptr;
        SetUp();
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            const std::u16string name = u"Input" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            auto input = AddInput(name.c_str(), c.inputs[i].minimum, c.inputs[i].maximum, c.inputs[i].countReport);
            Fill(*input, c.items[i]);
            // Clearing the flag takes the input out of the completeness check altogether, whatever
            // it holds.
            input->SetSelectionFlag(c.counted[i]);
        }
        EXPECT_EQ(request->AreInputsComplete(), c.complete);
    }
}

TEST_F(SelectionRequest, ObjectsPickedInOtherInputs) {
    auto a = AddInput(u"A", 1, 0, false);
    auto b = AddInput(u"B", 1, 0, false);
    auto c = AddInput(u"C", 1, 0, false);
    ASSERT_TRUE(a->AddBRepAccess(WholeItem(boxA).Get()));
    ASSERT_TRUE(b->AddBRepAccess(WholeItem(line).Get()));
    // An item with a replacement (a picked face) does not count.
    ASSERT_TRUE(c->AddBRepAccess(ComponentItem(boxB, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    // The answer depends on which input is current. With B current, boxA in A is picked elsewhere
    // and the line in B is not; making A current further down swaps the two answers.
    ASSERT_TRUE(request->RequestCurrent(b.Get()));
    EXPECT_TRUE(request->IsPickedInOtherInput(Whole(boxA).Get()));
    EXPECT_FALSE(request->IsPickedInOtherInput(Whole(line).Get()));  // in the current input
    EXPECT_FALSE(request->IsPickedInOtherInput(Whole(boxB).Get()));
    // The point lies in no input at all.
    EXPECT_FALSE(request->IsPickedInOtherInput(Whole(point).Get()));
    EXPECT_FALSE(request->IsPickedInOtherInput(nullptr));
    ASSERT_TRUE(request->RequestCurrent(a.Get()));
    EXPECT_TRUE(request->IsPickedInOtherInput(Whole(line).Get()));
    EXPECT_FALSE(request->IsPickedInOtherInput(Whole(boxA).Get()));
}

TEST_F(SelectionRequest, PicksRestrictedToTheOwnerInput) {
    auto owner = AddInput(u"Owner", 1, 0, false);
    auto picker = AddInput(u"Picker", 1, 0, false);
    ASSERT_TRUE(owner->AddBRepAccess(WholeItem(boxA).Get()));
    const auto inOwner = Whole(boxA);
    const auto elsewhere = Whole(line);
    // No owner: everything allowed.
    EXPECT_TRUE(request->IsPickAllowedByOwner(elsewhere.Get()));
    // Naming an owner does not restrict anything yet. A pick is refused only if there is a current
    // input, it is not the owner, its restriction is on, and the owner does not hold the object.
    request->SetOwnerInput(true, owner.Get());
    EXPECT_TRUE(request->HasOwnerInput());
    // No current input, or a current input without the restriction.
    EXPECT_TRUE(request->IsPickAllowedByOwner(elsewhere.Get()));
    ASSERT_TRUE(request->RequestCurrent(picker.Get()));
    EXPECT_TRUE(request->IsPickAllowedByOwner(elsewhere.Get()));
    // From here all the conditions hold for the picker, so boxA, held by the owner, passes and the
    // line does not.
    picker->SetOwnerRestriction(true);
    EXPECT_FALSE(request->IsPickAllowedByOwner(elsewhere.Get()));
    EXPECT_TRUE(request->IsPickAllowedByOwner(inOwner.Get()));
    // The owner itself picks freely.
    ASSERT_TRUE(request->RequestCurrent(owner.Get()));
    // The restriction is switched on for the owner too, to show that it has no effect while the
    // owner itself is current.
    owner->SetOwnerRestriction(true);
    EXPECT_TRUE(request->IsPickAllowedByOwner(elsewhere.Get()));
    request->SetOwnerInput(false, nullptr);
    EXPECT_FALSE(request->HasOwnerInput());
}

TEST_F(SelectionRequest, FeatureResultTestsAnswerFalse) {
    const auto reference = Whole(boxA);
    EXPECT_FALSE(request->IsFeatureResult(reference.Get()));
    EXPECT_FALSE(request->IsFeatureResultObject(reference.Get()));
    auto feature = HevKrMakeRef<HevKrFeature>();
    // An edited feature alone does not make an object count as a feature result, so the answers
    // stay false.
    request->SetEditedFeature(feature.Get());
    EXPECT_EQ(request->GetEditedFeature(), feature.Get());
    EXPECT_FALSE(request->IsFeatureResult(reference.Get()));
    EXPECT_FALSE(request->IsFeatureResultObject(reference.Get()));
    EXPECT_FALSE(request->IsFeatureResult(nullptr));
    EXPECT_FALSE(request->IsFeatureResultObject(nullptr));
}

TEST_F(SelectionRequest, PickNumbersGrowForCallingInputs) {
    auto a = AddInput(u"A", 1, 0, false);
    // A call without an input yields 0 and uses up no number. That is why the count read at the
    // end is first + 2 despite the null call in between.
    EXPECT_EQ(request->NextPickNumber(nullptr), 0);
    const int first = request->NextPickNumber(a.Get());
    EXPECT_EQ(request->NextPickNumber(a.Get()), first + 1);
    EXPECT_EQ(request->NextPickNumber(nullptr), 0);
    EXPECT_EQ(a->CountRequest(), first + 2);
}

TEST_F(SelectionRequest, ClearRequestLetsTheInputsGo) {
    auto a = AddInput(u"A", 1, 0, false);
    auto feature = HevKrMakeRef<HevKrFeature>();
    request->SetEditedFeature(feature.Get());
    ASSERT_TRUE(request->RequestCurrent(a.Get()));
    // Measured while the input is both registered and current, as each of these holds a reference
    // to it.
    const int held = a->GetRefCount();
    request->ClearRequest();
    EXPECT_EQ(request->GetInputCount(), 0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_EQ(request->GetEditedFeature(), nullptr);
    // Two references go: the one from the registration and the one from being current. Those of
    // the dialog and of the test remain.
    EXPECT_EQ(a->GetRefCount(), held - 2);
    // Only the local variable is left, so the request has given up the edited feature too.
    EXPECT_EQ(feature->GetRefCount(), 1);
    // The request is not kept alive by its inputs.
    EXPECT_EQ(request->GetRefCount(), 1);
}

// ---- a whole dialog selection, driven as the host would drive it ----

// Plays the host selection agent: on a select event it takes the input of that
// id, reads what it may pick, picks the accepted objects of the document that
// no other input holds, and reports the end of the pick.
class SelectionAgentDouble : public HevKrEventSubscriber {
public:
    // The order of the pool is the order in which objects are offered to an input.
    SelectionAgentDouble(HevKrParUI* dialog, HevKrParUISelReq* request, std::vector<const CRhinoObject*> pool)
        : m_dialog(dialog), m_request(request), m_pool(std::move(pool)) {
        // The event object passed here only says which kind of event to listen for; OnSelect
        // receives the real one.
        dialog->AddListener(this, HevKrSelectEvent(), &SelectionAgentDouble::OnSelect, 0);
    }

    void OnSelect(HevKrEvent& event, HevKrEventSender&, int) {
        const int id = static_cast<HevKrSelectEvent&>(event).parameterId;
        started.push_back(id);
        // The ending event is noted in started like the others, but there is no input to serve.
        if (id == 0) {
            return;
        }
        HevKrParUISelInfo* input = nullptr;
        // The event carries only an id, so the input is looked up by its first id; an id that fits
        // none is ignored.
        for (const auto& candidate : m_request->GetInputs()) {
            if (candidate->GetFirstId() == id) {
                input = candidate.Get();
            }
        }
        if (input == nullptr) {
            return;
        }
        input->ClearResumeRequest();
        input->SetActive(true);
        int missing = 0;
        int allowed = 0;
        bool report = false;
        int kind = 0;
        input->GetRemainingCounts(missing, allowed, report, kind);
        // Fills up to the allowance if there is one, and otherwise picks just the items still
        // missing. An empty input with counts 2 and 2 thus takes two objects, and one that needs 1
        // and has no maximum takes one.
        int wanted = allowed > 0 ? allowed : missing;
        for (const CRhinoObject* object : m_pool) {
            if (wanted == 0) {
                break;
            }
            const auto reference = HevKrFeatureInfo::FromObject(object);
            // Three conditions have to hold: the input takes this type, no other input has the
            // object, and the owner restriction permits it.
            if (!Accepts(*input, object->ObjectType()) || m_request->IsPickedInOtherInput(reference.Get()) ||
                !m_request->IsPickAllowedByOwner(reference.Get())) {
                continue;
            }
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(reference.Get());
            // Only an accepted item counts towards the number wanted; after a refusal the loop
            // tries the next object.
            if (input->AddBRepAccess(item.Get())) {
                --wanted;
                input->SetPickPoint(Krx3DPoint(1.0, 2.0, 3.0));
            }
        }
        // Deactivated before the end is reported, because the controller answers the report by
        // moving on and may activate another input.
        input->SetActive(false);
        input->NotifySelectionDone(false, false, false, false, false);
    }

    std::vector<int> started;

private:
    // Curve objects pass if the input takes either segments or curves; types not listed, such as
    // meshes, are never picked.
    static bool Accepts(const HevKrParUISelInfo& input, ON::object_type type) {
        switch (type) {
        case ON::point_object:
            return input.IsAllowedType(HevKrSelectPoint);
        case ON::curve_object:
            return input.IsAllowedType(HevKrSelectSegment) || input.IsAllowedType(HevKrSelectCurve);
        case ON::brep_object:
            return input.IsAllowedType(HevKrSelectSurface);
        default:
            return false;
        }
    }

    // These pointers own nothing. The fixture holds the dialog and the request, and both outlive
    // an agent that is local to a test.
    HevKrParUI* m_dialog;
    HevKrParUISelReq* m_request;
    std::vector<const CRhinoObject*> m_pool;
};

// Plays the dialog controller: after every completed pick (a dependency
// update from the user interface for that input) it asks the request to move
// on.
class ControllerDouble : public HevKrEventSubscriber {
public:
    ControllerDouble(HevKrParUI* dialog, HevKrParUISelReq* request) : m_request(request) {
        dialog->AddListener(this, HevKrParUIUpdateDepFromUI(), &ControllerDouble::OnUpdate, 0);
    }
    void OnUpdate(HevKrEvent&, HevKrEventSender&, int code) {
        // Dialog-wide causes (-1, -2, -3) are no completed pick.
        if (code <= 0) {
            return;
        }
        // A copy, because ActivateNext replaces the id when it moves on. The code of a completed
        // pick is the id of the input it was made for.
        int id = code;
        advanced.push_back(m_request->ActivateNext(id));
    }
    std::vector<bool> advanced;

private:
    HevKrParUISelReq* m_request;
};

TEST_F(SelectionRequest, AgentAndControllerWalkTheInputsInTurn) {
    // Each input takes a single kind of object, so the result does not depend on the order of the
    // pool, which begins with the point.
    auto surfaces = AddInput(u"Surfaces", 2, 2, false);
    surfaces->AddAllowedType(HevKrSelectSurface);
    auto curve = AddInput(u"Curve", 1, 1, false);
    curve->AddAllowedType(HevKrSelectCurve);
    auto points = AddInput(u"Points", 1, 0, true);
    points->AddAllowedType(HevKrSelectPoint);
    // In mode 1 the selection ends after the points; mode 2 would go round to the surfaces again.
    request->SetAdvanceMode(1);
    ASSERT_FALSE(request->AreInputsComplete());

    // Both listeners are in place before the first event is published; an agent added later would
    // miss the start.
    SelectionAgentDouble agent(dialog.Get(), request.Get(), {point, line, boxA, boxB});
    ControllerDouble controller(dialog.Get(), request.Get());
    request->ActivateFirst(true);
    // The first select event goes out with the dialog's next publishing pass.
    dialog->PostUIChange(nullptr, 1, 0, 1, false);

    // Three inputs are started in the order of registration, followed by the ending event with id
    // 0.
    const std::vector<int> expectedStarts{surfaces->GetFirstId(), curve->GetFirstId(), points->GetFirstId(), 0};
    EXPECT_EQ(agent.started, expectedStarts);
    // One entry for each completed pick: the first two lead to another input, while the third
    // finds none left and ends the selection.
    EXPECT_EQ(controller.advanced, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(surfaces->GetBRepAccessCount(), 2);
    ASSERT_EQ(curve->GetBRepAccessCount(), 1);
    ASSERT_EQ(points->GetBRepAccessCount(), 1);
    // Shows that the type filter sent the right object to each input, which the counts alone would
    // not.
    EXPECT_TRUE(curve->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(Whole(line).Get()));
    EXPECT_TRUE(points->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(Whole(point).Get()));
    EXPECT_TRUE(request->AreInputsComplete());
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_TRUE(request->HasCompletedPick());
    for (const auto& input : inputs) {
        EXPECT_FALSE(input->IsActive());
    }
    // Every picked object is marked in the host.
    EXPECT_EQ(boxA->IsHighlighted(), 1);
    EXPECT_EQ(line->IsHighlighted(), 1);
}

}  // namespace
