// Stands in for the host SDK: the document's undo records, Undo and Redo.
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_internal.h"

namespace {

// One counter serves every document in the process. Callers increment it through the returned
// reference, and it starts at 1 because 0 means no record in EndUndoRecord,
// CurrentUndoRecordSerialNumber and RollBackUndoRecord.
unsigned int& NextUndoSerial()
{
    static unsigned int next = 1;
    return next;
}

void TellUndo(CRhinoEventWatcher::undo_event type, unsigned int serial)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.UndoEvent(type, serial); });
}

void TellAdd(CRhinoDoc& doc, CRhinoObject& o)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnAddObject(doc, o); });
}

void TellDelete(CRhinoDoc& doc, CRhinoObject& o)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnDeleteObject(doc, o); });
}

void TellUnDelete(CRhinoDoc& doc, CRhinoObject& o)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnUnDeleteObject(doc, o); });
}

void TellReplace(CRhinoDoc& doc, CRhinoObject& old_object, CRhinoObject& new_object)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnReplaceObject(doc, old_object, new_object); });
}

void TellAttributes(CRhinoDoc& doc, CRhinoObject& o, const CRhinoObjectAttributes& old_attributes)
{
    zh::NotifyWatchers([&](CRhinoEventWatcher& w) { w.OnModifyObjectAttributes(doc, o, old_attributes); });
}

// A table_change does not count here, so it does not stop NetActions from merging the attribute
// changes on either side of it.
bool IsLayerAction(const zh::UndoAction& a)
{
    return a.kind == zh::UndoAction::add_layer || a.kind == zh::UndoAction::delete_layer ||
           a.kind == zh::UndoAction::undelete_layer || a.kind == zh::UndoAction::modify_layer;
}

// Reduces the actions of joined steps to what they change as a whole: an
// object added (or put in by a replace) and deleted within them leaves no
// trace but the deletion of what it replaced, an object's attribute changes
// become one from its first attributes to its last, and a change that ends
// where it began (attributes as they were, an object replaced by itself) is
// dropped. Object adds and replaces are already folded
// into one action per object (JoinUndoRecordsAfter).
void NetActions(std::deque<zh::UndoAction>& actions)
{
    // The passes below only mark actions in drop and leave them in place, so the indices they hold
    // stay valid until the survivors are moved out at the end.
    const size_t n = actions.size();
    std::vector<bool> drop(n, false);
    // Both ends are exclusive: from 1 to 4 it looks at actions 2 and 3.
    auto dropAttributesBetween = [&](size_t from, size_t to, const CRhinoObject* o) {
        for (size_t k = from + 1; k < to; ++k) {
            if (actions[k].kind == zh::UndoAction::modify_attributes && actions[k].object == o) drop[k] = true;
        }
    };
    // First pass: for each deletion, search back to the nearest kept action that brought the
    // object in. If there is none, the object is older than the joined steps and its deletion
    // stays.
    for (size_t j = 0; j < n; ++j) {
        if (actions[j].kind != zh::UndoAction::delete_object || !actions[j].object) continue;
        CRhinoObject* gone = actions[j].object;
        // The test comes before the decrement, so the unsigned index runs from j - 1 down to 0 and
        // the body is not entered for j = 0.
        for (size_t i = j; i-- > 0;) {
            if (drop[i]) continue;
            zh::UndoAction& a = actions[i];
            if (a.kind == zh::UndoAction::add_object && a.object == gone) {
                dropAttributesBetween(i, j, gone);
                // For example add A, change A's attributes, delete A: all three are dropped, since
                // A exists neither before nor after the step.
                drop[i] = drop[j] = true;
                break;
            }
            if (a.kind == zh::UndoAction::replace_object && a.new_object == gone && a.object) {
                // The object it replaced goes instead, from where it stood.
                dropAttributesBetween(i, j, gone);
                // For example replace A by B, then delete B, becomes delete A. The deletion keeps
                // its own table position, which is right for A too because a replacement stands in
                // the slot of the object it replaced.
                drop[i] = true;
                actions[j].object = a.object;
                break;
            }
        }
    }
    // Attribute changes merge into the last of them; a layer change between
    // two keeps them apart (an attribute change may need that layer).
    std::vector<std::pair<const CRhinoObject*, size_t>> last;
    for (size_t k = 0; k < n; ++k) {
        if (drop[k]) continue;
        zh::UndoAction& a = actions[k];
        if (IsLayerAction(a)) {
            // The memory is emptied for all objects, not just those on the layer concerned, so no
            // merge reaches across a layer change.
            last.clear();
            continue;
        }
        if (a.kind != zh::UndoAction::modify_attributes) continue;
        auto found = std::find_if(last.begin(), last.end(), [&](const auto& e) { return e.first == a.object; });
        if (found != last.end()) {
            // The change is held through a pointer to const, so a new one is built instead of
            // editing it. For example layer 0 to 1 at index 2 and 1 to 3 at index 5 leave one
            // change, 0 to 3, at index 5.
            a.attributes = std::make_shared<const zh::UndoAction::AttributeChange>(zh::UndoAction::AttributeChange{
                actions[found->second].attributes->before, a.attributes->after});
            drop[found->second] = true;
            found->second = k;
        } else {
            last.emplace_back(a.object, k);
        }
    }
    // This pass has to follow the merge: a change from 0 to 1 and one from 1 to 0 each alter
    // something, and only merged into 0 to 0 do they show as nothing.
    for (size_t k = 0; k < n; ++k) {
        const zh::UndoAction& a = actions[k];
        if (!drop[k] && ((a.kind == zh::UndoAction::modify_attributes && a.attributes->before == a.attributes->after) ||
                         (a.kind == zh::UndoAction::replace_object && a.object == a.new_object))) {
            drop[k] = true;
        }
    }
    std::deque<zh::UndoAction> kept;
    for (size_t k = 0; k < n; ++k) {
        if (!drop[k]) kept.push_back(std::move(actions[k]));
    }
    actions.swap(kept);
}

}  // namespace

