// The context frames of the control-net and control-polygon tools, driven by
// picks in the menu model as the popup makes them: which event each entry
// publishes and with what fields, the enable operations, the silent setters
// and the entry texts of both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "model/document/HevKrMessageFile.h"

namespace {

// The length is passed explicitly, so the copy does not depend on a terminating zero and would
// keep a zero inside the text.
std::string CpCtxText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// Every event a frame publishes, as a line "<class> <fields>", with the
// publication code.
class CpCtxRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(CpCtxRecorder, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* f) {
        // An empty log proves silence only for the event types subscribed here. A new event of
        // either frame needs its own line, otherwise the tests that expect nothing published would
        // pass without having heard it.
        Subscribe(f, HevKrMeshPlaneAdjustEvent(), &CpCtxRecorder::OnAdjust, 0);
        Subscribe(f, HevKrMeshPlaneFixEvent(), &CpCtxRecorder::OnFix, 0);
        Subscribe(f, HevKrMarkerSymbolEvent(), &CpCtxRecorder::OnMarker, 0);
        Subscribe(f, HevKrMeshMatchEvent(), &CpCtxRecorder::OnMatch, 0);
        Subscribe(f, HevKrMeshHarmonizeEvent(), &CpCtxRecorder::OnPlain<HevKrMeshHarmonizeEvent>, 0);
        Subscribe(f, HevKrMeshInvertEvent(), &CpCtxRecorder::OnPlain<HevKrMeshInvertEvent>, 0);
        Subscribe(f, HevKrMeshOvercrownEvent(), &CpCtxRecorder::OnPlain<HevKrMeshOvercrownEvent>, 0);
        Subscribe(f, HevKrMeshInsertRowEvent(), &CpCtxRecorder::OnPlain<HevKrMeshInsertRowEvent>, 0);
        Subscribe(f, HevKrMeshRemoveRowEvent(), &CpCtxRecorder::OnPlain<HevKrMeshRemoveRowEvent>, 0);
        Subscribe(f, HevKrMeshInsertKnotEvent(), &CpCtxRecorder::OnPlain<HevKrMeshInsertKnotEvent>, 0);
        Subscribe(f, HevKrMeshAdjustViewEvent(), &CpCtxRecorder::OnPlain<HevKrMeshAdjustViewEvent>, 0);
        Subscribe(f, HevKrMeshAlignCompassEvent(), &CpCtxRecorder::OnAlign, 0);
        Subscribe(f, HevKrMeshSaveSymmetryPlaneEvent(), &CpCtxRecorder::OnPlain<HevKrMeshSaveSymmetryPlaneEvent>, 0);
        Subscribe(f, HevKrPolyForce3DEvent(), &CpCtxRecorder::OnForce3D, 0);
        Subscribe(f, HevKrPolyMatchEvent(), &CpCtxRecorder::OnPolyMatch, 0);
        Subscribe(f, HevKrPolyHarmonizeEvent(), &CpCtxRecorder::OnPlain<HevKrPolyHarmonizeEvent>, 0);
        Subscribe(f, HevKrPolyHarmonizeAnglesEvent(), &CpCtxRecorder::OnAngles, 0);
        Subscribe(f, HevKrPolyInvertEvent(), &CpCtxRecorder::OnPlain<HevKrPolyInvertEvent>, 0);
        Subscribe(f, HevKrPolyInsertPointEvent(), &CpCtxRecorder::OnPlain<HevKrPolyInsertPointEvent>, 0);
        Subscribe(f, HevKrPolyRemovePointEvent(), &CpCtxRecorder::OnPlain<HevKrPolyRemovePointEvent>, 0);
        Subscribe(f, HevKrPolyInsertKnotEvent(), &CpCtxRecorder::OnPlain<HevKrPolyInsertKnotEvent>, 0);
        Subscribe(f, HevKrPolyAlignCompassEvent(), &CpCtxRecorder::OnPolyAlign, 0);
        Subscribe(f, HevKrPolySaveSymmetryPlaneEvent(), &CpCtxRecorder::OnPlain<HevKrPolySaveSymmetryPlaneEvent>, 0);
        // Disconnect publishes this event, so the disconnect tests find one "InvalidateEvent" line
        // before the silence they check for.
        Subscribe(f, HevKrInvalidateEvent(), &CpCtxRecorder::OnPlain<HevKrInvalidateEvent>, 0);
    }
    // Grows the three vectors together, so index i in log, codes and senders belongs to the same
    // event until Take empties log.
    void Add(const std::string& line, HevKrEventSender& sender, int code) {
        log.push_back(line);
        codes.push_back(code);
        senders.push_back(sender.Get());
    }
    // Flags become single digits, so a whole event fits in a line that compares as plain text,
    // such as "PlaneFix 1".
    static std::string B(bool b) { return b ? "1" : "0"; }
    void OnAdjust(HevKrMeshPlaneAdjustEvent& e, HevKrEventSender& s, int c) {
        Add("PlaneAdjust " + std::to_string(e.mode), s, c);
    }
    void OnFix(HevKrMeshPlaneFixEvent& e, HevKrEventSender& s, int c) { Add("PlaneFix " + B(e.fix), s, c); }
    void OnMarker(HevKrMarkerSymbolEvent& e, HevKrEventSender& s, int c) {
        Add("MarkerSymbol " + std::to_string(e.symbol), s, c);
    }
    // The digits stand in the order active, withTangent, both. withTangent is a number and goes
    // through to_string, so a value other than 0 or 1 would show as it is. The entry
    // "MatchBothTan" gives "MeshMatch 1 1 1".
    void OnMatch(HevKrMeshMatchEvent& e, HevKrEventSender& s, int c) {
        Add("MeshMatch " + B(e.active) + " " + std::to_string(e.withTangent) + " " + B(e.both), s, c);
    }
    // The digits are toRow, toPlane, toPoints. Aligning to the plane sets the row flag as well and
    // gives "1 1 0", while aligning to the points sets the last flag alone.
    void OnAlign(HevKrMeshAlignCompassEvent& e, HevKrEventSender& s, int c) {
        Add("MeshAlignCompass " + B(e.toRow) + " " + B(e.toPlane) + " " + B(e.toPoints), s, c);
    }
    void OnForce3D(HevKrPolyForce3DEvent& e, HevKrEventSender& s, int c) { Add("Force3D " + B(e.force3D), s, c); }
    void OnPolyMatch(HevKrPolyMatchEvent& e, HevKrEventSender& s, int c) {
        Add("PolyMatch " + std::to_string(e.withTangent) + " " + B(e.bothEnds), s, c);
    }
    // Two menu entries share this event and differ only in the flags: "HarmonizeAngles" gives "1
    // 0" and "MonotoneCurvature" gives "0 1".
    void OnAngles(HevKrPolyHarmonizeAnglesEvent& e, HevKrEventSender& s, int c) {
        Add("HarmonizeAngles " + B(e.angles) + " " + B(e.monotoneCurvature), s, c);
    }
    void OnPolyAlign(HevKrPolyAlignCompassEvent& e, HevKrEventSender& s, int c) {
        Add("PolyAlignCompass " + B(e.toRow) + " " + B(e.toPlane), s, c);
    }
    // Handler for events whose fields are not recorded: the line is the type's own name, so one
    // template serves them all and the expected texts follow the class names.
    template <class Event>
    void OnPlain(Event& e, HevKrEventSender& s, int c) {
        const std::string name(e.GetTypeDescriptor()->name, e.GetTypeDescriptor()->length);
        // rfind with position 0 can only match at the start, which makes it a prefix test. The
        // five characters of "HevKr" are cut off, so HevKrMeshInvertEvent is logged as
        // "MeshInvertEvent"; a name without the prefix stays whole.
        Add(name.substr(name.rfind("HevKr", 0) == 0 ? 5 : 0), s, c);
    }
    // Hands out the lines so far and leaves log empty, so the next check sees only what came
    // after. codes and senders are not emptied; a test that compares them by index with log must
    // not call Take first, and the table tests do not.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    std::vector<int> codes;
    // Raw pointers that own nothing. They are only compared with the frame's address, never
    // followed.
    std::vector<HevKrEventSubscriber*> senders;
};

