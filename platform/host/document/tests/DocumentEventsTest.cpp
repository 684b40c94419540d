// The stand-in document's watchers, undo records, undo and redo, layer
// events, document, command and idle events, and the state the Parts query
// (modified flag, redraw requests, bounding box, analysis and shading state).
#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"

namespace {

// Numbers are passed here as int, bool and enum values too, and each converts to unsigned int
// before it is printed. A bool comes out as 0 or 1, while a negative index such as -1 would print
// as 4294967295, so a failed add shows up clearly in a compared log.
std::string S(unsigned int n)
{
    return std::to_string(n);
}

// Names an object by its runtime serial, which lets a log line be compared with an object still at
// hand. The tests also call this on deleted objects, so it depends on the document keeping those
// allocated.
std::string S(const CRhinoObject& o)
{
    return std::to_string(o.RuntimeSerialNumber());
}

// Keeps the low byte of each UTF-16 unit, so the result matches the input for ASCII text, which is
// what these tests use. A null pointer gives an empty string, because the loop checks the pointer
// before reading through it.
std::string Narrow(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s) out += static_cast<char>(*s);
    return out;
}

// Writes every callback it gets into a log, as text naming the objects by
// their runtime serial numbers.
class RecordingWatcher : public CRhinoEventWatcher {
public:
    // With no log given, the watcher writes into its own vector, so m_log may point inside the
    // object itself. A copy would go on writing to the vector of the object it was copied from.
    // Registration happens here, so the order in which watchers are constructed is the order in
    // which they are called, unless a test registers them again.
    explicit RecordingWatcher(std::vector<std::string>* log = nullptr, std::string tag = "")
        : m_log(log ? log : &own), m_tag(std::move(tag))
    {
        Register();
    }

    std::vector<std::string> own;
    // Receives the text without the tag. Handlers can therefore test for a prefix such as "add" at
    // position 0 even when the logged line reads "1:add 7".
    std::function<void(const std::string&)> onEvent;  // called after logging

    void OnCloseDocument(CRhinoDoc& doc) override { Log("close " + S(doc.RuntimeSerialNumber())); }
    void OnNewDocument(CRhinoDoc& doc) override { Log("new " + S(doc.RuntimeSerialNumber())); }
    void OnEndOpenDocument(CRhinoDoc& doc, const char16_t* path, bool merge, bool reference) override
    {
        // The merge and reference flags are written as two digits side by side, so "00" at the end
        // of a line means that both were false.
        Log("endopen " + S(doc.RuntimeSerialNumber()) + " " + Narrow(path) + " " + S(merge) + S(reference));
    }
    void OnBeginSaveDocument(CRhinoDoc& doc, const char16_t* path, bool) override
    {
        Log("beginsave " + S(doc.RuntimeSerialNumber()) + " " + Narrow(path));
    }
    void OnEndSaveDocument(CRhinoDoc& doc, const char16_t* path, bool) override
    {
        Log("endsave " + S(doc.RuntimeSerialNumber()) + " " + Narrow(path));
    }
    // A null view is logged as serial 0 instead of being dereferenced.
    void OnSetActiveView(CRhinoView* view) override { Log("view " + S(view ? view->RuntimeSerialNumber() : 0)); }
    void OnBeginCommand(const CRhinoCommand& c, const CRhinoCommandContext& ctx) override
    {
        Log("begincmd " + Narrow(c.EnglishCommandName()) + " " + S(ctx.m_rhino_doc_sn));
    }
    void OnEndCommand(const CRhinoCommand& c, const CRhinoCommandContext& ctx, CRhinoCommand::result rc) override
    {
        Log("endcmd " + Narrow(c.EnglishCommandName()) + " " + S(ctx.m_rhino_doc_sn) + " " + S(rc));
    }
    void OnAddObject(CRhinoDoc&, CRhinoObject& o) override { Log("add " + S(o)); }
    void OnDeleteObject(CRhinoDoc&, CRhinoObject& o) override { Log("delete " + S(o)); }
    void OnReplaceObject(CRhinoDoc&, CRhinoObject& a, CRhinoObject& b) override
    {
        Log("replace " + S(a) + " " + S(b));
    }
    void OnUnDeleteObject(CRhinoDoc&, CRhinoObject& o) override { Log("undelete " + S(o)); }
    void OnSelectObject(CRhinoDoc&, const CRhinoObject& o) override { Log("select " + S(o)); }
    // The line reads old name, ">", new name. The new name comes from the object itself, so the
    // text is right only if the change has been applied before the callback. Renaming "x" to "y"
    // gives "attrs 12 x>y" for the object with serial 12.
    void OnModifyObjectAttributes(CRhinoDoc&, CRhinoObject& o, const CRhinoObjectAttributes& old) override
    {
        Log("attrs " + S(o) + " " + Narrow(old.Name().Array()) + ">" + Narrow(o.Attributes().Name().Array()));
    }
    // The last two letters are the layer's visibility before and after: v for visible, h for
    // hidden, and "-" when no old layer was passed. "layer 3 0 vh" is event 3 on layer 0, which
    // was visible and is now hidden. The second letter is read from the table, so it shows the
    // state at the time of the call.
    void LayerTableEvent(layer_event e, const CRhinoLayerTable& table, int index, const ON_Layer* old) override
    {
        std::string text = "layer " + S(static_cast<unsigned int>(e)) + " " + S(index) + " " +
                           (old ? (old->IsVisible() ? "v" : "h") : "-") + (table[index].IsVisible() ? "v" : "h");
        Log(text);
    }
    // In the expected logs, types 1 and 2 are the begin and end of a record, 3 and 4 enclose an
    // undo, and 5 and 6 enclose a redo. The second number is the record's serial.
    void UndoEvent(undo_event type, unsigned int sn) override
    {
        Log("undo " + S(static_cast<unsigned int>(type)) + " " + S(sn));
    }

private:
    void Log(const std::string& text)
    {
        // The line is stored before the handler runs. A handler that throws still leaves its line
        // behind, and events caused by a handler are logged after the event that set it off.
        m_log->push_back(m_tag + text);
        if (onEvent) onEvent(text);
    }
    std::vector<std::string>* m_log;
    std::string m_tag;
};

class IdleCounter : public CRhinoIsIdle {
public:
    // Unlike RecordingWatcher, this does not register itself, so a test must call Register before
    // it hears anything. Every instance passes the same id to the base class, and the idle test
    // relies on two such instances both being notified.
    IdleCounter(std::vector<std::string>* log, std::string tag)
        : CRhinoIsIdle(ON_UuidFromString("7d3f51a2-0c4e-4b8a-a6e1-2f9b8c0d4e51")), m_log(log), m_tag(std::move(tag))
    {
    }
    void Notify(const CParameters& p) override { m_log->push_back(m_tag + " " + S(p.m_rhino_doc_sn)); }

private:
    std::vector<std::string>* m_log;
    std::string m_tag;
};

// The serials of the live objects in table order: the document's state as
// the iterator sees it.
std::vector<unsigned int> Table(const CRhinoDoc& doc)
{
    std::vector<unsigned int> out;
    CRhinoObjectIterator it(doc, CRhinoObjectIterator::undeleted_objects);
    // First answers null when there is no live object, which gives an empty vector. Hidden objects
    // are still listed, since the filter asks for undeleted ones and not for visible ones.
    for (CRhinoObject* o = it.First(); o; o = it.Next()) out.push_back(o->RuntimeSerialNumber());
    return out;
}

class DocumentEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with a fresh document, so undo counts start at 0. Making a new document
        // also closes the current one, so pointers to the former document should not be used after
        // this call.
        doc = zh::App::NewDocument();
        // The list of redraw requests belongs to the application and not to the document. Without
        // this, requests made by an earlier test in the same process would appear in the list the
        // redraw test compares.
        zh::App::ClearRedrawRequests();
    }
    CRhinoObject* AddPoint(double x)
    {
        return doc->AddPointObject(ON_3dPoint(x, 0.0, 0.0));
    }
    // Returns a changed copy and leaves the object as it was. The name takes effect when the
    // caller passes the copy to ModifyObjectAttributes, which is also what makes the change
    // recorded and told.
    ON_3dmObjectAttributes Named(const CRhinoObject* o, const char16_t* name)
    {
        ON_3dmObjectAttributes a = o->Attributes();
        a.SetName(name, false);
        return a;
    }
    // The fixture does not delete the document; it holds a plain pointer to the one the
    // application made. A test that switches to another document has to assign this again before
    // it uses AddPoint.
    CRhinoDoc* doc = nullptr;
};

