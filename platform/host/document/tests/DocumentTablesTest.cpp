// The stand-in document's iterator filters, layer table, views and viewports.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <memory>
#include <random>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/tests/ViewportProjection.h"

namespace {

// One fixture object, described independently of the document's answers.
struct Spec {
    // Does double duty: MakeGeometry switches on it to choose the geometry, and the filter test
    // ANDs it with a case's type mask, so the value must be the object's real type bit.
    unsigned int typeBits;
    bool visibleFlag;
    ON::object_mode mode;
    // Passed to AddObject as its second argument and matched against category bit 2 in the filter
    // test; false matches bit 1.
    bool reference;
    bool selected;
    // Kept apart from visibleFlag and mode because a hidden layer makes an object invisible
    // without moving it into the hidden state.
    bool onHiddenLayer;
    bool deleted;
};

// The row order is part of the tests. SetUp adds one object per row, so objects[i] belongs to
// kSpecs[i], and the layer test picks the SubD as objects[6]. One of the nine rows is deleted and
// one live row is a point, which gives the counts 8 and 7 in the walk test. A new row changes
// those numbers.
const Spec kSpecs[] = {
    {1, true, ON::normal_object, false, false, false, false},     // point
    {4, true, ON::locked_object, false, false, false, false},     // locked curve
    {0x10, false, ON::normal_object, false, false, false, false}, // brep, visible flag off
    {0x20, true, ON::hidden_object, false, false, false, false},  // mesh, hidden mode
    {2, true, ON::normal_object, false, true, false, false},      // selected point cloud
    {4, true, ON::normal_object, true, false, false, false},      // reference curve
    {0x40000, true, ON::normal_object, false, false, true, false},// SubD on a hidden child layer
    {1, true, ON::normal_object, false, false, false, true},      // deleted point
    {4, true, ON::normal_object, false, true, false, false},      // selected curve
};

// The caller owns the result. Bits without a case of their own fall through to the default and
// yield an empty SubD, which is how 0x40000 is served; a new type needs a case here, or it
// silently becomes a SubD.
std::unique_ptr<ON_Geometry> MakeGeometry(unsigned int bits)
{
    switch (bits) {
    case 1:
        return std::make_unique<ON_Point>(1, 2, 3);
    case 2: {
        auto cloud = std::make_unique<ON_PointCloud>();
        cloud->AppendPoint(ON_3dPoint(0, 0, 0));
        cloud->AppendPoint(ON_3dPoint(1, 0, 0));
        return cloud;
    }
    case 4:
        return std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 5));
    case 0x10: {
        // Both extents are set to 0..1 before the brep is made, so the plane is a bounded unit
        // square by then; the true arguments keep the parameter domains equal to the extents.
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        plane->SetExtents(0, ON_Interval(0, 1), true);
        plane->SetExtents(1, ON_Interval(0, 1), true);
        ON_Surface* srf = plane;
        return std::unique_ptr<ON_Geometry>(ON_Brep::Create(srf));
    }
    case 0x20: {
        // One face and three vertices are reserved, without normals or texture coordinates. The
        // vertices are set before the triangle that refers to them by index.
        auto mesh = std::make_unique<ON_Mesh>(1, 3, false, false);
        mesh->SetVertex(0, ON_3dPoint(0, 0, 0));
        mesh->SetVertex(1, ON_3dPoint(1, 0, 0));
        mesh->SetVertex(2, ON_3dPoint(0, 1, 0));
        mesh->SetTriangle(0, 0, 1, 2);
        return mesh;
    }
    default:
        return std::make_unique<ON_SubD>();
    }
}

