/*
 * Wraps a host document and stores feature results in it as host objects. A body goes through
 * ResultObjectOf and GeometryToWrite to become one piece of geometry, which SaveResult then adds
 * under a unique name or puts in place of the previous object with its visibility and feature
 * status kept. Other operations delete, take apart, rename, select or show results, which are
 * reached through HevKrFeatureInfoImpl references that can go stale when an object is replaced.
 * The stack of open undo records, the name hints and the analysis mode id are shared by the whole
 * process, not held per wrapper.
 */
#include "model/document/HevKrPartDocumentImpl.h"

#include "framework/HevKrTrace.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// An undo record this system opened: the document and the host's serial.
struct OpenRecord {
    // The document is kept by runtime serial and not by pointer, so a closed document can be
    // recognised by a failed lookup.
    unsigned int document = 0;
    unsigned int serial = 0;
};

// Process-wide, innermost last.
std::vector<OpenRecord>& OpenRecords() {
    // The stack cannot live in the wrapper, because GetActive makes a new wrapper on each call and
    // a record begun through one may be ended through another.
    static std::vector<OpenRecord> records;
    return records;
}

// Drops the records the host has closed on its own (at the end of a command,
// on idle, by clearing its undo history) or whose document is gone. Serials
// grow across the process, so a record is still open only when its
// document's innermost open record is that one or a later one.
void PruneClosedRecords() {
    std::vector<OpenRecord>& records = OpenRecords();
    while (!records.empty()) {
        const OpenRecord& top = records.back();
        CRhinoDoc* doc = CRhinoDoc::FromRuntimeSerialNumber(top.document);
        // With serials 5 and 8 on the stack and the document now at 5, record 8 is dropped and 5
        // stays. The loop stops at the first record still open and does not look below it.
        if (doc != nullptr && doc->CurrentUndoRecordSerialNumber() >= top.serial) {
            break;
        }
        records.pop_back();
    }
}

// Nil until SetShadedAnalysisModeId is called; ReplaceResult then skips the analysis mode test.
ON_UUID& ShadedAnalysisModeId() {
    static ON_UUID id = ON_nil_uuid;
    return id;
}

ON_wString ToON(const HevKrWString& text) { return ON_wString(text.ToStdWString()); }

HevKrWString FromON(const ON_wString& text) { return HevKrWString(text.Array(), text.Length()); }

// The live object a reference denotes; null when it denotes none.
const CRhinoObject* LiveObject(const HevKrFeatureInfoImpl* reference) {
    // A reference can outlast its object, so the deleted flag is tested as well as the pointer.
    if (reference == nullptr || reference->GetObject() == nullptr || reference->GetObject()->IsDeleted()) {
        return nullptr;
    }
    return reference->GetObject();
}