// Finds an entry by its text key, which is not always the name of its parameter: the net's entry
// "Match" belongs to the parameter "MatchRow". Separators are skipped, and -1 means that no entry
// has the key.
int CpCtxEntryId(const HevKrUIContextMenuFrame& frame, const std::string& text) {
    for (const auto& e : frame.GetEntries()) {
        if (!e->separator && CpCtxText(e->name) == text) {
            return e->firstId;
        }
    }
    return -1;
}

// A frame in a menu under a tool-like root, with a recorder listening.
template <class Frame>
struct CpCtxMenu {
    // The members below are already built when this body runs, except frame, which needs the menu
    // as its parent and stays null until here. The recorder listens last, so nothing published
    // during the set-up can reach the log and each test starts with an empty one.
    explicit CpCtxMenu(const char* frameName) {
        menu->SetParent(root.Get());
        frame = HevKrMakeRef<Frame>(menu.Get(), HevKrString(frameName));
        menu->AddFrame(frame.Get());
        recorder->Listen(frame.Get());
    }
    // Takes the chain down from the inside out: frame, menu, root. The members still exist while
    // this body runs, so the recorder can receive the event that the frame's Disconnect publishes.
    // Some tests have disconnected the frame already, so Disconnect has to bear a second call.
    ~CpCtxMenu() {
        frame->Disconnect();
        menu->Disconnect();
        root->Disconnect();
    }
    // Goes through the menu's implementation by item id, as opposed to Change, which hands a
    // parameter straight to the frame. The result is ChooseItem's own, and the tests assert it
    // before they look at the log.
    bool Pick(const std::string& text) {
        return menu->GetImplementation()->ChooseItem(CpCtxEntryId(*frame, text));
    }
    // Gives the item as the menu holds it, so checked and enabled are read on the menu's side and
    // not from the parameter.
    const HevKrUIContextMenuImpl::Item* Item(const std::string& text) const {
        return menu->GetImplementation()->FindItem(CpCtxEntryId(*frame, text));
    }
    // A change of a parameter reaching the frame as an entry commits it.
    void Change(const char16_t* name) { frame->UpdateDepFromUI(frame->GetValue(HevKrWString(name)), 0, 0, false, -1); }
    // Takes the parameter's name, not the entry's key, and asks the parameter itself. Tests
    // compare it with Item(...)->enabled to see that both sides agree. The name must be one the
    // frame knows, since the result is used without a null check.
    bool Enabled(const char16_t* name) const { return frame->GetValue(HevKrWString(name))->IsEnabled(); }

    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Tool"));
    HevKrRefPtr<HevKrUIContextMenu> menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("ToolContextMenu"));
    HevKrRefPtr<Frame> frame;
    HevKrRefPtr<CpCtxRecorder> recorder = HevKrMakeRef<CpCtxRecorder>();
};

