#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "zorhost/views/FrameBatches.h"
#include "zorhost/views/RasterReplay.h"

#include <QImage>
#include <QPainter>
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

using zorhost::DrawRange;

// A pipeline over a view of a fresh document, to record calls into.
struct Recorder {
    Recorder() : doc(*zh::App::NewDocument())
    {
        ON_SimpleArray<CRhinoView*> views;
        doc.GetViewList(views);
        view = views[1];  // Top
        pipeline = std::make_unique<CRhinoDisplayPipeline>(view->ActiveViewport());
    }
    zorhost::FrameBatches Build(const CDisplayPipelineAttributes& attrs = CDisplayPipelineAttributes(),
                                const std::vector<ON_PlaneEquation>& planes = {})
    {
        return zorhost::BuildFrameBatches(zh::DrawCalls(*pipeline), attrs, view->ActiveViewport().VP(), planes);
    }
    CRhinoDoc& doc;
    CRhinoView* view = nullptr;
    std::unique_ptr<CRhinoDisplayPipeline> pipeline;
};

ON_Polyline Zigzag(int points, double y)
{
    ON_Polyline pl;
    for (int i = 0; i < points; ++i) pl.Append(ON_3dPoint(i, y + (i % 2), 0.0));
    return pl;
}

TEST(FrameBatches, PolylinesOfOneStateShareOneRange)
{
    Recorder r;
    for (int i = 0; i < 1000; ++i) r.pipeline->DrawPolyline(Zigzag(33, i), ON_Color(10, 20, 30), 2);
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.ranges.size(), 1u);
    EXPECT_EQ(f.ranges[0].type, DrawRange::lines);
    EXPECT_EQ(f.ranges[0].size, 2);
    EXPECT_EQ(f.ranges[0].count, 1000 * 32 * 2);
    EXPECT_EQ(f.line_vertices.size(), 1000u * 32 * 2);
    // Colour travels with each vertex, so colour changes need no new range.
    EXPECT_EQ(f.line_vertices[0].r, 10);
    EXPECT_EQ(f.line_vertices[0].a, 255);
}

TEST(FrameBatches, StateChangesSplitRangesInDrawingOrder)
{
    Recorder r;
    r.pipeline->DrawLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_Color(0, 0, 0), 1);
    r.pipeline->DrawLine(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0), ON_Color(0, 0, 0), 3);
    r.pipeline->DrawLine(ON_3dPoint(0, 2, 0), ON_3dPoint(1, 2, 0), ON_Color(0, 0, 0), 3, 0x00FF00FFu);
    r.pipeline->DrawPoint(ON_3dPoint(5, 5, 5), 4, 0);
    r.pipeline->SetDepthMode(7);
    r.pipeline->DrawLine(ON_3dPoint(0, 3, 0), ON_3dPoint(1, 3, 0), ON_Color(0, 0, 0), 3, 0x00FF00FFu);
    r.pipeline->Draw2dLine(ON_2dPoint(1, 2), ON_2dPoint(30, 40), ON_Color(255, 0, 0));
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.ranges.size(), 6u);
    EXPECT_EQ(f.ranges[0].size, 1);
    EXPECT_EQ(f.ranges[1].size, 3);
    EXPECT_EQ(f.ranges[2].pattern, 0x00FF00FFu);
    EXPECT_EQ(f.ranges[3].type, DrawRange::points);
    EXPECT_EQ(f.ranges[3].size, 4);
    EXPECT_EQ(f.ranges[4].depth_mode, 7);
    EXPECT_TRUE(f.ranges[5].screen);
    EXPECT_FLOAT_EQ(f.line_vertices[static_cast<size_t>(f.ranges[5].first) + 1].x, 30.0f);
    // The line segments keep their drawing order in the shared array.
    EXPECT_FLOAT_EQ(f.line_vertices[static_cast<size_t>(f.ranges[4].first)].y, 3.0f);
}

TEST(FrameBatches, ModelTransformMovesWhatIsDrawnUnderIt)
{
    Recorder r;
    ON_Xform shift = ON_Xform::IdentityTransformation;
    shift[0][3] = 10.0;
    shift[2][3] = -4.0;
    r.pipeline->PushModelTransform(shift);
    r.pipeline->DrawPoint(ON_3dPoint(1, 2, 3));
    r.pipeline->PopModelTransform();
    r.pipeline->DrawPoint(ON_3dPoint(1, 2, 3));
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.point_vertices.size(), 2u);
    EXPECT_FLOAT_EQ(f.point_vertices[0].x, 11.0f);
    EXPECT_FLOAT_EQ(f.point_vertices[0].z, -1.0f);
    EXPECT_FLOAT_EQ(f.point_vertices[1].x, 1.0f);
}

