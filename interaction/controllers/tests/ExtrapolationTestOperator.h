// A stand-in for the surface extrapolation operator, which this build does
// not have: an operator of the feature type "HevKrXExtrapolation" whose
// parameter list is written out here from the operator's parameter table,
// giving the extrapolation services the dialog asks for and recording the
// calls.
#pragma once

#include <vector>

#include "features/other/RynExtrapolationOperatorServices.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParFactory.h"
#include "topology/HevKrTopBody.h"

namespace extrapolation_test {

// The extrapolation operator's values as its table gives them (kind,
// default); the handles are six numbers.
inline void AddExtrapolationTable(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"InputSurface", 1, false, false, false, true);
    f.AddIntParameter(list, u"ExtrapolationType", 1, 1);
    f.AddBoolParameter(list, u"MeshVisible", 1, false);
    f.AddBoolParameter(list, u"ExtrapolVisible", 1, false);
    for (const char16_t* handle :
         {u"ExtrapolMinUHandle", u"ExtrapolMaxUHandle", u"ExtrapolMinVHandle", u"ExtrapolMaxVHandle"}) {
        f.AddAxisParameter(list, handle, 0);
    }
    for (const char16_t* factor : {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"}) {
        f.AddDoubleParameter(list, factor, 1, 1.0);
    }
    f.AddBoolParameter(list, u"RunNumerical", 0, false);
    f.AddBoolParameter(list, u"ForceMerge", 0, false);
    f.AddBoolParameter(list, u"KeepSymmetry", 2, false);
    f.AddBoolParameter(list, u"MeshSymmetry", 0, false);
    f.AddIntParameter(list, u"MeshSymmetryPlane", 0, 5);
    f.AddIntParameter(list, u"ErrorCode", 2, 0);
}

// Records what the controller asks of the operator.
class ExtrapolationTestOperator : public HevKrBuildOperator, public RynExtrapolationOperatorServices {
public:
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override {
        HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(u"ExtrapolationControllerTestType"),
                                                              AddExtrapolationTable, out);
    }
    int Execute(int) override { return 0; }
    bool HasRequiredInputs() override { return true; }
    HevKrWString GetFeatureType() const override { return HevKrWString(u"HevKrXExtrapolation"); }

    void ComputeControlPointSurfaces(const HevKrRefPtr<HevKrTopBody>& piece, bool applyFactors, bool useMultiFactors,
                                     bool publishModify) override {
        updates.push_back({static_cast<bool>(piece), applyFactors, useMultiFactors, publishModify});
    }
    void ResetMultiFactors() override { ++resets; }
    bool StoreMultiFactors() override {
        ++restores;
        return restoreAnswer;
    }
    bool HasSeveralSurfaces() override { return several; }
    bool IsConsistent() const override { return factorsEnabled; }

    struct Update {
        bool object, adjust, adjustKind, notify;
        bool operator==(const Update& o) const {
            return object == o.object && adjust == o.adjust && adjustKind == o.adjustKind && notify == o.notify;
        }
    };
    std::vector<Update> updates;
    int resets = 0;
    int restores = 0;
    bool restoreAnswer = true;
    bool several = false;
    bool factorsEnabled = true;
};

}  // namespace extrapolation_test
