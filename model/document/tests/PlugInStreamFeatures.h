// Test features of the plug-in data block: a feature whose parameter list
// holds every stored category (nested lists, one with a child named like
// itself, an array of lists with inputs, a feature input, a value that is
// not stored), an analysis with a stored list, and their creators. Shared by
// the stream's tests and its fuzz target.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneTestFeatures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PlugInStreamTest {

inline HevKrRefPtr<HevKrParValue> Value(HevKrParList& list, const char16_t* name, int kind, bool stored = true) {
    auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind, stored ? 1 : 0);
    list.AddParameter(value);
    return value;
}

inline HevKrRefPtr<HevKrParList> SubList(const char16_t* name, bool stored = true) {
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength(), HevKrParKindList, stored ? 1 : 0);
}

// How a feature's list differs from release to release (unknown names, a
// kind that changed).
enum class Variant { current, renamed };

// A feature whose list holds a value of every stored category, a value that
// is not stored, nested lists (one with a child named like itself), an array
// of lists with inputs, and a feature input.
class StreamOperator : public FeatureTreeTest::CopyOperator {
    HEVKR_DECLARE_CLASS(StreamOperator, FeatureTreeTest::CopyOperator)

    explicit StreamOperator(Variant variant = Variant::current) {
        auto list = SubList(u"StreamFeature");
        Value(*list, u"CreateFeature", HevKrParKindInt)->SetInt(4);
        Value(*list, u"MorphingFeature", HevKrParKindBool)->SetBool(false);
        Value(*list, u"Flag", HevKrParKindBool)->SetBool(false);
        if (variant == Variant::current) {
            Value(*list, u"Count", HevKrParKindInt)->SetInt(1);
            Value(*list, u"Offset", HevKrParKindDouble)->SetDouble(0.0);
        } else {
            Value(*list, u"Count", HevKrParKindDouble)->SetDouble(-1.0);
            Value(*list, u"OffsetNew", HevKrParKindDouble)->SetDouble(-2.0);
        }
        Value(*list, u"Label", HevKrParKindWString)->SetWString(HevKrWString(u"default"));
        Value(*list, u"Mask", HevKrParKindBools);
        Value(*list, u"Indices", HevKrParKindInts);
        Value(*list, u"Pair", HevKrParKindIntPair);
        Value(*list, u"Point", HevKrParKindPoint);
        Value(*list, u"Weights", HevKrParKindDoubles);
        Value(*list, u"Names", HevKrParKindWStrings);
        Value(*list, u"Narrow", HevKrParKindString41);
        Value(*list, u"Icons", HevKrParKindIconList);
        Value(*list, u"Transient", HevKrParKindInt, false)->SetInt(5);
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        list->AddParameter(input);
        auto nested = SubList(u"Nested");
        Value(*nested, u"Depth", HevKrParKindInt)->SetInt(0);
        Value(*nested, u"Nested", HevKrParKindInt)->SetInt(0);
        auto inner = SubList(u"Inner");
        Value(*inner, u"Leaf", HevKrParKindDouble)->SetDouble(0.0);
        nested->AddParameter(inner);
        list->AddParameter(nested);
        auto prototype = SubList(u"Section");
        Value(*prototype, u"Position", HevKrParKindDouble)->SetDouble(0.0);
        prototype->AddParameter(
            HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Edge"), HevKrParKindFeatureInput, 1, false, true));
        auto sections = HevKrMakeRef<HevKrParArray>(HevKrWString(u"Sections"), prototype, true);
        sections->SetPersistent(true);
        list->AddParameter(sections);
        SetParameterList(list);
    }

    bool OnStreamVersion(int version) override {
        versions.push_back(version);
        return true;
    }
    void OnParametersLoaded() override { ++loaded; }

    HevKrParValue* FindValue(const char16_t* name) const {
        HevKrRefPtr<HevKrParValue> value;
        GetParameterList()->FindValue(HevKrWString(name), value);
        return value.Get();
    }
    HevKrParArray* Sections() const {
        HevKrRefPtr<HevKrParBase> found;
        GetParameterList()->FindChild(HevKrWString(u"Sections"), found);
        return static_cast<HevKrParArray*>(found.Get());
    }

    std::vector<int> versions;
    int loaded = 0;
};

// Makes "Stream" features (and "Future" ones while writing as a newer
// release would); every type it makes is stored.
class StreamCreator : public FeatureTreeTest::TestCreator {
    HEVKR_DECLARE_CLASS(StreamCreator, FeatureTreeTest::TestCreator)

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName == u"Stream" || (knowsFuture && typeName == u"Future")) {
            auto op = HevKrMakeRef<StreamOperator>(variant);
            made.push_back(op);
            return op;
        }
        return nullptr;
    }
    int GetFlag(const HevKrWString& typeName) override {
        return typeName == u"Stream" || (knowsFuture && typeName == u"Future") ? 1 : 0;
    }

    bool knowsFuture = false;
    Variant variant = Variant::current;
    std::vector<HevKrRefPtr<StreamOperator>> made;
};

// An analysis whose list stores a flag, a colour, a spacing and its input;
// it computes nothing.
class StreamAnalysis : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(StreamAnalysis, HevKrAnalysisOperator)

    StreamAnalysis() {
        auto list = SubList(u"SectionFeature");
        Value(*list, u"FeatureVisible", HevKrParKindBool)->SetBool(true);
        Value(*list, u"SectionColor", HevKrParKindInts)->SetInts(std::vector<std::int32_t>{255, 0, 0});
        Value(*list, u"Spacing", HevKrParKindDouble)->SetDouble(10.0);
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        list->AddParameter(input);
        SetParameterList(list);
    }
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }
    int ComputeResults(int mode) override {
        modes.push_back(mode);
        return 0;
    }
    bool OnStreamVersion(int version) override {
        versions.push_back(version);
        return true;
    }
    void UpdateInputMode() override { ++inputModeUpdates; }

    HevKrRefPtr<HevKrFeatureInput> input;
    std::vector<int> modes;
    std::vector<int> versions;
    int inputModeUpdates = 0;
};

class StreamAnalysisCreator : public HevKrAnalysisCreator {
    HEVKR_DECLARE_CLASS(StreamAnalysisCreator, HevKrAnalysisCreator)

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (GetFlag(typeName) == 0) {
            return nullptr;
        }
        auto op = HevKrMakeRef<StreamAnalysis>();
        made.push_back(op);
        return op;
    }
    int GetTypeCode(const HevKrWString& typeName) override { return GetFlag(typeName); }
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"EditSection"); }
    HevKrWString GetTypeName(int code) override { return code == 1 ? HevKrWString(u"Section") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override {
        return typeName == u"Section" || (knowsFuture && typeName == u"FutureAnalysis") ? 1 : 0;
    }

    bool knowsFuture = false;
    std::vector<HevKrRefPtr<StreamAnalysis>> made;
};

// Empties every manager the block stores (features, analyses, display lists,
// views) and restarts the ids of lists and views, as a new document does.
inline void ResetStoredManagers() {
    HevKrEventSender sender;
    HevKrCloseDocumentEvent close(0);
    HevKrFeatureManager::Instance().OnCloseDocument(close, sender, 0);
    HevKrAnalysisManager::Instance().Clear();
    HevKrDisplayListManager::GetInstance().ClearLists();
    HevKrViewManager::GetInstance().ClearViews();
    HevKrDisplayList::ResetIdCounter();
    HevKrView::ResetIdCounter();
}

}  // namespace PlugInStreamTest
