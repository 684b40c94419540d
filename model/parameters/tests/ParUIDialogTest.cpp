// The dialog parameter list: enablement, the publishing pass, the events
// published at once, and the link to the operator's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// One record serves all event types. Fields an event has no counterpart for keep their defaults,
// so for most events only the name and the code carry meaning.
struct Seen {
    std::string name;
    int code = 0;
    int kind = 0;           // implicit apply / OK, UI change
    HevKrWString text;      // implicit apply / OK, undo step
    bool flag = false;      // undo step
};

// Records every event published on the subscriber it listens to, with the code.
class Recorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ParUIDialogTestRecorder, HevKrEventSubscriber)

    void Listen(HevKrEventSubscriber* publisher) {
        // Registering for the base event type lets events of derived types through as well. The 0
        // as code doesn't filter: the tests below receive parameter ids and negative codes by this
        // route.
        publisher->AddListener(this, HevKrEvent(), &Recorder::OnAny, 0);
    }
    void OnAny(HevKrEvent& event, HevKrEventSender&, int code) {
        Seen s;
        // The descriptor gives its name with a length, so the text is copied by that length and
        // needs no terminator.
        s.name.assign(event.GetTypeDescriptor()->name, event.GetTypeDescriptor()->length);
        s.code = code;
        if (auto* apply = dynamic_cast<HevKrParUIImplicitApply*>(&event)) {
            s.kind = apply->kind;
            s.text = apply->text;
        } else if (auto* ui = dynamic_cast<HevKrParUIUpdateDepFromUI*>(&event)) {
            s.kind = ui->value1;
        } else if (auto* step = dynamic_cast<HevKrUIUndoStepEvent*>(&event)) {
            s.flag = step->flag;
            s.text = step->text;
        }
        seen.push_back(s);
    }
    // Keeps the order of arrival, so one comparison checks which events came, how often and in
    // what sequence.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& s : seen) {
            names.push_back(s.name);
        }
        return names;
    }
    std::vector<Seen> seen;
};

HevKrRefPtr<HevKrParUI> MakeDialog() {
    const HevKrWString name(u"Dialog");
    return HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
}

HevKrRefPtr<HevKrParList> MakeOperatorList() {
    const HevKrWString name(u"Operator");
    auto list = HevKrMakeRef<HevKrParList>(name.GetData(), name.GetLength());
    auto radius = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    radius->SetDouble(2.0);
    // The start value 2.0 would otherwise count as a change and go out with the first
    // PublishModify.
    radius->ClearModified();
    list->AddParameter(radius);
    list->Lock();
    return list;
}

// A dialog holding a UI copy of every parameter of the operator list.
HevKrRefPtr<HevKrParUI> MakeDialogFor(HevKrParList* op) {
    auto dialog = MakeDialog();
    for (int i = 0; i < op->GetChildCount(); ++i) {
        HevKrRefPtr<HevKrParBase> copy;
        op->GetChildAt(i)->CreateClone(copy, true);
        // The link between dialog and operator pairs parameters by first id, so the copy has to
        // carry the id of its original.
        copy->SetFirstId(op->GetChildAt(i)->GetFirstId());
        dialog->AddParameter(copy);
    }
    // Locking comes last, once all the children are in.
    dialog->Lock();
    return dialog;
}

const std::string kUpdateFromUI = "HevKrParUIUpdateDepFromUI";

