// The result record: which parameters each result object was built from,
// and what a replacement or removal of one of them gives back.
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrResultRecord.h"
#include "testing/OrvaneTestFeatures.h"

#include <gtest/gtest.h>

namespace {

double Offset(const FeatureTreeTest::CopyOperator& op) {
    return op.GetParameterList()->GetDouble(HevKrWString(u"Offset"));
}

void SetOffset(FeatureTreeTest::CopyOperator& op, double value) {
    op.GetParameterList()->SetDouble(HevKrWString(u"Offset"), value);
}

// Three builds: serial 10 from offset 1, serial 20 from offset 2, serial 30
// from offset 3; the record started from offset 0.
class ResultRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("record");
        m_record.Start(m_op->GetParameterList());
        for (int k = 1; k <= 3; ++k) {
            SetOffset(*m_op, k);
            EXPECT_TRUE(m_record.AddSerial(10 * k, m_op->GetParameterList()));
        }
        SetOffset(*m_op, 99.0);
    }
    HevKrRefPtr<FeatureTreeTest::CopyOperator> m_op;
    HevKrResultRecord m_record;
};

TEST_F(ResultRecordTest, ContainsTheRecordedSerials) {
    for (int serial : {10, 20, 30}) {
        EXPECT_TRUE(m_record.Contains(serial));
    }
    for (int serial : {-1, 0, 15, 40}) {
        EXPECT_FALSE(m_record.Contains(serial));
    }
    EXPECT_TRUE(m_record.ContainsEither(-1, 20));
    EXPECT_TRUE(m_record.ContainsEither(30, 7));
    EXPECT_FALSE(m_record.ContainsEither(-1, -1));
    // A serial already there takes the new parameters: no new entry.
    const std::size_t entries = m_record.GetEntries().size();
    EXPECT_FALSE(m_record.AddSerial(20, m_op->GetParameterList()));
    EXPECT_FALSE(m_record.AddSerial(0, m_op->GetParameterList()));
    EXPECT_EQ(m_record.GetEntries().size(), entries);
}

// A replacement gives back the parameters the object now in the document was
// built from: those of the new serial's entry; a new serial the record does
// not know, those of the old serial's entry, where the new one then stands.
TEST_F(ResultRecordTest, ReplacementRestoresTheEntryOfTheSerial) {
    struct Case {
        int oldSerial;
        int newSerial;
        bool restored;
        double offset;
    };
    const Case cases[] = {
        {30, 20, true, 2.0},   // undo: 30 goes, 20 comes back
        {20, 30, true, 3.0},   // redo
        {10, 77, true, 1.0},   // 10 replaced by an unknown object
        {77, -1, true, 1.0},   // 77 now stands for 10
        {55, 66, false, 99.0}, // neither known: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldSerial);
        SetOffset(*m_op, 99.0);
        EXPECT_EQ(m_record.RestoreFor(c.oldSerial, c.newSerial, m_op.Get()), c.restored);
        EXPECT_DOUBLE_EQ(Offset(*m_op), c.offset);
    }
    EXPECT_FALSE(m_record.RestoreFor(20, 30, nullptr));
}

// A removal gives back the first snapshot, for a serial the record knows.
TEST_F(ResultRecordTest, RemovalRestoresTheFirstSnapshot) {
    EXPECT_FALSE(m_record.RestoreInitial(44, m_op.Get()));
    EXPECT_DOUBLE_EQ(Offset(*m_op), 99.0);
    EXPECT_TRUE(m_record.RestoreInitial(30, m_op.Get()));
    EXPECT_DOUBLE_EQ(Offset(*m_op), 0.0);
}

// The snapshot taken inside a build's transaction goes with the result
// recorded next, except after a preview build.
TEST_F(ResultRecordTest, SnapshotGoesWithTheNextResult) {
    SetOffset(*m_op, 5.0);
    m_record.SetIntermediate(true);
    m_record.Snapshot();
    SetOffset(*m_op, 6.0);
    EXPECT_TRUE(m_record.AddSerial(40, m_op->GetParameterList()));
    m_record.SetIntermediate(false);
    SetOffset(*m_op, 7.0);
    m_record.Snapshot();
    SetOffset(*m_op, 8.0);
    EXPECT_TRUE(m_record.AddSerial(50, m_op->GetParameterList()));
    for (const auto& [serial, offset] : {std::pair<int, double>{40, 6.0}, {50, 7.0}, {30, 3.0}}) {
        SetOffset(*m_op, 99.0);
        EXPECT_TRUE(m_record.RestoreFor(-1, serial, m_op.Get()));
        EXPECT_DOUBLE_EQ(Offset(*m_op), offset);
    }
}

TEST(ResultRecordEdgeTest, EntriesWithoutSnapshotRestoreNothing) {
    auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("record");
    HevKrResultRecord record;
    EXPECT_TRUE(record.IsEmpty());
    record.Reset(12);
    EXPECT_TRUE(record.Contains(12));
    EXPECT_FALSE(record.RestoreFor(12, 13, op.Get()));
    EXPECT_FALSE(record.RestoreInitial(12, op.Get()));
    record.SetSerials({4, 5});
    EXPECT_TRUE(record.Contains(5));
    EXPECT_FALSE(record.Contains(12));
    record.Reset(0);
    EXPECT_TRUE(record.IsEmpty());
    record.AddEntry({7, 8}, op->GetParameterList());
    op->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 4.0);
    EXPECT_TRUE(record.RestoreFor(8, 9, op.Get()));
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"Offset")), 0.0);
    EXPECT_TRUE(record.Contains(9));
}

}  // namespace
