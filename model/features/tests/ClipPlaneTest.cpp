#include "model/features/HevKrClipPlaneFeature.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/document/rhinoSdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class ClipPlaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A clean feature state: whatever a test left is taken out of its
        // (now closed) document.
        HevKrClipPlaneFeature::Instance().Disable();
        doc = zh::App::NewDocument();
    }
    void TearDown() override { HevKrClipPlaneFeature::Instance().Disable(); }

    std::vector<CRhinoView*> Views() const {
        ON_SimpleArray<CRhinoView*> list;
        const int n = doc->GetViewList(list, true, true);
        std::vector<CRhinoView*> out;
        for (int i = 0; i < n; ++i) out.push_back(list[i]);
        return out;
    }
    // The view's records of the feature's current clip id.
    static int RecordsOfFeature(const CRhinoView& view) {
        const ON_UUID& id = HevKrClipPlaneFeature::Instance().GetImpl().GetClipId();
        int count = 0;
        const auto& records = view.ActiveViewport().ClippingPlanes();
        for (int i = 0; i < records.Count(); ++i) {
            if (records[i].m_plane_id == id) ++count;
        }
        return count;
    }

    CRhinoDoc* doc = nullptr;
};

// The plane through (1, 2, 3) spanned by the given directions.
KrxMatPlane MakePlane(const Krx3DVector& x, const Krx3DVector& y, const Krx3DPoint& o = Krx3DPoint(1, 2, 3)) {
    return KrxMatPlane(o, x, y);
}

// A record's equation describes the plane: zero at points of the plane,
// unit normal along x × y.
void ExpectEquationOf(const ON_ClippingPlaneInfo& record, const KrxMatPlane& plane) {
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const ON_PlaneEquation& e = record.m_plane_equation;
    EXPECT_NEAR(std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z), 1.0, 1e-12);
    for (double s : {-2.0, 0.0, 3.5}) {
        const Krx3DPoint p = o + x * s + y * (1.0 - s);
        EXPECT_NEAR(e.ValueAt(ON_3dPoint(p.GetX(), p.GetY(), p.GetZ())), 0.0, 1e-12);
    }
    const Krx3DVector n = x.Cross(y);
    const Krx3DPoint above = o + n * 2.0;
    EXPECT_NEAR(e.ValueAt(ON_3dPoint(above.GetX(), above.GetY(), above.GetZ())), 2.0 * n.Length(), 1e-12);
}