TEST(ParUIDialog, EnableStatesArePublishedOncePerChange) {
    auto dialog = MakeDialog();
    Recorder rec;
    rec.Listen(dialog.Get());

    // With false as second argument only the wish is stored. The field okEnabled and the listeners
    // follow when PublishEnableStates runs.
    dialog->SetOkEnabled(true, false);
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_FALSE(dialog->okEnabled);
    dialog->PublishEnableStates();
    EXPECT_EQ(rec.Names(), std::vector<std::string>{"HevKrParUIEnableOK"});
    EXPECT_TRUE(dialog->okEnabled);
    // Wish and published state agree now, so a second call sends nothing.
    dialog->PublishEnableStates();
    EXPECT_EQ(rec.seen.size(), 1u);

    dialog->SetPreviewEnabled(true, true);
    // With true a difference goes out at once, but OK is already enabled, so only the preview
    // event is added.
    dialog->SetOkEnabled(true, true);  // no change of the OK state
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"HevKrParUIEnableOK", "HevKrParUIEnablePreview"}));
    EXPECT_TRUE(dialog->previewEnabled);
    dialog->SetOkEnabled(false, true);
    EXPECT_EQ(rec.seen.back().name, "HevKrParUIEnableOK");
    EXPECT_FALSE(dialog->okEnabled);
}

// The five flags set up the dialog before a single posted change. The rest is what that change
// should cause: the events after the first one, and whether the value's own modification goes out
// in the same pass.
struct PassCase {
    const char* label;
    bool okRequested;
    bool autoApply;
    bool skipNextApply;
    bool applyRequested;
    bool extraApply;
    std::vector<std::string> after;  // events after the posted change
    bool modifyPublished;
};

// The rules in the table: an OK request ends the pass and beats every apply. Auto-apply causes an
// apply unless the next one is to be skipped, while an explicit request overrides the skip. An
// extra apply goes out only behind another apply, so "apply with extra apply" gives two events and
// "extra apply alone waits" gives none.
TEST(ParUIDialog, PublishingPassDeliversTheCollectedRequestsInOrder) {
    const std::string ok = "HevKrParUIImplicitOK";
    const std::string apply = "HevKrParUIImplicitApply";
    const std::vector<PassCase> cases = {
        {"nothing requested", false, false, false, false, false, {}, true},
        {"OK requested", true, false, false, false, false, {ok}, false},
        {"OK wins over apply", true, true, false, true, true, {ok}, false},
        {"auto-apply", false, true, false, false, false, {apply}, true},
        {"auto-apply skipped", false, true, true, false, false, {}, true},
        {"apply requested despite skip", false, false, true, true, false, {apply}, true},
        {"apply with extra apply", false, false, false, true, true, {apply, apply}, true},
        {"extra apply alone waits", false, false, false, false, true, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto dialog = MakeDialog();
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble);
        dialog->AddParameter(value);
        value->SetDouble(4.5);  // leaves the value modified
        // Both recorders are attached after the value was set, so they hold only what the pass
        // itself publishes.
        Recorder rec;
        rec.Listen(dialog.Get());
        Recorder valueRec;
        valueRec.Listen(value.Get());

        dialog->autoApply = c.autoApply;
        dialog->skipNextApply = c.skipNextApply;
        if (c.extraApply) {
            dialog->RequestExtraApply(HevKrWString(u"Extra"));
        }
        if (c.applyRequested) {
            dialog->RequestApply(HevKrWString(u"Move"));
        }
        if (c.okRequested) {
            dialog->RequestOk(HevKrWString(u"OK"));
        }
        // The pass resets the text to "Apply" unless it ends in an OK, so the text the events
        // carry must be compared with the one from before.
        const HevKrWString textBefore = dialog->actionText;
        // The 7 is the kind of change; it returns in the UI change event and in the first apply.
        // As a parameter is given, its first id serves as code and the 0 for the default code
        // plays no part.
        dialog->PostUIChange(value.Get(), 7, 11, 0, true);

        ASSERT_FALSE(rec.seen.empty());
        EXPECT_EQ(rec.seen[0].name, kUpdateFromUI);
        EXPECT_EQ(rec.seen[0].code, value->GetFirstId());
        EXPECT_EQ(rec.seen[0].kind, 7);
        std::vector<std::string> after;
        // Starts at 1 because entry 0 is the UI change event, checked above. The events behind it
        // carry the same parameter id and the text from before the pass.
        for (std::size_t i = 1; i < rec.seen.size(); ++i) {
            after.push_back(rec.seen[i].name);
            EXPECT_EQ(rec.seen[i].code, value->GetFirstId());
            EXPECT_TRUE(rec.seen[i].text == textBefore);
        }
        EXPECT_EQ(after, c.after);
        if (!c.after.empty() && c.after[0] == apply) {
            EXPECT_EQ(rec.seen[1].kind, 7);  // the last change kind
            if (c.after.size() > 1) {
                // The extra apply doesn't repeat the change kind: the first one has 7, this one 0.
                EXPECT_EQ(rec.seen[2].kind, 0);
            }
        }
        if (!c.after.empty() && c.after[0] == ok) {
            EXPECT_EQ(rec.seen[1].kind, 0);
            EXPECT_TRUE(dialog->actionText == textBefore);
        } else {
            EXPECT_TRUE(dialog->actionText == HevKrWString(u"Apply"));
        }
        // The skip lasts for one pass and is used up even when an explicit request overrode it or
        // nothing was to be applied.
        EXPECT_FALSE(dialog->skipNextApply);
        EXPECT_FALSE(dialog->okRequested);
        // An OK pass leaves the apply requests for a later pass; an extra
        // apply is consumed only together with an apply.
        const bool applied = !after.empty() && after[0] == apply;
        // In "OK wins over apply" both requests are still set after the pass. In "apply with extra
        // apply" both are used up, and in "extra apply alone waits" the extra one remains.
        EXPECT_EQ(dialog->applyRequested, c.applyRequested && c.okRequested);
        EXPECT_EQ(dialog->extraApplyRequested, c.extraApply && !applied);
        // The modification of the value goes out with every pass but an OK.
        EXPECT_EQ(!valueRec.seen.empty(), c.modifyPublished);
        // After an OK the value keeps its mark, so its modification can still be published later.
        EXPECT_EQ(value->GetModifiedFlag(), !c.modifyPublished);
    }
}