TEST_F(DocumentEvents, ChangesInsideARecordCallBackInTheFixedOrder)
{
    // Added before the watcher exists and outside a record, so its add appears neither in the log
    // nor in the step. The deletion further down then works on an object that the record did not
    // create.
    CRhinoObject* kept = AddPoint(9.0);
    RecordingWatcher w;
    const unsigned int sn = doc->BeginUndoRecordEx(u"Edit");
    ASSERT_GT(sn, 0u);
    EXPECT_EQ(doc->CurrentUndoRecordSerialNumber(), sn);
    CRhinoObject* a = AddPoint(1.0);
    // The pointer a stays usable after the replacement, because a replaced object is marked
    // deleted and not freed. The expected log reads its serial later.
    CRhinoObject* b = doc->ReplaceObject(CRhinoObjRef(a), ON_3dPoint(2.0, 0.0, 0.0));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(b), Named(b, u"n")));
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(kept)));
    EXPECT_TRUE(doc->EndUndoRecord(sn));
    EXPECT_EQ(doc->CurrentUndoRecordSerialNumber(), 0u);
    // A replacement is told by three callbacks: the pair first, then the old object's delete, then
    // the new object's add. Watchers that handle both the replace and the delete and add must
    // expect the same change twice.
    const std::vector<std::string> expected = {
        "undo 1 " + S(sn), "add " + S(*a),    "replace " + S(*a) + " " + S(*b), "delete " + S(*a),
        "add " + S(*b),    "attrs " + S(*b) + " >n", "delete " + S(*kept),      "undo 2 " + S(sn)};
    EXPECT_EQ(w.own, expected);
    // The attribute change happened in place: the object's attributes hold
    // the new name when the callback reads them, and the old ones were passed.
    EXPECT_EQ(b->Attributes().Name(), ON_wString(u"n"));
    // The four changes made between begin and end count as one step, not four.
    EXPECT_EQ(doc->UndoRecordCount(), 1);
}

TEST_F(DocumentEvents, ChangesOutsideRecordsAreToldButNotUndoable)
{
    RecordingWatcher w;
    CRhinoObject* a = AddPoint(1.0);
    EXPECT_EQ(w.own, std::vector<std::string>{"add " + S(*a)});
    EXPECT_EQ(doc->UndoRecordCount(), 0);
    // With no record open there is nothing on the undo stack, so Undo answers false and the point
    // stays in the table.
    EXPECT_FALSE(doc->Undo());
    EXPECT_FALSE(a->IsDeleted());
}

// Each action of the table, done inside a record, then undone and redone:
// the document's state comes back each time and the callbacks say what
// happened.
TEST_F(DocumentEvents, UndoAndRedoOfEachActionRestoreStateAndTellIt)
{
    struct Case {
        const char* name;
        // Runs the action inside the record; answers the expected callbacks
        // of the action itself, of its undo and of its redo (without the
        // undo events, checked below).
        std::function<void(CRhinoDoc&, CRhinoObject*, std::vector<std::string>& act, std::vector<std::string>& undo,
                           std::vector<std::string>& redo)>
            run;
    };
    const std::vector<Case> cases = {
        {"add",
         [](CRhinoDoc& d, CRhinoObject*, auto& act, auto& undo, auto& redo) {
             CRhinoObject* n = d.AddPointObject(ON_3dPoint(5, 5, 5));
             act = {"add " + S(*n)};
             undo = {"delete " + S(*n)};
             // Redoing an add is told as "add", while bringing back a deleted object by undo is
             // told as "undelete". The distinction follows the recorded change and not the
             // object's earlier history.
             redo = {"add " + S(*n)};
         }},
        {"delete",
         [](CRhinoDoc& d, CRhinoObject* o, auto& act, auto& undo, auto& redo) {
             d.DeleteObject(CRhinoObjRef(o));
             act = {"delete " + S(*o)};
             undo = {"undelete " + S(*o)};
             redo = act;
         }},
        {"replace",
         [](CRhinoDoc& d, CRhinoObject* o, auto& act, auto& undo, auto& redo) {
             CRhinoObject* n = d.ReplaceObject(CRhinoObjRef(o), ON_3dPoint(7, 0, 0));
             act = {"replace " + S(*o) + " " + S(*n), "delete " + S(*o), "add " + S(*n)};
             // The undo swaps the roles in the replace event and returns the original by
             // "undelete". The redo, by contrast, tells the replacement as "add" again, so it
             // matches the first run word for word.
             undo = {"replace " + S(*n) + " " + S(*o), "delete " + S(*n), "undelete " + S(*o)};
             redo = act;
         }},
        {"attributes",
         [](CRhinoDoc& d, CRhinoObject* o, auto& act, auto& undo, auto& redo) {
             ON_3dmObjectAttributes a = o->Attributes();
             a.SetName(u"x", false);
             d.ModifyObjectAttributes(CRhinoObjRef(o), a);
             act = {"attrs " + S(*o) + " >x"};
             undo = {"attrs " + S(*o) + " x>"};
             redo = act;
         }},
        {"layer added",
         [](CRhinoDoc& d, CRhinoObject*, auto& act, auto& undo, auto& redo) {
             const int i = d.LayerTable().AddLayer(ON_Layer());
             act = {"layer 0 " + S(i) + " -v"};
             // Undoing a layer add marks the layer deleted but leaves its slot in the table, so
             // the index stays valid and the visibility letters can still be read. Redo then tells
             // event 0 for the same index, again with no old layer.
             undo = {"layer 1 " + S(i) + " vv"};
             redo = {"layer 0 " + S(i) + " -v"};
         }},
        {"layer hidden",
         [](CRhinoDoc& d, CRhinoObject*, auto& act, auto& undo, auto& redo) {
             // This is a copy of the table's layer. Changing it has no effect on the document
             // until ModifyLayer writes it back, which is the step that gets recorded.
             ON_Layer l = d.LayerTable()[0];
             l.SetVisible(false);
             d.LayerTable().ModifyLayer(l, 0);
             act = {"layer 3 0 vh"};
             undo = {"layer 3 0 hv"};
             redo = act;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps the counts simple: after the action there is exactly
        // one undo record, whatever the cases before it did.
        doc = zh::App::NewDocument();
        CRhinoObject* o = AddPoint(1.0);
        // The second point gives the table an order to check. Undoing the deletion of o must put
        // it back before this point, because the comparison of serials is by position.
        AddPoint(2.0);
        const std::vector<unsigned int> tableBefore = Table(*doc);
        const ON_3dmObjectAttributes attrsBefore = o->Attributes();
        const int layersBefore = doc->LayerTable().LayerCount();
        const bool layer0Visible = doc->LayerTable()[0].IsVisible();

        // Created after the two points were added, so the log begins with the opening of the
        // record. It is destroyed at the end of each pass, which unregisters it before the next
        // case.
        RecordingWatcher w;
        const unsigned int sn = doc->BeginUndoRecordEx(ON_wString(ON_String(c.name)));
        std::vector<std::string> act, undo, redo;
        c.run(*doc, o, act, undo, redo);
        doc->EndUndoRecord(sn);
        std::vector<std::string> expected = {"undo 1 " + S(sn)};
        expected.insert(expected.end(), act.begin(), act.end());
        expected.push_back("undo 2 " + S(sn));
        EXPECT_EQ(w.own, expected);
        // The state after the action is saved here so that the redo can be compared with it.
        // Serials are compared, so a redo must bring back the same objects and not equal new ones.
        const std::vector<unsigned int> tableAfter = Table(*doc);
        const ON_3dmObjectAttributes attrsAfter = o->Attributes();
        const bool layer0After = doc->LayerTable()[0].IsVisible();
        // Counts layers that are not deleted, because LayerCount includes deleted slots. After a
        // layer add is undone, the plain count would still be one higher than before.
        auto liveLayers = [&] {
            int n = 0;
            for (int i = 0; i < doc->LayerTable().LayerCount(); ++i) n += doc->LayerTable()[i].IsDeleted() ? 0 : 1;
            return n;
        };
        const int liveAfter = liveLayers();

        w.own.clear();
        // Cleared so that the check after Undo proves that the undo itself sets the flag, and not
        // the action before it.
        doc->SetModifiedFlag(false);
        ASSERT_TRUE(doc->Undo());
        // An undo runs the record's changes inside a second begin and end pair, with the record's
        // own serial throughout. The order is 3, 1, the changes, 2, 4, and a redo has the same
        // shape with 5 and 6 on the outside.
        expected = {"undo 3 " + S(sn), "undo 1 " + S(sn)};
        expected.insert(expected.end(), undo.begin(), undo.end());
        expected.push_back("undo 2 " + S(sn));
        expected.push_back("undo 4 " + S(sn));
        EXPECT_EQ(w.own, expected);
        EXPECT_EQ(Table(*doc), tableBefore);
        EXPECT_TRUE(o->Attributes() == attrsBefore);
        EXPECT_EQ(doc->LayerTable()[0].IsVisible(), layer0Visible);
        EXPECT_EQ(liveLayers(), layersBefore);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->RedoRecordCount(), 1);

        w.own.clear();
        ASSERT_TRUE(doc->Redo());
        expected = {"undo 5 " + S(sn), "undo 1 " + S(sn)};
        expected.insert(expected.end(), redo.begin(), redo.end());
        expected.push_back("undo 2 " + S(sn));
        expected.push_back("undo 6 " + S(sn));
        EXPECT_EQ(w.own, expected);
        EXPECT_EQ(Table(*doc), tableAfter);
        EXPECT_TRUE(o->Attributes() == attrsAfter);
        EXPECT_EQ(doc->LayerTable()[0].IsVisible(), layer0After);
        EXPECT_EQ(liveLayers(), liveAfter);
        EXPECT_EQ(doc->UndoRecordCount(), 1);
        EXPECT_EQ(doc->RedoRecordCount(), 0);
    }
}

TEST_F(DocumentEvents, StepsAreUndoneLastFirstAndRedoneFirstFirst)
{
    // states[k] is the table before step k and states[k + 1] the table after it, so three steps
    // give four entries. Undoing step 2 must lead to states[2], and the first redo must lead to
    // states[1].
    std::vector<std::vector<unsigned int>> states = {Table(*doc)};
    CRhinoObject* a = nullptr;
    for (int step = 0; step < 3; ++step) {
        const unsigned int sn = doc->BeginUndoRecordEx(step == 0 ? u"s0" : (step == 1 ? u"s1" : u"s2"));
        if (step == 0) a = AddPoint(1.0);
        if (step == 1) a = doc->ReplaceObject(CRhinoObjRef(a), ON_3dPoint(2, 0, 0));
        if (step == 2) doc->DeleteObject(CRhinoObjRef(a));
        // Each step also adds a second point, at x = 10, 11 and 12, so that a step holds more than
        // one change and must be taken back whole.
        AddPoint(10.0 + step);
        doc->EndUndoRecord(sn);
        states.push_back(Table(*doc));
    }
    EXPECT_EQ(doc->UndoRecordName(), ON_wString(u"s2"));
    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(Table(*doc), states[static_cast<size_t>(k)]) << "after undoing step " << k;
    }
    EXPECT_FALSE(doc->Undo());
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(doc->Redo());
        EXPECT_EQ(Table(*doc), states[static_cast<size_t>(k)]) << "after redoing step " << k;
    }
    EXPECT_FALSE(doc->Redo());
}

