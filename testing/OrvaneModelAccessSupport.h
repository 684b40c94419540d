// Test support for the model access and the commands that drive it: test
// operators with interaction settings in their lists, a recorder of the
// model events, event counters, a field-by-field dump of parameter lists and
// a fixture with a fresh stand-in document.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsModel.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrParArrayPairs.h"
#include "model/document/HevKrTransaction.h"
#include "testing/OrvaneModelSettingsList.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneTestFeatures.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ModelAccessTest {

inline std::string Narrow(const HevKrString& text) {
    return text.GetLength() > 0 ? std::string(text.GetData(), static_cast<std::size_t>(text.GetLength()))
                                : std::string();
}

inline std::string Narrow(const HevKrWString& text) { return Narrow(HevKrString(text)); }

// ---------------------------------------------------------------------------
// Field-by-field view of a parameter list: one entry per value, keyed by its
// path ("Array[1]/Name"), holding its kind and value as text. Written with
// the values' own getters only, so that comparing two dumps checks every
// field independently of the code that copies lists.

inline std::string ValueText(const HevKrParValue& value) {
    std::ostringstream out;
    out << value.GetKind() << ':';
    switch (value.GetKind()) {
        case HevKrParKindBool:
            out << value.GetBool();
            break;
        case HevKrParKindInt:
            out << value.GetInt();
            break;
        case HevKrParKindDouble:
            out.precision(17);
            out << value.GetDouble();
            break;
        case HevKrParKindWString:
            out << Narrow(value.GetWString());
            break;
        case HevKrParKindInts:
            for (int v : value.GetInts()) {
                out << v << ',';
            }
            break;
        case HevKrParKindDoubles:
            out.precision(17);
            for (double v : value.GetDoubles()) {
                out << v << ',';
            }
            break;
        default:
            out << '?';
            break;
    }
    return out.str();
}

inline void DumpList(const HevKrParList& list, const std::string& prefix, std::map<std::string, std::string>& out) {
    for (int i = 0; i < list.GetChildCount(); ++i) {
        HevKrParBase* child = list.GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        const std::string path = prefix + Narrow(child->GetName());
        if (HevKrIsA<HevKrParArray>(child)) {
            auto* array = static_cast<HevKrParArray*>(child);
            out[path + "#count"] = std::to_string(array->GetCount());
            for (int k = 0; k < array->GetCount(); ++k) {
                HevKrRefPtr<HevKrParList> element;
                if (array->GetElement(k, element) && element) {
                    DumpList(*element, path + "[" + std::to_string(k) + "]/", out);
                }
            }
        } else if (HevKrIsA<HevKrParList>(child)) {
            DumpList(*static_cast<HevKrParList*>(child), path + "/", out);
        } else if (auto* value = dynamic_cast<HevKrParValue*>(child)) {
            out[path] = ValueText(*value);
        }
    }
}

inline std::map<std::string, std::string> Dump(const HevKrParList* list) {
    std::map<std::string, std::string> out;
    if (list != nullptr) {
        DumpList(*list, std::string(), out);
    }
    return out;
}

// The entries whose value differs (or that exist on one side only).
inline std::vector<std::string> DifferingFields(const std::map<std::string, std::string>& a,
                                                const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, value] : a) {
        auto it = b.find(name);
        if (it == b.end() || it->second != value) {
            names.push_back(name);
        }
    }
    for (const auto& [name, value] : b) {
        if (a.find(name) == a.end()) {
            names.push_back(name);
        }
    }
    return names;
}

// ---------------------------------------------------------------------------
// Test operators

// The copy operator with the settings a modelling command keeps across a
// local undo and model parameters that an undo restores: a double "Offset"
// (already in the copy operator), "Weight", "Label", the kept
// "SmoothTolerance", "ConvertMaxOrder", the fix-rows vector, a matching
// array of two elements with the kept "MatchContinuity" and the restored
// "MatchWeight", and the undo-redo toggle.
class ModelOperator : public FeatureTreeTest::CopyOperator {
    HEVKR_DECLARE_CLASS(ModelOperator, FeatureTreeTest::CopyOperator)

    // Every list is a copy of one template, as the parameter factory gives
    // the lists of a feature type: the same parameter ids in every command.
    explicit ModelOperator(bool datum = false) : CopyOperator("model"), m_datum(datum) {
        HevKrRefPtr<HevKrParBase> copy;
        Template()->CreateClone(copy, false);
        HevKrRefPtr<HevKrParList> list(static_cast<HevKrParList*>(copy.Get()));
        SetParameterList(list);
        input.Reset();
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(HevKrWString(u"Input"), found);
        if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) {
            input = HevKrRefPtr<HevKrFeatureInput>(static_cast<HevKrFeatureInput*>(found.Get()));
        }
    }

    // The copy operator's list with the settings and values listed above.
    static const HevKrRefPtr<HevKrParList>& Template() {
        static HevKrRefPtr<HevKrParList> made = MakeModelSettingsList(u"first", {0, 0, 0, 0, 7});
        return made;
    }

    // Posts a message of postKind (when set) during each build. With
    // failSaidWhy the build fails after publishing an error of its own, as
    // the fillet's build does.
    int Execute(int mode) override {
        if (postKind != 0) {
            PostErrorMessageText(HevKrWString(u"test message"), postKind);
        }
        if (failSaidWhy) {
            PostErrorMessageText(HevKrWString(u"why it failed"), 3);
            HevKrErrorMsgHandler::Instance()->PublishMessages(2, true);
            return 3;
        }
        return CopyOperator::Execute(mode);
    }

    bool IsDatum() const override { return m_datum; }

    int postKind = 0;
    bool failSaidWhy = false;
    // The recovery rebuild runs the ordinary build.
    int ExecuteInMode2() override { return Execute(2); }