TEST(ParUIDialog, PostedChangesWithoutParameterUseNegativeCodes) {
    for (int defaultCode = 0; defaultCode <= 3; ++defaultCode) {
        auto dialog = MakeDialog();
        Recorder rec;
        rec.Listen(dialog.Get());
        // Without a parameter there is no id to send, so the default code goes out negated: 3
        // arrives as -3, and 0 stays 0.
        dialog->PostUIChange(nullptr, 5, 6, defaultCode, false);
        ASSERT_FALSE(rec.seen.empty());
        EXPECT_EQ(rec.seen[0].name, kUpdateFromUI);
        EXPECT_EQ(rec.seen[0].code, -defaultCode);
        EXPECT_EQ(dialog->lastChangeKind, 5);
    }
}

TEST(ParUIDialog, DependencyUpdatesFromChildrenReachTheDialog) {
    auto dialog = MakeDialog();
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble);
    dialog->AddParameter(value);
    // The 9 is planted so that the reset to 0 can be seen.
    dialog->lastChangeKind = 9;
    Recorder rec;
    rec.Listen(dialog.Get());

    // The value hands the update up to its parent, the dialog, which publishes it under the
    // value's id. With false it counts as coming from a parameter: one event goes out and nothing
    // after it.
    value->UpdateDependencies(value->GetFirstId(), false);
    EXPECT_EQ(rec.Names(), std::vector<std::string>{"HevKrParUIUpdateDepFromPar"});
    EXPECT_EQ(rec.seen[0].code, value->GetFirstId());
    EXPECT_EQ(dialog->lastChangeKind, 0);

    rec.seen.clear();
    dialog->autoApply = true;
    dialog->lastChangeKind = 9;
    // With true the same update is treated like a change made in the dialog and starts the
    // publishing pass, so auto-apply adds its event.
    value->UpdateDependencies(value->GetFirstId(), true);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{kUpdateFromUI, "HevKrParUIImplicitApply"}));
    EXPECT_EQ(rec.seen[1].kind, 0);  // the kind was reset before the pass
}