using MeshMenu = CpCtxMenu<HevKrUI3DMeshToolContext>;
using PolyMenu = CpCtxMenu<HevKrUI3DPolyToolContext>;

// One row of the table tests: what is triggered and the complete log it must leave.
struct CpCtxCase {
    const char* text;  // the entry's text key, or the parameter's name with change set
    // Compared as a whole with the log, so order and number count: an additional event fails the
    // case just as a missing one does.
    std::vector<std::string> published;
    bool change = false;  // a parameter without an entry, its change sent to the frame
};

// ---------------------------------------------------------------- net frame

TEST(MeshToolContextFrame, ShowsItsEntriesInOrderUnderPlainKeysOfTheMeshToolTable) {
    MeshMenu m("FixMeshToolContextFrame");
    const auto& items = m.menu->GetImplementation()->GetItems();
    const std::vector<std::string> keys = {
        "PlaneAdjustOneRow", "PlaneAdjustAllInner", "PlaneAdjustAllRows", "PlaneAdjustSelected", "AdjustView",
        "Force2D", "Invert", "Harmonize", "Overcrown", "InsertKnot", "InsertRow", "RemoveRow",
        "Match", "MatchTan", "MatchBoth", "MatchBothTan"};
    // An assertion that ends the test, because the loop below indexes items by the length of keys.
    ASSERT_EQ(items.size(), keys.size());
    // Keys of the entries that a separator follows. For all others the flag must be false, so a
    // separator too many is found as well.
    const std::set<std::string> separatorAfter = {"PlaneAdjustSelected", "AdjustView", "Overcrown", "RemoveRow"};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(CpCtxText(items[i].key), keys[i]);
        EXPECT_EQ(CpCtxText(items[i].messageTable), "HevKrMeshTool");
        // "Force2D" is the one entry with a kind of its own. It is also the entry whose checked
        // state the later tests read.
        EXPECT_EQ(items[i].kind, keys[i] == "Force2D" ? 43 : 41) << keys[i];
        EXPECT_EQ(items[i].separatorAfter, separatorAfter.count(keys[i]) == 1) << keys[i];
    }
    EXPECT_EQ(CpCtxText(m.frame->GetName()), "FixMeshToolContextFrame");
}

TEST(MeshToolContextFrame, EveryEntryAndParameterPublishesItsOneEventWithItsFields) {
    // "Force2D" starts off: each plane adjustment first fixes the net on its
    // plane.
    const CpCtxCase cases[] = {
        {"PlaneAdjustOneRow", {"PlaneFix 1", "PlaneAdjust 0"}},
        {"PlaneAdjustAllRows", {"PlaneFix 1", "PlaneAdjust 1"}},
        {"PlaneAdjustAllInner", {"PlaneFix 1", "PlaneAdjust 2"}},
        {"PlaneAdjustSelected", {"PlaneFix 1", "PlaneAdjust 3"}},
        {"AdjustView", {"MeshAdjustViewEvent"}},
        {"Invert", {"MeshInvertEvent"}},
        {"Harmonize", {"MeshHarmonizeEvent"}},
        {"Overcrown", {"MeshOvercrownEvent"}},
        {"InsertKnot", {"MeshInsertKnotEvent"}},
        {"InsertRow", {"MeshInsertRowEvent"}},
        {"RemoveRow", {"MeshRemoveRowEvent"}},
        {"Match", {"MeshMatch 1 0 0"}},
        {"MatchTan", {"MeshMatch 1 1 0"}},
        {"MatchBoth", {"MeshMatch 1 0 1"}},
        {"MatchBothTan", {"MeshMatch 1 1 1"}},
        {"Force2D", {"PlaneFix 1"}},
        {"AlignCompass", {"MeshAlignCompass 0 0 0"}, true},
        {"AlignCompassToRow", {"MeshAlignCompass 1 0 0"}, true},
        {"AlignCompassToPlane", {"MeshAlignCompass 1 1 0"}, true},
        {"AlignCompassToPoints", {"MeshAlignCompass 0 0 1"}, true},
        {"SaveSymmetryPlane", {"MeshSaveSymmetryPlaneEvent"}, true},
    };
    // Each case gets a new menu, so the log starts empty and "Force2D" starts off. With a shared
    // menu, the "Force2D" case would leave the toggle on and any plane adjustment placed after it
    // would lose its "PlaneFix 1".
    for (const CpCtxCase& c : cases) {
        MeshMenu m("FixMeshToolContextFrame");
        if (c.change) {
            // Widens the name character by character, which is right for these names because they
            // are plain ASCII. Change needs the char16_t form, while the table keeps one text type
            // for both kinds of case.
            std::u16string wide(c.text, c.text + std::string(c.text).size());
            m.Change(wide.c_str());
        } else {
            ASSERT_TRUE(m.Pick(c.text)) << c.text;
        }
        // Take is not used here: log must keep its lines so that codes and senders still line up
        // with it.
        EXPECT_EQ(m.recorder->log, c.published) << c.text;
        for (size_t i = 0; i < m.recorder->codes.size(); ++i) {
            EXPECT_EQ(m.recorder->codes[i], 0) << c.text;
            // The event has to come from the frame itself, since that is the object the recorder
            // subscribed to, not from the menu or the root.
            EXPECT_EQ(m.recorder->senders[i], m.frame.Get()) << c.text;
        }
    }
}