// What is drawn under a pushed projection (the view compass's parallel copy
// of a perspective view) shows where that projection puts it: each vertex,
// taken to clip space by the view's own projection, lands on the clip point
// of the pushed one; after the pop the view's projection holds again.
TEST(FrameBatches, APushedProjectionPlacesWhatIsDrawnUnderItInClipSpace)
{
    Recorder r;
    ON_SimpleArray<CRhinoView*> views;
    r.doc.GetViewList(views);
    CRhinoView* perspective = nullptr;
    for (int i = 0; i < views.Count(); ++i) {
        if (views[i]->ActiveViewport().VP().IsPerspectiveProjection()) perspective = views[i];
    }
    ASSERT_NE(perspective, nullptr);
    r.view = perspective;
    r.pipeline = std::make_unique<CRhinoDisplayPipeline>(perspective->ActiveViewport());
    const ON_Viewport& vp = perspective->ActiveViewport().VP();
    ON_Viewport parallel = vp;
    ASSERT_TRUE(parallel.SetProjection(ON::parallel_view));
    ON_Xform pushed, own;
    ASSERT_TRUE(parallel.GetXform(ON::world_cs, ON::clip_cs, pushed));
    ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::clip_cs, own));
    ON_Xform placement = ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 2.0);
    placement[0][3] = 3.0;
    // A point in the middle of the view's depth.
    ON_3dVector direction = vp.CameraDirection();
    direction.Unitize();
    const ON_3dPoint target = vp.CameraLocation() + direction * (0.5 * (vp.FrustumNear() + vp.FrustumFar()));
    const ON_3dPoint a = target + ON_3dVector(1, 2, 0), b = target + ON_3dVector(-2, 1, 1);
    r.pipeline->PushProjection(pushed);
    r.pipeline->PushModelTransform(placement);
    r.pipeline->DrawLine(a, b, ON_Color(0, 0, 0), 1);
    r.pipeline->PopModelTransform();
    r.pipeline->PopProjection();
    r.pipeline->DrawPoint(a);
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.line_vertices.size(), 2u);
    ASSERT_EQ(f.point_vertices.size(), 1u);
    const auto clipOf = [&](const zorhost::ColorVertex& v) { return own * ON_3dPoint(v.x, v.y, v.z); };
    for (int k = 0; k < 2; ++k) {
        const ON_3dPoint want = pushed * (placement * (k == 0 ? a : b));
        const ON_3dPoint got = clipOf(f.line_vertices[static_cast<size_t>(k)]);
        EXPECT_NEAR(got.x, want.x, 1e-4) << k;
        EXPECT_NEAR(got.y, want.y, 1e-4) << k;
        EXPECT_NEAR(got.z, want.z, 1e-4) << k;
    }
    EXPECT_NEAR(f.point_vertices[0].x, a.x, 1e-4);
    EXPECT_NEAR(f.point_vertices[0].y, a.y, 1e-4);
}

TEST(FrameBatches, NothingForAnEmptyPatternOrPointsThatAreNotFinite)
{
    Recorder r;
    r.pipeline->DrawLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_Color(0, 0, 0), 1, 0u);
    r.pipeline->DrawLine(ON_3dPoint(0, 0, 0), ON_3dPoint(NAN, 0, 0));
    r.pipeline->DrawPoint(ON_3dPoint(INFINITY, 0, 0));
    const zorhost::FrameBatches f = r.Build();
    EXPECT_TRUE(f.ranges.empty());
    EXPECT_TRUE(f.line_vertices.empty());
    EXPECT_TRUE(f.point_vertices.empty());
}

TEST(FrameBatches, ClippingFollowsTheRecordedSwitchWhenPlanesExist)
{
    Recorder r;
    r.pipeline->DrawPoint(ON_3dPoint(0, 0, 0));
    r.pipeline->EnableClippingPlanes(false);
    r.pipeline->DrawPoint(ON_3dPoint(0, 0, 0));
    const std::vector<ON_PlaneEquation> planes{ON_PlaneEquation(1, 0, 0, -5)};
    const zorhost::FrameBatches with = r.Build(CDisplayPipelineAttributes(), planes);
    ASSERT_EQ(with.ranges.size(), 2u);
    EXPECT_TRUE(with.ranges[0].clipping);
    EXPECT_FALSE(with.ranges[1].clipping);
    // Without planes clipping is never on: there is nothing to cut.
    const zorhost::FrameBatches without = r.Build();
    ASSERT_EQ(without.ranges.size(), 1u);
    EXPECT_FALSE(without.ranges[0].clipping);
}