// Files a change under the innermost open record, or, with none open, under the step whose end is
// being told; without either, the change is not kept. Changes made while Undo, Redo or a roll-back
// replays are ignored, because the actions replayed already describe them.
void DocUndo::Record(CRhinoDoc& doc, zh::UndoAction action)
{
    if (doc.m_replaying) return;
    if (doc.m_open_records.empty()) {
        // A watcher's reaction to the step whose end it is told.
        if (doc.m_closing_step == 0 || doc.m_closing_step > doc.m_undo_stack.size()) return;
        // m_closing_step counts from 1, so 3 means m_undo_stack[2] and 0 means no step. The check
        // against the stack size covers a watcher that shortened the stack from inside the
        // callback. The redo stack is not touched here, as recording the step's own actions has
        // already dealt with it.
        doc.m_undo_stack[doc.m_closing_step - 1].actions.push_back(std::move(action));
        return;
    }
    // A new change makes the undone steps unreachable; the latest steps so
    // dropped are kept aside for a roll-back that takes that change back.
    if (!doc.m_redo_stack.empty()) {
        // Done only when there are steps to drop, so further changes in the same record do not
        // overwrite the kept ones with an empty stack. RollBackUndoRecord compares the counter
        // with its mark to tell whether the kept steps are the ones it may bring back.
        doc.m_cleared_redo = std::move(doc.m_redo_stack);
        doc.m_redo_stack.clear();
        ++doc.m_redo_clears;
    }
    doc.m_open_records.back().actions.push_back(std::move(action));
}

// Takes a live object out of the table and the id lookup without freeing it, so the actions that
// point to it can bring it back. The position must be read before the erase; callers use it to put
// another object in the same slot.
size_t DocUndo::Remove(CRhinoDoc& doc, CRhinoObject* o)
{
    const size_t position = doc.TablePosition(o);
    doc.TableEraseAt(position);
    doc.m_live_by_id.Erase(o->m_id, o);
    o->m_deleted = true;
    // An object that comes back later therefore returns unselected and without highlight.
    o->ClearSelectionAndHighlight();
    return position;
}

// The reverse of Remove. The caller must have made sure that no other live object holds the id, as
// CanComeBack does or as removing the replacement first does. A position fits only if the table is
// as it was at that point, which is why actions are replayed in strict order.
void DocUndo::PutBack(CRhinoDoc& doc, CRhinoObject* o, size_t position)
{
    doc.TableInsertAt(position, o);
    doc.m_live_by_id.Set(o->m_id, o);
    o->m_deleted = false;
}