// A one-face B-rep of the face, trimmed as the face is: the face with its
// loops, edges and vertices. Only when the face belongs to no B-rep is its
// surface taken whole.
std::unique_ptr<ON_Brep> FaceAsBrep(const ON_BrepFace& face) {
    if (face.Brep() != nullptr && face.m_face_index >= 0) {
        const int index = face.m_face_index;
        // SubBrep takes a count and an array of face indices; here the array is the single local
        // index. The B-rep it returns belongs to the caller.
        std::unique_ptr<ON_Brep> piece(face.Brep()->SubBrep(1, &index));
        if (piece) {
            return piece;
        }
    }
    ON_Surface* surface = face.NurbsSurface();
    if (surface == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<ON_Brep>(ON_Brep::Create(surface));
}

// The geometry to write for a body: its host object, with a B-rep face made
// into a B-rep of its own (kept in `holder`).
const ON_Object* GeometryToWrite(const GeometryRef<ON_Object>& object, std::unique_ptr<ON_Brep>& holder) {
    const ON_Object* geometry = object.Get();
    // A face is a surface, not an ON_Brep, so AddResult and ReplaceResult would find no matching
    // kind for it. The returned pointer may lead into the holder, which must therefore live as
    // long as the geometry is used.
    if (const ON_BrepFace* face = ON_BrepFace::Cast(geometry)) {
        holder = FaceAsBrep(*face);
        return holder.get();
    }
    return geometry;
}

// The objects a result body stands for when it stands for more than one:
// its objects, or without objects the joined curve of each of its wires.
// Empty when the body gives one object or none (its object is then the one
// GetONObjectOf answers).
std::vector<GeometryRef<ON_Object>> SeveralResultObjects(const HevKrTopObject* body) {
    std::vector<GeometryRef<ON_Object>> objects;
    // The type is checked before the static_cast; another kind of object, or a body without an
    // implementation, gives the empty list.
    const HevKrTopBody* top = HevKrIsA<HevKrTopBody>(body) ? static_cast<const HevKrTopBody*>(body) : nullptr;
    HevKrTopBody::ImplCell* cell = top != nullptr ? top->GetImplCell() : nullptr;
    const HevKrTopBodyImpl* impl = cell != nullptr ? cell->Get() : nullptr;
    if (impl == nullptr) {
        return objects;
    }
    for (const GeometryRef<ON_Object>& object : impl->GetObjects()) {
        if (object) {
            objects.push_back(object);
        }
    }
    // Tests the body's own list, not the filtered one: a body whose entries are all null does not
    // fall back to its wires.
    if (impl->GetObjects().empty()) {
        for (const HevKrRefPtr<HevKrTopWireImpl>& wire : impl->GetWires()) {
            if (!wire) {
                continue;
            }
            if (GeometryRef<ON_Object> joined = wire->GetONObject()) {
                objects.push_back(std::move(joined));
            }
        }
    }
    // Two entries of which one is null leave one object here, and the list is emptied so that
    // ResultObjectOf takes the single-object path.
    if (objects.size() < 2) {
        objects.clear();
    }
    return objects;
}

// The one host object a result body is stored as. A body of several curves
// (a projection cut by a hole, say) becomes one poly curve holding copies of
// them in order, one segment each, gaps and all; reading it back gives them
// again. Several objects that are not all curves cannot be one host object:
// nothing is made and `refused` is set.
GeometryRef<ON_Object> ResultObjectOf(const HevKrTopObject* body, bool& refused) {
    refused = false;
    const std::vector<GeometryRef<ON_Object>> several = SeveralResultObjects(body);
    if (several.empty()) {
        return GetONObjectOf(body);
    }
    std::unique_ptr<ON_PolyCurve> chain(new ON_PolyCurve(static_cast<int>(several.size())));
    for (const GeometryRef<ON_Object>& object : several) {
        // The cast gives null for anything but a curve, which makes the copy null and so refuses
        // the whole body.
        const ON_Curve* curve = ON_Curve::Cast(object.Get());
        // A proxy (an edge, a trim) is stored as the curve it shows, not as
        // a reference into its B-rep.
        ON_Curve* copy = curve == nullptr ? nullptr
                         : ON_CurveProxy::Cast(curve) != nullptr ? curve->NurbsCurve()
                                                                 : curve->DuplicateCurve();
        // The chain owns a copy once Append accepts it; a copy it turned down still belongs to
        // this function and is deleted here.
        if (copy == nullptr || !chain->Append(copy)) {
            delete copy;
            refused = true;
            return GeometryRef<ON_Object>();
        }
    }
    // An invalid chain is refused just as a mixed body is, so the caller keeps the previous
    // result.
    if (!chain->IsValid()) {
        refused = true;
        return GeometryRef<ON_Object>();
    }
    return GeometryRef<ON_Object>::Owning(chain.release());
}

// Looks at the views of the host's active document. One visible shaded view is enough.
bool AnyVisibleShadedView() {
    CRhinoDoc* active = RhinoApp().ActiveDoc();
    if (active == nullptr) {
        return false;
    }
    ON_SimpleArray<CRhinoView*> views;
    active->GetViewList(views, true, true);
    for (int i = 0; i < views.Count(); ++i) {
        const CRhinoView* view = views[i];
        if (view != nullptr && !view->IsHidden() && view->ActiveViewport().DisplayModeIsShaded()) {
            return true;
        }
    }
    return false;
}

// A new brep (or one put in another's place) is shown at once, shaded where
// a view shades; views made shaded later mesh it themselves.
void ShowAddedBrep(CRhinoObject* added) {
    // Null is accepted, so callers may pass the result of an add or replace before testing it.
    if (added != nullptr && AnyVisibleShadedView()) {
        added->CreateMeshes(ON::render_mesh, added->GetRenderMeshParameters(), false);
    }
}

}  // namespace

HevKrPartDocumentImpl::HevKrPartDocumentImpl(CRhinoDoc* document) : m_document(document) {
    if (document != nullptr) {
        m_serial = document->RuntimeSerialNumber();
        // The model name narrowed character by character.
        const ON_wString& wide = document->ModelName();
        std::string narrow;
        narrow.reserve(static_cast<size_t>(wide.Length()));
        for (int i = 0; i < wide.Length(); ++i) {
            // The cast keeps the low byte of each character: U+0416 becomes 0x16. Different names
            // can thus narrow to the same text, and IsSameDocument compares the serial too.
            narrow.push_back(static_cast<char>(wide[i]));
        }
        m_name = HevKrString(narrow.c_str(), static_cast<int>(narrow.size()));
    }
}

HevKrRefPtr<HevKrPartDocumentImpl> HevKrPartDocumentImpl::GetActive() {
    // With no active document the wrapper is still made, around null; the methods test for that
    // and answer false, zero or empty.
    return HevKrMakeRef<HevKrPartDocumentImpl>(RhinoApp().ActiveDoc());
}

bool HevKrPartDocumentImpl::IsSameDocument(const HevKrPartDocumentImpl* other) const {
    // Compares what the two wrappers noted when they were made, so two separate wrappers of one
    // document can be equal.
    return other != nullptr && m_name == other->m_name && m_serial == other->m_serial;
}

// ---- undo records

