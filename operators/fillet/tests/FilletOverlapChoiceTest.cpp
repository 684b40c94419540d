// Of two segments overlapping along the spine, the one farther from the
// spine goes: the segments' own comparison says which (1: the asking
// segment is the farther one, 0: the other is).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "topology/HevKrTopFace.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

class ScriptedOverlap : public HevKrTopFilletSegment310 {
public:
    explicit ScriptedOverlap(double distance)
        : HevKrTopFilletSegment310(nullptr, 0, 0.1, nullptr, nullptr), distanceToSpine(distance) {}
    // Farther (1) or nearer (0) than the other, from scripted distances;
    // -1 when they are equal.
    int CompareOverlap(const HevKrTopFilletSegment* other, KrxWire*) override {
        const auto* o = dynamic_cast<const ScriptedOverlap*>(other);
        if (o == nullptr || o->distanceToSpine == distanceToSpine) return -1;
        return distanceToSpine > o->distanceToSpine ? 1 : 0;
    }
    double distanceToSpine;
};

}  // namespace

TEST(FilletOverlapChoice, TheSegmentFartherFromTheSpineGoes) {
    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    op->filletKind = 1;
    op->spineWire =
        HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{UtilityTest::Segment({0, 0, 0}, {10, 0, 0})});
    op->spineWire->BuildFullParametrisation(false, true);
    struct Case {
        std::vector<double> distances;
        std::vector<int> kept;
    } cases[] = {
        {{5.0, 9.0}, {0}},       // the later one is farther
        {{9.0, 5.0}, {1}},       // the earlier one is farther
        {{7.0, 5.0, 6.0}, {1}},  // only the nearest stays
        {{5.0, 5.0}, {0, 1}},    // undecided: both stay
    };
    for (const Case& c : cases) {
        HevKrTopFilletOperator::SegmentList segments;
        for (double d : c.distances) {
            segments.push_back(HevKrRefPtr<HevKrTopFilletSegment310>::Adopt(new ScriptedOverlap(d)));
        }
        const auto before = segments;
        op->CreateSolutions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, {},
                            HevKrRefPtr<KrxGeoFillet>(), 0, segments);
        ASSERT_EQ(segments.size(), c.kept.size()) << c.distances[0];
        for (size_t k = 0; k < c.kept.size(); ++k) EXPECT_EQ(segments[k], before[size_t(c.kept[k])]);
    }
}
