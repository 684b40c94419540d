// What the fillet run tells its journal when it converts the result into
// single-span faces: a journal that keeps every relation stands in for the
// operator's, and the relations are checked against the bodies before and
// after the conversion, measured independently (which face and edge of the
// body before lies at each converted face's and edge's middle).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

struct ConversionRecord {
    bool kind = false;
    HevKrJournal::ObjectList inputs, results;
    int index = 0;
};

class ConversionRecordingJournal : public HevKrJournal {
public:
    void Record(bool flag, const ObjectList& inputs, const ObjectList& results, int tag) override {
        records.push_back({flag, inputs, results, tag});
    }
    std::vector<ConversionRecord> records;
};

// The run keeping the fillet body as it was before the conversion, and
// where the journal's records of the last stage begin (the earlier stages
// record what the fillet bodies and trims made).
class ConversionJournalRun : public HevKrTopFilletOperator310 {
public:
    ConversionJournalRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    bool CompleteResult(RunLists& lists, int& trimStatus) override {
        before = filletResult;
        firstRecord = recorder ? recorder->records.size() : 0;
        return HevKrTopFilletOperator310::CompleteResult(lists, trimStatus);
    }
    ObjectHolder before;
    HevKrRefPtr<ConversionRecordingJournal> recorder;
    size_t firstRecord = 0;
};

template <class T>
bool ConversionIsOne(const HevKrRefPtr<HevKrTopObject>& object, const HevKrRefPtr<T>& cell) {
    return object && cell && object->IsEqual(cell.Get());
}

template <class T>
int ConversionPosition(const std::vector<HevKrRefPtr<T>>& list, const HevKrRefPtr<HevKrTopObject>& object) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (ConversionIsOne(object, list[i])) return static_cast<int>(i);
    }
    return -1;
}

class FilletConversionJournal : public UtilityTest::FreshFactoryTest {};

}  // namespace

// The run on the 90-degree planes with the single-span conversion: one
// relation per converted face from the fillet face under it, numbered in
// the converted body's order, then one per edge of that face's outer loop
// from the edges of the fillet face's outer loop that pass through its
// middle; every relation says the results derive from the inputs.
TEST_F(FilletConversionJournal, TheConvertedFacesAndEdgesAreRelatedToTheFilletFacesUnderThem) {
    fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
    HevKrRefPtr<ConversionJournalRun> op = HevKrMakeRef<ConversionJournalRun>();
    op->SetRadii(5.0, 5.0, 1.5, 0);
    op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s1));
    op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(p.s2));
    op->support1Orientation = p.sign1;
    op->support2Orientation = p.sign2;
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    // Without trims the result is not joined with the supports afterwards:
    // the last stage records the conversion only.
    op->SetTrimOptions(0, 0, 0);
    op->createBezier = 1;
    HevKrRefPtr<ConversionRecordingJournal> journal = HevKrMakeRef<ConversionRecordingJournal>();
    op->SetJournal(HevKrRefPtr<HevKrJournal>(journal));
    op->recorder = journal;
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(trimmed, 0);
    journal->records.erase(journal->records.begin(), journal->records.begin() + long(op->firstRecord));
    ASSERT_FALSE(journal->records.empty());
    HevKrRefPtr<HevKrTopBody> before(op->before);
    ASSERT_TRUE(before);
    // The converted fillet: the result's faces that lie on the fillet.
    std::vector<HevKrRefPtr<HevKrTopFace>> oldFaces, resultFaces, converted;
    before->GetFaces(oldFaces);
    ASSERT_FALSE(oldFaces.empty());
    HevKrRefPtr<HevKrTopBody>(op->filletResult)->GetFaces(resultFaces);
    for (const auto& face : resultFaces) {
        Krx3DPoint middle;
        face->GetMidPoint(middle, true);
        for (const auto& old : oldFaces) {
            const double d = old->ClosestPoint(middle);
            if (d >= 0.0 && d < 0.001) {
                converted.push_back(face);
                break;
            }
        }
    }
    ASSERT_FALSE(converted.empty());

    std::vector<int> timesRelated(converted.size(), 0);
    int faceRecords = 0, edgeRecords = 0;
    HevKrRefPtr<HevKrTopFace> current, source;
    for (const ConversionRecord& r : journal->records) {
        EXPECT_TRUE(r.kind);
        ASSERT_EQ(r.results.size(), 1u);
        HevKrRefPtr<HevKrTopFace> face(r.results[0]);
        if (face) {
            // A face: from the one fillet face under its middle.
            ++faceRecords;
            ASSERT_EQ(r.inputs.size(), 1u);
            const int from = ConversionPosition(oldFaces, r.inputs[0]);
            ASSERT_GE(from, 0);
            const int at = ConversionPosition(converted, r.results[0]);
            ASSERT_GE(at, 0) << "a face of the converted fillet";
            ++timesRelated[size_t(at)];
            Krx3DPoint middle;
            face->GetMidPoint(middle, true);
            EXPECT_LT(oldFaces[size_t(from)]->ClosestPoint(middle), 0.001);
            // Numbered in the converted body's order among the faces of
            // this source.
            int expected = 0;
            for (int k = 0; k < at; ++k) {
                Krx3DPoint m;
                converted[size_t(k)]->GetMidPoint(m, true);
                const double d = oldFaces[size_t(from)]->ClosestPoint(m);
                if (d >= 0.0 && d < 0.001) ++expected;
            }
            EXPECT_EQ(r.index, expected);
            current = face;
            source = oldFaces[size_t(from)];
            continue;
        }
        // An edge of the face just related, from the source's outer-loop
        // edges through its middle, with the face's number.
        HevKrRefPtr<HevKrTopEdge> edge(r.results[0]);
        ASSERT_TRUE(edge);
        ASSERT_TRUE(current);
        ++edgeRecords;
        std::vector<HevKrRefPtr<HevKrTopEdge>> loop, sourceLoop;
        current->GetOuterLoopEdges(loop);
        EXPECT_GE(ConversionPosition(loop, r.results[0]), 0);
        source->GetOuterLoopEdges(sourceLoop);
        Krx3DPoint middle;
        edge->GetMidPointAndTangent(middle);
        size_t near = 0;
        for (const auto& old : sourceLoop) {
            const double d = old->ClosestPoint(middle);
            const bool through = d >= 0.0 && d < 0.001;
            near += through ? 1 : 0;
            const bool listed = std::any_of(r.inputs.begin(), r.inputs.end(),
                                            [&](const HevKrRefPtr<HevKrTopObject>& o) { return ConversionIsOne(o, old); });
            EXPECT_EQ(listed, through);
        }
        EXPECT_EQ(r.inputs.size(), near);
    }
    // Every converted face is related once, with all its outer-loop edges.
    for (size_t k = 0; k < converted.size(); ++k) EXPECT_EQ(timesRelated[k], 1) << k;
    EXPECT_EQ(faceRecords, static_cast<int>(converted.size()));
    size_t loopEdges = 0;
    for (const auto& face : converted) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> loop;
        face->GetOuterLoopEdges(loop);
        loopEdges += loop.size();
    }
    EXPECT_EQ(static_cast<size_t>(edgeRecords), loopEdges);
    // The boundary of the fillet face continues in the converted edges: at
    // least its edges along the two contacts are sources.
    size_t withSource = 0;
    for (const ConversionRecord& r : journal->records) {
        if (!HevKrRefPtr<HevKrTopFace>(r.results[0]) && !r.inputs.empty()) ++withSource;
    }
    EXPECT_GE(withSource, 2u);
}

