// The display conduit of a 3D tool container and the containers of drawables
// it holds: every handle representation keeps its drawables in one
// container (registered here or nested in its parent's). The conduit draws
// everything twice per frame (clipped, then unclipped) and answers the pick
// with which a handle's host side finds the handle under the cursor.
#pragma once

#include <memory>
#include <vector>

#include "host/services/HevKrUI3DDrawablesRHN.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"

class HevKrUI3DDisplayRHN;

class HevKrUI3DContRepRHN : public HevKrUI3DBaseObjectRHN {
    friend class HevKrUI3DDisplayRHN;

public:
    HevKrUI3DContRepRHN() : HevKrUI3DBaseObjectRHN(kUI3DKindContainer) {}

    // Appends a non-null drawable; answers the last index (-1 when empty).
    int AddItem(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable);
    // Deletes the item and closes the gap; out of range nothing.
    void RemoveItem(int index);
    // The new drawable takes the place (the old one deleted); out of range
    // the new one is deleted.
    void ReplaceItem(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable);
    void ClearItems() { m_items.clear(); }
    HevKrUI3DBaseObjectRHN* GetItem(int index) const;
    const std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>>& GetItems() const { return m_items; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    HevKrUI3DBaseObjectRHN* GetAt(int index) const { return GetItem(index); }
    int GetId() const { return m_id; }
    // A negative id is ignored.
    void SetId(int id);
    void SetPickable(bool pickable) { m_pickable = pickable; }
    bool IsPickable() const { return m_pickable; }
    // The drawables of a handle's representation: its texts are handles
    // themselves (drawn as such: zh::MarkTextsHandlesSince).
    void SetHandle(bool handle) { m_handle = handle; }
    bool IsHandle() const { return m_handle; }
    // On the item's attribute source: every drawable sharing it follows.
    void SetItemVisible(int index, bool visible);
    // category: -1 all, 0 points, 1 texts, 2 arrows, 3 arcs, 4 lines and
    // work planes. score runs in and out (callers start at 1e30); tolerance
    // in pixels. Texts win over points, points over arrows, arrows over arcs,
    // arcs over lines and planes.
    bool Pick(int category, const Krx3DLine& pickLine, double tolerance, Krx3DPoint& closest, double& score);

private:
    std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>> m_items;
    int m_id = -1;
    bool m_pickable = true;
    bool m_handle = false;
    // The conduit that registered the container (told when its id changes).
    HevKrUI3DDisplayRHN* m_conduit = nullptr;
};

class HevKrUI3DDisplayRHN : public CRhinoDisplayConduit {
public:
    // Channels 32 (lights), 128, 512 (clipped drawing), 1024, 2048
    // (unclipped drawing).
    static constexpr unsigned int kChannelMask = 3744;

    HevKrUI3DDisplayRHN();
    ~HevKrUI3DDisplayRHN() override;

    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool& terminate) override;

    int CreateContainer();
    // Takes the container; the new id (-1 for null). It becomes current.
    int AddContainer(std::unique_ptr<HevKrUI3DContRepRHN> container);
    void RemoveContainer(int id);
    void ClearContainer(int id);
    // 0, or -1 when no container has the id.
    int RemoveContainerItem(int id, int index);
    void SelectContainer(int id);
    int GetCurrentContainerId() const { return m_current; }
    HevKrUI3DContRepRHN* FindContainer(int id) const;
    HevKrUI3DContRepRHN* GetContainer(int id) const { return FindContainer(id); }
    // The id given last (-1 before any or after Clear).
    int GetLastRegisteredId() const { return m_counter; }
    std::vector<int> GetContainerIds() const;

    // Into the current container, or the free objects while none is
    // current; the index answered, or -1 (the drawable deleted) when the
    // current id names no container.
    int AddObject(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable);
    void ReplaceObject(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable);
    HevKrUI3DBaseObjectRHN* GetObject(int index) const;
    const std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>>& GetFreeObjects() const { return m_free; }
    void SetObjectVisible(int index, bool visible);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    // The input of a command the texts drawn here belong to (0: none); the
    // view's label layout keeps the texts of one input together.
    void SetTextGroup(int group) { m_textGroup = group; }
    int GetTextGroup() const { return m_textGroup; }
    void SetAttributes(HevKrUI3DHandleAttrImpl* attributes);
    void SetAxis(const Krx3DAxis& axis);
    const Krx3DAxis& GetAxis() const { return m_axis; }
    // The axis as the drawables' transform (HevKrUI3DBaseObjectRHN::SetAxis).
    const ON_Xform& GetAxisTransform() const { return m_axisXform; }
    bool Pick(int containerId, const Krx3DLine& pickLine, double tolerance, Krx3DPoint& closest, double& score);
    void Clear();
    void RequestRedraw();
    Krx3DPoint ScreenPosition(const Krx3DPoint& position, bool pixelScaled, bool screenAnchored,
                              const Krx3DPoint& offset) const;

private:
    friend class HevKrUI3DContRepRHN;

    // All but the frames' letters; with placeLetters (the frame's last
    // channel) the letters after them, in the room every conduit of the
    // frame gathered in its earlier channel.
    void DrawEverything(CRhinoDisplayPipeline& pipeline, bool placeLetters);

    std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>> m_free;
    std::vector<std::unique_ptr<HevKrUI3DContRepRHN>> m_containers;
    // The id each container was given, in the same order.
    std::vector<int> m_givenIds;
    int m_current = -1;
    int m_counter = -1;
    bool m_visible = true;
    int m_textGroup = 0;
    Krx3DAxis m_axis;
    ON_Xform m_axisXform;
    // Whether the containers' ids still grow along the array, as they are
    // given; a registered container given another id clears it.
    bool m_idsInOrder = true;
};

// Four passes over a list: nested containers, then lines and curves, then
// points and arrows, then texts, rulers, work planes and the compass.
void HevKrUI3DDrawList(CRhinoDisplayPipeline& pipeline,
                       const std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>>& list);
