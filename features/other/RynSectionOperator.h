// The section analysis ("HevKrSection"): cuts the analysed surface-like
// objects (surfaces, polysurfaces, meshes, extrusions) with a set of planes
// and shows the section curves, optionally with a curvature comb, a radius
// comb or the distance to a scanned mesh; labels the extreme comb values,
// suggests a comb scale and on request turns the sections into document
// curves.
//
// The planes are axis planes spread over the box of the analysed objects (by
// number, by distance or at one position), a stack of free planes around the
// "Direction" plane, or planes normal to guide curves; a mirrored display adds
// the mirrored axis planes.
#pragma once

#include "features/other/RynAnalysisOperatorSupport.h"

#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "framework/HevKrEventsPar.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrAnalysisDefinition;
class HevKrFeatureInput;
class HevKrParUIValue;

// The result of one analysed object: its section curves over every plane,
// with the combs and their extremes.
class HevKrSectionAnalysisResultCurve : public HevKrAnalysisResultCurve {
public:
    HevKrSectionAnalysisResultCurve() = default;
    ~HevKrSectionAnalysisResultCurve() override = default;
    bool isMeshSection = false;
};

class RynSectionOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynSectionOperator, HevKrAnalysisOperator)

    // More planes than this along one axis or in one stack are not laid out:
    // a count or a spacing that asks for more is cut to it.
    static constexpr int kMaxPlanesPerAxis = 10000;

    RynSectionOperator();
    ~RynSectionOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The analysis run: the base's visibility check, then every result made
    // again over freshly laid-out planes, the display, and the document
    // curves when "RunCreateCurves" asks for them. 0 when done.
    int ComputeResults(int mode) override;
    void ClearResults() override;
    // Every object with "InputAll"; otherwise the "Input" items.
    bool AcceptsObject(const HevKrFeatureInfo* object) override;
    // The analyse-all flag follows "InputAll".
    void UpdateInputMode() override;
    HevKrWString GetColorParameterName() override;
    bool GetResultVisibility(const HevKrFeatureInfo* object, bool visible) override;
    // The display of the results, labels and scale suggestion.
    void UpdateDisplay() override;
    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override;
    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override;

    // ---- plane layout

    void ComputePlanes();
    Krx3DBox GetAnalysedObjectsBox();
    // True with exactly one plane, which is copied to out; out unchanged
    // otherwise.
    bool GetSinglePlane(KrxMatPlane& out);
    const std::vector<KrxMatPlane>& GetPlanes() const { return m_planes; }
    const Krx3DBox& GetAnalysisBox() const { return m_analysisBox; }

    // ---- display

    // With "IndColor" off, "SectionColor" takes the global section colour.
    void ApplyGlobalSectionColor();
    void ComputeExtremes();
    bool HasExtremes() const { return m_extremesValid; }
    double GetMinValue() const { return m_minValue; }
    double GetMaxValue() const { return m_maxValue; }
    void ShowMinRadiusLabel(int mode);
    void ShowMaxRadiusLabel(int mode);
    void ShowMaxDistanceLabel();
    // The texts of the labels shown by the last display, in order.
    const std::vector<HevKrString>& GetLabels() const { return m_labels; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }
    // A global analysis colour changed: redisplay and tell the definition.
    void OnGlobalAnalysisColorChanged();

    // ---- sections, curves, names

    // Cuts the object with the plane; appends section curves, comb base and
    // tip polylines; mesh flag of the first piece and the plane's extremes.
    void SectionObject(const KrxMatPlane& plane, const HevKrRefPtr<HevKrTopObject>& object,
                       const HevKrTopObject* scanReference, bool showAddOn, int addOnMode,
                       std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                       std::vector<HevKrRefPtr<HevKrTopObject>>& combBases,
                       std::vector<HevKrRefPtr<HevKrTopObject>>& combTips, bool& meshFlag, double& minValue,
                       Krx3DPoint& minPoint, double& maxValue, Krx3DPoint& maxPoint, bool& hasExtremes);
    // One document curve per section edge, fitted through its polyline.
    void CreateDocumentCurves(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves);
    HevKrWString GetSectionName(const HevKrWString& baseName);
    void GetSectionNameParts(HevKrWString& typePart, HevKrWString& valuePart);
    // A new section analysis of the current state as a free plane: a copy
    // of this operator's values with "XType" off and "SectionType" 3, in a
    // definition named "Section" of the type "HevKrSection".
    HevKrRefPtr<HevKrAnalysisDefinition> CreateFixedSectionDefinition();

private:
    void OnGlobalColorOption(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    void AppendAxisPlanes(const Krx3DVector& axis, int coordinate, double distance, int sectionType,
                          const Krx3DPoint& lo, const Krx3DPoint& hi);
    bool AppendGuidePlanes(const KrxMatPlane& start);
    void AddLabel(const char* prefix, const char* format, double value, const Krx3DPoint& at);

    Krx3DBox m_analysisBox;
    std::vector<KrxMatPlane> m_planes;
    bool m_extremesValid = false;
    double m_minValue = 0.0;
    Krx3DPoint m_minPoint;
    double m_maxValue = 0.0;
    Krx3DPoint m_maxPoint;
    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    std::vector<HevKrString> m_labels;
    // Pieces shown without a comb, said once on the command line; whether the
    // last computation had any.
    RynAnalysisSupport::CommandLineNote m_note;
    bool m_combMissed = false;
    // The global section colours, followed for changes.
    HevKrRefPtr<HevKrParUIValue> m_sectionColorOption;
    HevKrRefPtr<HevKrParUIValue> m_sectionMeshColorOption;
};
