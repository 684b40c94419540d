// How the adapter's parameter arrays become the objects of the adapter
// topology operator: the supports with their continuities, one adapter
// element per fillet end, the settings, and the trim parameters refreshed
// from the trim positions when a stored adapter is updated.
#include "features/surface/RynAdapterOperator.h"

#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/segments/HevKrTopAdapterElement210.h"

namespace {

// Accepts a null element, so callers can pass on what GetElement delivered without testing it. A
// missing entry and one of another class both give null. The input belongs to the element, so the
// pointer must not outlive it.
HevKrFeatureInput* ElementInput(const HevKrParList* element, const char16_t* name) {
    if (element == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    element->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}

// The one topology object the input of the element denotes, as stored (no
// refresh); empty when it does not resolve.
HevKrRefPtr<HevKrTopObject> ResolveElementInput(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrTopObject> object;
    const HevKrFeatureInput* input = ElementInput(element, name);
    // An input without any reference counts as unresolved. Of several references only the first is
    // used.
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return object;
    }
    // The item keeps the topology it last read: an object deleted since
    // then no longer resolves.
    const HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(0);
    const HevKrFeatureInfo* info = item ? item->GetEffectiveInfo() : nullptr;
    // Asked before the topology is fetched, because the fetched object alone would not show that
    // its source was deleted.
    if (info != nullptr && info->IsDeleted()) {
        return object;
    }
    object = input->GetTopObject(0);
    // Dropping an invalid object here lets the callers test for an empty reference only.
    if (object && !object->IsValid()) {
        object.Reset();
    }
    return object;
}

// The first referenced object of the input, or none.
HevKrRefPtr<HevKrTopObject> FirstReferencedObject(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrTopObject> object;
    const HevKrFeatureInput* input = ElementInput(element, name);
    if (input != nullptr && input->GetBRepAccessCount() > 0) {
        // Takes the object as it is, without the deletion and validity tests of
        // ResolveElementInput. It serves the reference face, whose absence does not count as a
        // missing input.
        object = input->GetTopObject(0);
    }
    return object;
}

// The named geometric value of the element (null when it has none).
HevKrRefPtr<HevKrParValue> ElementValue(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    if (element == nullptr) {
        return value;
    }
    HevKrRefPtr<HevKrParBase> child;
    element->FindChild(HevKrWString(name), child);
    if (child && HevKrIsA<HevKrParValue>(child.Get())) {
        // Hands out a counted reference rather than a bare pointer, so the value stays alive while
        // the caller reads it.
        value = HevKrRefPtr<HevKrParValue>(static_cast<HevKrParValue*>(child.Get()));
    }
    return value;
}

}  // namespace

