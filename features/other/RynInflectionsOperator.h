// The inflection analysis ("HevKrInflections"): on surface-like objects the
// lines where the normal curvature along the first parameter direction
// changes sign, on curves their inflection points. Lines are shown as
// analysis results, points as temporary display points; both can be turned
// into document objects on request.
#pragma once

#include "framework/HevKrColor.h"
#include "framework/HevKrEventsPar.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParUIValue;
class HevKrTopBody;
class HevKrTopObject;

class RynInflectionsOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynInflectionsOperator, HevKrAnalysisOperator)

    using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

    RynInflectionsOperator();
    ~RynInflectionsOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    int ComputeResults(int mode) override;
    void ClearResults() override;
    bool AcceptsObject(const HevKrFeatureInfo* object) override;
    HevKrWString GetColorParameterName() override;
    void UpdateDisplay() override;
    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override;
    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override;

    HevKrColor GetDisplayColor();
    void ApplyGlobalInflectionsColor();
    // Traces the inflection lines of every face of every body; appends the
    // valid line bodies to out.
    void TraceInflectionLines(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects, BodyList& out);
    // The traced lines and inflection points of the current results, without
    // mirrored copies.
    const BodyList& GetTraceCurves() const { return m_traceCurves; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }
    void OnGlobalAnalysisColorChanged();

private:
    void OnGlobalColorOption(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void ClearTemporaryPoints();

    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    HevKrRefPtr<HevKrParUIValue> m_globalColor;
    BodyList m_traceCurves;
};
