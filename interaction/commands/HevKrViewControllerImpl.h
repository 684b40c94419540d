// The host side of the view controller: turns the display switches into
// effects on the host (the active display mode's grid, edge and isoline
// settings, the result-visibility filter, the symmetry visualisation, the
// current lights) and keeps the switches consistent with each other and
// with the display mode. In the system's own display modes most switches
// are enabled and act; in any other mode they are disabled, so that the UI
// commands grey out. Document open, save and display-mode changes re-apply
// the whole set.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/base/opennurbs_uuid.h"

class DisplayAttrsMgrListDesc;
class HevKrDisplayRHN;
class HevKrUI3DLightTool;

class HevKrViewControllerImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrViewControllerImpl, HevKrEventSubscriber)
    // Subscribes the document, view and availability events.
    HevKrViewControllerImpl();
    ~HevKrViewControllerImpl() override;

    void SetParameterList(const HevKrRefPtr<HevKrParUI>& group);
    // "Symmetry" from the symmetry visualisation, then the availability.
    void Initialise();
    // Applies the switches whose modified flag is set, or all of them.
    void ApplySwitches(bool all);
    // Enables and disables the switches for a display mode (the active
    // view's when the text is empty) and reads its edge and isoline
    // settings back.
    void ApplyViewState(const std::string& modeIdText);
    void RefreshAvailability();
    bool IsShadedMode() const;
    // The light gizmo of the active view's first light, "LightTool1" without
    // parent and size 100; a second call replaces the first tool. It is
    // shown while the tool is allowed, the view is shaded and "LightTool" is
    // on.
    void CreateLightTool();
    HevKrUI3DLightTool* GetLightTool() const { return m_lightTool.Get(); }

    void ShowCurves() { ShowSwitch(u"Curves"); }
    void ShowSurfaces() { ShowSwitch(u"Surfaces"); }
    void ShowIndividualMaterials() { ShowSwitch(u"IndividualMaterials"); }
    void ApplyUpdateAlert(bool show, int mode);

    bool IsDocumentReady() const { return m_documentReady; }
    bool IsAllowed() const { return m_allowed; }
    const std::string& GetDisplayModeId() const { return m_displayModeId; }
    // The system's drawing conduit the switches are written into; null
    // while the analysis display has registered none.
    HevKrDisplayRHN* GetDisplay() const { return m_display.get(); }

    void OnViewEvent(HevKrViewEventImpl& event, HevKrEventSender& sender, int code);
    void OnDisplayModeChanged(const std::string& modeIdText);
    void OnEndOpenDocument(HevKrEndOpenDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnBeginSaveDocument(HevKrBeginSaveDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnEndSaveDocument(HevKrEndSaveDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnCloseDocument(HevKrCloseDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnAvailabilityChanged(HevKrEvent& event, HevKrEventSender& sender, int code);

    // The view navigator of the host services (activated or not); without
    // one its steps are skipped.
    using NavigatorSetter = std::function<void(bool active)>;
    static void SetViewNavigator(NavigatorSetter setter);

private:
    void ApplyViewNavigator(bool on);
    // What ApplySwitches works against.
    struct Context {
        ON_UUID modeId;
        DisplayAttrsMgrListDesc* desc = nullptr;
        int modeClass = 0;
        bool System() const { return modeClass != 0; }
    };
    bool Get(const char16_t* name) const;
    int GetInt(const char16_t* name) const;
    void Set(const char16_t* name, bool value);
    void Enable(const char16_t* name, bool enabled);
    void ShowSwitch(const char16_t* name);
    bool BuildContext(Context& context) const;
    void Apply(const char16_t* name, const Context& context);
    void ApplyGrid(bool on, const Context& context);
    void ApplySymmetry(bool on);
    void ApplySymmetryPlaneType(int type);
    void ApplyLightTool(bool on);
    // Shown when allowed, shaded and on, then taking the light's direction.
    void ShowLightTool(bool on);
    void ApplySurfaces(bool on, const Context& context);
    void ApplySurfaceEdges(bool on, const Context& context);
    void ApplySurfaceIsolines(bool on, const Context& context);
    void ApplySurfaceDecorations(bool on, const Context& context);
    void ApplyCurves(bool on, const Context& context);
    void ApplyCurveDecorations(const Context& context);
    void ApplyMeshes(bool on);
    void ApplyMeshDecorations(const Context& context);
    void ApplyFeedback(bool on);
    // The switch's flag on the drawing conduit.
    void ApplyToDisplay(const char16_t* name, HevKrDisplayRHN& display);
    // The switch when "Feedback" is on, else false.
    bool FeedbackGated(const char16_t* name) const;
    void PublishSymmetry();
    void SetShadedFromActiveView();

    std::unique_ptr<HevKrDisplayRHN> m_display;
    HevKrRefPtr<HevKrParUI> m_group;
    bool m_documentReady = false;
    std::string m_displayModeId;
    bool m_viewEventPending = false;
    bool m_allowed = false;
    HevKrRefPtr<HevKrUI3DLightTool> m_lightTool;
};
