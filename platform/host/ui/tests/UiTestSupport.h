// Shared set-up of the headless user-interface tests: a fresh document with
// three named objects, an empty input queue and log, and no capture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"

namespace UiTest {

inline ON_3dmObjectAttributes Named(const char* name)
{
    ON_3dmObjectAttributes a;
    a.SetName(ON_wString(name), true);
    return a;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = zh::App::NewDocument();
        zh::HeadlessQueue().Clear();
        zh::ClearInputLog();
        zh::App::ClearPrintedTexts();
        // "Plate": a one-face B-rep (face 0, edges and vertices 0..3).
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        plane->SetExtents(0, ON_Interval(0.0, 10.0), true);
        plane->SetExtents(1, ON_Interval(0.0, 10.0), true);
        ON_Surface* srf = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(srf));
        const ON_3dmObjectAttributes plate = Named("Plate");
        plateObject = doc->AddBrepObject(*brep, &plate);
        const ON_3dmObjectAttributes rail = Named("Rail");
        railObject = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0)), &rail);
        const ON_3dmObjectAttributes pin = Named("Pin");
        pinObject = doc->AddPointObject(ON_3dPoint(1, 2, 3), &pin);
        ASSERT_NE(plateObject, nullptr);
        ASSERT_NE(railObject, nullptr);
        ASSERT_NE(pinObject, nullptr);
    }
    void TearDown() override
    {
        zh::HeadlessQueue().Clear();
        RhinoApp().CaptureCommandWindowPrint(false);
    }
    // Queues macro items for the next getter; the text must read cleanly.
    void Queue(const std::string& macro)
    {
        const int before = static_cast<int>(zh::InputLog().size());
        zh::HeadlessQueue().AppendMacro(macro, "test");
        ASSERT_EQ(static_cast<int>(zh::InputLog().size()), before) << macro;
    }
    int LogCount() const { return static_cast<int>(zh::InputLog().size()); }
    bool LogHas(const std::string& part) const
    {
        for (const std::string& m : zh::InputLog()) {
            if (m.find(part) != std::string::npos) return true;
        }
        return false;
    }

    CRhinoDoc* doc = nullptr;
    CRhinoObject* plateObject = nullptr;
    CRhinoObject* railObject = nullptr;
    CRhinoObject* pinObject = nullptr;
};

}  // namespace UiTest
