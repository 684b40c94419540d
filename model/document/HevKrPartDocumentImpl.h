// The host side of a part document: the host document it works on and that
// document's model name. Made for the active document of the host
// application, or for a given document (the document of a referenced
// object). It carries out every host operation of the part document: undo
// records, turning a saved result into a host object (added, or replacing
// the previous result object in place), deleting, splitting, naming, showing
// and selecting result objects, building meshes and finding objects by name.
//
// Undo records this system opens are kept process-wide as a stack (the
// document and the host's serial of each): an unforced open does nothing
// while any is open; a forced open nests a new record; a close ends the
// innermost. So no record opened here is ever left without its close.
//
// Without a host document every operation answers false, -1 or an empty
// value and calls nothing on the host. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include "platform/host/base/opennurbs_uuid.h"

#include <cstddef>
#include <vector>

class CRhinoDoc;
class CRhinoObject;
class HevKrFeatureInfoImpl;
class HevKrTopFactoryImpl;
class HevKrTopObject;
class Krx3DPoint;
class ON_Object;

class HevKrPartDocumentImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrPartDocumentImpl, HevKrBaseUnknown)

    // Over the document (null allowed: no document).
    explicit HevKrPartDocumentImpl(CRhinoDoc* document);
    // A new implementation over the host application's active document
    // (without document when the host has none).
    static HevKrRefPtr<HevKrPartDocumentImpl> GetActive();

    CRhinoDoc* GetDocument() const { return m_document; }
    const HevKrString& GetName() const { return m_name; }
    // Document names equal (two empty names are equal), and the same open
    // document: a file opened again after its document closed has the old
    // name but is another document, which must not inherit what was kept
    // for the closed one.
    bool IsSameDocument(const HevKrPartDocumentImpl* other) const;

    // ---- undo records

    // Opens a host record unless one is open and force is false (a forced
    // open nests a new record).
    void BeginUndoRecord(const HevKrWString& name, bool force);
    // Closes the innermost record this system opened; nothing when none is.
    void EndUndoRecord();
    // How many records this system holds open (process-wide).
    static int OpenUndoRecordCount();
    void ClearUndoRecords();
    unsigned int GetUndoMark() const;
    HevKrWString GetUndoName() const;
    bool JoinUndoStepsAfter(unsigned int mark);
    bool KeepUndoStepsApartAfter(unsigned int mark);
    bool JoinOwnUndoStepsAfter(unsigned int mark);

    // A point in the changes of the innermost open host record; rolling back
    // to it takes back every change made since (added objects go), leaving
    // nothing of them to undo or redo and the modified flag as it was. False
    // when no record was open at the mark or it is no longer the innermost.
    struct RollbackMark {
        unsigned int record = 0;
        std::size_t changes = 0;
        unsigned long redoClears = 0;
        bool modified = false;
    };
    RollbackMark MarkRollback() const;
    bool RollBack(const RollbackMark& mark);

    // ---- results

    // The body as a host object: replaces the object of previous when it
    // denotes a live object, adds a new one otherwise; a null body deletes
    // the object of previous (false when there is none). On success output
    // refers to the new object (null after a deletion). Within a series the
    // redraw after an add or replace is left to the end of the series.
    bool SaveResult(const HevKrTopObject* body, const HevKrFeatureInfoImpl* previous,
                    HevKrRefPtr<HevKrFeatureInfoImpl>& output, bool withinSeries, const HevKrWString& surfacePrefix,
                    const HevKrWString& curvePrefix);
    // Shows the object and deletes it; begin forces a record "Delete" open
    // first, end closes the innermost record after. The host's answer.
    bool DeleteResult(HevKrFeatureInfoImpl* result, bool begin, bool end);
    // Splits the object into one object per face (B-rep of two or more
    // faces) or per segment (poly curve of two or more segments); always true.
    bool Disassemble(HevKrFeatureInfoImpl* result, bool begin, bool end);
    // Replaces the object's geometry by the body's B-rep, else its curve.
    bool ReplaceResultGeometry(HevKrFeatureInfoImpl* result, const HevKrTopObject* body);
    // Adds the body's B-rep without name; the reference (null allowed) then
    // denotes the new object.
    bool AddBrepResult(HevKrFeatureInfoImpl* result, const HevKrTopObject* body);
    // A mesh from face groups (count n, then n vertex numbers from 1); only
    // groups of 3 or 4 whose numbers all name a vertex become faces.
    bool AddMesh(int faceCount, const std::vector<int>& faceList, const std::vector<Krx3DPoint>& vertices);

    // ---- names, selection, visibility

    // The first of prefix ".1", ".2", ... that names no object; empty without
    // document.
    HevKrWString GetUniqueName(const HevKrWString& prefix) const;
    // A new reference to the first object (hidden, locked and reference
    // objects included) with exactly that name; null when none.
    HevKrRefPtr<HevKrFeatureInfoImpl> FindObjectByName(const HevKrWString& name) const;
    bool SelectResult(HevKrFeatureInfoImpl* result, bool unselectOthers);
    void SetResultName(const HevKrFeatureInfoImpl* result, const HevKrWString& name);
    void SetResultVisible(const HevKrFeatureInfoImpl* result, bool visible);
    void UnselectAll();

    // ---- the document

    // Only for an index of a live layer of the table.
    bool SetCurrentLayer(int layerIndex);
    HevKrWString GetPathName() const;
    bool IsModified() const;
    // Sets the modified flag only when it differs.
    void SetModified(bool modified);
    void Redraw();
    bool QueryForRecovery() const { return false; }
    // The host-bound document keeps nothing of the factory's implementation.
    void SetTopologyFactoryImpl(HevKrTopFactoryImpl*) {}

    // ---- the shaded analysis mode

    // The identifier of the analysis mode the user interface registers; a
    // replaced B-rep result that showed it gets its analysis meshes at once.
    // Nil until set.
    static void SetShadedAnalysisModeId(const ON_UUID& id);
    static const ON_UUID& GetShadedAnalysisModeId();

private:
    CRhinoObject* AddResult(const ON_Object* geometry, const HevKrWString& surfacePrefix,
                            const HevKrWString& curvePrefix);
    CRhinoObject* ReplaceResult(const CRhinoObject* previous, const ON_Object* geometry);
    void NameObject(const CRhinoObject* object, const HevKrWString& name, bool quiet);

    HevKrString m_name;
    CRhinoDoc* m_document = nullptr;
    // The document's run-time serial number (0 without one): a new document
    // may live where a closed one did.
    unsigned int m_serial = 0;
};
