// A stand-in for the surface trim operator, which this build does not have:
// an operator of the feature type "HevKrTrim" whose parameter list is
// written out here from the operator's parameter table, giving the trim
// services the dialog asks for and recording the calls, its builds and the
// display of its inputs (its build answers as told).
#pragma once

#include <functional>
#include <vector>

#include "features/other/RynTrimOperatorServices.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace trim_test {

// The surface trim operator's parameters as its table gives them.
inline void AddTrimTable(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"Surface", 1, true, false, false, true);
    f.AddFeatureInput(list, u"Reference", 1, true, false, false, true);
    for (const char16_t* name : {u"OtherSide", u"OtherSideReference", u"ProjectCurve"}) {
        f.AddBoolParameter(list, name, 1, false);
    }
    f.AddIntParameter(list, u"ProjectionType", 1, 0);
    for (const char16_t* name : {u"Reapproximation", u"Split", u"TrimReference", u"Extrapolation"}) {
        f.AddBoolParameter(list, name, 1, false);
    }
    f.AddDoubleParameter(list, u"DeviationSurface", 2, 0.0, 4);
    f.AddFrameParameter(list, u"Position", 1, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0), Krx3DPoint(0, 0, 0));
    f.AddBoolParameter(list, u"SwitchDirectionCheck", 1, false);
}

// Counts the iso-curve requests; the curve it answers is a line from the
// "Position" origin along its X axis.
class TrimTestOperator : public HevKrBuildOperator, public RynTrimOperatorServices {
public:
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override {
        HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(u"TrimControllerTestType"), AddTrimTable, out);
    }
    int Execute(int) override {
        ++executes;
        if (executeAnswer == 0 && keepsResult && trimmed) {
            SetResult(trimmed());
        }
        return executeAnswer;
    }
    bool HasRequiredInputs() override { return true; }
    bool PrepareTrim() override { return true; }
    void ApplyTrim(int option) override { applyTrims.push_back(option); }
    HevKrWString GetFeatureType() const override { return HevKrWString(u"HevKrTrim"); }
    HevKrRefPtr<HevKrTopObject> ComputeIsoCurve() override {
        HevKrRefPtr<HevKrTopBody> body;
        HevKrParValueAccess access(GetParameterList(), HevKrWString(u"Position"));
        const KrxMatPlane plane = access.GetPlane();
        Krx3DPoint origin;
        Krx3DVector x;
        plane.GetOrigin(origin);
        plane.GetXAxis(x);
        ++isoCurves;
        const KrxLine line(origin, x, 50.0);
        if (const HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance()) {
            body = factory->CreateBodyFromLine(nullptr, &line);
        }
        return HevKrRefPtr<HevKrTopObject>(body.Get());
    }
    void CreateIsoCurve() override { ++created; }
    bool RemovesInput() override { return canModify; }
    // Writes the trimmed piece over each "Surface" object, as the trim does.
    void ReplaceInputObjects() override {
        ++replaces;
        if (!trimmed) return;
        auto* input = dynamic_cast<HevKrFeatureInput*>(GetParameterList()->FindParameter(HevKrWString(u"Surface")).Get());
        RynReplaceInputGeometry(*this, input, {trimmed()});
    }

    int executes = 0;
    int executeAnswer = 0;      // 3: the build failed
    std::vector<int> applyTrims;  // the option of each call
    int isoCurves = 0;
    int created = 0;
    bool canModify = false;
    int replaces = 0;
    // The trimmed piece; each build keeps it as its result unless told not to.
    std::function<HevKrRefPtr<HevKrTopObject>()> trimmed;
    bool keepsResult = true;
};

}  // namespace trim_test