bool DocUndo::IsLive(const CRhinoDoc& doc, const CRhinoObject* o)
{
    // The pointers are compared because an object and its replacement share an id: finding some
    // live object under the id does not prove that it is this one.
    return o && !o->m_deleted && doc.FindLive(o->m_id) == o;
}

// True for a deleted object of this document whose id is free. While a replacement is live the
// answer is false, so replace actions do their own checks instead.
bool DocUndo::CanComeBack(const CRhinoDoc& doc, const CRhinoObject* o)
{
    return o && o->m_deleted && o->m_doc == &doc && doc.FindLive(o->m_id) == nullptr;
}

void DocUndo::CloseAll(CRhinoDoc& doc)
{
    // Ending the outermost record also ends all records nested in it.
    if (!doc.m_open_records.empty()) doc.EndUndoRecord(doc.m_open_records.front().serial);
}

// Records nest: a new one goes inside those already open. During a replay nothing is opened and
// the answer is 0, which EndUndoRecord refuses, so a caller may pass it on unchecked.
unsigned int CRhinoDoc::BeginUndoRecordEx(const char16_t* description)
{
    if (m_replaying) return 0;
    zh::UndoRecord record;
    record.serial = NextUndoSerial()++;
    record.name = ON_wString(description);
    m_open_records.push_back(std::move(record));
    // Read before the watchers are told, since a callback may open or close records and change
    // what is at the back.
    const unsigned int serial = m_open_records.back().serial;
    TellUndo(CRhinoEventWatcher::begin_recording, serial);
    return serial;
}

// Ends the named record and those opened after it. With 5, 6 and 7 open, ending 6 moves the
// actions of 7 into 6 and then those of 6 into 5; nothing reaches the undo stack until 5 ends.
// False for 0 or a serial that is not open.
bool CRhinoDoc::EndUndoRecord(unsigned int undo_record_sn)
{
    auto it = std::find_if(m_open_records.begin(), m_open_records.end(),
                           [&](const zh::UndoRecord& r) { return r.serial == undo_record_sn; });
    if (undo_record_sn == 0 || it == m_open_records.end()) return false;
    const size_t keep = static_cast<size_t>(it - m_open_records.begin());
    // Innermost first. Each record's changes move on before its end is told,
    // so a watcher's changes from inside the callback land after them.
    while (m_open_records.size() > keep) {
        zh::UndoRecord record = std::move(m_open_records.back());
        m_open_records.pop_back();
        const unsigned int serial = record.serial;
        size_t closing = 0;
        if (!m_open_records.empty()) {
            // A nested record's name and serial are dropped here; its actions become part of the
            // step named by the outermost record.
            auto& outer = m_open_records.back().actions;
            for (auto& a : record.actions) outer.push_back(std::move(a));
        } else if (!record.actions.empty()) {
            // An outermost record without actions leaves no step on the stack, though its end is
            // still told.
            m_undo_stack.push_back(std::move(record));
            closing = m_undo_stack.size();
        }
        // Saved and put back because a callback may itself open and end a record, which comes
        // through here again. For a nested record closing is 0, and changes from the callback go
        // to the record still open around it.
        const size_t wasClosing = m_closing_step;
        m_closing_step = closing;
        TellUndo(CRhinoEventWatcher::end_recording, serial);
        m_closing_step = wasClosing;
        // A watcher may have closed records itself meanwhile.
        if (m_open_records.size() < keep) break;
    }
    return true;
}

// Open records keep their actions. With both redo stacks emptied and the counter raised, a
// roll-back to an earlier mark has no undone steps to bring back.
void CRhinoDoc::ClearUndoRecords(bool)
{
    m_undo_stack.clear();
    m_redo_stack.clear();
    m_cleared_redo.clear();
    ++m_redo_clears;
}

unsigned int CRhinoDoc::CurrentUndoRecordSerialNumber() const
{
    return m_open_records.empty() ? 0 : m_open_records.back().serial;
}

ON_wString CRhinoDoc::UndoRecordName() const
{
    return m_undo_stack.empty() ? ON_wString() : m_undo_stack.back().name;
}