class DocumentTables : public ::testing::Test {
protected:
    // Builds the layers first, because the objects need the child's index, and the parent before
    // the child, because AddLayer refuses an unknown parent id. Only the parent is switched off;
    // the child's own flag is left alone, so whatever hides its object comes from the parent.
    void SetUp() override
    {
        doc = zh::App::NewDocument();
        ON_Layer parent;
        parent.SetName(u"Parent");
        parent.SetVisible(false);
        const int pi = doc->LayerTable().AddLayer(parent);
        ON_Layer child;
        child.SetName(u"Child");
        // The id is read back from the table entry, since the local parent was never given one
        // here.
        child.SetParentLayerId(doc->LayerTable()[pi].Id());
        hiddenChild = doc->LayerTable().AddLayer(child);
        // Index 0 is the default layer and -1 means refused, so an added layer must come out above
        // 0.
        ASSERT_GT(hiddenChild, 0);
        for (const Spec& s : kSpecs) {
            ON_3dmObjectAttributes attrs;
            attrs.SetVisible(s.visibleFlag);
            attrs.SetMode(s.mode);
            attrs.m_layer_index = s.onHiddenLayer ? hiddenChild : 0;
            std::unique_ptr<ON_Geometry> g = MakeGeometry(s.typeBits);
            // g still owns the geometry and frees it at the end of this pass; only the attributes
            // and the object pointer are handled further below.
            CRhinoObject* o = new CRhinoObject(g.get(), &attrs);
            ASSERT_TRUE(doc->AddObject(o, s.reference));
            // Selecting comes after AddObject, so the object is already in the document when its
            // selection is requested.
            if (s.selected) {
                ASSERT_GT(o->Select(), 0);
            }
            objects.push_back(o);
        }
        // Deletion is a second pass, after every row has been added. The pointer of the deleted
        // object stays in the vector so that the indexes keep matching kSpecs.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (kSpecs[i].deleted) {
                ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(objects[i])));
            }
        }
    }
    CRhinoDoc* doc = nullptr;
    int hiddenChild = -1;
    // Parallel to kSpecs, including the deleted entry. The pointers are plain references; the
    // fixture never deletes them.
    std::vector<CRhinoObject*> objects;
};

// The expected list is worked out from the Spec rows alone and never asks an object about itself,
// so an error in the document cannot cancel itself out. Comparing whole vectors also fixes the
// order: a walk must return objects in the order they were added.
TEST_F(DocumentTables, IteratorFiltersMatchAnIndependentReading)
{
    struct Case {
        // State bits are 1 normal, 2 locked and 4 hidden; category bits are 1 active and 2
        // reference. Zero in types means no type filter, while zero in state or category would
        // match nothing in the expected list.
        unsigned int state, category, types;
        bool visibleOnly, selectedOnly;
    };
    // Three cases traced by row index: {3, 3, 0, true, false} expects 0, 1, 4, 5 and 8, as 2 and 3
    // are hidden, 6 sits on a hidden layer and 7 is deleted. {7, 3, 4, true, true} leaves only the
    // selected curve, 8. {7, 3, 0x40003, true, false} gives 0 and 4, since the SubD matches the
    // type but is not visible.
    const Case cases[] = {
        {3, 3, 0, false, false},      {7, 3, 0, false, false},    {1, 3, 0, false, false},
        {2, 3, 0, false, false},      {4, 3, 0, false, false},    {3, 1, 0, false, false},
        {3, 2, 0, false, false},      {7, 3, 4, false, false},    {7, 3, 0x38, false, false},
        {7, 3, 0x40000, false, false},{3, 3, 0, true, false},     {7, 3, 0, false, true},
        {7, 3, 4, true, true},        {7, 3, 0x40003, true, false},
    };
    for (const Case& c : cases) {
        std::vector<CRhinoObject*> expected;
        for (size_t i = 0; i < objects.size(); ++i) {
            const Spec& s = kSpecs[i];
            if (s.deleted) continue;
            const bool hidden = !s.visibleFlag || s.mode == ON::hidden_object;
            // Hidden is tested before locked, so an object gets exactly one state bit. The layer
            // plays no part: the SubD on the hidden layer counts as normal, 1, and drops out only
            // when visibleOnly is set.
            const unsigned int state = hidden ? 4u : (s.mode == ON::locked_object ? 2u : 1u);
            const bool visible = !hidden && !s.onHiddenLayer;
            if (!(c.state & state)) continue;
            if (!(c.category & (s.reference ? 2u : 1u))) continue;
            if (c.types && !(c.types & s.typeBits)) continue;
            if (c.visibleOnly && !visible) continue;
            if (c.selectedOnly && !s.selected) continue;
            expected.push_back(objects[i]);
        }
        // The filters are set before First, so they apply to the whole walk.
        CRhinoObjectIterator it(*doc, c.state, c.category);
        it.SetObjectFilter(c.types);
        it.EnableVisibleFilter(c.visibleOnly);
        it.EnableSelectedFilter(c.selectedOnly);
        std::vector<CRhinoObject*> got;
        for (CRhinoObject* o = it.First(); o; o = it.Next()) got.push_back(o);
        EXPECT_EQ(got, expected) << "state " << c.state << " category " << c.category << " types " << c.types
                                 << " visible " << c.visibleOnly << " selected " << c.selectedOnly;
    }
}

