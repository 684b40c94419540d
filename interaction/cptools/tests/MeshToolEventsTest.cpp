// The control-point modelling events: every context entry of the mesh and
// poly frames delivers the events and payloads of a table written here by
// hand, in the frame's order; the payload layouts and defaults; the change
// report of an edit step; and handlers that are given another class.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/tools/HevKrUIBase.h"
#include "kernel/primitives/Krx3DVector.h"

namespace {

// Writes down every event it receives: class name and payload.
class Recorder : public HevKrEventSubscriber {
    // The fixtures below read got from outside a class whose default access is private, so the
    // macro has to leave the access public for what follows it.
    HEVKR_DECLARE_CLASS(Recorder, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& e, HevKrEventSender&) override {
        // The text starts with the run-time class name, so an event without a branch below, such
        // as HevKrMeshInvertEvent, is recorded as its bare name.
        std::string text = e.GetTypeDescriptor()->name;
        auto b = [](bool v) { return std::string(v ? "1" : "0"); };
        // Taking long long lets the same helper print the signed and the unsigned 32-bit fields
        // without loss.
        auto i = [](long long v) { return std::to_string(v); };
        // These are separate ifs, not a chain: HevKrEventAs gives null for another class, so the
        // branches of the other classes add nothing. A mode of 3 is written as
        // "HevKrMeshPlaneAdjustEvent 3". The order of the fields in each branch is the order the
        // expected strings must use.
        if (auto* p = HevKrEventAs<HevKrMeshPlaneAdjustEvent>(e)) text += " " + i(p->mode);
        if (auto* p = HevKrEventAs<HevKrMarkerSymbolEvent>(e)) text += " " + i(p->symbol);
        if (auto* p = HevKrEventAs<HevKrMeshPlaneFixEvent>(e)) text += " " + b(p->fix);
        if (auto* p = HevKrEventAs<HevKrMeshMatchEvent>(e))
            text += " " + b(p->active) + " " + i(p->withTangent) + " " + b(p->both);
        if (auto* p = HevKrEventAs<HevKrMeshAlignCompassEvent>(e))
            text += " " + b(p->toRow) + " " + b(p->toPlane) + " " + b(p->toPoints);
        // The flag has the opposite sense to the menu entry: "PolyForce2D" with value 0 arrives as
        // force3D = 1.
        if (auto* p = HevKrEventAs<HevKrPolyForce3DEvent>(e)) text += " " + b(p->force3D);
        if (auto* p = HevKrEventAs<HevKrPolyMatchEvent>(e)) text += " " + i(p->withTangent) + " " + b(p->bothEnds);
        if (auto* p = HevKrEventAs<HevKrPolyHarmonizeAnglesEvent>(e))
            text += " " + b(p->angles) + " " + b(p->monotoneCurvature);
        if (auto* p = HevKrEventAs<HevKrPolyAlignCompassEvent>(e)) text += " " + b(p->toRow) + " " + b(p->toPlane);
        if (auto* p = HevKrEventAs<HevKrMeshChangeEvent>(e))
            text += " " + i(p->state) + " " + i(p->modifiers) + " " + b(p->endPointSelected);
        // Texts are appended in order of arrival, so comparing the whole vector catches a missing
        // event, an extra one and a wrong order alike.
        got.push_back(text);
    }
    std::vector<std::string> got;
};

// A plain publisher with a recorder subscribed to it, not a user interface frame. The publish
// functions under test send through the publisher, and the tests then read recorder->got. Both
// objects are held by reference for as long as the Frame lives.
struct Frame {
    HevKrRefPtr<HevKrEventSubscriber> publisher = HevKrMakeRef<HevKrEventSubscriber>();
    HevKrRefPtr<Recorder> recorder = HevKrMakeRef<Recorder>();
    Frame() {
        // Every class a frame publishes.
        const HevKrEvent* keys[] = {
            new HevKrMeshPlaneAdjustEvent, new HevKrMarkerSymbolEvent, new HevKrMeshMatchEvent,
            new HevKrMeshHarmonizeEvent, new HevKrMeshInvertEvent, new HevKrMeshOvercrownEvent,
            new HevKrMeshInsertRowEvent, new HevKrMeshRemoveRowEvent, new HevKrMeshInsertKnotEvent,
            new HevKrMeshAdjustViewEvent, new HevKrMeshAlignCompassEvent, new HevKrMeshSaveSymmetryPlaneEvent,
            new HevKrMeshPlaneFixEvent, new HevKrPolyForce3DEvent, new HevKrPolyMatchEvent,
            new HevKrPolyHarmonizeEvent, new HevKrPolyHarmonizeAnglesEvent, new HevKrPolyInvertEvent,
            new HevKrPolyInsertPointEvent, new HevKrPolyRemovePointEvent, new HevKrPolyInsertKnotEvent,
            new HevKrPolyAlignCompassEvent, new HevKrPolySaveSymmetryPlaneEvent, new HevKrMeshChangeEvent};
        for (const HevKrEvent* k : keys) {
            // The key selects the event class and not a payload: the keys are default-constructed,
            // yet events with other field values still reach the recorder. A class left out of the
            // list above would go unrecorded, and a row expecting it would fail.
            publisher->AddListenerEvent(recorder.Get(), *k);
            // The key goes away right after the subscription, so AddListenerEvent must not need it
            // later. Deleting through the base pointer relies on a virtual destructor in
            // HevKrEvent.
            delete k;
        }
    }
};

// One table line: publishing entry with value must record exactly the texts in events.
struct Row {
    const char* entry;
    // Carries the symbol number for "MarkerSymbol" and the on/off state for "Force2D" and
    // "PolyForce2D"; the other rows pass 0.
    int value;
    // Recorder texts in order of delivery. An empty list means that the entry must publish
    // nothing.
    std::vector<std::string> events;
};

}  // namespace

