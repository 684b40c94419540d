// A left click in a view while an object getter waits answers it as a pick
// item would: the front-most object under the cursor, with its face or its
// edge. Each click is checked against the answer of the pick item that
// names what lies there, in zorhost offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/QtInputDriver.h"

namespace {

struct Answer {
    CRhinoGet::result result = CRhinoGet::cancel;
    const CRhinoObject* object = nullptr;
    ON_COMPONENT_INDEX component;
};

class ClickPick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        zorhost::HostOptions options;
        options.plugin = zhtest::CopyPlugIn("zh_test_plugin", m_dir.path(), "ZorPlugin.so").toStdString();
        options.width = 800;
        options.height = 600;
        m_host = std::make_unique<zorhost::Host>(*qApp, options);
        ASSERT_TRUE(m_host->Start());
        m_host->Window()->show();
        QApplication::processEvents();
        doc = RhinoApp().ActiveDoc();
        ASSERT_NE(doc, nullptr);
        // Two square plates seen from above: the upper one covers part of
        // the lower one.
        lower = AddPlate(u"Lower", 0.0, 0.0, 0.0);
        upper = AddPlate(u"Upper", 4.0, 4.0, 5.0);
        top = m_host->Window()->ViewArea()->findChild<QWidget*>("Top");
        ASSERT_NE(top, nullptr);
        // A first click makes Top the active view and sizes it to its widget.
        QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        top->repaint();
        QApplication::processEvents();
        ASSERT_NE(RhinoApp().ActiveView(), nullptr);
        ASSERT_EQ(ActiveName(), "Top");
        CRhinoView* view = RhinoApp().ActiveView();
        ON_Viewport vp = view->ActiveViewport().VP();
        ASSERT_TRUE(vp.SetCameraLocation(ON_3dPoint(5, 5, 50)));
        ASSERT_TRUE(vp.SetCameraDirection(ON_3dVector(0, 0, -1)));
        ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 1, 0)));
        vp.SetProjection(ON::parallel_view);
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        ASSERT_TRUE(vp.SetFrustum(-12 * aspect, 12 * aspect, -12, 12, 1, 100));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    void TearDown() override
    {
        if (m_host) m_host->Shutdown();
        m_host.reset();
    }
    std::string ActiveName() const
    {
        const ON_wString& n = RhinoApp().ActiveView()->ActiveViewport().Name();
        return QString::fromUtf16(n.Array(), n.Length()).toStdString();
    }
    const CRhinoObject* AddPlate(const char16_t* name, double x, double y, double z)
    {
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(x, y, z), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        plane->SetExtents(0, ON_Interval(0, 8), true);
        plane->SetExtents(1, ON_Interval(0, 8), true);
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        EXPECT_TRUE(brep);
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(name), false);
        return brep ? doc->AddBrepObject(*brep, &attributes) : nullptr;
    }
    QPoint Pixel(const ON_3dPoint& p) const
    {
        ON_Xform w2s;
        RhinoApp().ActiveView()->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * p;
        return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    }
    // Waits in an object getter; the action runs once it waits.
    Answer Wait(std::function<void()> action)
    {
        QTimer::singleShot(0, qApp, [this, action] {
            if (m_host->Driver().WaitingLoops() == 1) action();
        });
        CRhinoGetObject getter;
        getter.EnablePreSelect(false);
        Answer a;
        a.result = getter.GetObjects(1, 1);
        if (a.result == CRhinoGet::object) {
            a.object = getter.Object(0).Object();
            a.component = getter.Object(0).GeometryComponentIndex();
        }
        doc->UnselectAll();
        return a;
    }
    // Clicks where the world point shows at the time of the click (a repaint
    // may have fitted the view to its widget meanwhile).
    Answer Click(const ON_3dPoint& world)
    {
        return Wait([this, world] {
            const QPoint at = Pixel(world);
            EXPECT_TRUE(top->rect().contains(at));
            QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, at);
            // Nothing there: the getter still waits; end it.
            if (m_host->Driver().WaitingLoops() == 1) {
                zh::InputItem cancel;
                cancel.kind = zh::InputKind::Cancel;
                m_host->Driver().Deliver(cancel);
            }
        });
    }
    Answer PickItem(const char* text)
    {
        return Wait([this, text] {
            const zh::MacroParseResult r = zh::ParseMacro(text, "test");
            ASSERT_EQ(r.items.size(), 1u);
            m_host->Driver().Deliver(r.items[0]);
        });
    }

    QTemporaryDir m_dir;
    std::unique_ptr<zorhost::Host> m_host;
    CRhinoDoc* doc = nullptr;
    const CRhinoObject* lower = nullptr;
    const CRhinoObject* upper = nullptr;
    QWidget* top = nullptr;
};

void ExpectSame(const Answer& click, const Answer& item)
{
    EXPECT_EQ(click.result, CRhinoGet::object);
    EXPECT_EQ(click.result, item.result);
    EXPECT_EQ(click.object, item.object);
    EXPECT_EQ(click.component.m_type, item.component.m_type);
    EXPECT_EQ(click.component.m_index, item.component.m_index);
}

}  // namespace

TEST_F(ClickPick, AClickAnswersTheWaitingGetterAsThePickItemOfWhatLiesThere)
{
    struct Case {
        const char* what;
        ON_3dPoint at;
        const char* item;
    };
    // An edge of the lower plate that the upper one does not cover.
    const ON_Brep* plate = ON_Brep::Cast(lower->Geometry());
    int edgeIndex = -1;
    ON_3dPoint edgeMid;
    for (int e = 0; e < plate->m_E.Count() && edgeIndex < 0; ++e) {
        const ON_3dPoint mid = plate->m_E[e].PointAt(plate->m_E[e].Domain().Mid());
        if (mid.x < 3.5 || mid.y < 3.5) {
            edgeIndex = e;
            edgeMid = mid;
        }
    }
    ASSERT_GE(edgeIndex, 0);
    const std::string edgeItem = "pick Lower edge " + std::to_string(edgeIndex);
    const Case cases[] = {
        {"the upper plate where both overlap", ON_3dPoint(6, 6, 0), "pick Upper face 0"},
        {"the lower plate alone", ON_3dPoint(2, 2, 0), "pick Lower face 0"},
        {"the upper plate alone", ON_3dPoint(10, 10, 5), "pick Upper face 0"},
        {"an edge of the lower plate", edgeMid, edgeItem.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSame(Click(c.at), PickItem(c.item));
    }
    // Empty space: the click answers nothing and the getter waits on.
    const Answer none = Click(ON_3dPoint(-6, 12, 0));
    EXPECT_EQ(none.result, CRhinoGet::cancel);
}
