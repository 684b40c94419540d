// The parameter that holds a feature's references to geometry in the host
// document: an ordered list of items (HevKrBRepAccess), each referencing one
// host object and optionally a component of it, with the topology path the
// reference resolves to. Items are shared: assigning one input from another
// shares the items rather than duplicating them.
//
// Besides the items the input keeps two reference lists that tell build
// operators which host objects to hide (the highlight list) and which to show
// again (the unhighlight list), a few flags, and the edge-chain settings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/HevKrEditCounter.h"
#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "model/parameters/HevKrBRepAccess.h"

class HevKrTopBody;
class HevKrTopCell;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopObject;
class HevKrTopVertex;
class Krx3DBox;
class Krx3DPoint;
class Krx3DVector;
class KrxMatPlane;

class HevKrFeatureInput : public HevKrParBase {
    HEVKR_DECLARE_CLASS(HevKrFeatureInput, HevKrParBase)

    using ItemList = std::vector<HevKrRefPtr<HevKrBRepAccess>>;
    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;
    using ItemPosition = ItemList::const_iterator;
    using TopObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;
    using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;

    // The factory passes kind 25 and ids; derived selection inputs pass their
    // own kind.
    HevKrFeatureInput(const HevKrWString& name, int kind, int persistMode, bool highlighted, bool withIds);
    // From the source's name alone, every field at its initial value, then
    // AssignInput. The unresolved count is not taken over.
    HevKrFeatureInput(const HevKrFeatureInput& other);
    HevKrFeatureInput& operator=(const HevKrFeatureInput&) = delete;
    ~HevKrFeatureInput() override;

    // ---- slots of the parameter base ----
    void Invalidate() override;
    void PublishModify() override;
    void PublishAttributeChanges() override;
    void PublishDynamicAttributeChanges() override;
    void PublishSyncModified() override;
    bool IsModified() const override;
    bool HasAttributeChanges() const override;
    bool HasDynamicAttributeChanges() const override;
    void CopyValueFrom(const HevKrParBase* other, bool force) override;
    void ClearModified() override;
    void ClearAttributeChanges() override;
    void ClearChanged() override;
    bool IsChanged() const override;
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    void AssignFrom(const HevKrParBase* other) override;

    // ---- new slots ----
    // False for an empty item or one equal to an item already present.
    virtual bool AddBRepAccess(HevKrBRepAccess* item);
    // The item becomes the only one.
    virtual bool SetBRepAccess(HevKrBRepAccess* item);
    // Removes the first item equal to the given one; false, with nothing
    // changed, when there is none.
    virtual bool RemoveBRepAccess(HevKrBRepAccess* item);
    virtual void PublishPendingModify();
    virtual void RemoveAllBRepAccesses();
    virtual HevKrFeatureInput& AssignInput(const HevKrFeatureInput* other);
    // Called with an item that is being removed; nothing here.
    virtual void OnBRepAccessRemoved(HevKrBRepAccess* item);

    // ---- item list ----
    int GetBRepAccessCount() const { return static_cast<int>(m_items.size()); }
    // Null for an index outside the list.
    HevKrRefPtr<HevKrBRepAccess> GetBRepAccess(int index) const;
    ItemPosition GetBRepAccessBegin() const { return m_items.begin(); }
    ItemPosition GetBRepAccessEnd() const { return m_items.end(); }
    const ItemList& GetItems() const { return m_items; }
    bool RemoveBRepAccessAt(int index);
    // One item per distinct object, in the order the objects are first
    // named, each with the path of its whole body.
    void SetFeatureInfos(const InfoList& infos);
    void SetSingleFeatureInfo(HevKrFeatureInfo* info);
    // Fills the input from the host's selection; returns the number of
    // references taken.
    int AssignFeatureInfos(bool expand, int filter);
    void CopyItemsFrom(const HevKrFeatureInput* other);
    bool HasReplacementInfo(int index) const;