void HevKrPartDocumentImpl::BeginUndoRecord(const HevKrWString& name, bool force) {
    if (m_document == nullptr) {
        return;
    }
    // Pruning comes first, since a record the host has already closed would otherwise make an
    // unforced call believe it is nested.
    PruneClosedRecords();
    // An unforced call joins the record that is open, whichever document it belongs to, and pushes
    // nothing. EndUndoRecord closes the innermost record, so an end paired with such a call would
    // close the outer one.
    if (!force && !OpenRecords().empty()) {
        return;
    }
    const std::u16string text = name.ToStdWString();
    const unsigned int serial = m_document->BeginUndoRecordEx(text.c_str());
    // A serial of 0 means the host opened no record, and there is then nothing to end later.
    if (serial != 0) {
        OpenRecords().push_back(OpenRecord{m_document->RuntimeSerialNumber(), serial});
    }
}

void HevKrPartDocumentImpl::EndUndoRecord() {
    if (m_document == nullptr) {
        return;
    }
    PruneClosedRecords();
    std::vector<OpenRecord>& records = OpenRecords();
    if (records.empty()) {
        return;
    }
    // Copied before the pop, which would leave a reference to the entry dangling.
    const OpenRecord top = records.back();
    records.pop_back();
    // The record is ended in the document it was opened in, which need not be the one this wrapper
    // holds.
    if (CRhinoDoc* doc = CRhinoDoc::FromRuntimeSerialNumber(top.document)) {
        doc->EndUndoRecord(top.serial);
    }
}

int HevKrPartDocumentImpl::OpenUndoRecordCount() {
    // Counts the open records of every document, after dropping the closed ones.
    PruneClosedRecords();
    return static_cast<int>(OpenRecords().size());
}

// The serial of the latest undo record. Taken before a series of steps, it is the mark from which
// the functions below join them or keep them apart.
unsigned int HevKrPartDocumentImpl::GetUndoMark() const {
    return m_document != nullptr ? m_document->LastUndoRecordSerialNumber() : 0;
}

HevKrWString HevKrPartDocumentImpl::GetUndoName() const {
    return m_document != nullptr ? FromON(m_document->UndoRecordName()) : HevKrWString();
}

bool HevKrPartDocumentImpl::JoinUndoStepsAfter(unsigned int mark) {
    return m_document != nullptr && m_document->JoinUndoRecordsAfter(mark);
}

bool HevKrPartDocumentImpl::KeepUndoStepsApartAfter(unsigned int mark) {
    return m_document != nullptr && m_document->KeepUndoRecordsApartAfter(mark);
}

bool HevKrPartDocumentImpl::JoinOwnUndoStepsAfter(unsigned int mark) {
    return m_document != nullptr && m_document->JoinOwnUndoRecordsAfter(mark);
}

void HevKrPartDocumentImpl::ClearUndoRecords() {
    if (m_document != nullptr) {
        m_document->ClearUndoRecords(false);
        // Clearing the history can close records still on the stack, so the stack is brought up to
        // date at once.
        PruneClosedRecords();
    }
}

// ---- results

bool HevKrPartDocumentImpl::SaveResult(const HevKrTopObject* body, const HevKrFeatureInfoImpl* previous,
                                       HevKrRefPtr<HevKrFeatureInfoImpl>& output, bool withinSeries,
                                       const HevKrWString& surfacePrefix, const HevKrWString& curvePrefix) {
    // Emptied first, so that on failure, and after a deletion, the caller holds no reference.
    output = nullptr;
    if (m_document == nullptr) {
        return false;
    }
    // A previous object that has been deleted counts as none, and the result is then added as a
    // new object.
    const CRhinoObject* previousObject = LiveObject(previous);
    GeometryRef<ON_Object> converted;
    if (body != nullptr) {
        bool refused = false;
        converted = ResultObjectOf(body, refused);
        if (refused) {
            // Keeping one of the objects would lose the others without a
            // word: the result is not stored, and the previous one stays.
            RhinoApp().Print(u"The result holds objects of several kinds (not all curves); they cannot be stored "
                             u"as one object, and the result is not stored.\n");
            return false;
        }
    }
    // Declared out here because geometry may point into it until the object has been added or
    // replaced.
    std::unique_ptr<ON_Brep> faceBrep;
    const ON_Object* geometry = converted.Get() != nullptr ? GeometryToWrite(converted, faceBrep) : nullptr;
    if (geometry != nullptr) {
        CRhinoObject* made = previousObject != nullptr ? ReplaceResult(previousObject, geometry)
                                                       : AddResult(geometry, surfacePrefix, curvePrefix);
        if (made == nullptr) {
            return false;
        }
        output = HevKrMakeRef<HevKrFeatureInfoImpl>();
        output->SetObject(made);
        // Within a series the redraw is left to the caller, so the views are not refreshed for
        // each result.
        if (!withinSeries) {
            m_document->DeferredRedraw();
        }
        return true;
    }
    // What remains is a result without geometry. With a live previous object that object is
    // deleted, whether the body is null or merely gives no host object. If the body did give an
    // object that could not be turned into writable geometry, the previous one stays and the
    // answer is false.
    if (converted.Get() != nullptr || previousObject == nullptr) {
        // A body whose geometry cannot be written, or nothing to delete.
        return false;
    }
    // Made before the attributes change, and used from then on in place of the pointer, which the
    // change may leave stale.
    const CRhinoObjRef ref(previousObject);
    if (previousObject->IsHidden()) {
        ON_3dmObjectAttributes attributes = previousObject->Attributes();
        attributes.SetVisible(true);
        m_document->ModifyObjectAttributes(ref, attributes, false);
    }
    const bool deleted = m_document->DeleteObject(ref, true, true);
    m_document->Redraw();
    return deleted;
}