// A face of the body before without a converted face under it is related
// to nothing, with index -1; without a journal nothing is recorded.
TEST_F(FilletConversionJournal, AFaceWithoutCounterpartIsRelatedToNothing) {
    using namespace fillet_test;
    fillet_pairs::Supports p = fillet_pairs::Planes(10.0);
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(p, 5.0);
    const double o[3] = {0, 0, 50}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<HevKrTopObject> far(UtilityTest::SurfaceBody(MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0)));
    HevKrRefPtr<ConversionRecordingJournal> journal = HevKrMakeRef<ConversionRecordingJournal>();
    op->RecordConversionJournal(HevKrRefPtr<HevKrJournal>(journal), far, op->support1);
    ASSERT_EQ(journal->records.size(), 1u);
    EXPECT_TRUE(journal->records[0].kind);
    ASSERT_EQ(journal->records[0].inputs.size(), 1u);
    EXPECT_TRUE(journal->records[0].results.empty());
    EXPECT_EQ(journal->records[0].index, -1);
    std::vector<HevKrRefPtr<HevKrTopFace>> farFaces;
    HevKrRefPtr<HevKrTopBody>(far)->GetFaces(farFaces);
    EXPECT_TRUE(ConversionIsOne(journal->records[0].inputs[0], farFaces[0]));

    // The same body on both sides: one face relation with index 0 and one
    // relation per outer-loop edge, each edge from itself.
    journal->records.clear();
    op->RecordConversionJournal(HevKrRefPtr<HevKrJournal>(journal), far, far);
    std::vector<HevKrRefPtr<HevKrTopEdge>> loop;
    farFaces[0]->GetOuterLoopEdges(loop);
    ASSERT_EQ(journal->records.size(), 1 + loop.size());
    EXPECT_EQ(journal->records[0].index, 0);
    for (size_t k = 1; k < journal->records.size(); ++k) {
        EXPECT_EQ(journal->records[k].index, 0);
        ASSERT_EQ(journal->records[k].inputs.size(), 1u) << k;
        EXPECT_TRUE(journal->records[k].inputs[0]->IsEqual(journal->records[k].results[0].Get())) << k;
    }
    journal->records.clear();
    op->RecordConversionJournal(HevKrRefPtr<HevKrJournal>(), far, far);
    EXPECT_TRUE(journal->records.empty());
}
