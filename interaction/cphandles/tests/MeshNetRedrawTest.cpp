// How the net drawable follows a drag: the steps move the display objects
// it already holds (the same objects, as many as before) to the dragged
// net's points, and a net of another size is built anew. The positions are
// checked against the handle's own points: point markers at the points,
// their ticks 20 % of the way to each neighbour, segments over the middle
// 60 % between neighbours.
#include "interaction/cphandles/tests/MeshPosHandleTestSupport.h"

#include "host/services/HevKrUI3DHandleRepImpl.h"

namespace {

using namespace mesh_pos_test;

HevKrUI3DContRepRHN* ItemsOf(const HevKrUI3DHandleRep& rep) {
    auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(rep.GetImpl());
    return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
}

// Every display object of the net's point and segment drawables, in order,
// and the drawables holding them (kept alive, so that a rebuilt net cannot
// hand out the same addresses again).
struct NetObjects {
    std::vector<const HevKrUI3DBaseObjectRHN*> objects;
    std::vector<HevKrRefPtr<HevKrUI3DHandleRep>> parts;
};

NetObjects Collect(const HevKrUI3DMeshHandleRep& net) {
    NetObjects out;
    auto take = [&](HevKrUI3DHandleRep* part) {
        out.parts.emplace_back(part);
        if (const HevKrUI3DContRepRHN* items = ItemsOf(*part)) {
            for (const auto& item : items->GetItems()) {
                out.objects.push_back(item.get());
            }
        }
    };
    const HevKrUI3DMeshPointsRep& points = *net.GetPoints();
    for (int i = 0; i < points.GetRows(); ++i) {
        for (int j = 0; j < points.GetColumns(); ++j) {
            take(points.GetPointRep(i, j));
        }
    }
    for (const HevKrUI3DMeshLinesRep* family : {net.GetRowLines(), net.GetColumnLines()}) {
        for (int s = 0; s < family->GetSegmentCount(); ++s) {
            const int columns = family->GetFamily() == 1 ? family->GetColumns() - 1 : family->GetColumns();
            take(family->GetSegment(s / columns, s % columns));
        }
    }
    return out;
}

double Gap(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

// The drawn net against the points: every point drawable's ticks and
// marker, every segment's drawn middle.
void ExpectDrawnAt(const HevKrUI3DMeshHandleRep& net, const std::vector<Krx3DPoint>& p, int rows, int columns) {
    ASSERT_EQ(p.size(), static_cast<size_t>(rows) * columns);
    auto at = [&](int i, int j) { return p[static_cast<size_t>(i) * columns + j]; };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const HevKrUI3DMeshPointRep* rep = net.GetPoints()->GetPointRep(i, j);
            ASSERT_NE(rep, nullptr);
            const HevKrUI3DContRepRHN* items = ItemsOf(*rep);
            ASSERT_NE(items, nullptr);
            const int neighbours[4][2] = {{i, j - 1}, {i, j + 1}, {i - 1, j}, {i + 1, j}};
            int line = 0;
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= rows || n[1] >= columns) {
                    continue;
                }
                const auto* tick = dynamic_cast<const HevKrUI3DFixedLineRHN*>(items->GetAt(line++));
                ASSERT_NE(tick, nullptr) << i << "," << j;
                EXPECT_LT(Gap(tick->start, at(i, j)), 1e-12);
                EXPECT_LT(Gap(tick->end, at(n[0], n[1]) * 0.2 + at(i, j) * 0.8), 1e-12);
                EXPECT_LT(Gap(tick->lastEnd, tick->end), 1e-12);
            }
            ASSERT_EQ(items->GetCount(), line + 1);
            const auto* marker = dynamic_cast<const HevKrUI3DPointRHN*>(items->GetAt(line));
            ASSERT_NE(marker, nullptr);
            EXPECT_LT(Gap(marker->position, at(i, j)), 1e-12);
        }
    }
    auto segment = [&](const HevKrUI3DMeshLineRep* s, const Krx3DPoint& a, const Krx3DPoint& b) {
        ASSERT_NE(s, nullptr);
        const auto* drawn = dynamic_cast<const HevKrUI3DFixedLineRHN*>(ItemsOf(*s)->GetAt(0));
        ASSERT_NE(drawn, nullptr);
        EXPECT_LT(Gap(drawn->start, a + (b - a) * 0.2), 1e-12);
        EXPECT_LT(Gap(drawn->end, b - (b - a) * 0.2), 1e-12);
        EXPECT_LT(Gap(drawn->lastStart, drawn->start), 1e-12);
    };
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k + 1 < columns; ++k) {
            segment(net.GetRowLines()->GetSegment(i, k), at(i, k), at(i, k + 1));
        }
    }
    for (int i = 0; i + 1 < rows; ++i) {
        for (int k = 0; k < columns; ++k) {
            segment(net.GetColumnLines()->GetSegment(i, k), at(i, k), at(i + 1, k));
        }
    }
}