    // ---- matching and comparison ----
    bool HasSameReferences(const HevKrFeatureInput* other) const;
    int RetainMatching(const HevKrFeatureInput* other);
    int RemoveMatching(const HevKrFeatureInput* other);
    bool RemoveByTopObject(const HevKrTopObject* object);
    bool ContainsAll(const HevKrFeatureInput* other) const;
    bool IsReferenced(const HevKrFeatureInfo* info) const;
    bool ReferencesTrim() const;
    // index < 0: any item; otherwise that item (false outside the list).
    bool IsReferenceReadOnly(int index) const;

    // ---- references of the items ----
    void GetFeatureInfos(InfoList& out, bool expandSubFeatures, bool preferReplacement) const;
    InfoList GetFeatureInfos(bool expandSubFeatures, bool preferReplacement) const;
    void GetItemFeatureInfos(HevKrBRepAccess* item, InfoList& out) const;
    bool GetPickPoint(Krx3DPoint& point, int index, bool* control = nullptr, bool* shift = nullptr) const;
    void SetItemPickPoint(const Krx3DPoint& point, int index);
    int ProjectPickPoint(Krx3DPoint& point, int index, bool& control, Krx3DVector& curveTangent,
                         Krx3DVector& surfaceData) const;
    int EvaluateItemAtCoordinates(Krx3DPoint& point, int index, Krx3DVector& vector) const;
    int GetCPlaneIndex(KrxMatPlane& plane) const;
    KrxMatPlane GetCPlane() const;

    // Walked by the feature tree's relations: a change of the items is then
    // counted as an edit (HevKrEditCounter).
    void SetWatched() const { m_watched = true; }

    // ---- restoring ----
    void RestoreBReps();

    // ---- highlighting ----
    void SetHighlighted(bool on, bool force = false);
    // Adds the items' references that are not listed yet (rebuilding twice
    // does not grow the list).
    void RebuildHighlightInfos();
    void RefreshHighlightInfos(bool force);
    void UpdateHighlightInfos();
    void MergeUnhighlightInfos(const InfoList& previous);
    void SetHighlightInfos(const InfoList& list);
    void SetUnhighlightInfos(const InfoList& list);
    void AddHighlightInfos(const InfoList& list);
    void SetExternalHighlight(bool on);
    void ClearUnhighlightInfos();
    void ClearHighlightChanged() { m_highlightChanged = false; }
    // Both lists copied out, the highlight list first.
    void GetHighlightInfos(InfoList& highlight, InfoList& unhighlight) const;
    // The same lists read in place.
    const InfoList& GetHighlightList() const { return HighlightInfos(); }
    const InfoList& GetUnhighlightList() const { return UnhighlightInfos(); }
    void ClearItemHighlights();
    bool IsHighlighted() const { return m_highlighted; }
    bool IsHighlightChanged() const { return m_highlightChanged; }
    bool IsExternalHighlight() const { return m_externalHighlight; }

    // ---- hidden inputs ----
    // An input whose objects the command hides while it runs; the flag is
    // ignored while the input is highlighted.
    void SetHiddenFlag(bool hidden);
    bool GetHiddenFlag() const { return m_hiddenFlag; }
    // For an input with the hide flag: each reference not recorded yet joins
    // the objects the dialog made visible again; then the input is marked
    // modified and its parent told. Nothing without the flag.
    void SetRevealedObjects(const InfoList& references);
    const InfoList& GetRevealedObjects() const { return m_lists ? m_lists->revealed : s_noInfos; }

