/*
 * Holds the table of global display colours and configures two custom display modes in the host's
 * mode table. Data flows from the global options outwards: an option's change event reaches an
 * updater, which writes either into a colour entry or into a mode's background, and the latter
 * also has the host update the mode and redraw. ExportBackgroundColors is the way back, from mode
 * to option. The options are looked up once, in the singleton's constructor, so the global options
 * must exist before the first GetInstance call; a key that finds no option then is not followed
 * later.
 */
#include "model/document/HevKrDisplayManagerAttributes.h"

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/geometry/opennurbs_light.h"

namespace {

// The entries with an option key, in the order their updaters are made.
struct KeyedColor {
    int index;
    const char16_t* key;
};
// Entries 2, 9, 10 and 19 have no key and keep the fixed colours set in the constructor. Each
// index must stay below kColorCount, since the constructor takes the address of that entry without
// a check.
constexpr KeyedColor kKeyedColors[] = {
    {0, u"GlobalColorCurves"},       {1, u"GlobalColorBezierSurfaces"}, {3, u"GlobalColorFaces"},
    {4, u"GlobalColorJoins"},        {5, u"GlobalColorNURBSSurfaces"},  {6, u"GlobalColorCVs"},
    {7, u"GlobalColorMeshes"},       {11, u"GlobalColorFeature"},       {12, u"GlobalColorMorphing"},
    {8, u"GlobalColorCurvatures"},   {13, u"GlobalColorUpdateLevel1"},  {14, u"GlobalColorUpdateAll"},
    {15, u"GlobalColorUpdateFailed"}, {16, u"GlobalColorInput"},        {17, u"GlobalColor2ndInput"},
    {18, u"GlobalColor3rdInput"},
};

// These ids are computed during static initialisation, so code that runs in another file's static
// initialisers must not rely on them yet.
const ON_UUID kWireframeModeId = ON_UuidFromString("25fd7aae-a74a-48fb-a201-f89cc6d2e3de");
const ON_UUID kShadedModeId = ON_UuidFromString("73a0a1d0-e2a3-47d8-b111-c9272d78e8d2");

HevKrRefPtr<HevKrParUIValue> Option(const char16_t* key) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return HevKrRefPtr<HevKrParUIValue>();
    }
    return options->GetOption(HevKrWString(key));
}

// The option's colour; false when it does not hold three ints.
bool OptionColor(const HevKrParUIValue* option, ON_Color& color) {
    if (option == nullptr) {
        return false;
    }
    const std::vector<std::int32_t>& rgb = option->GetInts();
    // Fewer than three values leave the caller's colour untouched, so an updater keeps its last
    // good colour; values beyond the third are ignored.
    if (rgb.size() < 3) {
        return false;
    }
    color = ON_Color(rgb[0], rgb[1], rgb[2]);
    return true;
}

}  // namespace

// ---- updaters ----

ColorUpdater::ColorUpdater(ON_Color* entry, const HevKrRefPtr<HevKrParUIValue>& option)
    : m_entry(entry), m_option(option) {
    if (m_option) {
        // The current value is copied before subscribing because the event reports later changes
        // only. If the option holds no colour, the entry keeps what the constructor gave it, which
        // is black for keyed entries.
        OptionColor(m_option.Get(), *m_entry);
        Subscribe(m_option.Get(), HevKrEventParUIValue::ValueChanged(), &ColorUpdater::OnValueChanged, 0);
    }
}

ColorUpdater::~ColorUpdater() {
    // The option is still held by reference here, so it outlives the subscription being removed.
    if (m_option) {
        Unsubscribe(m_option.Get());
    }
}

void ColorUpdater::OnValueChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    OptionColor(m_option.Get(), *m_entry);
}

RhinoColorUpdater::RhinoColorUpdater(const ON_UUID& modeId, const HevKrRefPtr<HevKrParUIValue>& option)
    : m_modeId(modeId), m_bound(CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(modeId) != nullptr), m_option(option) {}

DisplayAttrsMgrListDesc* RhinoColorUpdater::GetMode() const {
    // Look the entry up again for each operation and do not store the pointer; a null answer is
    // normal, for an unbound updater as well as for a mode that has since been removed.
    return m_bound ? CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(m_modeId) : nullptr;
}

RhinoColorUpdater::~RhinoColorUpdater() {
    if (m_option) {
        Unsubscribe(m_option.Get());
    }
}

RhinoColorSolidUpdater::RhinoColorSolidUpdater(const ON_UUID& modeId, const HevKrRefPtr<HevKrParUIValue>& option)
    : RhinoColorUpdater(modeId, option) {
    if (m_bound && m_option) {
        Subscribe(m_option.Get(), HevKrEventParUIValue::ValueChanged(), &RhinoColorSolidUpdater::OnValueChanged, 0);
    }
}

