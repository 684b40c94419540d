/*
 * Fills the frame from a fixed entry table and turns a changed parameter into events for the
 * listeners. The values sit in one array whose order is that of the name table, so a parameter
 * found by name gives the index that picks both its value and its branch. The constructor makes
 * the values, adds the entries and initialises them. From then on a change arrives in
 * UpdateDepFromUI, is published under the parameter's name, and the entries are usually read again
 * from the values afterwards. The enable operations go through the same name table.
 */
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DContextValues.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"

namespace {

// In the order the frame holds them; "MarkerSymbol" is the one int.
const char16_t* const kMeshContextNames[HevKrUI3DMeshToolContext::kParameterCount] = {
    u"PlaneAdjustOneRow", u"PlaneAdjustAllRows", u"PlaneAdjustAllInner", u"PlaneAdjustSelected",
    u"MarkerSymbol",      u"MatchRow",           u"MatchRowTan",         u"MatchBoth",
    u"MatchBothTan",      u"Harmonize",          u"Invert",              u"Overcrown",
    u"InsertRow",         u"RemoveRow",          u"InsertKnot",          u"AdjustView",
    u"AlignCompass",      u"AlignCompassToRow",  u"AlignCompassToPlane", u"AlignCompassToPoints",
    u"SaveSymmetryPlane", u"Force2D"};

// These are positions in the name table above, so moving a name there means changing them too. The
// plane adjustments must stay side by side, because they are tested as one range with both ends
// included.
constexpr int kMeshFirstPlaneAdjust = 0;
constexpr int kMeshLastPlaneAdjust = 3;
constexpr int kMeshMarkerSymbol = 4;
constexpr int kMeshForce2D = 21;

enum MeshEntryKind { kMeshCommand, kMeshToggle, kMeshSeparator };
// The text and the parameter are separate because they can differ: the text "Match" belongs to the
// parameter "MatchRow". Separators hold null in both, so the kind has to be tested before strings
// are built from them.
struct MeshEntry {
    MeshEntryKind kind;
    const char* text;
    const char16_t* parameter;
};

// The menu as it shows; the texts are message keys.
const MeshEntry kMeshEntries[] = {
    {kMeshCommand, "PlaneAdjustOneRow", u"PlaneAdjustOneRow"},
    {kMeshCommand, "PlaneAdjustAllInner", u"PlaneAdjustAllInner"},
    {kMeshCommand, "PlaneAdjustAllRows", u"PlaneAdjustAllRows"},
    {kMeshCommand, "PlaneAdjustSelected", u"PlaneAdjustSelected"},
    {kMeshSeparator, nullptr, nullptr},
    {kMeshCommand, "AdjustView", u"AdjustView"},
    {kMeshSeparator, nullptr, nullptr},
    {kMeshToggle, "Force2D", u"Force2D"},
    {kMeshCommand, "Invert", u"Invert"},
    {kMeshCommand, "Harmonize", u"Harmonize"},
    {kMeshCommand, "Overcrown", u"Overcrown"},
    {kMeshSeparator, nullptr, nullptr},
    {kMeshCommand, "InsertKnot", u"InsertKnot"},
    {kMeshCommand, "InsertRow", u"InsertRow"},
    {kMeshCommand, "RemoveRow", u"RemoveRow"},
    {kMeshSeparator, nullptr, nullptr},
    {kMeshCommand, "Match", u"MatchRow"},
    {kMeshCommand, "MatchTan", u"MatchRowTan"},
    {kMeshCommand, "MatchBoth", u"MatchBoth"},
    {kMeshCommand, "MatchBothTan", u"MatchBothTan"},
};

}  // namespace

// The values are made first and the entries, which name them, afterwards. The initialisation comes
// last so that it finds the complete menu.
HevKrUI3DMeshToolContext::HevKrUI3DMeshToolContext(HevKrUIList* parent, const HevKrString& name)
    : HevKrUIContextMenuFrame(parent, name) {
    hevkr_context::MakeValues(m_values, kMeshContextNames, u"MarkerSymbol");
    // The entry texts are keys of their own, not under the menu's name.
    SetPlainKeys(true);
    SetMessageTable("HevKrMeshTool");
    for (const MeshEntry& e : kMeshEntries) {
        if (e.kind == kMeshSeparator) {
            AddSeparator();
        } else if (e.kind == kMeshToggle) {
            AddCheckEntry(HevKrString(e.text), HevKrWString(e.parameter));
        } else {
            AddCommandEntry(HevKrString(e.text), HevKrWString(e.parameter));
        }
    }
    InitFromParameter();
}

HevKrUI3DMeshToolContext::~HevKrUI3DMeshToolContext() = default;

HevKrParUIValue* HevKrUI3DMeshToolContext::GetValueAt(int index) const {
    // The lower bound matters as much as the upper one: GetValue passes on the negative index of
    // an unknown name, which ends here as null.
    return index >= 0 && index < kParameterCount ? m_values[static_cast<size_t>(index)].Get() : nullptr;
}

