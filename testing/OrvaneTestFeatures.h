// Cheap test features for the feature tree, shared by its tests and the
// update benchmark: a build operator made from a parameter list with one
// feature input, copying its input's shape, whose rebuilds are logged, and a
// creator that makes it by type name.
#pragma once

#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopObject.h"

#include <string>
#include <utility>
#include <vector>

namespace FeatureTreeTest {

// Names of the operators in the order they were built.
inline std::vector<std::string>& BuildLog() {
    static std::vector<std::string> log;
    return log;
}

// Copies the geometry of its first input object: a rebuild replaces the
// result object by a new one with the input's shape.
class CopyOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(CopyOperator, HevKrBuildOperator)

    explicit CopyOperator(std::string tag = std::string(), int requiredInputs = 1)
        : label(std::move(tag)), required(requiredInputs) {
        auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"CopyFeature"));
        auto mode = HevKrMakeRef<HevKrParValue>(HevKrWString(u"CreateFeature"), HevKrParKindInt);
        mode->SetInt(4);
        list->AddParameter(mode);
        auto morph = HevKrMakeRef<HevKrParValue>(HevKrWString(u"MorphingFeature"), HevKrParKindBool);
        morph->SetBool(false);
        list->AddParameter(morph);
        auto offset = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Offset"), HevKrParKindDouble);
        offset->SetDouble(0.0);
        list->AddParameter(offset);
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        list->AddParameter(input);
        SetParameterList(list);
    }

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }

    int Execute(int mode) override {
        BuildLog().push_back(label);
        ++builds;
        lastMode = mode;
        if (fail) {
            return 1;
        }
        if (raise) {
            throw HevKrException();
        }
        HevKrFeatureInput* current = CurrentInput();
        if (current == nullptr || current->GetBRepAccessCount() == 0) {
            return 3;
        }
        // The objects the inputs named when this build ran, in input order.
        builtFrom.clear();
        for (int k = 0; k < current->GetBRepAccessCount(); ++k) {
            const HevKrFeatureInfo* named = current->GetBRepAccess(k)->GetFeatureInfo();
            builtFrom.push_back(named != nullptr ? named->GetObject() : nullptr);
        }
        HevKrRefPtr<HevKrTopObject> topology;
        HevKrFeatureInfo* info = current->GetBRepAccess(0)->GetFeatureInfo();
        if (info == nullptr || !info->MakeTopObject(topology)) {
            return 3;
        }
        SetResult(topology);
        return 0;
    }

    bool HasRequiredInputs() override {
        HevKrFeatureInput* current = CurrentInput();
        return current != nullptr && current->GetBRepAccessCount() >= required;
    }

    // The input standing in the list now (the list may have been assigned).
    HevKrFeatureInput* CurrentInput() const {
        HevKrRefPtr<HevKrParBase> found;
        if (GetParameterList() != nullptr) {
            GetParameterList()->FindChild(HevKrWString(u"Input"), found);
        }
        return found && HevKrIsA<HevKrFeatureInput>(found.Get()) ? static_cast<HevKrFeatureInput*>(found.Get())
                                                                  : nullptr;
    }

    std::string label;
    int required = 1;
    int builds = 0;
    int lastMode = -1;
    bool fail = false;
    bool raise = false;
    std::vector<const CRhinoObject*> builtFrom;
    HevKrRefPtr<HevKrFeatureInput> input;
};

class TestCreator : public HevKrFeatureCreator {
    HEVKR_DECLARE_CLASS(TestCreator, HevKrFeatureCreator)

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName == u"Copy" || typeName == u"HevKrJoin" || typeName == u"HevKrCurveJoin" ||
            typeName == u"Modeling") {
            return HevKrMakeRef<CopyOperator>("created");
        }
        return nullptr;
    }
    int GetTypeCode(const HevKrWString& typeName) override { return typeName == u"Copy" ? 7 : 0; }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        return typeName == u"Copy" ? HevKrWString(u"EditCopy") : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"Modeling"); }
    HevKrWString GetTypeName(int code) override { return code == 7 ? HevKrWString(u"Copy") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override {
        return (typeName == u"Modeling" || CreateOperator(typeName) == nullptr) ? 0 : 1;
    }
};

// Leaves a feature just added to the tree as a command leaves a new one:
// built, in create mode, its parameter set stored and its result marked.
inline void FinishAsCommand(HevKrFeatureDefinition& definition) {
    definition.SetStatus(0);
    definition.SetCreateFeatureMode(4);
    definition.WriteCreateFeatureMode();
    definition.StoreParameterSet();
    definition.UpdateResultAttributes();
}

}  // namespace FeatureTreeTest