// "MarkerSymbol" has no entry in the menu, so its change is sent by hand. The change call carries
// only the parameter; the 7 in the event is the value the silent setter stored before.
TEST(MeshToolContextFrame, MarkerSymbolPublishesTheSymbolItHolds) {
    MeshMenu m("FixMeshToolContextFrame");
    m.frame->SetMarkerSymbol(7);
    EXPECT_TRUE(m.recorder->log.empty());
    m.Change(u"MarkerSymbol");
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"MarkerSymbol 7"}));
}

TEST(MeshToolContextFrame, WithForce2DOnAPlaneAdjustmentComesAloneAndTheToggleReportsItsNewValue) {
    MeshMenu m("FixMeshToolContextFrame");
    ASSERT_TRUE(m.Pick("Force2D"));
    EXPECT_TRUE(m.frame->GetForce2D());
    EXPECT_TRUE(m.Item("Force2D")->checked);
    // Drops the "PlaneFix 1" that switching the toggle on has just published, so the next check
    // covers the adjustments alone.
    m.recorder->Take();
    for (const char* adjust :
         {"PlaneAdjustOneRow", "PlaneAdjustAllInner", "PlaneAdjustAllRows", "PlaneAdjustSelected"}) {
        ASSERT_TRUE(m.Pick(adjust));
    }
    // The modes follow the order of the picks, which is the order in the menu and not the numeric
    // one: all inner rows is mode 2 and comes before all rows, mode 1.
    EXPECT_EQ(m.recorder->Take(),
              (std::vector<std::string>{"PlaneAdjust 0", "PlaneAdjust 2", "PlaneAdjust 1", "PlaneAdjust 3"}));
    // The second pick switches the toggle off. The event carries the value after the pick, hence
    // "PlaneFix 0".
    ASSERT_TRUE(m.Pick("Force2D"));
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"PlaneFix 0"}));
    // Off again: the fix in front of an adjustment leaves the toggle off.
    ASSERT_TRUE(m.Pick("PlaneAdjustSelected"));
    EXPECT_FALSE(m.frame->GetForce2D());
    EXPECT_FALSE(m.Item("Force2D")->checked);
}

TEST(MeshToolContextFrame, TheSettersChangeTheValuesSilentlyAndTheEntriesShowThem) {
    MeshMenu m("FixMeshToolContextFrame");
    // The setters are for a caller that brings the frame into line with its own state. If they
    // published, the caller would get its own change back as if the user had made it, so the log
    // must stay empty.
    m.frame->SetForce2D(true);
    m.frame->SetMarkerSymbol(10);
    EXPECT_TRUE(m.recorder->log.empty());
    EXPECT_TRUE(m.frame->GetForce2D());
    EXPECT_EQ(m.frame->GetMarkerSymbol(), 10);
    // No pick and no refresh call lies between the setter and this line, so the menu item has to
    // follow the parameter by itself.
    EXPECT_TRUE(m.Item("Force2D")->checked);
    m.frame->SetForce2D(false);
    EXPECT_FALSE(m.Item("Force2D")->checked);
    EXPECT_TRUE(m.recorder->log.empty());
    // PostPlaneFix publishes, whatever "Force2D" holds, and leaves it.
    m.frame->PostPlaneFix(true);
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"PlaneFix 1"}));
    EXPECT_FALSE(m.frame->GetForce2D());
}

