// The base of the commands that show or manage something instead of making a
// feature: the surface analyses, the managers, the options, the ruler. Its
// builds run through the operator directly (no model-access transactions),
// it may run beside a feature command, it keeps a copy of the operator's
// parameters so that cancelling an edited analysis restores them, and an
// analysis that stays in the document becomes an analysis definition of the
// analysis manager when the command ends normally. It follows the document's
// object, attribute, layer, automatic-update and symmetry events, which the
// analysis results depend on.
#pragma once

#include "interaction/commands/HevKrCommand.h"

class DisplayAttributeEvent;
class HevKrAnalysisDefinition;
class HevKrAnalysisOperator;

class HevKrAnalysisCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS(HevKrAnalysisCommand, HevKrCommand)

    explicit HevKrAnalysisCommand(const HevKrWString& identifier, bool suppressPreview = false);
    ~HevKrAnalysisCommand() override;

    // ---- overrides
    void Connect() override;
    void Activate() override;
    void OnObjectsChanged(HevKrEvent& event) override;
    void Disconnect() override;
    void End(bool cancelled) override;
    bool IsAnalysisCommand() const override { return true; }

    // ---- operations of the analysis commands, in slot order
    virtual void OnLayerEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnDisplayAttributeEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    // The analysis's display name: the text of the feature type's message key
    // in "HevKrFeatureNLS"; empty when the command names no feature type.
    virtual HevKrWString& GetAnalysisName(HevKrWString& name);

    HevKrAnalysisDefinition* GetAnalysisDefinition() const { return m_analysisDefinition.Get(); }
    // The concrete constructor sets the analysis being edited.
    void SetAnalysisDefinition(const HevKrRefPtr<HevKrAnalysisDefinition>& definition);
    bool KeepsAnalysis() const { return m_keepsAnalysis; }
    // The create-definition flag: a run that ends without cancel and edits
    // no definition stores a new analysis definition.
    void SetKeepsAnalysis(bool keeps) { m_keepsAnalysis = keeps; }
    HevKrParList* GetSavedParameters() const { return m_savedParameters.Get(); }

protected:
    // The build operator as an analysis operator; null when it is none.
    HevKrAnalysisOperator* GetAnalysisOperator() const;

private:
    HevKrRefPtr<HevKrAnalysisDefinition> m_analysisDefinition;
    bool m_keepsAnalysis = false;
    HevKrRefPtr<HevKrParList> m_savedParameters;
};
