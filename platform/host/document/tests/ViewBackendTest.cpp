/*
 * Checks that redraw and regen requests made on a document are both logged in zh::App and passed
 * to whichever view backend is installed, and that setting a view's client area also updates its
 * viewport's screen port. The backend pointer and the request log outlive a single test, so the
 * tests detach their backend and clear the log before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_view_backend.h"

namespace {

class RecordingBackend : public zh::ViewBackend {
public:
    // The serial number in each entry lets a test tell which document the call was for, not just
    // which call came.
    void Redraw(const CRhinoDoc& doc) override { calls.push_back("Redraw " + std::to_string(doc.RuntimeSerialNumber())); }
    void DeferredRedraw(const CRhinoDoc& doc) override
    {
        calls.push_back("DeferredRedraw " + std::to_string(doc.RuntimeSerialNumber()));
    }
    void Regen(const CRhinoDoc& doc) override { calls.push_back("Regen " + std::to_string(doc.RuntimeSerialNumber())); }
    int MaxTextureSize() override { return 4096; }
    std::vector<std::string> calls;
};

TEST(ViewBackend, RedrawRequestsReachTheInstalledBackendAfterBeingRecorded)
{
    CRhinoDoc doc;
    const std::string serial = std::to_string(doc.RuntimeSerialNumber());
    zh::App::ClearRedrawRequests();
    {
        // The inner scope ends this object's life before the null check below.
        RecordingBackend backend;
        zh::SetViewBackend(&backend);
        doc.Redraw();
        doc.DeferredRedraw();
        doc.Regen();
        EXPECT_EQ(backend.calls, (std::vector<std::string>{"Redraw " + serial, "DeferredRedraw " + serial,
                                                           "Regen " + serial}));
        EXPECT_EQ(zh::App::RedrawRequests(), (std::vector<std::string>{"Redraw", "DeferredRedraw", "Regen"}));
        // Destroying an installed backend removes it.
    }
    EXPECT_EQ(zh::GetViewBackend(), nullptr);
    doc.Redraw();  // headless again: recorded only, no crash
    // Three requests from the block above plus the one just made: the log grows with or without a
    // backend.
    EXPECT_EQ(zh::App::RedrawRequests().size(), 4u);
    zh::App::ClearRedrawRequests();
}

TEST(ViewBackend, RemovedBackendHearsNothing)
{
    CRhinoDoc doc;
    RecordingBackend backend;
    zh::SetViewBackend(&backend);
    zh::SetViewBackend(nullptr);
    doc.Redraw();
    EXPECT_TRUE(backend.calls.empty());
    zh::App::ClearRedrawRequests();
}

TEST(ViewBackend, ClientAreaMovesAndResizesTheViewAndItsPort)
{
    CRhinoDoc doc;
    ON_SimpleArray<CRhinoView*> views;
    // Fatal on mismatch, because views[1] is indexed next.
    ASSERT_EQ(doc.GetViewList(views), 4);
    CRhinoView& view = *views[1];
    zh::SetViewClientArea(view, 10, 20, 321, 123);
    RECT rect;
    view.GetClientRect(&rect);
    EXPECT_EQ(rect.right, 321);
    EXPECT_EQ(rect.bottom, 123);
    // Screen point less the area's origin: 15 - 10 = 5 and 30 - 20 = 10.
    POINT p{15, 30};
    view.ScreenToClient(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 10);
    int l = 0, r = 0, b = 0, t = 0;
    // Port y runs downward, so bottom holds the height and top is 0.
    ASSERT_TRUE(view.ActiveViewport().VP().GetScreenPort(&l, &r, &b, &t));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 321);
    EXPECT_EQ(b, 123);
    EXPECT_EQ(t, 0);
    // A degenerate size keeps a one-pixel area instead of an invalid port.
    zh::SetViewClientArea(view, 0, 0, 0, -5);
    view.GetClientRect(&rect);
    EXPECT_EQ(rect.right, 1);
    EXPECT_EQ(rect.bottom, 1);
    EXPECT_TRUE(view.ActiveViewport().VP().IsValid());
}

}  // namespace