TEST(MeshToolContextFrame, EnableOperationsSwitchTheirParametersAndTheShownEntries) {
    MeshMenu m("FixMeshToolContextFrame");
    m.frame->EnableMatch(true, false);
    // Parameter names and entry keys differ for the first pair: "MatchRow" and "MatchRowTan" are
    // shown as "Match" and "MatchTan". The "Both" pair has the same names on both sides.
    EXPECT_TRUE(m.Enabled(u"MatchRow") && m.Enabled(u"MatchRowTan"));
    EXPECT_FALSE(m.Enabled(u"MatchBoth") || m.Enabled(u"MatchBothTan"));
    EXPECT_TRUE(m.Item("Match")->enabled && m.Item("MatchTan")->enabled);
    EXPECT_FALSE(m.Item("MatchBoth")->enabled || m.Item("MatchBothTan")->enabled);
    // The second flag counts only together with the first. (true, false) leaves the "Both" pair
    // off, (false, true) switches off all four, and only (true, true) enables all four.
    m.frame->EnableMatch(false, true);
    for (const char* t : {"Match", "MatchTan", "MatchBoth", "MatchBothTan"}) {
        EXPECT_FALSE(m.Item(t)->enabled) << t;
    }
    m.frame->EnableMatch(true, true);
    for (const char* t : {"Match", "MatchTan", "MatchBoth", "MatchBothTan"}) {
        EXPECT_TRUE(m.Item(t)->enabled) << t;
    }

    // Pairs an enable operation with the parameters it must switch, given by parameter name. Some
    // of them, such as "SaveSymmetryPlane", have no menu entry and can only be checked this way.
    struct Group {
        void (HevKrUI3DMeshToolContext::*enable)(bool);
        std::vector<const char16_t*> names;
    };
    const Group groups[] = {
        {&HevKrUI3DMeshToolContext::EnablePlaneAdjustSelected, {u"PlaneAdjustSelected"}},
        {&HevKrUI3DMeshToolContext::EnableHarmonize, {u"Harmonize"}},
        {&HevKrUI3DMeshToolContext::EnableNetEditing, {u"Overcrown", u"InsertRow", u"RemoveRow", u"InsertKnot"}},
        {&HevKrUI3DMeshToolContext::EnableSaveSymmetryPlane, {u"SaveSymmetryPlane"}},
        {&HevKrUI3DMeshToolContext::EnableRowActions,
         {u"PlaneAdjustOneRow", u"PlaneAdjustAllRows", u"PlaneAdjustAllInner", u"AlignCompassToRow"}},
        {&HevKrUI3DMeshToolContext::EnableAdjustView, {u"AdjustView"}},
        {&HevKrUI3DMeshToolContext::EnableAlignCompassToPoints, {u"AlignCompassToPoints"}},
    };
    for (const Group& g : groups) {
        // A new frame for each operation, so that whatever is disabled afterwards comes from this
        // one call.
        MeshMenu f("FixMeshToolContextFrame");
        (f.frame.Get()->*g.enable)(false);
        // Counts over all parameters, because the loop over the names alone would miss an
        // operation that switches off too much. EnableNetEditing must give exactly 4. The count
        // also shows that every parameter starts enabled; one that began disabled would raise it.
        int disabled = 0;
        for (int i = 0; i < HevKrUI3DMeshToolContext::kParameterCount; ++i) {
            disabled += f.frame->GetValueAt(i)->IsEnabled() ? 0 : 1;
        }
        EXPECT_EQ(disabled, static_cast<int>(g.names.size()));
        for (const char16_t* n : g.names) {
            EXPECT_FALSE(f.Enabled(n));
        }
        (f.frame.Get()->*g.enable)(true);
        for (const char16_t* n : g.names) {
            EXPECT_TRUE(f.Enabled(n));
        }
    }
    // The shown entry follows its parameter.
    m.frame->EnableNetEditing(false);
    // "InsertKnot" belongs to the net editing group and goes grey with it; "Invert" does not and
    // must stay available.
    EXPECT_FALSE(m.Item("InsertKnot")->enabled);
    EXPECT_TRUE(m.Item("Invert")->enabled);
}

TEST(MeshToolContextFrame, FindsItsOwnTwentyTwoNamesAndNothingElse) {
    MeshMenu m("FixMeshToolContextFrame");
    // The root holds a parameter of another name: the frame never asks it.
    auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    group->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Other"), HevKrParKindBool));
    m.root->SetParameter(group.Get());
    // Every parameter must be found under its own name, and as the same object, not an equal copy.
    // Two parameters with one name would fail here, because a lookup cannot return both.
    for (int i = 0; i < HevKrUI3DMeshToolContext::kParameterCount; ++i) {
        HevKrParUIValue* value = m.frame->GetValueAt(i);
        HevKrRefPtr<HevKrParBase> out;
        m.frame->FindParameter(value->GetName(), out, 17);
        EXPECT_EQ(out.Get(), value);
    }
    EXPECT_EQ(m.frame->GetValue(HevKrWString(u"MarkerSymbol"))->GetKind(), HevKrParKindInt);
    EXPECT_EQ(m.frame->GetValue(HevKrWString(u"Force2D"))->GetKind(), HevKrParKindBool);
    // The match is exact: a different case or a trailing space is no match. "MatchPt" and
    // "PolyForce2D" are names of the polygon frame, which this frame must not answer to.
    for (const char16_t* other : {u"Other", u"MatchPt", u"PolyForce2D", u"match", u"", u"Force2D "}) {
        const auto keep = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Kept"), HevKrParKindBool);
        // The output already holds a parameter here. A name that is not found must leave it as it
        // is rather than clear it, so the caller keeps what it had; the second call shows that a
        // null output stays null.
        HevKrRefPtr<HevKrParBase> out(keep.Get());
        m.frame->FindParameter(HevKrWString(other), out, -1);
        EXPECT_EQ(out.Get(), keep.Get());
        HevKrRefPtr<HevKrParBase> none;
        m.frame->FindParameter(HevKrWString(other), none, 0);
        EXPECT_EQ(none.Get(), nullptr);
    }
    // A change of a foreign parameter publishes nothing.
    const auto foreign = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"InsertKnots"), HevKrParKindBool);
    // "InsertKnots" is one letter longer than the frame's own "InsertKnot", so a comparison by
    // prefix would publish an event here.
    m.frame->UpdateDepFromUI(foreign.Get(), 0, 0, false, -1);
    // A null parameter is accepted and ignored.
    m.frame->UpdateDepFromUI(nullptr, 0, 0, false, -1);
    EXPECT_TRUE(m.recorder->log.empty());
}

