// The curvature analysis ("HevKrCurvature"): a curvature or radius comb for
// every analysed object, along a curve or along iso-curves of every face of
// a surface, optionally of one coordinate component only. It keeps the
// extremes of the combs shown, labels the smallest and largest radius and on
// request suggests a comb scale for the size of the analysed objects.
#pragma once

#include "framework/HevKrEventsPar.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParUIValue;

class RynCurvatureOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynCurvatureOperator, HevKrAnalysisOperator)

    RynCurvatureOperator();
    ~RynCurvatureOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The base's visibility check, then one result per "Input" object and the
    // display. 0 when done.
    int ComputeResults(int mode) override;
    void ClearResults() override;
    bool AcceptsObject(const HevKrFeatureInfo* object) override;
    HevKrWString GetColorParameterName() override;
    void UpdateDisplay() override;
    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override;
    // The result keeps its place; its combs, object and extremes follow the
    // changed object. Left as it was when the object gives no comb.
    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override;

    // With "IndColor" off, "CurvatureColor" takes the global curvature colour.
    void ApplyGlobalCurvatureColor();
    void RedisplayResults() { UpdateDisplay(); }
    // Direction prefix ("UV-", "U-", "V-" or none) + base name + "#" +
    // "NumberGraphs".
    HevKrWString GetCurvatureName(const HevKrWString& baseName);

    // The combs of one object in the chosen directions; false when there is
    // none. Extremes are those of the last direction that gave combs.
    bool ComputeObjectCombs(const HevKrRefPtr<HevKrTopObject>& object, HevKrAnalysisResultCurve::TopObjectList& bases,
                            HevKrAnalysisResultCurve::TopObjectList& tips, double& minValue, Krx3DPoint& minPoint,
                            double& maxValue, Krx3DPoint& maxPoint);
    void ComputeExtremes();
    void ShowMinRadiusLabel(int mode);
    void ShowMaxRadiusLabel(int mode);

    bool HasExtremes() const { return m_extremesValid; }
    double GetMinValue() const { return m_minValue; }
    double GetMaxValue() const { return m_maxValue; }
    const Krx3DBox& GetAnalysisBox() const { return m_analysisBox; }
    // The texts of the labels shown by the last display, in order.
    const std::vector<HevKrString>& GetLabels() const { return m_labels; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }
    void OnGlobalAnalysisColorChanged();

private:
    void OnGlobalColorOption(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void AddLabel(const char* prefix, double value, const Krx3DPoint& at);

    Krx3DBox m_analysisBox;
    bool m_extremesValid = false;
    double m_minValue = 0.0;
    Krx3DPoint m_minPoint;
    double m_maxValue = 0.0;
    Krx3DPoint m_maxPoint;
    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    std::vector<HevKrString> m_labels;
    HevKrRefPtr<HevKrParUIValue> m_globalColor;
};
