// The system's display conduit in the host. One class serves two set-ups:
// - the feature display conduit (one per process, made with the flag): channels
//   128, 256 and 16384, enabled from construction to destruction. In any
//   display mode it marks input selections and failed feature updates; in the
//   two custom display modes it takes over the drawing of the document's
//   objects.
// - a display-object conduit (made without the flag; the creator registered
//   with HevKrDisplayRHN::SetCreator makes these): channels 8, 128, 512 and
//   2048; it owns an ordered list of drawables and draws them in a clipped
//   scene pass (512) and an unclipped overlay pass (2048). Disabled until a
//   drawable is added.
//
// Drawable ids never repeat within a conduit: each add takes the next number
// of a counter that starts at 0 and only grows, so the first ids equal the
// list length at each add (as long as nothing was removed) and a search by id
// after a removal never finds another drawable.
//
// The status records read from an object: the feature-status record (object
// kind = creation mode, update state = status, update level = upstream state,
// hidden mark = input hidden, keep mark = alert shown) and the
// selection-status record (selected mark = state, input role = value, the
// components, active mark = whole object).
#pragma once

#include <memory>
#include <vector>

#include "model/document/HevKrDisplayRHN.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"

class CDisplayPipelineAttributes;
class CRhinoObject;
struct HevKrSelectionStatusData;
struct HevKrFeatureStatusData;

// The view switches and alert settings the view controller writes.
struct HevKrDisplayRHNSettings {
    bool curves = false;             // "Curves"
    bool surfaces = false;           // "Surfaces"
    bool meshes = false;             // "Meshes"
    bool meshesEdges = false;        // "MeshesEdges"
    bool meshesVertices = false;     // "MeshesVertices"
    bool meshesShading = false;      // "MeshesShading"
    bool individualColors = true;    // "IndividualColors"
    bool individualMaterials = true; // "IndividualMaterials"
    bool curvesCVs = false;          // "CurvesCVs"
    bool curvesEnds = false;         // "CurvesEnds"
    bool surfacesCVs = false;        // "SurfacesCVs"
    bool showSpans = false;          // "ShowSpans"
    bool surfacesFaceCVs = false;    // "SurfacesFaceCVs"
    bool selectedCVs = false;        // "SelectedCVs"
    bool showUV = false;             // "ShowUV"
    int uvTypes = 1;                 // "UVTypes"
    bool grid = false;               // "Grid"
    bool curvatures = false;         // "Curvatures"
    bool connectChecker = false;     // "ConnectChecker"
    int connectCheckerCont = 1;      // "ConnectCheckerCont"
    bool showReferences = false;     // "ShowReferences"
    bool updateAlert = false;        // "UpdateAlert"
    int alertMode = 0;               // "AlertMode"
    bool features = false;           // "Features"
};

class HevKrDisplayRHNImpl : public HevKrDisplayRHN, public CRhinoDisplayConduit {
public:
    static constexpr unsigned int kFeatureChannels = 128 | 256 | 16384;  // 16768
    static constexpr unsigned int kObjectChannels = 8 | 128 | 512 | 2048;  // 2696

    // The feature display conduit: enabled at once.
    explicit HevKrDisplayRHNImpl(bool featureDisplay);
    // A display-object conduit: disabled until something is added.
    HevKrDisplayRHNImpl();
    // Deletes every drawable, empties the box, disables the conduit.
    ~HevKrDisplayRHNImpl() override;

    // The creator to register (HevKrDisplayRHN::SetCreator): a
    // display-object conduit.
    static std::unique_ptr<HevKrDisplayRHN> Make();