private:
    bool m_datum;
};

// Element k of the matching array of the list.
inline HevKrRefPtr<HevKrParList> MatchingElement(const HevKrParList* list, int k) {
    HevKrRefPtr<HevKrParList> element;
    if (HevKrRefPtr<HevKrParArray> array = HevKrFindParArray(*list, HevKrWString(u"MatchingParArray"))) {
        array->GetElement(k, element);
    }
    return element;
}

// Sets the model parameters and the kept settings of the list from one seed.
inline void SetAll(HevKrParList* list, int seed) {
    list->SetDouble(HevKrWString(u"Offset"), 0.5 * seed);
    list->SetDouble(HevKrWString(u"Weight"), 1.0 + seed);
    list->SetWString(HevKrWString(u"Label"), HevKrWString(seed));
    list->SetDouble(HevKrWString(u"SmoothTolerance"), 0.001 * (seed + 1));
    list->SetInt(HevKrWString(u"ConvertMaxOrder"), 3 + seed);
    HevKrRefPtr<HevKrParValue> rows;
    list->FindValue(HevKrWString(u"NurbsSrfFixRows"), rows, -1);
    rows->SetInts(std::vector<std::int32_t>{seed, seed + 1, seed + 2, seed + 3, 100 + seed});
    for (int k = 0; k < 2; ++k) {
        HevKrRefPtr<HevKrParList> element = MatchingElement(list, k);
        element->SetInt(HevKrWString(u"MatchContinuity"), seed + k);
        element->SetDouble(HevKrWString(u"MatchWeight"), 0.25 * seed + k);
    }
}

// ---------------------------------------------------------------------------
// Model events

class ModelEventRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ModelEventRecorder, HevKrEventSubscriber)

    struct Recovery {
        std::string display;
        bool enabled;
    };
    struct Interrupt {
        std::string display;
        bool busy;
        bool restartable;
    };
    struct CreateCommand {
        std::string name;
        bool flag;
    };

    void Start() {
        HevKrModelEventHandler* handler = HevKrModelEventHandler::Instance();
        handler->AddListenerEvent(this, HevKrRecoveryInfoEvent());
        handler->AddListenerEvent(this, HevKrInterruptInfoEvent());
        handler->AddListenerEvent(this, HevKrCreateFeatCmdEvent());
    }
    void Stop() {
        if (HevKrModelEventHandler* handler = HevKrModelEventHandler::Get()) {
            handler->RemoveListener(this);
        }
    }
    void Clear() {
        recovery.clear();
        interrupts.clear();
        commands.clear();
    }

    void OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) override {
        if (HevKrIsA<HevKrRecoveryInfoEvent>(&event)) {
            auto& e = static_cast<HevKrRecoveryInfoEvent&>(event);
            recovery.push_back({Narrow(e.text2), e.flag});
        } else if (HevKrIsA<HevKrInterruptInfoEvent>(&event)) {
            auto& e = static_cast<HevKrInterruptInfoEvent&>(event);
            interrupts.push_back({Narrow(e.text2), e.flag1, e.flag2});
        } else if (HevKrIsA<HevKrCreateFeatCmdEvent>(&event)) {
            auto& e = static_cast<HevKrCreateFeatCmdEvent&>(event);
            commands.push_back({Narrow(e.text), e.flag});
        }
    }

    std::vector<Recovery> recovery;
    std::vector<Interrupt> interrupts;
    std::vector<CreateCommand> commands;
};

// Counts the events of one class that reach it.
template <class Event>
class EventCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(EventCounter, HevKrEventSubscriber, "EventCounter")
    void OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) override {
        if (HevKrIsA<Event>(&event)) {
            ++count;
        }
    }
    int count = 0;
};

// Counts the modify events of one parameter.
using ModifyCounter = EventCounter<HevKrParModifyEvent>;

// ---------------------------------------------------------------------------
// Fixture: a fresh stand-in document, no access left from earlier tests, the
// message queue empty and the model events recorded.

class ModelAccessFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        HevKrModelAccess::ReleaseInstance();
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_document = HevKrPartDocument::GetCurrent();
        m_events = HevKrMakeRef<ModelEventRecorder>();
        m_events->Start();
    }
    void TearDown() override {
        m_events->Stop();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrModelAccess::ReleaseInstance();
    }

    // A feature of the type over a new input line.
    HevKrRefPtr<HevKrFeature> MakeFeature(const char16_t* type, HevKrRefPtr<ModelOperator>& op, bool datum = false,
                                          double x = 0.0) {
        op = HevKrMakeRef<ModelOperator>(datum);
        CRhinoObject* line = AddLine(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0));
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
        return HevKrMakeRef<HevKrFeature>(HevKrWString(type), m_document.Get(), true);
    }

    HevKrRefPtr<HevKrPartDocument> m_document;
    HevKrRefPtr<ModelEventRecorder> m_events;
};

}  // namespace ModelAccessTest
