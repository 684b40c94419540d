// Test analyses: an analysis operator of the section kind over the stand-in
// document, a creator that makes it by type name, a recording display
// conduit and a recorder of the analysis events. Shared by the analysis
// tests and the tests of the stream that stores analyses.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayRHN.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneTestFeatures.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AnalysisTest {

// A drawable standing for one analysis result (draws nothing itself).
class ResultDrawable : public HevKrDisplayRHN_BaseObject {
public:
    // The serial number of the analysed object lets a test tell which result a drawable in the
    // conduit stands for.
    explicit ResultDrawable(int serial) : objectSerial(serial) {}
    ON_BoundingBox GetBoundingBox() const override { return ON_BoundingBox(); }
    void Draw(CRhinoDisplayPipeline&) const override {}
    int objectSerial = 0;
};

// A conduit that keeps its drawables in a list, as the system's conduit
// does, without drawing.
class RecordingConduit : public HevKrDisplayRHN {
public:
    void Clear() override {
        m_items.clear();
        // This is the one place that disables the conduit. Removing the last drawable leaves it
        // enabled.
        m_enabled = false;
    }
    void SetDrawingMode(int mode) override { drawingMode = mode; }
    bool IsEnabled() const override { return m_enabled; }
    int Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) override {
        // A null drawable is refused with -1, the same id that results carry while they are not
        // displayed.
        if (!drawable) {
            return -1;
        }
        // Ids follow the number of drawables held, so after Clear they begin at 0 again.
        const int id = static_cast<int>(m_items.size());
        drawable->SetDisplayId(id);
        m_items.push_back(std::move(drawable));
        m_enabled = true;
        return id;
    }
    bool Contains(int id) const override { return Position(id) >= 0; }
    bool Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) override {
        const int position = Position(id);
        // An unknown id or a null drawable leaves the list as it is, so a failed replacement does
        // not lose the old drawable.
        if (position < 0 || !drawable) {
            return false;
        }
        // The new drawable takes over the id and the position of the old one, so a result that
        // stored the id still finds its drawable.
        drawable->SetDisplayId(id);
        m_items[static_cast<std::size_t>(position)] = std::move(drawable);
        return true;
    }
    bool Remove(int id) override {
        const int position = Position(id);
        if (position < 0) {
            return false;
        }
        // Later drawables move up but keep their ids. With ids 0, 1 and 2, removing 1 leaves id 2
        // at position 1, which is why lookups search by id.
        m_items.erase(m_items.begin() + position);
        return true;
    }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    // Takes a position in drawing order, not an id; the two differ once something has been
    // removed. Out of range gives null.
    const HevKrDisplayRHN_BaseObject* GetAt(int position) const override {
        return position >= 0 && position < GetCount() ? m_items[static_cast<std::size_t>(position)].get() : nullptr;
    }

    int drawingMode = -1;

private:
    int Position(int id) const {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->GetDisplayId() == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Owns the drawables; pointers from GetAt end with their removal, replacement or Clear.
    std::vector<std::unique_ptr<HevKrDisplayRHN_BaseObject>> m_items;
    bool m_enabled = false;
};

