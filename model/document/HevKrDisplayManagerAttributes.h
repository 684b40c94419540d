// The system's display colours and its two display modes in the host.
//
// Twenty global colours follow the "GlobalColor..." options live (an updater
// per keyed entry copies every change); the conduits, the drawables and the
// host-side code look them up by index. The two display modes "Orvane
// Wireframe Display" and "Orvane Shaded Display" are made (or refreshed) in
// the host's display-mode table once per run, and their backgrounds follow
// two options. The analysis material is the lit material the custom modes
// and several drawing routines shade with.
//
// Host members used for the modes' settings (the host leaves the choice to
// us): isocurves m_bShowIsocurves and m_IsoThickness; grid m_bShowGrid,
// m_bShowGridAxes, m_bShowWorldAxes; background m_eFillMode 2 (solid) with
// m_SolidColor; lighting m_nLightingScheme 3 (the mode's own lights) with
// m_AmbientColor and the light list; the material's two further fields are
// m_bTwoSided (true) and m_nSides (2).
//
// User-interface thread only; the singleton's construction is guarded.
#pragma once

#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"

class DisplayAttrsMgrListDesc;

// Copies an option's colour (three ints) into one colour entry, now and on
// every change of the option.
class ColorUpdater : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ColorUpdater, HevKrEventSubscriber)
    ColorUpdater(ON_Color* entry, const HevKrRefPtr<HevKrParUIValue>& option);
    ~ColorUpdater() override;
    void OnValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

private:
    ON_Color* m_entry;
    HevKrRefPtr<HevKrParUIValue> m_option;
};

// Keeps a colour of a host display mode in step with an option. The mode is
// held by its id and looked up at each use, so an updater never points into
// a table the host has rebuilt.
class RhinoColorUpdater : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RhinoColorUpdater, HevKrEventSubscriber)
    // Bound to the mode when it exists now.
    RhinoColorUpdater(const ON_UUID& modeId, const HevKrRefPtr<HevKrParUIValue>& option);
    ~RhinoColorUpdater() override;
    virtual void SetColor(const ON_Color& color) = 0;
    virtual ON_Color GetColor() const = 0;

    // The bound mode's entry; null when unbound or gone.
    DisplayAttrsMgrListDesc* GetMode() const;
    HevKrParUIValue* GetOption() const { return m_option.Get(); }

protected:
    ON_UUID m_modeId;
    bool m_bound = false;
    HevKrRefPtr<HevKrParUIValue> m_option;
};

// The solid background colour of a display mode. Subscribes only when the
// mode exists at construction; does not copy the option's value at once.
class RhinoColorSolidUpdater : public RhinoColorUpdater {
    HEVKR_DECLARE_CLASS(RhinoColorSolidUpdater, RhinoColorUpdater)
    RhinoColorSolidUpdater(const ON_UUID& modeId, const HevKrRefPtr<HevKrParUIValue>& option);
    void SetColor(const ON_Color& color) override;
    ON_Color GetColor() const override;
    // Background := the option's value, the host updates the mode, and the
    // active document redraws (deferred).
    void OnValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
};

class HevKrDisplayManagerAttributes {
public:
    static constexpr int kColorCount = 20;

    static HevKrDisplayManagerAttributes& GetInstance();
    virtual ~HevKrDisplayManagerAttributes();
    HevKrDisplayManagerAttributes(const HevKrDisplayManagerAttributes&) = delete;
    HevKrDisplayManagerAttributes& operator=(const HevKrDisplayManagerAttributes&) = delete;

    // The colour of an entry 0..19 (see the table in the source); black
    // for an index outside.
    ON_Color GetColor(int index) const;

    // The fixed ids of the two custom modes (they persist in the host's
    // display-mode profile: never change them).
    static const ON_UUID& GetWireframeModeId();
    static const ON_UUID& GetShadedModeId();
    // 1 the wireframe id, 2 the shaded id, 0 any other.
    static int ClassifyDisplayMode(const ON_UUID& modeId);

    // Makes or refreshes the two modes, saves the host's profile; once per
    // run (a second call does nothing).
    void SetUpDisplayModes();
    bool AreDisplayModesSetUp() const { return m_displayModesSetUp != 0; }

    // Resets the analysis material, gives it the four values, marks the
    // pipeline material's front and back as custom and copies the analysis
    // material into both.
    void SetUpMaterial(CDisplayPipelineMaterial& material, const ON_Color& diffuse, const ON_Color& specular,
                       double shine, double transparency);
    void ResetAnalysisMaterial();
    const CDisplayAttributeMaterial& GetAnalysisMaterial() const { return m_analysisMaterial; }

    // Writes each bound mode's current background into its option.
    void ExportBackgroundColors();

private:
    HevKrDisplayManagerAttributes();
    void SetUpMode(const ON_UUID& id, const ON_UUID& standardId, const char16_t* name, bool shaded);

    ON_Color m_colors[kColorCount];
    unsigned char m_displayModesSetUp = 0;
    CDisplayAttributeMaterial m_analysisMaterial;
    std::vector<HevKrRefPtr<ColorUpdater>> m_colorUpdaters;
    HevKrRefPtr<RhinoColorSolidUpdater> m_backgroundUpdaters[2];
};
