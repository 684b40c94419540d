// Part document: the handle through which features, operators, managers and
// commands reach the host document. A result (a topology object) becomes a
// host object, replaces the previous result object in place or deletes it;
// result objects are named, shown, hidden, selected and split into pieces;
// host undo records are opened and closed around such changes, and every
// saved change is published as a change-objects event of the document event
// watcher.
//
// The handle holds no host state: its implementation does the host work. The
// handle adds the save protocol:
// - Save types: 0 a single step (an undo record is opened when none is open
//   and closed after the save); 1 the first or a middle save of a series (the
//   series' record is opened once and left open); 2 the last save of a series
//   (the record is closed after the save; opened first when none is open);
//   any other value (3 and 4 occur) opens and closes no record. A series runs
//   on one handle: the "series open" flag belongs to the handle.
// - Result names: new surface and curve results are named from the result
//   name prefix when it is set, otherwise from the message texts
//   "SurfacePrefix" and "CurvePrefix" of the group "HevKrFeatureNLS".
// - Change lists: one modification record per save, in save order: kind 1
//   (added: old empty, new the new object), 2 (deleted: old the deleted
//   object, new empty) or 3 (replaced: old the previous object, new the one
//   that took its place).
//
// A result reference is a cell holding a HevKrFeatureInfo (null: no result
// yet). Operations without implementation or host document do nothing and
// answer false, -1 or an empty value. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrPartDocumentImpl.h"

#include <functional>
#include <vector>

class HevKrFeatureInfo;
class HevKrModifiedDatum;
class HevKrTopFactory;
class HevKrTopObject;
class Krx3DPoint;