    // ---- the drawable list ----
    // -1 and nothing kept for null; else the drawable's id.
    int AddPrimitive(std::unique_ptr<HevKrDisplayRHN_BaseObject> primitive);
    int AddPrimitive(HevKrDisplayRHN_BaseObject* primitive);
    // Position of the first drawable with the id; -1 when none.
    int IndexOfPrimitive(int id) const;
    bool HasPrimitive(int id) const { return IndexOfPrimitive(id) >= 0; }
    HevKrDisplayRHN_BaseObject* FindPrimitive(int id) const;
    // The new drawable takes the old one's place and id; a null one is
    // ignored. The box is recomputed and the conduit enabled even when the
    // id is not found (the new drawable is then deleted). True when placed.
    bool ReplacePrimitive(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> primitive);
    // The later drawables move up, keeping their ids. True when found.
    bool RemovePrimitive(int id);
    void RemoveAllPrimitives();
    void SetPrimitiveHighlighted(int id, bool on);
    void SetDrawPrimitives(bool on);
    bool GetDrawPrimitives() const { return m_drawPrimitives; }
    void RecomputeBoundingBox();
    const ON_BoundingBox& GetBoundingBox() const { return m_box; }
    // The global colour of an input role: 17 and 18 their own, every other
    // role colour 16.
    static ON_Color RoleColor(int role);
    static void DeferredRedrawActiveDoc();

