// The host utility functions over the stand-in host: keys, cursors, the main
// window, the texture limit, the pick line, bars, printing, plug-in identity.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include <cmath>
#include <random>
#include <stdexcept>

#include "model/document/HevKrHostUtilities.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/tests/ViewportProjection.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_api.h"

namespace {

class HostUtilities : public ::testing::Test {
protected:
    void SetUp() override
    {
        zh::ResetInputState();
        zh::App::NewDocument();
    }
    void TearDown() override { zh::ResetInputState(); }
};

TEST_F(HostUtilities, ModifierKeysReadTheKeyTable)
{
    struct Case {
        int key;
        bool ctrl, shift, escape;
    };
    const Case cases[] = {
        {VK_LCONTROL, true, false, false}, {VK_RCONTROL, true, false, false}, {VK_CONTROL, true, false, false},
        {VK_LSHIFT, false, true, false},   {VK_SHIFT, false, true, false},    {VK_ESCAPE, false, false, true},
        {VK_MENU, false, false, false},    {'C', false, false, false},
    };
    EXPECT_FALSE(IsCtrlDown() || IsShiftDown() || IsEscapeDown());
    for (const Case& c : cases) {
        zh::SetKeyDown(c.key, true);
        EXPECT_EQ(IsCtrlDown(), c.ctrl) << c.key;
        EXPECT_EQ(IsShiftDown(), c.shift) << c.key;
        EXPECT_EQ(IsEscapeDown(), c.escape) << c.key;
        zh::SetKeyDown(c.key, false);
        EXPECT_FALSE(IsCtrlDown() || IsShiftDown() || IsEscapeDown());
    }
}

TEST_F(HostUtilities, CursorsBecomeCurrent)
{
    SetArrowCursor();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    HCURSOR seen[3] = {};
    for (int which = 1; which <= 3; ++which) {
        SetHostNavigationCursor(which);
        seen[which - 1] = GetCursor();
        EXPECT_EQ(seen[which - 1], RhinoApp().NavigationCursor(which));
        EXPECT_NE(seen[which - 1], LoadCursorW(nullptr, IDC_ARROW));
    }
    EXPECT_TRUE(seen[0] != seen[1] && seen[1] != seen[2] && seen[0] != seen[2]);
    // Numbers outside 1..3 leave the cursor as it is.
    SetHostNavigationCursor(0);
    SetHostNavigationCursor(4);
    EXPECT_EQ(GetCursor(), seen[2]);
}

TEST_F(HostUtilities, MainWindowAndTextureSize)
{
    CWnd* main = GetHostMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSafeHwnd(), RhinoApp().MainWnd());
    EXPECT_EQ(GetHostMainWindow(), main);

    EXPECT_EQ(GetMaxTextureSize(), 8192);
    zh::SetMaxTextureSizeQuery([]() -> int { throw std::runtime_error("no GL context"); });
    EXPECT_EQ(GetMaxTextureSize(), -1);
    zh::SetMaxTextureSizeQuery(nullptr);
    EXPECT_EQ(GetMaxTextureSize(), 8192);
}