TEST_F(DocumentEvents, ReferencesReachTheRightObjectThroughUndoOfAReplace)
{
    CRhinoObject* o = AddPoint(1.0);
    // The reference is made once and not touched again. It finds the live object when asked, so
    // the same reference answers n after the replacement, o after the undo and n after the redo.
    const CRhinoObjRef ref(o);
    const unsigned int sn = doc->BeginUndoRecordEx(u"Replace");
    CRhinoObject* n = doc->ReplaceObject(ref, ON_3dPoint(3, 0, 0));
    doc->EndUndoRecord(sn);
    EXPECT_EQ(ref.Object(), n);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(ref.Object(), o);
    EXPECT_TRUE(n->IsDeleted());
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), o->ModelObjectId()), o);
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(ref.Object(), n);
    EXPECT_TRUE(o->IsDeleted());
}

TEST_F(DocumentEvents, NestedRecordsCloseInnermostFirstAndUndoAsOneStep)
{
    RecordingWatcher w;
    // The outer record's serial names the whole step later on. The inner serial is used while that
    // record is open, but it does not appear in the undo.
    const unsigned int outer = doc->BeginUndoRecordEx(u"Outer");
    CRhinoObject* a = AddPoint(1.0);
    const unsigned int inner = doc->BeginUndoRecordEx(u"Inner");
    EXPECT_NE(inner, outer);
    EXPECT_EQ(doc->CurrentUndoRecordSerialNumber(), inner);
    CRhinoObject* b = doc->ReplaceObject(CRhinoObjRef(a), ON_3dPoint(2, 0, 0));
    EXPECT_TRUE(doc->EndUndoRecord(inner));
    EXPECT_EQ(doc->CurrentUndoRecordSerialNumber(), outer);
    EXPECT_EQ(doc->UndoRecordCount(), 0);  // the inner changes went on to the outer record
    CRhinoObject* c = AddPoint(3.0);
    EXPECT_TRUE(doc->EndUndoRecord(outer));
    EXPECT_EQ(doc->UndoRecordCount(), 1);
    EXPECT_EQ(doc->UndoRecordName(), ON_wString(u"Outer"));

    w.own.clear();
    ASSERT_TRUE(doc->Undo());
    // Reverse order of the changes: c, then the replace, then a.
    const std::vector<std::string> expected = {"undo 3 " + S(outer),
                                               "undo 1 " + S(outer),
                                               "delete " + S(*c),
                                               "replace " + S(*b) + " " + S(*a),
                                               "delete " + S(*b),
                                               "undelete " + S(*a),
                                               "delete " + S(*a),
                                               "undo 2 " + S(outer),
                                               "undo 4 " + S(outer)};
    // The changes are replayed one by one, so a is brought back and then deleted again. Nesting
    // does not reduce them to a net change, which is what JoinUndoRecordsAfter does for finished
    // records.
    EXPECT_EQ(w.own, expected);
    EXPECT_TRUE(Table(*doc).empty());
}

TEST_F(DocumentEvents, EndingAnOuterRecordClosesTheOnesOpenedAfterIt)
{
    RecordingWatcher w;
    const unsigned int outer = doc->BeginUndoRecordEx(u"Outer");
    const unsigned int inner = doc->BeginUndoRecordEx(u"Inner");
    AddPoint(1.0);
    // Drops the two begin lines and the add, so that the next check sees just what EndUndoRecord
    // tells.
    w.own.clear();
    EXPECT_TRUE(doc->EndUndoRecord(outer));
    // The record opened last is ended first, though the caller named just the outer one. Watchers
    // that pair begin and end events can therefore treat them as a stack.
    EXPECT_EQ(w.own, (std::vector<std::string>{"undo 2 " + S(inner), "undo 2 " + S(outer)}));
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    // Already closed: an error, nothing happens.
    w.own.clear();
    EXPECT_FALSE(doc->EndUndoRecord(inner));
    EXPECT_TRUE(w.own.empty());
    // The point was added while the inner record was open. Its change moved to the outer record
    // when the inner one was closed, so a single step remains.
    EXPECT_EQ(doc->UndoRecordCount(), 1);
}

TEST_F(DocumentEvents, ANewRecordWithChangesClearsTheRedoStack)
{
    unsigned int sn = doc->BeginUndoRecordEx(u"One");
    CRhinoObject* a = AddPoint(1.0);
    doc->EndUndoRecord(sn);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->RedoRecordCount(), 1);
    // A record that changes nothing keeps the step that can be redone.
    sn = doc->BeginUndoRecordEx(u"Nothing");
    doc->EndUndoRecord(sn);
    EXPECT_EQ(doc->RedoRecordCount(), 1);
    sn = doc->BeginUndoRecordEx(u"Two");
    AddPoint(2.0);
    // The redo stack is dropped by the first recorded change, while the record is still open.
    // Opening a record is not enough to drop it, and closing it is not what triggers it.
    EXPECT_EQ(doc->RedoRecordCount(), 0);
    doc->EndUndoRecord(sn);
    EXPECT_FALSE(doc->Redo());
    // Dropping the redo step does not touch the object it referred to: a stays deleted, but its
    // pointer can still be read.
    EXPECT_TRUE(a->IsDeleted());
}

TEST_F(DocumentEvents, ClearUndoRecordsEmptiesTheStacksButKeepsOpenRecords)
{
    unsigned int sn = doc->BeginUndoRecordEx(u"One");
    CRhinoObject* a = AddPoint(1.0);
    doc->EndUndoRecord(sn);
    sn = doc->BeginUndoRecordEx(u"Two");
    CRhinoObject* b = AddPoint(2.0);
    doc->EndUndoRecord(sn);
    // Leaves one step on the undo stack and one on the redo stack, so that the clear has something
    // to remove from both.
    ASSERT_TRUE(doc->Undo());
    const unsigned int open = doc->BeginUndoRecordEx(u"Isolate");
    doc->ClearUndoRecords(false);
    EXPECT_EQ(doc->UndoRecordCount(), 0);
    EXPECT_EQ(doc->RedoRecordCount(), 0);
    EXPECT_EQ(doc->CurrentUndoRecordSerialNumber(), open);
    EXPECT_FALSE(a->IsDeleted());  // objects are never freed or changed by a clear
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_TRUE(doc->EndUndoRecord(open));
    // The record that stayed open held no changes, so ending it succeeds but adds no step, and
    // there is still nothing to undo.
    EXPECT_FALSE(doc->Undo());
}

