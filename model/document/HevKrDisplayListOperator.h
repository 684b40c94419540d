// The build operator of a display list: it builds nothing and holds the
// list's state in its parameter list (template "ZorDisplayList"), so that the
// plug-in data stream stores and restores a list like a feature's list:
// "VisibleObjects" (references to host objects), "ActiveLayer",
// "VisibleLayers", "ListName", "Visible", "Active" and the six camera
// parameters. An accessor whose parameter is missing or of another class
// quietly does nothing (getters answer false, 0 or empty).
#pragma once

#include "model/document/HevKrViewOperator.h"

class HevKrFeatureInfo;

// A reference to every object of the current part document in the host's
// order: with visibleOnly the visible objects, otherwise hidden and locked
// ones too. Empty without a current document.
std::vector<HevKrRefPtr<HevKrFeatureInfo>> HevKrCollectDocumentObjects(bool visibleOnly);

class HevKrDisplayListOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(HevKrDisplayListOperator, HevKrBuildOperator)

    HevKrDisplayListOperator();
    ~HevKrDisplayListOperator() override;

    // A copy of the "ZorDisplayList" template.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing: 0.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    bool IsVisible() const;
    void SetVisible(bool visible);
    bool IsActive() const;
    void SetActive(bool active);
    HevKrWString GetListName() const;
    void SetListName(const HevKrWString& name);
    // The layer that was current when the state was captured; -1 when it was
    // hidden then, 0 when the parameter is missing.
    int GetActiveLayer() const;
    bool IsLayerVisible(int layerIndex) const;
    // Whether some item of "VisibleObjects" references the object, compared
    // by the host object's runtime serial number (-1 for an unresolved
    // reference, so two unresolved references count as the same object).
    bool ContainsObject(const HevKrFeatureInfo& object) const;
    // Appends an item for the object; with checkFirst nothing when the list
    // contains it already. The input itself refuses an item equal to one it
    // holds.
    void AddVisibleObject(const HevKrFeatureInfo& object, bool checkFirst);
    // Removes the item of the object; false, nothing changed, when the list
    // does not contain it.
    bool RemoveVisibleObject(const HevKrFeatureInfo& object);
    // Adds every visible object of the current document not contained yet.
    void AddAllVisibleObjects();
    // Stores the visible layers, the current layer (-1 when it is hidden) and
    // the visible objects of the current document, replacing what was held.
    void CaptureDocumentState();
    // See HevKrViewCamera::ReadFromList.
    bool GetCamera(HevKrViewCamera& camera) const;
    // Always true.
    bool SetCamera(const HevKrViewCamera& camera);

    // The references of the items, as stored (not their replacements).
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> GetVisibleObjects() const;
    std::vector<int> GetVisibleLayers() const;

    // The template's own parameters after the standard entries.
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

private:
    HevKrFeatureInput* GetVisibleObjectsInput() const;
};