    // ---- the model's interface ----
    void Clear() override { RemoveAllPrimitives(); }
    void SetDrawingMode(int mode) override { m_drawingMode = mode; }
    bool IsEnabled() const override { return CRhinoDisplayConduit::IsEnabled(); }
    int Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) override { return AddPrimitive(std::move(drawable)); }
    bool Contains(int id) const override { return HasPrimitive(id); }
    bool Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) override;
    bool Remove(int id) override { return RemovePrimitive(id); }
    int GetCount() const override { return static_cast<int>(m_primitives.size()); }
    const HevKrDisplayRHN_BaseObject* GetAt(int position) const override;

    // ---- the view controller's switches ----
    void SetGrid(bool on) override { m_settings.grid = on; }
    void SetFeatures(bool on) override { m_settings.features = on; }
    void SetSurfaces(bool on) override { m_settings.surfaces = on; }
    void SetSurfacesCVs(bool surfaceCVs, bool faceCVs) override {
        m_settings.surfacesCVs = surfaceCVs;
        m_settings.surfacesFaceCVs = faceCVs;
    }
    void SetCurves(bool on) override { m_settings.curves = on; }
    void SetCurvesEnds(bool on) override { m_settings.curvesEnds = on; }
    void SetCurvesCVs(bool on) override { m_settings.curvesCVs = on; }
    void SetMeshes(bool on) override { m_settings.meshes = on; }
    void SetMeshesEdges(bool on) override { m_settings.meshesEdges = on; }
    void SetMeshesVertices(bool on) override { m_settings.meshesVertices = on; }
    void SetMeshesShading(bool on) override { m_settings.meshesShading = on; }
    void SetIndividualColors(bool on) override { m_settings.individualColors = on; }
    void SetIndividualMaterials(bool on) override { m_settings.individualMaterials = on; }
    void SetShowSpans(bool on) override { m_settings.showSpans = on; }
    void SetShowUV(bool on) override { m_settings.showUV = on; }
    void SetUVTypes(int types) override {
        if (types >= 0 && types <= 2) {
            m_settings.uvTypes = types;
        }
    }
    void SetSelectedCVs(bool on) override { m_settings.selectedCVs = on; }
    void SetCurvatures(bool on) override { m_settings.curvatures = on; }
    void SetConnectChecker(bool on) override { m_settings.connectChecker = on; }
    void SetConnectCheckerCont(int continuity) override { m_settings.connectCheckerCont = continuity; }
    void SetHidden(bool on) override { m_hidden = on; }
    void SetShowReferences(bool on) override { m_settings.showReferences = on; }
    void SetGhostMode(int mode) override { m_ghostMode = mode; }
    void SetUpdateAlert(bool show, int mode) override {
        m_settings.updateAlert = show;
        m_settings.alertMode = mode;
    }
    void FitGridToModel() override { SetUpViewGrid(); }
    // The creator of the feature display (HevKrDisplayRHN::SetFeatureDisplayCreator).
    static std::unique_ptr<HevKrDisplayRHN> MakeFeatureDisplay();

    // ---- custom display modes ----
    bool IsCustomDisplayMode(const CRhinoDisplayPipeline& pipeline) const;
    bool IsShadedCustomDisplayMode(const CRhinoDisplayPipeline& pipeline) const;
    // Writes "Grid" into the three grid switches; marks the host's
    // display-mode table modified.
    void ApplyGridSwitch(CDisplayPipelineAttributes& attrs) const;
    // The view's grid sized to the document (ApplyWorkPlaneToActiveView).
    static void SetUpViewGrid();

    // ---- drawing ----
    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool& terminate) override;
    // One pass over the list (or a given array): visible drawables of kinds
    // 1, 2, 3, 5 and 6; depth mode 0 only in the overlay pass, others only
    // in the clipped pass.
    void DrawPrimitives(CRhinoDisplayPipeline& pipeline) const;
    void DrawPrimitives(CRhinoDisplayPipeline& pipeline,
                        const std::vector<std::unique_ptr<HevKrDisplayRHN_BaseObject>>& primitives) const;

    // The object's selection colour; true when the object counts as
    // selected. record receives the selection-status payload (or null),
    // count its component count.
    bool GetSelectionColor(const CRhinoObject& object, const HevKrSelectionStatusData*& record, int& count,
                           ON_Color& color) const;
    // The status colour; white and false when the object has none.
    bool GetStatusColor(const CRhinoObject& object, ON_Color& color) const;
    // The feature waits for an update and its alert is to be shown.
    bool IsWaitingForUpdate(const HevKrFeatureStatusData& status) const;
    // Draws one component of a B-rep object: an edge (or a trim's edge) as a
    // 30-point polyline of width 2 with depth bias 7; a face's trim edges
    // with width 1. Nothing for other kinds and objects.
    void DrawComponent(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object, const ON_COMPONENT_INDEX& ci,
                       const ON_Color& color) const;

    // The object display of the custom modes: restyles the display
    // attributes of a curve or B-rep object (global, status and selection
    // colours, edge and isocurve settings, the material when shaded, the
    // object's wire density) and, with a pipeline, sets its draw flag and
    // draws the construction of an object in focus (control nets and
    // polygons, span lines, direction arrows with order and span labels,
    // curve ends, curvature combs, connection labels). Without a pipeline
    // (the host's analysis mode) only the attributes change; with one the
    // shaded flag is the conduit's. Nothing without object or attributes.
    void DisplayObjectInCustomMode(const CRhinoObject* object, CDisplayPipelineAttributes* attrs,
                                   CRhinoDisplayPipeline* pipeline, bool shaded);
    // State.
    HevKrDisplayRHNSettings m_settings;
    int m_ghostMode = 2;
    bool m_hidden = false;
    bool IsFeatureDisplay() const { return m_featureDisplay; }
    bool IsOverlayPass() const { return m_overlayPass; }
    bool IsInCustomMode() const { return m_customMode; }
    bool IsInShadedCustomMode() const { return m_shadedCustomMode; }

protected:
    // The objects of the custom display modes (channel 16384, not meshes):
    // the custom-mode object display with the channel's attributes.
    virtual void DisplayObjectInCustomMode(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object);

private:
    void DrawMeshInCustomMode(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object);
    void ObjectCulling(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object);

    std::vector<std::unique_ptr<HevKrDisplayRHN_BaseObject>> m_primitives;
    bool m_drawPrimitives = true;
    bool m_overlayPass = false;
    ON_BoundingBox m_box;
    bool m_featureDisplay = false;
    bool m_shadedCustomMode = false;
    bool m_customMode = false;
    int m_nextId = 0;
    int m_drawingMode = 0;
};