TEST_F(DocumentTables, IteratorOverTheActiveDocumentAndAfterChanges)
{
    // No document is passed, so the walk runs over the active one, which is the document SetUp
    // created last.
    CRhinoObjectIterator it(CRhinoObjectIterator::undeleted_objects, CRhinoObjectIterator::active_and_reference_objects);
    int count = 0;
    for (CRhinoObject* o = it.First(); o; o = it.Next()) {
        ++count;
        // Deleting during the walk does not disturb it.
        if (o->ObjectType() == ON::point_object) doc->DeleteObject(CRhinoObjRef(o));
    }
    // Nine rows less the one deleted in SetUp. Hidden and locked objects count too, and so does
    // the point deleted during this walk, because it is counted before it is removed.
    EXPECT_EQ(count, 8);
    int after = 0;
    // First starts the same iterator afresh, and the new walk misses the point deleted above: 8 -
    // 1 = 7. The point cloud has another object type and survives.
    for (CRhinoObject* o = it.First(); o; o = it.Next()) ++after;
    EXPECT_EQ(after, 7);
    // A closed document gives an empty walk.
    const unsigned int closedSerial = doc->RuntimeSerialNumber();
    zh::App::NewDocument();
    CRhinoObjectIterator stale(closedSerial, 7, 3);
    EXPECT_EQ(stale.First(), nullptr);
}

TEST_F(DocumentTables, LayerTreeAndVisibility)
{
    CRhinoLayerTable& layers = doc->LayerTable();
    // Default is 0, Parent 1 and Child 2; the literal indexes below rely on this order.
    EXPECT_EQ(layers.LayerCount(), 3);
    EXPECT_EQ(layers[0].Name(), ON_wString(u"Default"));
    EXPECT_TRUE(ON_UuidIsNil(layers[0].ParentId()));
    EXPECT_EQ(layers[hiddenChild].ParentId(), layers[1].Id());
    EXPECT_EQ(layers.FindLayerFromId(layers[hiddenChild].Id()), hiddenChild);
    // The SubD's own flag is on, but its parent layer is off.
    CRhinoObject* subd = objects[6];
    EXPECT_TRUE(subd->Attributes().IsVisible());
    EXPECT_FALSE(subd->IsVisible());

    // Deleting: refused for the current layer, a layer with objects or live children.
    EXPECT_FALSE(layers.DeleteLayer(0));
    EXPECT_FALSE(layers.DeleteLayer(hiddenChild));
    EXPECT_FALSE(layers.DeleteLayer(1));
    EXPECT_FALSE(layers.DeleteLayer(99));
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(subd)));
    EXPECT_TRUE(layers.DeleteLayer(hiddenChild));
    // A deleted layer keeps its slot and can still be read by index. Lookup by id skips it unless
    // the second argument is true.
    EXPECT_TRUE(layers[hiddenChild].IsDeleted());
    EXPECT_EQ(layers.FindLayerFromId(layers[hiddenChild].Id()), -1);
    EXPECT_EQ(layers.FindLayerFromId(layers[hiddenChild].Id(), true), hiddenChild);
    EXPECT_FALSE(layers.SetCurrentLayerIndex(hiddenChild));
    EXPECT_TRUE(layers.DeleteLayer(1));

    // Adding: duplicate ids and unknown parents are refused.
    ON_Layer again;
    again.SetId(layers[0].Id());
    EXPECT_EQ(layers.AddLayer(again), -1);
    ON_Layer orphan;
    orphan.SetParentLayerId(ON_CreateId());
    EXPECT_EQ(layers.AddLayer(orphan), -1);
    ON_Layer fresh;
    const int fi = layers.AddLayer(fresh);
    // The new layer gets 3 although 1 and 2 are deleted, because slots are not reused and existing
    // indexes must stay valid.
    EXPECT_EQ(fi, 3);
    EXPECT_TRUE(layers.SetCurrentLayerIndex(fi));
    CRhinoObject* p = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    EXPECT_EQ(p->Attributes().m_layer_index, fi);
    // A layer cannot be made its own ancestor.
    ON_Layer loop = layers[0];
    loop.SetParentLayerId(layers[fi].Id());
    ON_Layer child = layers[fi];
    child.SetParentLayerId(layers[0].Id());
    EXPECT_TRUE(layers.ModifyLayer(child, fi));
    EXPECT_FALSE(layers.ModifyLayer(loop, 0));
}