TEST(MeshToolContextFrame, AfterDisconnectTheListenersHearNothing) {
    MeshMenu m("FixMeshToolContextFrame");
    m.frame->Disconnect();
    // Disconnecting publishes this one event itself. Taking it here separates it from the calls
    // below, which must add nothing.
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"InvalidateEvent"}));
    m.Change(u"InsertKnot");
    m.frame->PostPlaneFix(true);
    EXPECT_TRUE(m.recorder->log.empty());
}

// ---------------------------------------------------------------- polygon frame

TEST(PolyToolContextFrame, ShowsItsEntriesInOrderUnderPlainKeysOfTheMeshToolTable) {
    PolyMenu m("FixPolyToolContextFrame");
    const auto& items = m.menu->GetImplementation()->GetItems();
    // The last key is "MatchTanBoth", while the net frame spells its counterpart "MatchBothTan".
    // They are two different keys in the message table, and the count in the text test depends on
    // it.
    const std::vector<std::string> keys = {"PolyPlaneAdjustAll", "PolyPlaneAdjustSelected", "PolyForce2D", "Invert",
                                           "Harmonize", "HarmonizeAngles", "MonotoneCurvature", "InsertKnot",
                                           "InsertPoint", "RemovePoint", "Match", "MatchTan", "MatchBoth",
                                           "MatchTanBoth"};
    ASSERT_EQ(items.size(), keys.size());
    // Only three separators here, against four in the net menu.
    const std::set<std::string> separatorAfter = {"PolyPlaneAdjustSelected", "MonotoneCurvature", "RemovePoint"};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(CpCtxText(items[i].key), keys[i]);
        EXPECT_EQ(CpCtxText(items[i].messageTable), "HevKrMeshTool");
        EXPECT_EQ(items[i].kind, keys[i] == "PolyForce2D" ? 43 : 41) << keys[i];
        EXPECT_EQ(items[i].separatorAfter, separatorAfter.count(keys[i]) == 1) << keys[i];
    }
}

TEST(PolyToolContextFrame, EveryEntryAndParameterPublishesItsOneEventWithItsFields) {
    const CpCtxCase cases[] = {
        // No plane fix in front; the kinds start at the all-rows kind.
        {"PolyPlaneAdjustAll", {"PlaneAdjust 1"}},
        {"PolyPlaneAdjustSelected", {"PlaneAdjust 3"}},
        {"PlaneAdjustAllInner", {"PlaneAdjust 2"}, true},
        // Switched on, the "2D" toggle asks for a polygon not kept 3D.
        {"PolyForce2D", {"Force3D 0"}},
        {"Invert", {"PolyInvertEvent"}},
        {"Harmonize", {"PolyHarmonizeEvent"}},
        {"HarmonizeAngles", {"HarmonizeAngles 1 0"}},
        {"MonotoneCurvature", {"HarmonizeAngles 0 1"}},
        {"InsertKnot", {"PolyInsertKnotEvent"}},
        {"InsertPoint", {"PolyInsertPointEvent"}},
        {"RemovePoint", {"PolyRemovePointEvent"}},
        {"Match", {"PolyMatch 0 0"}},
        {"MatchTan", {"PolyMatch 1 0"}},
        {"MatchBoth", {"PolyMatch 0 1"}},
        {"MatchTanBoth", {"PolyMatch 1 1"}},
        {"AlignCompass", {"PolyAlignCompass 0 0"}, true},
        {"AlignCompassToRow", {"PolyAlignCompass 1 0"}, true},
        {"AlignCompassToPlane", {"PolyAlignCompass 1 1"}, true},
        {"SaveSymmetryPlane", {"PolySaveSymmetryPlaneEvent"}, true},
    };
    // As for the net, a new menu for each case keeps the log and the toggle's state from carrying
    // over into the next one.
    for (const CpCtxCase& c : cases) {
        PolyMenu m("FixPolyToolContextFrame");
        if (c.change) {
            std::u16string wide(c.text, c.text + std::string(c.text).size());
            m.Change(wide.c_str());
        } else {
            ASSERT_TRUE(m.Pick(c.text)) << c.text;
        }
        EXPECT_EQ(m.recorder->log, c.published) << c.text;
        for (size_t i = 0; i < m.recorder->codes.size(); ++i) {
            EXPECT_EQ(m.recorder->codes[i], 0) << c.text;
            EXPECT_EQ(m.recorder->senders[i], m.frame.Get()) << c.text;
        }
    }
}