TEST_F(DocumentEvents, BadUndoRequestsAreRefusedWithoutChange)
{
    RecordingWatcher w;
    EXPECT_FALSE(doc->Undo());
    EXPECT_FALSE(doc->Redo());
    EXPECT_FALSE(doc->EndUndoRecord(0));
    EXPECT_FALSE(doc->EndUndoRecord(0xFFFFFFF0u));
    // A null name is accepted and the record still gets a serial above 0. A result of 0 is how a
    // refusal is told.
    const unsigned int sn = doc->BeginUndoRecordEx(nullptr);
    ASSERT_GT(sn, 0u);
    // An unknown serial must leave the open record alone. EndUndoRecord does not fall back to
    // closing the current one.
    EXPECT_FALSE(doc->EndUndoRecord(sn + 1000));
    EXPECT_EQ(doc->CurrentUndoRecordSerialNumber(), sn);
    EXPECT_TRUE(doc->EndUndoRecord(sn));
    // An empty record is told but not kept.
    EXPECT_EQ(w.own, (std::vector<std::string>{"undo 1 " + S(sn), "undo 2 " + S(sn)}));
    EXPECT_EQ(doc->UndoRecordCount(), 0);
}

TEST_F(DocumentEvents, UndoSkipsAStepWhoseObjectChangedOutsideAnyRecord)
{
    const unsigned int sn = doc->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1.0);
    CRhinoObject* keep = AddPoint(2.0);
    doc->EndUndoRecord(sn);
    // No record is open here, so the undo step still says that it added a, although a is already
    // gone.
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(a)));  // not recorded
    RecordingWatcher w;
    ASSERT_TRUE(doc->Undo());
    // The log has no line for a: the change that no longer applies is skipped without a callback.
    // The rest of the step still runs, and Undo answers true.
    EXPECT_EQ(w.own, (std::vector<std::string>{"undo 3 " + S(sn), "undo 1 " + S(sn), "delete " + S(*keep),
                                               "undo 2 " + S(sn), "undo 4 " + S(sn)}));
    EXPECT_TRUE(Table(*doc).empty());
    // Redo brings both back: a is deleted and its id free.
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Table(*doc), (std::vector<unsigned int>{a->RuntimeSerialNumber(), keep->RuntimeSerialNumber()}));
}

TEST_F(DocumentEvents, UndoFromInsideACallbackIsRefused)
{
    const unsigned int sn = doc->BeginUndoRecordEx(u"Add");
    AddPoint(1.0);
    doc->EndUndoRecord(sn);
    // The watcher is registered after the add, and its handler waits for the delete event that
    // undoing the add will cause. The nested calls are thus made in the middle of a running undo.
    RecordingWatcher w;
    std::vector<bool> answers;
    w.onEvent = [&](const std::string& e) {
        if (e.rfind("delete", 0) == 0) {
            answers.push_back(doc->Undo());
            answers.push_back(doc->Redo());
            answers.push_back(doc->BeginUndoRecordEx(u"Inside") != 0);
        }
    };
    ASSERT_TRUE(doc->Undo());
    // The third answer is false because BeginUndoRecordEx gave 0, so a record cannot be opened in
    // the middle of an undo either.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    // The outer undo finished normally in spite of the refused calls and moved its step to the
    // redo stack.
    EXPECT_EQ(doc->RedoRecordCount(), 1);
}

// A watcher that reacts to a step when told it ended (no record open then)
// has its change kept with that step: Undo takes back the deletion and the
// reaction, Redo replays both; a reaction while Undo runs is not kept.
TEST_F(DocumentEvents, AReactionToTheEndOfAStepIsPartOfThatStep)
{
    CRhinoObject* a = AddPoint(1.0);
    CRhinoObject* b = AddPoint(2.0);
    const auto hidden = [](const CRhinoObject* o) { return o->IsHidden(); };
    RecordingWatcher w;
    bool react = true;
    w.onEvent = [&](const std::string& e) {
        // Reacts to the end of a record, and just when no other record is still open. For nested
        // records this passes over the inner ends and waits for the outermost one.
        if (!react || e.rfind("undo 2 ", 0) != 0 || doc->UndoRecordingIsActive()) return;
        // Cleared before the change, so the handler acts once. The undo and redo below also tell
        // "undo 2", and without this they would set off the reaction again.
        react = false;
        ON_3dmObjectAttributes shown = b->Attributes();
        shown.SetVisible(false);
        doc->ModifyObjectAttributes(CRhinoObjRef(b), shown);
    };
    const unsigned int sn = doc->BeginUndoRecordEx(u"Delete");
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(a)));
    doc->EndUndoRecord(sn);
    EXPECT_TRUE(hidden(b));
    // The reaction came after the record had ended, yet there is still one step. It was added to
    // the step just closed and did not become a step of its own.
    ASSERT_EQ(doc->UndoRecordCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(a->IsDeleted());
    EXPECT_FALSE(hidden(b));
    ASSERT_TRUE(doc->Redo());
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_TRUE(hidden(b));
    // The watcher reacts once more, while the step is undone: that change is
    // not kept anywhere.
    react = true;
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(a->IsDeleted());
    EXPECT_EQ(doc->UndoRecordCount(), 0);
    // The reaction during the undo left the redo stack alone. Had it counted as a new recorded
    // change, the step would no longer be there to redo.
    EXPECT_EQ(doc->RedoRecordCount(), 1);
}

TEST_F(DocumentEvents, ACallbackMayDeleteTheObjectItIsToldAbout)
{
    std::vector<std::string> log;
    RecordingWatcher first(&log, "1:");
    RecordingWatcher second(&log, "2:");
    std::vector<bool> deletedWhenTold;
    CRhinoObject* told = nullptr;
    first.onEvent = [&](const std::string& e) {
        // Runs inside the first watcher's add callback, so the delete starts a full round of its
        // own before the second watcher has heard of the add. The log then shows "2:delete" ahead
        // of "2:add".
        if (e.rfind("add", 0) == 0 && told) doc->DeleteObject(CRhinoObjRef(told));
    };
    second.onEvent = [&](const std::string& e) {
        if (e.rfind("add", 0) == 0 && told) deletedWhenTold.push_back(told->IsDeleted());
    };
    const unsigned int sn = doc->BeginUndoRecordEx(u"Add");
    // The object is known before the add is told: register it through a
    // watcher called ahead of the first one.
    struct Catch : CRhinoEventWatcher {
        CRhinoObject** slot;
        explicit Catch(CRhinoObject** s) : slot(s) {}
        void OnAddObject(CRhinoDoc&, CRhinoObject& o) override { *slot = &o; }
    } catcher(&told);
    // Both watchers registered themselves on construction and would come before the catcher.
    // Registering them again puts them at the end, which gives the order catcher, first, second.
    first.UnRegister();
    second.UnRegister();
    catcher.Register();
    first.Register();
    second.Register();
    CRhinoObject* a = AddPoint(1.0);
    doc->EndUndoRecord(sn);
    ASSERT_EQ(told, a);
    // The second watcher hears of the delete (made inside the first one's
    // callback) before the add, and the object it is told about is deleted
    // but still allocated.
    EXPECT_EQ(log, (std::vector<std::string>{"1:undo 1 " + S(sn), "2:undo 1 " + S(sn), "1:add " + S(*a),
                                             "1:delete " + S(*a), "2:delete " + S(*a), "2:add " + S(*a),
                                             "1:undo 2 " + S(sn), "2:undo 2 " + S(sn)}));
    // The second watcher was told of the add once, and the object was already deleted by then. A
    // handler for an add should therefore check the state of the object it receives.
    EXPECT_EQ(deletedWhenTold, std::vector<bool>{true});
    // Undo reverses the delete and then the add: the object ends deleted.
    told = nullptr;
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_TRUE(Table(*doc).empty());
}

TEST_F(DocumentEvents, WatchersAreCalledInRegistrationOrderOnlyWhileEnabled)
{
    std::vector<std::string> log;
    // Constructed as b, a, c on purpose: the expected order shows that registration decides, and
    // not the name or the tag.
    RecordingWatcher b(&log, "b:");
    RecordingWatcher a(&log, "a:");
    // Held by pointer so that the test can destroy it halfway while the other watchers live on.
    auto* c = new RecordingWatcher(&log, "c:");
    EXPECT_TRUE(a.IsRegistered() && a.IsEnabled());
    b.Register();  // again: keeps its place
    CRhinoObject* p = AddPoint(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"b:add " + S(*p), "a:add " + S(*p), "c:add " + S(*p)}));

    log.clear();
    b.Enable(false);
    delete c;  // a destroyed watcher is unregistered
    CRhinoObject* q = AddPoint(2.0);
    EXPECT_EQ(log, std::vector<std::string>{"a:add " + S(*q)});

    // Changes from inside a round: a watcher unregistered during it is not
    // called later in it; one registered during it is called from the next.
    log.clear();
    b.Enable(true);
    RecordingWatcher late(&log, "late:");
    // The constructor registered it, so it is taken out again. Its registration has to come from
    // inside the callback for the check to mean anything.
    late.UnRegister();
    b.onEvent = [&](const std::string&) {
        // The watcher a stands after b in the same round. Since b removes it first, the add of r
        // reaches b alone, and the newly registered one has to wait for the point after it.
        a.UnRegister();
        late.Register();
    };
    CRhinoObject* r = AddPoint(3.0);
    EXPECT_EQ(log, std::vector<std::string>{"b:add " + S(*r)});
    // Without this, the next add would run the handler once more and register and unregister in
    // the middle of that round too.
    b.onEvent = nullptr;
    log.clear();
    CRhinoObject* t = AddPoint(4.0);
    EXPECT_EQ(log, (std::vector<std::string>{"b:add " + S(*t), "late:add " + S(*t)}));
}

