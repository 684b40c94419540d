// The result records of an analysis: one per analysed object, kept by its
// analysis operator (HevKrAnalysisOperator) and read by the analysis display.
//
// HevKrAnalysisResult says which object (and, for analyses of pairs, which
// second object) the result belongs to, whether it is shown, how it is
// coloured and drawn and under which display id it is shown.
// HevKrAnalysisResultCurve adds what curve-like analyses produce: the result
// curves, an optional graph along them (two parallel point lists with a
// scale) and two marked values with their points.
//
// Results are reference-counted and shared between the operator and the
// callers that ask for them. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrColor.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrFeatureInfo.h"
#include "topology/HevKrTopObject.h"

#include <cstdint>
#include <string>
#include <vector>

class HevKrAnalysisResult : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrAnalysisResult, HevKrBaseUnknown)

    HevKrAnalysisResult();
    ~HevKrAnalysisResult() override;
    HevKrAnalysisResult(const HevKrAnalysisResult&) = delete;
    HevKrAnalysisResult& operator=(const HevKrAnalysisResult&) = delete;

    // ---- display

    // The id of the drawable showing the result; -1 while not displayed.
    std::int32_t GetDisplayId() const { return m_displayId; }
    void SetDisplayId(std::int32_t id) { m_displayId = id; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Style of the drawing; only 0, 1 and 2 are passed to the display.
    std::int32_t GetDisplayStyle() const { return m_displayStyle; }
    void SetDisplayStyle(std::int32_t style) { m_displayStyle = style; }
    std::int32_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(std::int32_t width) { m_lineWidth = width; }
    // printf format of the marked values' labels ("%6.2f" at first).
    const std::string& GetNumberFormat() const { return m_numberFormat; }
    void SetNumberFormat(const std::string& format) { m_numberFormat = format; }

    // ---- colour

    // -1 while the explicit colour is set, else the palette colour index.
    std::int32_t GetColorIndex() const { return m_explicitColor ? -1 : m_colorIndex; }
    // Sets the palette colour index and clears the explicit colour.
    void SetColorIndex(std::int32_t index);
    // The same for the graph's palette colour.
    std::int32_t GetSecondColorIndex() const { return m_explicitColor ? -1 : m_secondColorIndex; }
    void SetSecondColorIndex(std::int32_t index);
    // Copies the colour out; answers whether the explicit colour is set.
    bool GetColor(HevKrColor& color) const;
    // Stores the colour and sets the explicit colour.
    void SetColor(const HevKrColor& color);

    // ---- analysed objects

    // The object becomes a new reference copied from the given one (object
    // and component); null clears it. The previous reference is released.
    void SetObject(const HevKrFeatureInfo* object);
    void SetSecondObject(const HevKrFeatureInfo* object);
    const HevKrRefPtr<HevKrFeatureInfo>& GetObject() const { return m_object; }
    const HevKrRefPtr<HevKrFeatureInfo>& GetSecondObject() const { return m_secondObject; }

private:
    std::int32_t m_displayId = -1;
    bool m_visible = true;
    std::int32_t m_colorIndex = 1;
    std::int32_t m_secondColorIndex = 1;
    bool m_explicitColor = false;
    HevKrColor m_color{255, 255, 0};
    std::int32_t m_displayStyle = 2;
    HevKrRefPtr<HevKrFeatureInfo> m_object;
    HevKrRefPtr<HevKrFeatureInfo> m_secondObject;
    std::int32_t m_lineWidth = 1;
    std::string m_numberFormat{"%6.2f"};
};

class HevKrAnalysisResultCurve : public HevKrAnalysisResult {
    HEVKR_DECLARE_CLASS(HevKrAnalysisResultCurve, HevKrAnalysisResult)

    using TopObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    HevKrAnalysisResultCurve();
    ~HevKrAnalysisResultCurve() override;

    // ---- result curves

    // Appends the objects to the result curves.
    void AddTopObjects(const TopObjectList& objects);
    // Copies the result curves out (out is replaced).
    void GetTopObjects(TopObjectList& out) const;
    const TopObjectList& GetTopObjectList() const { return m_topObjects; }
    // Replaces the result curves.
    void SetTopObjects(const TopObjectList& objects) { m_topObjects = objects; }

    // ---- graph

    // Appends both lists to the two point lists and sets has-graph.
    void AddGraph(const TopObjectList& curvePoints, const TopObjectList& graphPoints);
    // Replaces the two point lists when the given ones have the same length;
    // otherwise nothing changes.
    void SetGraph(const TopObjectList& curvePoints, const TopObjectList& graphPoints);
    // Copies both lists out when has-graph is set (outputs untouched
    // otherwise); answers has-graph.
    bool GetGraph(TopObjectList& curvePoints, TopObjectList& graphPoints) const;
    bool HasGraph() const { return m_hasGraph; }
    bool GetGraphSetting() const { return m_graphSetting; }
    void SetGraphSetting(bool setting) { m_graphSetting = setting; }
    double GetGraphScale() const { return m_graphScale; }
    // Taken only when above 0 (NaN is not).
    void SetGraphScale(double scale);
    bool GetFirstDisplayFlag() const { return m_firstDisplayFlag; }
    void SetFirstDisplayFlag(bool flag) { m_firstDisplayFlag = flag; }
    bool GetSecondDisplayFlag() const { return m_secondDisplayFlag; }
    void SetSecondDisplayFlag(bool flag) { m_secondDisplayFlag = flag; }

    // ---- marks

    // Stores both marks and sets has-marks.
    void SetMarks(double firstValue, const Krx3DPoint& firstPoint, double secondValue, const Krx3DPoint& secondPoint);
    // Copy the mark out when has-marks is set (outputs untouched otherwise);
    // answer has-marks.
    bool GetFirstMark(double& value, Krx3DPoint& point) const;
    bool GetSecondMark(double& value, Krx3DPoint& point) const;
    bool HasMarks() const { return m_hasMarks; }
    void ClearMarks() { m_hasMarks = false; }

private:
    TopObjectList m_topObjects;
    bool m_hasGraph = false;
    bool m_firstDisplayFlag = true;
    bool m_secondDisplayFlag = true;
    TopObjectList m_curvePoints;
    TopObjectList m_graphPoints;
    bool m_graphSetting = false;
    double m_graphScale = 1.0;
    bool m_hasMarks = false;
    double m_firstMarkValue = 0.0;
    double m_secondMarkValue = 0.0;
    Krx3DPoint m_firstMarkPoint;
    Krx3DPoint m_secondMarkPoint;
};

// Result of a distance analysis: nothing beyond the base record.
class HevKrAnalysisResultDistance : public HevKrAnalysisResult {
    HEVKR_DECLARE_CLASS(HevKrAnalysisResultDistance, HevKrAnalysisResult)
    HevKrAnalysisResultDistance() = default;
    ~HevKrAnalysisResultDistance() override = default;
};

// Result of a graph analysis: nothing beyond the base record.
class HevKrAnalysisResultGraph : public HevKrAnalysisResult {
    HEVKR_DECLARE_CLASS(HevKrAnalysisResultGraph, HevKrAnalysisResult)
    HevKrAnalysisResultGraph() = default;
    ~HevKrAnalysisResultGraph() override = default;
};