TEST_F(ClipPlaneTest, EnableAddsOneRecordPerViewAndDisableTakesThemOut) {
    HevKrClipPlaneFeature& clip = HevKrClipPlaneFeature::Instance();
    EXPECT_EQ(&clip, &HevKrClipPlaneFeature::Instance());
    const KrxMatPlane plane = MakePlane(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    clip.SetPlane(plane);
    EXPECT_EQ(clip.GetImpl().GetPlane(), plane);
    // Setting the plane alone changes no view.
    for (CRhinoView* view : Views()) EXPECT_EQ(view->ActiveViewport().ClippingPlanes().Count(), 0);

    ASSERT_TRUE(clip.Enable());
    ASSERT_EQ(Views().size(), 4u);
    for (CRhinoView* view : Views()) {
        const auto& records = view->ActiveViewport().ClippingPlanes();
        ASSERT_EQ(records.Count(), 1);
        EXPECT_TRUE(records[0].m_bEnabled);
        EXPECT_EQ(records[0].m_plane_id, clip.GetImpl().GetClipId());
        ExpectEquationOf(records[0], plane);
    }
    ASSERT_TRUE(clip.Disable());
    for (CRhinoView* view : Views()) EXPECT_EQ(view->ActiveViewport().ClippingPlanes().Count(), 0);
    // Twice in a row changes nothing.
    ASSERT_TRUE(clip.Disable());
    for (CRhinoView* view : Views()) EXPECT_EQ(view->ActiveViewport().ClippingPlanes().Count(), 0);
}

TEST_F(ClipPlaneTest, EnableDisableNewPlaneEnableLeavesOneRecordOfTheNewPlane) {
    HevKrClipPlaneFeature& clip = HevKrClipPlaneFeature::Instance();
    clip.SetPlane(MakePlane(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    ASSERT_TRUE(clip.Enable());
    const ON_UUID first = clip.GetImpl().GetClipId();
    ASSERT_TRUE(clip.Disable());
    const KrxMatPlane second = MakePlane(Krx3DVector(0, 1, 1), Krx3DVector(1, 0, 0), Krx3DPoint(-4, 0, 9));
    clip.SetPlane(second);
    ASSERT_TRUE(clip.Enable());
    EXPECT_NE(clip.GetImpl().GetClipId(), first);
    for (CRhinoView* view : Views()) {
        const auto& records = view->ActiveViewport().ClippingPlanes();
        ASSERT_EQ(records.Count(), 1);
        ExpectEquationOf(records[0], second);
    }
}

TEST_F(ClipPlaneTest, EnableWithoutDisableDoesNotPileUpRecords) {
    HevKrClipPlaneFeature& clip = HevKrClipPlaneFeature::Instance();
    clip.SetPlane(MakePlane(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    ASSERT_TRUE(clip.Enable());
    ASSERT_TRUE(clip.Disable());
    ASSERT_TRUE(clip.Enable());
    const KrxMatPlane moved = MakePlane(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    clip.SetPlane(moved);
    ASSERT_TRUE(clip.Enable());
    for (CRhinoView* view : Views()) {
        const auto& records = view->ActiveViewport().ClippingPlanes();
        ASSERT_EQ(records.Count(), 1);
        EXPECT_EQ(RecordsOfFeature(*view), 1);
        ExpectEquationOf(records[0], moved);
    }
    ASSERT_TRUE(clip.Disable());
    for (CRhinoView* view : Views()) EXPECT_EQ(view->ActiveViewport().ClippingPlanes().Count(), 0);
}

TEST_F(ClipPlaneTest, OtherClippingRecordsStay) {
    // Someone else's clipping plane in every view.
    ON_ClippingPlaneInfo foreign;
    foreign.m_plane_equation = ON_PlaneEquation(0, 0, 1, -5);
    ON_CreateUuid(foreign.m_plane_id);
    foreign.m_bEnabled = true;
    for (CRhinoView* view : Views()) view->ActiveViewport().ClippingPlanes().Append(foreign);

    HevKrClipPlaneFeature& clip = HevKrClipPlaneFeature::Instance();
    // A disable before any enable of this document removes nothing.
    ASSERT_TRUE(clip.Disable());
    clip.SetPlane(MakePlane(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    ASSERT_TRUE(clip.Enable());
    ASSERT_TRUE(clip.Enable());
    for (CRhinoView* view : Views()) EXPECT_EQ(view->ActiveViewport().ClippingPlanes().Count(), 2);
    ASSERT_TRUE(clip.Disable());
    for (CRhinoView* view : Views()) {
        const auto& records = view->ActiveViewport().ClippingPlanes();
        ASSERT_EQ(records.Count(), 1);
        EXPECT_EQ(records[0].m_plane_id, foreign.m_plane_id);
    }
}

TEST_F(ClipPlaneTest, BadPlanesChangeNoView) {
    HevKrClipPlaneFeature& clip = HevKrClipPlaneFeature::Instance();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Krx3DPoint o;
        Krx3DVector x, y;
    };
    // KrxMatPlane refuses parallel axes itself, so broken planes are made
    // by setting their parts.
    const Case cases[] = {{Krx3DPoint(nan, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)},
                          {Krx3DPoint(0, 0, inf), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)}};
    // A valid clip first: a refused enable must leave it in place.
    clip.SetPlane(MakePlane(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    ASSERT_TRUE(clip.Enable());
    for (const Case& c : cases) {
        KrxMatPlane bad;
        bad.SetOrigin(c.o);
        clip.SetPlane(bad);
        EXPECT_FALSE(clip.Enable());
        for (CRhinoView* view : Views()) EXPECT_EQ(RecordsOfFeature(*view), 1);
    }
}

}  // namespace