// The value can serve as a mark for JoinUndoRecordsAfter and its relatives: 0 from an empty stack
// is below every serial, so all later steps count as newer.
unsigned int CRhinoDoc::LastUndoRecordSerialNumber() const
{
    return m_undo_stack.empty() ? 0 : m_undo_stack.back().serial;
}

// Joins the steps newer than the given serial into one. With serials 3, 5, 8, 9 and the mark 5,
// steps 8 and 9 are joined.
bool CRhinoDoc::JoinUndoRecordsAfter(unsigned int undo_record_sn)
{
    // Serials grow with every record, so the newer steps are a tail of the
    // stack.
    size_t first = m_undo_stack.size();
    while (first > 0 && m_undo_stack[first - 1].serial > undo_record_sn) --first;
    return JoinUndoRecordsFrom(first);
}

bool CRhinoDoc::JoinUndoRecordsFrom(size_t first)
{
    // The first test guards the second, whose unsigned subtraction would wrap if first lay beyond
    // the end. With fewer than two steps there is nothing to join and the stack stays as it is.
    if (first >= m_undo_stack.size() || m_undo_stack.size() - first < 2) return false;
    zh::UndoRecord joined;
    joined.serial = m_undo_stack.back().serial;
    joined.name = m_undo_stack.back().name;
    // One step kept apart makes the whole joined step apart.
    for (size_t i = first; i < m_undo_stack.size(); ++i) joined.apart = joined.apart || m_undo_stack[i].apart;
    // An object added or put in by a replace within the joined steps and
    // replaced later on is folded into that first action: the step adds (or
    // replaces by) the last object, as if made at once, so Undo and Redo
    // tell one change per object.
    for (size_t i = first; i < m_undo_stack.size(); ++i) {
        for (auto& a : m_undo_stack[i].actions) {
            if (a.kind == zh::UndoAction::replace_object) {
                // Since each fold rewrites the earlier action, chains collapse: add A, replace A
                // by B, replace B by C becomes add C, and replace A by B, then B by C, becomes
                // replace A by C.
                auto earlier = std::find_if(joined.actions.rbegin(), joined.actions.rend(), [&](const zh::UndoAction& e) {
                    return (e.kind == zh::UndoAction::add_object && e.object == a.object) ||
                           (e.kind == zh::UndoAction::replace_object && e.new_object == a.object);
                });
                if (earlier != joined.actions.rend() && a.new_object) {
                    if (earlier->kind == zh::UndoAction::add_object) {
                        earlier->object = a.new_object;
                    } else {
                        earlier->new_object = a.new_object;
                    }
                    // The replaced object never shows outside the joined
                    // step: its attribute changes are none of the step's.
                    CRhinoObject* passing = a.object;
                    // The erase invalidates the iterator earlier, so its action has to be
                    // rewritten before this point.
                    joined.actions.erase(std::remove_if(joined.actions.begin(), joined.actions.end(),
                                                        [passing](const zh::UndoAction& e) {
                                                            return e.kind == zh::UndoAction::modify_attributes &&
                                                                   e.object == passing;
                                                        }),
                                         joined.actions.end());
                    continue;
                }
            }
            joined.actions.push_back(std::move(a));
        }
    }
    // Netting comes after folding because it looks for the single action that brought an object
    // in: add A, replace A by B, delete B is first add B, delete B and then nothing.
    NetActions(joined.actions);
    m_undo_stack.erase(m_undo_stack.begin() + static_cast<std::ptrdiff_t>(first), m_undo_stack.end());
    // Steps that together change nothing are no step at all.
    if (!joined.actions.empty()) m_undo_stack.push_back(std::move(joined));
    // Also true when the joined steps cancelled out and no step was left on the stack.
    return true;
}

// Marks the steps newer than the serial so that JoinOwnUndoRecordsAfter leaves them out of its
// join. False when there are none.
bool CRhinoDoc::KeepUndoRecordsApartAfter(unsigned int undo_record_sn)
{
    bool any = false;
    for (size_t i = m_undo_stack.size(); i > 0 && m_undo_stack[i - 1].serial > undo_record_sn; --i) {
        m_undo_stack[i - 1].apart = true;
        any = true;
    }
    return any;
}

