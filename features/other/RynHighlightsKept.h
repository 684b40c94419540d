// The shading of the highlight-line tool kept in the model: the seven
// shading operations and their mappings by "ShadingType", and the analysis
// that stores the tool's parameters and surfaces with the document, so that
// the shading comes back when the model is opened again.
#pragma once

#include "model/features/HevKrAnalysisOperator.h"

class HevKrDspMapping;
class HevKrParList;
class HevKrShadingOperation;

// The shading operation of a "ShadingType" on the list (null for a type
// outside 0..6); the radius colouring reports its progress through the
// host's progress windows.
HevKrRefPtr<HevKrShadingOperation> RynMakeShadingOperation(int type, const HevKrRefPtr<HevKrParList>& list);
// The texture mapping of a "ShadingType" (null outside 0..6).
HevKrRefPtr<HevKrDspMapping> RynMakeShadingMapping(int type);

class RynHighlightsAnalysisOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynHighlightsAnalysisOperator, HevKrAnalysisOperator)

    RynHighlightsAnalysisOperator();
    ~RynHighlightsAnalysisOperator() override;

    // The highlight-line tool's own list (the "HevKrXHighlights" template).
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;
    // A kept analysis read from a file shows the shading again on its
    // "Surface" objects with the stored parameters, once; one the tool kept
    // in this session leaves the tool's shading as it is.
    int ComputeResults(int mode) override;
    bool AcceptsObject(const HevKrFeatureInfo* object) override;

    // The kept highlights of the document: the stored definition updated to
    // the list, or a new one added to the analysis manager.
    static void Keep(const HevKrParList& list);
    // The tool starts: the shading shown from a file makes way for the
    // tool's own.
    static void HandOverToTool();
    // The shading switched on or off as a whole: the kept analysis stores
    // it, so that a model saved with the shading off opens without it.
    static void FollowShown(bool shown);

private:
    void OnDocumentOpened(HevKrEvent& event, HevKrEventSender& sender, int code);

    HevKrRefPtr<HevKrShadingOperation> m_operation;
    bool m_fromTool = false;
    bool m_showQueued = false;
};
