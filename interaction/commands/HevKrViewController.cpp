/*
 * Keeps the display switches of the views as a parameter group built from one table, offers the
 * boolean ones as toggle commands, and passes changes on to the implementation object. A toggle
 * writes its value and reports it; the group's dependency events then bring the controller to
 * ApplySwitches. Settings are read once during construction, over the defaults, and written by
 * SaveSettings or else by the destructor. GetInstance prefers a controller set with SetInstance to
 * the one it makes itself.
 */
#include "interaction/commands/HevKrViewController.h"

#include "interaction/commands/HevKrViewControllerImpl.h"
#include "model/features/HevKrParSettings.h"

namespace {

// A plain pointer that owns nothing: whoever calls SetInstance keeps the controller alive and
// clears the slot.
HevKrViewController*& InstalledViewController() {
    static HevKrViewController* controller = nullptr;
    return controller;
}

// The process-wide controller once made (null before and after its life).
HevKrViewController*& MadeViewController() {
    static HevKrViewController* controller = nullptr;
    return controller;
}

// The columns are name, whether it is a boolean, default and command caption. {u"Curves", true, 1,
// "Curves"} is a boolean that starts true, {u"SymmetryPlaneType", false, 2, nullptr} an integer
// that starts at 2. The integer switches have no caption and get no command. A new boolean needs
// an entry in kCommandOrder as well to get one.
const HevKrViewController::Switch kSwitches[] = {
    {u"Grid", true, 0, "Grid"},
    {u"ViewNavigator", true, 1, "Navigator"},
    {u"Symmetry", true, 0, "Symmetry"},
    {u"SymmetryMode", false, 1, nullptr},
    {u"SymmetryPlaneType", false, 2, nullptr},
    {u"Features", true, 0, "Features"},
    {u"LightTool", true, 1, "Light"},
    {u"Surfaces", true, 1, "Surfaces"},
    {u"SurfacesEdges", true, 1, "Surfaces Edges"},
    {u"SurfacesIsolines", true, 0, "Surfaces Isolines"},
    {u"SurfacesCVs", true, 0, "Surfaces CVs"},
    {u"SurfacesFaceCVs", true, 0, "Surfaces Face CVs"},
    {u"Curves", true, 1, "Curves"},
    {u"CurvesEnds", true, 1, "Curves Ends"},
    {u"CurvesCVs", true, 0, "Curves CVs"},
    {u"Meshes", true, 1, "Meshes"},
    {u"MeshesEdges", true, 1, "Meshes Edges"},
    {u"MeshesVertices", true, 0, "Meshes Vertices"},
    {u"MeshesShading", true, 0, "Meshes Shading"},
    {u"Feedback", true, 0, "Active"},
    {u"ShowReferences", true, 0, "Active References"},
    {u"SelectedCVs", true, 1, "Active CVs"},
    {u"IndividualColors", true, 1, "Colors"},
    {u"IndividualMaterials", true, 0, "Materials"},
    {u"Ghosted", true, 1, "Active Ghosted"},
    {u"ShowSpans", true, 0, "Active Spans"},
    {u"ShowUV", true, 0, "Active U/V"},
    {u"UVTypes", false, 1, nullptr},
    {u"Hidden", true, 0, "Hidden"},
    {u"Curvatures", true, 0, "Active Curvatures"},
    {u"ConnectChecker", true, 0, "Active Connections (CC)"},
    {u"ConnectCheckerCont", false, 1, nullptr},
};

// The order of the commands in their group.
const char16_t* const kCommandOrder[] = {
    u"Grid",           u"ViewNavigator",  u"Symmetry",       u"Features",         u"LightTool",
    u"IndividualColors", u"IndividualMaterials", u"Surfaces", u"SurfacesEdges",   u"SurfacesIsolines",
    u"SurfacesCVs",    u"SurfacesFaceCVs", u"Curves",        u"CurvesEnds",       u"CurvesCVs",
    u"Meshes",         u"MeshesEdges",    u"MeshesVertices", u"MeshesShading",    u"Feedback",
    u"ShowReferences", u"SelectedCVs",    u"Ghosted",        u"ShowSpans",        u"ShowUV",
    u"ConnectChecker", u"Curvatures",     u"Hidden"};

// Cuts each 16-bit unit down to one char, which is right only for ASCII text such as the names in
// the tables.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (const char16_t* c = text; *c != 0; ++c) {
        out.push_back(static_cast<char>(*c));
    }
    return out;
}

}  // namespace

