// A stand-in for the reflection-line analysis operator: an analysis operator
// of the type "HevKrReflections" whose parameter list is written out here
// from the operator's parameter table (names, kinds, defaults, stored or
// not), so that the controller and command tests hold to that table apart
// from the operator's own list. Its display brings "DisplayColor"
// to the global colour "GlobalColorReflections" while "IndColor" is off, as
// the operator's display does; it counts its computations and displays.
// Also an analysis creator that makes it, in the place of the plug-in's.
#pragma once

#include "features/other/RynAnalysisOperatorSupport.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrParFactory.h"

namespace reflections_test {

inline void AddReflectionsTable(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    constexpr int kLength = 4;
    const int orange[3] = {255, 128, 0};
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    f.AddFrameParameter(list, u"LightPlane", kStored, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddIntParameter(list, u"PlaneType", kStored, 3);
    f.AddDoubleParameter(list, u"EyeX", kStored, -1000.0);
    f.AddDoubleParameter(list, u"EyeY", kStored, -1000.0);
    f.AddDoubleParameter(list, u"EyeZ", kStored, 1750.0);
    f.AddIntParameter(list, u"Number", kStored, 1);
    f.AddDoubleParameter(list, u"Distance", kStored, 100.0, kLength);
    f.AddDoubleParameter(list, u"Tolerance", kStored, 0.01, kLength);
    f.AddBoolParameter(list, u"IndColor", kStored, false);
    f.AddIntArrayParameter(list, u"DisplayColor", kStored, 3, orange);
    f.AddIntArrayParameter(list, u"IndividualColor", kStored, 3, orange);
    f.AddBoolParameter(list, u"RunCreateCurves", 0, false);
}

class ReflectionsTestOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(ReflectionsTestOperator, HevKrAnalysisOperator)
    ReflectionsTestOperator() { SetObjectKind(2); }

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override {
        RynAnalysisSupport::CreateAnalysisParameterList(u"HevKrReflections", AddReflectionsTable, out,
                                                        u"ReflectionsTestOperator");
    }
    HevKrWString GetFeatureType() const override { return HevKrWString(u"HevKrReflections"); }
    HevKrWString GetColorParameterName() override { return HevKrWString(u"DisplayColor"); }
    int ComputeResults(int mode) override {
        ++computations;
        return HevKrAnalysisOperator::ComputeResults(mode);
    }
    void UpdateDisplay() override {
        ++displays;
        HevKrParList* list = GetParameterList();
        if (list == nullptr || list->GetBool(HevKrWString(u"IndColor"))) {
            return;
        }
        HevKrRefPtr<HevKrParUIValue> global;
        if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
            global = options->GetOption(HevKrWString(u"GlobalColorReflections"));
        }
        const HevKrColor colour = RynAnalysisSupport::OptionColor(global.Get(), HevKrColor(255, 128, 0));
        RynAnalysisSupport::StoreGlobalColor(list, u"DisplayColor", colour);
    }

    int computations = 0;
    int displays = 0;
};

// Makes the stand-in for "HevKrReflections" and nothing else.
class ReflectionsTestCreator : public HevKrAnalysisCreator {
    HEVKR_DECLARE_CLASS(ReflectionsTestCreator, HevKrAnalysisCreator)
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (!(typeName == HevKrWString(u"HevKrReflections"))) {
            return {};
        }
        auto op = HevKrMakeRef<ReflectionsTestOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        return HevKrRefPtr<HevKrBuildOperator>(op.Get());
    }
    int GetTypeCode(const HevKrWString& typeName) override {
        return typeName == HevKrWString(u"HevKrReflections") ? 7 : 0;
    }
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"Reflections"); }
    HevKrWString GetTypeName(int code) override {
        return code == 7 ? HevKrWString(u"HevKrReflections") : HevKrWString();
    }
    int GetFlag(const HevKrWString&) override { return 1; }
};

}  // namespace reflections_test