// The menu speaks of 2D and the event of 3D, so the value is inverted on the way out, and the
// setter and getter invert it again between themselves and the parameter.
TEST(PolyToolContextFrame, TheToggleReportsTheInverseAndSetForce3DIsSilent) {
    PolyMenu m("FixPolyToolContextFrame");
    ASSERT_TRUE(m.Pick("PolyForce2D"));
    ASSERT_TRUE(m.Pick("PolyForce2D"));
    // The first pick switches the toggle on and asks for "Force3D 0"; the second switches it off
    // and asks for "Force3D 1".
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"Force3D 0", "Force3D 1"}));
    // false for 3D means the 2D parameter is true and its entry is checked, while GetForce3D gives
    // back the false that was set.
    m.frame->SetForce3D(false);
    EXPECT_TRUE(m.frame->GetValue(HevKrWString(u"PolyForce2D"))->GetBool());
    EXPECT_FALSE(m.frame->GetForce3D());
    EXPECT_TRUE(m.Item("PolyForce2D")->checked);
    m.frame->SetForce3D(true);
    EXPECT_FALSE(m.Item("PolyForce2D")->checked);
    m.frame->SetMarkerSymbol(4);
    // Covers both setters above, SetForce3D and SetMarkerSymbol, since nothing has been taken from
    // the log after they ran.
    EXPECT_TRUE(m.recorder->log.empty());
    m.Change(u"MarkerSymbol");
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"MarkerSymbol 4"}));
}

TEST(PolyToolContextFrame, EnableOperationsSwitchTheirParameters) {
    struct Group {
        void (HevKrUI3DPolyToolContext::*enable)(bool);
        std::vector<const char16_t*> names;
    };
    // Names are parameter names: EnableMatch lists "MatchPt" and its variants, although the menu
    // shows them as "Match", "MatchTan", "MatchBoth" and "MatchTanBoth".
    const Group groups[] = {
        {&HevKrUI3DPolyToolContext::EnableSaveSymmetryPlane, {u"SaveSymmetryPlane"}},
        {&HevKrUI3DPolyToolContext::EnableForce2D, {u"PolyForce2D"}},
        {&HevKrUI3DPolyToolContext::EnableHarmonize, {u"Harmonize"}},
        {&HevKrUI3DPolyToolContext::EnableHarmonizeAngles, {u"HarmonizeAngles", u"MonotoneCurvature"}},
        {&HevKrUI3DPolyToolContext::EnableMatch, {u"MatchPt", u"MatchPtTan", u"MatchPtBoth", u"MatchPtTanBoth"}},
        // "PlaneAdjustSelected" stays enabled.
        {&HevKrUI3DPolyToolContext::EnablePlaneAdjust,
         {u"PlaneAdjustAll", u"PlaneAdjustAllInner", u"AlignCompassToRow", u"AlignCompassToPlane"}},
    };
    for (const Group& g : groups) {
        PolyMenu f("FixPolyToolContextFrame");
        (f.frame.Get()->*g.enable)(false);
        // Counted over all parameters as for the net. For EnablePlaneAdjust the count must be 4,
        // which also holds "PlaneAdjustSelected" out of the group.
        int disabled = 0;
        for (int i = 0; i < HevKrUI3DPolyToolContext::kParameterCount; ++i) {
            disabled += f.frame->GetValueAt(i)->IsEnabled() ? 0 : 1;
        }
        EXPECT_EQ(disabled, static_cast<int>(g.names.size()));
        for (const char16_t* n : g.names) {
            EXPECT_FALSE(f.Enabled(n));
        }
        (f.frame.Get()->*g.enable)(true);
        for (const char16_t* n : g.names) {
            EXPECT_TRUE(f.Enabled(n));
        }
    }
    // The same on the menu's side: "PolyPlaneAdjustAll" is the entry of the parameter
    // "PlaneAdjustAll". "PlaneAdjustAllInner" has no entry in this menu, so the loop above is its
    // only check.
    PolyMenu m("FixPolyToolContextFrame");
    m.frame->EnablePlaneAdjust(false);
    EXPECT_TRUE(m.Enabled(u"PlaneAdjustSelected"));
    EXPECT_FALSE(m.Item("PolyPlaneAdjustAll")->enabled);
    EXPECT_TRUE(m.Item("PolyPlaneAdjustSelected")->enabled);
    m.frame->EnableMatch(false);
    for (const char* t : {"Match", "MatchTan", "MatchBoth", "MatchTanBoth"}) {
        EXPECT_FALSE(m.Item(t)->enabled) << t;
    }
}

