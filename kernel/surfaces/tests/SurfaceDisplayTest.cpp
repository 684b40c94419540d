// The surface in the temporary display: boundary iso-curves with their start
// marks, iso-curves at the inner knots, the control polygons of both
// directions and the span-box cells; the container is notified once.
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

#include "framework/HevKrEventsPar.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts only events that are a HevKrParModifyEvent; other events delivered to it leave the count
// as it was. The Added fixture registers one instance and reads the count back.
class ModifyCounter : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            ++count;
        }
    }
    int count = 0;
};

// Empties the process-wide container, counts its notifications and lists
// the elements added since.
class Added {
public:
    // Clearing and SetModified come before the listener is registered, so whatever they announce
    // is not counted and the count starts at zero for the display call under test.
    Added() : m_listener(HevKrMakeRef<ModifyCounter>()) {
        Container()->Clear(false, false);
        Container()->SetModified(true);
        Container()->AddListenerEvent(m_listener.Get(), HevKrParModifyEvent());
    }
    // The listener goes first, so the final Clear cannot reach it. The container is shared by the
    // whole process and has to be left empty for the next test.
    ~Added() {
        Container()->RemoveListener(m_listener.Get());
        Container()->Clear(false, false);
    }
    static HevKrTmpDataContainer* Container() { return HevKrTmpDataContainer::GetInstance(); }

    // Picks elements by both type and colour, because sides and marks can share a colour and
    // differ only in type. The result holds its own references, so the elements stay usable after
    // the container is cleared. Null entries are skipped.
    template <class T>
    std::vector<HevKrRefPtr<T>> Of(int colour) const {
        std::vector<HevKrRefPtr<T>> out;
        for (int i = 0; i < Container()->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> e;
            Container()->GetElement(i, e);
            if (e && HevKrIsA<T>(e.Get()) && e->color == colour) {
                out.emplace_back(static_cast<T*>(e.Get()));
            }
        }
        return out;
    }
    int Total() const { return Container()->GetElementCount(); }
    int Notifications() const { return m_listener->count; }

private:
    HevKrRefPtr<ModifyCounter> m_listener;
};

Krx3DPoint SurfaceDisplayAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

Krx3DPoint First(const HevKrTmpDataPolyLine& line) {
    Krx3DPoint p;
    line.GetPoint(0, p);
    return p;
}

// Needs at least one point: an empty line would give index -1.
Krx3DPoint Last(const HevKrTmpDataPolyLine& line) {
    Krx3DPoint p;
    line.GetPoint(line.GetPointCount() - 1, p);
    return p;
}

// True when some polyline runs from a to b.
bool HasPolyline(const std::vector<HevKrRefPtr<HevKrTmpDataPolyLine>>& lines, const Krx3DPoint& a,
                 const Krx3DPoint& b) {
    // Direction matters: a line running from b to a does not match. Only the two end points are
    // compared, each within 1e-9.
    for (const auto& line : lines) {
        if (First(*line).DistanceTo(a) < 1e-9 && Last(*line).DistanceTo(b) < 1e-9) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(SurfaceDisplay, AllPartsOffAddsNothingButNotifies) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    Added added;
    // A colour of -1 switches a part off. One notification is still expected although no element
    // is added.
    s.DisplayTmp(-1, -1, -1, 2, false, -1);
    EXPECT_EQ(added.Total(), 0);
    EXPECT_EQ(added.Notifications(), 1);
}

TEST(SurfaceDisplay, BoundariesAndStartMarks) {
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational ? "rational" : "polynomial");
        KrxNurbsDiPar s = rational ? SurfaceShapes::UnevenRational() : SurfaceShapes::WavyBicubic();
        double sU = 0, eU = 0, sV = 0, eV = 0;
        s.GetDomain(sU, eU, sV, eV);
        // Declared inside the loop so that each shape starts with an empty container and a fresh
        // count.
        Added added;
        // Boundary colour 5 yields two colours: 5 for the sides of constant v and 5 + 1 = 6 for
        // the sides of constant u.
        s.DisplayTmp(5, -1, -1, 2, false, -1);
        EXPECT_EQ(added.Notifications(), 1);
        // The U sides in colour 6, the V sides in colour 5, each from its
        // start corner to its end corner.
        const auto uSides = added.Of<HevKrTmpDataPolyLine>(6);
        const auto vSides = added.Of<HevKrTmpDataPolyLine>(5);
        ASSERT_EQ(uSides.size(), 2u);
        ASSERT_EQ(vSides.size(), 2u);
        EXPECT_TRUE(HasPolyline(uSides, SurfaceDisplayAt(s, sU, sV), SurfaceDisplayAt(s, sU, eV)));
        EXPECT_TRUE(HasPolyline(uSides, SurfaceDisplayAt(s, eU, sV), SurfaceDisplayAt(s, eU, eV)));
        EXPECT_TRUE(HasPolyline(vSides, SurfaceDisplayAt(s, sU, sV), SurfaceDisplayAt(s, eU, sV)));
        EXPECT_TRUE(HasPolyline(vSides, SurfaceDisplayAt(s, sU, eV), SurfaceDisplayAt(s, eU, eV)));
        // A mark points at the middle of each start side.
        const auto uMark = added.Of<HevKrTmpDataLine>(6);
        const auto vMark = added.Of<HevKrTmpDataLine>(5);
        ASSERT_EQ(uMark.size(), 1u);
        ASSERT_EQ(vMark.size(), 1u);
        Krx3DPoint a;
        Krx3DPoint b;
        // The mark starts inside the surface and ends on the side. On a domain of 0 to 1 in both
        // directions, it runs from (0.1, 0.25) to (0, 0.5); the V mark swaps the two roles.
        uMark[0]->GetPoints(a, b);
        EXPECT_LT(a.DistanceTo(SurfaceDisplayAt(s, 0.9 * sU + 0.1 * eU, 0.75 * sV + 0.25 * eV)), 1e-12);
        EXPECT_LT(b.DistanceTo(SurfaceDisplayAt(s, sU, 0.5 * (sV + eV))), 1e-12);
        vMark[0]->GetPoints(a, b);
        EXPECT_LT(a.DistanceTo(SurfaceDisplayAt(s, 0.75 * sU + 0.25 * eU, 0.9 * sV + 0.1 * eV)), 1e-12);
        EXPECT_LT(b.DistanceTo(SurfaceDisplayAt(s, 0.5 * (sU + eU), sV)), 1e-12);
        // Two U sides, two V sides and two marks make 6, so nothing else was drawn.
        EXPECT_EQ(added.Total(), 6);
    }
}