TEST_F(DocumentEvents, AFailingWatcherDoesNotStopTheOthersOrTheChange)
{
    std::vector<std::string> log;
    RecordingWatcher thrower(&log, "t:");
    RecordingWatcher after(&log, "a:");
    // The line is logged before the handler throws, so "t:add" still appears in the log. The
    // exception must not pass out of AddPoint, otherwise the test would end there.
    thrower.onEvent = [](const std::string&) { throw std::runtime_error("watcher failure"); };
    CRhinoObject* p = AddPoint(1.0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"t:add " + S(*p), "a:add " + S(*p)}));
    EXPECT_EQ(Table(*doc), std::vector<unsigned int>{p->RuntimeSerialNumber()});
}

TEST_F(DocumentEvents, LayerTableChangesAreTold)
{
    RecordingWatcher w;
    CRhinoLayerTable& layers = doc->LayerTable();
    ON_Layer parent;
    parent.SetName(u"Parent");
    const int p = layers.AddLayer(parent);
    ON_Layer child;
    child.SetParentLayerId(layers[p].Id());
    const int c = layers.AddLayer(child);
    ON_Layer hidden = layers[c];
    hidden.SetVisible(false);
    hidden.SetColor(ON_Color(10, 20, 30));
    // Visibility and colour are changed in one call, so a single event 3 is expected and not one
    // for each property.
    ASSERT_TRUE(layers.ModifyLayer(hidden, c));
    EXPECT_EQ(layers[c].Color(), ON_Color(10, 20, 30));
    EXPECT_FALSE(layers.DeleteLayer(p));  // has a live child: refused, nothing told
    ASSERT_TRUE(layers.DeleteLayer(c));
    ASSERT_TRUE(layers.SetCurrentLayerIndex(p));
    EXPECT_TRUE(layers.SetCurrentLayerIndex(p));  // already current: nothing told
    EXPECT_FALSE(layers.DeleteLayer(p));          // current: refused
    ASSERT_TRUE(layers.UndeleteLayer(c));
    EXPECT_FALSE(layers.UndeleteLayer(c));  // not deleted
    // Index 99 is past the end of the table and -1 is before its start. Both are refused with
    // false, and neither leaves a line in the log.
    EXPECT_FALSE(layers.ModifyLayer(hidden, 99));
    EXPECT_FALSE(layers.UndeleteLayer(-1));
    const std::vector<std::string> expected = {
        "layer 0 " + S(p) + " -v", "layer 0 " + S(c) + " -v", "layer 3 " + S(c) + " vh",
        "layer 1 " + S(c) + " hh", "layer 5 " + S(p) + " -v", "layer 2 " + S(c) + " hh"};
    // The six lines stand for the six calls that changed something. The delete and undelete show
    // "hh", so a hidden layer keeps its visibility through both, and the change of current layer,
    // event 5, passes no old layer.
    EXPECT_EQ(w.own, expected);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentEvents, AChildCannotComeBackUnderADeletedParent)
{
    CRhinoLayerTable& layers = doc->LayerTable();
    const int p = layers.AddLayer(ON_Layer());
    ON_Layer child;
    child.SetParentLayerId(layers[p].Id());
    const int c = layers.AddLayer(child);
    // The child has to go first, because a parent with a live child cannot be deleted. Restoring
    // works the other way round: parent, then child.
    ASSERT_TRUE(layers.DeleteLayer(c));
    ASSERT_TRUE(layers.DeleteLayer(p));
    EXPECT_FALSE(layers.UndeleteLayer(c));
    // A copy of a deleted layer, added under a new id, is a live layer.
    ON_Layer copy = layers[p];
    ASSERT_TRUE(copy.IsDeleted());
    copy.SetId(ON_nil_uuid);
    const int added = layers.AddLayer(copy);
    ASSERT_GE(added, 0);
    EXPECT_FALSE(layers[added].IsDeleted());
    EXPECT_TRUE(layers.UndeleteLayer(p));
    EXPECT_TRUE(layers.UndeleteLayer(c));
}

TEST_F(DocumentEvents, DocumentEventsComeInTheirOrder)
{
    RecordingWatcher w;
    // Read before the next line, because making a new document closes this one. The fixture's
    // pointer is not used again in this test.
    const unsigned int oldSn = doc->RuntimeSerialNumber();
    const unsigned int freshSn = zh::App::NewDocument()->RuntimeSerialNumber();
    EXPECT_EQ(w.own, (std::vector<std::string>{"close " + S(oldSn), "new " + S(freshSn)}));

    w.own.clear();
    std::vector<unsigned int> openDuringRead;
    std::vector<unsigned int> added;
    // The reader runs between the "new" and "endopen" events and fills the document. The objects
    // it adds are told to watchers one by one, as adds made by a command would be.
    CRhinoDoc* opened = zh::App::OpenDocument(u"/tmp/models/wing.zh3dm", [&](CRhinoDoc& d) {
        openDuringRead.push_back(d.CurrentUndoRecordSerialNumber());
        added.push_back(d.AddPointObject(ON_3dPoint(1, 2, 3))->RuntimeSerialNumber());
    });
    const std::string osn = S(opened->RuntimeSerialNumber());
    EXPECT_EQ(w.own, (std::vector<std::string>{"close " + S(freshSn), "new " + osn,
                                               "add " + S(added.at(0)),
                                               "endopen " + osn + " /tmp/models/wing.zh3dm 00"}));
    // No record is open while the file is read, so the added objects leave no undo step, and
    // opening cannot be undone.
    EXPECT_EQ(openDuringRead, std::vector<unsigned int>{0});
    EXPECT_EQ(opened->ModelName(), ON_wString(u"wing"));
    EXPECT_EQ(opened->GetPathName(), ON_wString(u"/tmp/models/wing.zh3dm"));
    // The reader added a point, which by itself would set the flag, so opening must clear it after
    // the reader returns.
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(opened->UndoRecordCount(), 0);

    opened->AddPointObject(ON_3dPoint(0, 0, 0));
    EXPECT_TRUE(opened->IsModified());
    w.own.clear();
    EXPECT_TRUE(zh::App::SaveDocument(u"/tmp/models/body.zh3dm"));
    EXPECT_EQ(w.own, (std::vector<std::string>{"beginsave " + osn + " /tmp/models/body.zh3dm",
                                               "endsave " + osn + " /tmp/models/body.zh3dm"}));
    EXPECT_FALSE(opened->IsModified());
    // Saving under a new path also renames the model. The name is the last part of the path
    // without its extension: "/tmp/models/body.zh3dm" gives "body".
    EXPECT_EQ(opened->ModelName(), ON_wString(u"body"));
    EXPECT_FALSE(zh::App::SaveDocument(u""));
}

TEST_F(DocumentEvents, ACommandIsWrappedAndItsOpenRecordsClosed)
{
    RecordingWatcher w;
    const CRhinoCommand cmd(u"Build", ON_UuidFromString("0b6c2a71-3f1e-4d9b-8a5c-6e2f1d0c9b47"));
    unsigned int sn = 0;
    const auto rc = zh::App::RunCommand(cmd, [&](const CRhinoCommandContext& ctx) {
        EXPECT_EQ(ctx.Document(), doc);
        // Left open on purpose, to show that RunCommand ends the record for the command. Without
        // that, later unrelated changes would go into the same step.
        sn = doc->BeginUndoRecordEx(u"Left open");
        AddPoint(1.0);
        return CRhinoCommand::success;
    });
    EXPECT_EQ(rc, CRhinoCommand::success);
    const std::string d = S(doc->RuntimeSerialNumber());
    // The five events are the command's begin, the record's begin, the add, the record's end and
    // the command's end. The record is closed before the end is told, so a watcher that hears the
    // end finds no open record.
    ASSERT_EQ(w.own.size(), 5u);
    EXPECT_EQ(w.own.front(), "begincmd Build " + d);
    EXPECT_EQ(w.own[3], "undo 2 " + S(sn));
    EXPECT_EQ(w.own.back(), "endcmd Build " + d + " 0");
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    EXPECT_EQ(doc->UndoRecordCount(), 1);

    // A command that throws ends as a failure; the exception stops there.
    w.own.clear();
    const auto failed = zh::App::RunCommand(
        cmd, [](const CRhinoCommandContext&) -> CRhinoCommand::result { throw std::runtime_error("bad"); });
    EXPECT_EQ(failed, CRhinoCommand::failure);
    EXPECT_EQ(w.own.back(), "endcmd Build " + d + " 3");
}

