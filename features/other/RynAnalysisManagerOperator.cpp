/*
 * Lets a dialog list the analysis definitions of the document's manager and colour, show, hide,
 * rename or delete them. The methods share m_copy, a snapshot of the manager's definitions, and
 * the parameter list, whose ExplicitObject and WorkingObject hold row numbers into that snapshot.
 * GetEntries takes a new snapshot and returns one entry per row; the row lookups only read the one
 * last taken, so they find nothing until a refresh has filled it. Changes go straight to the
 * definitions or the manager and not through Execute.
 */
#include "features/other/RynAnalysisManagerOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrParFactory.h"

namespace anman_operator {

constexpr const char16_t* kAnalysisManagerTemplate = u"ZorAnalysisManager";

HevKrWString AnManText(const char16_t* text) { return HevKrWString(text); }

}  // namespace anman_operator

using anman_operator::kAnalysisManagerTemplate;
using anman_operator::AnManText;

// The list made here is dropped at once; the call is made for its side effect, the registration of
// the template.
RynAnalysisManagerOperator::RynAnalysisManagerOperator() {
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynAnalysisManagerOperator::~RynAnalysisManagerOperator() = default;

// Registers the template the first time and skips that on later calls, then hands out a list made
// from it. If that fails, out is reset, so the caller does not go on with an older list.
void RynAnalysisManagerOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    if (!factory.HasTemplate(kAnalysisManagerTemplate)) {
        HevKrRefPtr<HevKrParList> list;
        // Nothing of the manager's dialog is written with the document.
        factory.CreateList(list, AnManText(kAnalysisManagerTemplate), 0, AnManText(kAnalysisManagerTemplate), AnManText(u"HevKrAnalysisManager"));
        factory.AddFeatureVisible(list);
        // -1 stands for no row: RowOf answers null for it.
        factory.AddIntParameter(list, AnManText(u"ExplicitObject"), 0, -1);
        factory.AddIntParameter(list, AnManText(u"WorkingObject"), 0, -1);
        factory.AddTextListParameter(list, AnManText(u"ObjectNameList"), 0);
        factory.AddTextListParameter(list, AnManText(u"ObjectTypeList"), 0);
        // Indexed by the same row numbers as the snapshot: ApplyColor reads the colour at
        // WorkingObject's row.
        factory.AddIntArrayParameter(list, AnManText(u"ObjectColorList"), 0);
        factory.AddBoolArrayParameter(list, AnManText(u"ObjectVisibleList"), 0);
        factory.AddBoolParameter(list, AnManText(u"ListModification"), 0, false);
        factory.AddBoolParameter(list, AnManText(u"SameType"), 0, false);
        factory.RegisterTemplate(list);
    }
    if (!factory.CreateFromTemplate(kAnalysisManagerTemplate, out)) out.Reset();
}

int RynAnalysisManagerOperator::Execute(int) { return 0; }

// Packs as 0xAARRGGBB with alpha always 255. Red 255, green 128, blue 0 gives 0xFFFF8000. The
// masks keep a channel outside 0 to 255 from spilling into its neighbour.
std::uint32_t RynAnalysisManagerOperator::PackColor(const HevKrColor& color) {
    return 0xFF000000u | (static_cast<std::uint32_t>(color.GetRed() & 0xFF) << 16) |
           (static_cast<std::uint32_t>(color.GetGreen() & 0xFF) << 8) |
           static_cast<std::uint32_t>(color.GetBlue() & 0xFF);
}

void RynAnalysisManagerOperator::RefreshCopy() { m_copy = HevKrAnalysisManager::Instance().GetAnalyses(); }

std::vector<RynAnalysisManagerEntry> RynAnalysisManagerOperator::GetEntries() {
    RefreshCopy();
    std::vector<RynAnalysisManagerEntry> entries;
    entries.reserve(m_copy.size());
    for (const DefinitionRef& definition : m_copy) {
        RynAnalysisManagerEntry entry;
        // A null definition still gives an entry with default values. Leaving it out would shift
        // all later entries away from their row in m_copy.
        if (definition) {
            entry.name = definition->GetName();
            entry.typeName = definition->GetTypeName();
            entry.visible = definition->IsVisible();
            HevKrColor color;
            definition->GetColor(color);
            entry.color = PackColor(color);
        }
        entries.push_back(entry);
    }
    return entries;
}

// Turns the row number held under this parameter name into a definition, or null without a list or
// with a row out of range; with three definitions, rows 0 to 2 are valid. The pointer is not owned
// by the caller, and a refresh of m_copy may drop the reference behind it.
HevKrAnalysisDefinition* RynAnalysisManagerOperator::RowOf(const char16_t* name) const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return nullptr;
    const int row = list->GetInt(AnManText(name));
    if (row < 0 || static_cast<std::size_t>(row) >= m_copy.size()) return nullptr;
    return m_copy[static_cast<std::size_t>(row)].Get();
}