CRhinoObject* HevKrPartDocumentImpl::AddResult(const ON_Object* geometry, const HevKrWString& surfacePrefix,
                                               const HevKrWString& curvePrefix) {
    CRhinoObject* added = nullptr;
    HevKrWString prefix;
    // The four kinds tested here match those ReplaceResult accepts; other geometry leaves added
    // null, and SaveResult then answers false. Points and meshes have fixed prefixes, so the first
    // point in a document without such names becomes Point.1.
    if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
        prefix = surfacePrefix;
        added = m_document->AddBrepObject(*brep, nullptr, nullptr, 0);
        ShowAddedBrep(added);
    } else if (const ON_Curve* curve = ON_Curve::Cast(geometry)) {
        prefix = curvePrefix;
        added = m_document->AddCurveObject(*curve, nullptr, nullptr, 0);
    } else if (const ON_Point* point = ON_Point::Cast(geometry)) {
        prefix = HevKrWString(u"Point");
        added = m_document->AddPointObject(point->point, nullptr, nullptr, 0);
    } else if (const ON_Mesh* mesh = ON_Mesh::Cast(geometry)) {
        prefix = HevKrWString(u"Mesh");
        added = m_document->AddMeshObject(*mesh, nullptr, nullptr, 0);
    }
    if (added != nullptr) {
        // The name is searched for after the add, and only when there is an object to carry it, so
        // a failed add uses up no number.
        NameObject(added, GetUniqueName(prefix), true);
    }
    return added;
}

CRhinoObject* HevKrPartDocumentImpl::ReplaceResult(const CRhinoObject* previous, const ON_Object* geometry) {
    const ON_Brep* brep = ON_Brep::Cast(geometry);
    const ON_Curve* curve = ON_Curve::Cast(geometry);
    const ON_Point* point = ON_Point::Cast(geometry);
    const ON_Mesh* mesh = ON_Mesh::Cast(geometry);
    // Refused before anything is touched; past this point a hidden object is shown for a while,
    // and every path has to reach the end to hide it again.
    if (brep == nullptr && curve == nullptr && point == nullptr && mesh == nullptr) {
        return nullptr;
    }
    ON_3dmObjectAttributes attributes = previous->Attributes();
    std::unique_ptr<HevKrFeatureStatusData> status;
    if (const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(previous)) {
        // A copy, because the pointer leads into a record on the previous object, which is about
        // to be replaced.
        status = std::make_unique<HevKrFeatureStatusData>(*data);
    }
    const bool wasHidden = !attributes.IsVisible();
    // A hidden object is made visible for the replacement only. The saved attributes stay as they
    // were and serve to hide it again below.
    if (wasHidden) {
        ON_3dmObjectAttributes shown = attributes;
        shown.SetVisible(true);
        m_document->ModifyObjectAttributes(CRhinoObjRef(previous), shown, false);
    }
    // Taken after the visibility change, so that it refers to the object as it now stands.
    const CRhinoObjRef ref(previous);
    CRhinoObject* made = nullptr;
    if (brep != nullptr) {
        // The mesh settings and the analysis mode are read here because they belong to the
        // previous object and are wanted on the new one.
        const ON_MeshParameters meshParameters = previous->GetRenderMeshParameters();
        const ON_UUID& analysisMode = ShadedAnalysisModeId();
        const bool inAnalysisMode = analysisMode != ON_nil_uuid && previous->InAnalysisMode(analysisMode);
        made = m_document->ReplaceObject(ref, *brep);
        if (made != nullptr) {
            made->SetRenderMeshParameters(meshParameters);
            // An object hidden as a feature's input counts as hidden even when its attributes say
            // visible, which saves meshing something that is not to be seen.
            const bool hidden = wasHidden || !attributes.IsVisible() || (status && status->inputHidden);
            if (hidden) {
                // Meshes are made when the object is shown again.
            } else if (inAnalysisMode) {
                made->CreateMeshes(ON::analysis_mesh, m_document->Properties().AnalysisMeshSettings(), false);
            } else if (AnyVisibleShadedView()) {
                made->CreateMeshes(ON::render_mesh, meshParameters, false);
            }
        }
    } else if (curve != nullptr) {
        made = m_document->ReplaceObject(ref, *curve);
    } else if (point != nullptr) {
        made = m_document->ReplaceObject(ref, point->point);
    } else {
        made = m_document->ReplaceObject(ref, *mesh);
    }
    if (made != nullptr && status) {
        // Costs nothing if the new object already carries an equal status, as the setter then
        // leaves the record alone.
        SetObjectFeatureStatusData(made, *status);
    }
    if (wasHidden) {
        attributes.SetVisible(false);
        // Falls back to the previous object when the replacement failed, so that a failure does
        // not leave a hidden object showing.
        m_document->ModifyObjectAttributes(CRhinoObjRef(made != nullptr ? made : previous), attributes, false);
    }
    return made;
}