// Fixes the order, names and planes of the views, since callers can tell them apart by position:
// index 0 is the perspective view and the other three are parallel.
TEST(DocumentViews, FourStandardViewsInOrder)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    ASSERT_EQ(doc->GetViewList(views, true, true), 4);
    const char16_t* names[4] = {u"Perspective", u"Top", u"Front", u"Right"};
    // The construction plane normals: world z, z, y, x (up to sign).
    const ON_3dVector normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const CRhinoViewport& vp = views[i]->ActiveViewport();
        EXPECT_EQ(vp.Name(), ON_wString(names[i]));
        EXPECT_FALSE(views[i]->IsHidden());
        EXPECT_EQ(views[i]->GetDocument(), doc);
        EXPECT_TRUE(vp.VP().IsValid());
        EXPECT_TRUE(ON_UuidIsNotNil(vp.DisplayModeId()));
        EXPECT_EQ(vp.VP().IsPerspectiveProjection(), i == 0);
        const ON_Plane& plane = vp.ConstructionPlane().m_plane;
        // The product of two vectors is their dot product, so for unit vectors an absolute value
        // of 1 means parallel, whichever way the normal points.
        EXPECT_NEAR(std::fabs(plane.Normal() * normals[i]), 1.0, 1e-12) << i;
        EXPECT_NEAR(plane.Origin().DistanceTo(ON_3dPoint(0, 0, 0)), 0.0, 1e-12);
        // The parallel views look along their plane's normal.
        if (i > 0) {
            ON_3dVector dir = vp.VP().CameraDirection();
            // The camera direction need not have length 1, so it is scaled first; otherwise the
            // dot product would measure its length as well as its angle.
            dir.Unitize();
            EXPECT_NEAR(std::fabs(dir * plane.Normal()), 1.0, 1e-12) << i;
        }
        if (i > 0) {
            EXPECT_GT(views[i]->RuntimeSerialNumber(), views[i - 1]->RuntimeSerialNumber());
        }
    }
    EXPECT_EQ(doc->ActiveView(), views[0]);
    EXPECT_EQ(RhinoApp().ActiveView(), views[0]);
    EXPECT_TRUE(doc->SetActiveView(views[2]));
    EXPECT_EQ(RhinoApp().ActiveView(), views[2]);
    // A null view is refused and the earlier choice stays active, which the next line confirms.
    EXPECT_FALSE(doc->SetActiveView(nullptr));
    EXPECT_EQ(RhinoApp().ActiveView(), views[2]);
    zh::App::NewDocument();

    // No named construction planes: any index answers nothing.
    const CRhinoDocProperties& props = RhinoApp().ActiveDoc()->Properties();
    EXPECT_EQ(props.NamedConstructionPlaneCount(), 0);
    for (int index : {-1, 0, 1, 5}) EXPECT_EQ(props.NamedConstructionPlane(index), nullptr);
}

