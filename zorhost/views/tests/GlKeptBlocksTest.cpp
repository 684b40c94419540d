// The GL views keep the document objects' vertices on the GPU side and the
// display keeps the breps' sampled edges and isocurves: a turn of the view
// uploads nothing and samples nothing, an edit uploads what it changed, and
// the picture after an edit is the picture a fresh view draws of the edited
// model, shaded and in wireframe (isocurves drawn).
// Run under xvfb-run with Mesa's software renderer (CTest label gl).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "zorhost/views/GlReplay.h"
#include "zorhost/views/ViewNavigation.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

constexpr int kCurves = 2000;
constexpr int kSurfaces = 6;

// Colours the one object it is given in the frame's object channel, as a
// highlight does.
class ColourConduit : public CRhinoDisplayConduit {
public:
    ColourConduit() : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_PREDRAWOBJECT) {}
    bool ExecConduit(CRhinoDisplayPipeline&, unsigned int, bool&) override
    {
        if (object && m_pChannelAttrs && m_pChannelAttrs->m_pObject == object && m_pDisplayAttrs) {
            m_pDisplayAttrs->m_ObjectColor = colour;
            m_pDisplayAttrs->m_EdgeColor = colour;
            m_pDisplayAttrs->m_nEdgeColorUsage = 1;
        }
        return true;
    }
    const CRhinoObject* object = nullptr;
    ON_Color colour{255, 0, 0};
};

ON_Brep Patch(int k)
{
    ON_NurbsSurface srf(3, false, 4, 4, 4, 4);
    srf.MakeClampedUniformKnotVector(0);
    srf.MakeClampedUniformKnotVector(1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            srf.SetCV(i, j, ON_3dPoint(12.0 * k + 3.0 * i, 3.0 * j, 2.0 * std::sin(i + j + k)));
    ON_Brep brep;
    brep.NewFace(srf);
    return brep;
}

// Short lines in a grid beside a row of bicubic patches, the perspective view
// in the fixture's display mode (shaded unless a test says otherwise) and framed
// on them: many blocks of objects, both triangles and lines.
class GlKeptBlocks : public ::testing::Test {
public:
    virtual ON_UUID Mode() const { return zh::DisplayModes::Shaded(); }
    void SetUp() override
    {
        doc = zh::App::NewDocument();
        for (int k = 0; k < kCurves; ++k) {
            const double x = (k % 50) * 1.5, y = 20.0 + (k / 50) * 1.5;
            curves.push_back(doc->AddCurveObject(ON_LineCurve(ON_3dPoint(x, y, 0.0), ON_3dPoint(x + 1.0, y + 0.5, 0.3))));
        }
        for (int k = 0; k < kSurfaces; ++k) surfaces.push_back(doc->AddBrepObject(Patch(k)));
        zorhost_test::ViewOf(*doc, 0)->ActiveViewport().SetDisplayModeId(Mode());
        conduit.Enable();
        opened = zorhost::GlReplay::BlockUploads();
        Open();
        panel->panel.Controller(0).ZoomExtents();
    }
    void TearDown() override
    {
        conduit.Disable();
        panel.reset();
        zh::App::NewDocument();
    }
    void Open() { panel = std::make_unique<zorhost_test::Panel>(400, 300); }
    QImage Grab() { return panel->panel.GrabView(0); }
    void Turn()
    {
        CRhinoView* view = zorhost_test::ViewOf(*doc, 0);
        ON_Viewport vp = view->ActiveViewport().VP();
        ASSERT_TRUE(zorhost::OrbitView(vp, zorhost::DefaultTarget(vp), 8.0, 3.0));
        view->ActiveViewport().SetVP(vp);
    }

    CRhinoDoc* doc = nullptr;
    std::vector<CRhinoObject*> curves, surfaces;
    ColourConduit conduit;
    long opened = 0;  // the block uploads before the panel opened
    std::unique_ptr<zorhost_test::Panel> panel;
};

class GlKeptBlocksTurn : public GlKeptBlocks, public ::testing::WithParamInterface<bool> {
public:
    ON_UUID Mode() const override { return GetParam() ? zh::DisplayModes::Wireframe() : zh::DisplayModes::Shaded(); }
};

TEST_P(GlKeptBlocksTurn, TurningTheViewUploadsNothingAndSamplesNothing)
{
    QImage last = Grab();
    const long before = zorhost::GlReplay::BlockUploads();
    const long sampled = zh::BrepCurveSamplings();
    const long built = before - opened;
    // The first frame builds several blocks (the objects do not fit one).
    EXPECT_GT(built, 6);
    for (int i = 0; i < 4; ++i) {
        Turn();
        const QImage now = Grab();
        EXPECT_NE(now, last) << "the view did not turn";
        last = now;
    }
    EXPECT_EQ(zorhost::GlReplay::BlockUploads(), before);
    EXPECT_EQ(zh::BrepCurveSamplings(), sampled);
}

INSTANTIATE_TEST_SUITE_P(, GlKeptBlocksTurn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Wireframe" : "Shaded");
                         });

struct Edit {
    std::string name;
    std::function<void(GlKeptBlocks&)> apply;
    bool wireframe = false;
};

class GlKeptBlocksEdits : public GlKeptBlocks, public ::testing::WithParamInterface<Edit> {
public:
    ON_UUID Mode() const override
    {
        return GetParam().wireframe ? zh::DisplayModes::Wireframe() : zh::DisplayModes::Shaded();
    }
};