// ---- parameter UI commands

HevKrUiCommandParBase::HevKrUiCommandParBase(HevKrParUIValue* value, std::string caption, std::string icon)
    : HevKrUiCommand(std::move(caption), std::move(icon)) {
    m_value = value;
    if (value != nullptr) {
        namespace E = HevKrEventParUIValue;
        // One handler serves all three events, as Refresh reads the state afresh whichever of them
        // came.
        value->AddListener(this, E::ValueChanged(), &HevKrUiCommandParBase::OnValueEvent, 0);
        value->AddListener(this, E::EnabledChanged(), &HevKrUiCommandParBase::OnValueEvent, 0);
        value->AddListener(this, E::VisibleChanged(), &HevKrUiCommandParBase::OnValueEvent, 0);
        m_enabled = value->IsEnabled();
    }
    Publish(HevKrEvent(), 0);
}

HevKrUiCommandParBase::~HevKrUiCommandParBase() {
    // Cleared before unsubscribing, so an event that still arrives finds no value and Refresh
    // returns at once.
    m_value = nullptr;
    UnsubscribeAll();
}

void HevKrUiCommandParBase::OnValueEvent(HevKrEvent&, HevKrEventSender&, int) {
    Refresh();
}

void HevKrUiCommandParBase::Refresh() {
    if (!m_value) {
        return;
    }
    // The enabled state is copied before publishing, so listeners that ask the command see the new
    // state.
    m_enabled = m_value->IsEnabled();
    Publish(HevKrEvent(), 0);
}

bool HevKrUiCommandParBoolToggle::DoExecute() {
    // Answers false, with nothing toggled, when there is no value or it is not a boolean.
    if (!m_value || m_value->GetKind() != HevKrParKindBool) {
        return false;
    }
    // The update publishes into listeners that may drop the last other
    // reference to the value.
    const HevKrRefPtr<HevKrParUIValue> held(m_value.Get());
    held->SetBool(!held->GetBool());
    held->UpdateDependencies(held->GetFirstId(), true);
    return true;
}

// ---- the controller

HevKrViewController& HevKrViewController::GetInstance() {
    HevKrViewController* installed = InstalledViewController();
    if (installed != nullptr) {
        return *installed;
    }
    // Made only when no controller is installed, so a program that installs its own first does not
    // build this one.
    static HevKrViewController controller;
    // Noted once the constructor has finished; until then GetExisting does not answer this
    // controller.
    MadeViewController() = &controller;
    return controller;
}

// Unlike GetInstance this never makes a controller, so the answer can be null.
HevKrViewController* HevKrViewController::GetExisting() {
    HevKrViewController* installed = InstalledViewController();
    return installed != nullptr ? installed : MadeViewController();
}

bool HevKrViewController::SaveSettings() {
    if (!m_group) {
        return false;
    }
    // Set before the write and whatever its result, so the destructor does not write the settings
    // again.
    m_settingsSaved = true;
    return HevKrParSettings::WriteOnce(m_group.Get());
}

void HevKrViewController::SetInstance(HevKrViewController* controller) {
    InstalledViewController() = controller;
}

const HevKrViewController::Switch* HevKrViewController::Switches(int& count) {
    count = static_cast<int>(sizeof(kSwitches) / sizeof(kSwitches[0]));
    return kSwitches;
}

HevKrViewController::HevKrViewController() : m_impl(std::make_unique<HevKrViewControllerImpl>()) {
    // Needs m_impl, made in the initialiser list, because the group is handed to it in there.
    CreateParameters();
    // A missing or unreadable file leaves the defaults.
    HevKrParSettings::ReadOnce(m_group.Get());
    // Comes last so that the implementation starts from the settings read, not from the defaults.
    m_impl->Initialise();
}