TEST_F(DocumentEvents, IdleClosesOpenRecordsAndNotifiesEnabledIdleWatchers)
{
    std::vector<std::string> log;
    IdleCounter first(&log, "first");
    IdleCounter second(&log, "second");
    zh::App::RunIdle();
    EXPECT_TRUE(log.empty());  // not registered
    // Registered in the opposite order to construction, so the expected log, second before first,
    // can come just from the registration order.
    second.Register();
    first.Register();
    const unsigned int sn = doc->BeginUndoRecordEx(u"Open");
    AddPoint(1.0);
    zh::App::RunIdle();
    const std::string d = S(doc->RuntimeSerialNumber());
    EXPECT_EQ(log, (std::vector<std::string>{"second " + d, "first " + d}));
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    // Idle has already ended this record, so the caller's own end answers false. Code that holds a
    // serial across an idle pass has to expect that.
    EXPECT_FALSE(doc->EndUndoRecord(sn));
    log.clear();
    // A disabled watcher is passed over, like the document watchers that are switched off.
    second.Enable(false);
    zh::App::RunIdle();
    EXPECT_EQ(log, std::vector<std::string>{"first " + d});
    first.UnRegister();
    log.clear();
    zh::App::RunIdle();
    EXPECT_TRUE(log.empty());
}

TEST_F(DocumentEvents, ActiveViewAndSelectionAreTold)
{
    RecordingWatcher w;
    ON_SimpleArray<CRhinoView*> views;
    ASSERT_EQ(doc->GetViewList(views, true, true), 4);
    // Setting the view that is already active succeeds without an event, so the result true does
    // not mean that watchers were told.
    EXPECT_TRUE(doc->SetActiveView(views[0]));  // already active: nothing told
    EXPECT_TRUE(doc->SetActiveView(views[2]));
    CRhinoObject* p = AddPoint(1.0);
    p->Select(true);
    EXPECT_EQ(w.own, (std::vector<std::string>{"view " + S(views[2]->RuntimeSerialNumber()), "add " + S(*p),
                                               "select " + S(*p)}));
}

TEST_F(DocumentEvents, ModifiedFlagFollowsChanges)
{
    EXPECT_FALSE(doc->IsModified());
    const unsigned int sn = doc->BeginUndoRecordEx(u"Add");
    AddPoint(1.0);
    doc->EndUndoRecord(sn);
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->Undo());
    // An undo counts as a change in itself. The flag is set even though the document is back in
    // the state it had when the test began.
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(false);
    // Done outside a record, so the flag depends on the change and not on whether it can be
    // undone.
    doc->LayerTable().AddLayer(ON_Layer());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentEvents, RedrawRequestsAreRecordedInOrder)
{
    doc->Redraw();
    doc->Regen();
    doc->DeferredRedraw();
    EXPECT_EQ(zh::App::RedrawRequests(), (std::vector<std::string>{"Redraw", "Regen", "DeferredRedraw"}));
}

TEST_F(DocumentEvents, TightBoundingBoxHoldsTheLiveObjects)
{
    // With no objects there is nothing to enclose, and the box comes back invalid instead of as a
    // point at the origin. Callers need to check IsValid before they read the corners.
    EXPECT_FALSE(doc->TightBoundingBox(true).IsValid());
    // These three points span x from -4 to 2, y from -2 to 5 and z from -7 to 3. No single point
    // supplies all the corners' values, so each axis has to be worked out on its own.
    const std::vector<ON_3dPoint> points = {{1, -2, 3}, {-4, 5, 0.5}, {2, 2, -7}};
    for (const ON_3dPoint& p : points) doc->AddPointObject(p);
    // If deleted objects were counted, this point would push the maximum to 100 on all three axes.
    CRhinoObject* gone = doc->AddPointObject(ON_3dPoint(100, 100, 100));
    doc->DeleteObject(CRhinoObjRef(gone));
    ON_3dmObjectAttributes hidden;
    hidden.SetVisible(false);
    doc->AddPointObject(ON_3dPoint(-50, 0, 0), &hidden);
    double mn[3] = {points[0].x, points[0].y, points[0].z};
    double mx[3] = {mn[0], mn[1], mn[2]};
    for (const ON_3dPoint& p : points) {
        for (int k = 0; k < 3; ++k) {
            mn[k] = std::min(mn[k], p[k]);
            mx[k] = std::max(mx[k], p[k]);
        }
    }
    const ON_BoundingBox visible = doc->TightBoundingBox(true);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(visible.m_min[k], mn[k]);
        EXPECT_DOUBLE_EQ(visible.m_max[k], mx[k]);
    }
    // With false the hidden point at x = -50 is included, and with true it was left out above,
    // where the lowest x was -4.
    EXPECT_DOUBLE_EQ(doc->TightBoundingBox(false).m_min.x, -50.0);
}

TEST_F(DocumentEvents, AnalysisModeRenderMeshParametersAndShading)
{
    CRhinoObject* p = AddPoint(1.0);
    const ON_UUID mode = ON_UuidFromString("3c9e4a11-5b2d-4f7e-9a06-1d8c7b5e2f30");
    EXPECT_FALSE(p->InAnalysisMode(mode));
    EXPECT_TRUE(zh::SetObjectAnalysisMode(*p, mode, true));
    EXPECT_TRUE(p->InAnalysisMode(mode));
    // The nil id is refused, so it cannot be switched on as a mode.
    EXPECT_FALSE(zh::SetObjectAnalysisMode(*p, ON_nil_uuid, true));
    ON_MeshParameters mp;
    mp.m_grid_min_count = 99;
    p->SetRenderMeshParameters(mp);
    EXPECT_EQ(p->GetRenderMeshParameters().m_grid_min_count, 99);
    // This document makes no meshes: the call answers 0 and the count stays 0. The request itself
    // is noted, and that is what the test can check.
    EXPECT_EQ(p->CreateMeshes(ON::analysis_mesh, doc->Properties().AnalysisMeshSettings()), 0);
    EXPECT_EQ(p->MeshCount(ON::analysis_mesh), 0);
    EXPECT_EQ(zh::ObjectMeshRequests(*p), std::vector<ON::mesh_type>{ON::analysis_mesh});
    // A replacement starts without the mode (the caller carries it over).
    CRhinoObject* n = doc->ReplaceObject(CRhinoObjRef(p), ON_3dPoint(2, 0, 0));
    EXPECT_FALSE(n->InAnalysisMode(mode));

    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views, true, true);
    EXPECT_FALSE(views[0]->ActiveViewport().DisplayModeIsShaded());
    views[1]->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    EXPECT_TRUE(views[1]->ActiveViewport().DisplayModeIsShaded());
    // Rendered counts as shaded as well, while an unknown id does not. DisplayModeIsShaded
    // therefore tests for a set of known modes, not for one id.
    views[1]->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Rendered());
    EXPECT_TRUE(views[1]->ActiveViewport().DisplayModeIsShaded());
    views[1]->ActiveViewport().SetDisplayModeId(ON_CreateId());
    EXPECT_FALSE(views[1]->ActiveViewport().DisplayModeIsShaded());
}

}  // namespace