TEST(MeshToolEvents, EveryMeshContextEntryDeliversItsEventsAndPayload) {
    // "Force2D" and "PolyForce2D" sit in both tables because each frame must ignore the other
    // frame's switch. The four plane adjustments expect a plane fix first, since the loop below
    // publishes with the force-2D argument off.
    const std::vector<Row> rows = {
        {"PlaneAdjustOneRow", 0, {"HevKrMeshPlaneFixEvent 1", "HevKrMeshPlaneAdjustEvent 0"}},
        {"PlaneAdjustAllRows", 0, {"HevKrMeshPlaneFixEvent 1", "HevKrMeshPlaneAdjustEvent 1"}},
        {"PlaneAdjustAllInner", 0, {"HevKrMeshPlaneFixEvent 1", "HevKrMeshPlaneAdjustEvent 2"}},
        {"PlaneAdjustSelected", 0, {"HevKrMeshPlaneFixEvent 1", "HevKrMeshPlaneAdjustEvent 3"}},
        {"MarkerSymbol", 7, {"HevKrMarkerSymbolEvent 7"}},
        {"MatchRow", 0, {"HevKrMeshMatchEvent 1 0 0"}},
        {"MatchRowTan", 0, {"HevKrMeshMatchEvent 1 1 0"}},
        {"MatchBoth", 0, {"HevKrMeshMatchEvent 1 0 1"}},
        {"MatchBothTan", 0, {"HevKrMeshMatchEvent 1 1 1"}},
        {"Harmonize", 0, {"HevKrMeshHarmonizeEvent"}},
        {"Invert", 0, {"HevKrMeshInvertEvent"}},
        {"Overcrown", 0, {"HevKrMeshOvercrownEvent"}},
        {"InsertRow", 0, {"HevKrMeshInsertRowEvent"}},
        {"RemoveRow", 0, {"HevKrMeshRemoveRowEvent"}},
        {"InsertKnot", 0, {"HevKrMeshInsertKnotEvent"}},
        {"AdjustView", 0, {"HevKrMeshAdjustViewEvent"}},
        {"AlignCompass", 0, {"HevKrMeshAlignCompassEvent 0 0 0"}},
        {"AlignCompassToRow", 0, {"HevKrMeshAlignCompassEvent 1 0 0"}},
        {"AlignCompassToPlane", 0, {"HevKrMeshAlignCompassEvent 1 1 0"}},
        {"AlignCompassToPoints", 0, {"HevKrMeshAlignCompassEvent 0 0 1"}},
        {"SaveSymmetryPlane", 0, {"HevKrMeshSaveSymmetryPlaneEvent"}},
        {"Force2D", 1, {"HevKrMeshPlaneFixEvent 1"}},
        {"Force2D", 0, {"HevKrMeshPlaneFixEvent 0"}},
        {"PolyForce2D", 0, {}},
        {"NoSuchEntry", 0, {}},
    };
    for (const Row& row : rows) {
        // A new pair for each row keeps the events of earlier rows out of got.
        Frame frame;
        // The last argument says whether "Force2D" is already on. With false, "PlaneAdjustOneRow"
        // has to send the plane fix itself before the adjustment, so it delivers two events.
        const int n = HevKrPublishMeshContextEntry(*frame.publisher, HevKrString(row.entry), row.value, false);
        EXPECT_EQ(frame.recorder->got, row.events) << row.entry;
        // The return value counts delivered events, not entries: 2 for "PlaneAdjustAllRows" here,
        // 0 for "NoSuchEntry".
        EXPECT_EQ(n, static_cast<int>(row.events.size())) << row.entry;
    }
    // With "Force2D" on, a plane adjustment comes alone.
    Frame frame;
    // The same entry gave two events in the table; with the last argument true the plane fix is
    // dropped and the adjustment with mode 1 remains.
    HevKrPublishMeshContextEntry(*frame.publisher, HevKrString("PlaneAdjustAllRows"), 0, true);
    EXPECT_EQ(frame.recorder->got, (std::vector<std::string>{"HevKrMeshPlaneAdjustEvent 1"}));
}