HevKrParUIValue* HevKrUI3DMeshToolContext::GetValue(const HevKrWString& name) const {
    return GetValueAt(hevkr_context::IndexOf(kMeshContextNames, name));
}

bool HevKrUI3DMeshToolContext::GetForce2D() const { return m_values[kMeshForce2D]->GetBool(); }

int HevKrUI3DMeshToolContext::GetMarkerSymbol() const { return m_values[kMeshMarkerSymbol]->GetInt(); }

void HevKrUI3DMeshToolContext::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) {
    (void)index;
    if (HevKrParUIValue* value = GetValue(name)) {
        out = HevKrRefPtr<HevKrParBase>(value);
    }
}

void HevKrUI3DMeshToolContext::Disconnect() {
    RemoveAllListeners();
    HevKrUIContextMenuFrame::Disconnect();
}

// The parameter is recognised by its name, not by its address, and an unknown name publishes
// nothing. The values are then read from the frame's own array, not from the argument.
void HevKrUI3DMeshToolContext::UpdateDepFromUI(HevKrParBase* parameter, int, int, bool, int) {
    if (parameter == nullptr) {
        return;
    }
    const int index = hevkr_context::IndexOf(kMeshContextNames, parameter->GetName());
    if (index < 0) {
        return;
    }
    // A listener may drop the frame while it handles the event.
    const HevKrRefPtr<HevKrUI3DMeshToolContext> keep(this);
    // No entry event follows for this one: the plane fix event carries the new value itself, and
    // PostPlaneFix already re-initialises the entries.
    if (index == kMeshForce2D) {
        PostPlaneFix(GetForce2D());
        return;
    }
    const HevKrString entry = hevkr_context::Narrow(kMeshContextNames[index]);
    // With "Force2D" off, choosing "PlaneAdjustAllRows" publishes the plane fix with true and then
    // the entry event with value 0; with it on, only the entry event goes out.
    if (index >= kMeshFirstPlaneAdjust && index <= kMeshLastPlaneAdjust) {
        // A net not kept on its plane is fixed there before it is adjusted;
        // "Force2D" itself keeps its value.
        if (!GetForce2D()) {
            PostPlaneFix(true);
        }
        HevKrPublishMeshContextEntry(*this, entry, 0, true);
        return;
    }
    // Only the marker symbol has a number to send; the other entries are plain commands and send
    // 0.
    const int value = index == kMeshMarkerSymbol ? GetMarkerSymbol() : 0;
    HevKrPublishMeshContextEntry(*this, entry, value, true);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::PostPlaneFix(bool fix) {
    // This operation is public and can run without the guard in UpdateDepFromUI, so it holds its
    // own reference: the entries are still touched after the listeners ran.
    const HevKrRefPtr<HevKrUI3DMeshToolContext> keep(this);
    HevKrMeshPlaneFixEvent event(fix);
    Publish(event, 0);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::SetForce2D(bool on) {
    m_values[kMeshForce2D]->SetBool(on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::SetMarkerSymbol(int symbol) {
    m_values[kMeshMarkerSymbol]->SetInt(symbol);
    InitFromParameter();
}

// ---------------------------------------------------------------- enabling

namespace {
template <class Values>
void MeshSwitch(Values& values, std::initializer_list<const char16_t*> names, bool on) {
    // Hands over the same name table the values were made with, so that a name leads to its own
    // value.
    hevkr_context::SetEnabled(values, kMeshContextNames, names, on);
}
}  // namespace

void HevKrUI3DMeshToolContext::EnablePlaneAdjustSelected(bool on) {
    MeshSwitch(m_values, {u"PlaneAdjustSelected"}, on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableHarmonize(bool on) {
    MeshSwitch(m_values, {u"Harmonize"}, on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableMatch(bool rows, bool both) {
    MeshSwitch(m_values, {u"MatchRow", u"MatchRowTan"}, rows);
    // The "both" entries need rows as well: EnableMatch(false, true) switches off all four
    // entries.
    MeshSwitch(m_values, {u"MatchBoth", u"MatchBothTan"}, rows && both);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableNetEditing(bool on) {
    MeshSwitch(m_values, {u"Overcrown", u"InsertRow", u"RemoveRow", u"InsertKnot"}, on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableSaveSymmetryPlane(bool on) {
    // This parameter has no line in the entry table, so the switch changes the parameter but no
    // entry of this menu.
    MeshSwitch(m_values, {u"SaveSymmetryPlane"}, on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableRowActions(bool on) {
    // "PlaneAdjustSelected" is left out because it has a switch of its own,
    // EnablePlaneAdjustSelected.
    MeshSwitch(m_values, {u"PlaneAdjustOneRow", u"PlaneAdjustAllRows", u"PlaneAdjustAllInner", u"AlignCompassToRow"},
               on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableAdjustView(bool on) {
    MeshSwitch(m_values, {u"AdjustView"}, on);
    InitFromParameter();
}

void HevKrUI3DMeshToolContext::EnableAlignCompassToPoints(bool on) {
    MeshSwitch(m_values, {u"AlignCompassToPoints"}, on);
    InitFromParameter();
}