void HevKrPartDocumentImpl::NameObject(const CRhinoObject* object, const HevKrWString& name, bool quiet) {
    // Starts from the object's present attributes, because the modification writes the whole set;
    // a fresh set would reset its layer, colour and the rest.
    ON_3dmObjectAttributes attributes = object->Attributes();
    attributes.SetName(ToON(name), true);
    m_document->ModifyObjectAttributes(CRhinoObjRef(object), attributes, quiet);
}

bool HevKrPartDocumentImpl::DeleteResult(HevKrFeatureInfoImpl* result, bool begin, bool end) {
    if (m_document == nullptr || LiveObject(result) == nullptr) {
        return false;
    }
    // Showing the object changes its attributes, and the reference may hold another pointer
    // afterwards. That is why the live object is fetched again below and not kept from the first
    // test.
    result->SetVisible(true);
    const CRhinoObject* object = LiveObject(result);
    if (object == nullptr) {
        return false;
    }
    // The two switches let several deletions share one undo step: begin on the first call, end on
    // the last, neither in between. The begin is forced, so it opens a record even inside another
    // one.
    if (begin) {
        BeginUndoRecord(HevKrWString(u"Delete"), true);
    }
    const bool deleted = m_document->DeleteObject(CRhinoObjRef(object), true, false);
    if (end) {
        EndUndoRecord();
    }
    m_document->Redraw();
    return deleted;
}

bool HevKrPartDocumentImpl::Disassemble(HevKrFeatureInfoImpl* result, bool begin, bool end) {
    const CRhinoObject* object = LiveObject(result);
    if (m_document == nullptr || object == nullptr) {
        // True here means there was nothing to do. The answer does not tell whether the object was
        // taken apart.
        return true;
    }
    CRhinoLayerTable& layers = m_document->LayerTable();
    const int objectLayer = object->Attributes().m_layer_index;
    const int savedLayer = layers.CurrentLayerIndex();
    // The new pieces are added without attributes and so land on the current layer; making the
    // object's layer current keeps them beside the original.
    const bool switched = objectLayer != savedLayer && SetCurrentLayer(objectLayer);

    // Read before the object is replaced and renamed, as every piece takes its name from it.
    const HevKrFeatureInfoName display = result->GetDisplayName();
    HevKrWString baseName = display.text;
    if (display.hasComponentNumber) {
        baseName += u"/";
        baseName += HevKrWString(display.componentNumber);
    }
    // Piece numbers start at 1. For the name Trim.2 with component number 3 the base is Trim.2/3,
    // and the piece at index 0 is called Trim.2/3/1.
    auto pieceName = [&baseName](int i) {
        HevKrWString name = baseName;
        name += u"/";
        name += HevKrWString(i + 1);
        return name;
    };

    const ON_Geometry* geometry = object->Geometry();
    std::unique_ptr<ON_Brep> extrusionBrep;
    const ON_Brep* brep = ON_Brep::Cast(geometry);
    if (brep == nullptr) {
        // An extrusion is taken apart through its B-rep form, which is made for this call and held
        // by the unique_ptr.
        if (const ON_Extrusion* extrusion = ON_Extrusion::Cast(geometry)) {
            extrusionBrep.reset(extrusion->BrepForm());
            brep = extrusionBrep.get();
        }
    }
    const ON_PolyCurve* polyCurve = ON_PolyCurve::Cast(geometry);
    // The id outlives changes to the object, whereas the pointer may not, so the object is looked
    // up by id again before it is replaced.
    ON_UUID objectId = object->ModelObjectId();
    const unsigned int documentSerial = m_document->RuntimeSerialNumber();

    // A B-rep of one face, like a poly curve of one segment further down, is already a single
    // piece and is left alone.
    if (brep != nullptr && brep->FaceCount() >= 2) {
        result->SetVisible(true);
        if (begin) {
            BeginUndoRecord(HevKrWString(u"Disassemble"), true);
        }
        // The pieces are made before the object is replaced: the geometry
        // belongs to the object.
        const ON_Brep source(*brep);
        for (int i = 0; i < source.FaceCount(); ++i) {
            std::unique_ptr<ON_Brep> piece(source.SubBrep(1, &i));
            // A face that yields no piece is passed over, and the others keep the numbers of their
            // own faces.
            if (!piece) {
                continue;
            }
            if (piece->FaceCount() > 0) {
                // Clears the reversed flag, so that the piece's face is oriented as its surface
                // is.
                piece->m_F[0].m_bRev = false;
            }
            CRhinoObject* made = nullptr;
            // The first piece takes the place of the original object and the rest are added as new
            // ones.
            if (i == 0) {
                const CRhinoObject* current = CRhinoObject::FromId(documentSerial, objectId);
                if (current != nullptr) {
                    made = m_document->ReplaceObject(CRhinoObjRef(current), *piece);
                }
                if (made != nullptr) {
                    // The unset component index makes the result refer to the whole new object and
                    // not to a component of the old one.
                    result->SetObject(made, &ON_COMPONENT_INDEX::UnsetComponentIndex);
                }
            } else {
                made = m_document->AddBrepObject(*piece, nullptr, nullptr, 0);
            }
            ShowAddedBrep(made);
            if (made != nullptr) {
                NameObject(made, pieceName(i), true);
            }
        }
        if (end) {
            EndUndoRecord();
        }
        m_document->Redraw();
    } else if (polyCurve != nullptr && polyCurve->SegmentCount() >= 2) {
        result->SetVisible(true);
        if (begin) {
            BeginUndoRecord(HevKrWString(u"Disassemble"), true);
        }
        // Every segment is copied before the loop that replaces the object, since the poly curve
        // and its segments belong to that object. A missing segment keeps a null place, so index
        // and piece number still agree.
        std::vector<std::unique_ptr<ON_Curve>> segments;
        for (int i = 0; i < polyCurve->SegmentCount(); ++i) {
            const ON_Curve* segment = polyCurve->SegmentCurve(i);
            segments.emplace_back(segment != nullptr ? segment->DuplicateCurve() : nullptr);
        }
        for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
            if (!segments[i]) {
                continue;
            }
            CRhinoObject* made = nullptr;
            if (i == 0) {
                const CRhinoObject* current = CRhinoObject::FromId(documentSerial, objectId);
                if (current != nullptr) {
                    made = m_document->ReplaceObject(CRhinoObjRef(current), *segments[i]);
                }
                if (made != nullptr) {
                    // The result follows the first segment, as it follows the first face in the
                    // branch above.
                    result->SetObject(made, &ON_COMPONENT_INDEX::UnsetComponentIndex);
                }
            } else {
                made = m_document->AddCurveObject(*segments[i], nullptr, nullptr, 0);
            }
            if (made != nullptr) {
                NameObject(made, pieceName(i), true);
            }
        }
        if (end) {
            EndUndoRecord();
        }
    }

    // Undone only if the switch above really took place, and only while the saved index still
    // names a layer.
    if (switched && savedLayer >= 0 && savedLayer < layers.LayerCount()) {
        layers.SetCurrentLayerIndex(savedLayer, true);
    }
    return true;
}