TEST(FrameBatches, MeshesBecomeTrianglesWithTheirFacesNormals)
{
    Recorder r;
    // A quad tilted about the x axis and a triangle; one face index out of range.
    ON_Mesh mesh;
    const double a = 0.3;
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(2, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(2, std::cos(a), std::sin(a)));
    mesh.SetVertex(3, ON_3dPoint(0, std::cos(a), std::sin(a)));
    mesh.SetQuad(0, 0, 1, 2, 3);
    r.pipeline->DrawShadedMesh(mesh);
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.ranges.size(), 1u);
    EXPECT_TRUE(f.ranges[0].lit);
    ASSERT_EQ(f.ranges[0].count, 6);
    ASSERT_EQ(f.mesh_vertices.size(), 6u);
    // The plane's normal, worked out by hand: (0, -sin a, cos a).
    for (const zorhost::MeshVertex& v : f.mesh_vertices) {
        EXPECT_NEAR(v.nx, 0.0, 1e-6);
        EXPECT_NEAR(v.ny, -std::sin(a), 1e-6);
        EXPECT_NEAR(v.nz, std::cos(a), 1e-6);
    }
    ASSERT_EQ(f.materials.size(), 1u);
    // Drawn without a material: the pipeline's attributes give it.
    EXPECT_EQ(f.materials[0], *r.pipeline->DisplayAttrs()->m_pMaterial);
}

// A sphere of latitude-longitude quads (triangles at the poles) about the
// centre, with every texture coordinate (0, 0), as the rendering analysis
// maps it.
ON_Mesh FrameBatchesSphere(const ON_3dPoint& centre, double radius, int around, int along)
{
    ON_Mesh mesh;
    int index = 0;
    for (int j = 0; j <= along; ++j) {
        const double v = ON_PI * (static_cast<double>(j) / along - 0.5);
        for (int i = 0; i < around; ++i) {
            const double u = 2.0 * ON_PI * i / around;
            mesh.SetVertex(index++, centre + ON_3dVector(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u),
                                                         std::sin(v)) * radius);
        }
    }
    int face = 0;
    for (int j = 0; j < along; ++j) {
        for (int i = 0; i < around; ++i) {
            const int a = j * around + i, b = j * around + (i + 1) % around;
            mesh.SetQuad(face++, a, b, b + around, a + around);
        }
    }
    mesh.m_T.SetCount(mesh.m_V.Count());
    for (int i = 0; i < mesh.m_T.Count(); ++i) mesh.m_T[i] = ON_2fPoint(0.0f, 0.0f);
    return mesh;
}

// A texture marked as an environment map is drawn by the view-space normal:
// every vertex takes 0.5 + 0.5 (n . camera x, n . camera y), with n the
// sphere's own normal (p - c) / r, turned to the viewer where the sphere
// shows its inside. Without the mark the mesh keeps its coordinates.
TEST(FrameBatches, AnEnvironmentMapIsDrawnByTheNormalsInTheView)
{
    for (const bool environment : {true, false}) {
        SCOPED_TRACE(environment ? "environment map" : "plain texture");
        Recorder r;
        const ON_3dPoint centre(3.0, -2.0, 1.5);
        const double radius = 7.0;
        const ON_Mesh sphere = FrameBatchesSphere(centre, radius, 96, 48);
        CDisplayPipelineMaterial material;
        material.m_FrontMaterial.m_bHasTexture = true;
        material.m_FrontMaterial.m_bEnvironmentMap = environment;
        const CRhinoDib texture;
        r.pipeline->DrawShadedMesh(sphere, &material, &texture);
        const zorhost::FrameBatches f = r.Build();
        ASSERT_EQ(f.ranges.size(), 1u);
        EXPECT_EQ(f.ranges[0].texture, &texture);
        ON_3dPoint cam;
        ON_3dVector cx, cy, cz;
        ASSERT_TRUE(r.view->ActiveViewport().VP().GetCameraFrame(cam, cx, cy, cz));
        ASSERT_FALSE(r.view->ActiveViewport().VP().IsPerspectiveProjection());
        // The drawn normals are the faces' area-weighted means: next to a
        // pole (where the rows meet in one point) they lean by up to half a
        // latitude step.
        const double step = ON_PI / 48.0;
        double worst = 0.0;
        int outside = 0, inside = 0;
        for (size_t t = 0; t + 3 <= f.mesh_vertices.size(); t += 3) {
            const zorhost::MeshVertex* corner = &f.mesh_vertices[t];
            const auto at = [corner](int k) { return ON_3dPoint(corner[k].x, corner[k].y, corner[k].z); };
            // A triangle of no area (at the poles) draws no pixel.
            if (!(ON_CrossProduct(at(1) - at(0), at(2) - at(0)).Length() > 1e-9)) continue;
            for (int k = 0; k < 3; ++k) {
                const zorhost::MeshVertex& v = corner[k];
                if (!environment) {
                    worst = std::max(worst, static_cast<double>(std::max(std::fabs(v.u), std::fabs(v.v))));
                    continue;
                }
                ON_3dVector n = at(k) - centre;
                n.Unitize();
                // Near the silhouette a triangle may show either side.
                const double towards = n * cz;
                if (std::fabs(towards) < 0.2) continue;
                const ON_3dVector seen = towards > 0.0 ? n : -n;
                (towards > 0.0 ? outside : inside) += 1;
                const double d = std::max(std::fabs(v.u - (0.5 + 0.5 * (seen * cx))),
                                          std::fabs(v.v - (0.5 + 0.5 * (seen * cy))));
                worst = std::max(worst, d);
            }
        }
        if (environment) {
            EXPECT_GT(outside, 0);
            EXPECT_GT(inside, 0);
            EXPECT_LT(worst, 0.5 * std::sin(step / 2.0) + 1e-4);
        } else {
            EXPECT_EQ(worst, 0.0);
        }
    }
}

