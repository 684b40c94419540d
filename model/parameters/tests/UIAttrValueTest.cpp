// A UI value owning its tool and topology records: creation by the
// constructor flags, replacement, copy by clone and assignment, deletion with
// the value, and the publication of their changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "framework/tests/ParTestSupport.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"

namespace {

// Builds a value whose last two flags decide which records its constructor creates. The returned
// pointer is the owner, so resetting it destroys the value.
HevKrRefPtr<HevKrParUIValue> MakeValue(const char16_t* name, bool tool, bool topo) {
    return HevKrRefPtr<HevKrParUIValue>::Adopt(
        new HevKrParUIValue(HevKrWString(name), HevKrParKindDouble, true, tool, topo));
}

// Keeps one extra reference to a record so the test sees whether its owner
// let go of it (the count falls back to this holder's one).
template <class T>
HevKrRefPtr<T> Watch(T* record) {
    // Building the pointer from a raw one adds a reference: a record held by its value and by this
    // holder counts 2, and 1 once the value has let go.
    return HevKrRefPtr<T>(record);
}

class UIAttrValueStubTopObject : public HevKrTopObject {
public:
    bool IsEqual(const HevKrTopObject* other) const override { return other == this; }
    void GetBoundingBox(Krx3DBox&) const override {}
    void GetImpl(HevKrRefPtr<HevKrTopObjectImpl>&) const override {}
};

// Checks during the publication that the records are still marked, as the UI
// elements rely on when they react.
class PendingProbe : public HevKrEventSubscriber {
public:
    // Subscribes on construction and is then called for both the ChangeAttr and the ChangeDynAttr
    // event.
    explicit PendingProbe(HevKrParUIValue* value) : m_value(value) { value->AddListenerEvent(this, HevKrEvent()); }
    // Samples the state inside the callback, since it is cleared by the time the publishing call
    // returns. One entry is added per event, so the length of the list also shows how many events
    // arrived.
    void OnEvent(HevKrEvent&, HevKrEventSender&) override { pendingSeen.push_back(m_value->HasPendingAttrChange()); }
    std::vector<bool> pendingSeen;

private:
    // Not an owning pointer, so the value must outlive the probe's callbacks. The tests declare
    // the probe after the value.
    HevKrParUIValue* m_value;
};

}  // namespace

// Goes through the four flag combinations. The value counts as changed as soon as one of its
// records is marked, although IsAttrChanged, its own flag, is still false.
TEST(UIValueAttr, ConstructorFlagsAskForTheRecords) {
    struct Case {
        bool tool, topo;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.tool) + std::to_string(c.topo));
        auto value = MakeValue(u"Plane", c.tool, c.topo);
        EXPECT_EQ(HevKrParUIToolAttr::Of(*value) != nullptr, c.tool);
        EXPECT_EQ(HevKrParUITopoAttr::Of(*value) != nullptr, c.topo);
        EXPECT_EQ(value->GetToolAttr() != nullptr, c.tool);
        // A fresh record starts changed; the value's own flag stays clear.
        EXPECT_EQ(value->HasAttributeChanges(), c.tool || c.topo);
        EXPECT_EQ(value->HasPendingAttrChange(), c.tool || c.topo);
        EXPECT_FALSE(value->IsAttrChanged());
    }
}

TEST(UIValueAttr, CreateReplacesTheRecordAndDeletesTheOldOne) {
    auto value = MakeValue(u"Plane", true, true);
    // Keeping the old records alive also keeps their addresses in use, so a new record cannot land
    // on the same address and the pointer comparisons below are reliable.
    auto oldTool = Watch(value->GetToolAttr());
    auto oldTopo = Watch(value->GetTopoAttr());
    // Leaves a trace in the old record. If the value reused the record instead of building a new
    // one, this switch would still be true further down.
    oldTool->SetXFixed(true);
    ASSERT_EQ(oldTool->GetRefCount(), 2);
    value->CreateToolAttr();
    value->CreateTopoAttr();
    EXPECT_EQ(oldTool->GetRefCount(), 1);  // the value gave its reference up
    EXPECT_EQ(oldTopo->GetRefCount(), 1);
    ASSERT_NE(value->GetToolAttr(), nullptr);
    EXPECT_NE(value->GetToolAttr(), oldTool.Get());
    EXPECT_NE(value->GetTopoAttr(), oldTopo.Get());
    EXPECT_FALSE(value->GetToolAttr()->IsXFixed());  // defaults again
    EXPECT_TRUE(value->GetToolAttr()->HasChanges());

    // On a value without records, Create adds one.
    auto bare = MakeValue(u"Bare", false, false);
    bare->CreateTopoAttr();
    EXPECT_NE(bare->GetTopoAttr(), nullptr);
    EXPECT_EQ(bare->GetToolAttr(), nullptr);
}