// A section-like analysis: one curve result per analysed object (its
// inputs, or with "InputAll" every object of the object kind), coloured by
// "SectionColor", shown through a conduit when one is given.
class SectionOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(SectionOperator, HevKrAnalysisOperator)

    SectionOperator() {
        // The whole parameter list is built here, so an operator can be computed as soon as it is
        // made. The names are the keys by which visibility, colour, mode and input are looked up
        // later.
        auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"SectionFeature"));
        auto visible = HevKrMakeRef<HevKrParValue>(HevKrWString(u"FeatureVisible"), HevKrParKindBool);
        visible->SetBool(true);
        list->AddParameter(visible);
        auto color = HevKrMakeRef<HevKrParValue>(HevKrWString(u"SectionColor"), HevKrParKindInts);
        color->SetInts(std::vector<std::int32_t>{255, 0, 0});
        list->AddParameter(color);
        auto individual = HevKrMakeRef<HevKrParValue>(HevKrWString(u"IndColor"), HevKrParKindBool);
        individual->SetBool(false);
        list->AddParameter(individual);
        auto all = HevKrMakeRef<HevKrParValue>(HevKrWString(u"InputAll"), HevKrParKindBool);
        all->SetBool(false);
        list->AddParameter(all);
        // The member and the list share this one object, so filling it through the member is seen
        // by code that finds it in the list.
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        list->AddParameter(input);
        SetParameterList(list);
    }

    // Hands out the list made by the constructor and does not build a second one.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }

    int ComputeResults(int mode) override {
        // Counted before the possible throw, so failed computations are included. A throw also
        // comes before the base is called and leaves the results and display as they were.
        ++computes;
        lastMode = mode;
        if (raise) {
            throw HevKrException();
        }
        // The base decides first whether there is anything to compute. On a nonzero answer the
        // display is still refreshed, so that drawables of removed results vanish from the
        // conduit.
        const int answer = HevKrAnalysisOperator::ComputeResults(mode);
        if (answer != 0) {
            UpdateDisplay();
            return answer;
        }
        // Results are rebuilt from nothing, otherwise each further computation would add a second
        // result per object.
        ClearResults();
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : AnalysedObjects()) {
            AddResult(CreateResult(object.Get(), false));
        }
        UpdateDisplay();
        return 0;
    }

    void UpdateInputMode() override {
        // Without a list the operator keeps the mode it has.
        if (GetParameterList() != nullptr) {
            SetAllObjectsOfKind(GetParameterList()->GetBool(HevKrWString(u"InputAll")));
        }
    }

    bool AcceptsObject(const HevKrFeatureInfo* object) override {
        // The base may accept through the all-objects mode; otherwise the object must be
        // referenced by the input, which is read afresh on each call, so changed inputs count
        // without computing.
        if (HevKrAnalysisOperator::AcceptsObject(object)) {
            return true;
        }
        HevKrFeatureInput* current = CurrentInput();
        return current != nullptr && object != nullptr && current->IsReferenced(object);
    }

    // Tells the base which parameter GetColor and SetColor work on.
    HevKrWString GetColorParameterName() override { return HevKrWString(u"SectionColor"); }

    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override {
        // Checked before the raise switch, so a null info, or one without an object, gives null
        // and never throws. Neither case is counted in creates.
        if (object == nullptr || object->GetObject() == nullptr) {
            return nullptr;
        }
        if (raise) {
            throw HevKrException();
        }
        ++creates;
        auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
        if (bySecondObject) {
            result->SetSecondObject(object);
        } else {
            result->SetObject(object);
        }
        // The result begins with the visibility of its object, so one made for a hidden object
        // gets no drawable.
        result->SetVisible(object->IsVisible());
        // An object that has no top object still gets its result, only without a body attached.
        if (HevKrRefPtr<HevKrTopObject> body = object->GetTopObject()) {
            result->AddTopObjects({body});
        }
        return result;
    }

    void UpdateResult(HevKrAnalysisResult* result, const HevKrFeatureInfo* newObject, bool bySecondObject) override {
        ++updates;
        // The stored component survives the exchange: a result on face 2 that is given a whole new
        // box refers to face 2 of that box. Visibility and top objects are not touched here.
        HevKrRefPtr<HevKrFeatureInfo> reference = MakeResultReference(result, newObject, bySecondObject);
        if (bySecondObject) {
            result->SetSecondObject(reference.Get());
        } else {
            result->SetObject(reference.Get());
        }
    }

    // One drawable per visible result; each result takes its display id.
    void UpdateDisplay() override {
        // Counted even without a conduit, so refreshes can be checked in tests that display
        // nothing.
        ++displays;
        if (conduit == nullptr) {
            return;
        }
        // Emptied first, so that ids start at 0 and no drawable of an earlier round remains.
        conduit->Clear();
        for (const ResultRef& result : GetResults()) {
            // Hidden results get -1, which also overwrites an id from an earlier round. Of three
            // results with the middle one hidden, the ids become 0, -1 and 1.
            int id = -1;
            if (result->IsVisible()) {
                const int serial = result->GetObject() ? result->GetObject()->GetRuntimeSerialNumber() : 0;
                id = conduit->Add(std::make_unique<ResultDrawable>(serial));
            }
            result->SetDisplayId(id);
        }
    }

    HevKrFeatureInput* CurrentInput() const {
        HevKrRefPtr<HevKrParBase> found;
        if (GetParameterList() != nullptr) {
            // Looked up by name in the present list instead of using the member, because
            // SetParameterList can exchange the list after construction.
            GetParameterList()->FindChild(HevKrWString(u"Input"), found);
        }
        // The type is checked before the cast, since a parameter of another type could bear the
        // same name. The caller gets a pointer it does not own; the list keeps the input alive.
        return found && HevKrIsA<HevKrFeatureInput>(found.Get()) ? static_cast<HevKrFeatureInput*>(found.Get())
                                                                  : nullptr;
    }

    // The input's objects, or with all objects of a kind every live object
    // of the current document of that kind.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> AnalysedObjects() const {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
        if (IsAllObjectsOfKind()) {
            HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
            iterator.Reset(false, false);
            // The iterator refills this single info at every step, so a match is copied below.
            // Storing the info itself would make all entries refer to the last object visited.
            auto info = HevKrMakeRef<HevKrFeatureInfo>();
            for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
                if (HasObjectKind(info.Get())) {
                    objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(*info));
                }
            }
        } else if (HevKrFeatureInput* current = CurrentInput()) {
            // When the list has no such input the answer is an empty vector, and computing then
            // gives no results.
            current->GetFeatureInfos(objects, false, false);
        }
        return objects;
    }

    // The input created by the constructor. After SetParameterList with another list it is no
    // longer the one the operator reads.
    HevKrRefPtr<HevKrFeatureInput> input;
    // Not owned: it must outlive every refresh of the display. Null means that refreshes are only
    // counted.
    HevKrDisplayRHN* conduit = nullptr;
    int computes = 0;
    int lastMode = -1;
    int creates = 0;
    int updates = 0;
    int displays = 0;
    // Throws as degenerate geometry would, when computing or creating.
    bool raise = false;
};