TEST(FrameBatches, FilledPolygonsAreUnlitFansAndOpenOnesOutlines)
{
    Recorder r;
    const ON_3dPoint square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    r.pipeline->DrawPolygon(square, 4, ON_Color(255, 0, 0), true);
    r.pipeline->DrawPolygon(square, 4, ON_Color(0, 255, 0), false);
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.ranges.size(), 2u);
    EXPECT_EQ(f.ranges[0].type, DrawRange::triangles);
    EXPECT_FALSE(f.ranges[0].lit);
    EXPECT_EQ(f.ranges[0].count, 6);
    EXPECT_EQ(f.mesh_vertices[0].r, 255);
    EXPECT_EQ(f.ranges[1].type, DrawRange::lines);
    EXPECT_EQ(f.ranges[1].count, 8);  // four closing segments
}

TEST(FrameBatches, TextsKeepTheirPlaceAndMapArialToItsMetricTwin)
{
    Recorder r;
    r.pipeline->DrawString(ON_wString(u"Größe"), ON_Color(1, 2, 3), ON_3dPoint(4, 5, 6), true, 15);
    r.pipeline->Draw2dText(ON_wString(u"2d"), ON_Color(0, 0, 0), ON_2dPoint(7, 8), false, 12, u"DejaVu Sans");
    r.pipeline->DrawDot(ON_3dPoint(1, 1, 1), ON_wString(u"A"), ON_Color(0, 0, 255), ON_Color(255, 255, 255));
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.texts.size(), 3u);
    EXPECT_EQ(f.texts[0].text, QString::fromUtf8("Größe"));
    EXPECT_EQ(f.texts[0].family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.texts[0].height, 15);
    EXPECT_TRUE(f.texts[0].middle);
    EXPECT_FALSE(f.texts[0].screen);
    EXPECT_DOUBLE_EQ(f.texts[0].at.z, 6.0);
    EXPECT_EQ(f.texts[1].family, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(f.texts[1].screen);
    EXPECT_TRUE(f.texts[2].dot);
    EXPECT_EQ(f.texts[2].dot_color, ON_Color(0, 0, 255));
    EXPECT_EQ(f.texts[2].color, ON_Color(255, 255, 255));
}

