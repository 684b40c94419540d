// The reflection-line analysis ("HevKrReflections"): on every analysed
// surface-like object, the lines along which an eye at ("EyeX", "EyeY",
// "EyeZ") sees the mirror images of "Number" straight light lines. The light
// lines lie in "LightPlane": line i runs along the plane's X direction
// through origin + i * "Distance" * (normal x X). Kinks and bunching of the
// traced lines show curvature and tangency flaws. The lines are traced by the
// curve tracer with the reflection functional, shown as analysis results
// and, on request, turned into document curves.
#pragma once

#include "features/other/RynAnalysisOperatorSupport.h"

#include "framework/HevKrColor.h"
#include "framework/HevKrEventsPar.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParUIValue;
class HevKrReflectionFunctional;
class HevKrTopBody;

class RynReflectionsOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynReflectionsOperator, HevKrAnalysisOperator)

    using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

    RynReflectionsOperator();
    ~RynReflectionsOperator() override;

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
    // The reflection lines of one object; null only for a null object.
    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override;
    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override;

    // The light plane's preset prefix ("Front-" 0, "Side-" 1, "Top-" 2,
    // "Plane-" any other "PlaneType") followed by the base name.
    HevKrWString MakeAnalysisName(const HevKrWString& baseName);
    // With "IndColor" off, "DisplayColor" takes the global reflection colour.
    void SyncGlobalColor();
    // "DisplayColor" with "IndColor" on, else the global reflection colour.
    HevKrColor GetDisplayColor();

    // Traces every face of the body for every light line of the functional;
    // appends the valid line bodies to out.
    static void TraceBodyReflections(const HevKrRefPtr<HevKrTopBody>& body, HevKrReflectionFunctional* functional,
                                     double tolerance, BodyList& out);
    // The traced lines of the current results without the mirrored half.
    const BodyList& GetTraceCurves() const { return m_traceCurves; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }
    // The global reflection colour changed: redisplay and tell the definition.
    void OnGlobalAnalysisColorChanged();

private:
    // With no line on any analysed surface: says on the command line where on
    // the light plane the surfaces reflect the eye, or that they reflect none
    // of it.
    void SayWhereTheEyeIsReflected();
    void OnGlobalColorOption(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    HevKrRefPtr<HevKrParUIValue> m_globalColor;
    BodyList m_traceCurves;
    // Where the eye is reflected when no line shows, said once.
    RynAnalysisSupport::CommandLineNote m_note;
};