TEST(ParUIDialog, UndoStepsAreSilentWhileAutoApplying) {
    auto dialog = MakeDialog();
    Recorder rec;
    rec.Listen(dialog.Get());
    dialog->autoApply = true;
    dialog->PublishUndoStep(HevKrWString(u"Move"));
    dialog->PublishUndoStepUpdate();
    EXPECT_TRUE(rec.seen.empty());

    dialog->autoApply = false;
    dialog->PublishUndoStep(HevKrWString(u"Move"));
    dialog->PublishUndoStepUpdate();
    ASSERT_EQ(rec.seen.size(), 2u);
    // A step and an update of a step are the same event type. The flag tells them apart: false
    // with the text for a new step, true with an empty text for the update.
    EXPECT_FALSE(rec.seen[0].flag);
    EXPECT_TRUE(rec.seen[0].text == HevKrWString(u"Move"));
    EXPECT_TRUE(rec.seen[1].flag);
    EXPECT_TRUE(rec.seen[1].text.GetLength() == 0);
}

// Answers from inside the handler by calling back into the dialog that sent the question. The
// answer is the kind times ten, so kind 4 gives 40.
class Answerer : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ParUIDialogTestAnswerer, HevKrEventSubscriber)
    void OnQuestion(HevKrUIUserQuestionEvent& event, HevKrEventSender& sender, int) {
        asked = event.question;
        if (auto* dialog = dynamic_cast<HevKrParUI*>(sender.Get())) {
            dialog->SetUserAnswer(event.kind * 10);
        }
    }
    HevKrWString asked;
};

TEST(ParUIDialog, AskUserReturnsTheSubscribersAnswer) {
    auto dialog = MakeDialog();
    int answer = -1;
    // The variable starts at -1, so the 0 shows that AskUser writes a result even when nobody
    // listens.
    dialog->AskUser(HevKrWString(u"Really?"), 4, answer);
    EXPECT_EQ(answer, 0);  // nobody answered

    Answerer answerer;
    dialog->AddListener(&answerer, HevKrUIUserQuestionEvent(), &Answerer::OnQuestion, 0);
    // The event is handled before AskUser returns, which is why an answer set in the handler can
    // be its result.
    dialog->AskUser(HevKrWString(u"Really?"), 4, answer);
    EXPECT_EQ(answer, 40);
    EXPECT_TRUE(answerer.asked == HevKrWString(u"Really?"));
}

// Invalidates the dialog when it publishes its UI change, then listens again
// for a selection the pass would publish afterwards.
class Invalidator : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ParUIDialogTestInvalidator, HevKrEventSubscriber)
    void OnChange(HevKrParUIUpdateDepFromUI&, HevKrEventSender& sender, int) {
        auto* dialog = dynamic_cast<HevKrParUI*>(sender.Get());
        ASSERT_NE(dialog, nullptr);
        dialog->Invalidate();
        // The recorder joins after the invalidation, so it would catch whatever the pass still
        // published on the dialog. If the cast above fails, the ASSERT returns and the recorder
        // hears nothing.
        late->Listen(dialog);
    }
    // Borrowed; it has to be set before the first event arrives, as the handler uses it without a
    // null test.
    Recorder* late = nullptr;
};

