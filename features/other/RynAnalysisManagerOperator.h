// The model behind the analysis manager: the dialog's parameters
// ("ZorAnalysisManager") and the operations its controller calls to list,
// rename, recolour, show, hide and delete the document's analyses. It
// computes nothing; the analyses are the analysis manager's definitions.
//
// The operator keeps a copy of the manager's list. The operations on all
// analyses (or on all of one type) refresh it first; the row operations
// ("ExplicitObject", "WorkingObject") index the copy as it is, so a row
// means what the dialog last showed. A row out of range designates nothing.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <cstdint>
#include <vector>

class HevKrAnalysisDefinition;

// One row of the manager's table.
struct RynAnalysisManagerEntry {
    HevKrWString name;
    // 0xFF000000 | red << 16 | green << 8 | blue.
    std::uint32_t color = 0xFF000000u;
    bool visible = true;
    HevKrWString typeName;
};

class RynAnalysisManagerOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynAnalysisManagerOperator, HevKrAnalysisOperator)

    using DefinitionRef = HevKrRefPtr<HevKrAnalysisDefinition>;

    RynAnalysisManagerOperator();
    ~RynAnalysisManagerOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing.
    int Execute(int mode) override;

    // Refreshes the copy; one entry per analysis in the manager's order.
    std::vector<RynAnalysisManagerEntry> GetEntries();
    // The copy's definition at "ExplicitObject" ("WorkingObject"); null for
    // a row out of range.
    HevKrAnalysisDefinition* GetExplicitAnalysis() const;
    HevKrAnalysisDefinition* GetWorkingAnalysis() const;
    // The colour at row "WorkingObject" of "ObjectColorList" (its three low
    // bytes) to the working row, or with "SameType" to every analysis of its
    // type. True when at least one analysis took it.
    bool ApplyColor();
    // The inverse of the working row's visibility to that row, or with
    // "SameType" to every analysis of its type. True when something was set.
    bool ToggleVisibility();
    // Hides what is visible; the next call shows exactly what this one hid.
    void ToggleAllVisibility();
    // True when the explicit row existed and its name differed.
    bool RenameExplicit(const HevKrWString& name);
    // The manager's answer to removing the explicit row; false without one.
    bool DeleteExplicit();

    const std::vector<DefinitionRef>& GetCopy() const { return m_copy; }
    // The packed colour of an entry: 255 in the top byte, then red, green,
    // blue.
    static std::uint32_t PackColor(const HevKrColor& color);

private:
    void RefreshCopy();
    HevKrAnalysisDefinition* RowOf(const char16_t* name) const;
    // The working row alone, or with "SameType" (after a refresh) every
    // definition of its type.
    std::vector<DefinitionRef> WorkingTargets();

    std::vector<DefinitionRef> m_copy;
};