// Joins the newer steps that are not marked apart. With mark 6 and steps 7, 8 (apart) and 9, the
// order becomes 8, 7, 9, and then 7 and 9 join into one step with serial 9. The steps may be
// reordered even when the answer is false, as with a single step of its own.
bool CRhinoDoc::JoinOwnUndoRecordsAfter(unsigned int undo_record_sn)
{
    size_t first = m_undo_stack.size();
    while (first > 0 && m_undo_stack[first - 1].serial > undo_record_sn) --first;
    // The steps kept apart go ahead of the rest, in their order; the rest,
    // now the tail, are joined as usual.
    std::stable_partition(m_undo_stack.begin() + static_cast<std::ptrdiff_t>(first), m_undo_stack.end(),
                          [](const zh::UndoRecord& r) { return r.apart; });
    // The index of the first step not kept apart, or the stack size when all newer steps are apart
    // or there are none.
    const size_t own = static_cast<size_t>(
        std::find_if(m_undo_stack.begin() + static_cast<std::ptrdiff_t>(first), m_undo_stack.end(),
                     [](const zh::UndoRecord& r) { return !r.apart; }) -
        m_undo_stack.begin());
    if (own >= m_undo_stack.size()) return false;
    const bool joined = JoinUndoRecordsFrom(own);
    // Serials keep growing along the stack: the command's step, now after a
    // newer step kept apart, takes a new number.
    if (own > 0 && own < m_undo_stack.size() && m_undo_stack.back().serial < m_undo_stack[own - 1].serial) {
        m_undo_stack.back().serial = NextUndoSerial()++;
    }
    return joined;
}

// Reverses one action for Undo and RollBackUndoRecord, which set m_replaying and go from the
// newest action to the oldest. Each case first checks that the document still fits the action and
// otherwise skips it without telling anyone.
void CRhinoDoc::TakeBack(zh::UndoAction* a)
{
    switch (a->kind) {
    case zh::UndoAction::add_object:
        if (DocUndo::IsLive(*this, a->object)) {
            DocUndo::Remove(*this, a->object);
            TellDelete(*this, *a->object);
        }
        break;
    case zh::UndoAction::delete_object:
        if (DocUndo::CanComeBack(*this, a->object)) {
            DocUndo::PutBack(*this, a->object, a->table_position);
            TellUnDelete(*this, *a->object);
        }
        break;
    case zh::UndoAction::replace_object:
        // The new object holds the shared id while it is live.
        if (DocUndo::IsLive(*this, a->new_object) && a->object && a->object->m_deleted &&
            a->object->m_doc == this) {
            // Both objects share an id, so the new one must leave before the old one enters. The
            // slot is the one the new object holds now, not one stored in the action.
            const size_t position = DocUndo::Remove(*this, a->new_object);
            DocUndo::PutBack(*this, a->object, position);
            // Told once the table is in its final state, so a watcher that looks up the id finds
            // the restored object.
            TellReplace(*this, *a->new_object, *a->object);
            TellDelete(*this, *a->new_object);
            TellUnDelete(*this, *a->object);
        }
        break;
    case zh::UndoAction::modify_attributes: {
        CRhinoObject* o = a->object;
        // The old attributes name a layer that may have gone since; if it is out of range or
        // deleted, the object keeps its present attributes.
        const int li = a->attributes->before.m_layer_index;
        if (DocUndo::IsLive(*this, o) && li >= 0 && li < m_layer_table.LayerCount() &&
            !m_layer_table[li].IsDeleted()) {
            // A copy, because the watchers are told the former attributes after they have been
            // overwritten.
            const CRhinoObjectAttributes before = o->m_attributes;
            SetLiveAttributes(o, a->attributes->before);
            TellAttributes(*this, *o, before);
        }
        break;
    }
    case zh::UndoAction::add_layer:
    case zh::UndoAction::undelete_layer:
        // The layer keeps its table entry and is only flagged deleted, so the indices of other
        // layers, and the attributes that use them, still hold.
        if (m_layer_table.CanDelete(a->layer_index)) {
            const ON_Layer before(m_layer_table[a->layer_index]);
            m_layer_table.SetDeleted(a->layer_index, true);
            m_layer_table.Tell(CRhinoEventWatcher::layer_deleted, a->layer_index, &before);
        }
        break;
    case zh::UndoAction::delete_layer:
        if (a->layer_index >= 0 && a->layer_index < m_layer_table.LayerCount() &&
            m_layer_table[a->layer_index].IsDeleted()) {
            const ON_Layer before(m_layer_table[a->layer_index]);
            m_layer_table.SetDeleted(a->layer_index, false);
            m_layer_table.Tell(CRhinoEventWatcher::layer_undeleted, a->layer_index, &before);
        }
        break;
    case zh::UndoAction::table_change:
        // The change carries its own undo and redo steps; an absent one is passed over.
        if (a->table && a->table->undo_step) a->table->undo_step();
        break;
    case zh::UndoAction::modify_layer:
        if (a->table && a->table->old_layer && m_layer_table.CanModify(*a->table->old_layer, a->layer_index)) {
            const ON_Layer before(m_layer_table[a->layer_index]);
            m_layer_table.SetSettings(a->layer_index, *a->table->old_layer);
            m_layer_table.Tell(CRhinoEventWatcher::layer_modified, a->layer_index, &before);
        }
        break;
    }
}