void RhinoColorSolidUpdater::SetColor(const ON_Color& color) {
    if (DisplayAttrsMgrListDesc* mode = GetMode()) {
        mode->m_pAttrs->m_SolidColor = color;
    }
}

ON_Color RhinoColorSolidUpdater::GetColor() const {
    const DisplayAttrsMgrListDesc* mode = GetMode();
    // Black stands in for a missing mode and cannot be told from a real black background, so
    // callers who care test GetMode first, as ExportBackgroundColors does.
    return mode != nullptr ? mode->m_pAttrs->m_SolidColor : ON_Color(0, 0, 0);
}

void RhinoColorSolidUpdater::OnValueChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    ON_Color color;
    DisplayAttrsMgrListDesc* mode = GetMode();
    // Both the mode and a complete colour are needed before anything is changed, so a malformed
    // option causes neither an update nor a redraw.
    if (mode == nullptr || !OptionColor(m_option.Get(), color)) {
        return;
    }
    SetColor(color);
    // The order matters: the colour is stored first, then the host takes over the changed
    // attributes, and only then is a redraw requested, which would otherwise show the old
    // background.
    CRhinoDisplayAttrsMgr::UpdateAttributes(*mode);
    DeferredRedrawActiveDoc();
}

// ---- the attributes ----

HevKrDisplayManagerAttributes& HevKrDisplayManagerAttributes::GetInstance() {
    static HevKrDisplayManagerAttributes instance;
    return instance;
}

HevKrDisplayManagerAttributes::HevKrDisplayManagerAttributes() {
    // Black is the fallback for keyed entries whose option is missing. It has to be set before the
    // updaters are made, since their constructors write the option colours straight into this
    // array.
    for (ON_Color& c : m_colors) {
        c = ON_Color(0, 0, 0);
    }
    m_colors[2] = ON_Color(0, 0, 255);
    m_colors[9] = ON_Color(200, 200, 200);
    m_colors[10] = ON_Color(200, 200, 200);
    m_colors[19] = ON_Color(60, 60, 60);
    ResetAnalysisMaterial();
    m_displayModesSetUp = 0;
    for (const KeyedColor& k : kKeyedColors) {
        // The updater keeps a bare pointer into m_colors, so the array must stay at its address
        // for as long as the updater lives.
        m_colorUpdaters.push_back(HevKrMakeRef<ColorUpdater>(&m_colors[k.index], Option(k.key)));
    }
    m_backgroundUpdaters[0] =
        HevKrMakeRef<RhinoColorSolidUpdater>(kWireframeModeId, Option(u"GlobalColorBackgroundWireFrame"));
    m_backgroundUpdaters[1] =
        HevKrMakeRef<RhinoColorSolidUpdater>(kShadedModeId, Option(u"GlobalColorBackgroundShading"));
}

HevKrDisplayManagerAttributes::~HevKrDisplayManagerAttributes() {
    // Releases the updaters while the colour entries they point to still exist.
    m_colorUpdaters.clear();
    m_backgroundUpdaters[0] = HevKrRefPtr<RhinoColorSolidUpdater>();
    m_backgroundUpdaters[1] = HevKrRefPtr<RhinoColorSolidUpdater>();
}

ON_Color HevKrDisplayManagerAttributes::GetColor(int index) const {
    if (index < 0 || index >= kColorCount) {
        return ON_Color(0, 0, 0);
    }
    return m_colors[index];
}

const ON_UUID& HevKrDisplayManagerAttributes::GetWireframeModeId() { return kWireframeModeId; }

const ON_UUID& HevKrDisplayManagerAttributes::GetShadedModeId() { return kShadedModeId; }

int HevKrDisplayManagerAttributes::ClassifyDisplayMode(const ON_UUID& modeId) {
    if (modeId == kWireframeModeId) {
        return 1;
    }
    if (modeId == kShadedModeId) {
        return 2;
    }
    return 0;
}

void HevKrDisplayManagerAttributes::ResetAnalysisMaterial() {
    // Assigning a fresh object also clears fields not listed below, such as the custom mark a
    // previous SetUpMaterial left behind.
    m_analysisMaterial = CDisplayAttributeMaterial();
    m_analysisMaterial.m_ambient = ON_Color(216, 133, 94);
    m_analysisMaterial.m_diffuse = ON_Color(0, 0, 255);
    m_analysisMaterial.m_emission = ON_Color(15, 15, 15);
    m_analysisMaterial.m_specular = ON_Color(255, 255, 255);
    m_analysisMaterial.m_reflectivity = 0.0;
    m_analysisMaterial.m_shine = 52.0;
    m_analysisMaterial.m_transparency = 0.0;
    m_analysisMaterial.m_bTwoSided = true;
    m_analysisMaterial.m_nSides = 2;
}