TEST(ParUIDialog, PendingSelectionGoesOutOnlyWhileTheDialogIsValid) {
    auto dialog = MakeDialog();
    Recorder rec;
    rec.Listen(dialog.Get());
    // The temporary reference ends with this statement, so from here on the event lives by the
    // reference the dialog holds.
    dialog->SetPendingSelectEvent(HevKrMakeRef<HevKrSelectEvent>(17).Get());
    dialog->PostUIChange(nullptr, 1, 0, 1, false);
    ASSERT_FALSE(rec.seen.empty());
    EXPECT_EQ(rec.seen.back().name, "HevKrSelectEvent");
    // The change has no parameter, so the selection goes out under the negated default code 1,
    // like the UI change event.
    EXPECT_EQ(rec.seen.back().code, -1);
    EXPECT_EQ(dialog->GetPendingSelectEvent(), nullptr);
    rec.seen.clear();
    dialog->PostUIChange(nullptr, 1, 0, 1, false);  // sent once only
    for (const auto& s : rec.seen) {
        EXPECT_NE(s.name, "HevKrSelectEvent");
    }

    auto other = MakeDialog();
    Recorder late;
    // Declared after the recorder it points to, so it is destroyed first.
    Invalidator invalidator;
    invalidator.late = &late;
    other->AddListener(&invalidator, HevKrParUIUpdateDepFromUI(), &Invalidator::OnChange, 0);
    other->SetPendingSelectEvent(HevKrMakeRef<HevKrSelectEvent>(3).Get());
    other->PostUIChange(nullptr, 1, 0, 1, false);
    for (const auto& s : late.seen) {
        EXPECT_NE(s.name, "HevKrSelectEvent");
    }
    // The event was held back, not dropped: the pass stopped before the step that sends and clears
    // it.
    EXPECT_NE(other->GetPendingSelectEvent(), nullptr);
}

TEST(ParUIDialog, DialogChangesAreWrittenThroughWithoutComingBack) {
    auto op = MakeOperatorList();
    auto dialog = MakeDialogFor(op.Get());
    dialog->SetLinkedList(op.Get());
    ASSERT_EQ(dialog->GetLinkedList(), op.Get());

    HevKrRefPtr<HevKrParUIValue> width;
    dialog->FindUIValue(HevKrWString(u"Radius"), width);
    ASSERT_TRUE(width);
    HevKrRefPtr<HevKrParValue> radius = op->GetValue(HevKrWString(u"Radius"));
    ASSERT_TRUE(radius);
    // The rest of the test depends on this pairing; with different ids the write would find no
    // partner.
    ASSERT_EQ(width->GetFirstId(), radius->GetFirstId());

    // Both recorders join after the link is made, so they see only what the edit causes.
    Recorder opRec;
    opRec.Listen(radius.Get());
    Recorder dialogRec;
    dialogRec.Listen(dialog.Get());

    // The edit goes from the value to the dialog and on into the operator's value, which becomes
    // 7.25 without being marked. PublishModify then finds nothing to send, and so nothing can come
    // back. The dialog stays silent too, since no UI change was posted.
    width->SetDouble(7.25);
    EXPECT_EQ(radius->GetDouble(), 7.25);
    EXPECT_FALSE(radius->GetModifiedFlag());
    op->PublishModify();
    EXPECT_TRUE(opRec.seen.empty());
    EXPECT_TRUE(dialogRec.seen.empty());
    EXPECT_EQ(width->GetDouble(), 7.25);
}

TEST(ParUIDialog, OperatorModificationsAreCopiedBack) {
    auto op = MakeOperatorList();
    auto dialog = MakeDialogFor(op.Get());
    dialog->SetLinkedList(op.Get());
    HevKrRefPtr<HevKrParUIValue> width;
    dialog->FindUIValue(HevKrWString(u"Radius"), width);
    HevKrRefPtr<HevKrParValue> radius = op->GetValue(HevKrWString(u"Radius"));
    Recorder dialogRec;
    dialogRec.Listen(dialog.Get());
    Recorder widthRec;
    widthRec.Listen(width.Get());

    // The opposite direction: this edit does mark the operator's value, and publishing it makes
    // the dialog copy the 3.5 and announce it under its own value's id.
    radius->SetDouble(3.5);
    op->PublishModify();
    EXPECT_EQ(width->GetDouble(), 3.5);
    ASSERT_FALSE(dialogRec.seen.empty());
    EXPECT_EQ(dialogRec.seen[0].name, "HevKrParUIUpdateDepFromPar");
    EXPECT_EQ(dialogRec.seen[0].code, width->GetFirstId());
    // The dialog value published its own modification for the widgets.
    EXPECT_FALSE(widthRec.seen.empty());
    // The copy back did not bounce into the operator list.
    EXPECT_FALSE(radius->GetModifiedFlag());

    // A synchronisation request of the operator list copies its modified values.
    radius->SetDouble(-1.0);
    op->PublishSyncModified();
    // The new number arrives without a call to PublishModify in between; the sync request alone is
    // enough.
    EXPECT_EQ(width->GetDouble(), -1.0);
}