    // ---- flags and settings ----
    bool IsAssembleMultiple() const { return m_assembleMultiple; }
    void SetAssembleMultiple(bool on);
    bool IsAssignedBySystem() const { return m_assignedBySystem; }
    void SetAssignedBySystem(bool on);
    bool IsFilledFromResult() const { return m_filledFromResult; }
    void SetFilledFromResult(bool on);
    // A mode outside 0 to 3 or a tolerance that is negative, NaN or infinite
    // is refused: false, nothing changed.
    bool SetChainSettings(int mode, double tolerance, double angleTolerance);
    int GetChainSettings(double& tolerance, double& angleTolerance) const;
    bool GetCreationOption() const { return m_creationOption; }
    void SetCreationOption(bool on) { m_creationOption = on; }
    bool IsCollectedByFeature() const { return m_collectedByFeature; }
    void SetCollectedByFeature(bool on) { m_collectedByFeature = on; }
    int GetUnresolvedCount() const { return m_unresolvedCount; }
    void SetUnresolvedCount(int count) { m_unresolvedCount = count; }
    // Whether the unresolved count above (invalid B-reps met while resolving
    // the references) is checked before an update builds.
    bool IsInvalidBrepCheck() const { return m_invalidBrepCheck; }
    void SetInvalidBrepCheck(bool on) { m_invalidBrepCheck = on; }
    // Reference modes 1 and 2 ask the build to check that every reference
    // still resolves.
    int GetReferenceMode() const { return m_referenceMode; }
    void SetReferenceMode(int mode) { m_referenceMode = mode; }

    // ---- topology of the items ----
    // Appends the topology objects of the items of the dimension kind (-1
    // any): an item whose path addresses something gives the path's body
    // (useBody) or the addressed entity as a body; otherwise its reference's
    // object, or the objects of its sub-features. References are refreshed
    // and must pass the filters (visible, state flag allowed, no plane).
    void CollectTopObjects(int kind, TopObjectList& out, bool useBody, bool requireVisible, bool allowStateFlag,
                           bool excludePlanes) const;
    // Any kind, the addressed entities, default filters.
    void GetTopObjects(TopObjectList& out) const;
    // With two or more items and "assemble multiple" set: all items' objects
    // assembled into one wire (the index is not used); otherwise the object
    // of the item at the index (restored once when it resolves to nothing),
    // grown into an edge chain when a chain mode is set. Empty when there is
    // nothing.
    HevKrRefPtr<HevKrTopObject> GetTopObject(int index) const;
    // The object of the item's base reference; empty for a missing item.
    HevKrRefPtr<HevKrTopObject> GetItemTopObject(int index) const;
    // Unites the boxes of what the items' paths resolve to into the box
    // (which is not reset first).
    void GetBoundingBox(Krx3DBox& box) const;
    void GetBoundingBoxOfKind(int kind, Krx3DBox& box, bool requireVisible, bool excludePlanes) const;
    // Per item with a path, in item order: the addressed entity when it is of
    // that kind, else the entities of that kind the path's body offers.
    void GetEdges(EdgeList& out) const;
    void GetFaces(std::vector<HevKrRefPtr<HevKrTopFace>>& out) const;
    void GetVertices(std::vector<HevKrRefPtr<HevKrTopVertex>>& out) const;
    // Per item with a path: faces (kind 2 or -1), then edges (1 or -1), then
    // vertices (0 or -1).
    void GetCells(std::vector<HevKrRefPtr<HevKrTopCell>>& out, int kind) const;
    int GetEdgeCount() const;
    int GetFaceCount() const;
    int GetVertexCount() const;
    bool HasFlaggedEdge() const;
    // Inserts (shared) the other input's items whose cells overlap none of
    // this input's cells, at the index (appended for a negative index or one
    // past the list); returns the number inserted. An item's cells are those
    // of the objects the item itself yields: an item yielding no object is
    // not inserted.
    int InsertNonOverlapping(const HevKrFeatureInput* other, int index, int kind);
    // 0 for an index outside the list; otherwise the item there is removed
    // and the other's non-overlapping items go in its place: n - 1 for n
    // inserted, -1 when none was.
    int ReplaceWithInput(const HevKrFeatureInput* other, int index, int kind);
    // Restores the items, then removes those with a base reference whose
    // path addresses no face, edge or vertex; returns the number removed.
    int RestoreAndRemoveUnresolved();
    // Grows the object into a chain of boundary edges (mode 1 connected, 2
    // also tangent within the angle tolerance, 3 the boundary edge of a
    // surface nearest the pick point). True when a chain object was made.
    bool ExtendEdgeChain(int mode, double tolerance, double angleTolerance, const HevKrTopObject* object,
                         const Krx3DPoint& pickPoint, HevKrRefPtr<HevKrTopObject>& chain) const;

protected:
    // The candidate nearest to the point (the first of equal ones); -1 when
    // none answers a distance.
    static int FindNearestEdge(const EdgeList& candidates, const Krx3DPoint& point);
    // The chain grown from the seed over the candidates: the candidate that
    // is the seed itself first (when there is one), then those joining end
    // to end from both ends of the seed. Members leave the candidate list;
    // each enters the chain as a body holding a copy of the edge.
    static void GrowBoundaryChain(int mode, double tolerance, double angleTolerance, const HevKrTopEdge& seed,
                                  EdgeList& candidates, TopObjectList& chain);

private:
    void NoteItemsEdit() const {
        if (m_watched) {
            HevKrEditCounter::Bump();
        }
    }
    // Modified flag, changed, and the parent told.
    void NotifyChange();
    // The parent told of a change of this input.
    void TellParent();
    // Modified flag (not changed) and the parent told.
    void MarkModifiedAndTell();
    // Position of the first item equal to the given one, -1 when none.
    int FindEqual(const HevKrBRepAccess* item) const;
    void ItemHighlightList(InfoList& out) const;