void HevKrDisplayManagerAttributes::SetUpMaterial(CDisplayPipelineMaterial& material, const ON_Color& diffuse,
                                                  const ON_Color& specular, double shine, double transparency) {
    // The values stay in the shared analysis material after the call: GetAnalysisMaterial returns
    // them until the next reset or set-up. A caller wanting the default look has to call
    // ResetAnalysisMaterial.
    ResetAnalysisMaterial();
    m_analysisMaterial.m_diffuse = diffuse;
    m_analysisMaterial.m_specular = specular;
    m_analysisMaterial.m_shine = shine;
    m_analysisMaterial.m_transparency = transparency;
    m_analysisMaterial.m_bCustom = true;
    material.m_FrontMaterial = m_analysisMaterial;
    material.m_BackMaterial = m_analysisMaterial;
}

void HevKrDisplayManagerAttributes::SetUpMode(const ON_UUID& id, const ON_UUID& standardId, const char16_t* name,
                                              bool shaded) {
    // An entry that already carries the id is reused, so running again in a later session
    // refreshes the mode and does not add a second one.
    DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id);
    if (desc == nullptr) {
        desc = CRhinoDisplayAttrsMgr::AppendNewEntry();
    }
    if (desc == nullptr) {
        return;
    }
    CDisplayPipelineAttributes& a = *desc->m_pAttrs;
    // The standard mode's attributes form the base and must be copied first; copying them later
    // would overwrite the settings made below. On a refresh this also discards changes made to the
    // custom mode's own attributes.
    CRhinoDisplayAttrsMgr::CopyStandardAttributes(standardId, a);
    a.SetUuid(id);
    a.SetName(ON_wString(name));
    a.m_bShowGrid = false;
    a.m_bShowGridAxes = false;
    a.m_bShowWorldAxes = false;
    a.m_bShowIsocurves = false;
    a.m_IsoThickness = 0;
    a.m_eFillMode = CDisplayPipelineAttributes::fill_solid;
    a.m_SolidColor = ON_Color(60, 60, 60);
    a.m_nLightingScheme = CDisplayPipelineAttributes::lighting_custom;
    a.m_AmbientColor = ON_Color(13, 13, 13);
    // Clears the lights that came with the copied attributes, so that the mode ends up with
    // exactly the two added below.
    a.RemoveAllLights();
    ON_Light camera;
    camera.SetStyle(ON_Light::camera_directional_light);
    camera.SetDiffuse(ON_Color(255, 255, 255));
    camera.SetSpecular(ON_Color(255, 255, 255));
    // The direction is in camera coordinates, so the light turns with the view and a model is lit
    // alike from every side.
    camera.SetDirection(ON_3dVector(0.0, 0.5, 1.0));
    a.AddLight(camera);
    ON_Light ambient;
    ambient.SetStyle(ON_Light::ambient_light);
    ambient.SetAmbient(ON_Color(110, 110, 110));
    // Black diffuse and specular parts leave this light contributing its ambient grey only.
    ambient.SetDiffuse(ON_Color(0, 0, 0));
    ambient.SetSpecular(ON_Color(0, 0, 0));
    a.AddLight(ambient);
    if (shaded) {
        // The diffuse colour is entry 2, fixed at (0,0,255), so the shaded mode does not follow an
        // option for it.
        SetUpMaterial(*a.m_pMaterial, GetColor(2), ON_Color(255, 255, 255), 52.0, 0.0);
    }
    CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
}

void HevKrDisplayManagerAttributes::SetUpDisplayModes() {
    if (m_displayModesSetUp != 0) {
        return;
    }
    SetUpMode(kWireframeModeId, CRhinoDisplayAttrsMgr::WireframeModeId(), u"Orvane Wireframe Display", false);
    SetUpMode(kShadedModeId, CRhinoDisplayAttrsMgr::ShadedModeId(), u"Orvane Shaded Display", true);
    // Saved after both modes are complete, so one write covers them both.
    CRhinoDisplayAttrsMgr::SaveProfile();
    m_displayModesSetUp = 1;
}

void HevKrDisplayManagerAttributes::ExportBackgroundColors() {
    for (const HevKrRefPtr<RhinoColorSolidUpdater>& u : m_backgroundUpdaters) {
        // Skipping updaters without a live mode keeps the black placeholder of GetColor from
        // overwriting the user's option.
        if (!u || u->GetMode() == nullptr || u->GetOption() == nullptr) {
            continue;
        }
        // The colour is read into a copy before the option is set. Should setting it raise the
        // change event, OnValueChanged writes the same colour back to the mode, so the values
        // settle at once.
        const ON_Color c = u->GetColor();
        u->GetOption()->SetInts(std::vector<std::int32_t>{c.Red(), c.Green(), c.Blue()});
    }
}
