/*
 * Draws a list of owned drawables and marks or restyles the document's objects from inside the
 * host's display pipeline, which enters through ExecConduit, one channel at a time. The list
 * methods keep three things in step: the drawables, their ids and the box that encloses them. The
 * frame-buffer channel has to come first in a frame, because it classifies the display mode into
 * flags that the object channels read later. Object colours come from two status records, one for
 * selection and one for feature updates, and selection wins over update state when both apply.
 */
#include "analysis/display/HevKrDisplayRHNImpl.h"

#include <cmath>

#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

const HevKrDisplayManagerAttributes& Colors() { return HevKrDisplayManagerAttributes::GetInstance(); }

// Grows box in place by the two corners of other. An invalid other box is skipped, so an empty
// list or a drawable without extent adds nothing.
void Unite(ON_BoundingBox& box, const ON_BoundingBox& other) {
    if (other.IsValid()) {
        box.Set(other.m_min, true);
        box.Set(other.m_max, true);
    }
}

// Writes the colour into the object colour and the fields of its kind.
void WriteObjectColor(CDisplayPipelineAttributes& attrs, const CRhinoObject& object, const ON_Color& color,
                      bool brepMaterial) {
    attrs.m_ObjectColor = color;
    const ON_Geometry* g = object.Geometry();
    // Geometry that is neither a mesh nor a B-rep, such as a curve, gets the object colour alone.
    if (ON_Mesh::Cast(g) != nullptr) {
        attrs.m_WireColor = color;
    } else if (ON_Brep::Cast(g) != nullptr) {
        attrs.m_EdgeColor = color;
        attrs.m_IsoColor = color;
        attrs.m_IsoUColor = color;
        attrs.m_IsoVColor = color;
        // The status marks ask for this so that shaded faces change colour too; the selection mark
        // leaves the face material as it is.
        if (brepMaterial) {
            attrs.m_pMaterial->m_FrontMaterial.m_diffuse = color;
        }
    }
}

// The edge sampled into a polyline of 30 points.
ON_Polyline EdgePolyline(const ON_BrepEdge& edge) {
    ON_Polyline pl;
    const ON_Interval d = edge.Domain();
    // An empty polyline comes back for an edge without a usable domain.
    if (!d.IsIncreasing()) {
        return pl;
    }
    // Dividing by 29.0 makes the last of the 30 points fall on the end of the edge, and keeps the
    // division from truncating to whole numbers. On a domain of 0 to 58, i = 1 gives parameter 2
    // and i = 29 gives 58.
    for (int i = 0; i < 30; ++i) {
        pl.Append(edge.PointAt(d.ParameterAt(i / 29.0)));
    }
    return pl;
}

}  // namespace

// Enabled here because this conduit has work to do without a single drawable, so it can't wait for
// AddPrimitive to switch it on.
HevKrDisplayRHNImpl::HevKrDisplayRHNImpl(bool featureDisplay)
    : CRhinoDisplayConduit(kFeatureChannels), m_featureDisplay(featureDisplay) {
    Enable();
}

// m_featureDisplay keeps its default of false, which makes ExecConduit return before its
// per-object part.
HevKrDisplayRHNImpl::HevKrDisplayRHNImpl() : CRhinoDisplayConduit(kObjectChannels) {}

HevKrDisplayRHNImpl::~HevKrDisplayRHNImpl() {
    m_primitives.clear();
    m_box = ON_BoundingBox();
    // Disabling in the destructor body takes the conduit out of the host's drawing while its
    // members and bases still exist.
    Disable();
}

std::unique_ptr<HevKrDisplayRHN> HevKrDisplayRHNImpl::Make() { return std::make_unique<HevKrDisplayRHNImpl>(); }

std::unique_ptr<HevKrDisplayRHN> HevKrDisplayRHNImpl::MakeFeatureDisplay() {
    return std::make_unique<HevKrDisplayRHNImpl>(true);
}

int HevKrDisplayRHNImpl::AddPrimitive(std::unique_ptr<HevKrDisplayRHN_BaseObject> primitive) {
    if (!primitive) {
        return -1;
    }
    // Ids never repeat within the conduit (see the header).
    const int id = m_nextId++;
    // The id and the box are dealt with before the move below, which leaves primitive null.
    primitive->SetDisplayId(id);
    Unite(m_box, primitive->GetBoundingBox());
    m_primitives.push_back(std::move(primitive));
    Enable();
    return id;
}

