// The split-line analysis ("HevKrSplitlines"): for every analysed
// surface-like object, the lines on its faces where the surface normal
// stands at the draft angle to the mould direction. The lines are traced by
// the curve tracer with the split-line functional, shown as analysis results
// and, on request, turned into document curves.
#pragma once

#include "framework/HevKrColor.h"
#include "framework/HevKrEventsPar.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrCrvTraceFunctional;
class HevKrFeatureInput;
class HevKrParUIValue;
class HevKrTopBody;

class RynSplitlinesOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynSplitlinesOperator, HevKrAnalysisOperator)

    using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

    RynSplitlinesOperator();
    ~RynSplitlinesOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The base's visibility check, then one result per "Input" object, the
    // document curves when "RunCreateCurves" asks for them, the display.
    int ComputeResults(int mode) override;
    void ClearResults() override;
    // Whether the object is one of the "Input" references.
    bool AcceptsObject(const HevKrFeatureInfo* object) override;
    HevKrWString GetColorParameterName() override;
    void UpdateDisplay() override;
    // The split lines of one object; null only for a null object.
    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override;
    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override;

    // "DisplayColor" with "IndColor" on, else the global split-line colour.
    HevKrColor GetDisplayColor();
    // With "IndColor" off, "DisplayColor" takes the global colour.
    void ApplyGlobalSplitlinesColor();
    // Direction part ("X-", "Y-", "Z-" or nothing), the base name, the angle
    // in degrees ("%5.1f deg", nothing for an angle of exactly 0).
    HevKrWString GetSplitlinesName(const HevKrWString& baseName);
    // Traces every face of the body with the functional; appends the valid
    // line bodies to out.
    void TraceBodySplitLines(const HevKrRefPtr<HevKrTopBody>& body, HevKrCrvTraceFunctional* functional,
                             double tolerance, int order, BodyList& out);
    // The traced lines of the current results without mirrored copies.
    const BodyList& GetTraceCurves() const { return m_traceCurves; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }
    // A global analysis colour changed: redisplay and tell the definition.
    void OnGlobalAnalysisColorChanged();

private:
    void OnGlobalColorOption(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    HevKrRefPtr<HevKrParUIValue> m_globalColor;
    BodyList m_traceCurves;
};