TEST(FrameBatches, ABackedTextCoversTheLinesBeneathItWithItsBox)
{
    // A label on a black backing over a white line through its middle, on
    // the mid-grey background: inside the text's painted box no pixel shows
    // the line or the background, and the box's colour is there; the line
    // still shows beside the box.
    Recorder r;
    r.pipeline->Draw2dLine(ON_2dPoint(0, 40), ON_2dPoint(160, 40), ON_Color(255, 255, 255), 3.0f);
    zh::Draw2dTextOnBacking(*r.pipeline, ON_wString(u"0.020 mm"), ON_Color(255, 255, 0), ON_Color(0, 0, 0),
                            ON_2dPoint(80, 40), true, 16, u"Arial");
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_TRUE(f.texts[0].backed);
    EXPECT_FALSE(f.texts[0].dot);
    EXPECT_EQ(f.texts[0].dot_color, ON_Color(0, 0, 0));
    QImage image(160, 80, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        zorhost::PaintFrameRaster(painter, f, r.view->ActiveViewport().VP(), 160, 80);
    }
    zh::ScreenRect box;
    ASSERT_TRUE(zorhost::PaintedTextRect(f.texts[0], r.view->ActiveViewport().VP(), 160, 80, box));
    const QColor background = image.pixelColor(2, 2);
    int black = 0;
    for (int y = static_cast<int>(std::ceil(box.top)); y < static_cast<int>(box.bottom); ++y) {
        for (int x = static_cast<int>(std::ceil(box.left)); x < static_cast<int>(box.right); ++x) {
            const QColor c = image.pixelColor(x, y);
            EXPECT_NE(c, QColor(255, 255, 255)) << x << "," << y;
            EXPECT_NE(c, background) << x << "," << y;
            black += c == QColor(0, 0, 0);
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_EQ(image.pixelColor(static_cast<int>(box.left) - 6, 40), QColor(255, 255, 255));
}

TEST(FrameBatches, BackgroundAndLightsComeFromTheAttributes)
{
    Recorder r;
    CDisplayPipelineAttributes attrs;
    attrs.m_SolidColor = ON_Color(12, 34, 56);
    attrs.RemoveAllLights();
    for (int i = 0; i < 8; ++i) {
        ON_Light l;
        l.SetStyle(ON_Light::world_directional_light);
        l.SetDirection(ON_3dVector(0, 0, -2));
        l.Enable(i != 3);
        attrs.AddLight(l);
    }
    const zorhost::FrameBatches f = r.Build(attrs);
    EXPECT_EQ(f.background, ON_Color(12, 34, 56));
    ASSERT_EQ(f.lights.size(), 7u);  // the disabled one is left out
    EXPECT_DOUBLE_EQ(f.lights[0].z, -1.0);  // unit direction of travel
    attrs.m_nLightingScheme = CDisplayPipelineAttributes::lighting_none;
    EXPECT_FALSE(r.Build(attrs).lighting);
}

// Lambert's law for a white light: the lit colour is the diffuse colour
// times the cosine between the normal and the way to the light.
TEST(ShadeColor, FollowsTheCosineOfTheLight)
{
    Recorder r;
    CDisplayPipelineAttributes attrs;
    attrs.RemoveAllLights();
    ON_Light l;
    l.SetStyle(ON_Light::world_directional_light);
    l.SetDirection(ON_3dVector(0, 0, -1));  // travelling down
    attrs.AddLight(l);
    const zorhost::FrameBatches f = r.Build(attrs);
    CDisplayPipelineMaterial m;
    m.m_FrontMaterial.m_diffuse = ON_Color(200, 100, 50);
    m.m_FrontMaterial.m_shine = 0.0;
    m.m_BackMaterial.m_diffuse = ON_Color(0, 255, 0);
    const ON_3dVector eye(0, 0, 1);
    struct Case {
        double angle;  // between the normal and +z
    } cases[] = {{0.0}, {0.5}, {1.0}, {1.4}};
    for (const Case& c : cases) {
        const ON_3dVector n(std::sin(c.angle), 0.0, std::cos(c.angle));
        const ON_Color got = zorhost::ShadeColor(f, m, false, n, eye, ON_3dPoint(0, 0, 0));
        EXPECT_NEAR(got.Red(), 200 * std::cos(c.angle), 1.0) << c.angle;
        EXPECT_NEAR(got.Green(), 100 * std::cos(c.angle), 1.0) << c.angle;
        EXPECT_NEAR(got.Blue(), 50 * std::cos(c.angle), 1.0) << c.angle;
    }
    // Facing away from the light: dark; the back side uses the back material.
    EXPECT_EQ(zorhost::ShadeColor(f, m, false, ON_3dVector(0, 0, -1), eye, ON_3dPoint(0, 0, 0)), ON_Color(0, 0, 0));
    EXPECT_EQ(zorhost::ShadeColor(f, m, true, ON_3dVector(0, 0, 1), eye, ON_3dPoint(0, 0, 0)), ON_Color(0, 255, 0));
    // Transparency becomes the colour's alpha (0 opaque).
    m.m_FrontMaterial.m_transparency = 0.5;
    EXPECT_NEAR(zorhost::ShadeColor(f, m, false, ON_3dVector(0, 0, 1), eye, ON_3dPoint(0, 0, 0)).Alpha(), 128, 1);
}

TEST(ShadeColor, HeadlightOfTheStandardModesLightsWhatFacesTheCamera)
{
    Recorder r;
    CDisplayPipelineAttributes attrs;
    ASSERT_TRUE(CRhinoDisplayAttrsMgr::CopyStandardAttributes(zh::DisplayModes::Shaded(), attrs));
    const zorhost::FrameBatches f = r.Build(attrs);  // the Top view: the camera looks down
    CDisplayPipelineMaterial m;
    m.m_FrontMaterial.m_diffuse = ON_Color(200, 200, 200);
    const ON_Color up = zorhost::ShadeColor(f, m, false, ON_3dVector(0, 0, 1), ON_3dVector(0, 0, 1), ON_3dPoint());
    EXPECT_EQ(up.Red(), 200);
    const ON_Color down = zorhost::ShadeColor(f, m, false, ON_3dVector(0, 0, -1), ON_3dVector(0, 0, 1), ON_3dPoint());
    EXPECT_EQ(down.Red(), 0);
}

TEST(PatternDashes, RunsOfBitsBecomeDashes)
{
    struct Case {
        unsigned int pattern;
        std::vector<int> dashes;
    } cases[] = {
        {0xFFFFFFFFu, {}},
        {0u, {}},
        {0x0000FFFFu, {16, 16}},
        {0xFFFF0000u, {16, 16}},
        {0x0F0F0F0Fu, {4, 4, 4, 4, 4, 4, 4, 4}},
        {0x00000001u, {1, 31}},
        {0x80000001u, {2, 30}},  // the run wraps around the word
        {0x00000033u, {2, 2, 2, 26}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorhost::PatternDashes(c.pattern), c.dashes) << std::hex << c.pattern;
    }
}

}  // namespace

namespace {

// A bitmap recorded at a screen pixel (the view compass's projection icon)
// is kept in drawing order with the texts and painted unscaled with its
// top-left corner there: its opaque pixels as they are, its clear ones
// leaving the background.
TEST(FrameBatches, AScreenBitmapIsPaintedUnscaledAtItsCorner)
{
    Recorder r;
    CRhinoDib icon;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool clear = x == 5;
            rgba.insert(rgba.end(), {200, 10, 20, static_cast<std::uint8_t>(clear ? 0 : 255)});
        }
    }
    ASSERT_TRUE(icon.CreateFromPixels(6, 4, rgba));
    r.pipeline->Draw2dText(ON_wString(u"before"), ON_Color(0, 0, 0), ON_2dPoint(1, 1), false, 12, u"DejaVu Sans");
    r.pipeline->DrawBitmap(icon, 10, 20);
    const zorhost::FrameBatches f = r.Build();
    ASSERT_EQ(f.texts.size(), 2u);
    EXPECT_EQ(f.texts[1].bitmap, &icon);
    EXPECT_TRUE(f.texts[1].screen);

    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(QColor(160, 160, 160));
    zorhost::FrameBatches only;
    only.texts.push_back(f.texts[1]);
    {
        QPainter painter(&image);
        zorhost::PaintFrameTexts(painter, only, r.view->ActiveViewport().VP(), 40, 40);
    }
    for (int y = 18; y <= 25; ++y) {
        for (int x = 8; x <= 17; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 20 && y < 24;
            EXPECT_EQ(image.pixelColor(x, y), inside ? QColor(200, 10, 20) : QColor(160, 160, 160)) << x << "," << y;
        }
    }
}

}  // namespace