bool RynAdapterOperator::CollectElements(ObjectList& supports, std::vector<int>& continuities, int& supportFlag,
                                         ElementList& elements, int& elementFlag) {
    // Emptied first, so nothing from the caller mixes with the new content, even on the early
    // return.
    supports.clear();
    continuities.clear();
    elements.clear();
    const HevKrParArray* supportArray = FindArray(u"SupportDataArray");
    const HevKrParArray* filletArray = FindArray(u"FilletDataArray");
    const int supportCount = supportArray != nullptr ? supportArray->GetCount() : 0;
    const int filletCount = filletArray != nullptr ? filletArray->GetCount() : 0;
    // With both arrays empty nothing is missing, hence true. The two flags are left as the caller
    // set them.
    if (supportCount == 0 && filletCount == 0) {
        return true;
    }
    int missing = 0;
    for (int i = 0; i < supportCount; ++i) {
        HevKrRefPtr<HevKrParList> element;
        supportArray->GetElement(i, element);
        // If GetElement delivers nothing, the null passes through the helpers and no surface comes
        // back. That is why the element can be used without a test of its own after the surface
        // check.
        HevKrRefPtr<HevKrTopObject> surface = ResolveElementInput(element.Get(), u"AdapterSupportSurface");
        if (!surface) {
            ++missing;
            continue;
        }
        supports.push_back(surface);
        // Pushed only together with its surface, so both lists keep the same length and order. A
        // skipped support closes the gap: positions here are not those of the array.
        continuities.push_back(element->GetInt(HevKrWString(u"AdapterSuppContinuity")));
    }
    // Set once the arrays have entries, even if no support resolved.
    supportFlag = 1;
    elementFlag = 1;
    for (int i = 0; i < filletCount; ++i) {
        HevKrRefPtr<HevKrParList> entry;
        filletArray->GetElement(i, entry);
        const HevKrParList* e = entry.Get();
        HevKrRefPtr<HevKrTopObject> surface = ResolveElementInput(e, u"AdapterFilletSurface");
        if (!surface) {
            ++missing;
            continue;
        }
        HevKrRefPtr<HevKrTopAdapterElement> adapter;
        // The element has to match the configuration, as the topology operator does. If none can
        // be made, the fillet counts as missing although its surface is there.
        CreateTopAdapterElement(adapter, GetConfig().Get());
        if (!adapter) {
            ++missing;
            continue;
        }
        auto getBool = [&](const char16_t* name) { return e->GetBool(HevKrWString(name)); };
        auto getInt = [&](const char16_t* name) { return e->GetInt(HevKrWString(name)); };
        auto getDouble = [&](const char16_t* name) { return e->GetDouble(HevKrWString(name)); };
        // Hands over the place in the parameter array, not the place in the element list. If
        // fillets 0 and 2 resolve and 1 does not, the list has two elements that carry 0 and 2.
        adapter->SetFilletFace(surface, i);
        // The stored flag becomes a sign, 1 or -1, not 1 or 0 like the other flags.
        // RefreshTrimParameters has to use the same mapping.
        adapter->SetOrientation(getBool(u"AdapterOrientation") ? 1 : -1);
        adapter->SetTrimParameters(getDouble(u"AdapterTrimParameter"), getDouble(u"AdapterTrimParameter2"),
                                   getBool(u"AdapterSnapPosition") ? 1 : 0, getBool(u"AdapterSnapPosition2") ? 1 : 0);
        adapter->SetContinuity(getInt(u"AdapterFilletContinuity"));
        adapter->SetTensions(getDouble(u"AdapterTension1"), getDouble(u"AdapterTension2"));
        adapter->SetDirections(getBool(u"AdapterDirection") ? 1 : 0, getBool(u"AdapterDirection2") ? 1 : 0);
        adapter->SetSwitchUV(getBool(u"AdapterSwitchUV"));
        adapter->SetReferenceFace(FirstReferencedObject(e, u"AdapterReferenceFace"));
        // The cutting plane: 1 only the first mode active, 2 only the second,
        // 4 both (with blend tangents); mode 3 asks for the plane's flag.
        const int m1 = getInt(u"AdapterUsePlaneMode");
        const int m2 = getInt(u"AdapterUsePlane2Mode");
        // Zero and negative modes both count as inactive.
        if (m1 <= 0 && m2 <= 0) {
            adapter->SetCuttingPlane(0, 0, KrxMatPlane());
        } else {
            int planeCode = 2;
            bool flag = m2 == 3;
            // The first mode takes precedence for the flag. Modes 0 and 3 give code 2 with the
            // flag set, 3 and 0 give code 1 with it set, and 1 and 3 give code 4 without it, since
            // the second mode is then not asked.
            if (m1 > 0) {
                planeCode = m2 > 0 ? 4 : 1;
                flag = m1 == 3;
            }
            HevKrRefPtr<HevKrParValue> frame = ElementValue(e, u"AdapterCuttingPlane");
            KrxMatPlane plane;
            // Without a stored frame the default-constructed plane is passed on, still with the
            // plane code found above.
            if (frame) {
                HevKrParValueAccess access(frame);
                plane = access.GetPlane();
            }
            adapter->SetCuttingPlane(planeCode, flag ? 1 : 0, plane);
            if (planeCode == 4) {
                // The X and Y axes serve as directions for a tangent that the element does not
                // store; the two are replaced independently of each other.
                Krx3DVector tangent1(1.0, 0.0, 0.0);
                Krx3DVector tangent2(0.0, 1.0, 0.0);
                HevKrRefPtr<HevKrParValue> first = ElementValue(e, u"AdapterBlendTangent1");
                HevKrRefPtr<HevKrParValue> second = ElementValue(e, u"AdapterBlendTangent2");
                if (first) {
                    HevKrParValueAccess(first).GetFirstVector(tangent1);
                }
                if (second) {
                    HevKrParValueAccess(second).GetFirstVector(tangent2);
                }
                adapter->SetCornerDirections(Krx3DDirection(tangent1), Krx3DDirection(tangent2));
            }
        }
        elements.push_back(adapter);
    }
    // Tells only whether something was missing. The lists hold what did resolve, and
    // SetupTopOperator hands that over in either case.
    return missing == 0;
}

