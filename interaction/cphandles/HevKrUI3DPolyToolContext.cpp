/*
 * Builds the polygon tool's context menu from a static entry table and keeps one parameter value
 * for each name in a parallel name table. A position in the name table is also the position in
 * m_values, so lookups, the index constants and the enable switches all rest on that order. A
 * changed parameter arrives in UpdateDepFromUI, is mapped back to its index and is published under
 * its name. Setters called by the tool go the other way: they change a value or its enabled state,
 * then run InitFromParameter so that the entries follow.
 */
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DContextValues.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"

namespace {

// The order is binding: the three plane adjustments must stay at 0 to 2, PolyForce2D at 3 and
// MarkerSymbol at 4, because the constants below address them by number. A new name also needs
// kParameterCount raised.
const char16_t* const kPolyContextNames[HevKrUI3DPolyToolContext::kParameterCount] = {
    u"PlaneAdjustAll",    u"PlaneAdjustAllInner", u"PlaneAdjustSelected", u"PolyForce2D",
    u"MarkerSymbol",      u"MatchPt",             u"MatchPtTan",          u"MatchPtBoth",
    u"MatchPtTanBoth",    u"Harmonize",           u"HarmonizeAngles",     u"MonotoneCurvature",
    u"Invert",            u"InsertPoint",         u"RemovePoint",         u"InsertKnot",
    u"AlignCompass",      u"AlignCompassToRow",   u"AlignCompassToPlane", u"SaveSymmetryPlane"};

constexpr int kPolyLastPlaneAdjust = 2;
constexpr int kPolyForce2D = 3;
constexpr int kPolyMarkerSymbol = 4;

enum PolyEntryKind { kPolyCommand, kPolyToggle, kPolySeparator };
struct PolyEntry {
    PolyEntryKind kind;
    const char* text;
    const char16_t* parameter;
};

// Not every parameter has an entry here: PlaneAdjustAllInner, MarkerSymbol, the compass alignments
// and SaveSymmetryPlane can be looked up by name without being in the menu. An entry's parameter
// must appear in the name table, since UpdateDepFromUI drops names it cannot find there.
const PolyEntry kPolyEntries[] = {
    {kPolyCommand, "PolyPlaneAdjustAll", u"PlaneAdjustAll"},
    {kPolyCommand, "PolyPlaneAdjustSelected", u"PlaneAdjustSelected"},
    {kPolySeparator, nullptr, nullptr},
    {kPolyToggle, "PolyForce2D", u"PolyForce2D"},
    {kPolyCommand, "Invert", u"Invert"},
    {kPolyCommand, "Harmonize", u"Harmonize"},
    {kPolyCommand, "HarmonizeAngles", u"HarmonizeAngles"},
    {kPolyCommand, "MonotoneCurvature", u"MonotoneCurvature"},
    {kPolySeparator, nullptr, nullptr},
    {kPolyCommand, "InsertKnot", u"InsertKnot"},
    {kPolyCommand, "InsertPoint", u"InsertPoint"},
    {kPolyCommand, "RemovePoint", u"RemovePoint"},
    {kPolySeparator, nullptr, nullptr},
    {kPolyCommand, "Match", u"MatchPt"},
    {kPolyCommand, "MatchTan", u"MatchPtTan"},
    {kPolyCommand, "MatchBoth", u"MatchPtBoth"},
    {kPolyCommand, "MatchTanBoth", u"MatchPtTanBoth"},
};

template <class Values>
void PolySwitch(Values& values, std::initializer_list<const char16_t*> names, bool on) {
    // Changes the parameters only; each caller follows with InitFromParameter to bring the entries
    // up to date.
    hevkr_context::SetEnabled(values, kPolyContextNames, names, on);
}

}  // namespace

HevKrUI3DPolyToolContext::HevKrUI3DPolyToolContext(HevKrUIList* parent, const HevKrString& name)
    : HevKrUIContextMenuFrame(parent, name) {
    hevkr_context::MakeValues(m_values, kPolyContextNames, u"MarkerSymbol");
    SetPlainKeys(true);
    SetMessageTable("HevKrMeshTool");
    for (const PolyEntry& e : kPolyEntries) {
        if (e.kind == kPolySeparator) {
            AddSeparator();
        } else if (e.kind == kPolyToggle) {
            AddCheckEntry(HevKrString(e.text), HevKrWString(e.parameter));
        } else {
            AddCommandEntry(HevKrString(e.text), HevKrWString(e.parameter));
        }
    }
    InitFromParameter();
}