TEST(DocumentViews, ScreenToClientIsTheInverseOfClientToScreen)
{
    CRhinoView* view = zh::App::NewDocument()->ActiveView();
    POINT p{345, 210};
    // Going to client coordinates and back must restore the exact integers, so whatever offset one
    // call takes off, the other has to add.
    view->ScreenToClient(&p);
    view->ClientToScreen(&p);
    EXPECT_EQ(p.x, 345);
    EXPECT_EQ(p.y, 210);
    RECT client;
    view->GetClientRect(&client);
    int pl, pr, pb, pt;
    view->ActiveViewport().VP().GetScreenPort(&pl, &pr, &pb, &pt);
    EXPECT_EQ(pr - pl, client.right - client.left);
    // Screen y grows downward, so the height is bottom minus top in both rectangles.
    EXPECT_EQ(pb - pt, client.bottom - client.top);
    view->ScreenToClient(nullptr);  // ignored
}

// A world point projected to the screen by the camera's parameters alone, then
// the frustum line through that screen point: the line passes through the point.
TEST(DocumentViews, FrustumLinePassesThroughTheProjectedPoint)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    // The fixed seed gives the same sequence on each run, so a failing view and point number can
    // be reproduced.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < views.Count(); ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        ON_Xform worldToScreen;
        ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, worldToScreen));
        for (int k = 0; k < 50; ++k) {
            const ON_3dPoint p(20 * unit(rng), 20 * unit(rng), 20 * unit(rng));
            const viewport_projection::Screen s = viewport_projection::Project(vp, p);
            // The comparison makes sense only for points beyond the near plane. Points come from a
            // cube reaching 20 units either way along each axis, so the standard cameras must
            // stand far enough back for all of it.
            ASSERT_GT(s.depth, vp.FrustumNear());
            ON_Line line;
            ASSERT_TRUE(vp.GetFrustumLine(s.x, s.y, line));
            // The tolerance grows with the line, as rounding error does: a line of length 99 gives
            // a scale of 100 and a limit of 1e-7.
            const double scale = 1.0 + line.Length();
            EXPECT_LT(line.DistanceTo(p), 1e-9 * scale) << "view " << i << " point " << k;
            // From far to near: the end is the nearer one to the camera.
            EXPECT_LT(line.to.DistanceTo(vp.CameraLocation()), line.from.DistanceTo(vp.CameraLocation()));
            // The viewport's own transform agrees with the independent projection.
            const ON_3dPoint q = worldToScreen * p;
            EXPECT_NEAR(q.x, s.x, 1e-7);
            EXPECT_NEAR(q.y, s.y, 1e-7);
        }
        // The transforms are mutually inverse.
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b) {
                ON_Xform ab, ba;
                ASSERT_TRUE(vp.GetXform(static_cast<ON::coordinate_system>(a), static_cast<ON::coordinate_system>(b), ab));
                ASSERT_TRUE(vp.GetXform(static_cast<ON::coordinate_system>(b), static_cast<ON::coordinate_system>(a), ba));
                // Transforms act on a point from the left, so this product applies ba first and
                // then ab: from b to a and back to b.
                const ON_Xform id = ab * ba;
                EXPECT_TRUE(id.IsIdentity(1e-9)) << a << " " << b;
            }
        }
    }
}

TEST(DocumentViews, ViewportRefusesBadInput)
{
    ON_Viewport vp;
    ON_Line line;
    const double nan = std::nan("");
    EXPECT_FALSE(vp.GetFrustumLine(nan, 10, line));
    EXPECT_FALSE(vp.GetFrustumLine(10, INFINITY, line));
    // Left is 1 and right is -1, so the frustum has negative width.
    EXPECT_FALSE(vp.SetFrustum(1, -1, -1, 1, 1, 10));
    EXPECT_FALSE(vp.SetFrustum(-1, 1, -1, 1, 0, 10));  // perspective needs near > 0
    EXPECT_FALSE(vp.SetFrustum(-1, 1, -1, 1, nan, 10));
    EXPECT_FALSE(vp.SetCameraDirection(ON_3dVector(0, 0, 0)));
    EXPECT_FALSE(vp.SetCameraLocation(ON_3dPoint(nan, 0, 0)));
    // Left and right are both 0, so the port has no width to map onto.
    EXPECT_FALSE(vp.SetScreenPort(0, 0, 100, 0));
    // Direction parallel to up: the camera is invalid and nothing is computed.
    ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
    EXPECT_FALSE(vp.IsValid());
    EXPECT_FALSE(vp.GetFrustumLine(10, 10, line));
    ON_Xform x;
    EXPECT_FALSE(vp.GetXform(ON::world_cs, ON::screen_cs, x));
    CRhinoViewport holder;
    EXPECT_FALSE(holder.SetVP(vp));
}