bool RynAdapterOperator::SetupTopOperator(bool apply, int supportMode) {
    HevKrTopAdapterOperator* top = m_topOperator.Get();
    const HevKrParList* list = GetParameterList();
    if (top == nullptr || !apply || list == nullptr) {
        return true;
    }
    ObjectList supports;
    std::vector<int> continuities;
    ElementList elements;
    // These zeros matter: when both arrays are empty CollectElements does not touch them, and
    // SetSupports gets 0.
    int supportFlag = 0;
    int elementFlag = 0;
    const bool complete = CollectElements(supports, continuities, supportFlag, elements, elementFlag);
    // Handed over even if empty, unlike the elements, so the supports of an earlier build do not
    // stay in use unnoticed.
    top->SetSupports(supports, continuities, supportFlag, supportMode);
    // Without an element the topology operator keeps the ones it had.
    if (!elements.empty()) {
        top->SetElements(elements, elementFlag);
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    top->SetParameters(getInt(u"ApproxOrder"), getInt(u"OrderDefMode"), getDouble(u"ApproxTolerance"),
                       getDouble(u"SmoothingFactor"), getDouble(u"SegmentTolerance"),
                       getDouble(u"NewNormalTolerance"), getDouble(u"InitialAngleTolerance"),
                       list->GetBool(HevKrWString(u"ParamterCorrection")) ? 1 : 0);
    // CreateTopOperator has set them before, but a reused operator would otherwise keep the
    // tolerances of an earlier state of the list.
    SetTopTolerances();
    // The centre of the four-sided blend moves only on request.
    const double centerDelta =
        list->GetBool(HevKrWString(u"AdapterBoolValue")) ? getDouble(u"DeltaCenter4SideBlend") : 0.0;
    // With a stored delta of 0.3 and "AdapterBoolValue" false, 0.0 is passed; with true, 0.3. The
    // inner weight is passed in both cases.
    top->SetFourSideBlendParameters(getDouble(u"InnerWeights4SideBlend"), centerDelta);
    SetTopFillOptions();
    return complete;
}

void RynAdapterOperator::RefreshSupports(int supportMode) {
    HevKrTopAdapterOperator* top = m_topOperator.Get();
    const HevKrParArray* supportArray = FindArray(u"SupportDataArray");
    if (top == nullptr) {
        return;
    }
    ObjectList supports;
    std::vector<int> continuities;
    const int count = supportArray != nullptr ? supportArray->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        HevKrRefPtr<HevKrParList> element;
        supportArray->GetElement(i, element);
        // Pushed without a test, unlike in CollectElements: the position in the list then equals
        // the position in the array, and an unresolved support does not shift those behind it.
        supports.push_back(ResolveElementInput(element.Get(), u"AdapterSupportSurface"));
        // A missing element gets the continuity 0, which keeps both lists the same length.
        continuities.push_back(element ? element->GetInt(HevKrWString(u"AdapterSuppContinuity")) : 0);
    }
    // The flag is a fixed 1 here, also for an empty array, where CollectElements would leave it
    // alone.
    top->SetSupports(supports, continuities, 1, supportMode);
}