namespace {

// A model of many short curves and a few patches, recorded as a view draws
// it (the Top view, shaded): the calls of document objects, which a grouped
// build gathers into blocks.
struct ObjectsFrame {
    ObjectsFrame()
    {
        doc = zh::App::NewDocument();
        for (int k = 0; k < 1500; ++k) {
            const double x = (k % 40) * 1.2, y = (k / 40) * 1.2;
            curves.push_back(
                doc->AddCurveObject(ON_LineCurve(ON_3dPoint(x, y, 0.0), ON_3dPoint(x + 1.0, y + 0.4, 0.2))));
        }
        for (int k = 0; k < 3; ++k) {
            ON_NurbsSurface srf(3, false, 2, 2, 2, 2);
            srf.MakeClampedUniformKnotVector(0);
            srf.MakeClampedUniformKnotVector(1);
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) srf.SetCV(i, j, ON_3dPoint(60.0 + 5.0 * k + 4.0 * i, 4.0 * j, 0.5 * k));
            ON_Brep brep;
            brep.NewFace(srf);
            doc->AddBrepObject(brep);
        }
        view = zorhost_test::ViewOf(*doc, 1);
        view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    }
    std::vector<zh::DrawCall> Calls() const
    {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        std::vector<zh::DrawCall> calls;
        zh::TakeDrawCalls(pipeline, calls);
        return calls;
    }
    zorhost::FrameBatches Build(const std::function<bool(std::uint64_t)>& kept) const
    {
        zorhost::FrameBatches f;
        zorhost::BuildFrameBatches(Calls(), Attrs(), view->ActiveViewport().VP(), {}, f, kept);
        return f;
    }
    zorhost::FrameBatches Flat() const
    {
        return zorhost::BuildFrameBatches(Calls(), Attrs(), view->ActiveViewport().VP(), {});
    }
    CDisplayPipelineAttributes Attrs() const
    {
        const DisplayAttrsMgrListDesc* mode =
            CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(view->ActiveViewport().DisplayModeId());
        return mode ? *mode->m_pAttrs : CDisplayPipelineAttributes();
    }
    CRhinoDoc* doc = nullptr;
    CRhinoView* view = nullptr;
    std::vector<CRhinoObject*> curves;
};

