/*
 * Reads the state of the light tool, the hovered handle and the highlights dialog's plane tool,
 * and copies it into arrays the caller provides. Each query looks its object up again through the
 * plug-in's own controller, hover state or command starter, so no pointer outlives a call. A false
 * answer means that some link on the way to the object was missing.
 */
#include "testing/e2e/checks/E2eLightMenuChecks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/services/HevKrUI3DHandleRHN.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "kernel/primitives/Krx3DAxis.h"

namespace orvane_e2e {

namespace {

void Put(const Krx3DPoint& p, double out[3])
{
    out[0] = p.GetX();
    out[1] = p.GetY();
    out[2] = p.GetZ();
}

void Put(const Krx3DVector& v, double out[3])
{
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}

// Copies the frame out; a null axis array means that the caller does not want that axis. The
// origin is written without such a test and must not be null.
void PutFrame(const Krx3DAxis& frame, double origin[3], double x[3], double y[3], double z[3])
{
    Krx3DPoint o;
    Krx3DVector a, b, c;
    frame.GetOrigin(o);
    frame.GetAxes(a, b, c);
    Put(o, origin);
    if (x) Put(a, x);
    if (y) Put(b, y);
    if (z) Put(c, z);
}

HevKrUI3DLightTool* ViewLightTool()
{
    HevKrViewController* controller = HevKrViewController::GetExisting();
    HevKrViewControllerImpl* impl = controller ? controller->GetImpl() : nullptr;
    return impl ? impl->GetLightTool() : nullptr;
}

}  // namespace

bool E2eLightSphereFrame(double origin[3], double z[3])
{
    HevKrUI3DLightTool* tool = ViewLightTool();
    HevKrUI3DLightRotateHandle* sphere = tool ? tool->GetHandle(HevKrUI3DLightTool::kSphere) : nullptr;
    // On this way out the caller's arrays are untouched, so they must not be read after false.
    if (sphere == nullptr) return false;
    Krx3DAxis frame;
    sphere->GetAxis(frame);
    PutFrame(frame, origin, nullptr, nullptr, z);
    return true;
}

bool E2eLightToolShown()
{
    HevKrUI3DLightTool* tool = ViewLightTool();
    HevKrUI3DLightRotateHandle* sphere = tool ? tool->GetHandle(HevKrUI3DLightTool::kSphere) : nullptr;
    // A non-null sphere implies a non-null tool, so the tool needs no test of its own. Both the
    // tool and its sphere must be visible.
    return sphere != nullptr && tool->IsVisible() && sphere->IsHandleVisible();
}

bool E2eHoveredHandle(char* name, int size)
{
    // Without room for the terminator nothing is written at all; from size 1 on, the name is at
    // least an empty string.
    if (size <= 0) return false;
    name[0] = 0;
    const HevKrUI3DHandleRHN* hovered = HevKrUI3DHandleRHN::GetHovered();
    if (hovered == nullptr) return false;
    const std::string text = hovered->GetName().GetData();
    // One byte is kept for the terminator: "LightTool1" with size 5 is cut to "Ligh" and a zero.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, text.data(), n);
    name[n] = 0;
    return true;
}

bool E2ePlaneToolFrame(double origin[3], double x[3], double y[3], double z[3])
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        // The reference keeps the command alive while its dialog is used through a plain pointer
        // below.
        const HevKrRefPtr<HevKrCommand> command = HevKrCommandStarter::Instance().FindCommand(name);
        auto* dialog = command ? dynamic_cast<RynHighlightsDlg*>(command->GetDialog()) : nullptr;
        if (dialog == nullptr) continue;
        for (const HevKrRefPtr<HevKrUIBase>& tool : dialog->GetTools()) {
            if (auto* plane = dynamic_cast<HevKrUI3DPlaneTool*>(tool.Get())) {
                PutFrame(plane->GetFrame(), origin, x, y, z);
                // The first plane tool found wins; further tools and running commands are not
                // looked at.
                return true;
            }
        }
    }
    return false;
}

}  // namespace orvane_e2e