bool RynAdapterOperator::RefreshTrimParameters() {
    HevKrTopAdapterOperator* top = m_topOperator.Get();
    const HevKrParList* list = GetParameterList();
    const HevKrParArray* filletArray = FindArray(u"FilletDataArray");
    if (top == nullptr || list == nullptr || filletArray == nullptr) {
        return false;
    }
    const double snapping = list->GetDouble(HevKrWString(u"SnappingTolerance"));
    std::vector<double> first;
    std::vector<double> second;
    bool refreshed = false;
    for (int i = 0; i < filletArray->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> entry;
        filletArray->GetElement(i, entry);
        const HevKrParList* e = entry.Get();
        if (e == nullptr) {
            continue;
        }
        // The stored values are the starting point, so an element that is not recomputed passes
        // them on unchanged.
        double t1 = e->GetDouble(HevKrWString(u"AdapterTrimParameter"));
        double t2 = e->GetDouble(HevKrWString(u"AdapterTrimParameter2"));
        HevKrRefPtr<HevKrParValue> position1 = ElementValue(e, u"AdapterTrimPosition");
        HevKrRefPtr<HevKrParValue> position2 = ElementValue(e, u"AdapterTrimPosition2");
        // A trim position entry may exist without holding a point; only a bound one is read.
        const bool bound1 = position1 && !position1->IsUnbound();
        const bool bound2 = position2 && !position2->IsUnbound();
        // Which end to recompute, and from what: a bound trim position
        // first, else the vertex of an end that sits on one.
        bool choose = true;
        bool secondEnd = false;
        bool onVertex = false;
        Krx3DPoint point;
        // Picks one end per element, in this order: first position, second position, first vertex,
        // second vertex. If both positions are bound, the first one is used and the second one is
        // not read.
        if (bound1) {
            HevKrParValueAccess(position1).GetPoint(point);
        } else if (bound2) {
            secondEnd = true;
            HevKrParValueAccess(position2).GetPoint(point);
        } else if (e->GetBool(HevKrWString(u"AdapterTrimParOnVertex"))) {
            onVertex = true;
        } else if (e->GetBool(HevKrWString(u"AdapterTrimParOnVertex2"))) {
            secondEnd = true;
            onVertex = true;
        } else {
            choose = false;
        }
        if (choose) {
            const HevKrRefPtr<HevKrTopObject> surface = ResolveElementInput(e, u"AdapterFilletSurface");
            const HevKrRefPtr<HevKrTopObject> face = FirstReferencedObject(e, u"AdapterReferenceFace");
            HevKrTopAdapterOperator::TrimPositionOutputs outputs;
            const int wire = secondEnd ? 1 : 0;
            // Zero means no vertex; otherwise it is the number of the end counted from 1. An
            // element that has only "AdapterTrimParOnVertex2" set gives wire 1, snap 2 and no
            // point, while a bound second position gives wire 1, snap 0 and its point.
            const int snap = onVertex ? wire + 1 : 0;
            const int answer = top->ComputeTrimPositions(
                surface, face, t1, t2, wire, snap, snapping, e->GetBool(HevKrWString(u"AdapterOrientation")) ? 1 : -1,
                e->GetBool(HevKrWString(u"AdapterDirection")) ? 1 : 0,
                e->GetBool(HevKrWString(u"AdapterDirection2")) ? 1 : 0, e->GetBool(HevKrWString(u"AdapterSwitchUV")),
                outputs, -1, onVertex ? nullptr : &point);
            // Only a positive answer counts, and one is enough for the whole array; a later
            // element without one does not take it back.
            refreshed = refreshed || answer > 0;
        }
        // Both ends are pushed even if just one or neither was recomputed, so the two lists stay
        // equally long.
        first.push_back(t1);
        second.push_back(t2);
    }
    // Without a recomputed element nothing is sent, and the values handed over with the elements
    // stay in force. Otherwise the full lists go out, with stored values for the elements that
    // were not recomputed.
    if (refreshed) {
        top->SetTrimParameters(first, second);
    }
    return refreshed;
}
