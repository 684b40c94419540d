/*
 * Zooms a view to a dragged rectangle by re-aiming the camera at the rectangle's centre and
 * scaling the frustum separately in width and height; the undo gives the frustum the port's aspect
 * and restores the camera. Both edit a copy of the viewport, and nothing shows until SetVP writes
 * it back. The saved camera links them: the first zoom fills it, later zooms leave it alone and
 * the undo clears it. The zoom changes the view that was dragged in, the undo the active view.
 */
#include "host/plugin/ZorViewCommands.h"

#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkGet.h"

namespace {

// The camera before the first scaled zoom (one for all views).
struct SavedCamera {
    // True from the first zoom until the undo; the other fields count only while it is set.
    bool saved = false;
    bool wasPerspective = false;
    ON_3dPoint location;
    ON_3dVector direction;
    double lens = 50.0;
};

SavedCamera& Saved() {
    static SavedCamera camera;
    return camera;
}

void RedrawActiveDocument() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Redraw();
    }
}

std::string Translated(const char* text) {
    HevKrString out;
    TranslateText(out, HevKrTranslationContexts::ZorTranslateCommand, text);
    return std::string(out.GetData(), static_cast<std::size_t>(out.GetLength()));
}

}  // namespace

bool ScaledZoomWindow() {
    CRhinoGetPoint get;
    // Any other answer than a finished rectangle, such as a cancel, ends here with the view
    // untouched.
    if (get.Get2dRectangle(nullptr, nullptr, false, 0, true, u"Drag scaled Zoom Window") != CRhinoGet::rect2d) {
        return false;
    }
    CRhinoView* view = get.View();
    if (view == nullptr) {
        return false;
    }
    ON_Viewport vp = view->MainViewport().VP();
    const RECT rect = get.Rectangle2d();
    double left = 0, right = 0, bottom = 0, top = 0, nearDist = 0, farDist = 0;
    int portLeft = 0, portRight = 0, portBottom = 0, portTop = 0;
    if (!vp.GetFrustum(&left, &right, &bottom, &top, &nearDist, &farDist) ||
        !vp.GetScreenPort(&portLeft, &portRight, &portBottom, &portTop)) {
        return false;
    }
    // The port is taken to start at 0, so its right and bottom edges serve as width and height in
    // pixels, matching the rectangle's coordinates.
    const double W = portRight;
    const double H = portBottom;
    // An empty rectangle or port would give a frustum of zero or infinite
    // size: the zoom is cancelled and the view kept.
    if (rect.right <= rect.left || rect.bottom <= rect.top || W <= 0.0 || H <= 0.0) {
        return false;
    }
    SavedCamera& saved = Saved();
    // A second zoom must not overwrite the camera, or the undo would return to the first zoom
    // instead of the view before it.
    if (!saved.saved) {
        saved.wasPerspective = !vp.IsParallelProjection();
        saved.location = vp.CameraLocation();
        saved.direction = vp.CameraDirection();
        vp.GetCamera35mmLensLength(&saved.lens);
        saved.saved = true;
    }
    ON_Line line;
    if (!vp.GetFrustumLine((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0, line)) {
        return false;
    }
    if (vp.IsParallelProjection()) {
        const ON_3dVector x = vp.CameraX();
        const ON_3dVector y = vp.CameraY();
        const ON_3dPoint c = vp.CameraLocation();
        const ON_3dVector d = line.from - c;
        // Only the parts of the offset along the camera's X and Y axes are used. The camera slides
        // sideways to the rectangle's centre and keeps its depth, so the near and far distances
        // still fit.
        vp.SetCameraLocation(c + x * (d * x) + y * (d * y));
    } else {
        ON_3dVector direction = -(line.to - line.from);
        direction.Unitize();
        // The unit vector is scaled back so that the camera direction keeps its former length.
        vp.SetCameraDirection(direction * vp.CameraDirection().Length());
    }
    // The frustum shrinks by the rectangle's share of the port: with a port of 800 by 600 and a
    // frustum of 8 by 6, a rectangle of 200 by 300 gives 2 by 3. W and H are doubles, so the
    // quotients are not cut to whole numbers.
    const double w = (rect.right - rect.left) / W * (right - left);
    const double h = (rect.bottom - rect.top) / H * (top - bottom);
    // Symmetric about the axis, because the camera was aimed at the rectangle's centre before.
    vp.SetFrustum(-w / 2.0, w / 2.0, -h / 2.0, h / 2.0, nearDist, farDist);
    if (!view->MainViewport().SetVP(vp, true)) {
        return false;
    }
    RedrawActiveDocument();
    return true;
}

bool UndoScaledZoom() {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    ON_Viewport vp = view->MainViewport().VP();
    double aspect = 1.0;
    // The negated comparison also rejects a NaN, which would otherwise spread into the frustum.
    if (!vp.GetScreenPortAspect(aspect) || !(aspect > 0.0)) {
        aspect = 1.0;
    }
    // The frustum takes the port's aspect, growing in the short direction
    // about its centre.
    double left = 0, right = 0, bottom = 0, top = 0, nearDist = 0, farDist = 0;
    if (vp.GetFrustum(&left, &right, &bottom, &top, &nearDist, &farDist)) {
        const double cx = (left + right) / 2.0;
        const double cy = (bottom + top) / 2.0;
        double w = right - left;
        double h = top - bottom;
        // For a frustum of 2 by 3 and an aspect of 4/3, 2/3 is below the aspect, so the height
        // stays 3 and the width becomes 4. Growing instead of shrinking keeps all that was visible
        // in view.
        if (w / h > aspect) {
            h = w / aspect;
        } else {
            w = h * aspect;
        }
        vp.SetFrustum(cx - w / 2.0, cx + w / 2.0, cy - h / 2.0, cy + h / 2.0, nearDist, farDist);
    }
    SavedCamera& saved = Saved();
    if (saved.saved) {
        // Puts back only what the zoom moved: the direction in a perspective view, the location in
        // a parallel one. If the projection was switched in between, neither is applied, but the
        // lens length is.
        if (saved.wasPerspective) {
            if (!vp.IsParallelProjection()) {
                vp.SetCameraDirection(saved.direction);
            }
        } else if (vp.IsParallelProjection()) {
            vp.SetCameraLocation(saved.location);
        }
        vp.SetCamera35mmLensLength(saved.lens);
        // Lets the next zoom save a new camera. A further undo before that only corrects the
        // proportions.
        saved.saved = false;
    }
    view->MainViewport().SetVP(vp, true);
    RedrawActiveDocument();
    return true;
}

void ZorInstallViewCommands() {
    ZorSetCommandBody("ViewScale", [](const CRhinoCommandContext&) {
        // The functions answer only true or false, so a failure inside them also reaches the host
        // as a cancel.
        return ScaledZoomWindow() ? CRhinoCommand::success : CRhinoCommand::cancel;
    });
    ZorSetCommandBody("ViewUnScale", [](const CRhinoCommandContext&) {
        return UndoScaledZoom() ? CRhinoCommand::success : CRhinoCommand::cancel;
    });
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    if (!registry.FindCommand("view/scale")) {
        registry.AddCommand("view/scale",
                            HevKrMakeRef<HevKrUiCommandFunct>(Translated("Scale View"),
                                                              ":/icons/general/Compress_Stretch_view.svg",
                                                              [] { ScaledZoomWindow(); }));
    }
    if (!registry.FindCommand("view/unscale")) {
        registry.AddCommand("view/unscale",
                            HevKrMakeRef<HevKrUiCommandFunct>(Translated("Unscale View"),
                                                              ":/icons/general/undo_compress_stretch_view.svg",
                                                              [] { UndoScaledZoom(); }));
    }
}