// Makes "Section" analyses; "Copy" gives a build operator that is not an
// analysis operator; every other name is unknown.
class TestAnalysisCreator : public HevKrAnalysisCreator {
    HEVKR_DECLARE_CLASS(TestAnalysisCreator, HevKrAnalysisCreator)

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName == u"Section") {
            return HevKrMakeRef<SectionOperator>();
        }
        if (typeName == u"Copy") {
            // Lets a test reach the case where a name is known and yields an operator, but one
            // that cannot serve as an analysis.
            return HevKrMakeRef<FeatureTreeTest::CopyOperator>("not an analysis");
        }
        return nullptr;
    }
    // Code 1 and "Section" map to each other here and in GetTypeName. Other names, "Copy"
    // included, give 0, and other codes give an empty name.
    int GetTypeCode(const HevKrWString& typeName) override { return typeName == u"Section" ? 1 : 0; }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        return typeName == u"Section" ? HevKrWString(u"EditSection") : HevKrWString();
    }
    HevKrWString GetTypeName(int code) override { return code == 1 ? HevKrWString(u"Section") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override { return typeName == u"Section" ? 1 : 0; }
};

// Records the manager's and the definitions' events as short texts:
// "M<kind>" for a manager event, "E" for an edit request, "C" and "V" for
// colour and visibility events of a definition or operator.
class EventLog : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventLog, HevKrEventSubscriber)

    void ListenToManager(HevKrAnalysisManager& manager) {
        Subscribe(&manager, HevKrAnalysisManagerEvent(), &EventLog::OnManager, 0);
        Subscribe(&manager, HevKrAnalysisEditEvent(), &EventLog::OnEdit, 0);
    }
    void ListenTo(HevKrEventSubscriber* publisher) {
        Subscribe(publisher, HevKrAnalysisOperator::ColorChangeEvent(), &EventLog::OnColor, 0);
        Subscribe(publisher, HevKrAnalysisOperator::VisibleChangeEvent(), &EventLog::OnVisible, 0);
    }

    void OnManager(HevKrAnalysisManagerEvent& event, HevKrEventSender&, int) {
        // The kind is written as a number, so an event of kind 2 is recorded as "M2".
        lines.push_back("M" + std::to_string(event.kind));
        definitions.push_back(event.definition);
    }
    void OnEdit(HevKrAnalysisEditEvent& event, HevKrEventSender&, int) {
        lines.push_back("E");
        definitions.push_back(event.definition);
        // The answer travels back to the publisher in the event itself, so a test sets editAnswer
        // before it triggers the request.
        event.result = editAnswer;
    }
    void OnColor(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&, int) { lines.push_back("C"); }
    void OnVisible(HevKrAnalysisOperator::VisibleChangeEvent&, HevKrEventSender&, int) { lines.push_back("V"); }

    std::vector<std::string> lines;
    // Filled by manager and edit events only. Colour and visibility events add a line but no
    // definition, so the indices of the two vectors match only while none of those have arrived.
    std::vector<HevKrRefPtr<HevKrAnalysisDefinition>> definitions;
    int editAnswer = 0;
};

// A definition of a new section analysis over the given objects, prepared as
// a command prepares it.
inline HevKrRefPtr<HevKrAnalysisDefinition> MakeSection(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& objects,
                                                       const char16_t* name = u"Section.1") {
    auto op = HevKrMakeRef<SectionOperator>();
    // The inputs are set before the operator is handed to the definition, so they are in place
    // when it is prepared.
    op->input->SetFeatureInfos(objects);
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    // Init has to come before PrepareOperator, which takes no operator of its own and works with
    // the one given here.
    definition->Init(op, HevKrWString(name), HevKrWString(u"Section"));
    definition->PrepareOperator();
    return definition;
}

inline SectionOperator* Section(const HevKrRefPtr<HevKrAnalysisDefinition>& definition) {
    // The cast is unchecked, so the definition must hold a section operator, as those from
    // MakeSection do. The pointer is borrowed and must not be used once the operator is released.
    return static_cast<SectionOperator*>(definition->GetOperator().Get());
}

}  // namespace AnalysisTest