TEST(UIValueAttr, TheValueDeletesItsRecords) {
    auto value = MakeValue(u"Plane", true, true);
    auto tool = Watch(value->GetToolAttr());
    auto topo = Watch(value->GetTopoAttr());
    // Drops the owner of the records. A count of 1 afterwards means the watching pointer holds the
    // last reference, so the value released its own.
    value.Reset();
    EXPECT_EQ(tool->GetRefCount(), 1);
    EXPECT_EQ(topo->GetRefCount(), 1);
}

// A clone gets records of its own, but the topology objects listed in them are shared with the
// source.
TEST(UIValueAttr, CloneGetsItsOwnCopiesOfTheRecords) {
    auto source = MakeValue(u"Plane", true, true);
    source->GetToolAttr()->SetOrientationFixed(true);
    source->GetToolAttr()->SetColor(1, 2, 3, false);
    auto object = HevKrRefPtr<HevKrTopObject>::Adopt(new UIAttrValueStubTopObject());
    source->GetTopoAttr()->SetSnapObject(object);
    source->GetTopoAttr()->SetSnapValue3(42);
    // Clears the marks made by the setup, so that the check on the source further down shows
    // whether cloning itself marked it.
    source->ClearAttrChange();

    HevKrRefPtr<HevKrParBase> out;
    source->Clone(out, 0x100);
    // Clone hands the result back through a base class pointer, and the cast confirms that a full
    // UI value was made.
    auto* clone = dynamic_cast<HevKrParUIValue*>(out.Get());
    ASSERT_NE(clone, nullptr);
    HevKrParUIToolAttr* tool = clone->GetToolAttr();
    HevKrParUITopoAttr* topo = clone->GetTopoAttr();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(topo, nullptr);
    EXPECT_NE(tool, source->GetToolAttr());
    EXPECT_NE(topo, source->GetTopoAttr());
    EXPECT_TRUE(tool->IsOrientationFixed());
    int r = 0, g = 0, b = 0;
    tool->GetColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    HevKrParUITopoAttr::ObjectList list;
    topo->GetSnapObjects(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Get(), object.Get());
    EXPECT_EQ(topo->GetSnapValue3(), 42);
    // The copy is a change to report on the clone, not on the source.
    EXPECT_TRUE(clone->IsAttrChanged());
    EXPECT_TRUE(clone->HasPendingAttrChange());
    EXPECT_FALSE(source->HasPendingAttrChange());

    // Changing the clone's record leaves the source's alone.
    tool->SetOrientationFixed(false);
    EXPECT_TRUE(source->GetToolAttr()->IsOrientationFixed());

    // CreateClone as well; and a value without records clones without them.
    source->CreateClone(out, false);
    EXPECT_NE(dynamic_cast<HevKrParUIValue*>(out.Get())->GetTopoAttr(), nullptr);
    auto bare = MakeValue(u"Bare", false, false);
    bare->Clone(out, 0);
    clone = dynamic_cast<HevKrParUIValue*>(out.Get());
    EXPECT_EQ(clone->GetToolAttr(), nullptr);
    EXPECT_EQ(clone->GetTopoAttr(), nullptr);
    // With no records to copy there is nothing to report, so this clone starts without a pending
    // change.
    EXPECT_FALSE(clone->HasPendingAttrChange());
}

// Covers a target without records, a target that already has them, a source without them, and
// self-assignment. The flag is cleared between the steps where it is checked again, so a result
// cannot be left over from the step before.
TEST(UIValueAttr, AssignmentCreatesMissingRecordsAndCopiesIntoExistingOnes) {
    auto source = MakeValue(u"Plane", true, true);
    source->GetToolAttr()->SetZFixed(true);
    source->GetTopoAttr()->SetSnapped(true);

    auto target = MakeValue(u"Target", false, false);
    target->AssignUIValueFrom(source.Get());
    ASSERT_NE(target->GetToolAttr(), nullptr);
    ASSERT_NE(target->GetTopoAttr(), nullptr);
    EXPECT_TRUE(target->GetToolAttr()->IsZFixed());
    EXPECT_TRUE(target->GetTopoAttr()->IsSnapped());
    EXPECT_TRUE(target->IsAttrChanged());

    // An existing record is kept and assigned into.
    auto kept = Watch(target->GetToolAttr());
    target->ClearAttrChange();
    source->GetToolAttr()->SetYFixed(true);
    target->AssignFrom(source.Get());
    // The same record is still in place, so a pointer obtained from GetToolAttr stays valid across
    // an assignment from a source that has the record.
    EXPECT_EQ(target->GetToolAttr(), kept.Get());
    EXPECT_TRUE(kept->IsYFixed());
    EXPECT_TRUE(kept->HasChanges());
    EXPECT_TRUE(target->IsAttrChanged());

    // A source without records leaves the target's records and flag alone.
    auto bare = MakeValue(u"Bare", false, false);
    target->ClearAttrChange();
    target->AssignUIValueFrom(bare.Get());
    EXPECT_EQ(target->GetToolAttr(), kept.Get());
    EXPECT_TRUE(kept->IsYFixed());
    EXPECT_FALSE(target->HasPendingAttrChange());

    // Self-assignment changes nothing.
    target->AssignUIValueFrom(target.Get());
    EXPECT_FALSE(target->HasPendingAttrChange());
}