class MeshNetRedraw : public MeshPosFixture {};

TEST_F(MeshNetRedraw, DragStepsMoveTheNetsOwnDisplayObjects) {
    tool->SetMoveMode(1);
    MakeHandle();
    HevKrUI3DMeshHandleRep& net = *handle->GetNetRep();
    ExpectDrawnAt(net, original, kRows, kColumns);
    const NetObjects before = Collect(net);
    // 16 markers, 48 ticks, 24 segments.
    ASSERT_EQ(before.objects.size(), 16u + 48u + 24u);

    int x = 0, y = 0;
    Pixel(original[static_cast<size_t>(2 * kColumns + 1)], x, y);
    DragFrom(x, y);
    std::vector<Krx3DPoint> dragged;
    handle->GetNetPoints(dragged);
    ASSERT_EQ(dragged.size(), original.size());
    EXPECT_GT(Gap(dragged[2 * kColumns + 1], original[2 * kColumns + 1]), 0.01);

    const NetObjects after = Collect(net);
    EXPECT_EQ(after.parts.size(), before.parts.size());
    for (size_t k = 0; k < before.parts.size() && k < after.parts.size(); ++k) {
        EXPECT_EQ(after.parts[k].Get(), before.parts[k].Get()) << k;
    }
    ASSERT_EQ(after.objects.size(), before.objects.size());
    for (size_t k = 0; k < before.objects.size(); ++k) {
        EXPECT_EQ(after.objects[k], before.objects[k]) << k;
    }
    ExpectDrawnAt(net, dragged, kRows, kColumns);
}

TEST_F(MeshNetRedraw, ANetOfAnotherSizeIsBuiltAnew) {
    MakeHandle();
    HevKrUI3DMeshHandleRep& net = *handle->GetNetRep();
    const NetObjects before = Collect(net);

    const std::vector<Krx3DPoint> wider = NetPoints(3, 5);
    handle->SetNetSize(3, 5);
    handle->SetNetPoints(wider);
    const NetObjects after = Collect(net);
    // 15 markers, 44 ticks, 12 row and 10 column segments.
    EXPECT_EQ(after.objects.size(), 15u + 44u + 22u);
    ASSERT_EQ(after.parts.size(), 15u + 22u);
    for (const auto& old : before.parts) {
        // The old drawables left the display with their objects.
        EXPECT_EQ(old->GetImpl(), nullptr);
        for (const auto& now : after.parts) {
            EXPECT_NE(now.Get(), old.Get());
        }
    }
    ExpectDrawnAt(net, wider, 3, 5);

    // The same size again keeps what is there.
    handle->SetNetSize(3, 5);
    handle->SetNetPoints(NetPoints(3, 5));
    const NetObjects again = Collect(net);
    ASSERT_EQ(again.objects.size(), after.objects.size());
    for (size_t k = 0; k < again.objects.size(); ++k) {
        EXPECT_EQ(again.objects[k], after.objects[k]) << k;
    }
}

}  // namespace