TEST(MeshToolEvents, EveryPolyContextEntryDeliversItsEventsAndPayload) {
    // Plane adjustments use the mesh event class but come without a plane fix. "HarmonizeAngles"
    // and "MonotoneCurvature" share one class and differ in which of its two flags is set.
    const std::vector<Row> rows = {
        {"PlaneAdjustAll", 0, {"HevKrMeshPlaneAdjustEvent 1"}},
        {"PlaneAdjustAllInner", 0, {"HevKrMeshPlaneAdjustEvent 2"}},
        {"PlaneAdjustSelected", 0, {"HevKrMeshPlaneAdjustEvent 3"}},
        {"PolyForce2D", 0, {"HevKrPolyForce3DEvent 1"}},
        {"PolyForce2D", 1, {"HevKrPolyForce3DEvent 0"}},
        {"MarkerSymbol", 10, {"HevKrMarkerSymbolEvent 10"}},
        {"MatchPt", 0, {"HevKrPolyMatchEvent 0 0"}},
        {"MatchPtTan", 0, {"HevKrPolyMatchEvent 1 0"}},
        {"MatchPtBoth", 0, {"HevKrPolyMatchEvent 0 1"}},
        {"MatchPtTanBoth", 0, {"HevKrPolyMatchEvent 1 1"}},
        {"Harmonize", 0, {"HevKrPolyHarmonizeEvent"}},
        {"HarmonizeAngles", 0, {"HevKrPolyHarmonizeAnglesEvent 1 0"}},
        {"MonotoneCurvature", 0, {"HevKrPolyHarmonizeAnglesEvent 0 1"}},
        {"Invert", 0, {"HevKrPolyInvertEvent"}},
        {"InsertPoint", 0, {"HevKrPolyInsertPointEvent"}},
        {"RemovePoint", 0, {"HevKrPolyRemovePointEvent"}},
        {"InsertKnot", 0, {"HevKrPolyInsertKnotEvent"}},
        {"AlignCompass", 0, {"HevKrPolyAlignCompassEvent 0 0"}},
        {"AlignCompassToRow", 0, {"HevKrPolyAlignCompassEvent 1 0"}},
        {"AlignCompassToPlane", 0, {"HevKrPolyAlignCompassEvent 1 1"}},
        {"SaveSymmetryPlane", 0, {"HevKrPolySaveSymmetryPlaneEvent"}},
        // The mesh frame's entries that the poly frame does not have.
        {"PlaneAdjustOneRow", 0, {}},
        {"AlignCompassToPoints", 0, {}},
        {"Force2D", 1, {}},
    };
    for (const Row& row : rows) {
        Frame frame;
        // Unlike the mesh call there is no force-2D argument, as no poly row depends on that
        // state.
        const int n = HevKrPublishPolyContextEntry(*frame.publisher, HevKrString(row.entry), row.value);
        EXPECT_EQ(frame.recorder->got, row.events) << row.entry;
        EXPECT_EQ(n, static_cast<int>(row.events.size())) << row.entry;
    }
}