    // Ordered so that the flags fill the base's tail and a document's many
    // inputs carry no padding.
    bool m_assembleMultiple = false;
    bool m_highlighted = false;
    bool m_highlightChanged = false;
    bool m_externalHighlight = false;
    bool m_changed = true;
    bool m_creationOption = false;
    bool m_assignedBySystem = false;
    bool m_filledFromResult = false;
    bool m_collectedByFeature = false;
    // Two flags share a byte, so that the flags and the three numbers fill
    // the base's tail up to the items.
    bool m_invalidBrepCheck : 1;
    bool m_hiddenFlag : 1;
    // Walked by the feature tree's relations: an edit of the items is then
    // one they must hear of. A bit beside the others keeps an input in its
    // heap size class.
    mutable bool m_watched : 1;
    std::int32_t m_unresolvedCount = 0;
    std::int32_t m_referenceMode = 0;
    std::int32_t m_chainMode = 0;
    ItemList m_items;
    // The objects shown highlighted, those to unhighlight and those revealed
    // while hidden, and the chain tolerances when they are not the defaults:
    // an input has them only while it is highlighted or hidden, or grows
    // chains by tolerances of its own, so the many inputs of a document carry
    // one pointer, not three lists and two numbers.
    static constexpr double kDefaultChainTolerance = 0.01;
    static constexpr double kDefaultChainAngleTolerance = 0.017453292519943295;
    struct Lists {
        InfoList highlight;
        InfoList unhighlight;
        InfoList revealed;
        double chainTolerance = kDefaultChainTolerance;
        double chainAngleTolerance = kDefaultChainAngleTolerance;
    };
    static const InfoList s_noInfos;
    const InfoList& HighlightInfos() const { return m_lists ? m_lists->highlight : s_noInfos; }
    const InfoList& UnhighlightInfos() const { return m_lists ? m_lists->unhighlight : s_noInfos; }
    double ChainTolerance() const { return m_lists ? m_lists->chainTolerance : kDefaultChainTolerance; }
    double ChainAngleTolerance() const {
        return m_lists ? m_lists->chainAngleTolerance : kDefaultChainAngleTolerance;
    }
    // Sets both tolerances, making the record only for values other than
    // the defaults.
    void SetChainTolerances(double tolerance, double angleTolerance);
    Lists& EditLists();
    void ClearHighlightLists();
    std::unique_ptr<Lists> m_lists;
};

// The feature input of the name in the list; null without a list or when
// the name is no feature input.
inline HevKrFeatureInput* HevKrFindFeatureInput(const HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}
