// Named construction planes in the document properties, and the viewports'
// clipping records.
#include <gtest/gtest.h>

#include <limits>

#include "platform/host/document/rhinoSdk.h"

namespace {

// The plane lies level at z = height, so origin.z later tells which plane is found at an index.
ON_3dmConstructionPlane NamedCPlanesNamed(const char16_t* name, double height)
{
    ON_3dmConstructionPlane cp(ON_Plane(ON_3dPoint(0, 0, height), ON_3dVector(0, 0, 1)));
    cp.m_name = ON_wString(name);
    return cp;
}

TEST(NamedConstructionPlanes, AddGetRenameModifyRemove)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    CRhinoDocProperties& props = doc->Properties();
    EXPECT_EQ(props.NamedConstructionPlaneCount(), 0);
    EXPECT_EQ(props.NamedConstructionPlane(0), nullptr);
    // Returns the index of the new plane, counted from 0, or -1 when the plane is refused.
    EXPECT_EQ(props.AddNamedConstructionPlane(NamedCPlanesNamed(u"a", 1)), 0);
    EXPECT_EQ(props.AddNamedConstructionPlane(NamedCPlanesNamed(u"b", 2)), 1);
    EXPECT_EQ(props.AddNamedConstructionPlane(NamedCPlanesNamed(u"c", 3)), 2);
    // ASSERT, because the lines below dereference the pointer for index 1, which would be null if
    // the additions had failed.
    ASSERT_EQ(props.NamedConstructionPlaneCount(), 3);
    EXPECT_EQ(props.NamedConstructionPlane(1)->m_plane.origin.z, 2.0);
    EXPECT_EQ(props.NamedConstructionPlane(-1), nullptr);
    EXPECT_EQ(props.NamedConstructionPlane(3), nullptr);

    EXPECT_TRUE(props.RenameNamedConstructionPlane(1, u"bee"));
    EXPECT_TRUE(props.NamedConstructionPlane(1)->m_name == ON_wString(u"bee"));
    // Wide text with a character beyond the basic plane becomes a surrogate pair.
    EXPECT_TRUE(props.RenameNamedConstructionPlane(1, L"x\U0001F600"));
    EXPECT_TRUE(props.NamedConstructionPlane(1)->m_name == ON_wString(u"x\U0001F600"));
    EXPECT_FALSE(props.RenameNamedConstructionPlane(5, u"no"));
    // The cast chooses between the char16_t and wchar_t overloads; a bare nullptr would fit both.
    // Index 0 is valid, so the refusal is due to the missing text alone.
    EXPECT_FALSE(props.RenameNamedConstructionPlane(0, static_cast<const char16_t*>(nullptr)));
    EXPECT_FALSE(props.RenameNamedConstructionPlane(0, static_cast<const wchar_t*>(nullptr)));
    EXPECT_TRUE(props.NamedConstructionPlane(0)->m_name == ON_wString(u"a"));

    EXPECT_TRUE(props.ModifyNamedConstructionPlane(0, NamedCPlanesNamed(u"z", 9)));
    EXPECT_EQ(props.NamedConstructionPlane(0)->m_plane.origin.z, 9.0);
    // Three planes have indexes 0 to 2. Modifying at the count does not append.
    EXPECT_FALSE(props.ModifyNamedConstructionPlane(3, NamedCPlanesNamed(u"z", 9)));

    // Removing moves the later planes down.
    EXPECT_TRUE(props.RemoveNamedConstructionPlane(0));
    // Index 2 was valid until the removal above; now two planes are left and "c" has moved from 2
    // to 1.
    EXPECT_FALSE(props.RemoveNamedConstructionPlane(2));
    ASSERT_EQ(props.NamedConstructionPlaneCount(), 2);
    EXPECT_TRUE(props.NamedConstructionPlane(1)->m_name == ON_wString(u"c"));

    // A new document has none.
    EXPECT_EQ(zh::App::NewDocument()->Properties().NamedConstructionPlaneCount(), 0);
}

TEST(NamedConstructionPlanes, BadPlanesAreRefused)
{
    CRhinoDocProperties& props = zh::App::NewDocument()->Properties();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ON_3dmConstructionPlane broken = NamedCPlanesNamed(u"bad", 1);
    // One bad coordinate is enough. The two planes that follow fail for other reasons, each with
    // the rest left good.
    broken.m_plane.origin.x = nan;
    EXPECT_EQ(props.AddNamedConstructionPlane(broken), -1);
    ON_3dmConstructionPlane spacing = NamedCPlanesNamed(u"bad", 1);
    // The plane itself is fine here, so the refusal shows that the grid settings are checked too.
    spacing.m_grid_spacing = nan;
    EXPECT_EQ(props.AddNamedConstructionPlane(spacing), -1);
    ON_3dmConstructionPlane unset = NamedCPlanesNamed(u"bad", 1);
    // A normal of length zero gives no direction, so no valid plane can come from it.
    unset.m_plane = ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 0));
    EXPECT_EQ(props.AddNamedConstructionPlane(unset), -1);
    EXPECT_EQ(props.NamedConstructionPlaneCount(), 0);
    // Index 0 shows that the three refused planes used up no slot.
    ASSERT_EQ(props.AddNamedConstructionPlane(NamedCPlanesNamed(u"good", 1)), 0);
    EXPECT_FALSE(props.ModifyNamedConstructionPlane(0, broken));
    // A refused modification leaves the old plane as it was, with nothing half replaced.
    EXPECT_TRUE(props.NamedConstructionPlane(0)->m_name == ON_wString(u"good"));
}

TEST(ViewportClippingPlanes, EachViewKeepsItsOwnRecords)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    // ASSERT, since the views are indexed up to 3 below.
    ASSERT_EQ(doc->GetViewList(views, true, true), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(views[i]->ActiveViewport().ClippingPlanes().Count(), 0);
    ON_ClippingPlaneInfo record;
    // The value at a point is z - 2: 1 at z = 3 and 0 on the plane itself.
    record.m_plane_equation = ON_PlaneEquation(0, 0, 1, -2);
    ON_CreateUuid(record.m_plane_id);
    record.m_bEnabled = true;
    // Appends straight into the list the viewport holds; no separate call stores it back, and the
    // next line already counts the record.
    views[2]->ActiveViewport().ClippingPlanes().Append(record);
    EXPECT_EQ(views[2]->ActiveViewport().ClippingPlanes().Count(), 1);
    EXPECT_EQ(views[1]->ActiveViewport().ClippingPlanes().Count(), 0);
    // Reads through a const view, so the const accessors must reach the same list the record was
    // added to.
    const CRhinoView& constView = *views[2];
    EXPECT_EQ(constView.ActiveViewport().ClippingPlanes()[0].m_plane_id, record.m_plane_id);
    // The plane z = 2: points above have positive values.
    EXPECT_GT(constView.ActiveViewport().ClippingPlanes()[0].m_plane_equation.ValueAt(ON_3dPoint(0, 0, 3)), 0.0);
}

}  // namespace