// However many records are marked, one call publishes one event and then clears the marks. Both
// records are fresh here, yet the recorder sees a single ChangeAttr, and the probe still finds the
// change pending while that event is delivered.
TEST(UIValueAttr, RecordChangesArePublishedOnceAsChangeAttr) {
    auto value = MakeValue(u"Plane", true, true);
    ParTest::Recorder recorder(value.Get());
    PendingProbe probe(value.Get());
    value->PublishAttributeChanges();  // fresh records report themselves
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUIChangeAttr"}));
    EXPECT_EQ(probe.pendingSeen, (std::vector<bool>{true}));
    EXPECT_FALSE(value->GetToolAttr()->HasChanges());
    EXPECT_FALSE(value->GetTopoAttr()->HasChanges());
    EXPECT_FALSE(value->HasAttributeChanges());

    recorder.Clear();
    value->PublishAttributeChanges();  // nothing pending
    EXPECT_TRUE(recorder.entries.empty());

    struct Case {
        const char* name;
        void (*change)(HevKrParUIValue&);
    };
    // The topology row writes an empty list over an empty one, which still marks. The replaced
    // rows call no setter: the new record's initial mark is enough to publish.
    const Case cases[] = {
        {"tool", [](HevKrParUIValue& v) { v.GetToolAttr()->SetGeometrySnapping(false); }},
        {"topology", [](HevKrParUIValue& v) { v.GetTopoAttr()->SetSnapObjects({}); }},
        {"replaced tool", [](HevKrParUIValue& v) { v.CreateToolAttr(); }},
        {"replaced topology", [](HevKrParUIValue& v) { v.CreateTopoAttr(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        c.change(*value);
        EXPECT_TRUE(value->HasAttributeChanges());
        value->PublishAttributeChanges();
        EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUIChangeAttr"}));
        // Also leaves the value clean for the next row, since the rows share one value.
        EXPECT_FALSE(value->HasPendingAttrChange());
    }

    // A snap write alone is not an attribute change of the value.
    recorder.Clear();
    // A snap write sets its own mark in the record, which the value does not count. Code that
    // needs to react to snaps has to ask HasSnapChanged, because no event is published here.
    value->GetTopoAttr()->SetSnapValue1(3);
    EXPECT_TRUE(value->GetTopoAttr()->HasSnapChanged());
    value->PublishAttributeChanges();
    EXPECT_TRUE(recorder.entries.empty());
}

// ClearAttributeChanges leaves the marks in the records, so the value goes on reporting a change.
// ClearAttrChange clears the records too, and after it nothing is pending.
TEST(UIValueAttr, ClearingTheValueFlagsKeepsTheRecordsPending) {
    auto value = MakeValue(u"Plane", true, false);
    value->ClearAttributeChanges();
    EXPECT_TRUE(value->HasAttributeChanges());
    EXPECT_TRUE(value->GetToolAttr()->HasChanges());
    value->ClearAttrChange();
    EXPECT_FALSE(value->HasAttributeChanges());
    EXPECT_FALSE(value->GetToolAttr()->HasChanges());
}

// For a value that is not dynamic, the dynamic publication does nothing and keeps the marks. Once
// SetDynamic is called, the same marks are published as a single ChangeDynAttr and cleared.
TEST(UIValueAttr, DynamicValuesPublishChangeDynAttrOthersKeepThePendingState) {
    auto value = MakeValue(u"Plane", true, true);
    ParTest::Recorder recorder(value.Get());
    PendingProbe probe(value.Get());
    value->PublishDynamicAttributeChanges();  // not dynamic: nothing
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_FALSE(value->HasDynamicAttributeChanges());
    EXPECT_TRUE(value->HasPendingAttrChange());

    value->SetDynamic(true);
    EXPECT_TRUE(value->HasDynamicAttributeChanges());
    value->PublishDynamicAttributeChanges();
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUIChangeDynAttr"}));
    EXPECT_EQ(probe.pendingSeen, (std::vector<bool>{true}));
    EXPECT_FALSE(value->HasPendingAttrChange());
    EXPECT_FALSE(value->GetTopoAttr()->HasChanges());

    recorder.Clear();
    value->GetTopoAttr()->SetSnapObject(HevKrRefPtr<HevKrTopObject>::Adopt(new UIAttrValueStubTopObject()));
    // This call uses up the mark set above, so the ordinary publication that follows finds nothing
    // and the change is reported once, not under both event names.
    value->PublishDynamicAttributeChanges();
    value->PublishAttributeChanges();  // already published: nothing left
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUIChangeDynAttr"}));
}
