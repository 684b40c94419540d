// The one process-wide publisher of document events.
//
// Its host half (HevKrDocumentEventWatcherImpl) turns the host's callbacks
// into host-side events; this framework half decides which document event
// each becomes and when, and publishes it to its subscribers: subscribe to
// HevKrDocumentEventWatcher::Instance() for the event classes of
// HevKrDocumentEvents.h. Anything may publish an event through it as well.
//
// Changes of host objects are collected per host undo record and published,
// compacted, after the record's end (a HevKrEndTransactionEvent first, then
// the HevKrChangeObjectsEvent when records are left). A record opened inside
// another belongs to it, as in the host's undo: its end is told by a
// HevKrEndTransactionEvent, its changes with the outer record's. Changes outside any
// undo record are collected too and published, compacted, at the next
// boundary: the beginning of an undo record, the beginning or end of a
// command or of a save, a close, or the next host idle call; the changes made
// while the host reads a file are announced by the end-open event instead.
// Saving, opening and closing never drop collected changes.
//
// User-interface thread only; publishing is synchronous and re-entrant.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsGeneral.h"
#include "model/document/HevKrDocumentEvents.h"

class HevKrDocumentEventWatcherImpl;

class HevKrDocumentEventWatcher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrDocumentEventWatcher, HevKrEventSubscriber)

    static HevKrDocumentEventWatcher& Instance();

    HevKrDocumentEventWatcher();
    ~HevKrDocumentEventWatcher() override;

    // Creates the host half when missing, registers and enables its host
    // watchers and subscribes to it. A second Start does nothing more.
    void Start();
    // Detaches every subscriber, stops and destroys the host half and drops
    // the collected changes. Without Start it only detaches the subscribers.
    void Stop();
    bool IsStarted() const { return m_impl != nullptr; }

    // Asks for HevKrIdleEvent on the host's following idle calls, until
    // DisableIdle (nothing before Start or after Stop).
    void EnableIdle();
    void DisableIdle();
    bool IsIdleEnabled() const { return m_idleRequested; }

    // Publishes at once a HevKrChangeObjectsEvent (document 0, record 0) of a
    // copy of the list with the save type and the own-change flag set: the
    // results the system saved itself. The host's callbacks for those same
    // changes are taken out of the open change list; every other change of
    // the record, earlier or later, is still published at the record's end.
    void PublishChangeObjects(const HevKrModificationList& list, std::int32_t saveType);

    // The host half (null before Start and after Stop).
    HevKrDocumentEventWatcherImpl* GetImpl() const { return m_impl.get(); }

    // The open change list (null when none is open): the changes collected
    // so far, not compacted yet, less the deletions and additions taken into
    // the replacement just before them (see m_absorbed).
    const HevKrChangeObjectsEvent* GetOpenChangeList() const { return m_pending.get(); }

    // ---- handlers of the host half's events (public for the event bus)
    void OnDocumentEvent(HevKrDocumentEventImpl& event, HevKrEventSender& sender, int code);
    void OnViewEvent(HevKrViewEventImpl& event, HevKrEventSender& sender, int code);
    void OnLayerEvent(HevKrLayerEventImpl& event, HevKrEventSender& sender, int code);
    void OnIdleEvent(HevKrIdleEvent& event, HevKrEventSender& sender, int code);

private:
    // Publishes the open change list (compacted, when records are left) and
    // closes it.
    void FlushPending(bool withEndTransaction, std::int32_t document);
    // The open list for changes outside an undo record; opens one when none.
    HevKrChangeObjectsEvent& OpenList(std::int32_t document, std::int32_t serial, bool inRecord);
    void UpdateIdleWatcher();
    // Takes the storage of a list done with, for the next list to open.
    void KeepStorage(std::unique_ptr<HevKrChangeObjectsEvent> list);

    std::unique_ptr<HevKrDocumentEventWatcherImpl> m_impl;
    std::unique_ptr<HevKrChangeObjectsEvent> m_pending;
    // The storage of the last list published, empty: a list outside a
    // record or over a large update gathers thousands of records, and a
    // fresh list grown and freed each time sends the allocator over its
    // freed small blocks on each large request and release.
    HevKrModificationList m_spareRecords;
    // The open list belongs to a host undo record (else: changes outside).
    bool m_pendingInRecord = false;
    // The host records open over the list, outermost first.
    std::vector<std::int32_t> m_openRecords;
    // The own changes published during the open record, still to be matched
    // by the host's callbacks (kept as host callbacks: add, delete, replace).
    HevKrModificationList m_ownChanges;
    // The host reports a replacement as the replacement, the deletion of the
    // old object and the addition of the new one, one after the other; the
    // compaction at the list's end drops the deletion and the addition for
    // the replacement before them. Those that come right after their
    // replacement are taken into it as they come instead (the list, its
    // references and the compaction's work a third as large on an update of
    // many features): noted here by the position of their replacement in the
    // open list and their kind, and put back in their places before anything
    // takes records out of the list (an own change published meanwhile), so
    // that it finds the list as the host reported it.
    struct Absorbed {
        std::size_t after = 0;
        std::int32_t kind = 0;
    };
    std::vector<Absorbed> m_absorbed;
    // Whether the record, just reported, is the deletion of the old or the
    // addition of the new object of the replacement the list ends with; if
    // so it is noted as absorbed.
    bool AbsorbIntoReplacement(const HevKrModificationList& list, const HevKrModificationInfo& record);
    // Puts the absorbed records back into the open list in their places.
    void RestoreAbsorbed();
    bool m_idleRequested = false;
};