TEST(MeshToolEvents, SeveralEntriesAtOnceComeInTheFramesOrder) {
    Frame mesh;
    // The entries are listed out of the frame's order on purpose: "Force2D" stands first here, but
    // its event must come last.
    const std::vector<std::pair<HevKrString, int>> changed = {
        {HevKrString("Force2D"), 1}, {HevKrString("AdjustView"), 0}, {HevKrString("MatchBoth"), 0},
        {HevKrString("PlaneAdjustSelected"), 0}, {HevKrString("MarkerSymbol"), 2}};
    // Five entries give six events, because "PlaneAdjustSelected" adds its own plane fix. It does
    // so although the list also turns "Force2D" on, since the state argument is still false.
    EXPECT_EQ(HevKrPublishMeshContextChanges(*mesh.publisher, changed, false), 6);
    EXPECT_EQ(mesh.recorder->got,
              (std::vector<std::string>{"HevKrMeshPlaneFixEvent 1", "HevKrMeshPlaneAdjustEvent 3",
                                        "HevKrMarkerSymbolEvent 2", "HevKrMeshMatchEvent 1 0 1",
                                        "HevKrMeshAdjustViewEvent", "HevKrMeshPlaneFixEvent 1"}));
    // The poly frame: no plane fix in front of an adjustment.
    Frame poly;
    // Again shuffled: "SaveSymmetryPlane" is given first and must be delivered last.
    const std::vector<std::pair<HevKrString, int>> polyChanged = {
        {HevKrString("SaveSymmetryPlane"), 0}, {HevKrString("MonotoneCurvature"), 0},
        {HevKrString("PlaneAdjustAll"), 0}, {HevKrString("PolyForce2D"), 1}};
    // Four entries, four events: no poly entry used here expands into two.
    EXPECT_EQ(HevKrPublishPolyContextChanges(*poly.publisher, polyChanged), 4);
    EXPECT_EQ(poly.recorder->got,
              (std::vector<std::string>{"HevKrMeshPlaneAdjustEvent 1", "HevKrPolyForce3DEvent 0",
                                        "HevKrPolyHarmonizeAnglesEvent 0 1", "HevKrPolySaveSymmetryPlaneEvent"}));
    // The order lists hold the entries of the frames' tables, each once.
    EXPECT_EQ(HevKrMeshContextEntries().size(), 22u);
    // The poly table above names 20 different publishing entries, with "PolyForce2D" counted once
    // despite its two rows; the mesh table has 22, counting "Force2D" once. When an entry is added
    // to a frame, extend both its table and this count.
    EXPECT_EQ(HevKrPolyContextEntries().size(), 20u);
}

TEST(MeshToolEvents, ChangeReportCarriesTheEditStateAndModifiers) {
    Frame frame;
    HevKrUIEditState edit;
    edit.state = 2;
    edit.modifiers = 3;
    // The last argument becomes endPointSelected, so this call is recorded as state 2, modifiers
    // 3, flag 1.
    HevKrPublishMeshChange(*frame.publisher, edit, true);
    edit.state = 3;
    edit.modifiers = 0;
    HevKrPublishMeshChange(*frame.publisher, edit, false);
    EXPECT_EQ(frame.recorder->got,
              (std::vector<std::string>{"HevKrMeshChangeEvent 2 3 1", "HevKrMeshChangeEvent 3 0 0"}));
    // Without a listener nothing happens.
    const auto alone = HevKrMakeRef<HevKrEventSubscriber>();
    // There is no expectation to compare: the check is that the call returns normally with no
    // subscriber present.
    HevKrPublishMeshChange(*alone, edit, false);
}

