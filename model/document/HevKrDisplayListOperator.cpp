/*
 * Keeps the state of a display list in a parameter list and reads it back by name. The accessors
 * look up their value on each call and hold no copy, so a parameter list filled from elsewhere
 * takes effect at once. Objects are matched by runtime serial number, both when testing and when
 * removing. CaptureDocumentState takes layers and visible objects from the current document and
 * leaves the name, the two flags and the camera alone.
 */
#include "model/document/HevKrDisplayListOperator.h"

#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrNamedListValues.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <algorithm>

// Gives an empty vector when there is no current document. With visibleOnly false the iterator is
// reset without its visible filter.
std::vector<HevKrRefPtr<HevKrFeatureInfo>> HevKrCollectDocumentObjects(bool visibleOnly) {
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> out;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        return out;
    }
    HevKrPartIterator iterator(document);
    iterator.Reset(visibleOnly, false);
    HevKrFeatureInfo cursor;
    for (bool more = iterator.GetFirst(cursor); more; more = iterator.GetNext(cursor)) {
        // The cursor is reused for each object, so a new info is made from it; storing the cursor
        // itself would leave every entry on the same object.
        out.push_back(HevKrMakeRef<HevKrFeatureInfo>(cursor));
    }
    return out;
}

HevKrDisplayListOperator::HevKrDisplayListOperator() = default;
HevKrDisplayListOperator::~HevKrDisplayListOperator() = default;

// The names given here are the keys the accessors below search for. Changing one means changing it
// in each accessor and would also stop stored lists from matching.
void HevKrDisplayListOperator::AddTemplateParameters(HevKrParFactory& factory,
                                                     const HevKrRefPtr<HevKrParList>& list) {
    factory.AddFeatureInput(list, u"VisibleObjects", 1, false, false, false, true);
    factory.AddIntParameter(list, u"ActiveLayer", 1, 0, 0, true, false, true);
    factory.AddIntArrayParameter(list, u"VisibleLayers", 1);
    factory.AddStringParameter(list, u"ListName", 1, HevKrWString(), false, true);
    factory.AddBoolParameter(list, u"Visible", 1, true, 0, true, false, true);
    factory.AddBoolParameter(list, u"Active", 1, false, 0, true, false, true);
    HevKrViewCamera::AddParameters(factory, list);
}

void HevKrDisplayListOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrCreateOwnedTemplateList(out, GetFeatureType(), HevKrWString(u"HevKrDisplayList"), &AddTemplateParameters);
}

// The operator only holds values, so there is nothing to compute, and it runs without inputs.
int HevKrDisplayListOperator::Execute(int) { return 0; }

bool HevKrDisplayListOperator::HasRequiredInputs() { return true; }

HevKrWString HevKrDisplayListOperator::GetFeatureType() const { return HevKrWString(u"ZorDisplayList"); }

bool HevKrDisplayListOperator::IsVisible() const { return HevKrGetNamedBool(GetParameterList(), u"Visible"); }

void HevKrDisplayListOperator::SetVisible(bool visible) { HevKrSetNamedBool(GetParameterList(), u"Visible", visible); }

bool HevKrDisplayListOperator::IsActive() const { return HevKrGetNamedBool(GetParameterList(), u"Active"); }

void HevKrDisplayListOperator::SetActive(bool active) { HevKrSetNamedBool(GetParameterList(), u"Active", active); }

HevKrWString HevKrDisplayListOperator::GetListName() const {
    return HevKrGetNamedWString(GetParameterList(), u"ListName");
}

void HevKrDisplayListOperator::SetListName(const HevKrWString& name) {
    HevKrSetNamedWString(GetParameterList(), u"ListName", name);
}

// Answers 0 when the value is missing, which differs from the -1 that CaptureDocumentState stores
// when no visible layer is current.
int HevKrDisplayListOperator::GetActiveLayer() const {
    HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(GetParameterList(), u"ActiveLayer");
    return value ? value->GetInt() : 0;
}

// A missing value gives an empty vector, and IsLayerVisible then answers false for every layer.
std::vector<int> HevKrDisplayListOperator::GetVisibleLayers() const {
    HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(GetParameterList(), u"VisibleLayers");
    if (!value) {
        return {};
    }
    const std::vector<std::int32_t>& ints = value->GetInts();
    return std::vector<int>(ints.begin(), ints.end());
}

// A layer counts as visible only if its index is stored: with 0 and 2 in the list, 2 gives true
// and 1 gives false. The vector is copied on each call, so a caller testing many layers can fetch
// GetVisibleLayers once.
bool HevKrDisplayListOperator::IsLayerVisible(int layerIndex) const {
    const std::vector<int> layers = GetVisibleLayers();
    return std::find(layers.begin(), layers.end(), layerIndex) != layers.end();
}