bool HevKrPartDocumentImpl::ReplaceResultGeometry(HevKrFeatureInfoImpl* result, const HevKrTopObject* body) {
    const CRhinoObject* object = LiveObject(result);
    if (m_document == nullptr || object == nullptr || body == nullptr) {
        return false;
    }
    // Both references are declared at this level because geometry points into one of them until
    // the replacement is done. A B-rep is preferred, and the curve is asked for only without one.
    GeometryRef<ON_Brep> brep = GetONBrepOf(body);
    GeometryRef<ON_Curve> curve;
    const ON_Geometry* geometry = brep.Get();
    if (geometry == nullptr) {
        curve = GetONCurveOf(body);
        geometry = curve.Get();
    }
    if (geometry == nullptr) {
        return false;
    }
    ON_TextLog log;
    // Checked before the document is touched, so an invalid body leaves the old object in place
    // and the reason goes to the trace.
    if (!geometry->IsValid(&log)) {
        TraceText(HevKrString("Replace aborted, object not valid: ") + HevKrString(log.Text().c_str()), true);
        return false;
    }
    CRhinoObject* made = brep.Get() != nullptr ? m_document->ReplaceObject(CRhinoObjRef(object), *brep.Get())
                                               : m_document->ReplaceObject(CRhinoObjRef(object), *curve.Get());
    if (made == nullptr) {
        TraceText(HevKrString("Replace Failed "), true);
        return false;
    }
    if (brep.Get() != nullptr) {
        ShowAddedBrep(made);
    }
    // The replacement is a new object, and without this the result would go on denoting the one it
    // replaced. No redraw is asked for here.
    result->SetObject(made);
    return true;
}

bool HevKrPartDocumentImpl::AddBrepResult(HevKrFeatureInfoImpl* result, const HevKrTopObject* body) {
    if (m_document == nullptr || body == nullptr) {
        return false;
    }
    GeometryRef<ON_Brep> brep = GetONBrepOf(body);
    if (brep.Get() == nullptr) {
        return false;
    }
    CRhinoObject* added = m_document->AddBrepObject(*brep.Get(), nullptr, nullptr, 0);
    if (added == nullptr) {
        return false;
    }
    ShowAddedBrep(added);
    // The result is optional; without one the object is added and no reference to it is kept.
    // Unlike AddResult, this gives the object no name.
    if (result != nullptr) {
        result->SetObject(added);
    }
    return true;
}