TEST(MeshToolEvents, PayloadFieldsWidthsAndDefaults) {
    // Field types as the listeners read them.
    static_assert(std::is_same_v<decltype(HevKrMeshChangeEvent::state), std::int32_t>);
    // The unsigned type is why the modifier checks below compare with 0u, 1u and 2u.
    static_assert(std::is_same_v<decltype(HevKrMeshChangeEvent::modifiers), std::uint32_t>);
    static_assert(std::is_same_v<decltype(HevKrMeshChangeEvent::endPointSelected), bool>);
    static_assert(std::is_same_v<decltype(HevKrMeshOrderChangeEvent::alongU), bool>);
    static_assert(std::is_same_v<decltype(HevKrMeshExtrapolateEvent::x), double>);
    static_assert(std::is_same_v<decltype(HevKrMeshRequestMatchEvent::sideGiven), bool>);
    // A 32-bit integer, although the tables only use 0 and 1 for it; the neighbouring flags are
    // bool.
    static_assert(std::is_same_v<decltype(HevKrMeshMatchEvent::withTangent), std::int32_t>);
    static_assert(std::is_same_v<decltype(HevKrPolyRequestMatchEvent::bothEnds), bool>);
    static_assert(std::is_same_v<decltype(HevKrMeshPlaneAdjustEvent::mode), int>);
    static_assert(std::is_same_v<decltype(HevKrMeshPlaneFixEvent::fix), bool>);

    // A default-constructed event marks its segment and order as not given with -1, which keeps
    // them apart from a real index 0.
    const HevKrMeshOrderChangeEvent order;
    EXPECT_EQ(order.state, 0);
    EXPECT_EQ(order.modifiers, 0u);
    EXPECT_FALSE(order.alongU);
    EXPECT_EQ(order.segment, -1);
    EXPECT_EQ(order.order, -1);
    // The constructor takes state, modifiers and side in that order; three different values make a
    // swapped pair show up. The coordinates are not among the arguments and must start at zero.
    const HevKrMeshExtrapolateEvent extrapolate(2, 1, 3);
    EXPECT_EQ(extrapolate.state, 2);
    EXPECT_EQ(extrapolate.modifiers, 1u);
    EXPECT_EQ(extrapolate.side, 3);
    EXPECT_EQ(HevKrMeshExtrapolateEvent().side, -1);
    EXPECT_EQ(extrapolate.x, 0.0);
    EXPECT_EQ(extrapolate.y, 0.0);
    EXPECT_EQ(extrapolate.z, 0.0);
    const HevKrMeshFixAreaEvent fix(3, 2);
    EXPECT_EQ(fix.state, 3);
    EXPECT_EQ(fix.modifiers, 2u);
    // A request without arguments names no side: side is -1 and sideGiven is false, and a listener
    // can test either.
    const HevKrMeshRequestMatchEvent match;
    EXPECT_EQ(match.side, -1);
    EXPECT_FALSE(match.sideGiven);
    EXPECT_FALSE(match.both);
    const HevKrPolyRequestMatchEvent polyMatch(1, 1, true);
    EXPECT_EQ(polyMatch.end, 1);
    EXPECT_EQ(polyMatch.mode, 1);
    EXPECT_TRUE(polyMatch.bothEnds);
    // Each class answers its own name and is no other of the family.
    EXPECT_STREQ(HevKrMeshPlaneFixEvent().GetTypeDescriptor()->name, "HevKrMeshPlaneFixEvent");
    const HevKrMeshInvertEvent invert;
    EXPECT_TRUE(invert.IsA(HevKrEvent::StaticTypeDescriptor()));
    // The mesh and poly invert events have matching names and no payload, so the type descriptor
    // is what tells them apart.
    EXPECT_FALSE(invert.IsA(HevKrPolyInvertEvent::StaticTypeDescriptor()));
}

TEST(MeshToolEvents, AHandlerGivenAnotherClassFindsNothing) {
    HevKrMeshHarmonizeEvent harmonize;
    // The arguments are angles, then monotoneCurvature, the combination that "MonotoneCurvature"
    // publishes.
    HevKrPolyHarmonizeAnglesEvent angles(false, true);
    EXPECT_EQ(HevKrEventAs<HevKrPolyHarmonizeEvent>(harmonize), nullptr);
    EXPECT_EQ(HevKrEventAs<HevKrPolyHarmonizeEvent>(angles), nullptr);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(HevKrEventAs<HevKrPolyHarmonizeAnglesEvent>(angles), nullptr);
    EXPECT_TRUE(HevKrEventAs<HevKrPolyHarmonizeAnglesEvent>(angles)->monotoneCurvature);
    // The cast must return the very object it was given, so that a handler can work on the event
    // itself and not on a copy.
    EXPECT_EQ(HevKrEventAs<HevKrMeshHarmonizeEvent>(harmonize), &harmonize);
}