HevKrUI3DPolyToolContext::~HevKrUI3DPolyToolContext() = default;

HevKrParUIValue* HevKrUI3DPolyToolContext::GetValueAt(int index) const {
    // The range test also absorbs the negative index that an unknown name yields, so GetValue
    // returns null for it.
    return index >= 0 && index < kParameterCount ? m_values[static_cast<size_t>(index)].Get() : nullptr;
}

HevKrParUIValue* HevKrUI3DPolyToolContext::GetValue(const HevKrWString& name) const {
    return GetValueAt(hevkr_context::IndexOf(kPolyContextNames, name));
}

bool HevKrUI3DPolyToolContext::GetForce3D() const { return !m_values[kPolyForce2D]->GetBool(); }

int HevKrUI3DPolyToolContext::GetMarkerSymbol() const { return m_values[kPolyMarkerSymbol]->GetInt(); }

void HevKrUI3DPolyToolContext::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) {
    (void)index;
    // An unknown name leaves out as the caller passed it.
    if (HevKrParUIValue* value = GetValue(name)) {
        out = HevKrRefPtr<HevKrParBase>(value);
    }
}

void HevKrUI3DPolyToolContext::Disconnect() {
    // Listeners are dropped before the base class disconnects, so they are no longer registered
    // while it does so.
    RemoveAllListeners();
    HevKrUIContextMenuFrame::Disconnect();
}

void HevKrUI3DPolyToolContext::UpdateDepFromUI(HevKrParBase* parameter, int, int, bool, int) {
    if (parameter == nullptr) {
        return;
    }
    const int index = hevkr_context::IndexOf(kPolyContextNames, parameter->GetName());
    if (index < 0) {
        return;
    }
    // Publishing runs listener code that may release the last outside reference to this frame; the
    // extra reference keeps the object alive for the work after the call.
    const HevKrRefPtr<HevKrUI3DPolyToolContext> keep(this);
    // Only PolyForce2D and MarkerSymbol carry a value; the other entries publish 0 and are told
    // apart by name.
    int value = 0;
    if (index == kPolyForce2D) {
        value = m_values[kPolyForce2D]->GetBool() ? 1 : 0;
    } else if (index == kPolyMarkerSymbol) {
        value = GetMarkerSymbol();
    }
    HevKrPublishPolyContextEntry(*this, hevkr_context::Narrow(kPolyContextNames[index]), value);
    // Indices 0 to 2, the plane adjustments, skip the refresh; from PolyForce2D (3) upwards the
    // entries are initialised again.
    if (index > kPolyLastPlaneAdjust) {
        InitFromParameter();
    }
}

void HevKrUI3DPolyToolContext::SetForce3D(bool on) {
    // The stored flag is the 2D state, so SetForce3D(true) stores false and GetForce3D negates it
    // back to true.
    m_values[kPolyForce2D]->SetBool(!on);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::SetMarkerSymbol(int symbol) {
    m_values[kPolyMarkerSymbol]->SetInt(symbol);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::EnableSaveSymmetryPlane(bool on) {
    PolySwitch(m_values, {u"SaveSymmetryPlane"}, on);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::EnableForce2D(bool on) {
    PolySwitch(m_values, {u"PolyForce2D"}, on);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::EnableHarmonize(bool on) {
    PolySwitch(m_values, {u"Harmonize"}, on);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::EnableHarmonizeAngles(bool on) {
    PolySwitch(m_values, {u"HarmonizeAngles", u"MonotoneCurvature"}, on);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::EnableMatch(bool on) {
    PolySwitch(m_values, {u"MatchPt", u"MatchPtTan", u"MatchPtBoth", u"MatchPtTanBoth"}, on);
    InitFromParameter();
}

void HevKrUI3DPolyToolContext::EnablePlaneAdjust(bool on) {
    PolySwitch(m_values, {u"PlaneAdjustAll", u"PlaneAdjustAllInner", u"AlignCompassToRow", u"AlignCompassToPlane"}, on);
    // Passes true whatever on says, so a call with false also re-enables this entry if it was off.
    PolySwitch(m_values, {u"PlaneAdjustSelected"}, true);
    InitFromParameter();
}