TEST(DocumentViews, LensLengthAndScale)
{
    ON_Viewport vp;
    // The arguments run left, right, bottom, top, which makes a port 800 wide and 600 high with y
    // growing downward.
    ASSERT_TRUE(vp.SetScreenPort(0, 800, 600, 0));
    ASSERT_TRUE(vp.SetCamera35mmLensLength(50.0));
    double lens = 0.0;
    ASSERT_TRUE(vp.GetCamera35mmLensLength(&lens));
    EXPECT_NEAR(lens, 50.0, 1e-12);
    // Pixels per unit against two projected points a unit apart sideways.
    const ON_3dPoint p(0, 0, 0);
    double scale = 0.0;
    ASSERT_TRUE(vp.GetWorldToScreenScale(p, &scale));
    const viewport_projection::Screen a = viewport_projection::Project(vp, p);
    // CameraX is a unit vector across the view, so the second point has the same depth as the
    // first and the distance between the two projections is the number of pixels per unit at that
    // depth.
    const viewport_projection::Screen b = viewport_projection::Project(vp, p + vp.CameraX());
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), scale, 1e-9 * scale);
    // Behind the camera there is no scale.
    EXPECT_FALSE(vp.GetWorldToScreenScale(vp.CameraLocation() - vp.CameraDirection(), &scale));
}

TEST(Extrusion, BrepFormIsTheSweptWall)
{
    // An open L in the plane z = 1, with its corner at (2, 0, 1). Being open it encloses no area,
    // so the result is a wall without caps.
    ON_PolyCurve profile;
    profile.Append(new ON_LineCurve(ON_3dPoint(0, 0, 1), ON_3dPoint(2, 0, 1)));
    profile.Append(new ON_LineCurve(ON_3dPoint(2, 0, 1), ON_3dPoint(2, 3, 1)));
    std::unique_ptr<ON_Extrusion> extrusion(ON_Extrusion::Create(profile, 4.0, false));
    ASSERT_TRUE(extrusion);
    EXPECT_EQ(extrusion->ObjectType(), ON::extrusion_object);
    ON_3dVector path = extrusion->PathVector();
    EXPECT_NEAR(path.Length(), 4.0, 1e-12);
    // The path must be perpendicular to the profile's plane, but either sign is accepted, so later
    // steps use the path itself and not the z axis.
    EXPECT_NEAR(std::fabs(path.z), 4.0, 1e-12);
    std::unique_ptr<ON_Brep> brep(extrusion->BrepForm());
    ASSERT_TRUE(brep);
    ASSERT_TRUE(brep->IsValid());
    // One face covers both segments of the profile; the sampling below relies on that, as it looks
    // at face 0 alone.
    ASSERT_EQ(brep->m_F.Count(), 1);
    const ON_Surface* srf = brep->m_F[0].SurfaceOf();
    ASSERT_TRUE(srf);
    // Every surface point lies on the profile moved along the path by 0..4.
    path.Unitize();
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const ON_Interval du = srf->Domain(0), dv = srf->Domain(1);
            const ON_3dPoint q = srf->PointAt(du.ParameterAt(i / 8.0), dv.ParameterAt(j / 8.0));
            // Height above the profile's plane, measured along the unit path. Any point of that
            // plane can serve as the start, because the path is perpendicular to it. With the path
            // upward, q = (2, 1, 3) gives h = 2 and the foot (2, 1, 1), which lies on the second
            // segment.
            const double h = (q - ON_3dPoint(0, 0, 1)) * path;
            EXPECT_GE(h, -1e-9);
            EXPECT_LE(h, 4.0 + 1e-9);
            const ON_3dPoint foot = q - path * h;
            double t = 0.0;
            ASSERT_TRUE(profile.GetClosestPoint(foot, &t));
            EXPECT_LT(profile.PointAt(t).DistanceTo(foot), 1e-9);
        }
    }
    // Refusals: a line (no plane), a capped request, a zero or non-finite height.
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    EXPECT_EQ(ON_Extrusion::Create(line, 1.0, false), nullptr);
    EXPECT_EQ(ON_Extrusion::Create(profile, 1.0, true), nullptr);
    EXPECT_EQ(ON_Extrusion::Create(profile, 0.0, false), nullptr);
    EXPECT_EQ(ON_Extrusion::Create(profile, std::nan(""), false), nullptr);
    ON_Extrusion empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.BrepForm(), nullptr);
}

