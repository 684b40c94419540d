// A view's frame after many objects arrive at once (an import): the list of
// its calls is made long enough at the start instead of growing by doubling,
// which would hold the old and the new list together for a moment and make
// the peak memory jump each time the count of calls passes a power of two.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_view_backend.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

// The i-th object of a kind, laid out on a grid so that the view sees them.
void AddPoint(CRhinoDoc& doc, int i) { doc.AddPointObject(ON_3dPoint(1.5 * (i % 100), 1.5 * (i / 100), 0.1 * (i % 7))); }

void AddLine(CRhinoDoc& doc, int i)
{
    const ON_3dPoint a(2.0 * (i % 50), 2.0 * (i / 50), 0.0);
    ON_LineCurve line(a, a + ON_3dVector(1.0, 0.5, 0.25 * (i % 3)));
    doc.AddCurveObject(line);
}

void AddPatch(CRhinoDoc& doc, int i)
{
    ON_NurbsSurface* s = new ON_NurbsSurface(3, false, 4, 4, 5, 5);
    const double knots[7] = {0, 0, 0, 1, 2, 2, 2};
    for (int k = 0; k < 7; ++k) {
        s->SetKnot(0, k, knots[k]);
        s->SetKnot(1, k, knots[k]);
    }
    const double x = 3.0 * (i % 20), y = 3.0 * (i / 20);
    for (int u = 0; u < 5; ++u)
        for (int v = 0; v < 5; ++v) s->SetCV(u, v, ON_3dPoint(x + 0.5 * u, y + 0.5 * v, 0.1 * ((u * v) % 3)));
    ON_Surface* surface = s;
    ON_Brep* brep = ON_Brep::Create(surface);
    ASSERT_NE(brep, nullptr);
    doc.AddBrepObject(*brep);
    delete brep;
}

struct Case {
    const char* name;
    std::function<void(CRhinoDoc&, int)> add;
    int before;  // objects drawn in the frame before
    int after;   // objects the next frame draws
};

// The calls a frame of the view makes, counted by recording it apart.
size_t CallsOfAFrame(CRhinoView& view)
{
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    zh::DrawViewFrame(view, pipeline);
    return zh::DrawCalls(pipeline).size();
}

TEST(FrameCallList, AFrameAfterManyNewObjectsIsMadeLongEnoughAtOnce)
{
    const Case cases[] = {
        {"points into an empty document", AddPoint, 0, 6000},
        {"points into a drawn document", AddPoint, 300, 9000},
        {"lines into an empty document", AddLine, 0, 3000},
        {"lines, few drawn before", AddLine, 20, 2500},
        {"patches, some drawn before", AddPatch, 30, 600},
        {"no new objects", AddPoint, 2000, 2000},
    };
    for (const Case& c : cases) {
        CRhinoDoc* doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        zorhost_test::Panel p(400, 300, zorhost::ViewRendering::raster);
        for (int i = 0; i < c.before; ++i) c.add(*doc, i);
        p.panel.GrabView(1);
        for (int i = c.before; i < c.after; ++i) c.add(*doc, i);
        p.panel.GrabView(1);
        const zorhost::ViewController::CallList& list = p.panel.Controller(1).LastCallList();
        CRhinoView* view = zorhost_test::ViewOf(*doc, 1);
        ASSERT_NE(view, nullptr);
        const size_t calls = CallsOfAFrame(*view);
        EXPECT_EQ(list.calls, calls) << c.name;
        // Long enough: the list never grew; and not far longer than needed.
        EXPECT_GE(list.reserved, calls) << c.name;
        EXPECT_EQ(list.capacity, list.reserved) << c.name;
        EXPECT_LE(list.reserved, calls + calls / 8 + 64) << c.name;
    }
}

// The first frame of a document whose objects make more calls each than a
// point: the list may grow, but the next frame knows the count.
TEST(FrameCallList, TheNextFrameOfTheSameObjectsNeverGrows)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    ASSERT_NE(doc, nullptr);
    zorhost_test::Panel p(400, 300, zorhost::ViewRendering::raster);
    p.panel.GrabView(1);
    for (int i = 0; i < 400; ++i) AddPatch(*doc, i);
    p.panel.GrabView(1);
    p.panel.GrabView(1);
    const zorhost::ViewController::CallList& list = p.panel.Controller(1).LastCallList();
    const size_t calls = CallsOfAFrame(*zorhost_test::ViewOf(*doc, 1));
    EXPECT_EQ(list.calls, calls);
    EXPECT_EQ(list.capacity, list.reserved);
    EXPECT_GE(list.reserved, calls);
    EXPECT_LE(list.reserved, calls + calls / 8 + 64);
}

}  // namespace