std::vector<std::uint64_t> Keys(const zorhost::FrameBatches& f)
{
    std::vector<std::uint64_t> keys;
    for (const zorhost::ObjectBlock& b : f.blocks) keys.push_back(b.key);
    return keys;
}

template <class V>
std::vector<std::vector<float>> Sorted(const std::vector<V>& a, const std::vector<V>& b = {})
{
    std::vector<std::vector<float>> out;
    for (const std::vector<V>* v : {&a, &b})
        for (const V& x : *v) out.push_back({x.x, x.y, x.z, float(x.r), float(x.g), float(x.b), float(x.a)});
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FrameBatchesGrouped, BlocksHoldWhatTheFlatFrameDraws)
{
    ObjectsFrame m;
    const zorhost::FrameBatches flat = m.Flat();
    const zorhost::FrameBatches grouped = m.Build([](std::uint64_t) { return false; });
    ASSERT_GT(grouped.blocks.size(), 4u);
    // The same vertices, the objects' in the blocks' arrays.
    EXPECT_EQ(Sorted(grouped.line_vertices, grouped.block_line_vertices), Sorted(flat.line_vertices));
    EXPECT_EQ(Sorted(grouped.mesh_vertices, grouped.block_mesh_vertices), Sorted(flat.mesh_vertices));
    EXPECT_FALSE(grouped.block_mesh_vertices.empty());
    // Each block's ranges cover its vertices exactly, the triangles first,
    // one range of each type (all lines here have one state).
    size_t ranges = 0;
    for (const zorhost::ObjectBlock& b : grouped.blocks) {
        ASSERT_TRUE(b.built);
        int lines = 0, tris = 0;
        bool seen_lines = false;
        for (const DrawRange& r : b.ranges) {
            if (r.type == DrawRange::lines) {
                lines += r.count;
                seen_lines = true;
            }
            if (r.type == DrawRange::triangles) {
                tris += r.count;
                EXPECT_FALSE(seen_lines);
            }
        }
        EXPECT_EQ(lines, b.line_count);
        EXPECT_EQ(tris, b.mesh_count);
        ranges += b.ranges.size();
    }
    EXPECT_LE(ranges, 2 * grouped.blocks.size());
}

TEST(FrameBatchesGrouped, KeptBlocksGetNoVerticesAndAnEditChangesItsBlockAlone)
{
    ObjectsFrame m;
    const std::vector<std::uint64_t> first = Keys(m.Build([](std::uint64_t) { return false; }));
    EXPECT_EQ(Keys(m.Build([](std::uint64_t) { return false; })), first) << "the same model, other keys";
    const auto held = [&first](std::uint64_t k) { return std::find(first.begin(), first.end(), k) != first.end(); };
    const zorhost::FrameBatches kept = m.Build(held);
    EXPECT_TRUE(kept.block_line_vertices.empty());
    EXPECT_TRUE(kept.block_mesh_vertices.empty());
    for (const zorhost::ObjectBlock& b : kept.blocks) EXPECT_FALSE(b.built);
    EXPECT_EQ(kept.line_vertices.size(), m.Build([](std::uint64_t) { return false; }).line_vertices.size());

    // One curve moved: its block has a new key, the others keep theirs.
    ON_LineCurve moved(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(3.0, 3.0, 3.0));
    ASSERT_NE(m.doc->ReplaceObject(CRhinoObjRef(m.curves[800]), moved), nullptr);
    const zorhost::FrameBatches after = m.Build(held);
    int rebuilt = 0;
    for (const zorhost::ObjectBlock& b : after.blocks) rebuilt += b.built ? 1 : 0;
    EXPECT_GE(rebuilt, 1);
    EXPECT_LE(rebuilt, 2);
    EXPECT_GT(after.blocks.size(), 4u);
}

}  // namespace