TEST(ParUIDialog, InvalidatingTheLinkedListInvalidatesTheDialog) {
    auto first = MakeOperatorList();
    auto second = MakeOperatorList();
    auto dialog = MakeDialogFor(first.Get());
    dialog->SetLinkedList(first.Get());
    // Linking a second list replaces the first, and the dialog has to stop reacting to the one it
    // leaves.
    dialog->SetLinkedList(second.Get());

    // This pointer turns empty once the dialog is invalidated. The dialog object itself is still
    // held by the reference above, so it can be asked for its linked list afterwards.
    HevKrSubscriberPtr<HevKrParUI> watch(dialog.Get());
    // A list linked before no longer speaks for the dialog.
    first->Invalidate();
    EXPECT_EQ(dialog->GetLinkedList(), second.Get());
    EXPECT_TRUE(watch);

    second->Invalidate();
    EXPECT_EQ(dialog->GetLinkedList(), nullptr);
    EXPECT_FALSE(watch);
}

TEST(ParUIDialog, CopyFromTakesSettingsButNotState) {
    // The source gets settings as well as passing state: enable states, a request, the last change
    // and a link. The copy has to separate the two groups.
    auto source = MakeDialog();
    source->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble));
    source->autoApply = true;
    source->storeSettings = true;
    source->applyOnOk = true;
    source->optionSettings = true;
    source->needsApply = false;
    source->actionText = HevKrWString(u"Rotate");
    source->SetUserAnswer(6);
    source->SetOkEnabled(true, true);
    source->SetPreviewEnabled(true, true);
    source->RequestApply(HevKrWString(u"Rotate"));
    source->lastChangeKind = 4;
    source->lastElementIndex = 2;
    auto op = MakeOperatorList();
    source->SetLinkedList(op.Get());

    auto target = MakeDialog();
    target->CopyFrom(source.Get());
    EXPECT_TRUE(target->autoApply);
    EXPECT_TRUE(target->storeSettings);
    EXPECT_TRUE(target->applyOnOk);
    EXPECT_TRUE(target->optionSettings);
    EXPECT_FALSE(target->needsApply);
    EXPECT_TRUE(target->actionText == HevKrWString(u"Rotate"));
    EXPECT_EQ(target->GetUserAnswer(), 6);
    // The enable states belong to a running dialog and stay behind, the wanted one included.
    // Otherwise the next PublishEnableStates on the target would announce a wish nobody had made
    // there.
    EXPECT_FALSE(target->okEnabled);
    EXPECT_FALSE(target->previewEnabled);
    EXPECT_FALSE(target->okEnabledWanted);
    EXPECT_FALSE(target->applyRequested);
    EXPECT_EQ(target->lastChangeKind, 0);
    // These are the values of a new dialog, where -1 stands for no element.
    EXPECT_EQ(target->lastElementIndex, -1);
    EXPECT_EQ(target->GetLinkedList(), nullptr);
    HevKrRefPtr<HevKrParBase> width;
    target->FindChild(HevKrWString(u"Width"), width);
    EXPECT_TRUE(width);

    target->CopyFrom(target.Get());  // onto itself: nothing changes
    EXPECT_TRUE(target->actionText == HevKrWString(u"Rotate"));
    // A plain list has no dialog settings to offer, so the call leaves the target as it was.
    target->AssignFrom(op.Get());  // not a dialog list: nothing
    EXPECT_TRUE(target->autoApply);
}