bool HevKrPartDocumentImpl::AddMesh(int faceCount, const std::vector<int>& faceList,
                                    const std::vector<Krx3DPoint>& vertices) {
    if (m_document == nullptr) {
        return false;
    }
    // The count only reserves room, and a value out of range reserves none. The limit of 268435456
    // keeps the tripled count within an int.
    const int capacity = faceCount > 0 && faceCount < (1 << 28) ? faceCount : 0;
    ON_Mesh mesh(capacity, 3 * capacity, true, false);
    const int vertexCount = static_cast<int>(vertices.size());
    for (int i = 0; i < vertexCount; ++i) {
        mesh.SetVertex(i, ON_3dPoint(vertices[i].GetX(), vertices[i].GetY(), vertices[i].GetZ()));
    }
    // Groups: a count n, then n vertex numbers from 1. A group that runs past
    // the list (or a negative count) ends the reading; a group whose numbers
    // do not all name a vertex is skipped, so the mesh never refers to a
    // vertex it lacks.
    const size_t size = faceList.size();
    size_t at = 0;
    while (at < size) {
        const int n = faceList[at];
        // The entries left include the count itself, so a group needs n + 1 of them. With 4 left,
        // a count of 3 fits exactly and a count of 4 ends the reading. This also guarantees that
        // the reads below stay inside the list.
        if (n < 0 || static_cast<size_t>(n) >= size - at) {
            break;
        }
        // Only triangles and quads are made; groups of another size are stepped over.
        if (n == 3 || n == 4) {
            int corner[4] = {0, 0, 0, 0};
            bool inside = true;
            for (int k = 0; k < n; ++k) {
                const int number = faceList[at + 1 + static_cast<size_t>(k)];
                inside = inside && number >= 1 && number <= vertexCount;
                corner[k] = number - 1;
            }
            if (inside) {
                if (n == 3) {
                    // The present face count is the index just past the last face, so the new face
                    // is appended and skipped groups leave no gaps.
                    mesh.SetTriangle(mesh.FaceCount(), corner[0], corner[1], corner[2]);
                } else {
                    mesh.SetQuad(mesh.FaceCount(), corner[0], corner[1], corner[2], corner[3]);
                }
            }
        }
        // Moves past the count and its numbers. In 3,1,2,3,4,1,2,3,4 the triangle is read at 0 and
        // the quad at 4, and the reading ends at 9.
        at += static_cast<size_t>(n) + 1;
    }
    // A valid mesh is merely rid of unused parts, while an invalid one gets a repair. The test
    // after it decides whether anything is added, so a mesh past repair leaves the document
    // unchanged.
    if (mesh.IsValid()) {
        mesh.Compact();
    } else {
        mesh.Cleanup(true, true, true);
    }
    if (!mesh.IsValid()) {
        return false;
    }
    mesh.ComputeVertexNormals();
    CRhinoObject* added = m_document->AddMeshObject(mesh, nullptr, nullptr, 0);
    if (added == nullptr) {
        return false;
    }
    NameObject(added, GetUniqueName(HevKrWString(u"Mesh")), true);
    return true;
}

HevKrPartDocumentImpl::RollbackMark HevKrPartDocumentImpl::MarkRollback() const {
    RollbackMark mark;
    if (m_document == nullptr) {
        return mark;
    }
    // The host's mark is copied field by field into the class's own type, its actions being called
    // changes here. RollBack copies the same four fields back, so a field added to one must be
    // added to the other.
    const zh::UndoRollbackMark host = zh::MarkUndoRollback(*m_document);
    mark.record = host.record;
    mark.changes = host.actions;
    mark.redoClears = host.redo_clears;
    mark.modified = host.modified;
    return mark;
}

bool HevKrPartDocumentImpl::RollBack(const RollbackMark& mark) {
    if (m_document == nullptr) {
        return false;
    }
    zh::UndoRollbackMark host;
    host.record = mark.record;
    host.actions = mark.changes;
    host.redo_clears = mark.redoClears;
    host.modified = mark.modified;
    // The mark has to come from MarkRollback on this same document, as its values describe that
    // document's undo state.
    return zh::RollBackUndoRecord(*m_document, host);
}

// ---- names, selection, visibility

HevKrWString HevKrPartDocumentImpl::GetUniqueName(const HevKrWString& prefix) const {
    if (m_document == nullptr) {
        return HevKrWString();
    }
    // The document counts the names of its objects, so each candidate costs
    // one look-up. Per document and prefix the first number not yet found
    // free is kept: every number below it was taken when it was found, and
    // stays taken until a name leaves the document (the document counts
    // those), so a series of new names does not test the taken ones again.
    struct Hint {
        unsigned long releases = 0;
        int next = 1;
    };
    static std::map<std::pair<unsigned int, std::u16string>, Hint> hints;
    const std::u16string base = prefix.ToStdWString();
    // A first use creates the entry with next at 1. The document serial in the key keeps equal
    // prefixes in two documents apart.
    Hint& hint = hints[{m_document->RuntimeSerialNumber(), base}];
    const unsigned long releases = zh::ObjectNameReleaseCount(*m_document);
    // Any difference means names have been released since, so a lower number may be free again and
    // the search restarts at 1.
    if (hint.releases != releases) {
        hint = Hint();
        hint.releases = releases;
    }
    // The counter is a reference, so its progress is kept in the hint. With Mesh.1 and Mesh.2
    // taken it stops at 3 and answers Mesh.3. The number is not stepped past, because the name is
    // not in use until the caller sets it: asking twice without naming an object gives the same
    // answer.
    for (int& k = hint.next;; ++k) {
        std::u16string candidate = base;
        candidate += u'.';
        const std::string digits = std::to_string(k);
        candidate.append(digits.begin(), digits.end());
        if (zh::ObjectNameUseCount(*m_document, ON_wString(candidate)) == 0) {
            return HevKrWString(candidate.c_str(), static_cast<int>(candidate.size()));
        }
    }
}