namespace {

// The calls of a frame drawn with the memo: those of the objects it holds
// are left out.
std::vector<zh::DrawCall> CallsWith(const ObjectsFrame& m, const zh::ObjectSpanMemo& memo)
{
    CRhinoDisplayPipeline pipeline(m.view->ActiveViewport());
    zh::SetPipelineObjectMemo(pipeline, &memo);
    zh::DrawViewFrame(*m.view, pipeline);
    std::vector<zh::DrawCall> calls;
    zh::TakeDrawCalls(pipeline, calls);
    return calls;
}

// The objects drawn in full (not left out) in a frame.
std::vector<const CRhinoObject*> DrawnInFull(const std::vector<zh::DrawCall>& calls)
{
    std::vector<const CRhinoObject*> out;
    for (const zh::DrawCall& c : calls)
        if (c.kind == zh::DrawCall::object && !c.flag) out.push_back(c.object_ptr);
    return out;
}

struct MemoEdit {
    const char* name;
    // Changes the model; answers the object drawn anew (null: none).
    std::function<const CRhinoObject*(ObjectsFrame&)> apply;
};

class FrameBatchesMemo : public ::testing::TestWithParam<MemoEdit> {};

TEST_P(FrameBatchesMemo, LeftOutObjectsKeepTheKeysTheirCallsGive)
{
    ObjectsFrame m;
    const auto none = [](std::uint64_t) { return false; };
    const auto all = [](std::uint64_t) { return true; };
    zh::ObjectSpanMemo memo;
    zorhost::FrameBatches first;
    const std::vector<zh::DrawCall> full = CallsWith(m, memo);
    ASSERT_TRUE(zorhost::BuildFrameBatches(full, m.Attrs(), m.view->ActiveViewport().VP(), {}, first, none, {}, &memo));
    const std::vector<std::uint64_t> before = Keys(first);

    // Unchanged: every object left out, the same blocks.
    const std::vector<zh::DrawCall> again = CallsWith(m, memo);
    EXPECT_TRUE(DrawnInFull(again).empty());
    EXPECT_LT(again.size(), full.size() / 2);
    zorhost::FrameBatches second;
    ASSERT_TRUE(zorhost::BuildFrameBatches(again, m.Attrs(), m.view->ActiveViewport().VP(), {}, second,
                                           [&](std::uint64_t k) {
                                               return std::find(before.begin(), before.end(), k) != before.end();
                                           },
                                           {}, &memo));
    EXPECT_EQ(Keys(second), before);

    // Edited: the changed object alone drawn anew, and the keys those of a
    // frame recorded in full without a memo.
    const CRhinoObject* changed = GetParam().apply(m);
    const std::vector<zh::DrawCall> edited = CallsWith(m, memo);
    EXPECT_EQ(DrawnInFull(edited), changed ? std::vector<const CRhinoObject*>{changed} : std::vector<const CRhinoObject*>{});
    zorhost::FrameBatches memo_keys, fresh;
    ASSERT_TRUE(zorhost::BuildFrameBatches(edited, m.Attrs(), m.view->ActiveViewport().VP(), {}, memo_keys, all, {}, &memo));
    zorhost::BuildFrameBatches(m.Calls(), m.Attrs(), m.view->ActiveViewport().VP(), {}, fresh, none);
    EXPECT_EQ(Keys(memo_keys), Keys(fresh));
    EXPECT_NE(Keys(fresh), before);
    // A block to build that holds a left-out object asks for the full record.
    zorhost::FrameBatches refused;
    EXPECT_FALSE(zorhost::BuildFrameBatches(CallsWith(m, memo), m.Attrs(), m.view->ActiveViewport().VP(), {}, refused,
                                            none, {}, &memo));
}

ON_Mesh Square(double z)
{
    ON_Mesh mesh;
    const ON_3dPoint p[4] = {{60, 0, z}, {64, 0, z}, {64, 4, z + 1.0}, {60, 4, z}};
    for (int i = 0; i < 4; ++i) mesh.SetVertex(i, p[i]);
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.SetTriangle(1, 0, 2, 3);
    return mesh;
}

const CRhinoObject* Patch(ObjectsFrame& m, int k)
{
    int seen = 0;
    for (const CRhinoObject* o : m.doc->ObjectTable())
        if (o && ON_Brep::Cast(o->Geometry()) && seen++ == k) return o;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    , FrameBatchesMemo,
    ::testing::Values(
        MemoEdit{"DeleteACurve",
                 [](ObjectsFrame& m) -> const CRhinoObject* {
                     EXPECT_TRUE(m.doc->DeleteObject(CRhinoObjRef(m.curves[700])));
                     return nullptr;
                 }},
        MemoEdit{"RemeshAPatch",
                 [](ObjectsFrame& m) {
                     const CRhinoObject* patch = Patch(m, 1);
                     std::vector<ON_Mesh> meshes;
                     meshes.push_back(Square(3.0));
                     EXPECT_TRUE(zh::SetObjectMeshes(*patch, ON::render_mesh, std::move(meshes)));
                     return patch;
                 }},
        MemoEdit{"MoveAPatch",
                 [](ObjectsFrame& m) {
                     const CRhinoObject* patch = Patch(m, 2);
                     ON_Brep brep = *ON_Brep::Cast(patch->Geometry());
                     brep.Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, 2.0)));
                     return static_cast<const CRhinoObject*>(m.doc->ReplaceObject(CRhinoObjRef(patch), brep));
                 }}),
    [](const ::testing::TestParamInfo<MemoEdit>& info) { return std::string(info.param.name); });

}  // namespace