// Distance from p to the infinite line through the Krx line.
double HostUtilitiesDistanceToLine(const Krx3DLine& line, const ON_3dPoint& p)
{
    Krx3DPoint s;
    Krx3DVector d;
    line.GetPoint(s);
    line.GetDirection(d);
    const double v[3] = {p.x - s.GetX(), p.y - s.GetY(), p.z - s.GetZ()};
    const double along = v[0] * d.GetX() + v[1] * d.GetY() + v[2] * d.GetZ();
    const double w[3] = {v[0] - along * d.GetX(), v[1] - along * d.GetY(), v[2] - along * d.GetZ()};
    return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

// Screen points made by projecting world points with the camera's parameters
// alone (and the view's place on the screen): the pick line through each passes
// through its world point, runs from far to near, and spans the frustum depth.
TEST_F(HostUtilities, PickLineThroughAScreenPointOfEachView)
{
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < views.Count(); ++i) {
        ASSERT_TRUE(doc->SetActiveView(views[i]));
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        for (int k = 0; k < 30; ++k) {
            const ON_3dPoint p(15 * unit(rng), 15 * unit(rng), 15 * unit(rng));
            const viewport_projection::Screen s = viewport_projection::Project(vp, p);
            // Whole pixels, as screen points are: aim at the pixel and at the point it covers.
            POINT screen{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
            views[i]->ClientToScreen(&screen);
            const Krx3DLine line = ScreenToWorldLine(screen.x, screen.y);

            ON_Line expected;
            POINT client = screen;
            views[i]->ScreenToClient(&client);
            ASSERT_TRUE(vp.GetFrustumLine(client.x, client.y, expected));
            Krx3DPoint start;
            line.GetPoint(start);
            EXPECT_NEAR(start.GetX(), expected.from.x, 1e-9 * (1 + expected.Length()));
            EXPECT_NEAR(line.GetLength(), expected.Length(), 1e-9 * (1 + expected.Length()));

            // The point seen at the exact (sub-pixel) spot lies on the line through it.
            ON_Line through;
            ASSERT_TRUE(vp.GetFrustumLine(s.x, s.y, through));
            EXPECT_LT(through.DistanceTo(p), 1e-9 * (1 + through.Length()));

            // The whole-pixel line misses p by at most the half-pixel diagonal at p's depth.
            double pixelsPerUnit = 0.0;
            ASSERT_TRUE(vp.GetWorldToScreenScale(p, &pixelsPerUnit));
            EXPECT_LE(HostUtilitiesDistanceToLine(line, p), 0.5 * std::sqrt(2.0) / pixelsPerUnit * (1 + 1e-9));

            // From far to near.
            Krx3DVector dir;
            line.GetDirection(dir);
            ON_3dVector toCamera = -vp.CameraDirection();
            toCamera.Unitize();
            if (vp.IsParallelProjection()) {
                EXPECT_NEAR(dir.GetX() * toCamera.x + dir.GetY() * toCamera.y + dir.GetZ() * toCamera.z, 1.0, 1e-12);
            } else {
                EXPECT_GT(dir.GetX() * toCamera.x + dir.GetY() * toCamera.y + dir.GetZ() * toCamera.z, 0.0);
            }
        }
    }
}

TEST_F(HostUtilities, BarsAreHiddenAndRestoredInOrder)
{
    // Both pairs of names make the same calls.
    const std::vector<std::pair<void (*)(), bool (*)()>> pairs = {{&HideHostBars, &RestoreHostBars},
                                                                  {&HideHostWindowBars, &RestoreHostWindowBars}};
    for (const auto& [hide, restore] : pairs) {
        zh::App::ClearBarCalls();
        EXPECT_FALSE(restore());  // nothing hidden yet
        zh::App::ClearBarCalls();
        hide();
        EXPECT_TRUE(restore());
        const std::vector<std::string> expected = {"HideControlBars -1 0 1", "HideWindowBars -1 1",
                                                   "RestoreWindowBars 0", "RestoreControlBars 0"};
        EXPECT_EQ(zh::App::BarCalls(), expected);
    }
}

// The host program's bars: two of each kind, one of them hidden from the start.
class HostUtilitiesBars : public zh::BarPresenter {
public:
    std::map<std::string, std::pair<Kind, bool>> bars = {{"dock", {Kind::Control, true}},
                                                         {"hidden dock", {Kind::Control, false}},
                                                         {"menu bar", {Kind::Window, true}},
                                                         {"status bar", {Kind::Window, false}}};
    std::vector<std::string> HideBars(Kind kind) override
    {
        std::vector<std::string> hidden;
        for (auto& [name, bar] : bars) {
            if (bar.first == kind && bar.second) {
                bar.second = false;
                hidden.push_back(name);
            }
        }
        return hidden;
    }
    void ShowBars(Kind kind, const std::vector<std::string>& keys) override
    {
        for (const std::string& key : keys) {
            if (bars.count(key) && bars[key].first == kind) bars[key].second = true;
        }
    }
};

TEST_F(HostUtilities, WindowBarsComeBackAsTheyWere)
{
    HostUtilitiesBars host;
    zh::App::SetBarPresenter(&host);
    HideHostWindowBars();
    for (const auto& [name, bar] : host.bars) EXPECT_FALSE(bar.second) << name;
    EXPECT_TRUE(RestoreHostWindowBars());
    zh::App::SetBarPresenter(nullptr);
    EXPECT_TRUE(host.bars["dock"].second);
    EXPECT_FALSE(host.bars["hidden dock"].second);
    EXPECT_TRUE(host.bars["menu bar"].second);
    EXPECT_FALSE(host.bars["status bar"].second);
}

TEST_F(HostUtilities, PrintingIsBoundedByTheTextLength)
{
    zh::App::ClearPrintedTexts();
    PrintToCommandLine(HevKrWString(u"Surface built"));
    // Only the string's own characters are printed, however its buffer goes on.
    PrintToCommandLine(HevKrWString(u"abcdef", 3));
    PrintToCommandLine(HevKrWString());
    const auto& texts = zh::App::PrintedTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], u"Surface built\n");
    EXPECT_EQ(texts[1], u"abc\n");
    EXPECT_EQ(texts[2], u"\n");
}

TEST_F(HostUtilities, PlugInIdentityAndFolders)
{
    SetPlugInUuid("{8E4A2F61-3C7D-4B9A-A1E5-0F6D2C8B7A93}");
    const ON_UUID id = GetPlugInUuid();
    char text[37];
    EXPECT_STREQ(ON_UuidToString(id, text), "8e4a2f61-3c7d-4b9a-a1e5-0f6d2c8b7a93");
    SetPlugInUuid("not a uuid");
    EXPECT_TRUE(ON_UuidIsNil(GetPlugInUuid()));
    SetPlugInUuid(nullptr);
    EXPECT_TRUE(ON_UuidIsNil(GetPlugInUuid()));

    SetPlugInFolder(HevKrWString(u"/opt/zor/plugin"));
    SetResourceFolder(HevKrWString(u"/opt/zor/plugin/Resources"));
    EXPECT_TRUE(GetPlugInFolder() == HevKrWString(u"/opt/zor/plugin"));
    EXPECT_TRUE(GetResourceFolder() == HevKrWString(u"/opt/zor/plugin/Resources"));
}

}  // namespace