// Makes neither group nor implementation, which is why the other methods test m_impl and m_group
// before using them.
HevKrViewController::HevKrViewController(NoGroup) {}

HevKrViewController::~HevKrViewController() {
    // Only the controller made by GetInstance clears the slot; the end of any other leaves it
    // alone.
    if (MadeViewController() == this) {
        MadeViewController() = nullptr;
    }
    // The settings are written while the group still exists; it is released further down, after
    // the implementation that was given it.
    if (m_group && !m_settingsSaved) {
        HevKrParSettings::WriteOnce(m_group.Get());
    }
    m_impl.reset();
    m_group = nullptr;
    UnsubscribeAll();
}

void HevKrViewController::CreateParameters() {
    auto group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"ViewController", 14));
    for (const Switch& s : kSwitches) {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(s.name), s.isBool ? HevKrParKindBool : HevKrParKindInt);
        group->AddParameter(value);
        // Kept in the group's own settings file.
        value->SetDisplayHint(2);
        if (s.isBool) {
            value->SetBool(s.defaultValue != 0);
        } else {
            value->SetInt(s.defaultValue);
        }
    }
    group->Lock();
    // Has to be set before CreateUiCommands, which looks the values up in m_group.
    m_group = group;
    m_impl->SetParameterList(group);
    CreateUiCommands();
    // The listeners are added after the defaults are in place, so filling the group does not reach
    // ApplySwitches.
    group->AddListener(this, HevKrParUIUpdateDepFromUI(), &HevKrViewController::OnDependencyFromUI, 0);
    group->AddListener(this, HevKrParUIUpdateDepFromPar(), &HevKrViewController::OnDependencyFromPar, 0);
}

void HevKrViewController::CreateUiCommands() {
    HevKrUiCommandList* list = HevKrUiCommandList::GetInstance().CreateChildLists("ViewController");
    if (list == nullptr) {
        return;
    }
    list->SetCaption("Display Options");
    for (const char16_t* name : kCommandOrder) {
        const char* caption = nullptr;
        for (const Switch& s : kSwitches) {
            // Compares the characters through string_view; comparing the two pointers would only
            // compare addresses.
            if (std::u16string_view(s.name) == std::u16string_view(name)) {
                caption = s.caption;
            }
        }
        const HevKrRefPtr<HevKrParUIValue> value = m_group->GetUIValue(HevKrWString(name));
        // A null caption must not go further, as the command's caption is a std::string and cannot
        // be built from null.
        if (caption == nullptr || !value || value->GetKind() != HevKrParKindBool) {
            continue;
        }
        list->AddCommand(Narrow(name), HevKrMakeRef<HevKrUiCommandParBoolToggle>(value.Get(), caption, std::string()));
    }
}

void HevKrViewController::OnDependencyFromUI(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) {
    if (m_impl) {
        // False marks a change that came from the user interface, true in the handler below one
        // that came from a parameter.
        m_impl->ApplySwitches(false);
    }
}

void HevKrViewController::OnDependencyFromPar(HevKrParUIUpdateDepFromPar&, HevKrEventSender&, int) {
    if (m_impl) {
        m_impl->ApplySwitches(true);
    }
}

// This method and those after it only forward, and do nothing on a controller made without an
// implementation.
void HevKrViewController::ShowCurves() {
    if (m_impl) {
        m_impl->ShowCurves();
    }
}

void HevKrViewController::ShowSurfaces() {
    if (m_impl) {
        m_impl->ShowSurfaces();
    }
}

void HevKrViewController::ShowIndividualMaterials() {
    if (m_impl) {
        m_impl->ShowIndividualMaterials();
    }
}

void HevKrViewController::SetUpdateAlert(bool show, int mode) {
    if (m_impl) {
        m_impl->ApplyUpdateAlert(show, mode);
    }
}

void HevKrViewController::CreateLightTool() {
    if (m_impl) {
        m_impl->CreateLightTool();
    }
}