// Takes ownership of the raw pointer: the caller must not delete it or hand in an object that
// something else owns.
int HevKrDisplayRHNImpl::AddPrimitive(HevKrDisplayRHN_BaseObject* primitive) {
    return AddPrimitive(std::unique_ptr<HevKrDisplayRHN_BaseObject>(primitive));
}

// Searches by id because ids and positions part after a removal: with ids 0, 1 and 2, removing 1
// leaves id 2 at position 1, and the next add gets id 3 at position 2.
int HevKrDisplayRHNImpl::IndexOfPrimitive(int id) const {
    for (size_t i = 0; i < m_primitives.size(); ++i) {
        if (m_primitives[i] && m_primitives[i]->GetDisplayId() == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer is borrowed: it dangles once the drawable is replaced or removed or the list is
// cleared.
HevKrDisplayRHN_BaseObject* HevKrDisplayRHNImpl::FindPrimitive(int id) const {
    const int i = IndexOfPrimitive(id);
    return i >= 0 ? m_primitives[static_cast<size_t>(i)].get() : nullptr;
}

bool HevKrDisplayRHNImpl::ReplacePrimitive(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> primitive) {
    if (!primitive) {
        return false;
    }
    const int i = IndexOfPrimitive(id);
    bool placed = false;
    if (i >= 0) {
        // Only a drawable that is placed gets the id. Keeping the slot also keeps the drawing
        // order, since the passes run through the list from front to back.
        primitive->SetDisplayId(id);
        m_primitives[static_cast<size_t>(i)] = std::move(primitive);
        placed = true;
    }
    // Rebuilt from nothing because Unite can only grow a box, and the old drawable may have been
    // the one that reached furthest.
    RecomputeBoundingBox();
    Enable();
    return placed;
}

bool HevKrDisplayRHNImpl::Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    return ReplacePrimitive(id, std::move(drawable));
}

// Removing the last drawable this way leaves the conduit enabled with an empty list, whereas
// RemoveAllPrimitives disables it.
bool HevKrDisplayRHNImpl::RemovePrimitive(int id) {
    const int i = IndexOfPrimitive(id);
    if (i < 0) {
        return false;
    }
    m_primitives.erase(m_primitives.begin() + i);
    RecomputeBoundingBox();
    return true;
}

// The id counter is not reset, so ids handed out before the clearing stay unknown afterwards
// instead of matching new drawables.
void HevKrDisplayRHNImpl::RemoveAllPrimitives() {
    m_primitives.clear();
    m_box = ON_BoundingBox();
    Disable();
}

// An unknown id is ignored. Switching a highlight off leaves the conduit's enabled state alone.
void HevKrDisplayRHNImpl::SetPrimitiveHighlighted(int id, bool on) {
    if (HevKrDisplayRHN_BaseObject* p = FindPrimitive(id)) {
        p->SetHighlighted(on);
        if (on) {
            Enable();
        }
    }
}

void HevKrDisplayRHNImpl::SetDrawPrimitives(bool on) {
    // The flag is needed besides Enable and Disable: a later AddPrimitive enables the conduit
    // without looking at it, and then only the flag keeps the drawables from being drawn.
    m_drawPrimitives = on;
    if (on) {
        Enable();
    } else {
        Disable();
    }
}

void HevKrDisplayRHNImpl::RecomputeBoundingBox() {
    m_box = ON_BoundingBox();
    for (const auto& p : m_primitives) {
        if (p) {
            Unite(m_box, p->GetBoundingBox());
        }
    }
}

ON_Color HevKrDisplayRHNImpl::RoleColor(int role) {
    if (role == 17 || role == 18) {
        return Colors().GetColor(role);
    }
    return Colors().GetColor(16);
}

// The leading :: selects the host's global function; without it the name would mean this method,
// which would call itself without end.
void HevKrDisplayRHNImpl::DeferredRedrawActiveDoc() { ::DeferredRedrawActiveDoc(); }

// Takes a list position, not an id; a position out of range gives null.
const HevKrDisplayRHN_BaseObject* HevKrDisplayRHNImpl::GetAt(int position) const {
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    return m_primitives[static_cast<size_t>(position)].get();
}

// Classifies the mode of the pipeline passed in rather than reading the flags of the current
// frame, so the answer doesn't depend on ExecConduit having run.
bool HevKrDisplayRHNImpl::IsCustomDisplayMode(const CRhinoDisplayPipeline& pipeline) const {
    return HevKrDisplayManagerAttributes::ClassifyDisplayMode(pipeline.DisplayModeId()) != 0;
}

bool HevKrDisplayRHNImpl::IsShadedCustomDisplayMode(const CRhinoDisplayPipeline& pipeline) const {
    return HevKrDisplayManagerAttributes::ClassifyDisplayMode(pipeline.DisplayModeId()) == 2;
}

void HevKrDisplayRHNImpl::ApplyGridSwitch(CDisplayPipelineAttributes& attrs) const {
    attrs.m_bShowGrid = m_settings.grid;
    attrs.m_bShowGridAxes = m_settings.grid;
    attrs.m_bShowWorldAxes = m_settings.grid;
    CRhinoDisplayAttrsMgr::SetModified(true);
}

void HevKrDisplayRHNImpl::SetUpViewGrid() { ApplyWorkPlaneToActiveView(); }

void HevKrDisplayRHNImpl::DrawPrimitives(CRhinoDisplayPipeline& pipeline) const {
    DrawPrimitives(pipeline, m_primitives);
}

void HevKrDisplayRHNImpl::DrawPrimitives(
    CRhinoDisplayPipeline& pipeline, const std::vector<std::unique_ptr<HevKrDisplayRHN_BaseObject>>& primitives) const {
    for (const auto& p : primitives) {
        if (!p || !p->IsVisible()) {
            continue;
        }
        // Each drawable belongs to exactly one of the two passes. In the scene pass m_overlayPass
        // is false, so depth mode 0 is skipped and depth mode 1 goes on to be drawn; in the
        // overlay pass it is the other way round.
        const bool overlayOnly = p->GetDepthMode() == 0;
        if (overlayOnly != m_overlayPass) {
            continue;
        }
        switch (p->GetKind()) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
            p->Draw(pipeline);
            break;
        default:
            break;
        }
    }
}

bool HevKrDisplayRHNImpl::GetSelectionColor(const CRhinoObject& object, const HevKrSelectionStatusData*& record,
                                            int& count, ON_Color& color) const {
    // All three outputs are set before the first return, so callers may read them even when the
    // result is false.
    count = 0;
    color = Colors().GetColor(16);
    record = GetObjectSelectionStatusData(&object);
    if (record != nullptr) {
        // A marked record counts as active only when it covers the whole object; otherwise the
        // host's own selection state is asked below.
        bool active = record->state != 0 && record->wholeObject;
        count = static_cast<int>(record->components.size());
        if (!active) {
            // Selected whole (1, or 2 when persistently) makes the record
            // active; only components selected (3) counts them.
            const int state = object.IsSelected(true);
            if (state == 1 || state == 2) {
                active = true;
            } else if (state == 3) {
                ON_SimpleArray<ON_COMPONENT_INDEX> components;
                // Replaces the record's component count with the number of components selected in
                // the host.
                count = object.GetSelectedSubObjects(components);
            }
        }
        // With components only, the role colour is set but the result is left to the last line.
        // The caller can then get false together with a colour that is meant for the components.
        if (active || count > 0) {
            color = RoleColor(record->value);
            if (active) {
                return true;
            }
        }
    }
    // Asked without sub-objects, so an object with only components selected does not count as
    // selected.
    return object.IsSelected() != 0;
}

bool HevKrDisplayRHNImpl::IsWaitingForUpdate(const HevKrFeatureStatusData& status) const {
    // In alert mode 0 only upstream state 1 raises the alert; another mode lets every upstream
    // state through. With status 1 and upstream state 2, mode 0 gives false and mode 1 gives true.
    return m_settings.updateAlert && status.status == 1 && (m_settings.alertMode != 0 || status.upstreamState == 1);
}

bool HevKrDisplayRHNImpl::GetStatusColor(const CRhinoObject& object, ON_Color& color) const {
    color = ON_Color(255, 255, 255);
    const HevKrFeatureStatusData* status = GetObjectFeatureStatusData(&object);
    if (status == nullptr) {
        return false;
    }
    // The order sets the priority: a failed update (2) hides the waiting colours, and those hide
    // the feature colours. A failure is reported whatever the alert and feature switches say.
    if (status->status == 2) {
        color = Colors().GetColor(15);
        return true;
    }
    const bool waiting = IsWaitingForUpdate(*status);
    const bool feature = m_settings.features && status->creationMode == 4;
    if (waiting) {
        // Colour 14 can appear only in an alert mode other than 0, because mode 0 admits upstream
        // state 1 alone.
        color = Colors().GetColor(status->upstreamState <= 1 ? 13 : 14);
        return true;
    }
    if (feature) {
        color = Colors().GetColor(status->status == 3 ? 12 : 11);
        return true;
    }
    return false;
}

void HevKrDisplayRHNImpl::DrawComponent(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object,
                                        const ON_COMPONENT_INDEX& ci, const ON_Color& color) const {
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    if (brep == nullptr) {
        return;
    }
    // Accepts null so that the cases below can pass on a failed lookup without a check of their
    // own.
    auto drawEdge = [&](const ON_BrepEdge* edge, int width) {
        if (edge == nullptr) {
            return;
        }
        const ON_Polyline pl = EdgePolyline(*edge);
        pipeline.SetDepthMode(7);
        pipeline.DrawPolyline(pl, color, width);
    };
    switch (ci.m_type) {
    case ON_COMPONENT_INDEX::brep_edge:
        drawEdge(brep->Edge(ci.m_index), 2);
        break;
    case ON_COMPONENT_INDEX::brep_trim: {
        const ON_BrepTrim* trim = brep->Trim(ci.m_index);
        // A singular trim has edge index -1, for which Edge gives null and nothing is drawn.
        drawEdge(trim != nullptr ? brep->Edge(trim->m_ei) : nullptr, 2);
        break;
    }
    case ON_COMPONENT_INDEX::brep_face: {
        const ON_BrepFace* face = brep->Face(ci.m_index);
        if (face == nullptr) {
            break;
        }
        for (int l = 0; l < face->m_li.Count(); ++l) {
            const ON_BrepLoop* loop = brep->Loop(face->m_li[l]);
            if (loop == nullptr) {
                continue;
            }
            // Goes by trims, so a seam edge, which has two trims in its loop, is drawn twice.
            for (int t = 0; t < loop->m_ti.Count(); ++t) {
                const ON_BrepTrim* trim = brep->Trim(loop->m_ti[t]);
                drawEdge(trim != nullptr ? brep->Edge(trim->m_ei) : nullptr, 1);
            }
        }
        break;
    }
    default:
        break;
    }
}

void HevKrDisplayRHNImpl::DrawMeshInCustomMode(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object) {
    const ON_Mesh* mesh = ON_Mesh::Cast(object.Geometry());
    if (mesh == nullptr || m_pChannelAttrs == nullptr) {
        return;
    }
    // The host's own drawing is switched off and the switches below decide what appears; with
    // edges, vertices and shading all off, the mesh is not seen.
    m_pChannelAttrs->m_bDrawObject = false;
    ON_Color wire = Colors().GetColor(7);
    const HevKrSelectionStatusData* record = nullptr;
    int count = 0;
    ON_Color selection;
    const bool selected = GetSelectionColor(object, record, count, selection);
    // A mesh with only parts highlighted also takes the selection colour as a whole, since single
    // mesh components are not drawn here.
    if (selected || object.IsHighlighted(true) == 2) {
        wire = selection;
    }
    if (m_settings.meshesEdges) {
        pipeline.DrawWireframeMesh(*mesh, wire);
    }
    if (m_settings.meshesVertices) {
        if (m_pDisplayAttrs != nullptr) {
            m_pDisplayAttrs->m_nPointStyle = 2;
        }
        pipeline.DrawMeshVertices(*mesh, wire);
    }
    if (m_settings.meshesShading) {
        CDisplayPipelineMaterial material;
        HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
        const CRhinoDoc* doc = object.Document();
        const ON_3dmObjectAttributes& oa = object.Attributes();
        // The index is checked against the table before use; an object without a valid material of
        // its own gets the general shading.
        if (m_settings.individualMaterials && oa.MaterialSource() == ON::material_from_object && doc != nullptr &&
            oa.m_material_index >= 0 && oa.m_material_index < doc->MaterialTable().MaterialCount()) {
            const ON_Material& m = doc->MaterialTable()[oa.m_material_index];
            colors.SetUpMaterial(material, m.Diffuse(), m.Specular(), m.Shine(), 0.0);
        } else {
            // When neither edges nor vertices are drawn, the shading is the only place left to
            // show a selection, so it takes the wire colour, which may be the selection colour.
            const bool onlyShading = !m_settings.meshesVertices && !m_settings.meshesEdges;
            colors.SetUpMaterial(material, onlyShading ? wire : colors.GetColor(7), ON_Color(15, 15, 15), 7.0, 0.0);
        }
        pipeline.DrawShadedMesh(*mesh, &material);
    }
}

void HevKrDisplayRHNImpl::ObjectCulling(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object) {
    if (m_customMode) {
        pipeline.EnableMaterialCaching(false);
        if (ON_Mesh::Cast(object.Geometry()) != nullptr) {
            // ExecConduit has already checked m_pChannelAttrs for null. Meshes are drawn on the
            // earlier SC_PREDRAWOBJECT channel, so here the host is only kept from drawing them
            // again.
            m_pChannelAttrs->m_bDrawObject = false;
        } else {
            DisplayObjectInCustomMode(pipeline, object);
        }
        return;
    }
    const HevKrSelectionStatusData* record = nullptr;
    int count = 0;
    ON_Color selection;
    const bool selected = GetSelectionColor(object, record, count, selection);
    ON_SimpleArray<ON_COMPONENT_INDEX> highlighted;
    object.GetHighlightedSubObjects(highlighted);
    if (selected || highlighted.Count() > 0) {
        for (int i = 0; i < highlighted.Count(); ++i) {
            // Highlighted components are drawn even when the object itself is not selected, which
            // is why the colour is used without testing selected.
            DrawComponent(pipeline, object, highlighted[i], selection);
        }
        pipeline.SetDepthMode(7);
        if (selected && m_pDisplayAttrs != nullptr) {
            WriteObjectColor(*m_pDisplayAttrs, object, selection, false);
        }
        // Returning here keeps a status colour from overwriting the selection mark.
        return;
    }
    const HevKrFeatureStatusData* status = GetObjectFeatureStatusData(&object);
    if (status == nullptr || m_pDisplayAttrs == nullptr) {
        return;
    }
    if (status->status == 2) {
        WriteObjectColor(*m_pDisplayAttrs, object, Colors().GetColor(15), true);
    } else if (IsWaitingForUpdate(*status)) {
        // A feature whose inputs changed and that waits for its update is
        // marked in every mode, as a failed one is: drawn as current it
        // would pass for an up-to-date result.
        WriteObjectColor(*m_pDisplayAttrs, object, Colors().GetColor(status->upstreamState <= 1 ? 13 : 14), true);
    }
}

bool HevKrDisplayRHNImpl::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    // Runs for both kinds of conduit and before the early return below, so the flags are fresh for
    // every later channel of the frame.
    if (channel == SC_INITFRAMEBUFFER) {
        const int kind = HevKrDisplayManagerAttributes::ClassifyDisplayMode(pipeline.DisplayModeId());
        m_customMode = kind != 0;
        m_shadedCustomMode = kind == 2;
    }
    if (m_drawPrimitives) {
        if (channel == SC_POSTDRAWOBJECTS) {
            pipeline.EnableClippingPlanes(true);
            // The pass flag must be set before DrawPrimitives, which reads it to choose the
            // drawables.
            m_overlayPass = false;
            DrawPrimitives(pipeline);
        } else if (channel == SC_DRAWFOREGROUND) {
            pipeline.EnableClippingPlanes(false);
            m_overlayPass = true;
            DrawPrimitives(pipeline);
        } else if (channel == SC_CALCCLIPPINGPLANES && m_pChannelAttrs != nullptr) {
            // Without this, drawables that reach beyond the document's objects could be cut off by
            // the clipping planes computed for the frame.
            Unite(m_pChannelAttrs->m_BoundingBox, m_box);
        }
    }
    if (!m_featureDisplay || m_pChannelAttrs == nullptr || m_pChannelAttrs->m_pObject == nullptr) {
        return true;
    }
    const CRhinoObject& object = *m_pChannelAttrs->m_pObject;
    if (channel == SC_PREDRAWOBJECT && m_customMode) {
        const HevKrFeatureStatusData* status = GetObjectFeatureStatusData(&object);
        // A hidden input stays visible while its alert is shown or m_hidden is on. This test comes
        // first, so a hidden mesh is not drawn by the branch below either.
        if (status != nullptr && status->inputHidden && !status->alertShown && !m_hidden) {
            m_pChannelAttrs->m_bDrawObject = false;
        } else if (m_settings.meshes && ON_Mesh::Cast(object.Geometry()) != nullptr) {
            DrawMeshInCustomMode(pipeline, object);
        }
    } else if (channel == SC_OBJECTCULLING) {
        ObjectCulling(pipeline, object);
    }
    return true;
}