TEST(ParUIDialog, CloneIsAnUnlinkedLockedDialogWithCopiedChildren) {
    auto op = MakeOperatorList();
    auto dialog = MakeDialog();
    auto ui = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Width"), HevKrParKindDouble);
    ui->SetDouble(1.5);
    auto plain = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Count"), HevKrParKindInt);
    plain->SetInt(8);
    dialog->AddParameter(ui);
    dialog->AddParameter(plain);
    dialog->autoApply = true;
    // The link is set only to show that the clone doesn't inherit it.
    dialog->SetLinkedList(op.Get());

    HevKrRefPtr<HevKrParBase> out;
    dialog->Clone(out, 0);
    auto* clone = dynamic_cast<HevKrParUI*>(out.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsA(HevKrParUI::StaticTypeDescriptor()));
    EXPECT_TRUE(clone->IsA(HevKrParList::StaticTypeDescriptor()));
    EXPECT_TRUE(clone->IsLocked());
    EXPECT_EQ(clone->GetLinkedList(), nullptr);
    EXPECT_TRUE(clone->autoApply);
    // Clone gives the new dialog a second id of its own, whereas CreateClone at the end of this
    // test keeps the one it copies.
    EXPECT_NE(clone->GetSecondId(), dialog->GetSecondId());

    HevKrRefPtr<HevKrParBase> width;
    clone->FindChild(HevKrWString(u"Width"), width);
    ASSERT_TRUE(width);
    // The children are copied, not shared. Each keeps its class: the UI value stays a UI value,
    // and the plain Count stays plain.
    EXPECT_NE(width.Get(), ui.Get());
    ASSERT_NE(dynamic_cast<HevKrParUIValue*>(width.Get()), nullptr);
    EXPECT_EQ(static_cast<HevKrParValue*>(width.Get())->GetDouble(), 1.5);
    HevKrRefPtr<HevKrParBase> count;
    clone->FindChild(HevKrWString(u"Count"), count);
    ASSERT_TRUE(count);
    EXPECT_EQ(dynamic_cast<HevKrParUIValue*>(count.Get()), nullptr);
    EXPECT_EQ(static_cast<HevKrParValue*>(count.Get())->GetInt(), 8);

    HevKrRefPtr<HevKrParBase> created;
    dialog->CreateClone(created, true);
    ASSERT_NE(dynamic_cast<HevKrParUI*>(created.Get()), nullptr);
    EXPECT_EQ(created->GetSecondId(), dialog->GetSecondId());
}

}  // namespace

namespace {

TEST(ParUIDialog, RemovalsReachTheOperatorsArray) {
    const HevKrWString name(u"Operator");
    auto op = HevKrMakeRef<HevKrParList>(name.GetData(), name.GetLength());
    // The length is written out, so it must match the three characters of the name. The temporary
    // string lives until the whole statement is done.
    auto prototype = HevKrMakeRef<HevKrParList>(HevKrWString(u"Row").GetData(), 3);
    prototype->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Depth"), HevKrParKindInt));
    auto edges = HevKrMakeRef<HevKrParArray>(HevKrWString(u"Edges"), HevKrRefPtr<HevKrParBase>(prototype), true, 0);
    for (int i = 0; i < 3; ++i) {
        edges->AddElement(-1, -1, false);
    }
    op->AddParameter(edges);
    auto dialog = MakeDialog();
    // The dialog has no Edges of its own. The calls below pass the array's id directly, so the
    // target is found in the linked list alone.
    dialog->SetLinkedList(op.Get());

    // The last argument marks a removal and the one before it is the position: 1 takes the count
    // from three to two, and -1 below removes all that remain.
    dialog->OnChildChanged(nullptr, edges->GetFirstId(), 1, true);
    EXPECT_EQ(edges->GetCount(), 2);
    dialog->OnChildChanged(nullptr, edges->GetFirstId(), -1, true);
    EXPECT_EQ(edges->GetCount(), 0);

    // Unlinked, nothing is written anywhere.
    edges->AddElement(-1, -1, false);
    dialog->ClearLinkedList();
    // Position 0 exists at this point, so the unchanged count comes from the missing link and not
    // from a position out of range.
    dialog->OnChildChanged(nullptr, edges->GetFirstId(), 0, true);
    EXPECT_EQ(edges->GetCount(), 1);
}

}  // namespace