// Notes how far the innermost open record has got, along with the redo counter and the modified
// flag. Without an open record the mark is returned as constructed.
zh::UndoRollbackMark zh::MarkUndoRollback(const CRhinoDoc& doc)
{
    zh::UndoRollbackMark mark;
    if (doc.m_open_records.empty()) return mark;
    mark.record = doc.m_open_records.back().serial;
    mark.actions = doc.m_open_records.back().actions.size();
    mark.redo_clears = doc.m_redo_clears;
    mark.modified = doc.m_modified;
    return mark;
}

// Takes back what the record gained since the mark: with 4 actions then and 7 now, actions 6, 5
// and 4 are reversed and the first four stay. Refused unless the marked record is again the
// innermost one open; records nested since must have ended, and their actions are then included.
bool zh::RollBackUndoRecord(CRhinoDoc& doc, const zh::UndoRollbackMark& mark)
{
    if (mark.record == 0 || doc.m_replaying || doc.m_open_records.empty() ||
        doc.m_open_records.back().serial != mark.record || doc.m_open_records.back().actions.size() < mark.actions) {
        return false;
    }
    std::deque<zh::UndoAction>& actions = doc.m_open_records.back().actions;
    std::deque<zh::UndoAction> later(std::make_move_iterator(actions.begin() + static_cast<std::ptrdiff_t>(mark.actions)),
                                     std::make_move_iterator(actions.end()));
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(mark.actions), actions.end());
    // Keeps Record from logging the reversals as new changes in the record being rolled back.
    doc.m_replaying = true;
    for (auto a = later.rbegin(); a != later.rend(); ++a) doc.TakeBack(&*a);
    doc.m_replaying = false;
    // Exactly one clearing since the mark: the steps it dropped come back.
    if (doc.m_redo_clears == mark.redo_clears + 1 && doc.m_redo_stack.empty()) {
        doc.m_redo_stack = std::move(doc.m_cleared_redo);
        doc.m_cleared_redo.clear();
    }
    doc.m_modified = mark.modified;
    return true;
}

// Ends the open records first, so changes still being recorded become the step that is undone.
// False during a replay, such as a call from a watcher's callback, or when there is no step.
bool CRhinoDoc::Undo()
{
    if (m_replaying) return false;
    DocUndo::CloseAll(*this);
    if (m_undo_stack.empty()) return false;
    zh::UndoRecord record = std::move(m_undo_stack.back());
    m_undo_stack.pop_back();
    m_replaying = true;
    const unsigned int s = record.serial;
    TellUndo(CRhinoEventWatcher::begin_undo, s);
    TellUndo(CRhinoEventWatcher::begin_recording, s);
    // Newest first, so each action meets the document as it was right after that action, and
    // stored table positions fit.
    for (auto a = record.actions.rbegin(); a != record.actions.rend(); ++a) TakeBack(&*a);
    TellUndo(CRhinoEventWatcher::end_recording, s);
    TellUndo(CRhinoEventWatcher::end_undo, s);
    // Cleared only after the end notices, so changes that watchers make in response to them are
    // not recorded either.
    m_replaying = false;
    m_redo_stack.push_back(std::move(record));
    m_modified = true;
    return true;
}