HevKrAnalysisDefinition* RynAnalysisManagerOperator::GetExplicitAnalysis() const { return RowOf(u"ExplicitObject"); }

HevKrAnalysisDefinition* RynAnalysisManagerOperator::GetWorkingAnalysis() const { return RowOf(u"WorkingObject"); }

std::vector<RynAnalysisManagerOperator::DefinitionRef> RynAnalysisManagerOperator::WorkingTargets() {
    // Held by reference because RefreshCopy below replaces the snapshot the pointer came from. A
    // non-null result also proves that the parameter list exists, so the next use of it needs no
    // test.
    DefinitionRef working(GetWorkingAnalysis());
    if (!working) return {};
    if (!GetParameterList()->GetBool(AnManText(u"SameType"))) return {working};
    const HevKrWString type = working->GetTypeName();
    RefreshCopy();
    std::vector<DefinitionRef> targets;
    for (const DefinitionRef& definition : m_copy) {
        if (definition && definition->GetTypeName() == type) targets.push_back(definition);
    }
    return targets;
}

bool RynAnalysisManagerOperator::ApplyColor() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr || GetWorkingAnalysis() == nullptr) return false;
    const int row = list->GetInt(AnManText(u"WorkingObject"));
    HevKrRefPtr<HevKrParValue> colors = list->GetValue(AnManText(u"ObjectColorList"));
    // Only the upper end is tested: GetWorkingAnalysis was not null, so the row is not negative.
    // The colour array may still be shorter than the snapshot.
    if (!colors || row >= static_cast<int>(colors->GetInts().size())) return false;
    // The mask takes off the alpha byte that PackColor adds: 0xFFFF8000 becomes 0xFF8000.
    const HevKrColor color(static_cast<int>(colors->GetInts()[static_cast<std::size_t>(row)] & 0xFFFFFF));
    bool set = false;
    for (const DefinitionRef& definition : WorkingTargets()) {
        // A definition without operator has no colour to take.
        if (!definition->GetOperator()) continue;
        definition->SetColor(color);
        set = true;
    }
    return set;
}

bool RynAnalysisManagerOperator::ToggleVisibility() {
    HevKrAnalysisDefinition* working = GetWorkingAnalysis();
    if (working == nullptr) return false;
    // Read once, before WorkingTargets may refresh the snapshot. All targets get this one state
    // instead of each flipping its own: if the working one is visible and another of its type is
    // hidden, both end up hidden.
    const bool state = !working->IsVisible();
    bool set = false;
    for (const DefinitionRef& definition : WorkingTargets()) {
        if (!definition->GetOperator()) continue;
        definition->SetVisible(state, true);
        set = true;
    }
    return set;
}

// Hides what is visible and brings back just that on the next call. With A visible and B hidden,
// the first call hides and marks A; the second shows A and clears its mark, and B stays hidden
// throughout.
void RynAnalysisManagerOperator::ToggleAllVisibility() {
    RefreshCopy();
    if (m_copy.empty()) return;
    // Held for the walk: a handler of a visibility change may drop the
    // manager's reference.
    const std::vector<DefinitionRef> copy = m_copy;
    bool remembered = false;
    bool anyVisible = false;
    for (const DefinitionRef& definition : copy) {
        // A definition without operator cannot be shown or hidden.
        if (!definition || !definition->GetOperator()) continue;
        remembered = remembered || definition->IsRememberedHidden();
        anyVisible = anyVisible || definition->IsVisible();
    }
    for (const DefinitionRef& definition : copy) {
        if (!definition || !definition->GetOperator()) continue;
        // Marks come before visibility: as long as one definition is marked, this call restores,
        // even if others are visible.
        if (remembered) {
            if (definition->IsRememberedHidden()) {
                definition->SetVisible(true, true);
                // A mark left in place would send the next call into this branch again, and
                // nothing could be hidden.
                definition->SetRememberedHidden(false);
            }
        } else if (anyVisible) {
            if (definition->IsVisible()) {
                definition->SetVisible(false, true);
                definition->SetRememberedHidden(true);
            }
        } else {
            // Reached when nothing is marked and nothing visible, so there is no earlier state to
            // restore and all are shown.
            definition->SetVisible(true, true);
        }
    }
}

// True only if the name was changed; no selected row or the same name gives false without calling
// SetName.
bool RynAnalysisManagerOperator::RenameExplicit(const HevKrWString& name) {
    HevKrAnalysisDefinition* definition = GetExplicitAnalysis();
    if (definition == nullptr || definition->GetName() == name) return false;
    definition->SetName(name);
    return true;
}

bool RynAnalysisManagerOperator::DeleteExplicit() {
    // The reference keeps the definition alive while the manager removes it. The snapshot is not
    // refreshed here, so row numbers do not shift until the next refresh.
    DefinitionRef definition(GetExplicitAnalysis());
    if (!definition) return false;
    return HevKrAnalysisManager::Instance().RemoveAnalysis(definition.Get());
}