TEST_P(GlKeptBlocksEdits, AnEditUploadsItsBlockAndDrawsAsAFreshView)
{
    const QImage before = Grab();
    const long all = zorhost::GlReplay::BlockUploads() - opened;
    Turn();
    Grab();
    const long turned = zorhost::GlReplay::BlockUploads();
    GetParam().apply(*this);
    const QImage edited = Grab();
    const long uploads = zorhost::GlReplay::BlockUploads() - turned;
    // The changed object's block again (two when the edit moved a boundary
    // between blocks), not the others.
    EXPECT_GE(uploads, 1);
    EXPECT_LE(uploads, 6);
    EXPECT_LT(uploads, all);
    // A fresh panel keeps nothing: it draws the edited model from scratch.
    panel.reset();
    Open();
    const QImage fresh = Grab();
    ASSERT_EQ(fresh.size(), edited.size());
    int differ = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x) differ += fresh.pixel(x, y) != edited.pixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(fresh, before) << "the edit changed nothing in view";
}

// A tiling of bicubic faces, one brep each, whose neighbours share their
// edges: the kept blocks draw each shared edge once, and the picture is the
// one every segment drawn gives.
class GlSharedEdges : public ::testing::TestWithParam<bool> {};

TEST_P(GlSharedEdges, RepeatedSegmentsLeftOutChangeNoPixel)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    for (int ix = 0; ix < 8; ++ix)
        for (int iy = 0; iy < 6; ++iy) {
            ON_NurbsSurface srf(3, false, 4, 4, 5, 5);
            srf.MakeClampedUniformKnotVector(0);
            srf.MakeClampedUniformKnotVector(1);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    const double x = ix + i / 4.0, y = iy + j / 4.0;
                    srf.SetCV(i, j, ON_3dPoint(x, y, 0.4 * std::sin(x * 1.3) * std::cos(y * 0.9)));
                }
            ON_Brep brep;
            brep.NewFace(srf);
            ASSERT_NE(doc->AddBrepObject(brep), nullptr);
        }
    zorhost_test::ViewOf(*doc, 0)->ActiveViewport().SetDisplayModeId(GetParam() ? zh::DisplayModes::Wireframe()
                                                                                 : zh::DisplayModes::Shaded());
    const auto grab = [](bool drop) {
        zorhost::GlReplay::SetDropRepeatedSegments(drop);
        zorhost_test::Panel panel(400, 300);
        panel.panel.Controller(0).ZoomExtents();
        const QImage image = panel.panel.GrabView(0);
        zorhost::GlReplay::SetDropRepeatedSegments(true);
        return image;
    };
    const long dropped = zorhost::GlReplay::DroppedSegments();
    const QImage fewer = grab(true);
    EXPECT_GT(zorhost::GlReplay::DroppedSegments(), dropped) << "no shared edge was left out";
    const QImage every = grab(false);
    ASSERT_EQ(fewer.size(), every.size());
    int differ = 0;
    for (int y = 0; y < every.height(); ++y)
        for (int x = 0; x < every.width(); ++x) differ += fewer.pixel(x, y) != every.pixel(x, y);
    EXPECT_EQ(differ, 0);
    zh::App::NewDocument();
}

INSTANTIATE_TEST_SUITE_P(, GlSharedEdges, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Wireframe" : "Shaded");
                         });

// Each edit shaded and in wireframe; the isocurve density shows in wireframe
// alone.
std::vector<Edit> Edits()
{
    const std::vector<Edit> edits = {
        {"MoveAPoint",
         [](GlKeptBlocks& t) {
             ON_Brep brep = *ON_Brep::Cast(t.surfaces[2]->Geometry());
             ON_NurbsSurface* srf = ON_NurbsSurface::Cast(brep.m_S[0]);
             ON_3dPoint p;
             srf->GetCV(1, 2, p);
             srf->SetCV(1, 2, p + ON_3dVector(0.0, 0.0, 4.0));
             ASSERT_NE(t.doc->ReplaceObject(CRhinoObjRef(t.surfaces[2]), brep), nullptr);
         }},
        {"DeleteAnObject", [](GlKeptBlocks& t) { ASSERT_TRUE(t.doc->DeleteObject(CRhinoObjRef(t.curves[700]))); }},
        {"DeleteASurface", [](GlKeptBlocks& t) { ASSERT_TRUE(t.doc->DeleteObject(CRhinoObjRef(t.surfaces[1]))); }},
        {"ChangeAColour", [](GlKeptBlocks& t) { t.conduit.object = t.surfaces[4]; }},
        {"ChangeACurvesColour", [](GlKeptBlocks& t) { t.conduit.object = t.curves[1234]; }}};
    std::vector<Edit> out;
    for (bool wireframe : {false, true}) {
        for (Edit e : edits) {
            e.name += wireframe ? "Wireframe" : "Shaded";
            e.wireframe = wireframe;
            out.push_back(e);
        }
    }
    out.push_back({"ChangeTheIsocurveDensityWireframe",
                   [](GlKeptBlocks& t) {
                       ON_3dmObjectAttributes oa = t.surfaces[3]->Attributes();
                       oa.m_wire_density = 4;
                       ASSERT_TRUE(t.doc->ModifyObjectAttributes(CRhinoObjRef(t.surfaces[3]), oa));
                   },
                   true});
    return out;
}

INSTANTIATE_TEST_SUITE_P(, GlKeptBlocksEdits, ::testing::ValuesIn(Edits()),
                         [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

}  // namespace