// A command's own steps join around a step kept apart (an act in a panel
// beside its dialog): the kept step stays whole and goes ahead of the
// command's one step, serials keep growing, and undo and redo walk the two
// steps in that order; a join of every step keeps the flag.
TEST_F(DocumentEvents, AStepKeptApartStaysOutOfACommandsJoinedStep)
{
    CRhinoObject* other = AddPoint(1.0);
    // The mark is the serial of the newest step so far. A join works on the steps with a higher
    // serial, so it has to be read before the first step that should be joined.
    const unsigned int mark = doc->LastUndoRecordSerialNumber();
    const unsigned int p1 = doc->BeginUndoRecordEx(u"preview");
    CRhinoObject* preview = AddPoint(5.0);
    doc->EndUndoRecord(p1);
    const unsigned int a = doc->BeginUndoRecordEx(u"apart");
    doc->ModifyObjectAttributes(CRhinoObjRef(other), Named(other, u"renamed"));
    doc->EndUndoRecord(a);
    // Flags the steps after p1, which at this moment is just the "apart" step. The "command" step
    // is opened later and so is not flagged.
    ASSERT_TRUE(doc->KeepUndoRecordsApartAfter(p1));
    const unsigned int p2 = doc->BeginUndoRecordEx(u"command");
    CRhinoObject* made = doc->ReplaceObject(CRhinoObjRef(preview), ON_3dPoint(6.0, 0.0, 0.0));
    doc->EndUndoRecord(p2);
    ASSERT_TRUE(made);
    const int before = doc->UndoRecordCount();
    doc->JoinOwnUndoRecordsAfter(mark);
    // The three steps preview, apart and command become two: the first and the last are joined
    // around the middle one, which takes one off the count.
    EXPECT_EQ(doc->UndoRecordCount(), before - 1);
    EXPECT_EQ(doc->UndoRecordName(), ON_wString(u"command"));
    EXPECT_GT(doc->LastUndoRecordSerialNumber(), a);

    ASSERT_TRUE(doc->Undo());  // the command: its object gone, the name kept
    EXPECT_TRUE(made->IsDeleted());
    // The preview was added and replaced within the joined step, so undoing that step leaves
    // neither the preview nor its replacement.
    EXPECT_TRUE(preview->IsDeleted());
    EXPECT_EQ(other->Attributes().Name(), ON_wString(u"renamed"));
    EXPECT_EQ(doc->UndoRecordName(), ON_wString(u"apart"));
    ASSERT_TRUE(doc->Undo());  // the act
    EXPECT_EQ(other->Attributes().Name(), ON_wString(u""));
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(other->Attributes().Name(), ON_wString(u"renamed"));
    // The first redo brings back the older step, the rename. The command's object has to wait for
    // the second redo.
    EXPECT_TRUE(made->IsDeleted());
    ASSERT_TRUE(doc->Redo());
    EXPECT_FALSE(made->IsDeleted());

    // The command's step comes out last even when the kept step is the
    // newest, and takes a number above it.
    const unsigned int mark2 = doc->LastUndoRecordSerialNumber();
    const unsigned int q1 = doc->BeginUndoRecordEx(u"second");
    CRhinoObject* second = AddPoint(7.0);
    doc->EndUndoRecord(q1);
    const unsigned int b = doc->BeginUndoRecordEx(u"apart2");
    doc->ModifyObjectAttributes(CRhinoObjRef(other), Named(other, u"again"));
    doc->EndUndoRecord(b);
    ASSERT_TRUE(doc->KeepUndoRecordsApartAfter(q1));
    // Just one own step, q1, lies after this mark, and the kept step is newer than it. The join
    // still has work to do, because it has to move q1 above the kept step.
    doc->JoinOwnUndoRecordsAfter(mark2);
    EXPECT_EQ(doc->UndoRecordName(), ON_wString(u"second"));
    EXPECT_GT(doc->LastUndoRecordSerialNumber(), b);
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(second->IsDeleted());
    EXPECT_EQ(other->Attributes().Name(), ON_wString(u"again"));

    // The plain join of everything keeps a step kept apart apart: a later
    // own join leaves it alone.
    ASSERT_TRUE(doc->JoinUndoRecordsAfter(mark));
    const unsigned int mark3 = doc->LastUndoRecordSerialNumber();
    // What is left after the mark is one joined step, and it carries the flag. With no own step to
    // join, the call answers false and leaves the newest serial unchanged.
    EXPECT_FALSE(doc->JoinOwnUndoRecordsAfter(mark));
    EXPECT_EQ(doc->LastUndoRecordSerialNumber(), mark3);
}

TEST_F(DocumentEvents, JoinedStepsUndoAndRedoAsOneChangePerObject)
{
    const std::vector<unsigned int> empty = Table(*doc);
    const unsigned int s0 = doc->BeginUndoRecordEx(u"s0");
    CRhinoObject* kept = AddPoint(1.0);
    doc->EndUndoRecord(s0);
    const std::vector<unsigned int> before = Table(*doc);
    const unsigned int mark = doc->LastUndoRecordSerialNumber();
    EXPECT_FALSE(doc->JoinUndoRecordsAfter(mark));  // nothing newer

    // A preview adds an object and renames the kept one; the final step
    // replaces the preview, and another step replaces the kept point.
    const unsigned int s1 = doc->BeginUndoRecordEx(u"s1");
    // Both the preview and the rename are intermediate states. Joined with the two steps below,
    // the preview is left out and the kept point goes straight from its first state to its
    // replacement.
    CRhinoObject* preview = AddPoint(5.0);
    doc->ModifyObjectAttributes(CRhinoObjRef(kept), Named(kept, u"hidden"));
    doc->EndUndoRecord(s1);
    EXPECT_FALSE(doc->JoinUndoRecordsAfter(mark));  // one step alone stays
    const unsigned int s2 = doc->BeginUndoRecordEx(u"s2");
    CRhinoObject* made = doc->ReplaceObject(CRhinoObjRef(preview), ON_3dPoint(6.0, 0.0, 0.0));
    doc->EndUndoRecord(s2);
    const unsigned int s3 = doc->BeginUndoRecordEx(u"s3");
    CRhinoObject* moved = doc->ReplaceObject(CRhinoObjRef(kept), ON_3dPoint(2.0, 0.0, 0.0));
    doc->EndUndoRecord(s3);
    ASSERT_TRUE(made && moved);
    const std::vector<unsigned int> after = Table(*doc);
    const ON_UUID finalId = made->ModelObjectId();

    ASSERT_TRUE(doc->JoinUndoRecordsAfter(mark));
    EXPECT_EQ(doc->UndoRecordCount(), 2);
    EXPECT_EQ(doc->UndoRecordName(), ON_wString(u"s3"));
    // The joined step takes the name and serial of the newest step in it, so a mark read after s3
    // still fits.
    EXPECT_EQ(doc->LastUndoRecordSerialNumber(), s3);

    std::vector<std::string> log;
    // Registered after the join, so the log holds the events of the undo and the test can look for
    // objects that should not be mentioned.
    RecordingWatcher watcher(&log);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Table(*doc), before);
    EXPECT_TRUE(made->IsDeleted());
    EXPECT_EQ(kept->Attributes().Name(), ON_wString(u""));
    // The preview never comes back: the final object goes as one deletion.
    // Object events name the object's serial number as a whole word after the
    // event's name; the "undo <type> <record>" lines name no object.
    for (const std::string& line : log) {
        if (line.rfind("undo ", 0) == 0) continue;
        // The line is split into words because serials can contain one another: looking for "12"
        // as plain text would also match "112".
        std::istringstream words(line);
        std::string word;
        words >> word;
        while (words >> word) EXPECT_NE(word, S(*preview)) << line;
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "delete " + S(*made)), log.end());

    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Table(*doc), after);
    // The id looked up was saved before the join. Redo must bring back the same object under the
    // same id, or references held elsewhere would stop finding it.
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), finalId), made);
    EXPECT_TRUE(preview->IsDeleted());

    // Everything joined from the start when the mark is 0.
    ASSERT_TRUE(doc->JoinUndoRecordsAfter(0));
    EXPECT_EQ(doc->UndoRecordCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Table(*doc), empty);
}