TEST(PolyToolContextFrame, FindsItsOwnTwentyNamesAndNothingElse) {
    PolyMenu m("FixPolyToolContextFrame");
    for (int i = 0; i < HevKrUI3DPolyToolContext::kParameterCount; ++i) {
        HevKrRefPtr<HevKrParBase> out;
        m.frame->FindParameter(m.frame->GetValueAt(i)->GetName(), out, 3);
        EXPECT_EQ(out.Get(), m.frame->GetValueAt(i));
    }
    // All five are parameters of the net frame. The two frames share some names, such as "Invert",
    // so the ones used here are those that the polygon frame lacks.
    for (const char16_t* other : {u"MatchRow", u"Force2D", u"PlaneAdjustOneRow", u"AdjustView", u"Overcrown"}) {
        HevKrRefPtr<HevKrParBase> none;
        m.frame->FindParameter(HevKrWString(other), none, 0);
        EXPECT_EQ(none.Get(), nullptr);
    }
    m.frame->Disconnect();
    EXPECT_EQ(m.recorder->Take(), (std::vector<std::string>{"InvalidateEvent"}));
    m.Change(u"Invert");
    EXPECT_TRUE(m.recorder->log.empty());
}

// ---------------------------------------------------------------- texts

std::filesystem::path CpCtxMessages() {
    // The variable names a directory directly below the tests directory, and its parent is used.
    // It should have no trailing separator, because parent_path of "tests/data/" is "tests/data"
    // and the path would end up one level too deep.
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    // Three levels up from the tests directory: from interaction/cphandles/tests this leads to the
    // directory that holds interaction, and Resources is expected beside it.
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
}

TEST(ToolContextFrameTexts, EveryEntryOfBothFramesHasItsTextInEnglishAndGerman) {
    MeshMenu mesh("FixMeshToolContextFrame");
    PolyMenu poly("FixPolyToolContextFrame");
    std::set<std::string> keys;
    for (const auto* impl : {mesh.menu->GetImplementation(), poly.menu->GetImplementation()}) {
        for (const auto& item : impl->GetItems()) {
            keys.insert(CpCtxText(item.key));
        }
    }
    // 16 keys of the net and 14 of the polygon make 30, less the 6 they share: Invert, Harmonize,
    // InsertKnot, Match, MatchTan and MatchBoth. A new entry in either menu changes this number
    // unless its key is already in use.
    EXPECT_EQ(keys.size(), 24u);
    std::map<std::string, std::set<std::string>> texts;
    for (const char* language : {"english", "german"}) {
        const HevKrNlsTable table = LoadNlsFile(CpCtxMessages() / language / "HevKrMeshTool.ZorNls");
        for (const std::string& key : keys) {
            const auto found = table.find(key);
            // Has to end the test when the key is missing, because the next line reads through
            // found.
            ASSERT_NE(found, table.end()) << language << " " << key;
            EXPECT_GT(found->second.GetLength(), 0) << language << " " << key;
        }
        // Nothing in the table that no entry shows, besides the 3D cursor's
        // axis labels and move-mode menu of the point handles.
        for (const auto& entry : table) {
            if (entry.first.rfind("TransformationAxis", 0) == 0 || entry.first.rfind("CursorMenu.", 0) == 0) {
                continue;
            }
            // The reverse direction: a text left in the table after its entry was removed or
            // renamed fails here.
            EXPECT_EQ(keys.count(entry.first), 1u) << language << " " << entry.first;
        }
    }
}

// The labels the point handles give their 3D cursor, and its move-mode
// menu, read in the same table: every axis suffix the handles use and every
// move mode of the net and the polygon has its text in both languages ("None"
// is the empty label).
TEST(ToolContextFrameTexts, TheCursorLabelsAndMoveModesOfThePointHandlesHaveTheirTexts) {
    // This list and the modes below are kept by hand, and the check runs one way, from the lists
    // to the table. The entry test skips both key groups, so a new suffix or mode is covered only
    // once it is added here.
    const char* const suffixes[] = {"X", "Y", "Z", "AX", "AY", "AZ", "V", "None",
                                    "N", "O", "T", "M", "R", "L", "P", "E"};
    const char* const modes[] = {"View",         "Model",        "Compass",    "Normal",        "Tangent",
                                 "Mesh",         "Polygon",      "SpecialPlane", "Align",       "Rotation",
                                 "TangentLines", "TangentPlane", "AxisSystem", "CrossTangents", "MeshPlane"};
    for (const char* language : {"english", "german"}) {
        const HevKrNlsTable table = LoadNlsFile(CpCtxMessages() / language / "HevKrMeshTool.ZorNls");
        for (const char* suffix : suffixes) {
            const auto found = table.find(std::string("TransformationAxis") + suffix);
            ASSERT_NE(found, table.end()) << language << " " << suffix;
            // Compares two truth values, so it demands both things at once: "None" must be empty,
            // and every other suffix must have a text.
            EXPECT_EQ(found->second.GetLength() == 0, std::string(suffix) == "None") << language << " " << suffix;
        }
        for (const char* mode : modes) {
            // The keys are built from a fixed prefix and the mode, for example
            // "CursorMenu.MeshContextMenu.View". The polygon's modes are looked up under the same
            // prefix.
            const auto found = table.find(std::string("CursorMenu.MeshContextMenu.") + mode);
            ASSERT_NE(found, table.end()) << language << " " << mode;
            EXPECT_GT(found->second.GetLength(), 0) << language << " " << mode;
        }
    }
}

}  // namespace