HevKrRefPtr<HevKrFeatureInfoImpl> HevKrPartDocumentImpl::FindObjectByName(const HevKrWString& name) const {
    if (m_document == nullptr) {
        return nullptr;
    }
    const std::u16string wanted = name.ToStdWString();
    // Walks objects that are not deleted, reference objects included, and takes the first with
    // exactly this name; the cost grows with the document.
    CRhinoObjectIterator it(*m_document, CRhinoObjectIterator::undeleted_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->Attributes().Name().Str() == wanted) {
            HevKrRefPtr<HevKrFeatureInfoImpl> found = HevKrMakeRef<HevKrFeatureInfoImpl>();
            found->SetObject(object);
            found->Refresh();
            return found;
        }
    }
    return nullptr;
}

bool HevKrPartDocumentImpl::SelectResult(HevKrFeatureInfoImpl* result, bool unselectOthers) {
    if (m_document == nullptr || LiveObject(result) == nullptr) {
        return false;
    }
    // Done before the object is selected, since it would otherwise clear the new selection too.
    if (unselectOthers) {
        m_document->UnselectAll(false);
    }
    // A hidden result is shown first. As in DeleteResult, the object is then fetched anew.
    result->SetVisible(true);
    const CRhinoObject* object = LiveObject(result);
    if (object == nullptr) {
        return false;
    }
    const int selected = object->Select(true, true, true, false);
    m_document->Redraw();
    return selected > 0;
}

void HevKrPartDocumentImpl::SetResultName(const HevKrFeatureInfoImpl* result, const HevKrWString& name) {
    const CRhinoObject* object = LiveObject(result);
    if (m_document == nullptr || object == nullptr) {
        return;
    }
    // The name is taken as given, without a test for uniqueness; GetUniqueName is there for
    // callers that need one.
    NameObject(object, name, false);
}

void HevKrPartDocumentImpl::SetResultVisible(const HevKrFeatureInfoImpl* result, bool visible) {
    const CRhinoObject* object = LiveObject(result);
    if (m_document == nullptr || object == nullptr) {
        return;
    }
    ON_3dmObjectAttributes attributes = object->Attributes();
    // Only the visible flag changes in the copied attributes. The reference passed in is const and
    // is not updated here.
    attributes.SetVisible(visible);
    m_document->ModifyObjectAttributes(CRhinoObjRef(object), attributes, false);
    m_document->Redraw();
}

void HevKrPartDocumentImpl::UnselectAll() {
    if (m_document != nullptr) {
        m_document->UnselectAll(false);
    }
}

// ---- the document

bool HevKrPartDocumentImpl::SetCurrentLayer(int layerIndex) {
    if (m_document == nullptr) {
        return false;
    }
    CRhinoLayerTable& layers = m_document->LayerTable();
    // The index may come from an object's attributes, so it is checked against the table before
    // use. Disassemble relies on the answer to know whether it has a layer to restore.
    if (layerIndex < 0 || layerIndex >= layers.LayerCount()) {
        return false;
    }
    return layers.SetCurrentLayerIndex(layerIndex, true);
}

HevKrWString HevKrPartDocumentImpl::GetPathName() const {
    if (m_document == nullptr) {
        return HevKrWString();
    }
    return FromON(m_document->GetPathName());
}

bool HevKrPartDocumentImpl::IsModified() const { return m_document != nullptr && m_document->IsModified(); }

void HevKrPartDocumentImpl::SetModified(bool modified) {
    // The flag is written only when it differs, so repeated calls with the same value do nothing
    // in the host.
    if (m_document != nullptr && m_document->IsModified() != modified) {
        m_document->SetModifiedFlag(modified);
    }
}

void HevKrPartDocumentImpl::Redraw() {
    if (m_document != nullptr) {
        m_document->Redraw();
    }
}

// Applies to all documents of the process. Setting the nil id turns the analysis mesh branch of
// ReplaceResult off.
void HevKrPartDocumentImpl::SetShadedAnalysisModeId(const ON_UUID& id) { ShadedAnalysisModeId() = id; }

const ON_UUID& HevKrPartDocumentImpl::GetShadedAnalysisModeId() { return ShadedAnalysisModeId(); }