TEST(App, PrintIsCapturedPerCall)
{
    // The captured texts are kept by the App across calls, so they are cleared before entries are
    // counted.
    zh::App::ClearPrintedTexts();
    RhinoApp().Print("%d items, %.2f mm\n", 3, 1.5);
    const char16_t buffer[] = {u'a', u'b', u'c', u'd', u'e'};  // no terminator needed within the length
    // The two numbers supply the width and the precision. The precision stops reading after three
    // of the five characters, which is what makes the unterminated buffer usable.
    RhinoApp().Print(u"%*.*s\n", 3, 3, buffer);
    RhinoApp().Print(u"[%-5s|%5s|%c|%i|%%]", u"ab", u"cd", u'x', -7);
    // The narrow text is read as UTF-8, so each two-byte pair becomes one character. The literal
    // is split before the e because a hex escape would otherwise take that letter as another
    // digit.
    RhinoApp().Print("%s", "Gr\xC3\xBC\xC3\x9F" "e");
    const auto& texts = zh::App::PrintedTexts();
    // Each call makes one entry, with its newline kept in the text and no merging of calls that
    // lack one.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], u"3 items, 1.50 mm\n");
    EXPECT_EQ(texts[1], u"abc\n");
    EXPECT_EQ(texts[2], u"[ab   |   cd|x|-7|%]");
    EXPECT_EQ(texts[3], u"Gr\u00FC\u00DFe");
}

TEST(App, PrintedNumbersIgnoreTheProcessLocale)
{
    // Copied into a string because the next setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    zh::App::ClearPrintedTexts();
    // This locale writes a decimal comma, so formatting that followed it would give 1,50 here.
    RhinoApp().Print("%.2f", 1.5);
    RhinoApp().Print(u"%g", 0.25);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // pass the German locale on to later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    const auto& texts = zh::App::PrintedTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"1.50");
    EXPECT_EQ(texts[1], u"0.25");
}

TEST(App, BarsAndNavigationCursors)
{
    zh::App::NewDocument();
    zh::App::ClearBarCalls();
    EXPECT_FALSE(RhinoApp().RestoreControlBars(0));  // nothing hidden
    EXPECT_TRUE(RhinoApp().HideControlBars(-1, false, true));
    EXPECT_TRUE(RhinoApp().HideWindowBars(-1, true));
    EXPECT_TRUE(RhinoApp().RestoreWindowBars(0));
    EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
    // Calls are recorded in order whether or not they succeed, so the refused first restore is
    // listed too. Flags appear as 0 or 1: HideControlBars(-1, false, true) becomes
    // "HideControlBars -1 0 1".
    const std::vector<std::string> expected = {"RestoreControlBars 0", "HideControlBars -1 0 1", "HideWindowBars -1 1",
                                               "RestoreWindowBars 0", "RestoreControlBars 0"};
    EXPECT_EQ(zh::App::BarCalls(), expected);

    // Valid cursor numbers are 1 to 3, each with a handle of its own; 0 and 4 test the two ends
    // just outside that range.
    HCURSOR c1 = RhinoApp().NavigationCursor(1), c2 = RhinoApp().NavigationCursor(2),
            c3 = RhinoApp().NavigationCursor(3);
    EXPECT_TRUE(c1 && c2 && c3);
    EXPECT_TRUE(c1 != c2 && c2 != c3 && c1 != c3);
    EXPECT_EQ(RhinoApp().NavigationCursor(0), nullptr);
    EXPECT_EQ(RhinoApp().NavigationCursor(4), nullptr);
    EXPECT_NE(RhinoApp().MainWnd(), nullptr);
}

}  // namespace
