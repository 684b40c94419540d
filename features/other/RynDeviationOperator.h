// The deviation analysis ("HevKrDeviation"): how far the first "Input"
// object (a curve or a surface) lies from each "Reference" object (curves,
// surfaces, polysurfaces, meshes). Each pair gives one result of deviation
// graphs: sample polylines on the input, a tooth from every sample to its
// measured point on the reference, and the pair's smallest and largest
// deviation with where they occur. The smallest and largest deviation over
// the shown results can be labelled; with "ShowMin" the minimum of a pair
// holding a curve is the true one (closest points of two curves, or the
// first crossing of a curve with a surface) rather than the best sample.
#pragma once

#include "features/other/RynAnalysisOperatorSupport.h"

#include "framework/HevKrEventsPar.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParUIValue;

class RynDeviationOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynDeviationOperator, HevKrAnalysisOperator)

    using TopObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // What the graphs of one pair are sampled with.
    struct GraphSettings {
        int graphs = 10;
        int points = 10;
        bool directionU = true;
        bool directionV = false;
        bool normalDirection = false;
        bool showMin = false;
    };

    RynDeviationOperator();
    ~RynDeviationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The base's visibility check, then one result per reference measured
    // from the first input, and the display. 0 when done.
    int ComputeResults(int mode) override;
    void ClearResults() override;
    // The "Input" and "Reference" items.
    bool AcceptsObject(const HevKrFeatureInfo* object) override;
    HevKrWString GetColorParameterName() override;
    // A hidden object keeps its result shown while it is one of the items
    // and one item of either list is visible.
    bool GetResultVisibility(const HevKrFeatureInfo* object, bool visible) override;
    void UpdateDisplay() override;
    // The pair measured again with the modified object in its place.
    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override;

    // A new result for the pair; null when both objects are hidden or no
    // graph resulted.
    HevKrRefPtr<HevKrAnalysisResultCurve> ComputePairResult(const HevKrFeatureInfo* input,
                                                            const HevKrFeatureInfo* reference);
    // Appends the pair's base and tip polylines and narrows the running
    // extremes (the minimum only by a smaller, the maximum by a larger value).
    void ComputeGraphs(const HevKrFeatureInfo* input, const HevKrFeatureInfo* reference,
                       const GraphSettings& settings, TopObjectList& bases, TopObjectList& tips, double& minValue,
                       Krx3DPoint& minPoint, double& maxValue, Krx3DPoint& maxPoint);

    // The base name, "#" and "NumberPoints".
    HevKrWString GetDeviationName(const HevKrWString& baseName);
    // With "IndColor" off, "DeviationColor" takes the global deviation colour.
    void ApplyGlobalDeviationColor();
    void ComputeExtremes();
    void ShowMinLabel();
    void ShowMaxLabel();
    // A global analysis colour changed: redisplay and tell the definition.
    void OnGlobalAnalysisColorChanged();

    bool HasExtremes() const { return m_extremesValid; }
    double GetMinValue() const { return m_minValue; }
    const Krx3DPoint& GetMinPoint() const { return m_minPoint; }
    double GetMaxValue() const { return m_maxValue; }
    const Krx3DPoint& GetMaxPoint() const { return m_maxPoint; }
    // The texts of the labels shown by the last display, in order.
    const std::vector<HevKrString>& GetLabels() const { return m_labels; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }

private:
    void OnGlobalColorOption(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    void AddLabel(const char* prefix, double value, const Krx3DPoint& at);

    bool m_extremesValid = false;
    double m_minValue = 0.0;
    Krx3DPoint m_minPoint;
    double m_maxValue = 0.0;
    Krx3DPoint m_maxPoint;
    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    HevKrRefPtr<HevKrParUIValue> m_deviationColorOption;
    std::vector<HevKrString> m_labels;
    // Why the last run measured nothing, said once on the command line.
    RynAnalysisSupport::CommandLineNote m_note;
};