// Returns a borrowed pointer: the local reference is released on return, so the pointer is valid
// only while the parameter list holds the child. Null stands for no parameter list, no such child
// or a child of another type, and callers must test for it.
HevKrFeatureInput* HevKrDisplayListOperator::GetVisibleObjectsInput() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"VisibleObjects"), child);
    if (!child || !HevKrIsA<HevKrFeatureInput>(child.Get())) {
        return nullptr;
    }
    return static_cast<HevKrFeatureInput*>(child.Get());
}

std::vector<HevKrRefPtr<HevKrFeatureInfo>> HevKrDisplayListOperator::GetVisibleObjects() const {
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> out;
    if (const HevKrFeatureInput* input = GetVisibleObjectsInput()) {
        input->GetFeatureInfos(out, false, false);
    }
    return out;
}

// Gathers the stored references anew on each call and compares serial numbers, so two different
// info objects for the same host object match.
bool HevKrDisplayListOperator::ContainsObject(const HevKrFeatureInfo& object) const {
    const int serial = object.GetRuntimeSerialNumber();
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : GetVisibleObjects()) {
        if (info && info->GetRuntimeSerialNumber() == serial) {
            return true;
        }
    }
    return false;
}

// With checkFirst false the object is added even if it is already listed, so the caller must know
// that it is new. Without an input nothing happens.
void HevKrDisplayListOperator::AddVisibleObject(const HevKrFeatureInfo& object, bool checkFirst) {
    HevKrFeatureInput* input = GetVisibleObjectsInput();
    if (input == nullptr || (checkFirst && ContainsObject(object))) {
        return;
    }
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    auto reference = HevKrMakeRef<HevKrFeatureInfo>(object);
    // The item is new and empty, so it must have its reference before the B-rep can be restored
    // from it.
    item->SetFeatureInfo(reference.Get());
    item->RestoreBRep();
    input->AddBRepAccess(item.Get());
}

bool HevKrDisplayListOperator::RemoveVisibleObject(const HevKrFeatureInfo& object) {
    HevKrFeatureInput* input = GetVisibleObjectsInput();
    if (input == nullptr || !ContainsObject(object)) {
        return false;
    }
    // The item is found by the same test as ContainsObject, so that whatever
    // the list claims to contain can be removed, whatever path the item was
    // restored with.
    const int serial = object.GetRuntimeSerialNumber();
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
        const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
        if (info != nullptr && info->GetRuntimeSerialNumber() == serial) {
            // Returns straight after the removal, so the shifted indexes behind it are not used.
            // One call takes out one item: with serials 5, 9, 9, removing 9 takes index 1 and
            // leaves the last.
            return input->RemoveBRepAccessAt(i);
        }
    }
    return false;
}

// Adds to what the list already holds, and the check keeps objects from being listed twice.
void HevKrDisplayListOperator::AddAllVisibleObjects() {
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : HevKrCollectDocumentObjects(true)) {
        AddVisibleObject(*info, true);
    }
}

void HevKrDisplayListOperator::CaptureDocumentState() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    if (HevKrRefPtr<HevKrParValue> layers = HevKrNamedChildValue(list, u"VisibleLayers")) {
        std::vector<std::int32_t> visible;
        // Stays -1 when the current layer is hidden, as hidden layers are skipped before the test.
        // With layers 0 and 2 visible, 1 hidden and 2 current, the result is 0 and 2 with active
        // layer 2; were 1 current, it would be -1.
        int active = -1;
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        HevKrLayerIterator iterator(document.Get());
        for (HevKrRefPtr<HevKrLayer> layer = iterator.First(); layer; layer = iterator.Next()) {
            if (!layer->IsVisible()) {
                continue;
            }
            visible.push_back(layer->GetIndex());
            if (layer->IsCurrent()) {
                active = layer->GetIndex();
            }
        }
        layers->SetInts(visible);
        // Written only when the visible-layers value exists, so that both layer values come from
        // the same pass.
        list->SetInt(HevKrWString(u"ActiveLayer"), active);
    }
    if (HevKrFeatureInput* input = GetVisibleObjectsInput()) {
        // Hands over the visible objects as one set, where AddAllVisibleObjects adds them one by
        // one.
        input->SetFeatureInfos(HevKrCollectDocumentObjects(true));
    }
}

bool HevKrDisplayListOperator::GetCamera(HevKrViewCamera& camera) const {
    return camera.ReadFromList(GetParameterList());
}

// Answers true on each call. The camera goes into the same parameter list as the other values and
// is therefore kept with them.
bool HevKrDisplayListOperator::SetCamera(const HevKrViewCamera& camera) {
    camera.WriteToList(GetParameterList());
    return true;
}