namespace {

// A tool with the exchange members of a direction request, and an array
// that answers it by overwriting them.
class RequestingTool : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RequestingTool, HevKrEventSubscriber)
    std::vector<Krx3DVector> tangentsU;
    // Like tangentsU, this is a transfer place: it is filled for the duration of a request and
    // expected to be empty outside it.
    std::vector<double> weights;
};

class AnsweringArray : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(AnsweringArray, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& e, HevKrEventSender& sender) override {
        // The event carries no buffers here; the array reaches them through the sender, which must
        // therefore be the requesting tool.
        auto* tool = dynamic_cast<RequestingTool*>(sender.Get());
        // Both conditions are needed: the wrong event class or a sender of another type leaves the
        // members untouched.
        if (HevKrEventAs<HevKrMeshRequestDirectionEvent>(e) == nullptr || tool == nullptr) {
            return;
        }
        // Taken before the overwrite, so it proves that the caller's data was already in the
        // member when the event arrived.
        seen = tool->tangentsU.size();
        // Three vectors replace the caller's two, and one weight replaces two, so the test also
        // covers answers that change the buffer size.
        tool->tangentsU.assign(3, Krx3DVector(0, 1, 0));
        tool->weights = {0.5};
    }
    size_t seen = 0;
};

}  // namespace

// Follows one exchange from start to end: the caller's buffers go into the tool's members, the
// event is published, and whatever the members then hold comes back to the caller. The answer must
// be there when the call returns, as nothing waits for it.
TEST(MeshToolEvents, ARequestIsAnsweredDuringThePublishCall) {
    const auto tool = HevKrMakeRef<RequestingTool>();
    std::vector<Krx3DVector> tangents = {Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1)};
    std::vector<double> weights = {1.0, 2.0};
    // No array listens: the buffers come back as they were given.
    HevKrExchangeRequest<HevKrMeshRequestDirectionEvent>(*tool,
                                                         HevKrExchangeSlot<Krx3DVector>{tangents, tool->tangentsU},
                                                         HevKrExchangeSlot<double>{weights, tool->weights});
    EXPECT_EQ(tangents, (std::vector<Krx3DVector>{Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1)}));
    EXPECT_EQ(weights, (std::vector<double>{1.0, 2.0}));
    // The members are cleared even when nobody answered, so no data is left over for the next
    // request.
    EXPECT_TRUE(tool->tangentsU.empty());
    EXPECT_TRUE(tool->weights.empty());
    // An array answers while the request runs: it saw the caller's buffer.
    const auto array = HevKrMakeRef<AnsweringArray>();
    // The key is a temporary that ends with this statement, while the subscription must still work
    // in the request below.
    tool->AddListenerEvent(array.Get(), HevKrMeshRequestDirectionEvent());
    HevKrExchangeRequest<HevKrMeshRequestDirectionEvent>(*tool,
                                                         HevKrExchangeSlot<Krx3DVector>{tangents, tool->tangentsU},
                                                         HevKrExchangeSlot<double>{weights, tool->weights});
    EXPECT_EQ(array->seen, 2u);
    // The caller's own vector now holds the array's answer, grown from two elements to three.
    EXPECT_EQ(tangents, std::vector<Krx3DVector>(3, Krx3DVector(0, 1, 0)));
    EXPECT_EQ(weights, (std::vector<double>{0.5}));
    EXPECT_TRUE(tool->tangentsU.empty());
    // Another request class does not reach the direction handler.
    HevKrExchangeRequest<HevKrMeshRequestNormalsEvent>(*tool, HevKrExchangeSlot<double>{weights, tool->weights});
    EXPECT_EQ(weights, (std::vector<double>{0.5}));
}