class HevKrPartDocument : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrPartDocument, HevKrBaseUnknown)

    // Shares the implementation (null allowed).
    explicit HevKrPartDocument(HevKrPartDocumentImpl* impl);
    explicit HevKrPartDocument(const HevKrRefPtr<HevKrPartDocumentImpl>& impl);
    ~HevKrPartDocument() override;
    HevKrPartDocument(const HevKrPartDocument&) = delete;
    HevKrPartDocument& operator=(const HevKrPartDocument&) = delete;

    // A new handle over a new implementation for the host's active document
    // (an implementation without document when the host has none). Every
    // call makes a new handle: two handles share neither the series flag nor
    // the prefix.
    static HevKrRefPtr<HevKrPartDocument> GetCurrent();

    // The implementation reference (null when there is none).
    const HevKrRefPtr<HevKrPartDocumentImpl>& GetImpl() const { return m_impl; }
    void GetImpl(HevKrRefPtr<HevKrPartDocumentImpl>& cell) const { cell = m_impl; }
    // The host document's model name; empty without document.
    HevKrString GetName() const;
    // True when both implementations' document names are equal (two empty
    // names are equal).
    bool IsSameDocument(const HevKrPartDocument* other) const;
    bool IsOtherDocument(const HevKrPartDocument* other) const { return !IsSameDocument(other); }

    // ---- undo records

    // Opens a host undo record unless one this system opened is open and
    // force is false. A forced open while a record is open nests a second
    // record inside the first; both are closed by later EndUndoRecord calls,
    // innermost first.
    void BeginUndoRecord(const HevKrWString& name, bool force);
    // Closes the innermost record this system opened, if any.
    void EndUndoRecord();
    // The host discards all its undo records.
    void ClearUndoRecords();
    // A mark of the undo steps made so far (0 when there are none), and the
    // joining of every step made after a mark into one step: a command whose
    // previews saved results in steps of their own leaves one step.
    unsigned int GetUndoMark() const;
    bool JoinUndoStepsAfter(unsigned int mark);
    // The steps made after a mark as steps of their own, which no command
    // open meanwhile takes into its step (an act in the feature manager, a
    // finished command), and the joining a command makes at its end: its own
    // steps after its mark into one, the steps kept apart left before it.
    bool KeepUndoStepsApartAfter(unsigned int mark);
    bool JoinOwnUndoStepsAfter(unsigned int mark);
    // The name of the step an undo would take back; empty when none.
    HevKrWString GetUndoName() const;
    // Whether the series flag of this handle is set (a type-1 save opened the
    // series' record and no type-0 or type-2 save has closed it yet).
    bool IsUndoGroupOpen() const { return m_undoGroupOpen; }

    // ---- saving results

    // Saves the body as the result the cell refers to (added when the cell is
    // empty or its object is gone, replaced in place otherwise, deleted when
    // the body is null), grouping undo records by the save type and naming
    // the record with undoName. On success the cell refers to the new object
    // (null after a deletion) and the change is published with the save
    // type. A record the save type asks to close is closed after a failed
    // save too.
    bool SaveResult(const HevKrTopObject* body, HevKrRefPtr<HevKrFeatureInfo>& result, int saveType,
                    const HevKrWString& undoName);
    // The same save with explicit undo record handling: begin opens a record
    // named undoName (unless one is open), end closes it afterwards. The
    // series flag is neither read nor changed.
    bool SaveResultInUndoRecord(const HevKrTopObject* body, HevKrRefPtr<HevKrFeatureInfo>& result, int saveType,
                                const HevKrWString& undoName, bool begin, bool end);
    // The save alone: no undo record and no publication; appends the
    // save's record to changes. A failed save leaves the cell and the list
    // unchanged.
    bool SaveResultNoTransaction(const HevKrTopObject* body, HevKrRefPtr<HevKrFeatureInfo>& result,
                                 HevKrModificationList& changes, int saveType);
    // Saves every datum's topology over its result (the datum keeps its own
    // reference; the new references are in changes) in one undo record
    // "Modify Freeforms" grouped by the save type. Every datum is tried even
    // after a failure; the records of the saves that succeeded are published
    // whatever happened to the others, so nobody misses a change that is in
    // the host document. The callback (may be empty) runs once after the
    // saves. An empty list answers true and does nothing, callback included.
    // True when every save succeeded.
    bool ModifyFreeforms(const std::vector<HevKrRefPtr<HevKrModifiedDatum>>& datums, HevKrModificationList& changes,
                         int saveType, const std::function<void()>& callback);

    // ---- other changes to result objects

    // Deletes the result object; begin opens a forced record "Delete" first,
    // end closes the open record after. True when the host deleted it.
    bool DeleteResult(const HevKrFeatureInfo* result, bool begin, bool end);
    // Splits a B-rep result of two or more faces, or a poly curve of two or
    // more segments, into one object per face or segment, named after the
    // object with "/1", "/2", ... (the first piece takes the object's place
    // and the reference then denotes it). Always true.
    bool Disassemble(HevKrFeatureInfo* result, bool begin, bool end);
    // Replaces the geometry of the existing result object with the body's
    // B-rep or, failing that, its curve; the reference then denotes the new
    // object. False when the reference denotes no object, the body converts
    // to neither or the geometry is not valid.
    bool ReplaceResultGeometry(HevKrFeatureInfo* result, const HevKrTopObject* body);
    // Adds a mesh object named from "Mesh": faceList holds groups (a count n,
    // then n vertex numbers from 1); groups of 3 and 4 give faces, others are
    // skipped. False when no valid mesh results.
    bool AddMesh(int faceCount, const std::vector<int>& faceList, const std::vector<Krx3DPoint>& vertices);

    // ---- names, visibility, selection

    // The first of prefix ".1", ".2", ... that no host object carries; empty
    // without document.
    HevKrWString GetUniqueName(const HevKrWString& prefix) const;
    // A new reference to the first host object with that name, or null.
    HevKrRefPtr<HevKrFeatureInfo> FindObjectByName(const HevKrWString& name) const;
    void SetResultName(const HevKrFeatureInfo* result, const HevKrWString& name);
    // Shows or hides the result object and redraws.
    void SetResultVisible(const HevKrFeatureInfo* result, bool visible);
    // Shows and selects the result object; true when the host selected it.
    bool SelectResult(const HevKrFeatureInfo* result, bool unselectOthers);
    void UnselectAll();
    // Replaces the result name prefix; an empty text restores the message
    // prefixes.
    void SetResultNamePrefix(const HevKrWString& prefix) { m_prefix = prefix; }
    const HevKrWString& GetResultNamePrefix() const { return m_prefix; }

    // ---- the host document

    // The document's file path; empty without one.
    HevKrWString GetPathName() const;
    bool IsModified() const;
    void ClearModifiedFlag();
    // The active document's modified flag set.
    static void MarkCurrentModified();
    // The active document's views redrawn.
    static void RedrawCurrent();
    // Lets the factory create its implementation when it has none, offers it
    // to the implementation (which ignores it) and marks the factory bound.
    void BindTopologyFactory(HevKrTopFactory* factory);
    // Answer used by the recovery of a cancelled command: always false for
    // the host-bound document.
    bool QueryForRecovery() const;

private:
    bool m_undoGroupOpen = false;
    HevKrRefPtr<HevKrPartDocumentImpl> m_impl;
    HevKrWString m_prefix;
};