TEST(SurfaceDisplay, IsoCurvesAtInnerKnots) {
    // Inner knots: U 0.4; V 0.3 and 0.7.
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    Added added;
    s.DisplayTmp(-1, 2, -1, 2, false, -1);
    const auto lines = added.Of<HevKrTmpDataPolyLine>(2);
    // One curve for the U knot plus two for the V knots. A curve at a U knot keeps u fixed and
    // runs along v, and the other way round.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(added.Total(), 3);
    EXPECT_TRUE(HasPolyline(lines, SurfaceDisplayAt(s, 0.4, 0.0), SurfaceDisplayAt(s, 0.4, 1.0)));
    EXPECT_TRUE(HasPolyline(lines, SurfaceDisplayAt(s, 0.0, 0.3), SurfaceDisplayAt(s, 1.0, 0.3)));
    EXPECT_TRUE(HasPolyline(lines, SurfaceDisplayAt(s, 0.0, 0.7), SurfaceDisplayAt(s, 1.0, 0.7)));

    // A single-span surface has no inner knots.
    KrxNurbsDiPar plain;
    // This second fixture empties the same container while the first is still alive, so the checks
    // on the first must be finished by here.
    Added none;
    plain.DisplayTmp(-1, 2, -1, 2, false, -1);
    EXPECT_EQ(none.Total(), 0);
}

TEST(SurfaceDisplay, ControlPolygonsOfBothDirections) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();  // 5 x 6 control points
    const int nU = s.GetNumberOfControlPointsU();
    const int nV = s.GetNumberOfControlPointsV();
    Added added;
    // Each control point lies on one row polygon and one column polygon, so it is drawn twice: 2 *
    // 5 * 6 = 60 points in colour 4.
    s.DisplayTmp(-1, -1, 3, 2, true, 4);
    const auto polygons = added.Of<HevKrTmpDataPolyLine>(3);
    // Six rows, one per V index, and five columns, one per U index, give 11 polygons.
    ASSERT_EQ(static_cast<int>(polygons.size()), nU + nV);
    // Every row and every column of the net is one polygon through its
    // control points.
    Krx3DPoint a;
    Krx3DPoint b;
    for (int j = 0; j < nV; ++j) {
        s.GetControlPoint(0, j, a);
        s.GetControlPoint(nU - 1, j, b);
        EXPECT_TRUE(HasPolyline(polygons, a, b)) << "row " << j;
    }
    for (int i = 0; i < nU; ++i) {
        s.GetControlPoint(i, 0, a);
        s.GetControlPoint(i, nV - 1, b);
        EXPECT_TRUE(HasPolyline(polygons, a, b)) << "column " << i;
    }
    // The control points themselves in the pass-through colour.
    EXPECT_EQ(static_cast<int>(added.Of<HevKrTmpDataPoint>(4).size()), 2 * nU * nV);
    // A part that is off must add nothing, rather than elements carrying the colour -1.
    EXPECT_TRUE(added.Of<HevKrTmpDataPolyLine>(-1).empty());
    EXPECT_EQ(added.Notifications(), 1);
}

TEST(SurfaceDisplay, SpanBoxes) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    {
        // Each block has its own fixture, so every count starts from an empty container while the
        // surface keeps its state between blocks.
        Added added;
        s.DisplaySpanBoxesTmp(7);
        s.DisplaySpanBoxTmp(0, 7);
        EXPECT_EQ(added.Total(), 0);  // no grid
    }
    const int cells = s.BuildSpanBoxGrid(0.3, false);
    // With more than one cell, drawing a single box and drawing them all give different line
    // counts.
    ASSERT_GT(cells, 1);
    {
        Added added;
        s.DisplaySpanBoxesTmp(7);
        // A box has 12 edges, each drawn as a separate line.
        EXPECT_EQ(static_cast<int>(added.Of<HevKrTmpDataLine>(7).size()), 12 * cells);
    }
    {
        Added added;
        s.DisplaySpanBoxTmp(cells - 1, 8);
        EXPECT_EQ(static_cast<int>(added.Of<HevKrTmpDataLine>(8).size()), 12);
        // Valid cell indices run from 0 to cells - 1. The index just past the end and -1 are
        // ignored, so the total stays at the 12 lines of the one valid call.
        s.DisplaySpanBoxTmp(cells, 8);
        s.DisplaySpanBoxTmp(-1, 8);
        EXPECT_EQ(added.Total(), 12);
    }
}