// Joined steps keep only what they change as a whole: a command's preview
// added and deleted again, its inputs hidden and shown again, leave no step;
// a replaced object deleted later is the deletion of the one it replaced.
TEST_F(DocumentEvents, JoinedStepsThatTakeThemselvesBackLeaveNoStep)
{
    const unsigned int s0 = doc->BeginUndoRecordEx(u"s0");
    CRhinoObject* input = AddPoint(1.0);
    CRhinoObject* other = AddPoint(2.0);
    doc->EndUndoRecord(s0);
    const unsigned int mark = doc->LastUndoRecordSerialNumber();
    const std::vector<unsigned int> before = Table(*doc);
    // Starts from the object's current attributes and changes just the visibility, so a name set
    // earlier is kept. The join compares whole attributes, and a lost name would show up as a
    // change.
    auto visible = [&](CRhinoObject* o, bool on) {
        ON_3dmObjectAttributes a = o->Attributes();
        a.SetVisible(on);
        return doc->ModifyObjectAttributes(CRhinoObjRef(o), a);
    };

    const unsigned int s1 = doc->BeginUndoRecordEx(u"preview");
    CRhinoObject* preview = AddPoint(5.0);
    ASSERT_TRUE(visible(input, false));
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(preview), Named(preview, u"p")));
    doc->EndUndoRecord(s1);
    const unsigned int s2 = doc->BeginUndoRecordEx(u"rebuild");
    CRhinoObject* rebuilt = doc->ReplaceObject(CRhinoObjRef(preview), ON_3dPoint(6.0, 0.0, 0.0));
    doc->EndUndoRecord(s2);
    ASSERT_TRUE(rebuilt);
    const unsigned int s3 = doc->BeginUndoRecordEx(u"Delete");
    ASSERT_TRUE(visible(input, true));
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(rebuilt)));
    doc->EndUndoRecord(s3);
    // One step for the inputs and three for the command, so the join below works on three of the
    // four.
    ASSERT_EQ(doc->UndoRecordCount(), 4);

    // Answers true although no joined step results. The preview is added, replaced and then
    // deleted, and the input is hidden and shown again, so the net change is nothing and the three
    // steps vanish.
    EXPECT_TRUE(doc->JoinUndoRecordsAfter(mark));
    EXPECT_EQ(doc->UndoRecordCount(), 1);
    // With the three steps gone, the newest serial falls back to the mark.
    EXPECT_EQ(doc->LastUndoRecordSerialNumber(), mark);
    EXPECT_EQ(Table(*doc), before);
    // The step before the joined ones is the next to undo.
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(Table(*doc).empty());
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Table(*doc), before);
    // Redo stops after the first step, which shows that the vanished steps did not leave an empty
    // one behind.
    EXPECT_FALSE(doc->Redo());

    // A kept object replaced, its replacement renamed and then deleted: the
    // joined step deletes the kept object; an object hidden in one step and
    // renamed in the next changes once, from its first attributes to its
    // last.
    const unsigned int mark2 = doc->LastUndoRecordSerialNumber();
    const unsigned int r1 = doc->BeginUndoRecordEx(u"r1");
    CRhinoObject* replaced = doc->ReplaceObject(CRhinoObjRef(other), ON_3dPoint(3.0, 0.0, 0.0));
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(visible(input, false));
    doc->EndUndoRecord(r1);
    const unsigned int r2 = doc->BeginUndoRecordEx(u"r2");
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(replaced), Named(replaced, u"r")));
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(input), Named(input, u"i")));
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(replaced)));
    doc->EndUndoRecord(r2);
    EXPECT_TRUE(doc->JoinUndoRecordsAfter(mark2));
    // The step that added the inputs and the joined one. This time a net change remains: one
    // object is deleted and the other has new attributes.
    EXPECT_EQ(doc->UndoRecordCount(), 2);
    // The input is hidden by now but still in the list, because hidden objects are live.
    EXPECT_EQ(Table(*doc), std::vector<unsigned int>{input->RuntimeSerialNumber()});

    std::vector<std::string> log;
    {
        // The inner scope unregisters the watcher before the redo, so the log covers the undo
        // alone.
        RecordingWatcher watcher(&log);
        ASSERT_TRUE(doc->Undo());
    }
    EXPECT_EQ(Table(*doc), before);
    EXPECT_FALSE(other->IsDeleted());
    EXPECT_TRUE(input->Attributes().IsVisible());
    EXPECT_EQ(input->Attributes().Name(), ON_wString(u""));
    for (const std::string& line : log) {
        if (line.rfind("undo ", 0) == 0) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        while (words >> word) EXPECT_NE(word, S(*replaced)) << line;
    }
    ASSERT_TRUE(doc->Redo());
    EXPECT_TRUE(other->IsDeleted());
    EXPECT_FALSE(input->Attributes().IsVisible());
    EXPECT_EQ(input->Attributes().Name(), ON_wString(u"i"));
}

// The counted names follow every way an object enters or leaves the table or
// changes its name, compared with a walk over the live objects; the release
// count moves only when a name stops naming a live object.
TEST_F(DocumentEvents, NameCountsFollowAddsDeletesReplacesRenamesUndoAndRedo)
{
    // An independent count, made by walking the live objects and comparing names. It is slow but
    // has no state of its own, so it can show up a counter that missed a change.
    auto walked = [&](const char16_t* name) {
        int n = 0;
        CRhinoObjectIterator it(*doc, CRhinoObjectIterator::undeleted_objects,
                                CRhinoObjectIterator::active_and_reference_objects);
        for (CRhinoObject* o = it.First(); o; o = it.Next()) n += o->Attributes().Name() == ON_wString(name) ? 1 : 0;
        return n;
    };
    auto check = [&](const char* step) {
        // Adds the step's label to a failure message, since the same checks run many times from
        // this one place.
        SCOPED_TRACE(step);
        for (const char16_t* name : {u"a", u"b", u"c"}) EXPECT_EQ(zh::ObjectNameUseCount(*doc, name), walked(name));
        EXPECT_EQ(zh::ObjectNameUseCount(*doc, u""), 0);
    };
    ON_3dmObjectAttributes named;
    named.SetName(u"a", false);
    const unsigned int sn = doc->BeginUndoRecordEx(u"Names");
    CRhinoObject* p = doc->AddPointObject(ON_3dPoint(0, 0, 0), &named);
    CRhinoObject* q = doc->AddPointObject(ON_3dPoint(1, 0, 0), &named);
    check("two added under one name");
    unsigned long releases = zh::ObjectNameReleaseCount(*doc);
    ON_3dmObjectAttributes hidden = q->Attributes();
    hidden.SetVisible(false);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(q), hidden));
    // The attributes were replaced but the name stayed the same. A release must depend on the name
    // itself and not on an attribute change having taken place.
    EXPECT_EQ(zh::ObjectNameReleaseCount(*doc), releases);  // the name stays
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(q), Named(q, u"b")));
    // Object p still carries the name a, yet the count moves, because q gave it up. A release
    // means that one object dropped the name, not that the name is free.
    EXPECT_GT(zh::ObjectNameReleaseCount(*doc), releases);
    check("renamed");
    CRhinoObject* r = doc->ReplaceObject(CRhinoObjRef(p), ON_3dPoint(2, 0, 0));
    ASSERT_NE(r, nullptr);
    check("replaced");
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(q)));
    check("deleted");
    doc->AddPointObject(ON_3dPoint(3, 0, 0), &named);
    doc->EndUndoRecord(sn);
    check("record closed");
    ASSERT_TRUE(doc->Undo());
    check("undone");
    EXPECT_EQ(zh::ObjectNameUseCount(*doc, u"a"), 0);
    ASSERT_TRUE(doc->Redo());
    check("redone");
    // The two are r, which took over the name from p when it replaced it, and the point added
    // last. Object q was renamed to b and then deleted.
    EXPECT_EQ(zh::ObjectNameUseCount(*doc, u"a"), 2);
}

// A roll-back takes back exactly what the open record gained since the mark,
// with the callbacks of an undo, gives back the redo steps that the first of
// those changes dropped and the modified flag; what came before the mark
// stays in the record, and a stale mark changes nothing.
TEST_F(DocumentEvents, ARollBackTakesBackWhatTheRecordGainedSinceTheMark)
{
    // This step is undone again straight away, just to put something on the redo stack. The
    // roll-back must be able to give it back.
    unsigned int sn = doc->BeginUndoRecordEx(u"Undone");
    CRhinoObject* undone = AddPoint(1.0);
    doc->EndUndoRecord(sn);
    ASSERT_TRUE(doc->Undo());
    doc->SetModifiedFlag(false);
    sn = doc->BeginUndoRecordEx(u"Import");
    EXPECT_EQ(doc->RedoRecordCount(), 1);
    // Taken while the record is open but empty, so rolling back to it removes whatever the record
    // gains and restores the redo stack it had at this moment.
    const zh::UndoRollbackMark empty = zh::MarkUndoRollback(*doc);
    const std::vector<unsigned int> before = Table(*doc);
    CRhinoObject* a = AddPoint(2.0);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(a), Named(a, u"a")));
    CRhinoObject* b = AddPoint(3.0);
    EXPECT_EQ(doc->RedoRecordCount(), 0);
    RecordingWatcher w;
    ASSERT_TRUE(zh::RollBackUndoRecord(*doc, empty));
    // The changes are taken back newest first, with object events alone. The events around an
    // undo, types 1 to 4, do not appear, because the record stays open and no step is being
    // undone.
    EXPECT_EQ(w.own, (std::vector<std::string>{"delete " + S(*b), "attrs " + S(*a) + " a>", "delete " + S(*a)}));
    EXPECT_EQ(Table(*doc), before);
    EXPECT_EQ(zh::ObjectNameUseCount(*doc, u"a"), 0);
    // The step that the first add dropped is back, so the mark or the record has to keep the
    // dropped redo steps until the record is finished.
    EXPECT_EQ(doc->RedoRecordCount(), 1);
    EXPECT_FALSE(doc->IsModified());
    // Changes before a mark stay; the record is then kept with them alone.
    CRhinoObject* c = AddPoint(4.0);
    const zh::UndoRollbackMark later = zh::MarkUndoRollback(*doc);
    AddPoint(5.0);
    // Takes back the point at x = 5 and leaves c, which was in the record before this mark was
    // taken.
    ASSERT_TRUE(zh::RollBackUndoRecord(*doc, later));
    EXPECT_FALSE(c->IsDeleted());
    doc->EndUndoRecord(sn);
    EXPECT_FALSE(zh::RollBackUndoRecord(*doc, later));  // its record is closed
    // A default-made mark belongs to no record, and the call refuses it.
    EXPECT_FALSE(zh::RollBackUndoRecord(*doc, zh::UndoRollbackMark()));
    EXPECT_FALSE(doc->Redo());  // the record with c dropped the redo step
    // The record was kept with c as its one remaining change, so undoing it deletes c and nothing
    // else.
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(c->IsDeleted());
    EXPECT_TRUE(undone->IsDeleted());
}
