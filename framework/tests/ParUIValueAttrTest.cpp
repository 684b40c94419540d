// The UI value's side of the attribute records, with a record double made by
// a maker the test installs: the framework owns, copies and publishes the
// records through the interface alone.
#include <gtest/gtest.h>

#include "framework/HevKrParUIAttrInterface.h"
#include "framework/HevKrParUIValue.h"

namespace {

// The double's constructor raises this and its destructor lowers it, so the difference between two
// readings is the number of records made and not yet deleted. Tests compare with a reading taken
// at their start, not with zero.
int g_liveRecords = 0;

class RecordDouble : public HevKrParUIAttrInterface {
public:
    RecordDouble() { ++g_liveRecords; }
    ~RecordDouble() override { --g_liveRecords; }
    // A null pointer or a record of another type fails the cast and leaves payload and change mark
    // as they were.
    void Assign(const HevKrParUIAttrInterface* other) override {
        if (const auto* source = dynamic_cast<const RecordDouble*>(other)) {
            payload = source->payload;
            MarkChanged();
        }
    }
    int payload = 0;
};

HevKrParUIAttrInterface* NewRecord() { return new RecordDouble(); }

// Installs the double's maker for one test and removes it again.
class MakerScope {
public:
    // The maker is global, so the current one is read before the new one is set. The destructor
    // puts it back even when a failed ASSERT leaves the test early.
    MakerScope() : m_saved(HevKrGetParUIAttrMaker()) {
        HevKrParUIAttrMaker maker;
        maker.newToolAttr = &NewRecord;
        maker.newTopoAttr = &NewRecord;
        HevKrSetParUIAttrMaker(maker);
    }
    ~MakerScope() { HevKrSetParUIAttrMaker(m_saved); }

private:
    HevKrParUIAttrMaker m_saved;
};

HevKrRefPtr<HevKrParUIValue> ParUIValueAttrMakeValue(bool tool, bool topo) {
    return HevKrRefPtr<HevKrParUIValue>::Adopt(
        new HevKrParUIValue(HevKrWString(u"Plane"), HevKrParKindDouble, true, tool, topo));
}

// The static cast holds only for records made by NewRecord; a null record stays null.
RecordDouble* Tool(const HevKrParUIValue& v) { return static_cast<RecordDouble*>(v.GetToolAttrInterface()); }

}  // namespace

TEST(ParUIValueAttr, WithoutAMakerTheValueHoldsNoRecords) {
    HevKrParUIAttrMaker saved = HevKrGetParUIAttrMaker();
    HevKrSetParUIAttrMaker(HevKrParUIAttrMaker());
    auto value = ParUIValueAttrMakeValue(true, true);
    value->CreateToolAttr();
    EXPECT_EQ(value->GetToolAttrInterface(), nullptr);
    EXPECT_EQ(value->GetTopoAttrInterface(), nullptr);
    EXPECT_FALSE(value->HasAttributeChanges());
    // EXPECT does not leave the test on failure, so this restore is reached after a failed check
    // too.
    HevKrSetParUIAttrMaker(saved);
}

TEST(ParUIValueAttr, RecordsLiveExactlyAsLongAsTheirOwner) {
    MakerScope scope;
    const int before = g_liveRecords;
    {
        auto value = ParUIValueAttrMakeValue(true, true);
        EXPECT_EQ(g_liveRecords, before + 2);
        // One record is made and one deleted: 2 + 1 - 1 leaves 2.
        value->CreateToolAttr();  // the old record goes
        EXPECT_EQ(g_liveRecords, before + 2);
        HevKrRefPtr<HevKrParBase> clone;
        value->Clone(clone, 0);
        // The clone holds two records of its own: 2 + 2 = 4.
        EXPECT_EQ(g_liveRecords, before + 4);
    }
    EXPECT_EQ(g_liveRecords, before);
}

TEST(ParUIValueAttr, AssignmentGoesThroughTheRecordsOwnCopy) {
    MakerScope scope;
    auto source = ParUIValueAttrMakeValue(true, false);
    Tool(*source)->payload = 17;
    auto target = ParUIValueAttrMakeValue(false, false);
    target->AssignUIValueFrom(source.Get());
    // The target was built without a tool record, so the assignment has to make one; ASSERT stops
    // before a null is dereferenced below.
    ASSERT_NE(Tool(*target), nullptr);
    EXPECT_NE(Tool(*target), Tool(*source));
    EXPECT_EQ(Tool(*target)->payload, 17);
    EXPECT_EQ(target->GetTopoAttrInterface(), nullptr);
    EXPECT_TRUE(target->IsAttrChanged());
}