// Replays the last undone step forwards, with the checks of TakeBack mirrored. Ending an open
// record that holds changes does not put them in the way: recording them has already emptied the
// redo stack, and the answer is false.
bool CRhinoDoc::Redo()
{
    if (m_replaying) return false;
    DocUndo::CloseAll(*this);
    if (m_redo_stack.empty()) return false;
    zh::UndoRecord record = std::move(m_redo_stack.back());
    m_redo_stack.pop_back();
    m_replaying = true;
    const unsigned int s = record.serial;
    TellUndo(CRhinoEventWatcher::begin_redo, s);
    TellUndo(CRhinoEventWatcher::begin_recording, s);
    for (auto& a : record.actions) {
        switch (a.kind) {
        case zh::UndoAction::add_object:
            if (DocUndo::CanComeBack(*this, a.object)) {
                // In a joined step this is the last object of a replace chain, put straight into
                // the slot stored with the first add.
                DocUndo::PutBack(*this, a.object, a.table_position);
                TellAdd(*this, *a.object);
            }
            break;
        case zh::UndoAction::delete_object:
            if (DocUndo::IsLive(*this, a.object)) {
                DocUndo::Remove(*this, a.object);
                TellDelete(*this, *a.object);
            }
            break;
        case zh::UndoAction::replace_object:
            if (DocUndo::IsLive(*this, a.object) && a.new_object && a.new_object->m_deleted &&
                a.new_object->m_doc == this) {
                const size_t position = DocUndo::Remove(*this, a.object);
                DocUndo::PutBack(*this, a.new_object, position);
                TellReplace(*this, *a.object, *a.new_object);
                TellDelete(*this, *a.object);
                // The incoming object is announced as added, whereas undoing a replace announces
                // the old one as undeleted.
                TellAdd(*this, *a.new_object);
            }
            break;
        case zh::UndoAction::modify_attributes: {
            CRhinoObject* o = a.object;
            const int li = a.attributes->after.m_layer_index;
            if (DocUndo::IsLive(*this, o) && li >= 0 && li < m_layer_table.LayerCount() &&
                !m_layer_table[li].IsDeleted()) {
                const CRhinoObjectAttributes before = o->m_attributes;
                SetLiveAttributes(o, a.attributes->after);
                TellAttributes(*this, *o, before);
            }
            break;
        }
        case zh::UndoAction::add_layer:
        case zh::UndoAction::undelete_layer:
            if (a.layer_index >= 0 && a.layer_index < m_layer_table.LayerCount() &&
                m_layer_table[a.layer_index].IsDeleted()) {
                const ON_Layer before(m_layer_table[a.layer_index]);
                m_layer_table.SetDeleted(a.layer_index, false);
                // A layer added again is told as new, with no former settings; an undeleted one is
                // told with the settings it had.
                m_layer_table.Tell(a.kind == zh::UndoAction::add_layer ? CRhinoEventWatcher::layer_added
                                                                       : CRhinoEventWatcher::layer_undeleted,
                                   a.layer_index, a.kind == zh::UndoAction::add_layer ? nullptr : &before);
            }
            break;
        case zh::UndoAction::delete_layer:
            if (m_layer_table.CanDelete(a.layer_index)) {
                const ON_Layer before(m_layer_table[a.layer_index]);
                m_layer_table.SetDeleted(a.layer_index, true);
                m_layer_table.Tell(CRhinoEventWatcher::layer_deleted, a.layer_index, &before);
            }
            break;
        case zh::UndoAction::table_change:
            if (a.table && a.table->redo_step) a.table->redo_step();
            break;
        case zh::UndoAction::modify_layer:
            if (a.table && a.table->new_layer && m_layer_table.CanModify(*a.table->new_layer, a.layer_index)) {
                const ON_Layer before(m_layer_table[a.layer_index]);
                m_layer_table.SetSettings(a.layer_index, *a.table->new_layer);
                m_layer_table.Tell(CRhinoEventWatcher::layer_modified, a.layer_index, &before);
            }
            break;
        }
    }
    TellUndo(CRhinoEventWatcher::end_recording, s);
    TellUndo(CRhinoEventWatcher::end_redo, s);
    m_replaying = false;
    // The record returns with the serial and name it had, ready to be undone again.
    m_undo_stack.push_back(std::move(record));
    m_modified = true;
    return true;
}
